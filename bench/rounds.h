#pragma once
// scripts/run-benchmarks times each case for at least 0.1 s, plenty for
// cases of microseconds to a few milliseconds a round. A case of tens of
// milliseconds a round or more keeps the library's half second: within
// 0.1 s its first round, still cold, could stand alone as the figure.
namespace tarvex::bench {

inline constexpr double LONG_ROUND_MIN_TIME = 0.5;

}  // namespace tarvex::bench
