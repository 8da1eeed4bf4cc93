/*
 * Pins down the small numeric and cancellation helpers that the profile code is built on. The
 * cancellation tests fix what a caller sees from check_cancel: silence, AnalysisCancelled, or
 * whatever the callable itself throws. One parameterised table drives all three overloads of
 * interp with the same data, so a change to one form that the others do not share fails at once.
 * The remaining tests check number formatting for messages, the five-point quadrature rule and
 * compensated summation against values worked out by hand.
 */
#include <cmath>
#include <ostream>
#include <stdexcept>
#include <vector>

#include <gtest/gtest.h>

#include "engine/profile/common.h"

namespace tarvex::engine {
namespace {

TEST(CheckCancel, AbsentOrFalseDoesNothing) {
  EXPECT_NO_THROW(check_cancel(CancelFn{}));
  int calls = 0;
  // The count matters as much as the silence: a callable that answers false is polled exactly once
  // per check.
  EXPECT_NO_THROW(check_cancel([&] {
    ++calls;
    return false;
  }));
  EXPECT_EQ(calls, 1);
}

// Two nested try blocks show that AnalysisCancelled is not an AnalysisError. If it derived from
// it, the inner handler would swallow the cancellation and report it as an ordinary failure.
TEST(CheckCancel, TrueRaisesCancelledThatAnalysisErrorHandlersMiss) {
  bool reached_cancel_handler = false;
  try {
    try {
      check_cancel([] { return true; });
    } catch (const AnalysisError&) {
      FAIL() << "an AnalysisError handler caught the cancellation";
    }
  } catch (const AnalysisCancelled& e) {
    reached_cancel_handler = true;
    EXPECT_STREQ(e.what(), "Analysis cancelled");
  }
  // Without this flag the test would also pass if nothing were thrown at all.
  EXPECT_TRUE(reached_cancel_handler);
}

TEST(CheckCancel, FailureOfTheCallablePassesThrough) {
  EXPECT_THROW(check_cancel([]() -> bool { throw std::logic_error("boom"); }), std::logic_error);
}

// Seven digits force the exponent form (1234567 gives 1.23457e+06) while six do not. Negative zero
// loses its sign, and 8.0000000002 prints as 8, so two different depths can share one text.
TEST(DepthText, SixSignificantDigitsGeneralFormat) {
  const std::vector<std::pair<double, const char*>> cases{
      {8.0, "8"},           {12.5, "12.5"},      {0.0001, "0.0001"}, {1234567.0, "1.23457e+06"},
      {0.5, "0.5"},         {30.0, "30"},        {-0.0, "0"},        {0.00001, "1e-05"},
      {123456.0, "123456"}, {8.0000000002, "8"},
  };
  for (const auto& [x, text] : cases) EXPECT_EQ(depth_text(x), text) << x;
}

struct Row {
  double depth;
  double value;
};

struct InterpCase {
  std::vector<double> depths;
  std::vector<double> values;
  double at;
  double expected;
};

// GoogleTest finds this by argument-dependent lookup and uses it to describe a failing case
// instead of dumping raw bytes.
void PrintTo(const InterpCase& c, std::ostream* os) {
  *os << "at " << c.at << " over " << c.depths.size() << " rows";
}

class InterpTable : public ::testing::TestWithParam<InterpCase> {};

// The three forms (arrays, typed rows, JSON rows) must agree on every case.
TEST_P(InterpTable, AllFormsAgree) {
  const InterpCase& c = GetParam();
  EXPECT_DOUBLE_EQ(interp(c.depths, c.values, c.at), c.expected);
  std::vector<Row> rows;
  base::Json json = base::Json::array();
  for (std::size_t i = 0; i < c.depths.size(); ++i) {
    rows.push_back({c.depths[i], c.values[i]});
    json.push_back({{"depth", c.depths[i]}, {"value", c.values[i]}});
  }
  EXPECT_DOUBLE_EQ(interp(std::span<const Row>(rows), c.at, &Row::value), c.expected);
  EXPECT_DOUBLE_EQ(interp(json, c.at, "value"), c.expected);
}

// Outside the table the end value holds, so -5 gives 1.0 and 15 gives 2.0. Inside it is linear:
// 1.9 between (0, 1) and (2, 2) gives 1 + 0.95 = 1.95, and 3 between (2, 3) and (4, 5) gives 4. A
// single row is constant everywhere.
INSTANTIATE_TEST_SUITE_P(Cases, InterpTable,
                         ::testing::Values(InterpCase{{0, 10}, {1.0, 2.0}, -5, 1.0},
                                           InterpCase{{0, 10}, {1.0, 2.0}, 5, 1.5},
                                           InterpCase{{0, 10}, {1.0, 2.0}, 10, 2.0},
                                           InterpCase{{0, 10}, {1.0, 2.0}, 15, 2.0},
                                           // a step at 2 m: the deeper row wins at the step itself
                                           InterpCase{{0, 2, 2, 4}, {1, 2, 3, 5}, 1.9, 1.95},
                                           InterpCase{{0, 2, 2, 4}, {1, 2, 3, 5}, 2, 3},
                                           InterpCase{{0, 2, 2, 4}, {1, 2, 3, 5}, 3, 4},
                                           InterpCase{{7}, {0.4}, -100, 0.4},
                                           InterpCase{{7}, {0.4}, 7, 0.4},
                                           InterpCase{{7}, {0.4}, 1e6, 0.4}));

// The default is 1.0 unless the caller passes another, and a null JSON value counts as an empty
// table.
TEST(Interp, EmptyTableGivesTheDefault) {
  EXPECT_EQ(interp(std::span<const double>{}, std::span<const double>{}, 3.0), 1.0);
  EXPECT_EQ(interp(std::span<const double>{}, std::span<const double>{}, 3.0, 0.25), 0.25);
  EXPECT_EQ(interp(base::Json::array(), 3.0, "movement", 0.0), 0.0);
  EXPECT_EQ(interp(base::Json(), 3.0, "movement"), 1.0);  // absent table
  EXPECT_EQ(interp(std::span<const Row>{}, 3.0, &Row::value), 1.0);
}

// NaN compares false with everything, so end-of-table tests alone could turn it into an ordinary
// row value; it has to come through as NaN.
TEST(Interp, NanDepthGivesNan) {
  const std::vector<double> x{0, 10}, y{1, 2};
  EXPECT_TRUE(std::isnan(interp(x, y, std::nan(""))));
}

TEST(GaussLegendre5, ExactForPolynomialsUpToDegreeNine) {
  const GaussLegendre5& rule = gauss_legendre_5();
  for (std::size_t i = 0; i + 1 < rule.nodes.size(); ++i)
    EXPECT_LT(rule.nodes[i], rule.nodes[i + 1]);
  for (int degree = 0; degree <= 10; ++degree) {
    double sum = 0.0;
    for (std::size_t i = 0; i < 5; ++i) sum += rule.weights[i] * std::pow(rule.nodes[i], degree);
    // Integral of x^degree over [-1, 1]: odd powers cancel, even ones give 2 / (degree + 1), for
    // example 0.4 for degree 4. Degree 10 must miss by a visible amount, which proves the rule has
    // five points and no more.
    const double exact = degree % 2 == 1 ? 0.0 : 2.0 / (degree + 1);
    if (degree <= 9) EXPECT_NEAR(sum, exact, 1e-15) << "degree " << degree;
    else EXPECT_GT(std::fabs(sum - exact), 1e-4) << "a five-point rule is not exact for degree 10";
  }
}

TEST(NeumaierSum, KeepsWhatPlainSummationLoses) {
  NeumaierSum s;
  // Added plainly, each 1.0 vanishes beside 1e100 and the total is 0. The running compensation
  // keeps both, giving 2.
  for (double x : {1.0, 1e100, 1.0, -1e100}) s.add(x);
  EXPECT_EQ(s.value(), 2.0);
}

}  // namespace
}  // namespace tarvex::engine
