#include "base/numtext.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <system_error>

namespace tarvex::base {

namespace {

// "nan", "inf" or "-inf" for a non-finite x; the sign of a NaN is never shown.
std::string non_finite_text(double x) {
  if (std::isnan(x)) return "nan";
  return x < 0 ? "-inf" : "inf";
}

// std::to_chars with a precision, into a buffer sized for the request.
std::string to_chars_text(double x, std::chars_format fmt, int precision) {
  // The widest fixed text of a double has 309 integer digits.
  std::string out(static_cast<std::size_t>(precision) + 340, '\0');
  auto r = std::to_chars(out.data(), out.data() + out.size(), x, fmt, precision);
  out.resize(static_cast<std::size_t>(r.ptr - out.data()));
  return out;
}

// Splits a to_chars scientific text ("-1.2345e-07") into sign, digits without
// the point ("12345") and the decimal exponent (-7).
struct Scientific {
  bool negative = false;
  std::string digits;
  int exponent = 0;
};

Scientific split_scientific(const std::string& text) {
  Scientific s;
  std::size_t i = 0;
  if (i < text.size() && text[i] == '-') {
    s.negative = true;
    ++i;
  }
  for (; i < text.size() && text[i] != 'e'; ++i) {
    if (text[i] != '.') s.digits.push_back(text[i]);
  }
  if (i < text.size()) {
    ++i;  // 'e'
    const char* first = text.data() + i;
    if (*first == '+') ++first;
    std::from_chars(first, text.data() + text.size(), s.exponent);
  }
  return s;
}

// Exact decimal digits of a finite non-zero double: every double has at most
// 767 significant digits, so 800 places lose nothing.
Scientific exact_digits(double x) {
  Scientific s = split_scientific(to_chars_text(x, std::chars_format::scientific, 800));
  while (s.digits.size() > 1 && s.digits.back() == '0') s.digits.pop_back();
  return s;
}

}  // namespace

std::size_t shortest_chars(double x, char* buf) {
  auto put = [buf](const char* text) {
    const std::size_t n = std::strlen(text);
    std::memcpy(buf, text, n);
    return n;
  };
  if (std::isnan(x)) return put("nan");
  if (std::isinf(x)) return put(x < 0 ? "-inf" : "inf");
  if (x == 0) return put(std::signbit(x) ? "-0.0" : "0.0");

  // Shortest digits first, in scientific form: "-d.ddde-XX".
  char sci[32];
  const char* sci_end = std::to_chars(sci, sci + sizeof sci, x, std::chars_format::scientific).ptr;
  const char* e = std::find(static_cast<const char*>(sci), sci_end, 'e');
  int exponent = 0;
  std::from_chars(e[1] == '+' ? e + 2 : e + 1, sci_end, exponent);
  if (exponent < -4 || exponent >= 16) {  // to_chars already writes e+XX / e-XX
    std::memcpy(buf, sci, static_cast<std::size_t>(sci_end - sci));
    return static_cast<std::size_t>(sci_end - sci);
  }
  char digits[20];
  std::size_t n_digits = 0;
  const char* q = sci;
  const bool negative = *q == '-';
  if (negative) ++q;
  for (; q < e; ++q) {
    if (*q != '.') digits[n_digits++] = *q;
  }

  char* out = buf;
  if (negative) *out++ = '-';
  if (exponent >= 0) {
    const std::size_t int_digits = static_cast<std::size_t>(exponent) + 1;
    for (std::size_t i = 0; i < int_digits; ++i) *out++ = i < n_digits ? digits[i] : '0';
    *out++ = '.';
    if (n_digits <= int_digits) {
      *out++ = '0';
    } else {
      for (std::size_t i = int_digits; i < n_digits; ++i) *out++ = digits[i];
    }
  } else {
    *out++ = '0';
    *out++ = '.';
    for (int i = 0; i < -exponent - 1; ++i) *out++ = '0';
    for (std::size_t i = 0; i < n_digits; ++i) *out++ = digits[i];
  }
  return static_cast<std::size_t>(out - buf);
}

std::string shortest(double x) {
  char buf[SHORTEST_MAX_CHARS];
  return std::string(buf, shortest_chars(x, buf));
}

std::string format_g(double x, int precision, bool alternate) {
  if (!std::isfinite(x)) return non_finite_text(x);
  if (precision < 0) precision = 6;  // printf: a negative precision is taken as omitted
  const int p = precision == 0 ? 1 : precision;
  if (!alternate) return to_chars_text(x, std::chars_format::general, p);

  // '#': the style %g would choose, keeping trailing zeros and the point.
  std::string sci = to_chars_text(x, std::chars_format::scientific, p - 1);
  const int exponent = split_scientific(sci).exponent;
  if (p > exponent && exponent >= -4) {
    std::string fixed = to_chars_text(x, std::chars_format::fixed, p - 1 - exponent);
    if (fixed.find('.') == std::string::npos) fixed.push_back('.');
    return fixed;
  }
  if (sci.find('.') == std::string::npos) {
    const std::size_t digit = sci[0] == '-' ? 1 : 0;
    sci.insert(digit + 1, 1, '.');
  }
  return sci;
}

std::string format_f(double x, int decimals) {
  if (!std::isfinite(x)) return non_finite_text(x);
  if (decimals < 0) decimals = 6;
  return to_chars_text(x, std::chars_format::fixed, decimals);
}

namespace {

// "-0.000" and "-0" lose their sign.
void unsigned_zero(std::string& text) {
  if (text.size() > 1 && text[0] == '-' && text.find_first_not_of("0.", 1) == std::string::npos)
    text.erase(0, 1);
}

// The fixed text of every value with decimals, zeros unsigned.
FixedColumn fixed_texts(const std::vector<double>& values, int decimals) {
  FixedColumn out;
  out.decimals = decimals;
  out.texts.reserve(values.size());
  for (const double x : values) {
    std::string text = std::isfinite(x) ? to_chars_text(x, std::chars_format::fixed, decimals)
                                        : non_finite_text(x);
    unsigned_zero(text);
    out.texts.push_back(std::move(text));
  }
  return out;
}

}  // namespace

FixedColumn fixed_decimals(const std::vector<double>& values, int decimals) {
  return fixed_texts(values, std::max(0, decimals));
}

FixedColumn fixed_column(const std::vector<double>& values, int significant, int least_decimals,
                         int most_decimals) {
  double largest = 0;
  for (const double x : values)
    if (std::isfinite(x)) largest = std::max(largest, std::fabs(x));
  if (largest == 0) return fixed_texts(values, 0);
  const int exponent = split_scientific(to_chars_text(largest, std::chars_format::scientific,
                                                      std::max(0, significant - 1)))
                           .exponent;
  const int most = std::max(0, most_decimals);
  const int decimals =
      std::clamp(significant - 1 - exponent, std::clamp(least_decimals, 0, most), most);
  FixedColumn out = fixed_texts(values, decimals);
  // The trailing zeros every finite text shows.
  int shared = decimals;
  for (std::size_t i = 0; i < values.size() && shared > 0; ++i) {
    if (!std::isfinite(values[i])) continue;
    const std::string& text = out.texts[i];
    int zeros = 0;
    while (zeros < decimals && text[text.size() - 1 - std::size_t(zeros)] == '0') ++zeros;
    shared = std::min(shared, zeros);
  }
  if (shared == 0) return out;
  out.decimals = decimals - shared;
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (!std::isfinite(values[i])) continue;
    std::string& text = out.texts[i];
    text.resize(text.size() - std::size_t(shared) - (out.decimals == 0 ? 1 : 0));
    unsigned_zero(text);
  }
  return out;
}

