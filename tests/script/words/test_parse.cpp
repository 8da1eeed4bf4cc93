#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "base/errors.h"
#include "base/json.h"
#include "script/decimal.h"
#include "script/values.h"

using tarvex::CommandError;
using tarvex::base::Json;
using tarvex::script::parse;
using tarvex::script::read_decimal;

namespace {

// The same kind (integer, floating value, ...) and the same value; floating
// values bit for bit, so -0.0 differs from 0.0.
::testing::AssertionResult same(const Json& got, const Json& want) {
  if (got.type() != want.type() || got.is_number_unsigned() != want.is_number_unsigned()) {
    return ::testing::AssertionFailure() << "kind: got " << got.dump() << ", want " << want.dump();
  }
  if (got.is_number_float()) {
    if (std::bit_cast<std::uint64_t>(got.get<double>()) ==
        std::bit_cast<std::uint64_t>(want.get<double>()))
      return ::testing::AssertionSuccess();
  } else if (got == want) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "got " << got.dump() << ", want " << want.dump();
}

// One row: the text typed, the field's current value, and either the value
// read or the sentence of the refusal.
struct Case {
  std::string raw;
  Json old;
  Json value;
  std::string error;
};

const std::string WHERE = "loads load";
const std::string NUMBER = "loads load must be a number, not '";
const std::string FINITE = "loads load must be a finite number.";
const std::string TRUTH = "loads load: enter true or false, not '";
const std::string TABLE = "loads load is a table; change its rows with add / edit / delete.";
// The refusal of a comma-grouped number: what was typed and what to type instead.
std::string grouped(const std::string& typed, const std::string& instead) {
  return "loads load: Ambiguous number: '" + typed +
         "' is written with a thousands separator. Type " + instead +
         "; the point is the decimal point.";
}

void check(const Case& c) {
  const std::string label = testing::PrintToString(c.raw) + " for " + c.old.dump();
  if (c.error.empty()) {
    Json got;
    ASSERT_NO_THROW(got = parse(c.raw, c.old, WHERE)) << label;
    EXPECT_TRUE(same(got, c.value)) << label;
  } else {
    try {
      parse(c.raw, c.old, WHERE);
      ADD_FAILURE() << label << " was read";
    } catch (const CommandError& e) {
      EXPECT_EQ(std::string(e.what()), c.error) << label;
    }
  }
}

const Json FLOAT = 1.5;
const Json INTEGER = 5;

}  // namespace

