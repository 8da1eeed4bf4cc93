/*
 * Holds read_json to exact results on both sides: the values it builds from accepted text, and the
 * kind, reason, line and column of the error it raises for refused text. A table of hex-coded
 * inputs covers the broad range, and the named tests add the edges, such as saturated integers,
 * capped nesting, surrogates and repeated keys. Refusals mostly go through read_error, which turns
 * the thrown error into a value so that a test can look at its parts.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>

#include "base/json.h"
#include "golden.h"

using namespace tarvex::base;
using Kind = JsonReadError::Kind;

namespace {

// Runs the reader and returns the error it raised; fails the test if none.
JsonReadError read_error(const std::string& text, int max_depth = JSON_MAX_DEPTH) {
  try {
    read_json(text, max_depth);
  } catch (const JsonReadError& e) {
    return e;
  }
  // ADD_FAILURE records the failure without leaving the function, so an error with no content is
  // handed back for the caller's checks to run on.
  ADD_FAILURE() << "accepted: " << text;
  return JsonReadError(Kind::syntax, 0, 0, "");
}

}  // namespace

// Accepted texts read to the same values, and refused texts fail with the same
// reason, line and column, as the reference JSON decoder.
TEST(ReadJson, MatchesReferenceDecoderTable) {
  const auto rows = golden::read_tsv("reader.tsv");
  // A table cut short would let the loop pass with little or nothing checked.
  ASSERT_GT(rows.size(), 50u);
  for (const auto& row : rows) {
    // Hex lets one table field hold tabs, newlines and bytes that are not valid UTF-8.
    const std::string text = golden::from_hex(row[0]);
    if (row[1] == "OK") {
      try {
        // The written line tells 1 from 1.0, which compare equal as values.
        EXPECT_EQ(write_export_line(read_json(text)), row[2]) << "input: " << text;
      } catch (const JsonReadError& e) {
        ADD_FAILURE() << "refused: " << text << " (" << e.what() << ")";
      }
      continue;
    }
    const JsonReadError e = read_error(text);
    EXPECT_EQ(e.error_kind(), Kind::syntax) << text;
    EXPECT_EQ(e.reason(), row[2]) << "input: " << text;
    EXPECT_EQ(e.line(), std::stoi(row[3])) << "input: " << text;
    EXPECT_EQ(e.column(), std::stoi(row[4])) << "input: " << text;
  }
}

TEST(ReadJson, RefusesNamedConstantsWithTheNameAsWritten) {
  const std::pair<const char*, const char*> cases[] = {
      {"NaN", "NaN"},
      {"[1, Infinity]", "Infinity"},
      {"{\"a\": -Infinity}", "-Infinity"},
  };
  for (const auto& [text, name] : cases) {
    const JsonReadError e = read_error(text);
    EXPECT_EQ(e.error_kind(), Kind::invalid_constant) << text;
    // The reason is the bare name with its sign, not a sentence as for syntax errors.
    EXPECT_EQ(e.reason(), name);
  }
  // Something that only starts like a constant is a plain syntax error.
  EXPECT_EQ(read_error("[Nan]").error_kind(), Kind::syntax);
  EXPECT_EQ(read_error("-Inf").error_kind(), Kind::syntax);
}

TEST(ReadJson, KeepsIntegerAndFloatKindsApart) {
  const Json v = read_json(R"([2, 2.0, -3, 1e2, 0, -0, -0.0])");
  EXPECT_TRUE(v[0].is_number_integer());
  EXPECT_TRUE(v[1].is_number_float());
  EXPECT_TRUE(v[2].is_number_integer());
  EXPECT_EQ(v[2].get<std::int64_t>(), -3);
  EXPECT_TRUE(v[3].is_number_float());
  EXPECT_TRUE(v[5].is_number_integer());
  EXPECT_TRUE(v[6].is_number_float());
  // -0.0 == 0.0 holds, so only the sign bit shows that the minus survived. The integer -0 above
  // has no such sign to keep.
  EXPECT_TRUE(std::signbit(v[6].get<double>()));
}

TEST(ReadJson, FloatsBeyondTheRangeReadAsInfinityOrZero) {
  // In the fourth number the exponent alone would fit: only together with its nine digits, about
  // 1.2e313, does it pass the largest double.
  const Json v = read_json("[1e400, -1e400, 1e-400, 123456789e305, 0.0000001e-400]");
  const double inf = std::numeric_limits<double>::infinity();
  EXPECT_EQ(v[0].get<double>(), inf);
  EXPECT_EQ(v[1].get<double>(), -inf);
  EXPECT_EQ(v[2].get<double>(), 0.0);
  EXPECT_EQ(v[3].get<double>(), inf);
  EXPECT_EQ(v[4].get<double>(), 0.0);
}

TEST(ReadJson, IntegersBeyond64BitsSaturate) {
  struct Case {
    const char* text;
    bool is_unsigned;
    std::int64_t i;
    std::uint64_t u;
  };
  const auto i64min = std::numeric_limits<std::int64_t>::min();
  const auto u64max = std::numeric_limits<std::uint64_t>::max();
  // Both sides of each limit are tried: 18446744073709551615 reads exactly, and one more gives
  // that same value instead of wrapping to 0. Up to 9223372036854775807 a positive number is held
  // as signed, and from the next one on as unsigned.
  const Case cases[] = {
      {"9223372036854775807", false, std::numeric_limits<std::int64_t>::max(), 0},
      {"9223372036854775808", true, 0, 9223372036854775808ull},
      {"18446744073709551615", true, 0, u64max},
      {"18446744073709551616", true, 0, u64max},
      {"123456789012345678901234567890", true, 0, u64max},
      {"-9223372036854775808", false, i64min, 0},
      {"-9223372036854775809", false, i64min, 0},
      {"-123456789012345678901234567890", false, i64min, 0},
  };
  for (const auto& c : cases) {
    const Json v = read_json(c.text);
    if (c.is_unsigned) {
      ASSERT_TRUE(v.is_number_unsigned()) << c.text;
      EXPECT_EQ(v.get<std::uint64_t>(), c.u) << c.text;
    } else {
      // is_number_integer() is true for unsigned values as well, so the signed kind has to be told
      // by ruling those out.
      ASSERT_TRUE(v.is_number_integer() && !v.is_number_unsigned()) << c.text;
      EXPECT_EQ(v.get<std::int64_t>(), c.i) << c.text;
    }
  }
}

TEST(ReadJson, RefusesTooLongIntegerLiterals) {
  const std::string ok(4300, '7');
  EXPECT_TRUE(read_json(ok).is_number_unsigned());
  // Column 7 of the second line is the minus sign, where the literal starts. The sign does not
  // count as a digit: the reason speaks of 4301.
  const std::string text = "{\n \"n\": -" + std::string(4301, '7') + "}";
  const JsonReadError e = read_error(text);
  EXPECT_EQ(e.error_kind(), Kind::integer_too_long);
  EXPECT_EQ(e.line(), 2);
  EXPECT_EQ(e.column(), 7);
  EXPECT_NE(e.reason().find("4301"), std::string::npos) << e.reason();
  // A float of that many digits is still a float.
  EXPECT_TRUE(read_json(std::string(5000, '1') + ".5").is_number_float());
}

TEST(ReadJson, NestingIsCapped) {
  auto nested = [](int levels) {
    return std::string(static_cast<std::size_t>(levels), '[') +
           std::string(static_cast<std::size_t>(levels), ']');
  };
  EXPECT_NO_THROW(read_json(nested(JSON_MAX_DEPTH)));
  // Each bracket takes one column, so the error sits on the first bracket beyond the cap.
  JsonReadError e = read_error(nested(JSON_MAX_DEPTH + 1));
  EXPECT_EQ(e.error_kind(), Kind::too_deep);
  EXPECT_EQ(e.column(), JSON_MAX_DEPTH + 1);
  // Far deeper than any stack would take, objects and arrays mixed.
  std::string deep;
  // This opens 400000 levels and closes none, so the cap has to stop the reader long before it
  // could notice the missing ends.
  for (int i = 0; i < 200000; ++i) deep += "{\"a\":[";
  EXPECT_EQ(read_error(deep).error_kind(), Kind::too_deep);
  // A smaller cap given by the caller.
  EXPECT_NO_THROW(read_json(nested(6), 6));
  EXPECT_EQ(read_error(nested(7), 6).error_kind(), Kind::too_deep);
}

TEST(ReadJson, SurrogateEscapes) {
  // A lone surrogate stays as its WTF-8 bytes; a valid pair is one character.
  EXPECT_EQ(read_json(R"("\ud800")").get<std::string>(), "\xED\xA0\x80");
  // The expected literal is split because a b right after \x80 would be taken as one more hex
  // digit.
  EXPECT_EQ(read_json(R"("a\udc80b")").get<std::string>(),
            "a\xED\xB2\x80"
            "b");
  EXPECT_EQ(read_json(R"("\ud800\udc00")").get<std::string>(), "\xF0\x90\x80\x80");
  EXPECT_EQ(read_json(R"("\uD83D\uDE00")").get<std::string>(), "\xF0\x9F\x98\x80");
  // The first high surrogate finds another high one behind it and stays alone; the second then
  // pairs with the low one to give U+10000.
  EXPECT_EQ(read_json(R"("\ud800\ud800\udc00")").get<std::string>(),
            "\xED\xA0\x80\xF0\x90\x80\x80");
  // The length is given because the text ends in a NUL, which a plain C string would drop: two
  // bytes for U+00E9 and one for U+0000.
  EXPECT_EQ(read_json(R"("\u00e9\u0000")").get<std::string>(), std::string("\xC3\xA9\0", 3));
}

TEST(ReadJson, DuplicateKeysLastValueAtFirstPosition) {
  const Json v = read_json(R"({"a": 1, "b": 2, "a": 3, "c": 4, "b": {"x": 5}})");
  ASSERT_EQ(v.size(), 3u);
  auto it = v.begin();
  EXPECT_EQ(it.key(), "a");
  EXPECT_EQ(*it, 3);
  ++it;
  EXPECT_EQ(it.key(), "b");
  EXPECT_EQ(*it, Json({{"x", 5}}));
  ++it;
  EXPECT_EQ(it.key(), "c");

  // The same rule in an object large enough to take the sorted path.
  std::string text = "{";
  for (int i = 0; i < 40; ++i)
    text += "\"k" + std::to_string(i) + "\": " + std::to_string(i) + ", ";
  // Four members are added but only z is a new key, hence 41 in all. k7 is repeated twice, and the
  // later of the two values must win while the key keeps its place at index 7.
  text += "\"k7\": \"late\", \"k0\": \"first\", \"k7\": \"last\", \"z\": 0}";
  const Json big = read_json(text);
  ASSERT_EQ(big.size(), 41u);
  EXPECT_EQ(big.begin().key(), "k0");
  EXPECT_EQ(big.begin().value(), "first");
  EXPECT_EQ(std::next(big.begin(), 7).key(), "k7");
  EXPECT_EQ(std::next(big.begin(), 7).value(), "last");
  EXPECT_EQ(std::next(big.begin(), 40).key(), "z");
}

TEST(ReadJson, KeepsKeyOrderOfTheFile) {
  const Json v = read_json(R"({"z": 1, "a": 2, "m": {"y": 1, "b": 2}})");
  EXPECT_EQ(v.dump(), R"({"z":1,"a":2,"m":{"y":1,"b":2}})");
}

TEST(ReadJson, RefusesInvalidUtf8) {
  struct Case {
    std::string text;
    int column;
  };
  // Columns count characters, not bytes, and point at the first byte of the bad sequence. In the
  // second text the quote is column 1, the two-byte character column 2 and the overlong form
  // column 3; in the cut-off one the error is at \xE2, not at the end where bytes run out.
  const Case cases[] = {
      {"\"\xE9t\xC3\xA9\"", 2},         // a Windows-1252 byte
      {"\"\xC3\xA9\xC0\xAF\"", 3},      // overlong form
      {"\"\xED\xA0\x80\"", 2},          // encoded surrogate
      {"\"\xF4\x90\x80\x80\"", 2},      // above U+10FFFF
      {"\"ab\xE2\x82\"", 4},            // cut-off sequence
      {"[\"\xC3\xA9\", \"\x80\"]", 8},  // stray continuation byte
  };
  for (const auto& c : cases) {
    const JsonReadError e = read_error(c.text);
    EXPECT_EQ(e.error_kind(), Kind::syntax);
    EXPECT_EQ(e.line(), 1);
    EXPECT_EQ(e.column(), c.column) << c.text;
  }
  // Outside strings any non-ASCII byte is out of place.
  EXPECT_EQ(read_error("[1, \xFF]").reason(), "Expecting value");
}

TEST(ReadJson, RefusesByteOrderMark) {
  const JsonReadError e = read_error("\xEF\xBB\xBF{}");
  EXPECT_EQ(e.line(), 1);
  EXPECT_EQ(e.column(), 1);
  EXPECT_NO_THROW(read_json("{}"));
}

TEST(ReadJson, TruncatedDocumentReportsWhereItStopped) {
  const std::string text =
      "{\n  \"format\": \"tarvex-project\",\n  \"name\": \"Pont é\",\n  \"layers\": [\n    {\"d\": "
      "1.5";
  const JsonReadError e = read_error(text);
  EXPECT_EQ(e.reason(), "Expecting ',' delimiter");
  EXPECT_EQ(e.line(), 5);
  // The last line has four blanks and nine characters up to the 5 of 1.5, so column 14 is just
  // past the end of the text.
  EXPECT_EQ(e.column(), 14);
  EXPECT_EQ(std::string(e.what()), "Expecting ',' delimiter: line 5 column 14");
}

// Code that catches only InputError must also get the reader's errors.
TEST(ReadJson, ErrorIsAValueError) { EXPECT_THROW(read_json("[1,"), tarvex::InputError); }
