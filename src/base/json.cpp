/*
 * Reads JSON text into a Json tree, writes such trees back as text in four styles, compares them,
 * and gives lenient access to members. Reader walks the bytes once with a single cursor; each
 * parse method starts on its first byte and leaves the cursor just past what it took, and a fault
 * leaves as a JsonReadError with line and column. Writer walks a tree and appends to one buffer,
 * which is returned whole or passed on in pieces to a sink. The lookup helpers turn a missing
 * member into null, so callers can chain and fall back without checks.
 */
#include "base/json.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <system_error>
#include <utility>
#include <vector>

#include "base/ascii.h"
#include "base/json_dismantle.h"
#include "base/numtext.h"

namespace tarvex::base {

JsonReadError::JsonReadError(Kind kind, int line, int column, std::string reason)
    : InputError(reason + ": line " + std::to_string(line) + " column " + std::to_string(column)),
      kind_(kind),
      line_(line),
      column_(column),
      reason_(std::move(reason)) {}

namespace {

// ---------------------------------------------------------------------------
// Reader
//
// Recursive descent over the bytes. Fault descriptions and the places where
// they are reported follow the wording users of JSON tools already know
// ("Expecting value", "Expecting ',' delimiter" ...).

constexpr int MAX_INTEGER_DIGITS = 4300;

bool is_ws(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Gives 0 to 15, or -1 for a character that is no hex digit, so callers must test the sign before
// they shift the result into a code point.
int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Appends a code point (surrogates included, as WTF-8) in UTF-8.
void append_wtf8(std::string& out, std::uint32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    // Two bytes hold 11 bits, five in the lead and six in the continuation: U+00E9 becomes C3 A9.
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    // Four bytes hold 21 bits: U+1F600 becomes F0 9F 98 80. Callers pass at most U+10FFFF, the
    // highest value a surrogate pair can give.
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

// Length of the strict UTF-8 sequence at p (overlong forms, encoded
// surrogates and code points above U+10FFFF refused), or 0 when invalid.
std::size_t utf8_sequence_length(const unsigned char* p, const unsigned char* end) {
  // Needs p < end, since the lead byte is read without a check; the later bytes are bounds-checked
  // by cont before they are read.
  const unsigned char b = p[0];
  auto cont = [&](std::size_t i, unsigned char lo = 0x80, unsigned char hi = 0xBF) {
    return p + i < end && p[i] >= lo && p[i] <= hi;
  };
  // C0 and C1 are left out because they could only encode values below 0x80, which fit in one
  // byte.
  if (b >= 0xC2 && b <= 0xDF) return cont(1) ? 2 : 0;
  // After E0 a second byte below A0 would encode a value under 0x800, an overlong form, so the
  // lower bound is raised.
  if (b == 0xE0) return cont(1, 0xA0) && cont(2) ? 3 : 0;
  if ((b >= 0xE1 && b <= 0xEC) || b == 0xEE || b == 0xEF) return cont(1) && cont(2) ? 3 : 0;
  if (b == 0xED) return cont(1, 0x80, 0x9F) && cont(2) ? 3 : 0;
  if (b == 0xF0) return cont(1, 0x90) && cont(2) && cont(3) ? 4 : 0;
  if (b >= 0xF1 && b <= 0xF3) return cont(1) && cont(2) && cont(3) ? 4 : 0;
  // F4 8F BF BF is U+10FFFF, so a second byte above 8F would pass the end of Unicode.
  if (b == 0xF4) return cont(1, 0x80, 0x8F) && cont(2) && cont(3) ? 4 : 0;
  return 0;
}

// Bytes that end the plain run of a string: quote, backslash, control
// characters and the lead of a multi-byte sequence.
struct StringStops {
  // Indexed by byte value, so a char has to be cast to unsigned char first; where char is signed,
  // a byte from 0x80 up would otherwise give a negative index.
  bool stop[256];
  constexpr StringStops() : stop() {
    for (int c = 0; c < 256; ++c) stop[c] = c < 0x20 || c == '"' || c == '\\' || c >= 0x80;
  }
};
constexpr StringStops STRING_STOPS;

// Parses one text, once: the cursor, the depth and the member stack are not reset between calls.
// It keeps pointers into the caller's text, which must outlive it. With wide_as_float set,
// integers that do not fit 64 bits become doubles instead of saturating.
class Reader {
 public:
  Reader(std::string_view text, int max_depth, bool non_finite, bool wide_as_float = false)
      : begin_(text.data()),
        p_(text.data()),
        end_(text.data() + text.size()),
        max_depth_(max_depth),
        non_finite_(non_finite),
        wide_as_float_(wide_as_float) {}

  Json read() {
    // Tested before whitespace is skipped, because the mark is not JSON whitespace and would
    // otherwise be reported as a plain "Expecting value".
    if (end_ - begin_ >= 3 && std::memcmp(begin_, "\xEF\xBB\xBF", 3) == 0) {
      fail_syntax(begin_, "Unexpected UTF-8 byte-order mark");
    }
    skip_ws();
    Json out;
    parse_value(out);
    skip_ws();
    if (p_ != end_) fail_syntax(p_, "Extra data");
    return out;
  }

 private:
  using Kind = JsonReadError::Kind;

  // Line and column are worked out here by scanning again from the start, so successful parsing
  // pays nothing for tracking them. Only '\n' begins a new line.
  [[noreturn]] void fail(Kind kind, const char* at, std::string reason) const {
    int line = 1;
    const char* line_start = begin_;
    for (const char* q = begin_; q < at; ++q) {
      if (*q == '\n') {
        ++line;
        line_start = q + 1;
      }
    }
    // Columns count characters: every byte except UTF-8 continuation bytes.
    int column = 1;
    // In ["é" x] the x sits after six bytes, one of them a continuation byte, so it is reported at
    // column 6 and not 7.
    for (const char* q = line_start; q < at; ++q) {
      if ((static_cast<unsigned char>(*q) & 0xC0) != 0x80) ++column;
    }
    throw JsonReadError(kind, line, column, std::move(reason));
  }
  [[noreturn]] void fail_syntax(const char* at, const char* reason) const {
    fail(Kind::syntax, at, reason);
  }

  void skip_ws() {
    while (p_ < end_ && is_ws(*p_)) ++p_;
  }

  // Compares the word only and does not look at what follows. For "nullx" the null is taken, and
  // the caller then fails on the x as extra data or a missing delimiter.
  bool starts_with(const char* word, std::size_t n) const {
    return static_cast<std::size_t>(end_ - p_) >= n && std::memcmp(p_, word, n) == 0;
  }

  // Expects leading whitespace to be skipped already. A letter that starts none of the known words
  // leaves the switch and reaches parse_number, which rejects it with "Expecting value", so that
  // fault is raised in one place for unknown text.
  void parse_value(Json& out) {
    if (p_ >= end_) fail_syntax(p_, "Expecting value");
    switch (*p_) {
      case '"': {
        std::string s;
        parse_string(s);
        out = std::move(s);
        return;
      }
      case '{':
        parse_object(out);
        return;
      case '[':
        parse_array(out);
        return;
      case 'n':
        if (starts_with("null", 4)) {
          p_ += 4;
          out = nullptr;
          return;
        }
        break;
      case 't':
        if (starts_with("true", 4)) {
          p_ += 4;
          out = true;
          return;
        }
        break;
      case 'f':
        if (starts_with("false", 5)) {
          p_ += 5;
          out = false;
          return;
        }
        break;
      case 'N':
        if (starts_with("NaN", 3)) {
          // The constant is recognised even when it is not accepted, so the caller gets a fault
          // kind of its own instead of a general syntax error.
          if (!non_finite_) fail(Kind::invalid_constant, p_, "NaN");
          p_ += 3;
          out = std::numeric_limits<double>::quiet_NaN();
          return;
        }
        break;
      case 'I':
        if (starts_with("Infinity", 8)) {
          if (!non_finite_) fail(Kind::invalid_constant, p_, "Infinity");
          p_ += 8;
          out = std::numeric_limits<double>::infinity();
          return;
        }
        break;
      case '-':
        if (starts_with("-Infinity", 9)) {
          if (!non_finite_) fail(Kind::invalid_constant, p_, "-Infinity");
          p_ += 9;
          out = -std::numeric_limits<double>::infinity();
          return;
        }
        break;
      default:
        break;
    }
    parse_number(out);
  }

  // Bounds the recursion between parse_value, parse_array and parse_object, and so the stack used.
  // With max_depth_ 2, [[1]] is read and [[[1]]] fails at its third bracket. Each normal exit from
  // an array or object must lower depth_ again, or siblings would count as nested.
  void enter(const char* at) {
    if (++depth_ > max_depth_) {
      fail(Kind::too_deep, at, "Nesting deeper than " + std::to_string(max_depth_) + " levels");
    }
  }

  void parse_array(Json& out) {
    enter(p_);
    out = Json::array();
    // The reference stays valid while the items are parsed, because nested calls write to
    // items.back() and never assign to out itself.
    auto& items = out.get_ref<Json::array_t&>();
    ++p_;
    skip_ws();
    // An empty array is accepted only here, before the first item. After a comma the loop goes
    // straight to parse_value, so [1,] fails at the bracket with "Expecting value".
    if (p_ < end_ && *p_ == ']') {
      ++p_;
      --depth_;
      return;
    }
    for (;;) {
      items.emplace_back();
      parse_value(items.back());
      skip_ws();
      if (p_ < end_ && *p_ == ']') break;
      if (p_ >= end_ || *p_ != ',') fail_syntax(p_, "Expecting ',' delimiter");
      ++p_;
      skip_ws();
    }
    ++p_;
    --depth_;
  }

  void parse_object(Json& out) {
    enter(p_);
    ++p_;
    // Members collect on a stack shared by every level, then move into the
    // object in one go: growing a vector of pair<const string, Json> would copy
    // every value on each reallocation.
    const std::size_t base = members_.size();
    skip_ws();
    if (p_ >= end_ || *p_ != '}') {
      for (;;) {
        if (p_ >= end_ || *p_ != '"') {
          fail_syntax(p_, "Expecting property name enclosed in double quotes");
        }
        members_.emplace_back();
        parse_string(members_.back().first);
        skip_ws();
        if (p_ >= end_ || *p_ != ':') fail_syntax(p_, "Expecting ':' delimiter");
        ++p_;
        skip_ws();
        {
          // Parsed into a local because a nested object may reallocate members_ while its value is
          // read, which would leave a reference to the entry's second dangling. Nested objects
          // shrink the stack back to their own base, so the last entry is again the one holding
          // this key.
          Json value;
          parse_value(value);
          members_[members_.size() - 1].second = std::move(value);
        }
        skip_ws();
        if (p_ < end_ && *p_ == '}') break;
        if (p_ >= end_ || *p_ != ',') fail_syntax(p_, "Expecting ',' delimiter");
        ++p_;
        skip_ws();
      }
    }
    ++p_;
    --depth_;

    const std::size_t n = members_.size() - base;
    std::vector<bool> dropped;
    if (n > 1) drop_duplicates(base, dropped);
    out = Json::object();
    // Appending to the underlying container skips the key search that the object's own insertion
    // does for each member. That search is what would keep keys unique, so repeated keys must be
    // settled before this point.
    auto& object = static_cast<Json::object_t::Container&>(out.get_ref<Json::object_t&>());
    // Reserved in full before the first append, since a reallocation would copy the members
    // because of their const keys. n still counts dropped entries, so it can be slightly more than
    // needed.
    object.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
      if (!dropped.empty() && dropped[i]) continue;
      auto& m = members_[base + i];
      object.emplace_back(std::move(m.first), std::move(m.second));
    }
    // Removes this object's moved-from entries and leaves those of the enclosing levels, which go
    // on collecting where they stopped.
    members_.resize(base);
  }

  // A repeated key: the last value wins, at the first key's position. The
  // later members are marked dropped.
  void drop_duplicates(std::size_t base, std::vector<bool>& dropped) {
    // For {"a":1,"b":2,"a":3} the third value moves into the first entry and the third entry is
    // marked, which leaves a:3 and b:2 in that order. dropped stays empty when no key repeats, and
    // the caller tests for that before it indexes.
    const std::size_t n = members_.size() - base;
    auto key = [&](std::size_t i) -> const std::string& { return members_[base + i].first; };
    auto take_over = [&](std::size_t first, std::size_t later) {
      if (dropped.empty()) dropped.assign(n, false);
      // Only the value moves; both keys stay intact, so later key comparisons still work.
      members_[base + first].second = std::move(members_[base + later].second);
      dropped[later] = true;
    };
    // Comparing each pair costs at most 120 key comparisons for 16 members and needs no extra
    // memory. Larger objects are sorted, which keeps the cost from growing with the square of the
    // member count.
    if (n <= 16) {
      for (std::size_t j = 1; j < n; ++j) {
        for (std::size_t i = 0; i < j; ++i) {
          if ((dropped.empty() || !dropped[i]) && key(i) == key(j)) {
            take_over(i, j);
            break;
          }
        }
      }
      return;
    }
    std::vector<std::size_t> order(n);
    for (std::size_t i = 0; i < n; ++i) order[i] = i;
    // Sorts indexes, so members_ keeps its file order. The sort has to be stable: with equal keys
    // out of file order, a value other than the last could win, or the key could land at a later
    // position.
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return key(a) < key(b); });
    // Equal keys sit together in file order; the first one takes each later value.
    std::size_t group = 0;
    for (std::size_t k = 1; k < n; ++k) {
      if (key(order[group]) != key(order[k])) {
        group = k;
      } else {
        take_over(order[group], order[k]);
      }
    }
  }

