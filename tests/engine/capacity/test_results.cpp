// The capacity driver: which lengths become rows, the unit shaft column, the
// uplift factor per method, progress texts and cancellation.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../support/project_builder.h"
#include "base/json.h"
#include "engine/capacity/results.h"
#include "engine/settlement/transfer.h"
#include "model/validation.h"

namespace tarvex::engine {
namespace {

using testing::Json;
using testing::ProjectBuilder;

std::vector<double> distances(const CapacityProfile& p) {
  std::vector<double> out;
  for (const CapacityRow& r : p.rows) out.push_back(r.distance);
  return out;
}

// A 10 m pile of 0.5 m diameter in clay over sand, rows every `increment` m.
ProjectBuilder results_pile(double increment) {
  ProjectBuilder pr;
  pr.section(10.0, 0.5)
      .layer(4.0, "Clay",
             {{"su_top", 40.0}, {"su_bottom", 60.0}, {"su_remolded", 20.0}, {"user_shaft", 25.0}})
      .layer(26.0, "Sand", {{"phi", 32.0}, {"user_shaft", 45.0}})
      .set("options", "mode", "capacity")
      .set("capacity", "increment", increment);
  return pr;
}

TEST(CapacityResults, PrintIntervalChoosesTheRows) {
  struct Case {
    Json print_every;  // null: the key is left out
    double increment;
    std::vector<double> expected;
  };
  const std::vector<Case> cases = {
      // Eleven capacity lengths 0 ... 10: indices 0, 3, 6, 9 and always the last.
      {3, 1.0, {0, 3, 6, 9, 10}},
      {1, 1.0, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
      {nullptr, 1.0, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
      {2.9, 1.0, {0, 2, 4, 6, 8, 10}},
      {20, 1.0, {0, 10}},
      {1e300, 1.0, {0, 10}},
      // Rows at the increment, then the pile length.
      {1, 3.0, {0, 3, 6, 9, 10}},
      // Increment 0: the solver mesh.
      {1, 0.0, {0, 2.5, 5, 7.5, 10}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("print_every " + c.print_every.dump() + ", increment " +
                 std::to_string(c.increment));
    ProjectBuilder pr = results_pile(c.increment);
    pr.set("solver", "increments", 4);
    if (c.print_every.is_null()) pr.json()["capacity"].erase("print_every");
    else pr.set("capacity", "print_every", c.print_every);
    auto profile = pr.build();
    const std::vector<Method> methods = {Method::user_defined};
    const auto result = capacity_results(*profile, methods);
    ASSERT_EQ(result.size(), 1u);
    EXPECT_EQ(distances(result[0]), c.expected);
    EXPECT_EQ(&result[0].tip(), &result[0].rows.back());
  }
}

TEST(CapacityResults, FreeLengthRowHasDepthZeroAndAUnitShaft) {
  ProjectBuilder pr = results_pile(1.0);
  pr.json()["sections"][0]["length"] = 12.0;
  pr.set("pile", "free_length", 2.0).set("capacity", "print_every", 4);
  auto profile = pr.build();
  const std::vector<Method> methods = {Method::api, Method::user_defined};
  const auto result = capacity_results(*profile, methods);
  for (const CapacityProfile& p : result) {
    SCOPED_TRACE(p.method);
    EXPECT_EQ(distances(p), (std::vector<double>{2, 6, 10, 12}));
    EXPECT_EQ(p.rows[0].depth, 0.0);
    // Clay at the surface: both methods give it a unit shaft resistance.
    EXPECT_GT(*p.rows[0].unit_shaft, 0.0);
    Transfer t(*profile);
    for (const CapacityRow& r : p.rows)
      EXPECT_EQ(*r.unit_shaft, t.capacity_shaft(r.depth, method_of(p.method)));
    const Json json = p.to_json();
    EXPECT_EQ(json["method"], p.method);
    EXPECT_EQ(json["rows"].size(), 4u);
    EXPECT_EQ(json["tip"], json["rows"].back());
    EXPECT_EQ(json["tip"]["distance"], 12.0);
  }
  EXPECT_EQ(*result[1].rows[0].unit_shaft, 25.0);
  EXPECT_EQ(*result[1].rows[3].unit_shaft, 45.0);
}

TEST(CapacityResults, ShaftStartZeroesShallowRowsExceptRevisedLambda) {
  // Rows every 1 m; shaft start 2 m: the rows at 0 and 1 m carry nothing.
  for (const Method method : {Method::user_defined, Method::api, Method::usace}) {
    SCOPED_TRACE(method);
    for (double start : {2.0, 2.0000000000005}) {
      ProjectBuilder pr = results_pile(1.0);
      pr.set("capacity", "shaft_start", start);
      auto profile = pr.build();
      const std::vector<Method> methods = {method};
      const auto rows = capacity_results(*profile, methods)[0].rows;
      ASSERT_EQ(rows.size(), 11u);
      EXPECT_EQ(*rows[0].unit_shaft, 0.0);
      EXPECT_EQ(*rows[1].unit_shaft, 0.0);
      EXPECT_GT(*rows[2].unit_shaft, 0.0);
      Transfer t(*profile);
      EXPECT_EQ(*rows[2].unit_shaft, t.capacity_shaft(2.0, method));
    }
  }
  // Revised Lambda is asked at every depth: a row at 1.6 m between the grid
  // nodes at 1.2 m and 2.4 m reads the rising node value below the shaft start.
  ProjectBuilder pr;
  pr.section(10.8, 0.5)
      .layer(30.0, "Clay", {{"su_top", 40.0}, {"su_bottom", 60.0}})
      .set("options", "mode", "capacity")
      .set("pile", "free_length", 0.8)
      .set("solver", "increments", 9)
      .set("capacity", "shaft_start", 2.0);
  auto profile = pr.build();
  for (const Method method : {Method::revised_lambda, Method::api}) {
    SCOPED_TRACE(method);
    const std::vector<Method> methods = {method};
    const auto rows = capacity_results(*profile, methods)[0].rows;
    ASSERT_GE(rows.size(), 4u);
    ASSERT_NEAR(rows[2].depth, 1.6, 1e-9);
    Transfer t(*profile);
    if (method == Method::api) {
      EXPECT_EQ(*rows[2].unit_shaft, 0.0);
    } else {
      EXPECT_GT(*rows[2].unit_shaft, 0.0);
      EXPECT_EQ(*rows[2].unit_shaft, t.capacity_shaft(rows[2].depth, method));
    }
    EXPECT_GT(*rows[3].unit_shaft, 0.0);
  }
}

// CPT readings to 30 m: 1.5 MPa in the clay, 12 MPa in the sand.
Json readings() {
  Json rows = Json::array();
  for (int i = 0; i <= 30; ++i)
    rows.push_back({{"depth", static_cast<double>(i)}, {"qc", i < 4 ? 1.5 : 12.0}});
  return rows;
}

TEST(CapacityResults, UpliftFactorPerMethod) {
  struct Case {
    std::string method;
    double factor;
  };
  const std::vector<Case> cases = {
      {"API", 0.7}, {"USACE", 0.7}, {"FHWA", 0.7}, {"Revised Lambda", 0.7}, {"User defined", 1.0},
      {"NGI", 1.0}, {"ICP", 1.0},   {"UWA", 1.0},  {"Fugro", 1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.method);
    ProjectBuilder pr = results_pile(2.0);
    pr.set("loading", "direction", "Uplift").set("capacity", "uplift_factor", 0.7);
    pr.set("options", "cpt", true).json()["cpt"] = readings();
    auto profile = pr.build();
    const std::vector<Method> methods = {method_of(c.method)};
    const auto rows = capacity_results(*profile, methods)[0].rows;
    Transfer t(*profile);
    bool some = false;
    for (const CapacityRow& r : rows) {
      EXPECT_EQ(*r.unit_shaft, c.factor * t.capacity_shaft(r.depth, method_of(c.method)));
      some = some || *r.unit_shaft > 0.0;
    }
    EXPECT_TRUE(some);
  }
}

TEST(CapacityResults, ProgressOncePerMethodBeforeItsRows) {
  ProjectBuilder pr = results_pile(5.0);
  auto profile = pr.build();
  std::vector<std::string> events;
  const std::vector<Method> methods = {Method::api, Method::usace, Method::user_defined};
  const auto result = capacity_results(
      *profile, methods,
      [&] {
        events.push_back("row");
        return false;
      },
      [&](const std::string& text) { events.push_back(text); });
  ASSERT_EQ(result.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(result[i].method, method_name(methods[i]));
  const std::vector<std::string> expected = {
      "Computing capacity profiles \u00b7 API (1/3)",          "row", "row", "row",
      "Computing capacity profiles \u00b7 USACE (2/3)",        "row", "row", "row",
      "Computing capacity profiles \u00b7 User defined (3/3)", "row", "row", "row",
  };
  EXPECT_EQ(events, expected);
}

TEST(CapacityResults, CancelStopsBeforeTheNextRow) {
  for (int allowed : {0, 2}) {
    SCOPED_TRACE(allowed);
    ProjectBuilder pr = results_pile(1.0);
    auto profile = pr.build();
    int polls = 0, progress = 0;
    const std::vector<Method> methods = {Method::api, Method::user_defined};
    try {
      capacity_results(
          *profile, methods, [&] { return polls++ >= allowed; },
          [&](const std::string&) { ++progress; });
      ADD_FAILURE() << "not cancelled";
    } catch (const AnalysisCancelled& e) {
      EXPECT_EQ(std::string(e.what()), "Analysis cancelled");
    }
    EXPECT_EQ(polls, allowed + 1);
    EXPECT_EQ(progress, 1);
  }
}

TEST(CapacityResults, RowFailuresPassUnchanged) {
  // The soil stops above the toe.
  ProjectBuilder pr;
  pr.section(10.0, 0.5).layer(6.0, "Clay", {{"su_top", 40.0}, {"su_bottom", 40.0}});
  pr.set("options", "mode", "capacity").set("capacity", "increment", 1.0);
  auto profile = pr.build();
  const std::vector<Method> methods = {Method::user_defined};
  try {
    capacity_results(*profile, methods);
    ADD_FAILURE() << "no failure";
  } catch (const AnalysisError& e) {
    EXPECT_EQ(std::string(e.what()).rfind("Soil profile does not reach ", 0), 0u) << e.what();
  }
}

Json fixture(const char* name) {
  std::ifstream in(std::string(TARVEX_TEST_DATA) + "/engine/capacity_driver/" + name);
  std::stringstream text;
  text << in.rdbuf();
  return base::read_json(text.str());
}

// Revised Lambda in capacity-only mode asks the transfer-curve nodes at every
// row, and those refuse a shaft that falls between two grid nodes.
TEST(CapacityResults, RevisedLambdaWithJointsBetweenRows) {
  const std::vector<Method> methods = {Method::revised_lambda};
  {
    // One joint (at 10 m, onto a soft 2 m toe section) between the rows at 9
    // and 12 m: the shaft between rows is held within its rows, so the run completes.
    Json p = fixture("lambda_joint.json");
    EXPECT_TRUE(model::validate(p).empty());
    testing::ProfileRun profile(p);
    const auto result = capacity_results(profile, methods);
    EXPECT_EQ(distances(result[0]), (std::vector<double>{0, 3, 6, 9, 12}));
    for (const CapacityRow& r : result[0].rows) EXPECT_GE(*r.unit_shaft, 0.0);
  }
  {
    // Two joints (10 and 11 m, a soft 1 m segment) between the same rows: the
    // shaft falls from the node at 10 m to the node at 11 m and the run stops.
    Json p = fixture("lambda_soft_segment.json");
    EXPECT_TRUE(model::validate(p).empty());
    testing::ProfileRun profile(p);
    try {
      capacity_results(profile, methods);
      ADD_FAILURE() << "no failure";
    } catch (const AnalysisError& e) {
      EXPECT_EQ(std::string(e.what()),
                "Revised Lambda capacity decreases with penetration; use manual transfer curves "
                "or another reference method for this profile.");
    }
  }
}

}  // namespace
}  // namespace tarvex::engine
