#pragma once
// Fixes the program's wall clock at 2025-03-01 14:02:11,094 local time, in a
// zone seven hours east of UTC without daylight saving, while it lives.
#include <stdlib.h>
#include <time.h>

#include <chrono>
#include <optional>
#include <string>

#include "base/clock.h"

namespace tarvex::testing {

inline std::chrono::system_clock::time_point fixed_time() {
  return std::chrono::system_clock::time_point{std::chrono::milliseconds(1740812531094)};
}

class FixedTime {
 public:
  FixedTime() {
    if (const char* tz = ::getenv("TZ")) saved_tz_ = tz;
    ::setenv("TZ", "WIB-7", 1);
    ::tzset();
    base::wall_clock() = &fixed_time;
  }
  ~FixedTime() {
    base::wall_clock() = saved_;
    if (saved_tz_) ::setenv("TZ", saved_tz_->c_str(), 1);
    else ::unsetenv("TZ");
    ::tzset();
  }
  FixedTime(const FixedTime&) = delete;
  FixedTime& operator=(const FixedTime&) = delete;

 private:
  base::WallClock saved_ = base::wall_clock();
  std::optional<std::string> saved_tz_;
};

}  // namespace tarvex::testing