  // p_ at the opening quote; leaves p_ after the closing quote.
  void parse_string(std::string& out) {
    // Kept so that an unterminated string is reported at its opening quote and not at the end of
    // the text, which may be far away.
    const char* start = p_;
    ++p_;
    for (;;) {
      // Plain characters are appended as one run instead of one by one. The run may be empty, as
      // when two escapes follow each other.
      const char* run = p_;
      while (p_ < end_ && !STRING_STOPS.stop[static_cast<unsigned char>(*p_)]) ++p_;
      out.append(run, p_);
      if (p_ >= end_) fail_syntax(start, "Unterminated string starting at");
      const unsigned char c = static_cast<unsigned char>(*p_);
      if (c == '"') {
        ++p_;
        return;
      }
      if (c >= 0x80) {
        const std::size_t n = utf8_sequence_length(reinterpret_cast<const unsigned char*>(p_),
                                                   reinterpret_cast<const unsigned char*>(end_));
        if (n == 0) fail_syntax(p_, "Invalid UTF-8 byte");
        out.append(p_, n);
        p_ += n;
        continue;
      }
      if (c < 0x20) fail_syntax(p_, "Invalid control character at");
      parse_escape(start, out);
    }
  }

  // p_ at a backslash inside the string that opened at start.
  void parse_escape(const char* start, std::string& out) {
    // A text that ends right after the backslash counts as an unterminated string, hence the need
    // for start.
    ++p_;
    if (p_ >= end_) fail_syntax(start, "Unterminated string starting at");
    const char e = *p_;
    if (e != 'u') {
      char c = 0;
      switch (e) {
        case '"':
          c = '"';
          break;
        case '\\':
          c = '\\';
          break;
        case '/':
          c = '/';
          break;
        case 'b':
          c = '\b';
          break;
        case 'f':
          c = '\f';
          break;
        case 'n':
          c = '\n';
          break;
        case 'r':
          c = '\r';
          break;
        case 't':
          c = '\t';
          break;
        default:
          // p_ is on the character after the backslash, so one step back reports the fault at the
          // backslash itself.
          fail_syntax(p_ - 1, "Invalid \\escape");
      }
      out.push_back(c);
      ++p_;
      return;
    }
    const char* u = p_;
    std::uint32_t cp = 0;
    // Four hex digits, and a character after them (the string is not closed yet).
    if (end_ - u <= 5 || !read_hex4(u + 1, cp)) fail_syntax(u, "Invalid \\uXXXX escape");
    p_ = u + 5;
    // Looks for a second escape that completes a pair, again with one more character behind it. If
    // the second escape is no low surrogate, p_ stays in front of it and parse_string reads it as
    // an escape of its own.
    if (cp >= 0xD800 && cp <= 0xDBFF && end_ - p_ > 6 && p_[0] == '\\' && p_[1] == 'u') {
      std::uint32_t low = 0;
      if (!read_hex4(p_ + 2, low)) fail_syntax(p_ + 1, "Invalid \\uXXXX escape");
      if (low >= 0xDC00 && low <= 0xDFFF) {
        cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
        p_ += 6;
      }
    }
    append_wtf8(out, cp);  // a lone surrogate stays, as WTF-8
  }

