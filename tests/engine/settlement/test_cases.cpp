/*
 * Builds small pile projects as JSON, runs them through AxialSolver::solve_cases and compares the
 * load case records and the load-settlement curve with expected values. A project becomes a
 * Profile, the Profile and hand-made spring curves become a solver, and one call returns both
 * results. The expected curve movements are rebuilt independently in Knots and compared exactly,
 * not within a tolerance. Further tests cover the two kinds of control, progress texts,
 * cancelling, loads that cannot be carried, and agreement with a separate search for each load.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "base/errors.h"
#include "solver_fixture.h"

namespace tarvex::engine {
namespace {

using namespace testing;

// The section is left at its default unit weight of zero, so with no head load nothing pushes the
// pile down.
Json case_project(const char* control, const char* direction, const Json& loads,
                  const Json& outputs) {
  Json p = pile_project(user_section(10.0, 0.1, 1.0, 30000.0), 10);
  p["loading"]["control"] = control;
  p["loading"]["direction"] = direction;
  p["loads"] = loads;
  p["output_movements"] = outputs;
  // The head load test checks its control error against this same 1e-9, so the two must change
  // together.
  p["solver"]["tolerance"] = 1e-9;
  return p;
}

// Values go in as the user enters them. For uplift they stay positive here and the solver negates
// them, so an output of 0.02 is expected as a knot at -0.02.
Json movements(const std::vector<double>& values) {
  Json rows = Json::array();
  for (double v : values) rows.push_back(Json{{"movement", v}});
  return rows;
}

// Names count up from C1 in entry order. The load is zero because these rows serve projects
// controlled by tip movement.
Json tip_loads(const std::vector<double>& values) {
  Json rows = Json::array();
  int i = 0;
  for (double v : values)
    rows.push_back(Json{{"name", "C" + std::to_string(++i)}, {"load", 0.0}, {"tip_movement", v}});
  return rows;
}

std::vector<double> curve_movements(const std::vector<Solution>& rows) {
  std::vector<double> out;
  for (const Solution& s : rows) out.push_back(s.tip_movement);
  return out;
}

// The knots as the rules state them, collected in a set.
struct Knots {
  // A set sorts the knots and merges equal ones, but only when the doubles are identical. The
  // formulas below must therefore round exactly as the solver's do, or near-duplicates would break
  // the comparison.
  std::set<double> values;
  // Count includes both ends, so 11 knots from 0 to 0.05 lie 0.005 apart. The last is set to b
  // directly, because the formula could round to a neighbouring double.
  void even(double a, double b, int count) {
    for (int k = 0; k < count; ++k)
      values.insert(k == count - 1 ? b : a + (b - a) * k / (count - 1));
  }
  // Needs a and b nonzero and of one sign, since b / a goes into the power. From -0.005 to -0.02
  // the ratio is 4, so the middle knot, k = 15 of 30, is -0.005 x 2 = -0.01.
  void geometric(double a, double b, int count) {
    for (int k = 0; k < count; ++k)
      values.insert(k == 0 ? a
                           : (k == count - 1 ? b : a * std::pow(b / a, double(k) / (count - 1))));
  }
  std::vector<double> sorted() const { return {values.begin(), values.end()}; }
};

TEST(LoadSettlement, KnotSets) {
  struct Case {
    const char* name;
    const char* direction;
    std::vector<double> cases;    // tip movements as entered
    std::vector<double> outputs;  // as entered
    std::vector<double> expected;
  };
  std::vector<Case> cases;
  {
    // No cases: the single knot 0.0, extended up to the farthest output.
    Knots k;
    k.values = {0.0, 0.01, 0.05};
    k.geometric(5e-6, 0.05, 31);  // the edge 0 starts at 1e-4 x 0.05
    k.even(0.0, 0.05, 11);
    cases.push_back({"no cases", "Compression", {}, {0.01, 0.05}, k.sorted()});
  }
  {
    // Uplift: everything negated; the curve extends below low.
    Knots k;
    k.values = {-0.002, -0.005, -0.001, -0.02};
    // Cases on one side of zero give an even grid that reaches back to zero, here in steps of
    // 0.0001.
    k.even(-0.005, 0.0, 51);
    k.geometric(-0.005, -0.02, 31);
    k.even(-0.005, -0.02, 11);
    cases.push_back({"uplift", "Uplift", {0.002, 0.005}, {0.001, 0.02}, k.sorted()});
  }
  {
    // An output equal to the edge lies not beyond it: no extension.
    Knots k;
    // The output 0.004 needs no entry of its own, as it is already on the even grid: 0.01 x 20 /
    // 50.
    k.values = {0.01};
    k.even(0.0, 0.01, 51);
    cases.push_back({"output at the edge", "Compression", {0.01}, {0.01, 0.004}, k.sorted()});
  }
  {
    // Signed, both sides, each extended to its farthest output.
    Knots k;
    k.values = {-0.003, 0.004, 0.5, -0.2, 0.2};
    // With cases on both sides the grid runs from lowest to highest in steps of 0.00014, which
    // steps over zero.
    k.even(-0.003, 0.004, 51);
    k.geometric(0.004, 0.5, 31);
    k.even(0.004, 0.5, 11);
    k.geometric(-0.003, -0.2, 31);
    k.even(-0.003, -0.2, 11);
    cases.push_back({"signed", "Signed", {-0.003, 0.004}, {0.5, -0.2, 0.2}, k.sorted()});
  }
  {
    Knots k;
    k.values = {1e-8, 0.05};
    k.even(0.0, 1e-8, 51);
    k.geometric(5e-6, 0.05, 31);  // |1e-8| is not above 1e-4 x 0.05
    // Only the geometric knots move their start away from the tiny edge; the even ones still begin
    // at the edge itself.
    k.even(1e-8, 0.05, 11);
    cases.push_back({"edge near zero", "Compression", {1e-8}, {0.05}, k.sorted()});
  }
  for (const auto& c : cases) {
    const Profile profile(
        case_project("Tip movement", c.direction, tip_loads(c.cases), movements(c.outputs)));
    const AxialSolver solver(profile, uniform(linear(1e4)), linear(5e4));
    const auto [records, curve] = solver.solve_cases();
    EXPECT_EQ(records.size(), c.cases.size()) << c.name;
    // Expected values come sorted from the set, so this also requires the curve to rise in tip
    // movement, for uplift too.
    EXPECT_EQ(curve_movements(curve), c.expected) << c.name;
    for (const Solution& row : curve) {
      // Curve points carry no node or element details, so they write four keys where a full case
      // record writes seventeen.
      EXPECT_FALSE(row.details);
      EXPECT_EQ(row.json().size(), 4u);
    }
  }
}

// The symmetric pair has a zero as well, but for another reason: the middle one of its 51 even
// knots, -0.002 + 0.004 x 25 / 50, lands exactly on it.
TEST(LoadSettlement, ZeroIsAKnotOnlyWhenCasesStayOnOneSide) {
  for (const auto& [entered, has_zero] : std::vector<std::pair<std::vector<double>, bool>>{
           {{0.002, 0.006}, true}, {{-0.003, 0.004}, false}, {{-0.002, 0.002}, true}}) {
    const Profile profile(
        case_project("Tip movement", "Signed", tip_loads(entered), Json::array()));
    const AxialSolver solver(profile, uniform(linear(1e4)), linear(5e4));
    const std::vector<double> knots = curve_movements(solver.solve_cases().second);
    EXPECT_EQ(std::count(knots.begin(), knots.end(), 0.0) == 1, has_zero) << entered[0];
  }
}

TEST(LoadCases, TipMovementControl) {
  const Profile profile(
      case_project("Tip movement", "Uplift", tip_loads({0.002, 0.004}), Json::array()));
  const AxialSolver solver(profile, uniform(linear(1e4)), linear(5e4));
  const auto [records, curve] = solver.solve_cases();
  ASSERT_EQ(records.size(), 2u);
  for (std::size_t i = 0; i < records.size(); ++i) {
    const CaseRecord& r = records[i];
    EXPECT_EQ(r.target, i == 0 ? -0.002 : -0.004);
    EXPECT_EQ(r.tip_movement, r.target);
    EXPECT_EQ(r.control_error, 0.0);
    // A prescribed tip movement needs no search, hence zero iterations and a control error of
    // exactly zero.
    EXPECT_EQ(*r.iterations, 0);
    EXPECT_EQ(r.control, "Tip movement");
    EXPECT_EQ(r.name, i == 0 ? "C1" : "C2");
    EXPECT_TRUE(r.details);
  }
  const Json record = records[0].json();
  std::vector<std::string> keys;
  for (auto it = record.begin(); it != record.end(); ++it) keys.push_back(it.key());
  // The order of the keys counts too. It is not alphabetical, so Json has to keep the order of
  // insertion.
  EXPECT_EQ(keys,
            (std::vector<std::string>{"head_load", "head_movement", "tip_load", "tip_movement",
                                      "nodes", "elements", "balance_error", "shaft_force", "weight",
                                      "max_force", "max_abs_force", "neutral_depths", "iterations",
                                      "name", "control", "target", "control_error"}));
}

// The last row has a tip movement of 0.3 but no load; under head load control its target must be
// 0, showing that the movement is ignored.
TEST(LoadCases, HeadLoadControl) {
  Json loads = Json::parse(R"([{"name": "LC 1", "load": 300, "tip_movement": 0},
                               {"name": "Service", "load": 800.5, "tip_movement": 0},
                               {"name": "Test", "load": 0, "tip_movement": 0.3}])");
  for (const char* direction : {"Compression", "Uplift"}) {
    const Profile profile(case_project("Head load", direction, loads, Json::array()));
    const AxialSolver solver(profile, uniform(linear(1e4)), linear(5e4));
    std::vector<std::string> texts;
    const auto [records, curve] =
        solver.solve_cases([&](const std::string& text) { texts.push_back(text); });
    EXPECT_EQ(texts, (std::vector<std::string>{"Load case 1/3: LC 1", "Load case 2/3: Service",
                                               "Load case 3/3: Test", "Load-settlement curve"}));
    const double sign = std::string(direction) == "Uplift" ? -1.0 : 1.0;
    ASSERT_EQ(records.size(), 3u);
    const std::vector<double> loads_in{300.0, 800.5, 0.0};
    for (std::size_t i = 0; i < 3; ++i) {
      const CaseRecord& r = records[i];
      EXPECT_EQ(r.target, sign * loads_in[i]) << direction;
      EXPECT_EQ(r.control, "Head load");
      EXPECT_EQ(r.control_error, r.head_load - r.target);
      // The allowed error scales with the load but never drops below 1e-9, which keeps the check
      // meaningful for the zero load.
      EXPECT_LE(std::fabs(r.control_error), 1e-9 * std::max(1.0, loads_in[i])) << direction;
      EXPECT_TRUE(r.iterations.has_value());
      EXPECT_EQ(sign * r.tip_movement >= 0.0, true) << direction;
    }
    // The curve spans the case movements evenly.
    EXPECT_EQ(curve.front().tip_movement, std::min(0.0, records[1].tip_movement));
    EXPECT_EQ(curve.back().tip_movement, std::max(0.0, records[1].tip_movement));
  }
}

TEST(LoadCases, FailureOrCancelGivesNothing) {
  Json loads = Json::parse(R"([{"name": "Small", "load": 10, "tip_movement": 0},
                               {"name": "Huge", "load": 1e9, "tip_movement": 0}])");
  const Profile profile(case_project("Head load", "Compression", loads, Json::array()));
  // Resistance levels off at 50, so the 10 m pile can carry the load of 10 but comes nowhere near
  // 1e9. The one failing case makes the whole call throw, and the solved one is not returned.
  const Curve capped({0.0, 0.01}, {0.0, 50.0});
  const AxialSolver solver(profile, uniform(capped), capped);
  EXPECT_THROW((void)solver.solve_cases(), AnalysisError);

  bool stop = false;
  const AxialSolver cancellable(profile, uniform(capped), capped, [&] { return stop; });
  std::vector<std::string> texts;
  // The flag is raised from inside the first progress text, so the solver has to notice it before
  // it announces the second case.
  EXPECT_THROW((void)cancellable.solve_cases([&](const std::string& text) {
    texts.push_back(text);
    stop = true;
  }),
               AnalysisCancelled);
  EXPECT_EQ(texts, (std::vector<std::string>{"Load case 1/2: Small"}));
}

// The load cases share the tip movements already shot; each must still be
// the very solution a search of its own finds. Clay softens past its peak,
// where the downdrag holds the upper springs.
TEST(LoadCases, SharedSearchesMatchSingleSearches) {
  Json p = pile_project(circular_section(18.0, 0.6, 30000.0, 24.0), 36, 1.0);
  p["capacity"]["include_weight"] = true;
  p["options"]["downdrag"] = true;
  p["settlement"] =
      Json::parse(R"([{"depth": 0, "movement": 0.008}, {"depth": 8, "movement": 0.0}])");
  p["solver"]["tolerance"] = 1e-7;
  // The loads are out of order, include two that differ by only 0.25 and change sign, so a
  // movement already shot for one case often lies close to the target of another.
  p["loads"] = Json::parse(R"([{"name": "A", "load": 900, "tip_movement": 0},
                               {"name": "B", "load": 300, "tip_movement": 0},
                               {"name": "C", "load": 1500, "tip_movement": 0},
                               {"name": "D", "load": 900.25, "tip_movement": 0},
                               {"name": "E", "load": -200, "tip_movement": 0}])");
  p["loading"]["direction"] = "Signed";
  const Profile profile(p);
  for (const char* family : {"Sand", "Clay"}) {
    const Json soil{{"family", family}};
    // Negative depths are the free length above ground and get no resistance. Below, the third
    // argument grows with depth, from 10 at the surface to 50 at 10 m.
    auto shaft = [&](double depth) {
      if (depth < 0.0) return zero_curve();
      return shaft_law("API", 0.6, 10.0 + 4.0 * depth, soil);
    };
    const Curve toe = tip_law("USACE", 0.6, 800.0, soil);
    const AxialSolver solver(profile, shaft, toe);
    const auto [records, curve] = solver.solve_cases();
    ASSERT_EQ(records.size(), 5u);
    for (const CaseRecord& r : records) {
      // A fresh solver for each case starts with nothing shot before. Equality is exact and covers
      // the iteration count, so shared work must be counted as if the case had run alone.
      const AxialSolver single(profile, shaft, toe);
      const Solution s = single.at_load(r.target);
      EXPECT_EQ(r.tip_movement, s.tip_movement) << family << " " << r.name;
      EXPECT_EQ(r.head_load, s.head_load) << family << " " << r.name;
      EXPECT_EQ(r.iterations, s.iterations) << family << " " << r.name;
    }
  }
}

}  // namespace
}  // namespace tarvex::engine