std::string format_e(double x, int precision) {
  if (!std::isfinite(x)) return non_finite_text(x);
  if (precision < 0) precision = 6;
  return to_chars_text(x, std::chars_format::scientific, precision);
}

double round_to(double x, int n) {
  if (!std::isfinite(x) || x == 0) return x;
  // Beyond these every double is already exact, or every double rounds to zero.
  if (n > 323) return x;
  if (n < -308) return std::copysign(0.0, x);

  std::string text;
  if (n >= 0 && n <= 40) {
    // The common case, without touching the heap: the exact value rounded
    // by to_chars (ties to even), read back.
    char buf[400];
    auto r = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::fixed, n);
    double out = 0;
    std::from_chars(buf, r.ptr, out);
    return out;
  }
  if (n >= 0) {
    text = to_chars_text(x, std::chars_format::fixed, n);
  } else {
    // Round the exact digits at the place of 10^-n, ties to even.
    const Scientific s = exact_digits(x);
    const long keep = static_cast<long>(s.exponent) + 1 + n;  // digits left of that place
    if (keep >= static_cast<long>(s.digits.size())) return x;
    std::string kept;
    if (keep < 0) {
      kept = "0";
    } else {
      kept = s.digits.substr(0, static_cast<std::size_t>(keep));
      const char next = s.digits[static_cast<std::size_t>(keep)];
      const bool more =
          s.digits.find_first_not_of('0', static_cast<std::size_t>(keep) + 1) != std::string::npos;
      const bool odd = !kept.empty() && ((kept.back() - '0') % 2 == 1);
      const bool up = next > '5' || (next == '5' && (more || odd));
      if (kept.empty()) kept = "0";
      if (up) {
        std::size_t i = kept.size();
        while (i > 0 && kept[i - 1] == '9') kept[--i] = '0';
        if (i == 0) {
          kept.insert(kept.begin(), '1');
        } else {
          ++kept[i - 1];
        }
      }
    }
    text = (s.negative ? "-" : "") + kept + "e" + std::to_string(-n);
  }
  double out = 0;
  auto r = std::from_chars(text.data(), text.data() + text.size(), out);
  if (r.ec == std::errc::result_out_of_range) {
    // Rounding the largest doubles up to the next power of ten overflows.
    return std::copysign(HUGE_VAL, x);
  }
  return out;
}