  // The caller must have made sure that four bytes are readable at p. When this returns false, cp
  // holds only the digits read so far and is not to be used.
  static bool read_hex4(const char* p, std::uint32_t& cp) {
    cp = 0;
    for (int i = 0; i < 4; ++i) {
      const int v = hex_value(p[i]);
      if (v < 0) return false;
      cp = (cp << 4) | static_cast<std::uint32_t>(v);
    }
    return true;
  }

  // Finds the extent of the number with q first, and moves p_ only once the extent is settled. The
  // caller has checked that at least one byte is left.
  void parse_number(Json& out) {
    const char* start = p_;
    const char* q = p_;
    if (*q == '-') {
      ++q;
      if (q >= end_) fail_syntax(start, "Expecting value");
    }
    const char* digits = q;
    if (*q >= '1' && *q <= '9') {
      ++q;
      while (q < end_ && is_ascii_digit(*q)) ++q;
    } else if (*q == '0') {
      // A leading zero stands alone. For 01 the number is 0, and the 1 is left for the caller to
      // reject.
      ++q;
    } else {
      fail_syntax(start, "Expecting value");
    }
    const char* digits_end = q;
    bool is_float = false;
    // A fraction needs a digit after the point; an exponent without digits is
    // not part of the number (the text after it is then out of place).
    if (end_ - q > 1 && *q == '.' && is_ascii_digit(q[1])) {
      is_float = true;
      q += 2;
      while (q < end_ && is_ascii_digit(*q)) ++q;
    }
    // The exponent is read on trial: for 1e+x the sign is taken but no digit follows, so q goes
    // back to the e and the number is the integer 1.
    if (end_ - q > 1 && (*q == 'e' || *q == 'E')) {
      const char* e_start = q;
      ++q;
      if (end_ - q > 1 && (*q == '-' || *q == '+')) ++q;
      while (q < end_ && is_ascii_digit(*q)) ++q;
      if (is_ascii_digit(q[-1])) {
        is_float = true;
      } else {
        q = e_start;
      }
    }
    p_ = q;
    if (is_float) {
      out = read_float(start, q);
      return;
    }
    const std::size_t n = static_cast<std::size_t>(digits_end - digits);
    // Counts digits without the sign, and is checked before conversion. Numbers with a fraction or
    // exponent have already returned, so the limit does not apply to them.
    if (n > static_cast<std::size_t>(MAX_INTEGER_DIGITS)) {
      fail(Kind::integer_too_long, start,
           "Integer of " + std::to_string(n) + " digits exceeds the limit of " +
               std::to_string(MAX_INTEGER_DIGITS) + " digits");
    }
    const bool negative = *start == '-';
    std::uint64_t magnitude = 0;
    bool overflow = false;
    for (const char* d = digits; d < digits_end; ++d) {
      const std::uint64_t v = static_cast<std::uint64_t>(*d - '0');
      // Tests before multiplying, so magnitude never wraps. With 1844674407370955161 read so far,
      // a next digit 5 gives exactly the 64-bit maximum and passes, while a 6 makes the bound one
      // smaller and counts as overflow.
      if (magnitude > (std::numeric_limits<std::uint64_t>::max() - v) / 10) {
        overflow = true;
        break;
      }
      magnitude = magnitude * 10 + v;
    }
    // Beyond 64 bits the value saturates, so a magnitude check calls it too large.
    constexpr std::uint64_t int64_max =
        static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    // The negative limit is one more than int64_max, because -9223372036854775808 still fits.
    // -9223372036854775809 and 18446744073709551616 are the first values on each side that turn
    // into doubles.
    if (wide_as_float_ && (overflow || (negative && magnitude > int64_max + 1))) {
      out = read_float(start, q);
      return;
    }
    if (negative) {
      // The lowest int64 has no positive counterpart, so it is assigned directly instead of being
      // negated. The same branch saturates anything below it.
      if (overflow || magnitude >= int64_max + 1) {
        out = std::numeric_limits<std::int64_t>::min();
      } else {
        out = -static_cast<std::int64_t>(magnitude);
      }
    } else if (overflow) {
      out = std::numeric_limits<std::uint64_t>::max();
    } else if (magnitude <= int64_max) {
      // Values that fit are stored as signed, and the unsigned type is used only above int64_max.
      // A whole number therefore gets the same stored type whichever way its sign is written.
      out = static_cast<std::int64_t>(magnitude);
    } else {
      out = magnitude;
    }
  }

