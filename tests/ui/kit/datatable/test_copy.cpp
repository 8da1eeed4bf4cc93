// The copy of an input table, read back from the clipboard: tab-separated,
// CR LF after every line, numbers at full precision with the display decimal
// point; and every copy pasted back gives the very same doubles.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>

#include <QClipboard>
#include <QGuiApplication>

#include "ui/kit/datatable/datatable_support.h"
#include "ui/kit/widgets/input_table.h"

namespace tarvex::ui {
namespace {

using testing::comma_run;
using testing::new_point;
using testing::with_point;

// The application has one clipboard, shared by all tests here, so the text read is what the last
// copy_data() or setText() left. Copy first, then read.
std::string clipboard() { return QGuiApplication::clipboard()->text().toStdString(); }

// The units are set but never reach the copied header line, which holds the bare header texts.
std::vector<TableColumn> copy_depth_load() {
  return {TableColumn{.header = "Depth", .attr = "z", .unit = "length"},
          TableColumn{.header = "Load", .attr = "q", .unit = "force"}};
}

TEST(InputTableCopyLocale, TheWorkedTableInThisRunsDecimalPoint) {
  // 100.0 and 3.0 are stored as doubles, which is why they are expected as "100.0" and "3.0"; an
  // integer would be written without the decimal part.
  Json rows = Json::array({Json{{"z", 1.5}, {"q", 100.0}}, Json{{"z", 3.0}, {"q", 250.25}}});
  InputTable table(copy_depth_load(), rows, new_point());
  table.copy_data();
  // Both texts are spelled out instead of going through with_point(), so this test also holds
  // without that helper.
  if (comma_run()) {
    EXPECT_EQ(clipboard(), "Depth\tLoad\r\n1,5\t100,0\r\n3,0\t250,25\r\n");
  } else {
    EXPECT_EQ(clipboard(), "Depth\tLoad\r\n1.5\t100.0\r\n3.0\t250.25\r\n");
  }
}

// Each value is copied in a row of its own with "x" in a second column. That neighbour keeps the
// null case from being a lone empty field, which would be quoted: the line is a tab and "x".
TEST(InputTableCopy, ValuesAreWrittenAtFullPrecisionAndQuotedWhereNeeded) {
  struct Case {
    const char* what;
    Json value;
    std::string field;  // with "." for the decimal point
  };
  // The edges matter here: 0.1 + 0.2 needs 17 digits to be told from 0.3, and exponent form starts
  // at 1e16 and below 1e-4. Doubles just under 1e16 lie 2 apart, hence 9999999999999998.0. The big
  // integer is -(2^53 + 1), which no double holds, so a detour through double would change its
  // last digit.
  const Case cases[] = {
      {"0.1 + 0.2", 0.1 + 0.2, "0.30000000000000004"},
      {"below 1e-4", 1e-05, "1e-05"},
      {"1e16", 1e16, "1e+16"},
      {"just below 1e16", std::nextafter(1e16, 0.0), "9999999999999998.0"},
      {"a whole double", 2.0, "2.0"},
      {"minus zero", -0.0, "-0.0"},
      {"1e-4 itself", 0.0001, "0.0001"},
      {"several digits in exponent form", 1.5e16, "1.5e+16"},
      {"an integer", 42, "42"},
      {"a big integer", Json(std::int64_t(-9007199254740993)), "-9007199254740993"},
      {"a text", "soft clay", "soft clay"},
      {"a tab in a text", "a\tb", "\"a\tb\""},
      {"a quote in a text", "say \"hi\"", "\"say \"\"hi\"\"\""},
      {"a line break in a text", "one\ntwo", "\"one\ntwo\""},
      // A spreadsheet would evaluate these: they get a leading quote.
      {"a formula-like text", "=SUM(A1)", "'=SUM(A1)"},
      {"a text after a minus", "-soft", "'-soft"},
      {"a text after an at sign", "@x", "'@x"},
      {"a number written as text", "-12.5", "-12.5"},
      {"null", nullptr, ""},
  };
  for (const Case& c : cases) {
    Json rows = Json::array({Json{{"v", c.value}, {"w", "x"}}});
    InputTable table({TableColumn{.header = "V", .attr = "v", .kind = "text"},
                      TableColumn{.header = "W", .attr = "w", .kind = "text"}},
                     rows, new_point());
    table.copy_data();
    // The text "-12.5" is no float in Json, so it keeps its point even in a run with decimal
    // commas.
    const std::string field =
        c.value.is_number_float() ? with_point(c.field) : c.field;  // only numbers follow it
    EXPECT_EQ(clipboard(), "V\tW\r\n" + field + "\tx\r\n") << c.what;
  }
}

TEST(InputTableCopy, AnEmptyTableCopiesItsHeaderLineAndALoneEmptyFieldIsQuoted) {
  Json rows = Json::array();
  InputTable table(copy_depth_load(), rows, new_point());
  table.copy_data();
  EXPECT_EQ(clipboard(), "Depth\tLoad\r\n");

  // The first row holds an empty text and the second has no "n" at all; both must give the same
  // quoted field. Unquoted, each would be a mere blank line.
  Json one = Json::array({Json{{"n", ""}}, Json::object()});
  InputTable single({TableColumn{.header = "Name", .attr = "n", .kind = "text"}}, one, new_point());
  single.copy_data();
  EXPECT_EQ(clipboard(), "Name\r\n\"\"\r\n\"\"\r\n");
}

TEST(InputTableCopy, HiddenAndButtonColumnsAreLeftOut) {
  Json rows = Json::array({Json{{"z", 1.0}, {"q", 2.0}, {"s", "sand"}}});
  // The button column shares "z" with Depth, so copying it by mistake would show up as a second
  // 1.0.
  InputTable table(
      {TableColumn{.header = "Depth", .attr = "z"},
       TableColumn{.header = "Edit", .attr = "z", .kind = "button", .on_click = [](Json&, int) {}},
       TableColumn{.header = "Load", .attr = "q"},
       TableColumn{.header = "Soil",
              .attr = "s",
              .kind = "choice",
              .choices = std::vector<Choice>{{"sand", "Sand"}}}},
      rows, new_point());
  table.copy_data();
  // A choice is copied as its stored value "sand", not as its label "Sand".
  EXPECT_EQ(clipboard(), with_point("Depth\tLoad\tSoil\r\n1.0\t2.0\tsand\r\n"));
  // Column 2 is Load, since the view's numbering includes the button column. The column is hidden
  // on the view itself, and the next copy has to notice.
  table.t->setColumnHidden(2, true);
  table.copy_data();
  EXPECT_EQ(clipboard(), with_point("Depth\tSoil\r\n1.0\tsand\r\n"));
  // The hidden column takes no field either.
  table.append_text(with_point("4.0\tsand\r\n"));
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[1]["z"], Json(4.0));
  EXPECT_EQ(rows[1]["q"], Json(nullptr));  // the factory's value
  EXPECT_EQ(rows[1]["s"], Json("sand"));
}

// Doubles of every kind: random bit patterns, subnormals, zeros of both
// signs, the neighbours of 1e16 and of the format's other edges.
std::vector<double> awkward_doubles() {
  std::vector<double> out = {0.0,
                             -0.0,
                             std::numeric_limits<double>::denorm_min(),
                             -std::numeric_limits<double>::denorm_min(),
                             std::numeric_limits<double>::min(),
                             std::nextafter(std::numeric_limits<double>::min(), 0.0),
                             std::numeric_limits<double>::max(),
                             -std::numeric_limits<double>::max(),
                             1e16,
                             std::nextafter(1e16, 0.0),
                             std::nextafter(1e16, 1e17),
                             1e-4,
                             std::nextafter(1e-4, 0.0),
                             0.1 + 0.2,
                             1.0 / 3.0};
  // The seed is fixed, so a failing value comes up again on the next run.
  std::mt19937_64 random(20240607);
  while (out.size() < 400) {
    const double x = std::bit_cast<double>(random());
    // Random bits can also form infinities and NaN, which a number cell refuses on pasting, so
    // they are dropped here.
    if (std::isfinite(x)) out.push_back(x);
  }
  // These 100 values of ordinary size, sevenths scaled by 2^-60 to 2^59, bring the list to 500, an
  // even number, so that pairing them into rows leaves none over.
  for (int i = 0; i < 100; ++i) {
    out.push_back(std::ldexp(double(random() % 1000000) / 7.0, int(random() % 120) - 60));
  }
  return out;
}

TEST(InputTableCopyLocale, EveryCopyPastesBackBitForBit) {
  const std::vector<double> values = awkward_doubles();
  Json rows = Json::array();
  for (std::size_t i = 0; i + 1 < values.size(); i += 2)
    rows.push_back(Json{{"z", values[i]}, {"q", values[i + 1]}});
  // The paste below rewrites rows in place, so the originals must be kept apart.
  const Json before = rows;
  InputTable table(copy_depth_load(), rows, new_point());
  table.copy_data();
  const std::string copy = clipboard();
  // The copy's header line is dropped as a heading and does not count: 500 values make 250 rows.
  EXPECT_EQ(table.append_text(copy, true), int(before.size()));
  ASSERT_EQ(rows.size(), before.size());
  for (std::size_t r = 0; r < rows.size(); ++r) {
    for (const char* key : {"z", "q"}) {
      const double was = before[r][key].get<double>();
      // Whole values such as 1e16 must return as doubles, not as integers.
      ASSERT_TRUE(rows[r][key].is_number_float()) << r;
      // Bits are compared because == takes 0.0 and -0.0 for equal.
      EXPECT_EQ(std::bit_cast<std::uint64_t>(rows[r][key].get<double>()),
                std::bit_cast<std::uint64_t>(was))
          << "row " << r << " " << key << ": " << was;
    }
  }
  // Copying the pasted rows gives the same text again.
  table.copy_data();
  EXPECT_EQ(clipboard(), copy);
}

TEST(InputTableCopy, TextsAndChoicesPasteBackToo) {
  Json rows = Json::array({Json{{"n", "  padded  "}, {"s", 7}, {"t", "a\t\"b\"\nc"}},
                           Json{{"n", "x"}, {"s", "peat"}, {"t", ""}}});
  InputTable table({TableColumn{.header = "Name", .attr = "n", .kind = "text"},
                    TableColumn{.header = "Soil",
                           .attr = "s",
                           .kind = "choice",
                           .choices = std::vector<Choice>{{"peat", "Peat"}, {7, "Seven"}}},
                    TableColumn{.header = "Note", .attr = "t", .kind = "text"}},
                   rows, new_point());
  table.copy_data();
  EXPECT_EQ(table.append_text(clipboard(), true), 2);
  // Only the padded name changes, as pasted texts are stripped. The 7 comes back as the integer of
  // its choice, the quoted note keeps its tab and line break, and z, q and id are what the factory
  // put into the new row.
  EXPECT_EQ(rows[0], (Json{{"z", nullptr},
                           {"q", nullptr},
                           {"id", "new"},
                           {"n", "padded"},
                           {"s", 7},
                           {"t", "a\t\"b\"\nc"}}));
  EXPECT_EQ(rows[1]["s"], Json("peat"));
  // An empty text stays an empty text and does not turn into null.
  EXPECT_EQ(rows[1]["t"], Json(""));
}

}  // namespace
}  // namespace tarvex::ui
