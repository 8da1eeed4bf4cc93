/*
 * Checks that depth_steps::round12 returns the very double that base::round_to gives at twelve
 * decimals. Each test only produces inputs and hands them to expect_same_bits, which rounds both
 * ways and compares. The inputs run from regular step multiples, through decimal halves and
 * extreme values, to random depths and random bit patterns.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <random>
#include <vector>

#include "base/numtext.h"
#include "engine/capacity/depth_steps.h"

namespace tarvex::engine {
namespace {

// The histories' rounding must give the printed rounding's double exactly,
// or stored steps (and every result built on them) would move.
void expect_same_bits(double x) {
  const double expected = base::round_to(x, 12);
  const double got = depth_steps::round12(x);
  // Comparing bits is stricter than comparing doubles: 0.0 and -0.0 count as different, and a NaN
  // can match, which == would never allow.
  EXPECT_EQ(std::bit_cast<std::uint64_t>(got), std::bit_cast<std::uint64_t>(expected))
      << "x = " << std::hexfloat << x << " got " << got << " expected " << expected;
}

TEST(DepthSteps, Round12MatchesPrintedRoundingOnStepGrids) {
  // Multiples of the step sizes the histories use, as they form them.
  for (const double step : {0.006, 0.01, 0.1, 0.25, 1.0 / 3.0, 0.0066, 60.0 / 10000, 0.3048}) {
    for (int i = 0; i <= 20000; i += 7) {
      expect_same_bits(static_cast<double>(i) * step);
      expect_same_bits(static_cast<double>(i) * step * std::cos(10.0 * std::numbers::pi / 180.0));
    }
  }
}

TEST(DepthSteps, Round12MatchesPrintedRoundingNearTiesAndEdges) {
  // 4e-13, 5e-13 and 6e-13 lie below, at and above half a unit of the twelfth place. The pair
  // around 4503.599627370496 straddles 2^52 / 1e12, where x * 1e12 grows too large to hold a
  // fraction.
  std::vector<double> cases = {0.0,
                               -0.0,
                               -1.5,
                               -1e-13,
                               1e-13,
                               4e-13,
                               5e-13,
                               6e-13,
                               1e-300,
                               std::numeric_limits<double>::denorm_min(),
                               4503.599627370495,
                               4503.599627370497,
                               1e5,
                               1e300,
                               std::numeric_limits<double>::infinity(),
                               -std::numeric_limits<double>::infinity(),
                               std::numeric_limits<double>::quiet_NaN()};
  // Decimal halves at the twelfth place and their neighbours.
  for (const double k : {1.0, 2.0, 3.0, 12345.0, 60000000.0, 999999999999.0}) {
    // The division rounds, so the quotient may fall on either side of the decimal half; testing
    // both neighbouring doubles covers the change of direction.
    const double tie = (k + 0.5) / 1e12;
    cases.push_back(tie);
    cases.push_back(std::nextafter(tie, 0.0));
    cases.push_back(std::nextafter(tie, 1.0));
  }
  for (const double whole : {0.5, 12.5, 59.999999999999, 60.0000000000005, 2.675}) {
    cases.push_back(whole);
    cases.push_back(std::nextafter(whole, 0.0));
    cases.push_back(std::nextafter(whole, 100.0));
  }
  for (double x : cases) expect_same_bits(x);
}

TEST(DepthSteps, Round12MatchesPrintedRoundingOnRandomDepths) {
  // The fixed seed repeats the same inputs on every run with a given standard library.
  std::mt19937_64 random(21);
  std::uniform_real_distribution<double> depth(0.0, 200.0);
  std::uniform_int_distribution<std::uint64_t> bits(0, std::numeric_limits<std::uint64_t>::max());
  for (int i = 0; i < 20000; ++i) expect_same_bits(depth(random));
  // Any double at all, sign and exponent included.
  for (int i = 0; i < 20000; ++i) expect_same_bits(std::bit_cast<double>(bits(random)));
}

}  // namespace
}  // namespace tarvex::engine
