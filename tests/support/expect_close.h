#pragma once
// A relative comparison for tests: actual is close to expected when
// |actual - expected| <= tolerance * max(|actual|, |expected|); absolute
// (<= tolerance) when either is 0; equal non-finite values (two NaNs, the
// same infinity) match. Use it where a result is known to fewer digits than
// a double holds; exact results are compared exactly.
#include <cmath>
#include <sstream>

#include <gtest/gtest.h>

namespace tarvex::testing {

inline ::testing::AssertionResult close_to(double actual, double expected, double tolerance) {
  const bool both_nan = std::isnan(actual) && std::isnan(expected);
  if (both_nan || actual == expected) return ::testing::AssertionSuccess();
  if (!std::isfinite(actual) || !std::isfinite(expected))
    return ::testing::AssertionFailure() << actual << " is not " << expected;
  const double difference = std::fabs(actual - expected);
  const double scale =
      actual == 0 || expected == 0 ? 1.0 : std::max(std::fabs(actual), std::fabs(expected));
  if (difference <= tolerance * scale) return ::testing::AssertionSuccess();
  std::ostringstream out;
  out.precision(17);
  out << actual << " is not within " << tolerance << (scale == 1.0 ? "" : " (relative)") << " of "
      << expected << ": the difference is " << difference;
  return ::testing::AssertionFailure() << out.str();
}

// Records a failure at the caller's line unless close_to holds.
inline void expect_close(double actual, double expected, double tolerance,
                         const char* file = __builtin_FILE(), int line = __builtin_LINE()) {
  const ::testing::AssertionResult result = close_to(actual, expected, tolerance);
  if (!result) ADD_FAILURE_AT(file, line) << result.message();
}

}  // namespace tarvex::testing
