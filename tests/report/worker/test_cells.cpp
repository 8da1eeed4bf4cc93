// Numeric cells, picture sizes, name columns and the finite check.
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model/messages.h"
#include "report/cells.h"
#include "report/png.h"
#include "report/document.h"
#include "sample.h"

namespace tarvex::report {
namespace {

class DecimalPoint {
 public:
  explicit DecimalPoint(std::string point) {
    model::set_decimal_point_provider([point] { return point; });
  }
  ~DecimalPoint() { model::set_decimal_point_provider({}); }
};

struct NumberCase {
  const char* point;
  const char* text;
  std::optional<double> raw;  // nothing: not a number
};

TEST(Number, ShownDecimalNumbersUnderEachDecimalPoint) {
  const double inf = std::numeric_limits<double>::infinity();
  const NumberCase cases[] = {
      {".", "12", 12.0},
      {".", "-0.5", -0.5},
      {".", "1.5e-05", 0.000015},
      {".", "2E+3", 2000.0},
      {".", "007", 7.0},    // leading zeros are digits like any other
      {".", "1e999", inf},  // beyond a double: infinite, refused later by the export check
      {".", "-1e999", -inf},
      {".", "+1", std::nullopt},  // no plus sign in front
      {".", " 1", std::nullopt},  // the whole text, nothing around it
      {".", "1 ", std::nullopt},
      {".", "1.", std::nullopt},
      {".", ".5", std::nullopt},
      {".", "1e", std::nullopt},
      {".", "1,234.5", std::nullopt},  // grouped
      {".", "1,5", std::nullopt},      // the other point
      {".", "nan", std::nullopt},
      {".", "inf", std::nullopt},
      {".", "Yes", std::nullopt},
      {".", "\u2014", std::nullopt},  // the missing-value dash
      {".", "", std::nullopt},
      {".", "-", std::nullopt},
      {".", "\u0663.5", 3.5},  // an Arabic-Indic three is a decimal digit
      {",", "1,5", 1.5},
      {",", "1,5e3", 1500.0},
      {",", "-2,25E-1", -0.225},
      {",", "007", 7.0},
      {",", "1e999", inf},
      {",", "1.5", std::nullopt},
      {"\u066B", "1.5", 1.5},  // any other point reads the "." notation
      {"\u066B", "1\u066B5", std::nullopt},
      {"\u066B", "12", 12.0},
  };
  for (const NumberCase& c : cases) {
    DecimalPoint point(c.point);
    const std::optional<Num> cell = number(c.text);
    SCOPED_TRACE(std::string("point ") + c.point + " text \"" + c.text + "\"");
    ASSERT_EQ(cell.has_value(), c.raw.has_value());
    if (!cell) continue;
    EXPECT_EQ(cell->text, c.text);  // the argument unchanged
    ASSERT_TRUE(std::holds_alternative<double>(cell->raw));
    EXPECT_EQ(std::get<double>(cell->raw), *c.raw);
  }
}

TEST(PngSize, ReadsTheHeaderOrGivesZero) {
  struct Case {
    std::string data;
    std::pair<std::uint32_t, std::uint32_t> size;
  };
  const std::string signature("\x89PNG\r\n\x1a\n", 8);
  const Case cases[] = {
      {testing::png(900, 620), {900, 620}},
      {testing::png(1, 5000), {1, 5000}},
      // Only bytes 16 to 23 are read, big-endian, whatever the chunk says.
      {signature + std::string(8, 'x') + std::string("\xFF\xFF\xFF\xFF\x00\x00\x01\x00", 8),
       {0xFFFFFFFFu, 256}},
      {"", {0, 0}},
      {"\xFF\xD8\xFF\xE0 JFIF", {0, 0}},  // JPEG
      {"not a picture at all, just a text", {0, 0}},
      {signature.substr(0, 7), {0, 0}},  // shorter than the signature
  };
  for (const Case& c : cases) EXPECT_EQ(png_size(c.data), c.size);
}

TEST(PngSize, ACutOffHeaderFails) {
  const std::string cut = std::string("\x89PNG\r\n\x1a\n", 8) + std::string(10, '\0');
  EXPECT_THROW(png_size(cut), InputError);
  EXPECT_THROW(png_size(testing::png(4, 4).substr(0, 23)), InputError);
  EXPECT_EQ(png_size(testing::png(4, 4).substr(0, 24)), std::make_pair(4u, 4u));
}

TEST(NameColumn, HeadersAndTheNameRow) {
  struct Case {
    std::vector<std::string> headers;
    std::size_t column;
    Row row;
    bool name;
  };
  const Num twelve{12.0, "12"};
  const Case cases[] = {
      {{"Name", "Value"}, 0, {}, true},
      {{"Section (m)", "Length (m)"}, 0, {}, true},
      {{"Section (m)", "Length (m)"}, 1, {}, false},
      {{"CASE"}, 0, {}, true},
      {{"Material (id)"}, 0, {}, true},
      {{"  name  (x)"}, 0, {}, true},  // trimmed before the word is compared
      {{"Load case"}, 0, {}, false},
      {{"Name(m)"}, 0, {}, false},  // no blank before the parenthesis
      {{"Parameter", "Value"}, 1, {std::string("Name")}, true},
      {{"Parameter", "Value"}, 1, {std::string("  name \u00A0")}, true},
      {{"Parameter", "Value"}, 1, {std::string("Unit weight")}, false},
      {{"Parameter", "Value", "Unit"}, 2, {std::string("Name")}, false},  // only column 1
      {{"Parameter", "Value"}, 1, {}, false},                             // no first cell yet
      {{"Parameter", "Value"}, 1, {twelve}, false},
      {{"Parameter"},
       1,
       {std::string("Name")},
       true},  // beyond the headers: the Name row still counts
      {{"Parameter"}, 3, {std::string("Name")}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE((c.headers.empty() ? std::string() : c.headers[0]) + " column " +
                 std::to_string(c.column));
    EXPECT_EQ(name_column(c.headers, c.column, c.row), c.name);
  }
}

TEST(RequireFinite, RefusesOnlyNumericCellsThatAreNotFinite) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  auto report_with = [](Cell cell) {
    return Document{{"section-0", "T", {Paragraph{""}, Table{"T", {"A"}, {{std::move(cell)}}}}}};
  };
  const Cell finite[] = {Num{1.5, "1.5"}, Num{std::int64_t{7}, "7"}, Cell{inf},
                         Cell{nan},       Cell{std::string("inf")},  Cell{}};
  for (const Cell& cell : finite) {
    const Document report = report_with(cell);
    EXPECT_EQ(&require_finite(report), &report);
  }
  for (double x : {inf, -inf, nan}) {
    try {
      require_finite(report_with(Num{x, "1e999"}));
      ADD_FAILURE() << "accepted " << x;
    } catch (const InputError& e) {
      EXPECT_STREQ(e.what(), "The report contains a non-finite number; run the analysis again.");
    }
  }
}

}  // namespace
}  // namespace tarvex::report
