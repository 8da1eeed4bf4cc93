// The Transfer curves page: the curve list and its labels in each unit
// system and with elevations, the order without output-depth curves, the
// titles and points of a t-z and of the Q-w curve, and when the page exists.
#include <gtest/gtest.h>
#include <QComboBox>
#include <QTableView>

#include <qcustomplot.h>

#include "ui/kit/widgets/data_plot.h"
#include "ui/results/results/plot_curves.h"
#include "ui/results/result_table.h"
#include "ui/results/results/results_support.h"
#include "ui/results/results/results_test_hook.h"
#include "ui/results/results_widget.h"

namespace tarvex::ui {
namespace {

using base::Json;
using testing::FakeWindow;

QStringList items(const QComboBox* combo) {
  QStringList out;
  for (int i = 0; i < combo->count(); ++i) out.push_back(combo->itemText(i));
  return out;
}

QStringList keys(const QComboBox* combo) {
  QStringList out;
  for (int i = 0; i < combo->count(); ++i)
    out.push_back(combo->itemData(i).toStringList().value(0));
  return out;
}

class TransferPage : public ::testing::Test {
 protected:
  void SetUp() override { testing::styled_app(); }
  void make(Json record, const std::string& system = "SI", bool elevations = false) {
    view.reset();
    win = std::make_unique<FakeWindow>(testing::fixture_project(elevations, 100.0),
                                       testing::shared(std::move(record)));
    view = std::make_unique<ResultsWidget>(*win, testing::draft_in(system));
  }
  const Json& record() const { return *win->results; }
  QCustomPlot* plot() const { return results_parts(*view).transfer_plot->plot; }

