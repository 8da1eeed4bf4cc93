#include <chrono>
#include <string>

#include <gtest/gtest.h>

#include "base/clock.h"
#include "support/fixed_time.h"

namespace {

using namespace std::chrono;

TEST(LocalTimeText, SecondsAndTruncatedMilliseconds) {
  tarvex::testing::FixedTime zone;  // seven hours east of UTC, no daylight saving
  struct Case {
    long long ms_since_epoch;
    std::string seconds, with_ms;
  };
  const Case cases[] = {
      {1740812531094, "2025-03-01 14:02:11", "2025-03-01 14:02:11,094"},
      {1740812531999, "2025-03-01 14:02:11", "2025-03-01 14:02:11,999"},  // never rounded up
      {0, "1970-01-01 07:00:00", "1970-01-01 07:00:00,000"},
      {-1, "1970-01-01 06:59:59", "1970-01-01 06:59:59,999"},  // before 1970: floor
  };
  for (const Case& c : cases) {
    const system_clock::time_point t{milliseconds(c.ms_since_epoch)};
    EXPECT_EQ(tarvex::base::local_time_text(t), c.seconds);
    EXPECT_EQ(tarvex::base::local_time_text(t, true), c.with_ms);
  }
  // Microseconds below the millisecond are cut, not rounded.
  const system_clock::time_point t{microseconds(1740812531094999)};
  EXPECT_EQ(tarvex::base::local_time_text(t, true), "2025-03-01 14:02:11,094");
}

}  // namespace
