// Writes the benchmarks' worst project to a project file, for runs that
// measure a whole process (scripts/bench-memory); with --legal the worst
// legal project (10,000 load cases and 200 tip-movement profiles).
#include <cstdio>
#include <exception>
#include <string_view>

#include "model/reader.h"
#include "worst_project.h"

int main(int argc, char** argv) {
  const bool legal = argc == 3 && std::string_view(argv[1]) == "--legal";
  if (argc != 2 && !legal) {
    std::fprintf(stderr, "usage: %s [--legal] PROJECT-FILE\n", argv[0]);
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