  // Relies on parse_number having checked the syntax, and looks only for the out-of-range result.
  // from_chars then leaves value unset and does not say whether the number was too large or too
  // small, so the text is examined for that.
  static double read_float(const char* first, const char* last) {
    double value = 0;
    auto r = std::from_chars(first, last, value);
    if (r.ec == std::errc::result_out_of_range) {
      // Overflow reads as infinity, underflow as a zero of the same sign.
      const bool negative = *first == '-';
      const char* q = negative ? first + 1 : first;
      // The power of ten of the first significant digit, before the written exponent: 2 for 123,
      // -2 for 0.05.
      long magnitude = 0;
      if (*q != '0') {
        const char* d = q;
        while (d < last && is_ascii_digit(*d)) ++d;
        magnitude = static_cast<long>(d - q) - 1;
      } else {
        ++q;  // "0.000ddd"
        if (q < last && *q == '.') {
          ++q;
          long zeros = 0;
          while (q < last && *q == '0') {
            ++zeros;
            ++q;
          }
          magnitude = -zeros - 1;
        }
      }
      const char* e = first;
      while (e < last && *e != 'e' && *e != 'E') ++e;
      long exponent = 0;
      if (e < last) {
        ++e;
        bool exp_negative = false;
        if (*e == '-' || *e == '+') exp_negative = *e++ == '-';
        for (; e < last; ++e) {
          // Stops growing once it reaches 100000000, so a very long exponent stays below
          // 1000000000 and cannot overflow a 32-bit long.
          if (exponent < 100000000) exponent = exponent * 10 + (*e - '0');
        }
        if (exp_negative) exponent = -exponent;
      }
      // A number out of range is far from 1, so the sign of the summed powers is enough. 1e400
      // gives 0 + 400 and becomes infinity; 0.0001e-400 gives -4 - 400 and becomes zero.
      value = magnitude + exponent > 0 ? HUGE_VAL : 0.0;
      if (negative) value = -value;
    }
    return value;
  }

