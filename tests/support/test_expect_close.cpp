#include <limits>

#include <gtest/gtest.h>

#include "expect_close.h"

namespace tarvex::testing {
namespace {

constexpr double INF = std::numeric_limits<double>::infinity();
constexpr double NAN_ = std::numeric_limits<double>::quiet_NaN();

TEST(ExpectClose, RelativeAbsoluteAtZeroAndNonFinite) {
  const struct {
    double actual, expected, tolerance;
    bool close;
  } cases[] = {
      {1000.0, 1000.001, 1e-6, true},   // relative: 1e-3 against 1e-3
      {1000.0, 1000.002, 1e-6, false},  // just beyond
      {-5.0, -5.000004, 1e-6, true},    // the larger magnitude sets the scale
      {0.0, 1e-9, 1e-8, true},          // absolute at zero
      {1e-9, 0.0, 1e-10, false},       {INF, INF, 1e-6, true},  // equal non-finite values match
      {-INF, INF, 1e-6, false},        {NAN_, NAN_, 1e-6, true},
      {NAN_, 1.0, 1e-6, false},        {1.0, 1.0, 0.0, true},  // exact
  };
  for (const auto& c : cases) {
    EXPECT_EQ(static_cast<bool>(close_to(c.actual, c.expected, c.tolerance)), c.close)
        << c.actual << " " << c.expected;
  }
  expect_close(2.0, 2.0 * (1 + 1e-13), 1e-12);
}

}  // namespace
}  // namespace tarvex::testing
