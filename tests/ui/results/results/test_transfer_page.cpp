// The Transfer curves page: the curve list and its labels in each unit
// system and with elevations, the order without output-depth curves, the
// titles and points of a t-z and of the Q-w curve, and when the page exists.
#include <gtest/gtest.h>
#include <QComboBox>
#include <QTableView>

#include <qcustomplot.h>

#include "ui/kit/widgets/data_plot.h"
#include "ui/results/result_table.h"
#include "ui/results/results/plot_curves.h"
#include "ui/results/results/results_support.h"
#include "ui/results/results_widget.h"

namespace tarvex::ui {
namespace {

using base::Json;
using namespace testing::widgets;
using testing::FakeWindow;

// Checks the curve chooser of the Transfer curves page and what follows from it: labels, plot and
// table. A test hands a result record to make(), which builds a window around it and a
// ResultsWidget on that window, and then reads the widget back through the lookup helpers. The
// combo box index drives the rest, so changing it must change the axis titles, the drawn points
// and the table key together. Expected points are computed from the same record the widget was
// given, so they hold whatever numbers the fixture contains.
QStringList items(const QComboBox* combo) {
  QStringList out;
  for (int i = 0; i < combo->count(); ++i) out.push_back(combo->itemText(i));
  return out;
}

// An item's data is a string list with the curve key first and the kind of resistance, "stress" or
// "force", second. value(0) yields an empty string for an item without data, so a missing key
// shows up as a failed comparison and not as an out-of-range access.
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
    // The old view refers to the old window, so it must go before win is replaced. A test may call
    // make() repeatedly for this reason.
    view.reset();
    win = std::make_unique<FakeWindow>(testing::fixture_project(elevations, 100.0),
                                       testing::shared(std::move(record)));
    view = std::make_unique<ResultsWidget>(*win, testing::draft_in(system));
  }
  // The reference points into the current window's results and is good only until the next make().
  const Json& record() const { return *win->results; }
  QCustomPlot* plot() const { return transfer_plot(*view)->plot; }

  // Declared before view so that it is destroyed after it, since members are destroyed in reverse
  // order.
  std::unique_ptr<FakeWindow> win;
  std::unique_ptr<ResultsWidget> view;
};

TEST_F(TransferPage, LabelsWithDepthsInSi) {
  make(testing::combined_record());
  EXPECT_EQ(items(transfer_curve(*view)),
            QStringList({"t-z \u00b7 0 m \u00b7 Coyle & Reese (1966)",
                         "t-z \u00b7 12.5 m \u00b7 API {clay}",
                         "Layer t-z \u00b7 depth 0.01 m \u00b7 API {clay}", "Q-w \u00b7 API tip"}));
  EXPECT_EQ(keys(transfer_curve(*view)), QStringList({"tz-0", "tz-1", "auto-tz-0", "qw"}));
  EXPECT_EQ(transfer_curve(*view)->itemData(3).toStringList().value(1), "force");
  EXPECT_EQ(transfer_curve(*view)->itemData(0).toStringList().value(1), "stress");
}

TEST_F(TransferPage, LabelsWithElevations) {
  make(testing::combined_record(), "SI", true);
  // The fixture's 100 m level less the depth gives the elevation: 100 - 12.5 = 87.5 here, and 100
  // - 0.01 = 99.99 for the layer curve below.
  EXPECT_EQ(transfer_curve(*view)->itemText(1), "t-z \u00b7 El. 87.5 m \u00b7 API {clay}");
  EXPECT_EQ(transfer_curve(*view)->itemText(2),
            "Layer t-z \u00b7 elevation 99.99 m \u00b7 API {clay}");
}

// Both curves are put at 10 m, which is 10 / 0.3048 = 32.80839895 ft. The output-depth label
// rounds this to 32.8084 and the layer label to 32.808399, so one shared number format would fail
// one of the two checks.
TEST_F(TransferPage, UsLabelsKeepTheirOwnPrecision) {
  Json r = testing::combined_record();
  r["shaft_curves"][0]["depth"] = 10.0;
  r["generated_shaft_curves"][0]["depth"] = 10.0;
  make(r, "US");
  EXPECT_EQ(transfer_curve(*view)->itemText(0),
            "t-z \u00b7 32.8084 ft \u00b7 Coyle & Reese (1966)");
  EXPECT_EQ(transfer_curve(*view)->itemText(2),
            "Layer t-z \u00b7 depth 32.808399 ft \u00b7 API {clay}");
}

