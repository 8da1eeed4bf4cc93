// Writes the benchmarks' worst legal project to a project file, for runs that
// measure a whole process (scripts/bench-memory).
#include <cstdio>
#include <exception>

#include "model/reader.h"
#include "worst_project.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s PROJECT-FILE\n", argv[0]);
    return 2;
  }
  try {
    tarvex::model::save_project(argv[1], tarvex::bench::worst_project());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  return 0;
}