  const char* begin_;
  const char* p_;
  const char* end_;
  int max_depth_;
  bool non_finite_;
  bool wide_as_float_;
  int depth_ = 0;
  // Members of the objects now open, outermost first; each parse_object owns the tail from its own
  // base. The keys are not const here, so they can be moved out.
  std::vector<std::pair<std::string, Json>> members_;
};

// ---------------------------------------------------------------------------
// Writers
//
// One writer, four dialects. Every number goes through shortest(); the texts
// match what the common JSON libraries of scripting languages write with the
// same settings, so other tools reproduce fingerprints and exports.

struct Dialect {
  int indent;  // < 0: everything on one line
  const char* item_separator;
  const char* key_separator;
  bool ascii;  // non-ASCII as \uXXXX
  bool sort_keys;
  bool allow_non_finite;  // NaN / Infinity / -Infinity, else InputError
  // Bytes that are not UTF-8 (surrogates included) as \udc80 to \udcff, one
  // escape per byte, so the text is UTF-8 whatever it holds; else raw.
  bool bytes_escaped = false;
};

// The item separator has no trailing space because a line break follows it when indent is set.
constexpr Dialect PROJECT{2, ",", ": ", false, false, false};
// Sorted keys and no spacing make the text independent of member order: objects that differ only
// in that order give the same result.
constexpr Dialect FINGERPRINT{-1, ",", ":", true, true, false};
constexpr Dialect EXPORT{-1, ", ", ": ", true, false, true};
// Bytes that are not UTF-8 go out as escapes; reading the line back and passing its strings
// through history_bytes restores them.
constexpr Dialect HISTORY{-1, ", ", ": ", false, false, true, true};

constexpr char HEX[] = "0123456789abcdef";

// Writes the low 16 bits as lower-case hex, so a code point above U+FFFF must be split into two
// surrogates first.
void append_u_escape(std::string& out, std::uint32_t unit) {
  out += "\\u";
  out.push_back(HEX[(unit >> 12) & 0xF]);
  out.push_back(HEX[(unit >> 8) & 0xF]);
  out.push_back(HEX[(unit >> 4) & 0xF]);
  out.push_back(HEX[unit & 0xF]);
}

// Decodes one code point of UTF-8, surrogates (WTF-8) allowed. Returns the
// bytes used; an invalid byte gives U+FFFD and 1.
std::size_t decode_wtf8(const unsigned char* p, const unsigned char* end, std::uint32_t& cp) {
  // Meant for lead bytes from 0x80 up: an ASCII byte would also come back as U+FFFD. This is why
  // callers can take a length of 1 as a sure sign of an invalid byte.
  const unsigned char b = p[0];
  auto cont = [&](std::size_t i) { return p + i < end && (p[i] & 0xC0) == 0x80; };
  if (b >= 0xC2 && b <= 0xDF && cont(1)) {
    cp = ((b & 0x1Fu) << 6) | (p[1] & 0x3Fu);
    return 2;
  }
  if (b >= 0xE0 && b <= 0xEF && cont(1) && cont(2)) {
    cp = ((b & 0x0Fu) << 12) | ((p[1] & 0x3Fu) << 6) | (p[2] & 0x3Fu);
    // Refuses overlong forms, which the lead byte alone does not show: E0 80 80 decodes to 0,
    // fails here and ends as U+FFFD with one byte used.
    if (cp >= 0x800) return 3;
  } else if (b >= 0xF0 && b <= 0xF4 && cont(1) && cont(2) && cont(3)) {
    cp = ((b & 0x07u) << 18) | ((p[1] & 0x3Fu) << 12) | ((p[2] & 0x3Fu) << 6) | (p[3] & 0x3Fu);
    if (cp >= 0x10000 && cp <= 0x10FFFF) return 4;
  }
  cp = 0xFFFD;
  return 1;
}

void write_string(std::string& out, const std::string& s, bool ascii, bool bytes_escaped) {
  out.push_back('"');
  const auto* p = reinterpret_cast<const unsigned char*>(s.data());
  const auto* end = p + s.size();
  while (p < end) {
    const unsigned char c = *p;
    if (bytes_escaped && c >= 0x80) {
      std::uint32_t cp = 0;
      const std::size_t n = decode_wtf8(p, end, cp);
      if (n == 1 || (cp >= 0xD800 && cp <= 0xDFFF)) {
        append_u_escape(out, 0xDC00 + c);
        ++p;
      } else {
        out.append(reinterpret_cast<const char*>(p), n);
        p += n;
      }
      continue;
    }
    // DEL and bytes from 0x80 up count as plain only outside ascii mode. Without bytes_escaped the
    // high bytes are copied unchecked, so invalid UTF-8 passes through as it is.
    if (c >= 0x20 && c != '"' && c != '\\' &&
        (c < 0x7F || (!ascii && c == 0x7F) || (!ascii && !bytes_escaped && c >= 0x80))) {
      // Plain run.
      const unsigned char* run = p;
      ++p;
      while (p < end && *p >= 0x20 && *p != '"' && *p != '\\' &&
             (ascii ? *p < 0x7F : !bytes_escaped || *p < 0x80))
        ++p;
      out.append(reinterpret_cast<const char*>(run), static_cast<std::size_t>(p - run));
      continue;
    }
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\f':
        out += "\\f";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (c < 0x80) {
          append_u_escape(out, c);  // other control characters and DEL
        } else {
          std::uint32_t cp = 0;
          // One less than the length, because the ++p shared by the whole switch takes the last
          // byte.
          p += decode_wtf8(p, end, cp) - 1;
          if (cp >= 0x10000) {
            cp -= 0x10000;
            append_u_escape(out, 0xD800 + (cp >> 10));
            append_u_escape(out, 0xDC00 + (cp & 0x3FF));
          } else {
            append_u_escape(out, cp);
          }
        }
    }
    ++p;
  }
  out.push_back('"');
}