TEST(Parse, FloatingField) {
  const Case cases[] = {
      {"2,5", FLOAT, 2.5, ""},  // one comma, no point: a decimal comma
      {"1,50", FLOAT, 1.5, ""},
      {"1,2345", FLOAT, 1.2345, ""},
      {"-0,5", FLOAT, -0.5, ""},
      // Thousands grouped with commas: 3000 to one reader, 3 to another.
      {"1,000", FLOAT, {}, grouped("1,000", "1000 or 1.0")},
      {"3,000", FLOAT, {}, grouped("3,000", "3000 or 3.0")},
      {"-3,000", FLOAT, {}, grouped("-3,000", "-3000 or -3.0")},
      {"+1,500", FLOAT, {}, grouped("+1,500", "+1500 or +1.5")},
      {"0,001", FLOAT, {}, grouped("0,001", "1 or 0.001")},
      {"0,000", FLOAT, {}, grouped("0,000", "0 or 0.0")},
      {" 12,345,678 ", FLOAT, {}, grouped("12,345,678", "12345678")},  // no decimal reading
      {"1,000,000", FLOAT, {}, grouped("1,000,000", "1000000")},
      {"1,000e2", FLOAT, {}, grouped("1,000e2", "1000e2 or 1.0e2")},
      {"1234,567", FLOAT, 1234.567, ""},  // four digits before the comma: no grouping
      {"1,000,00", FLOAT, {}, NUMBER + "1,000,00'."},
      {"1,000.5", FLOAT, {}, NUMBER + "1,000.5'."},
      {"1.000,5", FLOAT, {}, NUMBER + "1.000,5'."},
      {"1.000", FLOAT, 1.0, ""},  // a point is always the decimal point
      {"1e3", FLOAT, 1000.0, ""},
      {",", FLOAT, {}, NUMBER + ",'."},
      // A decimal comma stands between digits, in a number without an exponent.
      {"5,", FLOAT, {}, NUMBER + "5,'."},
      {",5", FLOAT, {}, NUMBER + ",5'."},
      {"-,5", FLOAT, {}, NUMBER + "-,5'."},
      {"1,0e1", FLOAT, {}, NUMBER + "1,0e1'."},
      {"1,5e3", FLOAT, {}, NUMBER + "1,5e3'."},
      {"1,5 ", FLOAT, 1.5, ""},
      {"5 m", FLOAT, {}, NUMBER + "5 m'."},
      {"0x10", FLOAT, {}, NUMBER + "0x10'."},
      // Digits are never grouped, with underscores neither.
      {"1_000", FLOAT, {}, NUMBER + "1_000'."},
      {"1e1_0", FLOAT, {}, NUMBER + "1e1_0'."},
      {"1__000", FLOAT, {}, NUMBER + "1__000'."},
      {"_1", FLOAT, {}, NUMBER + "_1'."},
      {"1_", FLOAT, {}, NUMBER + "1_'."},
      {"1_.5", FLOAT, {}, NUMBER + "1_.5'."},
      {"+1E-3", FLOAT, 0.001, ""},
      {".5", FLOAT, 0.5, ""},
      {"5.", FLOAT, 5.0, ""},
      {"-.5e1", FLOAT, -5.0, ""},
      {".", FLOAT, {}, NUMBER + ".'."},
      {"1e", FLOAT, {}, NUMBER + "1e'."},
      {"e5", FLOAT, {}, NUMBER + "e5'."},
      {"1.2.3", FLOAT, {}, NUMBER + "1.2.3'."},
      {"--1", FLOAT, {}, NUMBER + "--1'."},
      {"1e400", FLOAT, {}, FINITE},
      {"-1e400", FLOAT, {}, FINITE},
      // Below the range a value reads as zero: refused; a subnormal is kept.
      {"1e-400", FLOAT, {}, "loads load: 1e-400 is too small to store (it would be 0)."},
      {"-2.5e-999", FLOAT, {}, "loads load: -2.5e-999 is too small to store (it would be 0)."},
      {"1e-310", FLOAT, 1e-310, ""},
      {"0.000e-400", FLOAT, 0.0, ""},  // a zero written small is zero
      {"nan", FLOAT, {}, FINITE},
      {"-Infinity", FLOAT, {}, FINITE},
      {"+inf", FLOAT, {}, FINITE},
      {"infinit", FLOAT, {}, NUMBER + "infinit'."},
      // Full-width digits are no number.
      {"\xEF\xBC\x91\xEF\xBC\x92", FLOAT, {}, NUMBER + "\xEF\xBC\x91\xEF\xBC\x92'."},
      {"", FLOAT, {}, NUMBER + "'."},
      {"  7\t", FLOAT, 7.0, ""},
      {"\xC2\xA0"
       "7\xE3\x80\x80",
       FLOAT, 7.0, ""},                        // no-break and ideographic spaces
      {"  x ", FLOAT, {}, NUMBER + "  x '."},  // the sentence shows the text untrimmed
      {"-0", FLOAT, -0.0, ""},
      {"3", FLOAT, 3.0, ""},  // a floating field stays floating
      {"0.1", FLOAT, 0.1, ""},
  };
  for (const Case& c : cases) check(c);
}

