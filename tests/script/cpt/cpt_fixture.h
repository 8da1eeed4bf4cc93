#pragma once
// The cpt command through the dispatch: the small soundings of tests/data/cpt
// and a session that holds some readings.
#include <string>

#include "base/json.h"
#include "script/handlers/handlers_fixture.h"

namespace tarvex::testing {

// A file of tests/data/cpt, as a command word.
inline std::string sounding(const std::string& name) {
  return std::string(TARVEX_TEST_DATA) + "/cpt/" + name;
}

// Readings (stored units) with the reading at 0 m first: valid, but without
// effective stress, so it has no friction angle.
inline Json readings() {
  Json rows = Json::array();
  const double table[][4] = {{0.0, 1.5, 30, 0},  {1.0, 2.0, 40, 10}, {2.0, 0.0, 50, 20},
                             {3.0, 4.0, 60, 30}, {4.0, 5.0, 70, 40}, {5.0, 6.0, 80, 50}};
  for (const auto& r : table)
    rows.push_back({{"depth", r[0]}, {"qc", r[1]}, {"fs", r[2]}, {"u2", r[3]}});
  return rows;
}

}  // namespace tarvex::testing
