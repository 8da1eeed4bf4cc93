/*
 * Checks how stored SI values become the text shown to a user: bare numbers for table cells,
 * quantities with a unit, and warnings rebuilt from templates. Warnings build on quantities, since
 * a placeholder is filled with a value and kind formatted like a single quantity. The decimal
 * point comes from an argument or from an installed provider, which the tests swap through a
 * scoped DecimalPoint object.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

#include "base/errors.h"
#include "helpers.h"
#include "results/display.h"

namespace tarvex::results {
namespace {

using testing::DecimalPoint;

struct NumberCase {
  double x;
  // Passed to the call directly, so these cases do not depend on the installed provider.
  const char* point;
  const char* text;
};

// Five significant digits hold until they would need a positive exponent; from there the value is
// rounded to a whole number. So 123456.7 gives 123457, not 1.2346e+05. Negative exponents stay, as
// in 1.2345e-05.
TEST(TableNumber, FiveSignificantDigitsNeverAPositiveExponent) {
  const NumberCase cases[] = {
      {600.00002, ".", "600"},
      {2.7270352, ".", "2.727"},
      {12345.65, ".", "12346"},
      {1234.5, ".", "1234.5"},
      {123456.7, ".", "123457"},
      {99999.4, ".", "99999"},
      {99999.5, ".", "100000"},   // rounds up to a positive exponent
      {100000.5, ".", "100000"},  // exact tie goes to the even integer
      {100001.5, ".", "100002"},
      {-1234567.89, ".", "-1234568"},
      {1e20, ".", "100000000000000000000"},
      {-0.0, ".", "0"},
      {0.1 + 0.2, ".", "0.3"},
      {0.000012345, ".", "1.2345e-05"},
      {0.0001, ".", "0.0001"},
      {0.000099999, ".", "9.9999e-05"},
      {1.5, ",", "1,5"},
      {2.5e-05, ",", "2,5e-05"},
      {1234567.5, ",", "1234568"},  // no thousands separator, ever
      {std::numeric_limits<double>::quiet_NaN(), ".", "nan"},
      {-std::numeric_limits<double>::infinity(), ".", "-inf"},
  };
  for (const NumberCase& c : cases) {
    EXPECT_EQ(table_number(c.x, c.point), c.text) << c.x << " with point " << c.point;
  }
}

// A string that holds a number is not converted: it throws, as null and an array do.
TEST(TableNumber, JsonIntegersAndFloatsAlikeOtherValuesRefused) {
  EXPECT_EQ(table_number(Json(5)), "5");
  EXPECT_EQ(table_number(Json(-7)), "-7");
  EXPECT_EQ(table_number(Json(123456789)), "123456789");
  EXPECT_EQ(table_number(Json(-0.0)), "0");
  EXPECT_THROW(table_number(Json("5")), WrongTypeError);
  EXPECT_THROW(table_number(Json()), WrongTypeError);
  EXPECT_THROW(table_number(Json::array({1.0})), WrongTypeError);
}

TEST(DecimalPoint, FollowsTheInstalledProviderAndFallsBackToPoint) {
  EXPECT_EQ(decimal_point(), ".");
  {
    // In force until the end of this block, so the check after it shows that the point is
    // restored.
    DecimalPoint comma(",");
    EXPECT_EQ(decimal_point(), ",");
  }
  EXPECT_EQ(decimal_point(), ".");
  {
    DecimalPoint empty("");
    EXPECT_EQ(decimal_point(), ".");
  }
}

struct QuantityCase {
  double value;
  const char* kind;
  const char* system;
  // Surface elevation in metres. When set, a depth is shown as surface minus depth; without it the
  // depth stays a depth.
  std::optional<double> surface;
  const char* text;
};

// Quantities carry six significant digits, one more than table cells, and may use a positive
// exponent. With the surface at 100 m, a depth of 12.5 m is elevation 87.5 m, or 287.073 ft.
TEST(QuantityText, KindsSystemsAndElevations) {
  const QuantityCase cases[] = {
      {30, "angle", "SI", std::nullopt, "30\u00b0"},
      {30, "angle", "US", std::nullopt, "30\u00b0"},
      {-0.9, "number", "SI", std::nullopt, "-0.9"},
      {-0.0, "number", "SI", std::nullopt, "0"},
      {12.5, "depth", "SI", 100.0, "elevation 87.5 m"},
      {12.5, "depth", "US", 100.0, "elevation 287.073 ft"},
      {12.5, "depth", "SI", std::nullopt, "12.5 m"},
      {12.5, "depth", "US", std::nullopt, "41.0105 ft"},
      {12.5, "length", "SI", 100.0, "12.5 m"},  // only depths become elevations
      {0.0254, "movement", "SI", std::nullopt, "25.4 mm"},
      {0.0254, "movement", "US", std::nullopt, "1 in"},
      {3.048, "length", "US", std::nullopt, "10 ft"},
      {1234567.891, "force", "SI", std::nullopt, "1.23457e+06 kN"},
      {100.0, "force", "US", std::nullopt, "22.4809 kip"},
      {47.88025898033584, "stress", "US", std::nullopt, "1 ksf"},
      {18.0, "unit_weight", "SI", std::nullopt, "18 kN/m\u00b3"},
      {1.0, "area", "US", std::nullopt, "10.7639 ft\u00b2"},
      {0.0254, "movement", "metric", std::nullopt, "25.4 mm"},  // anything but "US" is SI
  };
  for (const QuantityCase& c : cases) {
    EXPECT_EQ(quantity_text(c.value, c.kind, c.system, c.surface), c.text)
        << c.value << " " << c.kind << " " << c.system;
  }
}

TEST(QuantityText, UsesTheDisplayDecimalPoint) {
  DecimalPoint comma(",");
  EXPECT_EQ(quantity_text(0.0254, "movement"), "25,4 mm");
  EXPECT_EQ(quantity_text(12.5, "depth", "SI", 100.25), "elevation 87,75 m");
  EXPECT_EQ(quantity_text(2.5, "angle"), "2,5\u00b0");
}

TEST(QuantityText, UnknownKindIsALookupError) {
  EXPECT_THROW(quantity_text(1.0, "velocity"), NotFoundError);
  EXPECT_THROW(quantity_text(1.0, ""), NotFoundError);
}

// Each record is keyed by the full text of its warning. Five records cannot be filled: an unknown
// kind, fewer values than placeholders, no template, a value without a kind, and a string where a
// number belongs. The sand record is valid although it repeats {0}, escapes braces and carries a
// spare fourth value.
Json notes_result() {
  return Json::parse(R"({
    "warnings": [
      "Plain note.",
      "Tip at 12.5 m.",
      "Bad kind 3 m.",
      "Too few 1 m and 2 m.",
      "Empty record.",
      "Sand K 0.8 applies; Kc 1-2 ({x}).",
      "Not a pair.",
      "Text value."
    ],
    "note_quantities": {
      "Tip at 12.5 m.": {"template": "Tip at {0}.", "values": [[12.5, "depth"]]},
      "Bad kind 3 m.": {"template": "Bad kind {0}.", "values": [[3.0, "velocity"]]},
      "Too few 1 m and 2 m.": {"template": "Too few {0} and {1}.", "values": [[1.0, "length"]]},
      "Empty record.": {},
      "Sand K 0.8 applies; Kc 1-2 ({x}).": {
        "template": "Sand K {0} applies; Kc {1}-{2} ({{x}}); again {0}.",
        "values": [[0.8, "number"], [1.0, "number"], [2.0, "number"], [9.0, "number"]]},
      "Not a pair.": {"template": "Not {0}.", "values": [[1.0]]},
      "Text value.": {"template": "Text {0}.", "values": [["1", "length"]]}
    }
  })");
}

// A record that cannot be filled falls back to its stored warning without stopping the others, so
// length and order are kept. The sand template ends in "again {0}", which the stored text lacks,
// so "again 0.8" proves that the template was used.
TEST(ShownWarnings, NotesReworkedInDisplayUnitsBrokenOnesKeepTheirText) {
  const Json result = notes_result();
  const Json before = result;
  const std::vector<std::string> si = shown_warnings(result);
  const std::vector<std::string> expected_si{
      "Plain note.",          "Tip at 12.5 m.", "Bad kind 3 m.",
      "Too few 1 m and 2 m.", "Empty record.",  "Sand K 0.8 applies; Kc 1-2 ({x}); again 0.8.",
      "Not a pair.",          "Text value.",
  };
  EXPECT_EQ(si, expected_si);

  const std::vector<std::string> us = shown_warnings(result, "US", 100.0);
  EXPECT_EQ(us[1], "Tip at elevation 287.073 ft.");
  EXPECT_EQ(us[2], "Bad kind 3 m.");
  EXPECT_EQ(us[3], "Too few 1 m and 2 m.");
  EXPECT_EQ(result, before);  // the stored notes stay SI
}

// "B {0} }" would be a malformed template; getting it back shows that text without a record is not
// formatted.
TEST(ShownWarnings, WithoutNoteQuantitiesTextsPassUnchanged) {
  const Json result = Json::parse(R"({"warnings": ["A.", "B {0} }"]})");
  EXPECT_EQ(shown_warnings(result, "US"), (std::vector<std::string>{"A.", "B {0} }"}));
  EXPECT_TRUE(shown_warnings(Json::parse(R"({"warnings": []})")).empty());
}

TEST(ShownWarnings, UsesTheDisplayDecimalPoint) {
  DecimalPoint comma(",");
  const std::vector<std::string> shown = shown_warnings(notes_result(), "SI", 100.0);
  EXPECT_EQ(shown[1], "Tip at elevation 87,5 m.");
  EXPECT_EQ(shown[5], "Sand K 0,8 applies; Kc 1-2 ({x}); again 0,8.");
}

// A missing "warnings" key is an error, unlike an empty array, which gives an empty list.
TEST(ShownWarnings, AResultWithoutWarningsFails) {
  EXPECT_THROW(shown_warnings(Json::object()), NotFoundError);
}

}  // namespace
}  // namespace tarvex::results
