#pragma once
// Case tables for the input checks: each case patches an example project and
// names the exact findings expected, in order.
#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <ostream>
#include <string>
#include <vector>

#include "model/examples.h"
#include "model/validation.h"

namespace tarvex::model {

inline void PrintTo(const Finding& f, std::ostream* os) {
  *os << "(" << f.step << ", \"" << f.message << "\")";
}

namespace testing {

using Patch = std::function<void(Json&)>;

// Sets the value at a JSON pointer ("/sections/0/length").
inline Patch set(const std::string& pointer, Json value) {
  return [pointer, value](Json& p) { p[Json::json_pointer(pointer)] = value; };
}

// Removes the member at a JSON pointer.
inline Patch erase(const std::string& pointer) {
  return [pointer](Json& p) {
    Json::json_pointer ptr(pointer);
    p[ptr.parent_pointer()].erase(ptr.back());
  };
}

inline Patch all(std::vector<Patch> patches) {
  return [patches](Json& p) {
    for (const Patch& patch : patches) patch(p);
  };
}

struct Case {
  std::string name;
  std::string kind;  // example project patched by the case
  Patch patch;
  Findings expected;
};

inline Json patched(const Case& c) {
  Json p = example_project(c.kind);
  if (c.patch) c.patch(p);
  return p;
}

inline void run_cases(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(validate(patched(c)), c.expected);
  }
}

// Rows of the tables the examples leave empty.
inline Json settlement_rows(std::initializer_list<double> depths) {
  Json rows = Json::array();
  for (double d : depths) rows.push_back(Json{{"depth", d}, {"movement", 0.0}});
  return rows;
}

inline Json cpt_row(double depth, double qc, double fs = 10.0) {
  return Json{{"depth", depth}, {"qc", qc}, {"fs", fs}, {"u2", 0.0}};
}

inline Json modifier_row(double depth, double shaft = 1.0, double tip = 1.0, double movement = 1.0,
                         double tip_movement = 1.0) {
  return Json{{"depth", depth},
              {"shaft", shaft},
              {"tip", tip},
              {"movement", movement},
              {"tip_movement", tip_movement}};
}

inline Json point_rows(std::initializer_list<std::pair<double, double>> points) {
  Json rows = Json::array();
  for (const auto& [movement, resistance] : points)
    rows.push_back(Json{{"movement", movement}, {"resistance", resistance}});
  return rows;
}

inline Json shaft_curve(const std::string& name, double depth,
                        Json points = point_rows({{0.0, 0.0}, {0.005, 40.0}})) {
  return Json{
      {"id", "c0ffee000001"}, {"name", name}, {"depth", depth}, {"points", std::move(points)}};
}

}  // namespace testing
}  // namespace tarvex::model
