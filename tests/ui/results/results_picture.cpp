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
#include "support/styled_app.h"
#include "ui/results/results_widget.h"

namespace tarvex::ui {
namespace {

using base::Json;

class ExampleWindow : public ResultsWindow {
 public:
  Json doc = model::example_project("driven");
  std::shared_ptr<const Json> results = engine::analyse(doc).shared();
  const Json& project() const override { return doc; }
  std::optional<std::string> current_file() const override { return std::nullopt; }
  std::shared_ptr<const Json> current_results() const override { return results; }
  QDialog* dialog() const override { return nullptr; }
  void run_analysis() override {}
  void show_report() override {}
  void show_result_profile(const Json&) override {}
  QLabel* status_message() const override { return nullptr; }
};

TEST(ResultsPicture, SummaryAndCapacityOfTheDrivenExample) {
  testing::styled_app();
  if (QGuiApplication::platformName() == "offscreen")
    GTEST_SKIP() << "the picture needs a display (it runs under Xvfb)";
  ExampleWindow win;
  Json draft = Json::object();
  draft["options"] = {{"units", "SI"}};
  ResultsWidget view(win, draft);
  view.setWindowTitle("Results / Graphics");
  view.resize(950, 650);
  view.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
  view.detailed_columns->setChecked(true);
  QTest::qWait(100);
  EXPECT_TRUE(view.grab().save(testing::artifact_path("results-summary.png")));

  view.navigation->setCurrentItem(view._nav_groups.at(CAPACITY_PAGE));
  ASSERT_EQ(view.tabs->tabText(view.tabs->currentIndex()), CAPACITY_PAGE);
  QTest::qWait(200);
  EXPECT_TRUE(view.grab().save(testing::artifact_path("results-capacity.png")));
}

}  // namespace
}  // namespace tarvex::ui
