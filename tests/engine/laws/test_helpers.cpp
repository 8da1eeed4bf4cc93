#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "engine/charts.h"
#include "engine/laws_helpers.h"

namespace tarvex::engine {
namespace {

constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

TEST(Lerp, Cases) {
  const std::vector<double> kx{1.0, 2.0}, ky{5.0, 7.0};
  const std::vector<double> sx{0.0, 1.0, 1.0, 2.0}, sy{0.0, 10.0, 20.0, 30.0};
  const std::vector<double> one_x{3.0}, one_y{9.0};
  const struct {
    const char* what;
    double x;
    std::span<const double> xp, fp;
    double expected;
  } cases[] = {
      {"USACE chart at 34", 34.0, USACE_PHI, USACE_NQ, 43.0},
      {"midpoint", 1.5, kx, ky, 6.0},
      {"below the first knot", -4.0, kx, ky, 5.0},
      {"at the first knot", 1.0, kx, ky, 5.0},
      {"at the last knot", 2.0, kx, ky, 7.0},
      {"above the last knot", 2.5, kx, ky, 7.0},
      {"+inf", inf, kx, ky, 7.0},
      {"-inf", -inf, kx, ky, 5.0},
      {"step: the value after it", 1.0, sx, sy, 20.0},
      {"before a step", 0.5, sx, sy, 5.0},
      {"after a step", 1.5, sx, sy, 25.0},
      {"single knot below", -1.0, one_x, one_y, 9.0},
      {"single knot at", 3.0, one_x, one_y, 9.0},
      {"single knot above", 1e300, one_x, one_y, 9.0},
  };
  for (const auto& c : cases) EXPECT_EQ(lerp(c.x, c.xp, c.fp), c.expected) << c.what;
  EXPECT_TRUE(std::isnan(lerp(nan, kx, ky)));
  EXPECT_TRUE(std::isnan(lerp(nan, one_x, one_y)));
}

// An infinite value at a knot: the formula from the left gives NaN, the
// fallback from the right end of the interval keeps the result finite where
// the neighbouring values agree.
TEST(Lerp, NaNFallbacks) {
  const std::vector<double> x{0.0, 1.0, 2.0};
  const std::vector<double> y{inf, inf, 3.0};
  EXPECT_EQ(lerp(0.5, x, y), inf);
  const std::vector<double> y2{1.0, inf, 3.0};
  EXPECT_EQ(lerp(0.5, x, y2), inf);
}

TEST(Tan, Degrees) {
  EXPECT_EQ(tan(45.0), 0.9999999999999999);
  EXPECT_EQ(tan(30.0), 0.5773502691896257);
  EXPECT_EQ(tan(0.0), 0.0);
  EXPECT_TRUE(std::isfinite(tan(90.0)));
  EXPECT_GT(tan(90.0), 1e15);
}

TEST(Limited, Cases) {
  EXPECT_EQ(limited(10.0, 0.0), 10.0);
  EXPECT_EQ(limited(10.0, -5.0), 10.0);
  EXPECT_EQ(limited(10.0, 5.0), 5.0);
  EXPECT_EQ(limited(3.0, 5.0), 3.0);
  EXPECT_EQ(limited(10.0, nan), 10.0);  // a missing limit never caps
}

}  // namespace
}  // namespace tarvex::engine