TEST(Parse, IntegerField) {
  const Case cases[] = {
      {"12", INTEGER, 12, ""},
      {"12.0", INTEGER, 12, ""},
      {"1e3", INTEGER, 1000, ""},
      {"-0", INTEGER, 0, ""},
      {"12.5", INTEGER, 12.5, ""},  // not whole: the input checks judge it
      {"2,5", INTEGER, 2.5, ""},
      {"3,000", INTEGER, {}, grouped("3,000", "3000 or 3.0")},
      {"1e300", INTEGER, 1e300, ""},  // whole but beyond 64 bits: stays floating
      {"9223372036854775807", INTEGER, 9223372036854775808.0, ""},  // rounds to 2^63
      {"-9223372036854775808", INTEGER, Json(std::int64_t{-9223372036854775807 - 1}), ""},
      {"7", Json(std::uint64_t{3}), 7, ""},  // an unsigned old value is an integer field too
      {"1e400", INTEGER, {}, FINITE},
      {"x", INTEGER, {}, NUMBER + "x'."},
  };
  for (const Case& c : cases) check(c);
}

TEST(Parse, TruthField) {
  const Case cases[] = {
      {" Yes ", true, true, ""},
      {"1", false, true, ""},
      {"TRUE", false, true, ""},
      {"on", false, true, ""},
      {"0", true, false, ""},
      {"No", true, false, ""},
      {"OFF", true, false, ""},
      {"false", true, false, ""},
      {"\xC2\xA0on\xE3\x80\x80", false, true, ""},
      {"y", true, {}, TRUTH + "y'."},
      {"2", true, {}, TRUTH + "2'."},
      {"truee", true, {}, TRUTH + "truee'."},
      {"yes please", true, {}, TRUTH + "yes please'."},
      {"", true, {}, TRUTH + "'."},
  };
  for (const Case& c : cases) check(c);
}

TEST(Parse, ListAndTextFields) {
  const Json methods = Json::array({"API"});
  const Json empty = Json::array();
  const Case cases[] = {
      {"API,FHWA", methods, Json::array({"API", "FHWA"}), ""},
      // An empty part stays: the list's field refuses it by name.
      {" API, FHWA ,", empty, Json::array({"API", "FHWA", ""}), ""},
      {",,", methods, Json::array({"", "", ""}), ""},
      {"", methods, empty, ""},
      {"Revised Lambda", empty, Json::array({"Revised Lambda"}), ""},
      {"API,\xC2\xA0Revised Lambda\xC2\xA0", methods, Json::array({"API", "Revised Lambda"}), ""},
      // A text is kept as given: the scanner leaves blanks at its ends only in
      // quotes, and a quoted value replays as the same value.
      {"  Soft clay  ", "old", "  Soft clay  ", ""},
      {"Soft clay", "old", "Soft clay", ""},
      {"", "old", "", ""},
      {"1,5", "old", "1,5", ""},
  };
  for (const Case& c : cases) check(c);
}

TEST(Parse, TablesGroupsAndNull) {
  const Json olds[] = {
      Json::array({Json::object({{"depth", 1.0}})}),  // a table of rows
      Json::object({{"mode", "combined"}}),           // a group of fields
      nullptr,
      Json::array({1.0, 2.0}),  // a list that holds numbers
      Json::array({"a", 1}),
  };
  for (const Json& old : olds) {
    for (const std::string raw : {"1", "", "x,y"}) check({raw, old, {}, TABLE});
  }
}

TEST(ReadDecimal, NoCommaRule) {
  // The reader of point lists and counts: the comma is never a decimal point.
  const std::pair<std::string, std::optional<double>> cases[] = {
      {"2,5", std::nullopt}, {" 2.5 ", 2.5},          {"1_000", std::nullopt},
      {"-1e-3", -0.001},     {"12abc", std::nullopt}, {"", std::nullopt},
  };
  for (const auto& [text, value] : cases) EXPECT_EQ(read_decimal(text), value) << text;
  EXPECT_EQ(read_decimal("-INF"), -std::numeric_limits<double>::infinity());
  EXPECT_TRUE(std::isnan(*read_decimal("NaN")));
}
