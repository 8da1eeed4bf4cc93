// Axis labels of the pile preview in the display decimal point. CTest runs
// this once under LC_ALL=de_DE.UTF-8 (decimal comma) and once under
// en_US.UTF-8; the display decimal point is read once per process.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/comma_locale.h"
#include "support/qt_app.h"
#include "ui/drawing/previews/preview_fixture.h"

namespace tarvex::ui {
namespace {

TEST(PileLabelText, DistancesInTheDisplayDecimalPoint) {
  tarvex::testing::qt_app();
  const bool comma = tarvex::testing::comma_locale();
  const PilePreviewLayout lay = pile_preview_layout(
      QSize(196, 250), fixture::pile({{2.5, fixture::disc(600)}, {5.25, fixture::disc(600)}}));
  std::vector<std::string> labels;
  for (const auto& label : lay.labels) labels.push_back(label.text.toStdString());
  const std::vector<std::string> expected = comma ? std::vector<std::string>{"0", "2,5", "7,75"}
                                                  : std::vector<std::string>{"0", "2.5", "7.75"};
  EXPECT_EQ(labels, expected);
}

}  // namespace
}  // namespace tarvex::ui