  std::unique_ptr<FakeWindow> win;
  std::unique_ptr<ResultsWidget> view;
};

TEST_F(TransferPage, LabelsWithDepthsInSi) {
  make(testing::combined_record());
  EXPECT_EQ(items(results_parts(*view).transfer_choose),
            QStringList({"t-z \u00b7 0 m \u00b7 Coyle & Reese (1966)",
                         "t-z \u00b7 12.5 m \u00b7 API {clay}",
                         "Layer t-z \u00b7 depth 0.01 m \u00b7 API {clay}", "Q-w \u00b7 API tip"}));
  EXPECT_EQ(keys(results_parts(*view).transfer_choose),
            QStringList({"tz-0", "tz-1", "auto-tz-0", "qw"}));
  EXPECT_EQ(results_parts(*view).transfer_choose->itemData(3).toStringList().value(1), "force");
  EXPECT_EQ(results_parts(*view).transfer_choose->itemData(0).toStringList().value(1), "stress");
}

TEST_F(TransferPage, LabelsWithElevations) {
  make(testing::combined_record(), "SI", true);
  EXPECT_EQ(results_parts(*view).transfer_choose->itemText(1),
            "t-z \u00b7 El. 87.5 m \u00b7 API {clay}");
  EXPECT_EQ(results_parts(*view).transfer_choose->itemText(2),
            "Layer t-z \u00b7 elevation 99.99 m \u00b7 API {clay}");
}

TEST_F(TransferPage, UsLabelsKeepTheirOwnPrecision) {
  Json r = testing::combined_record();
  r["shaft_curves"][0]["depth"] = 10.0;
  r["generated_shaft_curves"][0]["depth"] = 10.0;
  make(r, "US");
  EXPECT_EQ(results_parts(*view).transfer_choose->itemText(0),
            "t-z \u00b7 32.8084 ft \u00b7 Coyle & Reese (1966)");
  EXPECT_EQ(results_parts(*view).transfer_choose->itemText(2),
            "Layer t-z \u00b7 depth 32.808399 ft \u00b7 API {clay}");
}

TEST_F(TransferPage, TipWithoutItsLawAndOrderWithoutOutputDepths) {
  Json r = testing::combined_record();
  r.erase("tip_model");
  r["shaft_curves"] = Json::array();
  make(r);
  EXPECT_EQ(keys(results_parts(*view).transfer_choose), QStringList({"auto-tz-0", "qw"}));
  EXPECT_EQ(results_parts(*view).transfer_choose->itemText(1), "Q-w \u00b7 pile tip");
  EXPECT_EQ(results_parts(*view).transfer_choose->currentIndex(), 0);
  EXPECT_EQ(shown_table(results_parts(*view).transfer_table)->key, "auto-tz-0");

  r.erase("generated_shaft_curves");
  make(r);
  EXPECT_EQ(keys(results_parts(*view).transfer_choose), QStringList({"qw"}));
  EXPECT_EQ(shown_table(results_parts(*view).transfer_table)->key, "qw");
  EXPECT_EQ(plot()->yAxis->label(), "Toe load (kN)");
}

TEST_F(TransferPage, NoPageForLayerCurvesAlone) {
  Json r = testing::combined_record();
  r["shaft_curves"] = Json::array();
  r["tip_curve"] = Json::array();
  make(r);
  EXPECT_FALSE(results_parts(*view).nav_groups.contains(TRANSFER_PAGE));
  EXPECT_EQ(results_parts(*view).transfer_choose, nullptr);
  for (int i = 0; i < results_parts(*view).tabs->count(); ++i)
    EXPECT_NE(results_parts(*view).tabs->tabText(i), TRANSFER_PAGE);
}

TEST_F(TransferPage, TitlesAndPointsFollowTheCurve) {
  for (const std::string system : {"SI", "US"}) {
    SCOPED_TRACE(system);
    const bool us = system == "US";
    const double movement = us ? 39.37007874015748 : 1000.0;
    const double force = us ? 0.2248089430997105 : 1.0;
    const double stress = us ? 0.02088543423315013 : 1.0;
    make(testing::combined_record(), system);
    const QString x = us ? "Movement (in)" : "Movement (mm)";
    EXPECT_EQ(plot()->xAxis2->label(), x);
    EXPECT_EQ(plot()->yAxis->label(), us ? "Shaft stress (ksf)" : "Shaft stress (kPa)");
    EXPECT_FALSE(plot()->yAxis->rangeReversed());

    auto drawn = [&](const Json& rows, double y_factor) {
      QVector<QPointF> out;
      for (const Json& row : rows) {
        out.push_back(
            {row["movement"].get<double>() * movement, row["resistance"].get<double>() * y_factor});
      }
      return out;
    };
    EXPECT_EQ(results_parts(*view).transfer_plot->points,
              drawn(record()["shaft_curves"][0]["points"], stress));

    results_parts(*view).transfer_choose->setCurrentIndex(3);
    EXPECT_EQ(plot()->yAxis->label(), us ? "Toe load (kip)" : "Toe load (kN)");
    EXPECT_EQ(plot()->xAxis2->label(), x);
    EXPECT_EQ(results_parts(*view).transfer_plot->points, drawn(record()["tip_curve"], force));
    EXPECT_EQ(shown_table(results_parts(*view).transfer_table)->key, "qw");
    EXPECT_TRUE(results_parts(*view).transfer_plot->note->isHidden());

    results_parts(*view).transfer_choose->setCurrentIndex(1);
    EXPECT_EQ(plot()->yAxis->label(), us ? "Shaft stress (ksf)" : "Shaft stress (kPa)");
    EXPECT_EQ(results_parts(*view).transfer_plot->points,
              drawn(record()["shaft_curves"][1]["points"], stress));
    EXPECT_EQ(shown_table(results_parts(*view).transfer_table)->key, "tz-1");
  }
}

TEST_F(TransferPage, ACurveChangePublishesOnceAndKeepsTheTableView) {
  make(testing::combined_record());
  results_parts(*view).navigation->setCurrentItem(
      results_parts(*view).nav_groups.at(TRANSFER_PAGE));
  win->profiles.clear();
  QTableView* table = results_parts(*view).transfer_table;
  table->setProperty("show_details", true);
  results_parts(*view).transfer_choose->setCurrentIndex(2);
  ASSERT_EQ(win->profiles.size(), 1u);
  EXPECT_TRUE(win->profiles[0].is_null());
  EXPECT_EQ(results_parts(*view).transfer_table, table);
  EXPECT_TRUE(table->property("show_details").toBool());
  EXPECT_EQ(shown_table(table)->key, "auto-tz-0");
  // The curves are chosen on the page only.
  EXPECT_EQ(results_parts(*view).nav_groups.at(TRANSFER_PAGE)->childCount(), 0);
}

}  // namespace
}  // namespace tarvex::ui