TEST_F(TransferPage, TipWithoutItsLawAndOrderWithoutOutputDepths) {
  Json r = testing::combined_record();
  // Without tip_model the Q-w label falls back to "pile tip", but the curve itself stays in the
  // list.
  r.erase("tip_model");
  r["shaft_curves"] = Json::array();
  make(r);
  EXPECT_EQ(keys(transfer_curve(*view)), QStringList({"auto-tz-0", "qw"}));
  EXPECT_EQ(transfer_curve(*view)->itemText(1), "Q-w \u00b7 pile tip");
  EXPECT_EQ(transfer_curve(*view)->currentIndex(), 0);
  EXPECT_EQ(shown_table(transfer_table(*view))->key, "auto-tz-0");

  // make() took a copy, so r still lacks the parts removed above. With the layer curves gone too,
  // the tip curve is the first item and opens by default with its force axis.
  r.erase("generated_shaft_curves");
  make(r);
  EXPECT_EQ(keys(transfer_curve(*view)), QStringList({"qw"}));
  EXPECT_EQ(shown_table(transfer_table(*view))->key, "qw");
  EXPECT_EQ(plot()->yAxis->label(), "Toe load (kN)");
}

TEST_F(TransferPage, NoPageForLayerCurvesAlone) {
  Json r = testing::combined_record();
  r["shaft_curves"] = Json::array();
  r["tip_curve"] = Json::array();
  // The generated layer curves are still in the record here, which shows that they do not bring up
  // the page by themselves.
  make(r);
  EXPECT_EQ(testing::page_item(*view, TRANSFER_PAGE), nullptr);
  EXPECT_EQ(transfer_curve(*view), nullptr);
  for (int i = 0; i < result_pages(*view)->count(); ++i)
    EXPECT_NE(result_pages(*view)->tabText(i), TRANSFER_PAGE);
}

TEST_F(TransferPage, TitlesAndPointsFollowTheCurve) {
  for (const std::string system : {"SI", "US"}) {
    SCOPED_TRACE(system);
    const bool us = system == "US";
    // Factors from the record's metres, kN and kPa to the displayed units: 1 m is 1000 mm or 1 /
    // 0.0254 = 39.37 in, 1 kN is 0.2248 kip and 1 kPa is 0.0209 ksf.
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
    // Nothing has been selected yet, so this is the curve shown on opening, index 0.
    EXPECT_EQ(transfer_plot(*view)->points, drawn(record()["shaft_curves"][0]["points"], stress));

    transfer_curve(*view)->setCurrentIndex(3);
    EXPECT_EQ(plot()->yAxis->label(), us ? "Toe load (kip)" : "Toe load (kN)");
    EXPECT_EQ(plot()->xAxis2->label(), x);
    EXPECT_EQ(transfer_plot(*view)->points, drawn(record()["tip_curve"], force));
    EXPECT_EQ(shown_table(transfer_table(*view))->key, "qw");
    EXPECT_TRUE(transfer_plot(*view)->note->isHidden());

    // Going back from the tip curve to a shaft curve proves that the force title and factor are
    // not left behind.
    transfer_curve(*view)->setCurrentIndex(1);
    EXPECT_EQ(plot()->yAxis->label(), us ? "Shaft stress (ksf)" : "Shaft stress (kPa)");
    EXPECT_EQ(transfer_plot(*view)->points, drawn(record()["shaft_curves"][1]["points"], stress));
    EXPECT_EQ(shown_table(transfer_table(*view))->key, "tz-1");
  }
}

TEST_F(TransferPage, ACurveChangePublishesOnceAndKeepsTheTableView) {
  make(testing::combined_record());
  testing::go(*view, TRANSFER_PAGE);
  // Drops whatever was published while the page was being opened, so the count below belongs to
  // the curve change alone.
  win->profiles.clear();
  QTableView* table = transfer_table(*view);
  // The property serves as a marker: it survives only if the same table view is kept and nothing
  // resets it when the new curve's data arrives.
  table->setProperty("show_details", true);
  transfer_curve(*view)->setCurrentIndex(2);
  ASSERT_EQ(win->profiles.size(), 1u);
  EXPECT_TRUE(win->profiles[0].is_null());
  EXPECT_EQ(transfer_table(*view), table);
  EXPECT_TRUE(table->property("show_details").toBool());
  EXPECT_EQ(shown_table(table)->key, "auto-tz-0");
  // The curves are chosen on the page only.
  EXPECT_EQ(testing::page_item(*view, TRANSFER_PAGE)->childCount(), 0);
}

}  // namespace
}  // namespace tarvex::ui
