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

namespace {

using tarvex::base::Json;

Json many_loads(const Json& loads, int cases) {
  if (loads.empty()) throw std::runtime_error("the example has no load case to repeat");
  double load_min = loads[0].at("load"), load_max = load_min;
  double tip_min = loads[0].at("tip_movement"), tip_max = tip_min;
  for (const Json& row : loads) {
    load_min = std::min(load_min, row.at("load").get<double>());
    load_max = std::max(load_max, row.at("load").get<double>());
    tip_min = std::min(tip_min, row.at("tip_movement").get<double>());
    tip_max = std::max(tip_max, row.at("tip_movement").get<double>());
  }
  Json rows = Json::array();
  for (int i = 0; i < cases; ++i) {
    const double t = cases > 1 ? double(i) / double(cases - 1) : 0.0;
    Json row = loads[0];
    row["name"] = "Case " + std::to_string(i + 1);
    row["load"] = load_min + t * (load_max - load_min);
    row["tip_movement"] = tip_min + t * (tip_max - tip_min);
    rows.push_back(std::move(row));
  }
  return rows;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s EXAMPLE-FILE CASES PROJECT-FILE\n", argv[0]);
    return 2;
  }
  try {
    int cases = 0;
    const std::string_view text = argv[2];
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), cases);
    if (error != std::errc() || end != text.data() + text.size() || cases < 1)
      throw std::runtime_error("CASES must be a whole number of at least 1");
    Json project = tarvex::model::load_project(argv[1]);
    project["loads"] = many_loads(project.at("loads"), cases);
    tarvex::model::save_project(argv[3], project);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  return 0;
}
