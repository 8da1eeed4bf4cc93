/*
 * Tests the Revised Lambda shaft along the pile's lengths, where a falling formula value is
 * replaced by one carried on from the row above. The parameterised cases feed lambda_rows with
 * hand-made numbers. The later tests build a two-layer clay profile and compare lambda_history
 * with integrate_shaft, then lambda_shaft and lambda_design_shaft with the rows of that history.
 * Those tests use 1 m increments, so a row's index equals its length in metres.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/capacity/lambda_history.h"
#include "engine/capacity/lengths.h"
#include "engine/capacity/shaft.h"
#include "engine/laws/helpers.h"
#include "fixtures.h"

namespace tarvex::engine {
namespace {

using capacity_testing::ProjectBuilder;

// One table of rows: lengths, formula and start go in, while shaft, slopes and carried are the
// expected results. The vectors of a case run parallel, except carried.
struct RowsCase {
  const char* name;
  std::vector<double> lengths;
  std::vector<double> formula;
  double start;
  std::vector<double> shaft;
  std::vector<double> slopes;
  // Holds the lengths of the carried rows, not their indices: 12 in the first case is row 3.
  std::vector<double> carried;
};

class LambdaRows : public ::testing::TestWithParam<RowsCase> {};

TEST_P(LambdaRows, CarriesAFallingFormula) {
  const RowsCase& c = GetParam();
  const LambdaHistory h = lambda_rows(c.lengths, c.formula, 0.0, 1.0, c.start);
  EXPECT_EQ(h.lengths, c.lengths);
  EXPECT_EQ(h.shaft, c.shaft);
  EXPECT_EQ(h.slopes, c.slopes);
  EXPECT_EQ(h.carried, c.carried);
}

// In one_carried the slope at 11 is (120 - 100) / 1 = 20. The formula falls to 110 at 12, so that
// row becomes 120 + 20 * 1 = 140. At 13 the formula's 150 is above 140 and stands again, with
// slope 10. In two_carried it gives only 135 there, still below the carried 140, so the same slope
// leads on to 160. The first active row has slope 0 in both.
INSTANTIATE_TEST_SUITE_P(
    Cases, LambdaRows,
    ::testing::Values(
        RowsCase{"one_carried",
                 {0, 10, 11, 12, 13},
                 {0, 100, 120, 110, 150},
                 0.0,
                 {0, 100, 120, 140, 150},
                 {0, 0, 20, 20, 10},
                 {12}},
        RowsCase{"two_carried",
                 {0, 10, 11, 12, 13},
                 {0, 100, 120, 110, 135},
                 0.0,
                 {0, 100, 120, 140, 160},
                 {0, 0, 20, 20, 20},
                 {12, 13}},
        // The onset jump is no slope: a fall just after it is held.
        RowsCase{
            "onset_held", {0, 4, 6, 7}, {0, 0, 50, 40}, 5.0, {0, 0, 50, 50}, {0, 0, 0, 0}, {7}},
        // Within the fall tolerance the formula stands, with a slightly negative slope.
        RowsCase{"tolerance",
                 {0, 10, 11},
                 {0, 100, 100 - 5e-8},
                 0.0,
                 {0, 100, 100 - 5e-8},
                 {0, 0, (100 - 5e-8) - 100},
                 {}},
        // A row no longer than the one above is no increment.
        RowsCase{
            "no_advance", {0, 10, 10 + 1e-13}, {0, 100, 90}, 0.0, {0, 100, 90}, {0, 0, 0}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

ProjectBuilder lambda_clay() {
  ProjectBuilder b;
  b.section(10.0, 0.6)
      .layer(4.0, "Clay", {{"su_top", 20.0}, {"su_bottom", 40.0}})
      .layer(30.0, "Clay", {{"su_top", 60.0}, {"su_bottom", 90.0}, {"rf_shaft", 0.7}});
  // The tests index rows by whole metres, so changing this increment breaks lookups such as
  // h.shaft[6] for 6 m.
  b.set("capacity", "increment", 1.0);
  return b;
}

TEST(LambdaHistory, RowsOfAProfile) {
  auto profile = lambda_clay().build();
  const LambdaHistory& h = lambda_history(*profile);
  // The same address shows that the history is kept with the profile and not computed again.
  EXPECT_EQ(&h, &lambda_history(*profile));
  ASSERT_EQ(h.lengths, capacity_lengths(*profile));
  EXPECT_EQ(h.shaft[0], 0.0);
  EXPECT_EQ(h.slopes[0], 0.0);
  for (std::size_t i = 1; i < h.shaft.size(); ++i) EXPECT_GE(h.shaft[i], h.shaft[i - 1]);
  // Rows that were not carried hold the formula itself.
  for (std::size_t i = 0; i < h.lengths.size(); ++i)
    if (std::find(h.carried.begin(), h.carried.end(), h.lengths[i]) == h.carried.end()) {
      EXPECT_EQ(h.shaft[i], integrate_shaft(*profile, Method::revised_lambda, h.lengths[i]));
    }
}

TEST(LambdaHistory, NoActiveRowBelowTheShaftStart) {
  ProjectBuilder b = lambda_clay();
  // The start equals the pile length, so even the last row, at 10 m, is not beyond it and stays at
  // zero.
  b.set("capacity", "shaft_start", 10.0);
  auto profile = b.build();
  const LambdaHistory& h = lambda_history(*profile);
  for (std::size_t i = 0; i < h.lengths.size(); ++i) {
    EXPECT_EQ(h.shaft[i], 0.0);
    EXPECT_EQ(h.slopes[i], 0.0);
  }
  EXPECT_TRUE(h.carried.empty());
}

TEST(LambdaShaft, RowsBetweenRowsAndBeyond) {
  auto profile = lambda_clay().build();
  const LambdaHistory& h = lambda_history(*profile);
  EXPECT_EQ(lambda_shaft(*profile, 0.0), 0.0);
  EXPECT_EQ(lambda_shaft(*profile, -1.0), 0.0);
  EXPECT_EQ(lambda_shaft(*profile, 6.0), h.shaft[6]);
  // A length within 5e-10 m of a row, on either side, takes that row's value exactly.
  EXPECT_EQ(lambda_shaft(*profile, 6.0 + 5e-10), h.shaft[6]);
  EXPECT_EQ(lambda_shaft(*profile, 6.0 - 5e-10), h.shaft[6]);
  for (const double x : {0.5, 3.3, 4.5, 9.9}) {
    const double q = lambda_shaft(*profile, x);
    // With 1 m rows the ceiling is the index of the next row down, 4 for 3.3 m, and that row's
    // shaft caps the value in between.
    const auto i = static_cast<std::size_t>(std::ceil(x));
    EXPECT_LE(q, h.shaft[i]) << x;
    EXPECT_GT(q, 0.0) << x;
  }
  // Beyond the last row there is no cap.
  EXPECT_EQ(lambda_shaft(*profile, 10.5), integrate_shaft(*profile, Method::revised_lambda, 10.5));
  EXPECT_EQ(h.carried.size(), lambda_history(*profile).carried.size());
}

TEST(LambdaDesignShaft, EachIncrementTakesTheFactorOfItsLowerNode) {
  auto profile = lambda_clay().build();
  EXPECT_EQ(lambda_design_shaft(*profile, 0.0), 0.0);
  const LambdaHistory& h = lambda_history(*profile);
  // Nodes 1..4 m lie in the upper layer except 4 m, on its bottom, which
  // belongs to the layer below (0.7).
  double expected = 0.0;
  // The increment from 3 m to 4 m therefore takes 0.7 as a whole, although it lies in the upper
  // layer.
  for (std::size_t i = 1; i < h.lengths.size(); ++i)
    expected += (h.lengths[i] < 4.0 ? 0.55 : 0.7) * (h.shaft[i] - h.shaft[i - 1]);
  EXPECT_NEAR(lambda_design_shaft(*profile, 10.0), expected, 1e-12 * expected);

  ProjectBuilder b = lambda_clay();
  // A zero factor on the lower layer means none of its own, so 0.55 applies to both layers and the
  // design value is a plain multiple of the shaft, even between rows.
  b.json()["materials"][1]["rf_shaft"] = 0.0;
  auto global = b.build();
  const double shaft = lambda_shaft(*global, 7.5);
  EXPECT_NEAR(lambda_design_shaft(*global, 7.5), 0.55 * shaft, 1e-12 * shaft);
}

}  // namespace
}  // namespace tarvex::engine