// Serves one write call. It keeps the dialect by reference and the sink and lookup by pointer, so
// these must live until the call returns. If a value cannot be written it throws, and with a sink
// some pieces may already have been handed over.
class Writer {
 public:
  explicit Writer(const Dialect& d) : d_(d) {}

  std::string write(const Json& value) {
    write_value(value, 0);
    // out_ is a member, so it would be copied on return without the explicit move.
    return std::move(out_);
  }

  // The same text, handed to sink piece by piece; placeholders of deferred
  // arrays are written from their items.
  void write(const Json& value, const TextSink& sink, const DeferredLookup* deferred = nullptr) {
    sink_ = &sink;
    deferred_ = deferred;
    write_value(value, 0);
    drain();
  }

 private:
  // A piece this long goes to the sink between two values.
  static constexpr std::size_t PIECE = std::size_t{1} << 16;

  void drain() {
    // Keeps the sink from being called with an empty piece, as could happen when the text ended
    // exactly at a drain.
    if (out_.empty()) return;
    (*sink_)(out_);
    out_.clear();
  }

  void maybe_drain() {
    // Called after each item or member at every level. One long string is never split, so a piece
    // can be longer than PIECE. Without a sink the text simply keeps growing in out_.
    if (sink_ != nullptr && out_.size() >= PIECE) drain();
  }

  // Call only when indent is not negative: the cast would turn -1 into a huge count. At level 2
  // with indent 2 it writes four spaces.
  void newline(int level) {
    out_.push_back('\n');
    out_.append(static_cast<std::size_t>(d_.indent) * static_cast<std::size_t>(level), ' ');
  }

  void write_value(const Json& v, int level) {
    switch (v.type()) {
      case Json::value_t::null:
        out_ += "null";
        return;
      case Json::value_t::boolean:
        out_ += v.get<bool>() ? "true" : "false";
        return;
      case Json::value_t::number_integer: {
        // The longest 64-bit integer takes 20 characters with its sign, so the conversion always
        // fits and r.ec needs no check.
        char buf[32];
        auto r = std::to_chars(buf, buf + sizeof buf, v.get<std::int64_t>());
        out_.append(buf, r.ptr);
        return;
      }
      case Json::value_t::number_unsigned: {
        char buf[32];
        auto r = std::to_chars(buf, buf + sizeof buf, v.get<std::uint64_t>());
        out_.append(buf, r.ptr);
        return;
      }
      case Json::value_t::number_float:
        write_float(v.get<double>());
        return;
      case Json::value_t::string:
        write_string(out_, v.get_ref<const std::string&>(), d_.ascii, d_.bytes_escaped);
        return;
      case Json::value_t::array:
        write_array(v.get_ref<const Json::array_t&>(), level);
        return;
      case Json::value_t::object:
        write_object(v.get_ref<const Json::object_t&>(), level);
        return;
      case Json::value_t::binary:
        // A binary value has no JSON form. It is taken as the placeholder of a deferred array when
        // a lookup was given, and refused with the error below otherwise.
        if (deferred_ != nullptr) {
          write_items((*deferred_)(v), level);
          return;
        }
        break;
      case Json::value_t::discarded:
        break;
    }
    throw WrongTypeError("Object of type " + std::string(v.type_name()) + " is not JSON serializable");
  }

