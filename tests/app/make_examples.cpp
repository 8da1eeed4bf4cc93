// Writes the three example projects into a folder with the program's own
// writer: tarvex_make_examples <folder>.
#include <cstdio>
#include <filesystem>
#include <string>

#include "base/errors.h"
#include "model/examples.h"
#include "model/reader.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: tarvex_make_examples FOLDER\n", stderr);
    return 2;
  }
  try {
    for (const char* kind : {"driven", "drilled", "downdrag"}) {
      const auto target = std::filesystem::path(argv[1]) / (std::string(kind) + ".tvxp");
      tarvex::model::save_project(target, tarvex::model::example_project(kind));
    }
  } catch (const tarvex::Error& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  return 0;
}
