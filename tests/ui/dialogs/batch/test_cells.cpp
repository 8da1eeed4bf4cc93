// Number cells follow the display decimal point while the CSV keeps a point:
// run once under a point locale and once under a comma locale.
#include <gtest/gtest.h>

#include "batch_fixture.h"
#include "support/comma_locale.h"
#include "ui/kit/common/numbers.h"

namespace tarvex::testing {
namespace {

TEST(BatchCells, NumberCellsHaveFourDigitsAndTheirUnit) {
  qt_app();
  const bool comma = comma_locale();
  struct Case {
    std::optional<double> v;
    const char* unit;
    QString text;  // with a point
  } cases[] = {
      {std::nullopt, "kN", ""},
      {12.3456, "kN", "12.35 kN"},
      {12345.6, "kN", "12346 kN"},  // no exponent from 10000 up
      {9999.6, "kN", "10000 kN"},
      {0.0, "mm", "0 mm"},
      {0.0000123456, "in", "1.235e-05 in"},
      {0.5, "kip", "0.5 kip"},
      {1.5e15, "kN", "1.5e+15 kN"},
  };
  for (const Case& c : cases) {
    QString expected = c.text;
    if (comma) expected.replace('.', ',');
    EXPECT_EQ(ui::num(c.v, c.unit), expected) << c.text.toStdString();
  }
}

class BatchLocale : public BatchTest {};

TEST_F(BatchLocale, TheTableFollowsTheLocaleAndTheCsvKeepsAPoint) {
  const bool comma = comma_locale();
  auto d = dialog();
  d->add_paths({"a.tvxp"});
  script::SummaryRow ok = quick_row("a.tvxp");
  ok.nominal = 12.3456;
  ok.force_unit = "kN";
  ok.seconds = 1.25;
  d->row_finished(0, std::make_shared<const script::SummaryRow>(ok));
  EXPECT_EQ(cell(*d, 0, 3), comma ? "12,35 kN" : "12.35 kN");
  EXPECT_EQ(cell(*d, 0, 6), "1.2");  // the time keeps a point
  ASSERT_TRUE(d->export_csv("s"));
  const std::string csv = read_bytes(folder / "s.csv");
  EXPECT_EQ(csv.substr(0, 4), "file");  // no byte-order mark
  EXPECT_TRUE(csv.ends_with("\r\na.tvxp,OK,,12.3456,,kN,,,,1.25,a.tvxp\r\n")) << csv;
}

}  // namespace
}  // namespace tarvex::testing