  void write_float(double x) {
    if (std::isfinite(x)) {
      // shortest_chars returns the number of characters it put into buf, and just that many are
      // appended.
      char buf[SHORTEST_MAX_CHARS];
      out_.append(buf, shortest_chars(x, buf));
      return;
    }
    if (!d_.allow_non_finite) throw InputError("Out of range float values are not JSON compliant");
    out_ += std::isnan(x) ? "NaN" : (x > 0 ? "Infinity" : "-Infinity");
  }

  void write_array(const Json::array_t& items, int level) {
    // Returns early so that an empty array stays [] in the indented style too, instead of
    // spreading over two lines.
    if (items.empty()) {
      out_ += "[]";
      return;
    }
    out_.push_back('[');
    bool first = true;
    for (const auto& item : items) {
      if (!first) out_ += d_.item_separator;
      first = false;
      if (d_.indent >= 0) newline(level + 1);
      write_value(item, level + 1);
      maybe_drain();
    }
    if (d_.indent >= 0) newline(level);
    out_.push_back(']');
  }

  // As write_array, each item made only while it is written.
  void write_items(const DeferredItems& items, int level) {
    const std::size_t n = items.size();
    if (n == 0) {
      out_ += "[]";
      return;
    }
    out_.push_back('[');
    for (std::size_t i = 0; i < n; ++i) {
      if (i != 0) out_ += d_.item_separator;
      if (d_.indent >= 0) newline(level + 1);
      // Built, written and released within one pass, so a long deferred array never has more than
      // one of its own items in memory.
      Json item = items.item(i);
      const DismantleOnUnwind guard_item(item);
      write_value(item, level + 1);
      dismantle(item);  // frees without allocating (see base/json_dismantle.h)
      maybe_drain();
    }
    if (d_.indent >= 0) newline(level);
    out_.push_back(']');
  }

  void write_object(const Json::object_t& members, int level) {
    if (members.empty()) {
      out_ += "{}";
      return;
    }
    // Pointers to the members, so sorting neither copies values nor changes the object being
    // written.
    std::vector<const Json::object_t::value_type*> order;
    order.reserve(members.size());
    for (const auto& m : members) order.push_back(&m);
    // Byte order of UTF-8 is code point order (surrogates too, in WTF-8).
    if (d_.sort_keys) {
      std::sort(order.begin(), order.end(), [](auto* a, auto* b) { return a->first < b->first; });
    }
    out_.push_back('{');
    bool first = true;
    for (const auto* m : order) {
      if (!first) out_ += d_.item_separator;
      first = false;
      if (d_.indent >= 0) newline(level + 1);
      write_string(out_, m->first, d_.ascii, d_.bytes_escaped);
      out_ += d_.key_separator;
      write_value(m->second, level + 1);
      maybe_drain();
    }
    if (d_.indent >= 0) newline(level);
    out_.push_back('}');
  }

  const Dialect& d_;
  std::string out_;
  const TextSink* sink_ = nullptr;
  const DeferredLookup* deferred_ = nullptr;
};

// ---------------------------------------------------------------------------
// Equality

// Exact comparison of an integer with a double (no rounding of either).
bool int_equals_double(std::int64_t i, double d) {
  // Written as a negated range so that NaN, which fails every comparison, is refused too. The
  // upper bound is 2^63 itself and is excluded, because casting it to int64 would be undefined;
  // -2^63 fits and is allowed.
  if (!(d >= -9223372036854775808.0 && d < 9223372036854775808.0)) return false;
  if (d != std::trunc(d)) return false;
  // Casting the double, now known to be whole and in range, loses nothing, while casting the
  // integer could round. 9007199254740993 would round to 9007199254740992.0 and wrongly match it.
  return static_cast<std::int64_t>(d) == i;
}

bool uint_equals_double(std::uint64_t u, double d) {
  // The same checks against 2^64. Negative zero passes the lower bound and so equals 0.
  if (!(d >= 0.0 && d < 18446744073709551616.0)) return false;
  if (d != std::trunc(d)) return false;
  return static_cast<std::uint64_t>(d) == u;
}

// Handles each pair of types once and swaps the arguments for the mirrored cases. One swap is
// enough to reach a direct comparison, so the recursion ends. Two NaN values are unequal, as with
// plain doubles.
bool numbers_equal(const Json& a, const Json& b) {
  using T = Json::value_t;
  const T ta = a.type();
  const T tb = b.type();
  if (ta == T::number_float && tb == T::number_float) return a.get<double>() == b.get<double>();
  if (ta == T::number_float) return numbers_equal(b, a);
  // a is an integer here.
  if (ta == T::number_integer) {
    const std::int64_t i = a.get<std::int64_t>();
    if (tb == T::number_integer) return i == b.get<std::int64_t>();
    // The sign is tested before the cast, or -1 would wrap to 18446744073709551615 and match that
    // value.
    if (tb == T::number_unsigned)
      return i >= 0 && static_cast<std::uint64_t>(i) == b.get<std::uint64_t>();
    return int_equals_double(i, b.get<double>());
  }
  const std::uint64_t u = a.get<std::uint64_t>();
  if (tb == T::number_unsigned) return u == b.get<std::uint64_t>();
  if (tb == T::number_integer) return numbers_equal(b, a);
  return uint_equals_double(u, b.get<double>());
}

}  // namespace

