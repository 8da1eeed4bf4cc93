#pragma once
// The wall clock behind the program's time stamps (history entries, log
// records), replaceable so tests can fix the time, and the local-time text
// those stamps use.
#include <chrono>
#include <string>

namespace tarvex::base {

using WallClock = std::chrono::system_clock::time_point (*)();

// The clock in use; starts as std::chrono::system_clock::now.
WallClock& wall_clock();

// Local time (the TZ of the process, as last read by tzset) as
// "2025-03-01 14:02:11", or with milliseconds "2025-03-01 14:02:11,094".
// Milliseconds are truncated, never rounded up into the next second.
std::string local_time_text(std::chrono::system_clock::time_point t, bool milliseconds = false);

}  // namespace tarvex::base
