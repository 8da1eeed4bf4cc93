/*
 * Holds the replaceable clock function and turns a time point into local date-and-time text. The
 * formatter works on the time it is given and never reads the clock itself.
 */
#include "base/clock.h"

#include <ctime>

namespace tarvex::base {

WallClock& wall_clock() {
  static WallClock clock = &std::chrono::system_clock::now;
  return clock;
}

namespace {

void append_digits(std::string& out, long long value, int width) {
  char buf[24];
  int n = 0;
  bool negative = value < 0;
  // Negating as unsigned keeps the smallest long long defined, which a signed negation would
  // overflow.
  unsigned long long v = negative ? 0ULL - static_cast<unsigned long long>(value)
                                  : static_cast<unsigned long long>(value);
  do {
    buf[n++] = static_cast<char>('0' + v % 10);
    v /= 10;
  } while (v != 0);
  while (n < width) buf[n++] = '0';
  if (negative) out.push_back('-');
  while (n > 0) out.push_back(buf[--n]);
}

}  // namespace

std::string local_time_text(std::chrono::system_clock::time_point t, bool milliseconds) {
  using namespace std::chrono;
  // floor, so that times before 1970 keep a non-negative fraction.
  const auto ms = floor<std::chrono::milliseconds>(t).time_since_epoch().count();
  // Division truncates toward zero, so negative values are rounded down by hand: -1 ms gives -((1
  // + 999) / 1000) = -1 s, and the fraction becomes -1 + 1000 = 999.
  const long long seconds = ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000);
  const std::time_t whole = static_cast<std::time_t>(seconds);
  std::tm tm{};
  localtime_r(&whole, &tm);
  std::string out;
  out.reserve(23);
  append_digits(out, tm.tm_year + 1900LL, 4);
  out.push_back('-');
  append_digits(out, tm.tm_mon + 1, 2);
  out.push_back('-');
  append_digits(out, tm.tm_mday, 2);
  out.push_back(' ');
  append_digits(out, tm.tm_hour, 2);
  out.push_back(':');
  append_digits(out, tm.tm_min, 2);
  out.push_back(':');
  append_digits(out, tm.tm_sec, 2);
  if (milliseconds) {
    out.push_back(',');
    append_digits(out, ms - seconds * 1000, 3);
  }
  return out;
}

}  // namespace tarvex::base
