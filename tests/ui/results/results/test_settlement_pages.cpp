// The Load–settlement and Profiles pages: the series and tabs each result
// brings, the measured test under each loading direction, every profile kind
// with its data and titles, tip steps, elevations, the combined force and
// movement plots on one depth span, and what each change publishes.
#include <gtest/gtest.h>
#include <QComboBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableView>
#include <QTreeWidget>

#include <qcustomplot.h>

#include "model/examples.h"
#include "ui/kit/common/numbers.h"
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
using testing::named_curves;

QStringList tab_texts(const QTabWidget* tabs) {
  QStringList out;
  for (int i = 0; i < tabs->count(); ++i) out.push_back(tabs->tabText(i));
  return out;
}

// Points of rows as (key x factor, depth), the way the pages should draw them.
QVector<QPointF> expected(const Json& rows, const std::string& key, double factor,
                          const std::string& y = "depth", double y_factor = 1.0) {
  QVector<QPointF> out;
  for (const Json& row : rows) {
    out.push_back({row.at(key).get<double>() * factor, row.at(y).get<double>() * y_factor});
  }
  return out;
}

class SettlementPages : public ::testing::Test {
 protected:
  void SetUp() override { testing::styled_app(); }

  void make(Json record, const std::string& system = "SI", bool elevations = false,
            const std::string& direction = "Compression") {
    view.reset();
    Json project = testing::fixture_project(elevations, 100.0);
    project["loading"]["direction"] = direction;
    win = std::make_unique<FakeWindow>(project, testing::shared(std::move(record)));
    view = std::make_unique<ResultsWidget>(*win, testing::draft_in(system));
  }
  void go(const QString& page) { testing::go(*view, page); }
  const Json& record() const { return *win->results; }
  QCustomPlot* single() const { return profile_plot(*view)->plot; }
  // The axial-force plot, then the pile-movement plot of the combined profile.
  std::vector<DataPlot*> combined() const {
    std::vector<DataPlot*> out;
    for (const char* name : {"combined_force", "combined_movement"})
      if (auto* plot = view->findChild<DataPlot*>(name)) out.push_back(plot);
    return out;
  }

  std::unique_ptr<FakeWindow> win;
  std::unique_ptr<ResultsWidget> view;
};