// Refuses NaN and the infinities and turns integers beyond 64 bits into doubles:
// 18446744073709551616 arrives as about 1.8e19, where read_json would give the largest unsigned
// value.
Json read_message_json(std::string_view text) {
  return Reader(text, JSON_MAX_DEPTH, false, true).read();
}

Json read_json(std::string_view text, int max_depth, bool accept_non_finite) {
  return Reader(text, max_depth, accept_non_finite).read();
}

std::string write_project_text(const Json& value) { return Writer(PROJECT).write(value); }
std::string write_fingerprint_text(const Json& value) { return Writer(FINGERPRINT).write(value); }
std::string write_export_line(const Json& value) { return Writer(EXPORT).write(value); }
void write_export_line(const Json& value, const TextSink& sink) {
  Writer(EXPORT).write(value, sink);
}
void write_export_line(const Json& value, const TextSink& sink, const DeferredLookup& deferred) {
  Writer(EXPORT).write(value, sink, &deferred);
}
std::string write_history_line(const Json& value) { return Writer(HISTORY).write(value); }

std::string history_bytes(std::string_view text) {
  std::string out;
  // Three bytes become one and other bytes are copied singly, so the result is never longer than
  // the input.
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto b = [&](std::size_t k) { return static_cast<unsigned char>(text[i + k]); };
    // U+DC80 to U+DCFF: ED B2 80 to ED B3 BF.
    if (b(0) == 0xED && i + 2 < text.size() && (b(1) == 0xB2 || b(1) == 0xB3) &&
        (b(2) & 0xC0) == 0x80) {
      // The low bit of the second byte and six bits of the third give the low seven bits, and the
      // top bit is always set. ED B3 A9, which is U+DCE9, gives 0x80 | 0x40 | 0x29 = 0xE9.
      out.push_back(static_cast<char>(0x80 | ((b(1) & 0x01) << 6) | (b(2) & 0x3F)));
      i += 2;
    } else {
      out.push_back(text[i]);
    }
  }
  return out;
}

bool value_equals(const Json& a, const Json& b) {
  // Numbers are compared before types, so 1 and 1.0 are equal although they are stored
  // differently, at any depth.
  if (a.is_number() && b.is_number()) return numbers_equal(a, b);
  if (a.type() != b.type()) return false;
  switch (a.type()) {
    case Json::value_t::object: {
      const auto& oa = a.get_ref<const Json::object_t&>();
      const auto& ob = b.get_ref<const Json::object_t&>();
      if (oa.size() != ob.size()) return false;
      // Member order does not matter. With equal sizes and no repeated keys, looking up each key
      // of one side in the other is enough; a reverse pass would find nothing new.
      for (const auto& [key, value] : oa) {
        auto it = ob.find(key);
        if (it == ob.end() || !value_equals(value, it->second)) return false;
      }
      return true;
    }
    case Json::value_t::array: {
      const auto& xa = a.get_ref<const Json::array_t&>();
      const auto& xb = b.get_ref<const Json::array_t&>();
      if (xa.size() != xb.size()) return false;
      for (std::size_t i = 0; i < xa.size(); ++i) {
        if (!value_equals(xa[i], xb[i])) return false;
      }
      return true;
    }
    default:
      return a == b;
  }
}

// Returns null both for a missing key and for a value that is no object. The pointer refers into
// object and is good only while that lives unchanged.
const Json* find_member(const Json& object, std::string_view key) {
  if (!object.is_object()) return nullptr;
  const auto it = object.find(key);
  return it == object.end() ? nullptr : &*it;
}

const Json& child(const Json& object, std::string_view key) {
  // One shared null for every miss, so a reference can be returned. As null is no object,
  // child(child(x, "a"), "b") also works when "a" is missing. A member that holds null looks the
  // same as an absent one.
  static const Json null;
  const Json* found = find_member(object, key);
  return found != nullptr ? *found : null;
}

// Booleans count as 1 and 0. Text is not parsed, so "5" gives the fallback, and integers too wide
// for a double's precision are rounded.
double number_or(const Json& value, double fallback) {
  if (value.is_boolean()) return value.get<bool>() ? 1.0 : 0.0;
  if (value.is_number()) return value.get<double>();
  return fallback;
}

double number_or(const Json& object, std::string_view key, double fallback) {
  return number_or(child(object, key), fallback);
}

std::string text_or(const Json& object, std::string_view key, std::string_view fallback) {
  const Json& v = child(object, key);
  // Other types are not converted: a member holding 5 gives the fallback, not "5". An empty string
  // is still a string and is returned as it is.
  return v.is_string() ? v.get<std::string>() : std::string(fallback);
}

// A missing member reads as null and is therefore false.
bool flag(const Json& object, std::string_view key) { return truthy(child(object, key)); }

bool truthy(const Json& value) {
  switch (value.type()) {
    case Json::value_t::boolean:
      return value.get<bool>();
    case Json::value_t::number_integer:
      return value.get<std::int64_t>() != 0;
    case Json::value_t::number_unsigned:
      return value.get<std::uint64_t>() != 0;
    case Json::value_t::number_float:
      return value.get<double>() != 0.0;  // NaN is true
    case Json::value_t::string:
      // Only the length counts, so "0" and "false" are true.
      return !value.get_ref<const std::string&>().empty();
    case Json::value_t::array:
    case Json::value_t::object:
    case Json::value_t::binary:
      return !value.empty();
    case Json::value_t::null:
    case Json::value_t::discarded:
      return false;
  }
  return false;
}

}  // namespace tarvex::base
