// The curve labels of the Transfer curves page write the display decimal
// point: a comma under a German locale, a point under an English one.
#include <gtest/gtest.h>
#include <QComboBox>

#include "support/comma_locale.h"
#include "ui/kit/common/numbers.h"
#include "ui/results/results/results_support.h"
#include "ui/results/results_widget.h"

namespace tarvex::ui {
namespace {

using namespace testing::widgets;

TEST(TransferLabels, BothFormsWriteTheDisplayPoint) {
  testing::styled_app();
  install_display_decimal_point();
  const bool comma = testing::comma_locale();
  base::Json r = testing::combined_record();
  r["generated_shaft_curves"][0]["depth"] = 10.0;
  testing::FakeWindow win(testing::fixture_project(), testing::shared(r));
  ResultsWidget view(win, testing::draft_in("US"));
  EXPECT_EQ(transfer_curve(view)->itemText(1), comma ? "t-z \u00b7 41,0105 ft \u00b7 API {clay}"
                                                     : "t-z \u00b7 41.0105 ft \u00b7 API {clay}");
  EXPECT_EQ(transfer_curve(view)->itemText(2),
            comma ? "Layer t-z \u00b7 depth 32,808399 ft \u00b7 API {clay}"
                  : "Layer t-z \u00b7 depth 32.808399 ft \u00b7 API {clay}");
}

}  // namespace
}  // namespace tarvex::ui
