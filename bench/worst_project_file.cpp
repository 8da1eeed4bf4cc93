// Writes the benchmarks' worst project to a project file, for runs that
// measure a whole process (scripts/bench-memory); with --legal the worst
// legal project (10,000 load cases and 200 tip-movement profiles).
#include <cstdio>
#include <exception>
#include <string_view>

#include "model/reader.h"
#include "worst_project.h"
#include "writer_options.h"

int main(int argc, char** argv) {
  const char* usage = "usage: %s [--legal] PROJECT-FILE";
  if (const int done = tarvex::bench::answer_options(argc, argv, usage, {"--legal"}); done >= 0)
    return done;
  const bool legal = argc == 3 && std::string_view(argv[1]) == "--legal";
  if (argc != 2 && !legal) {
    std::fprintf(stderr, usage, argv[0]);
    std::fprintf(stderr, "\n");
    return 2;
  }
  try {
    tarvex::model::save_project(argv[argc - 1], legal ? tarvex::bench::worst_legal_project()
                                                      : tarvex::bench::worst_project());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  return 0;
}
