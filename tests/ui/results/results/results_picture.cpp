// The results view of the analysed driven example as users meet it, with
// detailed columns: the Summary page and the Capacity page. Shown for real
// under Xvfb and saved as build/artifacts/results-summary.png and
// results-capacity.png for a person to look at; nothing is compared by
// pixels. Offscreen it skips itself.
#include <gtest/gtest.h>
#include <QApplication>
#include <QCheckBox>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

#include "engine/analysis/analysis.h"
#include "model/examples.h"
#include "support/analyzed_window.h"
#include "support/styled_app.h"
#include "ui/results/results/results_support.h"
#include "ui/results/results_widget.h"

namespace tarvex::ui {
namespace {

using base::Json;
using namespace testing::widgets;

TEST(ResultsPicture, SummaryAndCapacityOfTheDrivenExample) {
  testing::styled_app();
  if (QGuiApplication::platformName() == "offscreen")
    GTEST_SKIP() << "the picture needs a display (it runs under Xvfb)";
  testing::AnalyzedWindow win(model::example_project("driven"));
  Json draft = Json::object();
  draft["options"] = {{"units", "SI"}};
  ResultsWidget view(win, draft);
  view.setWindowTitle("Results / Graphics");
  view.resize(950, 650);
  view.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
  detailed_columns(view)->setChecked(true);
  QTest::qWait(100);
  EXPECT_TRUE(view.grab().save(testing::artifact_path("results-summary.png")));

  testing::go(view, CAPACITY_PAGE);
  ASSERT_EQ(testing::current_page(view), CAPACITY_PAGE);
  QTest::qWait(200);
  EXPECT_TRUE(view.grab().save(testing::artifact_path("results-capacity.png")));
}

}  // namespace
}  // namespace tarvex::ui
