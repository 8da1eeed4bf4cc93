#pragma once
// An example's loads table with many load cases: CASES rows of the example's
// own form, their loads and tip movements spread evenly between the smallest
// and the largest of the example's rows.
#include <algorithm>
#include <stdexcept>
#include <string>

#include "base/json.h"

namespace tarvex::testing {

using tarvex::base::Json;

inline Json many_loads(const Json& loads, int cases) {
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

}  // namespace tarvex::testing
