/*
 * Checks how neutral_plane turns capacity rows into plane depths, drag and axial loads, drawing
 * curves and a JSON record. Stub supplies rows from simple formulas, so crossings can be worked
 * out by hand; a few tests use the default source on a real profile instead. A plane lies where
 * the permanent load plus the shaft above it equals the mobilised tip plus the shaft below it, for
 * each fraction in MOBILISED (1, 0.5 and 0). Fetched rows stay with the profile, so the tests that
 * count source calls depend on the order of their neutral_plane calls.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "../support/profile_run.h"
#include "../support/project_builder.h"
#include "engine/capacity/neutral_plane.h"

namespace tarvex::engine {
namespace {

using testing::ProjectBuilder;

// NaN fails every ordered comparison, so a check written as "below 0 or above the limit" would let
// it through. The refusal cases cover that.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double INF = std::numeric_limits<double>::infinity();

// A 20 m pile with 2 m above ground and capacity rows every metre.
std::unique_ptr<testing::ProfileRun> pile(double free = 2.0, double length = 20.0) {
  ProjectBuilder p;
  // The soil is 40 m deep, well below the toe. With the defaults 20 - 2 = 18 m of pile is
  // embedded, the figure several expectations rest on.
  p.section(length, 0.6).layer(40.0, "Sand", {{"phi", 32.0}});
  p.set("pile", "free_length", free).set("capacity", "increment", 1.0);
  return std::make_unique<testing::ProfileRun>(p.json());
}

// Capacity rows from formulas of the depth below ground, counting the calls.
struct Stub {
  Stub(std::function<double(double)> shaft_of, std::function<double(double)> tip_of)
      : shaft(std::move(shaft_of)), tip(std::move(tip_of)) {}

  std::function<double(double)> shaft;
  std::function<double(double)> tip;
  int calls = 0;
  std::vector<std::string> methods;

  // The returned function holds a pointer to this Stub, so the Stub must stay alive and in place
  // while the source is in use.
  CapacitySource source() {
    return [this](CapacityRun& run, Method method, double length) {
      ++calls;
      methods.emplace_back(method_name(method));
      CapacityRow row;
      // Lengths arrive measured from the pile top. Taking off the free length gives the depth the
      // formulas expect: with 2 m free, length 12 is asked as shaft(10).
      row.distance = length;
      row.shaft = shaft(length - run.profile.free);
      row.tip = tip(length - run.profile.free);
      return row;
    };
  }
};

// Linear interpolation between the 1 m rows is exact for a linear S, so only rounding separates
// result and formula. For toe 18 the tip is 580 and the shaft 900; k = 1 then gives a drag of (580
// + 900 - 300) / 2 = 590 and a depth of 590 / 50 = 11.8 m.
TEST(NeutralPlane, LinearShaftMeetsTheClosedForm) {
  // S(z) = a z and Rt(L) = 400 + 10 L: the planes lie at
  // z = (k Rt(L) + a L - Qd) / (2 a).
  const double a = 50.0, permanent = 300.0;
  // The whole embedded length, a toe between two rows, and a toe on a row higher up.
  for (double toe : {18.0, 13.5, 7.0}) {
    SCOPED_TRACE(toe);
    auto profile = pile();
    Stub stub{[a](double z) { return a * z; }, [](double z) { return 400.0 + 10.0 * z; }};
    const NeutralPlane np = neutral_plane(*profile, toe, permanent, Method::fhwa, stub.source());
    const double rt = 400.0 + 10.0 * toe, total = a * toe;
    EXPECT_DOUBLE_EQ(np.tip, rt);
    EXPECT_DOUBLE_EQ(np.shaft, total);
    for (std::size_t j = 0; j < MOBILISED.size(); ++j) {
      const double k = MOBILISED[j];
      // The balance permanent + S = k Rt + (total - S), solved for S, which is the drag.
      const double drag = (k * rt + total - permanent) / 2;
      const NeutralRow& row = np.rows[j];
      EXPECT_EQ(row.mobilised, k);
      // S runs from 0 at the ground to total at the toe, so a target outside that range is never
      // met.
      if (!(drag >= 0 && drag <= total)) {
        EXPECT_EQ(row.status, "no_intersection") << k;
        continue;
      }
      // These asserts end the test before an empty list is indexed or an empty optional is read.
      ASSERT_EQ(row.status, "found") << k;
      ASSERT_EQ(row.intersections.size(), 1u);
      EXPECT_NEAR(*row.depth, drag / a, 1e-12 * toe) << k;
      EXPECT_EQ(row.intersections[0], *row.depth);
      EXPECT_DOUBLE_EQ(*row.drag, drag);
      EXPECT_DOUBLE_EQ(*row.axial, permanent + drag);
    }
  }
}

// Here the rows come from the real capacity code. The shaft carries 62.83 per metre, 879.6 over 14
// m, and the tip 589.0, so k = 1 gives (589.0 + 879.6 - 250) / 2 = 609.3 and a plane near 9.70 m.
TEST(NeutralPlane, UniformUnitShaftOfARealProfileMeetsTheClosedForm) {
  // The user's unit values: S(z) = fs pi D z, Rt = qt pi D^2 / 4.
  ProjectBuilder p;
  const double fs = 40.0, qt = 3000.0, d = 0.5;
  p.section(15.0, d).layer(30.0, "Sand", {{"phi", 32.0}, {"user_shaft", fs}, {"user_tip", qt}});
  p.set("pile", "free_length", 1.0).set("capacity", "increment", 0.5);
  testing::ProfileRun profile(p.json());
  const double permanent = 250.0;
  // No toe means the whole embedded length, 15 - 1 = 14 m; no source means the default one.
  const NeutralPlane np = neutral_plane(profile, std::nullopt, permanent, Method::user_defined);
  const double per_m = fs * std::numbers::pi * d, rt = qt * std::numbers::pi * d * d / 4;
  EXPECT_EQ(np.toe, 14.0);
  EXPECT_NEAR(np.shaft, per_m * 14.0, 1e-9 * np.shaft);
  EXPECT_NEAR(np.tip, rt, 1e-9 * rt);
  for (std::size_t j = 0; j < MOBILISED.size(); ++j) {
    const double drag = (MOBILISED[j] * rt + per_m * 14.0 - permanent) / 2;
    ASSERT_EQ(np.rows[j].status, "found") << j;
    EXPECT_NEAR(*np.rows[j].depth, drag / per_m, 1e-9) << j;
  }
}

// A table of n shaft values describes a pile n - 1 m long, and its last value is the total shaft.
// An empty crossing list goes with "no_intersection".
struct StatusCase {
  const char* what;
  std::vector<double> shaft;  // at depths 0, 1, 2 ... (free length 0)
  double tip;
  double permanent;
  std::vector<std::string> status;            // for k = 1, 0.5, 0
  std::vector<std::vector<double>> crossing;  // the intersections of each row
};

TEST(NeutralPlane, StatusOfEachMobilisedFraction) {
  // The target is S = (k tip + last shaft - permanent) / 2. In the first case this gives 30, 25
  // and 20, met at 3, 2.5 and 2 m. In the second it gives 20, -5 and -30, and the negative ones
  // are never met. In the last it is 20 for each k, met on the way up to 30, down to 10 and up to
  // 40. A crossing on a row shared by two segments is listed once.
  const std::vector<StatusCase> cases = {
      {"one crossing each; k = 0 lands exactly on a row",
       {0, 10, 20, 30, 40},
       20.0,
       0.0,
       {"found", "found", "found"},
       {{3.0}, {2.5}, {2.0}}},
      {"a permanent load above the shaft leaves k = 0 without a plane",
       {0, 10, 20, 30, 40},
       100.0,
       100.0,
       {"found", "no_intersection", "no_intersection"},
       {{2.0}, {}, {}}},
      {"no shaft near the ground and a target of 0: every such row meets it",
       {0, 0, 0, 10, 20},
       0.0,
       20.0,
       {"multiple_intersections", "multiple_intersections", "multiple_intersections"},
       {{0, 1, 2}, {0, 1, 2}, {0, 1, 2}}},
      {"a shaft that falls back crosses the target twice",
       {0, 30, 10, 40, 40},
       0.0,
       0.0,
       {"multiple_intersections", "multiple_intersections", "multiple_intersections"},
       {{2.0 / 3.0, 1.5, 2.0 + 1.0 / 3.0},
        {2.0 / 3.0, 1.5, 2.0 + 1.0 / 3.0},
        {2.0 / 3.0, 1.5, 2.0 + 1.0 / 3.0}}},
  };
  for (const StatusCase& c : cases) {
    SCOPED_TRACE(c.what);
    auto profile = pile(0.0, static_cast<double>(c.shaft.size() - 1));
    const std::vector<double> shaft = c.shaft;
    // Rows fall on whole metres, so rounding only turns the depth into an index; at() throws if a
    // depth outside the table is asked.
    Stub stub{[&shaft](double z) { return shaft.at(static_cast<std::size_t>(std::lround(z))); },
              [&c](double) { return c.tip; }};
    const NeutralPlane np =
        neutral_plane(*profile, std::nullopt, c.permanent, Method::fhwa, stub.source());
    const base::Json record = np.to_json();
    for (std::size_t j = 0; j < 3; ++j) {
      const NeutralRow& row = np.rows[j];
      EXPECT_EQ(row.status, c.status[j]) << j;
      EXPECT_EQ(record["rows"][j]["status"], c.status[j]);
      EXPECT_EQ(record["rows"][j]["intersections"].size(), c.crossing[j].size());
      // These keys stay in the record as null unless there is exactly one plane. With several
      // crossings the list is filled, but none of them is picked as the depth.
      for (const char* key : {"depth", "axial", "drag"})
        EXPECT_EQ(record["rows"][j][key].is_null(), c.status[j] != "found") << key;
      ASSERT_EQ(row.intersections.size(), c.crossing[j].size()) << j;
      for (std::size_t i = 0; i < row.intersections.size(); ++i)
        EXPECT_NEAR(row.intersections[i], c.crossing[j][i], 1e-12) << j;
      const bool found = row.status == "found";
      EXPECT_EQ(row.depth.has_value(), found);
      EXPECT_EQ(row.axial.has_value(), found);
      EXPECT_EQ(row.drag.has_value(), found);
      if (found) {
        EXPECT_EQ(*row.depth, row.intersections[0]);
        // Exact comparison works because the loads and fractions in the found cases give values
        // that binary doubles hold exactly.
        EXPECT_EQ(*row.drag, (MOBILISED[j] * c.tip + c.shaft.back() - c.permanent) / 2);
        EXPECT_EQ(*row.axial - c.permanent, *row.drag);
      }
    }
  }
}

// The toe at 12.5 m falls between rows, so the curves must end on an added point. A quadratic
// shaft makes a point taken from the wrong depth show up.
TEST(NeutralPlane, CurvesForDrawing) {
  auto profile = pile();
  Stub stub{[](double z) { return 7.0 * z * z; }, [](double z) { return 100.0 + z; }};
  const double permanent = 125.0;
  const NeutralPlane np = neutral_plane(*profile, 12.5, permanent, Method::fhwa, stub.source());
  // Rows at 0 ... 12 m below ground, then one at the toe.
  ASSERT_EQ(np.depth.size(), 14u);
  EXPECT_EQ(np.depth.front(), 0.0);
  EXPECT_EQ(np.depth.back(), 12.5);
  for (std::size_t i = 0; i < np.depth.size(); ++i) {
    // Whole and half metres make 7 z z exact in binary, so the curves can be compared without a
    // tolerance.
    const double s = 7.0 * np.depth[i] * np.depth[i];
    EXPECT_EQ(np.plsr[i] - permanent, s) << i;
    for (std::size_t j = 0; j < 3; ++j)
      EXPECT_EQ(np.resistance[j][i], MOBILISED[j] * np.tip + np.shaft - s) << i;
  }
  // At the toe the shaft above is the full shaft and cancels, which leaves just the mobilised
  // share of the tip.
  EXPECT_EQ(np.resistance[2].back(), 0.0);
  EXPECT_DOUBLE_EQ(np.resistance[0].back(), np.tip);
  EXPECT_DOUBLE_EQ(np.resistance[1].back(), np.tip / 2);

  const base::Json j = np.to_json();
  std::vector<std::string> keys;
  for (auto it = j.begin(); it != j.end(); ++it) keys.push_back(it.key());
  // Comparing vectors pins the order of the keys as well as their names.
  EXPECT_EQ(keys, (std::vector<std::string>{"toe", "permanent", "tip", "shaft", "rows", "curves"}));
  keys.clear();
  for (auto it = j["curves"].begin(); it != j["curves"].end(); ++it) keys.push_back(it.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"depth", "plsr", "r100", "r50", "r0"}));
  keys.clear();
  for (auto it = j["rows"][0].begin(); it != j["rows"][0].end(); ++it) keys.push_back(it.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"mobilised", "status", "intersections", "depth",
                                            "axial", "drag"}));
  EXPECT_EQ(j["curves"]["r50"].size(), 14u);
}

TEST(NeutralPlane, ToeOfTheWholePileWhenNoneOrZero) {
  // Zero stands for the pile tip, not the ground surface, and negative zero must not be refused as
  // negative.
  for (std::optional<double> toe : {std::optional<double>(), std::optional<double>(0.0),
                                    std::optional<double>(-0.0), std::optional<double>(18.0)}) {
    auto profile = pile();
    Stub stub{[](double z) { return 10.0 * z; }, [](double) { return 50.0; }};
    const NeutralPlane np = neutral_plane(*profile, toe, 0.0, Method::fhwa, stub.source());
    EXPECT_EQ(np.toe, 18.0);
    EXPECT_EQ(np.depth.back(), 18.0);
    EXPECT_EQ(np.depth.size(), 19u);  // no row added at the tip itself
    EXPECT_EQ(np.permanent, 0.0);
  }
}

TEST(NeutralPlane, RefusesToeAndPermanentLoadOutsideTheirRange) {
  const std::string toe_sentence =
      "Toe penetration must be between zero (pile tip) and the embedded pile length.";
  const std::string load_sentence = "Permanent load must be finite and non-negative.";
  struct Case {
    std::optional<double> toe;
    double permanent;
    // Refers to the two sentences above, which outlive the table.
    const std::string& message;
  };
  const std::vector<Case> cases = {
      {std::nextafter(18.0, 19.0), 0.0, toe_sentence},
      {-1.0, 0.0, toe_sentence},
      {INF, 0.0, toe_sentence},
      {NaN, 0.0, toe_sentence},
      {-1.0, -5.0, toe_sentence},  // the toe is checked first
      {10.0, -1.0, load_sentence},
      {10.0, INF, load_sentence},
      {std::nullopt, NaN, load_sentence},
  };
  // nextafter gives the first double above 18, so the upper limit has no tolerance: 18 itself is
  // accepted, the next value is not.
  for (const Case& c : cases) {
    auto profile = pile();
    Stub stub{[](double z) { return z; }, [](double) { return 1.0; }};
    try {
      neutral_plane(*profile, c.toe, c.permanent, Method::fhwa, stub.source());
      ADD_FAILURE() << "accepted " << c.toe.value_or(0.0) << ", " << c.permanent;
    } catch (const AnalysisError& e) {
      EXPECT_EQ(e.what(), c.message);
    }
    // Both inputs are checked before the first row is fetched.
    EXPECT_EQ(stub.calls, 0);
  }
  // Nothing embedded: even the pile tip is refused.
  auto above = pile(20.0, 20.0);
  try {
    neutral_plane(*above);
    ADD_FAILURE() << "accepted a pile with nothing embedded";
  } catch (const AnalysisError& e) {
    EXPECT_EQ(e.what(), toe_sentence);
  }
}

TEST(NeutralPlane, CapacityRowsAreFetchedOncePerProfile) {
  auto profile = pile();
  Stub stub{[](double z) { return 20.0 * z; }, [](double z) { return 300.0 + z; }};
  const CapacitySource source = stub.source();

  const NeutralPlane first = neutral_plane(*profile, 10.0, 100.0, Method::fhwa, source);
  EXPECT_EQ(stub.calls, 11);  // 0 ... 10 m below ground

  // Another permanent load: arithmetic only.
  const NeutralPlane second = neutral_plane(*profile, 10.0, 400.0, Method::fhwa, source);
  EXPECT_EQ(stub.calls, 11);
  EXPECT_EQ(second.depth, first.depth);
  // At 10 m the tip is 310 and the shaft 200. With a load of 100 the k = 1 target is 205, above
  // the shaft, so there is no depth; with 400 it is 55, at 2.75 m.
  EXPECT_NE(second.rows[0].depth, first.rows[0].depth);

  // Deeper: only the new lengths, 11 and 12 m, and the toe between rows at 12.25 m.
  const NeutralPlane deeper = neutral_plane(*profile, 12.25, 100.0, Method::fhwa, source);
  EXPECT_EQ(stub.calls, 14);
  EXPECT_EQ(deeper.depth.back(), 12.25);
  // Within 1e-9 m of a row: that row, nothing new.
  const NeutralPlane near_row = neutral_plane(*profile, 12.0 + 5e-10, 100.0, Method::fhwa, source);
  EXPECT_EQ(stub.calls, 14);
  EXPECT_EQ(near_row.depth.back(), 12.0);
  // The result keeps the toe as it was asked, even though the row at 12 m stands in for it.
  EXPECT_EQ(near_row.toe, 12.0 + 5e-10);
  // A toe that differs from a known one by representation error shares its row.
  neutral_plane(*profile, 12.25 + 1e-13, 100.0, Method::fhwa, source);
  EXPECT_EQ(stub.calls, 14);

  // Another method has rows of its own.
  neutral_plane(*profile, 10.0, 100.0, Method::usace, source);
  // Eleven more rows, 0 to 10 m: the stored rows are kept apart by method.
  EXPECT_EQ(stub.calls, 25);
  EXPECT_EQ(stub.methods.back(), "USACE");
  EXPECT_EQ(stub.methods.front(), "FHWA");

  // A new profile starts with no rows.
  auto fresh = pile();
  neutral_plane(*fresh, 10.0, 100.0, Method::fhwa, source);
  EXPECT_EQ(stub.calls, 36);
}

TEST(NeutralPlane, RowsFetchedBeforeAFailureAreKept) {
  auto profile = pile();
  int calls = 0;
  bool fail = true;
  const CapacitySource source = [&](CapacityRun& run, Method, double length) {
    // Lengths include the 2 m of free pile, so the rows at 0 to 4 m succeed and the one at 5 m
    // throws.
    if (fail && length - run.profile.free > 4.5)
      throw AnalysisError("Soil profile does not reach 5 m");
    ++calls;
    CapacityRow row;
    row.shaft = length;
    return row;
  };
  try {
    neutral_plane(*profile, 8.0, 0.0, Method::fhwa, source);
    ADD_FAILURE();
  } catch (const AnalysisError& e) {
    EXPECT_STREQ(e.what(), "Soil profile does not reach 5 m");
  }
  EXPECT_EQ(calls, 5);
  // The source captures the flag by reference, so the same function now succeeds.
  fail = false;
  neutral_plane(*profile, 8.0, 0.0, Method::fhwa, source);
  EXPECT_EQ(calls, 9);  // 5 ... 8 m only
}

// A penetration of 6 m is a length of 8 m with 2 m free. The toe lies on a row, so the profile
// stores just the seven rows from 0 to 6 m.
TEST(NeutralPlane, DefaultSourceIsTheCapacityRow) {
  auto profile = pile();
  const NeutralPlane np = neutral_plane(*profile, 6.0);
  const CapacityRow row = capacity_at(*profile, Method::fhwa, 8.0);
  EXPECT_EQ(np.shaft, row.shaft);
  EXPECT_EQ(np.tip, row.tip);
  EXPECT_EQ(profile->capacity.neutral_rows.size(), 7u);
}

}  // namespace
}  // namespace tarvex::engine
