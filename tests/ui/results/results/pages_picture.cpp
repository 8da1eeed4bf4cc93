// The settlement-side pages of the results view as users meet them, shown
// for real under Xvfb and saved for a person to look at (nothing is compared
// by pixels): build/artifacts/results-load-settlement.png,
// results-profiles.png (combined force and movement), results-transfer.png
// and results-neutral-plane.png (the downdrag example: its graph with the
// table beside it). Offscreen it skips itself.
#include <gtest/gtest.h>
#include <QApplication>
#include <QComboBox>
#include <QPainter>
#include <QPixmap>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

#include "engine/analysis/analysis.h"
#include "model/examples.h"
#include "support/analyzed_window.h"
#include "support/styled_app.h"
#include "ui/kit/widgets/data_plot.h"
#include "ui/results/results/results_support.h"
#include "ui/results/results_widget.h"

namespace tarvex::ui {
namespace {

using base::Json;
using namespace testing::widgets;

Json example_with_fhwa(const std::string& kind) {
  Json p = model::example_project(kind);
  p["capacity"]["methods"] = Json::array({"API", "FHWA"});
  return p;
}

// The document-mode tab pair that split put on a page.
QTabWidget* graph_and_table(QWidget* page) {
  for (QTabWidget* tabs : page->findChildren<QTabWidget*>()) {
    if (tabs->count() == 2 && tabs->tabText(0) == "Graph" && tabs->tabText(1) == "Table")
      return tabs;
  }
  return nullptr;
}

class PagesPicture : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::styled_app();
    if (QGuiApplication::platformName() == "offscreen")
      GTEST_SKIP() << "the picture needs a display (it runs under Xvfb)";
  }
  std::unique_ptr<ResultsWidget> show(testing::AnalyzedWindow& win) {
    Json draft = Json::object();
    draft["options"] = {{"units", "SI"}};
    auto view = std::make_unique<ResultsWidget>(win, draft);
    view->setWindowTitle("Results / Graphics");
    view->resize(950, 650);
    view->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    return view;
  }
  void go(ResultsWidget& view, const QString& page) {
    testing::go(view, page);
    ASSERT_EQ(testing::current_page(view), page);
    QTest::qWait(200);  // legend placement and queued replots
  }
};

TEST_F(PagesPicture, SettlementProfilesAndTransfer) {
  testing::AnalyzedWindow win(model::example_project("driven"));
  auto view = show(win);
  go(*view, SETTLEMENT_PAGE);
  EXPECT_TRUE(view->grab().save(testing::artifact_path("results-load-settlement.png")));

  go(*view, PROFILES_PAGE);
  profile_kind(*view)->setCurrentIndex(profile_kind(*view)->findText(COMBINED_PROFILE));
  QTest::qWait(200);
  EXPECT_TRUE(view->grab().save(testing::artifact_path("results-profiles.png")));

  go(*view, TRANSFER_PAGE);
  EXPECT_TRUE(view->grab().save(testing::artifact_path("results-transfer.png")));
}

TEST_F(PagesPicture, NeutralPlaneOfTheDowndragExample) {
  testing::AnalyzedWindow win(example_with_fhwa("downdrag"));
  auto view = show(win);
  go(*view, NEUTRAL_PLANE_PAGE);
  ASSERT_TRUE(neutral_plane_plot(*view)->note->isHidden())
      << neutral_plane_plot(*view)->note->text().toStdString();
  const QPixmap graph = view->grab();
  QTabWidget* pair = graph_and_table(result_pages(*view)->currentWidget());
  ASSERT_NE(pair, nullptr);
  pair->setCurrentIndex(1);
  QTest::qWait(100);
  const QPixmap table = result_pages(*view)->currentWidget()->grab();
  QPixmap both(graph.width() + table.width(), std::max(graph.height(), table.height()));
  both.fill(Qt::white);
  QPainter painter(&both);
  painter.drawPixmap(0, 0, graph);
  painter.drawPixmap(graph.width(), 0, table);
  painter.end();
  EXPECT_TRUE(both.save(testing::artifact_path("results-neutral-plane.png")));
}

}  // namespace
}  // namespace tarvex::ui
