/*
 * Checks Curve, the table of resistance against movement behind the pile springs, together with
 * from_rows and mix_curves, which build curves from other input. Construction comes first, because
 * the later tests rely on its rules: strictly rising movements, nonnegative resistances and a
 * start at the origin. Evaluation, scaling and the midpoint equation are then checked by
 * hand-worked numbers. Random curves compare the midpoint root with a plain bisection, and bitwise
 * tests require the faster lookup by segment to give the same numbers as the ordinary one.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "base/errors.h"
#include "engine/settlement/curves.h"

namespace tarvex::engine {
namespace {

// The tests compare whole messages, so a change of wording in Curve must be made here too. The
// three stand in the order in which the checks run.
const std::string BAD = "Transfer curves require finite, nonnegative paired ordinates";
const std::string NOT_INCREASING = "Curve abscissae must be strictly increasing";
const std::string NO_ORIGIN = "Transfer curves must have zero resistance at zero movement";
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double INF = std::numeric_limits<double>::infinity();

// The message of the AnalysisError a construction throws, or "" when it succeeds.
std::string construction_error(const std::vector<double>& x, const std::vector<double>& y) {
  // Only AnalysisError is turned into text; an exception of another type escapes and fails the
  // test.
  try {
    Curve c(x, y);
    return "";
  } catch (const AnalysisError& e) {
    return e.what();
  }
}

struct ConstructionCase {
  const char* name;
  std::vector<double> x;
  std::vector<double> y;
  std::string message;
};

// Rows with two faults fix the order of the checks: a negative resistance wins over unsorted
// movements, and those win over a nonzero start. A lone point at zero fails for want of a second
// point, while a lone point beyond zero passes because the origin is added.
TEST(Curve, ConstructionChecksInOrder) {
  const std::vector<ConstructionCase> cases = {
      {"single origin point", {0.0}, {0.0}, NOT_INCREASING},
      {"empty", {}, {}, BAD},
      {"unequal lengths", {0.0, 1.0}, {0.0}, BAD},
      {"first resistance nonzero", {0.0, 0.01}, {5.0, 10.0}, NO_ORIGIN},
      {"negative first movement", {-0.001, 0.0, 0.01}, {0.0, 0.0, 3.0}, NO_ORIGIN},
      {"equal movements", {0.0, 0.01, 0.01}, {0.0, 1.0, 2.0}, NOT_INCREASING},
      {"decreasing movements", {0.0, 0.02, 0.01}, {0.0, 1.0, 2.0}, NOT_INCREASING},
      {"negative resistance", {0.0, 0.01}, {0.0, -1.0}, BAD},
      {"NaN resistance", {0.0, 0.01}, {0.0, NaN}, BAD},
      {"infinite resistance", {0.0, 0.01}, {0.0, INF}, BAD},
      {"NaN movement", {0.0, NaN}, {0.0, 1.0}, BAD},
      {"infinite movement", {0.0, INF}, {0.0, 1.0}, BAD},
      // Finite and sign checks come before the ordering and origin checks.
      {"negative resistance on unsorted table", {0.0, 0.02, 0.01}, {5.0, -1.0, 2.0}, BAD},
      {"unsorted before origin", {0.0, 0.02, 0.01}, {5.0, 1.0, 2.0}, NOT_INCREASING},
      {"all zero resistances", {0.0, 0.01, 0.02}, {0.0, 0.0, 0.0}, ""},
      {"single point beyond zero", {0.005}, {20.0}, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(construction_error(c.x, c.y), c.message) << c.name;
}

TEST(Curve, OriginPutInFrontOfTableStartingBeyondZero) {
  const Curve c({0.005}, {20.0});
  ASSERT_EQ(c.size(), 2u);
  const Json rows = c.rows();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0]["movement"].get<double>(), 0.0);
  EXPECT_EQ(rows[0]["resistance"].get<double>(), 0.0);
  EXPECT_EQ(rows[1]["movement"].get<double>(), 0.005);
  EXPECT_EQ(rows[1]["resistance"].get<double>(), 20.0);
  // The added origin gives the first segment a slope like any other, here 20 / 0.005 = 4000.
  EXPECT_EQ(c.slopes()[0], 20.0 / 0.005);
}

TEST(Curve, ValueIsOddWithConstantTailAndOneSidedForm) {
  const Curve c({0.0, 0.01}, {0.0, 10.0});
  struct Case {
    double movement;
    bool is_signed;
    double expected;
  };
  // Halfway to 0.01 gives half of 10, and beyond 0.01 the last resistance holds. In the one-sided
  // form negative movements give zero instead of the mirrored value.
  const std::vector<Case> cases = {
      {0.02, true, 10.0}, {-0.005, true, -5.0}, {0.005, true, 5.0}, {-0.02, true, -10.0},
      {0.0, true, 0.0},   {-0.005, false, 0.0}, {0.0, false, 0.0},  {0.005, false, 5.0},
      {0.01, true, 10.0}, {1e9, false, 10.0},
  };
  for (const auto& k : cases)
    EXPECT_DOUBLE_EQ(c.value(k.movement, k.is_signed), k.expected)
        << k.movement << " signed " << k.is_signed;
  // NaN must come through as NaN and not fall into the constant tail or the zero branch.
  EXPECT_TRUE(std::isnan(c.value(NaN)));
}

TEST(Curve, ValueInterpolatesAcrossSofteningSegments) {
  const Curve c({0.0, 1.0, 2.0, 4.0}, {0.0, 10.0, 6.0, 6.0});
  // Halfway down the softening segment from 10 to 6 gives 8. At -3 the flat part is mirrored to
  // -6.
  EXPECT_DOUBLE_EQ(c.value(1.5), 8.0);
  EXPECT_DOUBLE_EQ(c.value(-3.0), -6.0);
  EXPECT_DOUBLE_EQ(c.value(2.0), 6.0);
  // The segment slopes are 10, -4 and 0, and the largest is wanted.
  EXPECT_EQ(c.max_slope(), 10.0);
}

TEST(Curve, ScaledMakesNewCheckedCurve) {
  const Curve c({0.0, 0.01, 0.02}, {0.0, 10.0, 8.0}, "API");
  // The first factor multiplies resistances and the second movements: 10 becomes 5 and 0.01
  // becomes 0.02.
  const Curve s = c.scaled(0.5, 2.0);
  EXPECT_EQ(s.label(), "API");
  EXPECT_EQ(std::vector<double>(s.x().begin(), s.x().end()),
            (std::vector<double>{0.0, 0.02, 0.04}));
  EXPECT_EQ(std::vector<double>(s.y().begin(), s.y().end()), (std::vector<double>{0.0, 5.0, 4.0}));
  // The original is untouched.
  EXPECT_EQ(c.y()[1], 10.0);

  // A zero resistance factor is allowed and keeps the movements, so the result is still a valid
  // curve. With the second factor omitted, movements stay as they are.
  const Curve zero = c.scaled(0.0);
  EXPECT_EQ(std::vector<double>(zero.x().begin(), zero.x().end()),
            (std::vector<double>{0.0, 0.01, 0.02}));
  for (double v : zero.y()) EXPECT_EQ(v, 0.0);

  auto message = [&](double r, double m) {
    try {
      (void)c.scaled(r, m);
      return std::string();
    } catch (const AnalysisError& e) {
      return std::string(e.what());
    }
  };
  // A zero movement factor collapses all points onto zero and a negative one reverses their order,
  // so both fail the ordering check. Bad resistance factors are caught by the earlier check.
  EXPECT_EQ(message(1.0, 0.0), NOT_INCREASING);
  EXPECT_EQ(message(1.0, -1.0), NOT_INCREASING);
  EXPECT_EQ(message(-1.0, 1.0), BAD);
  EXPECT_EQ(message(NaN, 1.0), BAD);
}

TEST(Curve, RelativeMidpointWorkedValues) {
  const Curve c({0.0, 1.0}, {0.0, 10.0});
  struct Case {
    double rhs;
    double expected;
  };
  // Solves y - c * t(y) = rhs. On the sloping part t = 10y, so 0.9y = 0.45 gives 0.5. For rhs = 2
  // the root lies on the tail, where t = 10 and y = 2 + 0.01 x 10 = 2.1.
  const std::vector<Case> cases = {{0.45, 0.5}, {-0.45, -0.5}, {2.0, 2.1}, {0.9, 1.0}, {0.0, 0.0}};
  for (const auto& k : cases) EXPECT_DOUBLE_EQ(c.relative_midpoint(k.rhs, 0.01), k.expected);
  // With c = 0 the answer is rhs itself.
  for (double rhs : {-3.0, -0.2, 0.0, 0.7, 5.0}) EXPECT_EQ(c.relative_midpoint(rhs, 0.0), rhs);
}

// y - c * t(y) - rhs, for the brute-force root.
double midpoint_residual(const Curve& curve, double y, double c, double rhs) {
  return y - c * curve.value(y) - rhs;
}

TEST(Curve, RelativeMidpointMatchesBisectionOnRandomCurves) {
  // The fixed seed makes a failing trial repeatable; its number is printed with the failure.
  std::mt19937_64 rng(20261217);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  for (int trial = 0; trial < 400; ++trial) {
    // A random curve with rising, flat and softening segments.
    const int n = 2 + static_cast<int>(unit(rng) * 12);
    std::vector<double> x{0.0};
    std::vector<double> y{0.0};
    for (int i = 1; i < n; ++i) {
      // The least step of 1e-4 keeps the movements strictly increasing even when the random part
      // is zero.
      x.push_back(x.back() + 1e-4 + unit(rng) * 0.02);
      const double kind = unit(rng);
      double next = kind < 0.15
                        ? y.back()
                        : (kind < 0.4 ? y.back() * unit(rng) : y.back() + unit(rng) * 100.0);
      // About 15% of the segments are flat, 25% soften to a fraction of the last resistance and
      // the rest rise by up to 100. Resistance never goes negative, so the construction always
      // succeeds.
      y.push_back(next);
    }
    const Curve curve(x, y);
    const double steepest = std::max(0.0, curve.max_slope());
    // Holding c times the steepest slope below 0.499 keeps the slope of y - c * t(y) above one
    // half, so there is exactly one root. If no segment rises, c needs no such limit.
    const double c = steepest > 0.0 ? unit(rng) * 0.499 / steepest : unit(rng);
    const double reach = x.back() * 1.5 + c * 200.0;
    for (int r = 0; r < 20; ++r) {
      // Spreads rhs over both signs and past the last knot, so roots fall on the segments and on
      // the constant tails.
      const double rhs = (unit(rng) * 2.0 - 1.0) * reach;
      const double got = curve.relative_midpoint(rhs, c);
      // Brute force: the left side rises strictly, so bisection on a wide bracket.
      double lo = -reach - 1.0 - c * 1e4;
      // At most 12 rises of 100 keep the resistance under 1200, so c * 1e4 is more than c * t(y)
      // can reach and the root is certain to lie inside the bracket.
      double hi = reach + 1.0 + c * 1e4;
      for (int it = 0; it < 200; ++it) {
        const double mid = 0.5 * (lo + hi);
        if (midpoint_residual(curve, mid, c, rhs) > 0.0) hi = mid;
        else lo = mid;
      }
      const double brute = 0.5 * (lo + hi);
      EXPECT_NEAR(got, brute, 1e-12 * (1.0 + std::fabs(brute)))
          << "trial " << trial << " rhs " << rhs << " c " << c;
      // Puts the root back into the equation, a check that does not depend on the bisection.
      EXPECT_NEAR(midpoint_residual(curve, got, c, rhs), 0.0, 1e-12 * (1.0 + std::fabs(rhs)));
    }
  }
}

// Bit for bit: value_on is value whatever segment it is told, and the root's
// own segment is the one value finds.
bool same_bits(double a, double b) {
  // Comparing bytes tells 0.0 from -0.0, which == would not. Any two NaNs count as the same,
  // whatever their bits.
  return std::memcmp(&a, &b, sizeof a) == 0 || (std::isnan(a) && std::isnan(b));
}

TEST(Curve, ValueOnGivesValuesNumberForEveryGuess) {
  const Curve c({0.002, 0.005, 0.01, 0.02}, {8.0, 12.0, 12.0, 9.0});  // origin added
  std::vector<double> movements = {0.0, -0.0, NaN, INF, -INF, 1e-300, -1e-300};
  for (double x : c.x()) {
    // Takes each knot, the doubles right beside it, where a wrong choice of segment would show,
    // and a point farther on that for the last knot lies in the tail.
    for (double m : {x, std::nextafter(x, -1.0), std::nextafter(x, 1.0), x * 1.5 + 1e-4}) {
      movements.push_back(m);
      movements.push_back(-m);
    }
  }
  for (double m : movements) {
    // Five points make four segments, yet guesses run to 6, so value_on must also cope with
    // numbers past the last segment.
    for (std::size_t guess = 0; guess <= c.size() + 1; ++guess) {
      EXPECT_TRUE(same_bits(c.value_on(m, guess), c.value(m)))
          << "movement " << m << " segment " << guess;
    }
  }
}

TEST(Curve, TheRootsSegmentLeadsToTheSameResistance) {
  std::mt19937_64 rng(20261218);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  for (int trial = 0; trial < 300; ++trial) {
    const int n = 2 + static_cast<int>(unit(rng) * 12);
    std::vector<double> x{0.0};
    std::vector<double> y{0.0};
    for (int i = 1; i < n; ++i) {
      x.push_back(x.back() + 1e-4 + unit(rng) * 0.02);
      y.push_back(unit(rng) < 0.3 ? y.back() * unit(rng) : y.back() + unit(rng) * 100.0);
    }
    const Curve curve(x, y);
    const double steepest = std::max(0.0, curve.max_slope());
    const double c = steepest > 0.0 ? unit(rng) * 0.499 / steepest : unit(rng);
    for (int r = 0; r < 30; ++r) {
      const double rhs = (unit(rng) * 2.0 - 1.0) * (x.back() * 1.5 + c * 200.0);
      std::size_t segment = 0;
      // The third argument is filled with the segment of the root. Asking for it must not change
      // the root by a single bit.
      const double root = curve.relative_midpoint(rhs, c, segment);
      EXPECT_TRUE(same_bits(root, curve.relative_midpoint(rhs, c)));
      EXPECT_TRUE(same_bits(curve.value_on(root, segment), curve.value(root)))
          << "trial " << trial << " rhs " << rhs;
    }
  }
}

TEST(Curve, FromRowsKeepsOrderAndLabel) {
  const Json rows = Json::parse(R"([{"movement": 0.002, "resistance": 8},
                                    {"movement": 0.01, "resistance": 12}])");
  const Curve c = from_rows(rows);
  EXPECT_EQ(c.label(), "User defined");
  ASSERT_EQ(c.size(), 3u);
  // The rows start beyond zero, so the origin goes in front and each row moves up one place: the
  // first is now at index 1.
  EXPECT_EQ(c.x()[1], 0.002);
  EXPECT_EQ(c.y()[2], 12.0);

  auto message = [](const char* text) {
    try {
      (void)from_rows(Json::parse(text));
      return std::string();
    } catch (const AnalysisError& e) {
      return std::string(e.what());
    }
  };
  // An empty table, a missing field and a text value all have to surface as AnalysisError with the
  // same message, not as an error of the JSON library.
  EXPECT_EQ(message(R"([])"), BAD);
  EXPECT_EQ(message(R"([{"movement": 0.01}])"), BAD);
  EXPECT_EQ(message(R"([{"movement": "a", "resistance": 1}])"), BAD);
  EXPECT_EQ(message(R"([{"movement": 0, "resistance": 5}, {"movement": 1, "resistance": 6}])"),
            NO_ORIGIN);
  EXPECT_EQ(
      message(R"([{"movement": 0.02, "resistance": 5}, {"movement": 0.01, "resistance": 6}])"),
      NOT_INCREASING);
}

TEST(Curve, MixCurvesBlendsOverUnionOfMovements) {
  const Curve first({0.0, 1.0, 2.0}, {0.0, 10.0, 10.0});
  const Curve second({0.0, 1.5}, {0.0, 30.0});
  const Curve half = mix_curves(first, second, 0.5);
  EXPECT_EQ(half.label(), "User defined, depth interpolation");
  EXPECT_EQ(std::vector<double>(half.x().begin(), half.x().end()),
            (std::vector<double>{0.0, 1.0, 1.5, 2.0}));
  // At 1.0 the curves give 10 and 20, mean 15. At 2.0 the second is past its end and holds 30, so
  // the mean with 10 is 20.
  EXPECT_EQ(std::vector<double>(half.y().begin(), half.y().end()),
            (std::vector<double>{0.0, 15.0, 20.0, 20.0}));

  // The third argument is the share of the second curve. At 0 and 1 the blend must match one input
  // exactly, even at movements that come from the other.
  const Curve none = mix_curves(first, second, 0.0);
  const Curve all = mix_curves(first, second, 1.0);
  for (std::size_t i = 0; i < none.size(); ++i) {
    EXPECT_EQ(none.y()[i], first.value(none.x()[i]));
    EXPECT_EQ(all.y()[i], second.value(all.x()[i]));
  }
}

}  // namespace
}  // namespace tarvex::engine
