// Axis labels of the pile preview in the display decimal point. CTest runs
// this once under LC_ALL=de_DE.UTF-8 (decimal comma) and once under
// en_US.UTF-8; the display decimal point is read once per process.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "support/qt_app.h"
#include "ui/previews/pile_fixture.h"

namespace tarvex::ui {
namespace {

bool comma_locale() {
  const char* all = std::getenv("LC_ALL");
  const std::string name = all ? all : "";
  if (name != "de_DE.UTF-8" && name != "en_US.UTF-8")
    ADD_FAILURE() << "run through CTest, which sets LC_ALL; got \"" << name << "\"";
  return name == "de_DE.UTF-8";
}

TEST(PileLabelText, DistancesInTheDisplayDecimalPoint) {
  tarvex::testing::qt_app();
  const bool comma = comma_locale();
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