TEST_F(SettlementPages, SeriesAndTabsFollowWhatTheResultHolds) {
  struct Case {
    const char* name;
    bool test;
    bool steps;
    QStringList series;
    QStringList tabs;
  };
  const std::vector<Case> cases{
      {"neither", false, false, {"Computed", "Load cases"}, {"Computed", "Load cases"}},
      {"tip steps",
       false,
       true,
       {"Computed", "Load cases"},
       {"Computed", "Load cases", "Tip steps"}},
      {"load test",
       true,
       false,
       {"Computed", "Load cases", "Measured"},
       {"Computed", "Load cases", "Measured"}},
      {"both",
       true,
       true,
       {"Computed", "Load cases", "Measured"},
       {"Computed", "Load cases", "Tip steps", "Measured"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Json r = testing::profiled_record();
    if (!c.test) r["load_test"] = Json::array();
    if (!c.steps) r.erase("sweep_profiles");
    make(r);
    ASSERT_NE(settlement_plot(*view), nullptr);
    QCustomPlot* plot = settlement_plot(*view)->plot;
    EXPECT_EQ(testing::curve_names(plot), c.series);
    EXPECT_EQ(tab_texts(settlement_tables(*view)), c.tabs);
    EXPECT_NE(plot->legend, nullptr);
    EXPECT_FALSE(plot->yAxis->rangeReversed());
    EXPECT_TRUE(settlement_plot(*view)->note->isHidden());
    EXPECT_EQ(plot->xAxis2->label(), "Head movement (mm)");
    EXPECT_EQ(plot->yAxis->label(), "Head load (kN)");
  }
}

TEST_F(SettlementPages, CurveAndCasesInDisplayUnitsAndPaletteOrder) {
  make(testing::profiled_record(), "US");
  const auto curves = named_curves(settlement_plot(*view)->plot);
  ASSERT_EQ(curves.size(), 3u);
  const double in = 39.37007874015748, kip = 0.2248089430997105;
  const QVector<QPointF> computed =
      expected(record()["load_settlement"], "head_movement", in, "head_load", kip);
  EXPECT_EQ(curves[0].points, computed);
  EXPECT_EQ(curves[1].points, expected(record()["cases"], "head_movement", in, "head_load", kip));
  EXPECT_EQ(curves[0].color, "#0A4D8C");
  EXPECT_EQ(curves[1].color, "#B5462E");
  EXPECT_EQ(settlement_plot(*view)->plot->xAxis2->label(), "Head movement (in)");
}

TEST_F(SettlementPages, ASingleCaseIsOnePoint) {
  Json r = testing::profiled_record();
  r["cases"].erase(1);
  make(r);
  const auto curves = named_curves(settlement_plot(*view)->plot);
  ASSERT_EQ(curves.size(), 3u);
  EXPECT_EQ(curves[1].name, "Load cases");
  ASSERT_EQ(curves[1].points.size(), 1);
  EXPECT_DOUBLE_EQ(curves[1].points[0].x(), r["cases"][0]["head_movement"].get<double>() * 1000);
}

TEST_F(SettlementPages, MeasuredPointsUnderEachDirection) {
  Json r = testing::profiled_record();
  r["load_test"] = Json::array({{{"movement", 0.01}, {"load", 500.0}}});
  for (const auto& [direction, sign] : std::vector<std::pair<std::string, double>>{
           {"Uplift", -1}, {"Compression", 1}, {"Signed", 1}}) {
    SCOPED_TRACE(direction);
    make(r, "SI", false, direction);
    const auto curves = named_curves(settlement_plot(*view)->plot);
    ASSERT_EQ(curves.size(), 3u);
    ASSERT_EQ(curves[2].name, "Measured");
    ASSERT_EQ(curves[2].points.size(), 1);
    EXPECT_DOUBLE_EQ(curves[2].points[0].x(), sign * 10.0);
    EXPECT_DOUBLE_EQ(curves[2].points[0].y(), sign * 500.0);
    // The computed curve is never flipped.
    EXPECT_EQ(curves[0].points,
              expected(r["load_settlement"], "head_movement", 1000.0, "head_load", 1.0));

    auto* table = qobject_cast<QTableView*>(settlement_tables(*view)->widget(3));
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(shown_table(table)->key, "measured");
    EXPECT_EQ(table->model()->index(0, 0).data().toString(), "10");
    EXPECT_EQ(table->model()->index(0, 1).data().toString(), "500");
  }
}

TEST_F(SettlementPages, ProfileSourcesAreTheCasesThenTheTipSteps) {
  make(testing::profiled_record());
  QStringList names;
  for (int i = 0; i < profile_case(*view)->count(); ++i) names << profile_case(*view)->itemText(i);
  EXPECT_EQ(names,
            QStringList({QString::fromStdString(record()["cases"][0]["name"]),
                         QString::fromStdString(record()["cases"][1]["name"]), "Tip step 1"}));

  profile_case(*view)->setCurrentIndex(2);
  EXPECT_EQ(shown_table(profile_nodes(*view))->key, "sweep-nodes-0");
  EXPECT_EQ(shown_table(profile_elements(*view))->key, "sweep-elements-0");
  const auto curves = named_curves(single());
  ASSERT_EQ(curves.size(), 1u);
  EXPECT_EQ(curves[0].points, expected(record()["sweep_profiles"][0]["nodes"], "force", 1.0));

  profile_case(*view)->setCurrentIndex(1);
  EXPECT_EQ(shown_table(profile_nodes(*view))->key, "nodes-1");
  EXPECT_EQ(shown_table(profile_elements(*view))->key, "elements-1");
  EXPECT_EQ(named_curves(single()).at(0).points,
            expected(record()["cases"][1]["nodes"], "force", 1.0));
}

TEST_F(SettlementPages, EveryKindDrawsItsData) {
  make(testing::profiled_record());
  struct Kind {
    QString label;
    const char* key;
    const char* unit;
    const char* rows;
    double factor;
    QString title;
  };
  const std::vector<Kind> kinds{
      {"Axial force", "force", "force", "nodes", 1, "Axial force (kN)"},
      {"Pile movement", "movement", "movement", "nodes", 1000, "Pile movement (mm)"},
      {"Shaft stress", "shaft_stress", "stress", "elements", 1, "Shaft stress (kPa)"},
      {"Soil / pile movement", "movement", "movement", "elements", 1000,
       "Soil / pile movement (mm)"},
      {"Relative movement", "relative", "movement", "elements", 1000, "Relative movement (mm)"},
      {"Shaft force", "shaft_force", "force", "elements", 1, "Shaft force (kN)"},
      {"Element weight", "weight", "force", "elements", 1, "Element weight (kN)"},
      {"Strain", "strain", "", "elements", 1, "Strain"},
      {"Combined force / movement", "force", "force", "nodes", 1, "Combined force / movement (kN)"},
  };
  ASSERT_EQ(profile_kind(*view)->count(), int(kinds.size()));
  profile_case(*view)->setCurrentIndex(1);
  const Json& source = record()["cases"][1];
  for (int i = 0; i < int(kinds.size()); ++i) {
    const Kind& k = kinds[std::size_t(i)];
    SCOPED_TRACE(k.label.toStdString());
    EXPECT_EQ(profile_kind(*view)->itemText(i), k.label);
    EXPECT_EQ(profile_kind(*view)->itemData(i).toStringList(),
              QStringList({k.key, k.unit, k.rows}));
    profile_kind(*view)->setCurrentIndex(i);
    const auto curves = named_curves(single());
    EXPECT_EQ(single()->xAxis2->label(), k.title);
    EXPECT_TRUE(single()->yAxis->rangeReversed());
    if (i == 3) {
      ASSERT_EQ(curves.size(), 2u);
      EXPECT_EQ(curves[0].name, "Pile movement");
      EXPECT_EQ(curves[0].points, expected(source["elements"], "movement", 1000));
      EXPECT_EQ(curves[1].name, "Soil movement");
      EXPECT_EQ(curves[1].points, expected(source["elements"], "soil_movement", 1000));
      EXPECT_NE(single()->legend, nullptr);
    } else {
      ASSERT_EQ(curves.size(), 1u);
      EXPECT_EQ(curves[0].name, k.label);
      EXPECT_EQ(curves[0].points, expected(source[k.rows], k.key, k.factor));
      EXPECT_EQ(single()->legend, nullptr);
    }
  }
}

TEST_F(SettlementPages, KindsAreListedInTheTree) {
  make(testing::profiled_record());
  QTreeWidgetItem* group = testing::page_item(*view, PROFILES_PAGE);
  ASSERT_NE(group, nullptr);
  ASSERT_EQ(group->childCount(), 9);
  EXPECT_EQ(group->child(3)->text(0), "Soil / pile movement");
  result_tree(*view)->setCurrentItem(group->child(7));
  EXPECT_EQ(profile_kind(*view)->currentIndex(), 7);
  EXPECT_EQ(testing::current_page(*view), PROFILES_PAGE);
  EXPECT_EQ(single()->xAxis2->label(), "Strain");
}

TEST_F(SettlementPages, TitlesInUsUnits) {
  make(testing::profiled_record(), "US");
  EXPECT_EQ(single()->xAxis2->label(), "Axial force (kip)");
  EXPECT_EQ(single()->yAxis->label(), "Depth (ft)");
  const auto curves = named_curves(single());
  ASSERT_EQ(curves.size(), 1u);
  EXPECT_EQ(curves[0].points, expected(record()["cases"][0]["nodes"], "force", 0.2248089430997105,
                                       "depth", 3.280839895013123));
}

TEST_F(SettlementPages, ElevationsGrowUpward) {
  Json r = testing::profiled_record();
  r["cases"][0]["nodes"][1]["depth"] = 4.0;
  make(r, "SI", true);
  EXPECT_EQ(single()->yAxis->label(), "Elevation (m)");
  EXPECT_FALSE(single()->yAxis->rangeReversed());
  const auto curves = named_curves(single());
  ASSERT_EQ(curves.size(), 1u);
  ASSERT_GE(curves[0].points.size(), 2);
  EXPECT_DOUBLE_EQ(curves[0].points[1].y(), 96.0);

  profile_kind(*view)->setCurrentIndex(8);
  ASSERT_EQ(combined().size(), 2u);
  for (const DataPlot* c : combined()) {
    EXPECT_EQ(c->plot->yAxis->label(), "Elevation (m)");
    EXPECT_FALSE(c->plot->yAxis->rangeReversed());
    EXPECT_DOUBLE_EQ(c->points.value(1).y(), 96.0);
  }
}

TEST_F(SettlementPages, CombinedModeShowsBothPlotsOnOneDepthSpan) {
  make(testing::profiled_record());
  EXPECT_EQ(profile_views(*view)->currentIndex(), 0);
  profile_case(*view)->setCurrentIndex(1);
  profile_kind(*view)->setCurrentIndex(8);
  EXPECT_EQ(profile_views(*view)->currentIndex(), 1);
  // The page shown holds the two plots, force at the left.
  const std::vector<DataPlot*> pair = combined();
  ASSERT_EQ(pair.size(), 2u);
  EXPECT_EQ(profile_views(*view)->currentWidget()->findChildren<DataPlot*>(),
            QList<DataPlot*>({pair[0], pair[1]}));
  const Json& nodes = record()["cases"][1]["nodes"];
  const DataPlot* force = pair[0];
  const DataPlot* movement = pair[1];
  EXPECT_EQ(force->points, expected(nodes, "force", 1.0));
  EXPECT_EQ(movement->points, expected(nodes, "movement", 1000.0));
  EXPECT_EQ(force->plot->xAxis2->label(), "Axial force (kN)");
  EXPECT_EQ(movement->plot->xAxis2->label(), "Pile movement (mm)");
  for (const DataPlot* c : pair) {
    EXPECT_TRUE(c->plot->yAxis->rangeReversed());
    EXPECT_TRUE(c->note->isHidden());
  }
  QCPAxis* a = force->plot->yAxis;
  QCPAxis* b = movement->plot->yAxis;
  EXPECT_EQ(a->range(), b->range());

  // Redraws must not stack links; a zoom of either plot moves the other.
  profile_case(*view)->setCurrentIndex(0);
  profile_case(*view)->setCurrentIndex(1);
  a->setRange(2.0, 7.5);
  EXPECT_EQ(b->range(), QCPRange(2.0, 7.5));
  b->setRange(-1.0, 3.0);
  EXPECT_EQ(a->range(), QCPRange(-1.0, 3.0));
  a->scaleRange(2.0);
  EXPECT_EQ(a->range(), b->range());

  profile_kind(*view)->setCurrentIndex(1);
  EXPECT_EQ(profile_views(*view)->currentIndex(), 0);
}

TEST_F(SettlementPages, OnePublishPerChangeOnceBuilt) {
  make(testing::profiled_record());
  EXPECT_TRUE(win->profiles.empty());
  go(PROFILES_PAGE);
  win->profiles.clear();
  profile_case(*view)->setCurrentIndex(1);
  ASSERT_EQ(win->profiles.size(), 1u);
  EXPECT_EQ(win->profiles[0]["label"], "Axial force (kN)");
  profile_kind(*view)->setCurrentIndex(3);
  ASSERT_EQ(win->profiles.size(), 2u);
  EXPECT_EQ(win->profiles[1]["label"], "Soil / pile movement (mm)");
  profile_kind(*view)->setCurrentIndex(8);
  EXPECT_EQ(win->profiles.size(), 3u);
}

TEST_F(SettlementPages, TableChoicesSurviveAChangeOfCase) {
  make(testing::profiled_record());
  QTableView* nodes = profile_nodes(*view);
  detailed_columns(*view)->setChecked(true);
  profile_case(*view)->setCurrentIndex(1);
  EXPECT_EQ(profile_nodes(*view), nodes);  // refilled in place
  EXPECT_TRUE(nodes->property("show_details").toBool());
}

// Each analysed example brings its curve, one source per case and step, and
// a transfer item per curve.
TEST(SettlementPagesOnExamples, EveryExampleFillsThePages) {
  testing::styled_app();
  for (const std::string kind : {"driven", "drilled", "downdrag"}) {
    SCOPED_TRACE(kind);
    const std::shared_ptr<const Json> result = testing::example_result(kind);
    FakeWindow win(model::example_project(kind), result);
    ResultsWidget view(win, testing::draft_in("SI"));
    ASSERT_NE(settlement_plot(view), nullptr);
    const auto curves = named_curves(settlement_plot(view)->plot);
    ASSERT_GE(curves.size(), 2u);
    EXPECT_EQ(curves[0].points,
              expected((*result)["load_settlement"], "head_movement", 1000.0, "head_load", 1.0));

    QStringList sources;
    for (const Json& c : (*result)["cases"]) sources << QString::fromStdString(c["name"]);
    for (std::size_t i = 0; i < result->value("sweep_profiles", Json::array()).size(); ++i)
      sources << "Tip step " + QString::number(i + 1);
    QStringList offered;
    for (int i = 0; i < profile_case(view)->count(); ++i)
      offered << profile_case(view)->itemText(i);
    EXPECT_EQ(offered, sources);
    EXPECT_EQ(named_curves(profile_plot(view)->plot).at(0).points,
              expected((*result)["cases"][0]["nodes"], "force", 1.0));

    ASSERT_NE(transfer_curve(view), nullptr);
    const std::size_t curves_expected =
        (*result)["shaft_curves"].size() +
        result->value("generated_shaft_curves", Json::array()).size() +
        ((*result)["tip_curve"].empty() ? 0 : 1);
    EXPECT_EQ(std::size_t(transfer_curve(view)->count()), curves_expected);
    const Json& first = (*result)["shaft_curves"][0];
    EXPECT_EQ(transfer_curve(view)->itemText(0),
              QString::fromStdString("t-z \u00b7 " + fmt_num(first["depth"].get<double>(), ".7g") +
                                     " m \u00b7 " + first["model"].get<std::string>()));
  }
}

}  // namespace
}  // namespace tarvex::ui