namespace {

// A format specification of display_text: an optional precision and one
// type letter.
struct Spec {
  int precision = -1;  // -1: none given
  char type = 'g';
};

// Precisions beyond this gain nothing and would only size large buffers.
constexpr int MAX_PRECISION = 1000;

std::optional<Spec> parse_spec(std::string_view text) {
  Spec spec;
  if (!text.empty() && text.front() == '.') {
    text.remove_prefix(1);
    std::size_t digits = 0;
    int precision = 0;
    while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') {
      precision = precision * 10 + (text[digits] - '0');
      if (precision > MAX_PRECISION) return std::nullopt;
      ++digits;
    }
    if (digits == 0) return std::nullopt;
    spec.precision = precision;
    text.remove_prefix(digits);
  }
  if (text.size() != 1 || std::string_view("gGfeE%").find(text.front()) == std::string_view::npos)
    return std::nullopt;
  spec.type = text.front();
  return spec;
}

void to_upper(std::string& text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
}

// Plain decimals for a general or exponent text that would show an exponent
// although the value is small enough to read without one.
void rewrite_without_exponent(std::string& text, double x, const Spec& spec) {
  if (text.find_first_of("eE") == std::string::npos) return;
  const double magnitude = std::fabs(x);
  if (!(x == 0 || (magnitude >= 1e-4 && magnitude < 1e15))) return;
  int decimals = magnitude >= 1 ? 3 : 10;
  const bool general_with_precision = spec.precision >= 0 && (spec.type == 'g' || spec.type == 'G');
  if (magnitude >= 1 && general_with_precision) decimals = 0;
  text = format_f(x, decimals);
  if (text.find('.') != std::string::npos) {
    text.erase(text.find_last_not_of('0') + 1);
    if (!text.empty() && text.back() == '.') text.pop_back();
  }
  if (text.empty()) text = "0";
}

}  // namespace

std::optional<std::string> display_text(double x, std::string_view spec_text) {
  const auto spec = parse_spec(spec_text);
  if (!spec) return std::nullopt;
  const int p = spec->precision < 0 ? 6 : spec->precision;
  std::string text;
  switch (spec->type) {
    case 'g':
    case 'G':
      text = format_g(x, p);
      break;
    case 'e':
    case 'E':
      text = format_e(x, p);
      break;
    case 'f':
      text = format_f(x, p);
      break;
    case '%':
      text = format_f(x * 100, p);
      text += '%';
      break;
  }
  if (spec->type == 'G' || spec->type == 'E') to_upper(text);
  rewrite_without_exponent(text, x, *spec);
  return text;
}

std::string integer_text(long long n) {
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof buf, n);
  return std::string(buf, r.ptr);
}

std::string grouped_integer(long long n) {
  const std::string digits = integer_text(n);
  const std::size_t sign = n < 0 ? 1 : 0;
  std::string out = digits.substr(0, sign);
  for (std::size_t i = sign; i < digits.size(); ++i) {
    if (i > sign && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

bool parse_double(std::string_view text, double& out) {
  const char* first = text.data();
  const char* last = first + text.size();
  // Only digits, sign, point and exponent: from_chars would also take names.
  const std::size_t name = text.find_first_not_of("0123456789+-.eE");
  if (name != std::string_view::npos) return false;
  double value = 0;
  auto r = std::from_chars(first, last, value);
  if (r.ptr != last || text.empty()) return false;
  if (r.ec == std::errc::result_out_of_range) {
    // from_chars leaves the value unset on overflow and on underflow to zero;
    // give them the values every other reader gives (inf, signed zero).
    const bool negative = text[0] == '-';
    std::size_t i = negative ? 1 : 0;
    long magnitude = 0;  // decimal exponent of the first significant digit, roughly
    bool seen_digit = false;
    long int_digits = 0, leading_zeros = 0;
    for (; i < text.size() && text[i] != 'e' && text[i] != 'E'; ++i) {
      const char c = text[i];
      if (c == '.') {
        for (++i; i < text.size() && text[i] != 'e' && text[i] != 'E'; ++i) {
          if (!seen_digit && text[i] == '0') {
            ++leading_zeros;
          } else if (text[i] >= '0' && text[i] <= '9') {
            seen_digit = true;
          }
        }
        break;
      }
      if (c != '0' || seen_digit) {
        seen_digit = true;
        ++int_digits;
      }
    }
    magnitude = int_digits > 0 ? int_digits - 1 : -leading_zeros - 1;
    long exponent = 0;
    if (i < text.size()) {
      std::size_t j = i + 1;
      bool exp_negative = false;
      if (j < text.size() && (text[j] == '+' || text[j] == '-')) exp_negative = text[j++] == '-';
      for (; j < text.size(); ++j) {
        if (exponent < 100000000) exponent = exponent * 10 + (text[j] - '0');
      }
      if (exp_negative) exponent = -exponent;
    }
    const bool overflow = magnitude + exponent > 0;
    value = overflow ? HUGE_VAL : 0.0;
    if (negative) value = -value;
  } else if (r.ec != std::errc()) {
    return false;
  }
  out = value;
  return true;
}

}  // namespace tarvex::base
