// Writes a project file with many load cases, for the memory of a check run
// whose result holds one record per case (scripts/bench-memory): the given
// example with its loads table replaced by CASES rows of the example's own
// form, their loads and tip movements spread evenly between the smallest and
// the largest of the example's rows.
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <exception>
#include <stdexcept>
#include <string>
#include <string_view>

#include "base/json.h"
#include "model/reader.h"
#include "support/many_loads.h"
#include "writer_options.h"

int main(int argc, char** argv) {
  const char* usage = "usage: %s EXAMPLE-FILE CASES PROJECT-FILE";
  if (const int done = tarvex::bench::answer_options(argc, argv, usage); done >= 0) return done;
  if (argc != 4) {
    std::fprintf(stderr, usage, argv[0]);
    std::fprintf(stderr, "\n");
    return 2;
  }
  try {
    int cases = 0;
    const std::string_view text = argv[2];
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), cases);
    if (error != std::errc() || end != text.data() + text.size() || cases < 1)
      throw std::runtime_error("CASES must be a whole number of at least 1");
    tarvex::base::Json project = tarvex::model::load_project(argv[1]);
    project["loads"] = tarvex::testing::many_loads(project.at("loads"), cases);
    tarvex::model::save_project(argv[3], project);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  return 0;
}
