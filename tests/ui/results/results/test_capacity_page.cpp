// The Summary and Capacity pages: tables and notes, the kinds offered, the
// curves drawn for each choice, the note of an empty plot and the table that
// follows the choice.
#include <gtest/gtest.h>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QScrollArea>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

#include <qcustomplot.h>

#include "results/display.h"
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

using testing::Curve;

// The named curves of a plot (the marker curves are unnamed).
std::vector<Curve> curves(QCustomPlot* plot) { return testing::named_curves(plot); }
QStringList names(QCustomPlot* plot) { return testing::curve_names(plot); }

std::vector<std::string> column_keys(const QTableView* view) {
  std::vector<std::string> out;
  for (const auto& column : shown_table(view)->columns) out.push_back(column.key);
  return out;
}

Json without_plug(Json record) {
  for (Json& method : record["capacity"]) {
    for (Json& row : method["rows"]) {
      row.erase("plug_length");
      row.erase("internal_resistance");
    }
    method["tip"].erase("plug_length");
    method["tip"].erase("internal_resistance");
  }
  return record;
}

class CapacityPages : public ::testing::Test {
 protected:
  void SetUp() override { testing::styled_app(); }

  std::unique_ptr<ResultsWidget> make(Json record, const std::string& system = "SI",
                                      bool elevations = false) {
    win = std::make_unique<FakeWindow>(testing::fixture_project(elevations, 100.0),
                                       testing::shared(std::move(record)));
    return std::make_unique<ResultsWidget>(*win, testing::draft_in(system));
  }
  void choose(ResultsWidget& view, int method, const QString& kind) {
    capacity_method(view)->setCurrentIndex(method);
    const int index = capacity_kind(view)->findText(kind);
    ASSERT_GE(index, 0) << kind.toStdString();
    capacity_kind(view)->setCurrentIndex(index);
  }

  std::unique_ptr<FakeWindow> win;
};

// The widgets of the Summary page, from the top: each table's title label
// then its table, and the notes last. They stand in one column that scrolls
// as a whole; each table is as tall as its header and rows.
QStringList summary_items(ResultsWidget& view) {
  QStringList out;
  view.ensurePolished();  // the stylesheet's sizes, as shown
  auto* page = result_pages(view)->widget(0)->findChild<QScrollArea*>("SummaryPage");
  EXPECT_NE(page, nullptr);
  if (!page) return out;
  EXPECT_TRUE(page->widgetResizable());
  QLayout* layout = page->widget()->layout();
  for (int i = 0; i < layout->count(); ++i) {
    QWidget* w = layout->itemAt(i)->widget();
    if (!w) continue;  // the closing stretch
    if (auto* table = qobject_cast<QTableView*>(w)) {
      out.push_back("table " + QString::fromStdString(shown_table(table)->key));
      const int rows = std::min(table->model()->rowCount(), 12);
      EXPECT_EQ(table->height(),
                table->horizontalHeader()->sizeHint().height() +
                    std::max(rows, 1) * table->verticalHeader()->defaultSectionSize() +
                    2 * table->frameWidth());
    } else if (auto* label = qobject_cast<QLabel*>(w)) {
      out.push_back((label->objectName() == "SummaryNotes" ? "notes " : "") + label->text());
    }
  }
  return out;
}

TEST_F(CapacityPages, SummaryShowsTheOverviewTablesAndTheNotes) {
  const Json full = testing::combined_record();
  Json quiet = full;
  quiet["warnings"] = Json::array();
  Json capacity_only = quiet;
  capacity_only["cases"] = Json::array();
  capacity_only["sweep_profiles"] = Json::array();
  Json settlement_only = quiet;
  settlement_only["capacity"] = Json::array();
  Json no_steps = quiet;
  no_steps.erase("sweep_profiles");

  const QString notes_si =
      "notes " + QString::fromStdString(results::shown_warnings(full, "SI")[0] + "\n" +
                                        results::shown_warnings(full, "SI")[1]);
  const std::vector<std::pair<Json, QStringList>> cases{
      {full,
       {"Capacity at pile tip", "table capacity-summary", "Load cases", "table cases",
        "Tip-movement steps", "table sweep-cases", notes_si}},
      {no_steps, {"Capacity at pile tip", "table capacity-summary", "Load cases", "table cases"}},
      {capacity_only, {"Capacity at pile tip", "table capacity-summary"}},
      {settlement_only, {"Load cases", "table cases", "Tip-movement steps", "table sweep-cases"}},
  };
  for (const auto& [record, expected] : cases) {
    auto view = make(record);
    EXPECT_EQ(summary_items(*view), expected);
  }
  EXPECT_EQ(capacity_method(*make(settlement_only)), nullptr);
}

TEST_F(CapacityPages, NotesAreInDisplayUnits) {
  auto view = make(testing::combined_record(), "US", true);
  const QStringList items = summary_items(*view);
  ASSERT_FALSE(items.isEmpty());
  const std::vector<std::string> shown =
      results::shown_warnings(testing::combined_record(), "US", 100.0);
  EXPECT_EQ(items.back(), "notes " + QString::fromStdString(shown[0] + "\n" + shown[1]));
  // The recorded depth of the second note is written as an elevation in ft.
  EXPECT_TRUE(items.back().contains(" ft")) << items.back().toStdString();
  EXPECT_FALSE(items.back().contains("1.5 m"));
}

TEST_F(CapacityPages, KindsFollowTheMethodsTipRows) {
  const QStringList common{"Total capacity", "Combined capacity", "Design capacity",
                           "Design shaft",   "Design tip",        "Shaft friction (total)",
                           "Tip resistance", "Pile weight",       "Unit shaft resistance"};
  auto with = make(testing::combined_record());
  QStringList kinds;
  for (int i = 0; i < capacity_kind(*with)->count(); ++i)
    kinds << capacity_kind(*with)->itemText(i);
  EXPECT_EQ(kinds, common + QStringList({"Plug length", "Internal resistance"}));
  EXPECT_EQ(capacity_kind(*with)->itemData(1).toStringList(), (QStringList{"combined", "force"}));
  EXPECT_EQ(capacity_kind(*with)->itemData(8).toStringList(),
            (QStringList{"unit_shaft", "stress"}));
  EXPECT_EQ(capacity_kind(*with)->itemData(9).toStringList(),
            (QStringList{"plug_length", "length"}));
  EXPECT_EQ(capacity_kind(*with)->currentIndex(), 0);
  QStringList methods;
  for (int i = 0; i < capacity_method(*with)->count(); ++i)
    methods << capacity_method(*with)->itemText(i);
  EXPECT_EQ(methods, (QStringList{"All methods", "API", "USACE"}));

  auto without = make(without_plug(testing::combined_record()));
  kinds.clear();
  for (int i = 0; i < capacity_kind(*without)->count(); ++i)
    kinds << capacity_kind(*without)->itemText(i);
  EXPECT_EQ(kinds, common);
  EXPECT_EQ(
      column_keys(capacity_table(*without)),
      (std::vector<std::string>{"method", "depth", "shaft", "tip", "weight", "nominal",
                                "design_shaft", "design_tip", "design", "distance", "unit_shaft"}));
}

TEST_F(CapacityPages, AllMethodsDrawsOneCurvePerMethodAndTheJoinedTable) {
  const Json record = testing::combined_record();
  auto view = make(record);
  const std::vector<Curve> drawn = curves(capacity_plot(*view)->plot);
  ASSERT_EQ(drawn.size(), 2u);
  for (std::size_t m = 0; m < 2; ++m) {
    const Json& method = record["capacity"][m];
    EXPECT_EQ(drawn[m].name.toStdString(), method["method"].get<std::string>());
    ASSERT_EQ(drawn[m].points.size(), qsizetype(method["rows"].size()));
    for (std::size_t r = 0; r < method["rows"].size(); ++r) {
      EXPECT_EQ(drawn[m].points[qsizetype(r)].x(), method["rows"][r]["nominal"].get<double>());
      EXPECT_EQ(drawn[m].points[qsizetype(r)].y(), method["rows"][r]["depth"].get<double>());
    }
  }
  EXPECT_EQ(drawn[0].color, "#0A4D8C");  // palette colors by position
  EXPECT_EQ(drawn[1].color, "#B5462E");
  EXPECT_TRUE(capacity_plot(*view)->note->isHidden());
  QCustomPlot* plot = capacity_plot(*view)->plot;
  EXPECT_EQ(plot->xAxis->label(), "Total capacity (kN)");
  EXPECT_EQ(plot->xAxis2->label(), "Total capacity (kN)");
  EXPECT_TRUE(plot->yAxis->rangeReversed());
  EXPECT_NE(plot->legend, nullptr);

  // The table: every row of every method, the method first, distance after design.
  const QTableView* table = capacity_table(*view);
  EXPECT_EQ(shown_table(table)->key, "capacity-all");
  EXPECT_EQ(shown_table(table)->title, "Capacity profiles");
  EXPECT_EQ(column_keys(table),
            (std::vector<std::string>{"method", "depth", "shaft", "tip", "weight", "nominal",
                                      "design_shaft", "design_tip", "design", "distance",
                                      "plug_length", "internal_resistance", "unit_shaft"}));
  ASSERT_EQ(table->model()->rowCount(), 5);
  EXPECT_EQ(table->model()->index(2, 0).data().toString(), "API");
  EXPECT_EQ(table->model()->index(3, 0).data().toString(), "USACE");
  EXPECT_EQ(table->model()->index(4, 10).data().toString(), "\u2014");  // USACE has no plug
  EXPECT_EQ(table->property("focus_column").toString(), "nominal");
}

// "All methods" draws every method: the three parts of each, each part in
// its one colour, each method in its own line.
TEST_F(CapacityPages, CombinedDrawsThePartsOfEveryMethod) {
  auto view = make(testing::combined_record());
  choose(*view, 0, "Combined capacity");
  std::vector<Curve> drawn = curves(capacity_plot(*view)->plot);
  const struct {
    const char* name;
    const char* color;
    Qt::PenStyle line;
  } expected[] = {{"Shaft \u00b7 API", "#30343B", Qt::SolidLine},
                  {"Tip \u00b7 API", "#2863AD", Qt::SolidLine},
                  {"Total \u00b7 API", "#CB363B", Qt::SolidLine},
                  {"Shaft \u00b7 USACE", "#30343B", Qt::DashLine},
                  {"Tip \u00b7 USACE", "#2863AD", Qt::DashLine},
                  {"Total \u00b7 USACE", "#CB363B", Qt::DashLine}};
  ASSERT_EQ(drawn.size(), std::size(expected));
  for (std::size_t i = 0; i < drawn.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(drawn[i].name, expected[i].name);
    EXPECT_EQ(drawn[i].color, expected[i].color);
    EXPECT_EQ(drawn[i].line, expected[i].line);
  }
  EXPECT_EQ(drawn[1].points[0].x(), 120.5);  // API's tip at the head
  EXPECT_EQ(capacity_table(*view)->property("focus_column").toString(), "");
  EXPECT_EQ(capacity_plot(*view)->plot->xAxis->label(), "Combined capacity (kN)");

  // One method: its three parts, solid.
  choose(*view, 2, "Combined capacity");
  drawn = curves(capacity_plot(*view)->plot);
  EXPECT_EQ(names(capacity_plot(*view)->plot),
            (QStringList{"Shaft \u00b7 USACE", "Tip \u00b7 USACE", "Total \u00b7 USACE"}));
  for (const Curve& c : drawn) EXPECT_EQ(c.line, Qt::SolidLine);
  EXPECT_EQ(shown_table(capacity_table(*view))->key, "capacity-1");

  // The reference method does not narrow "All methods".
  win->project_doc["capacity"]["reference"] = "USACE";
  choose(*view, 0, "Combined capacity");
  EXPECT_EQ(names(capacity_plot(*view)->plot).size(), 6);
}

TEST_F(CapacityPages, MethodWithoutPlugShowsTheNote) {
  auto view = make(testing::combined_record());
  choose(*view, 0, "Plug length");
  EXPECT_EQ(names(capacity_plot(*view)->plot), QStringList{"API"});
  EXPECT_TRUE(capacity_plot(*view)->note->isHidden());
  EXPECT_EQ(capacity_plot(*view)->plot->xAxis->label(), "Plug length (m)");

  choose(*view, 2, "Plug length");
  EXPECT_TRUE(names(capacity_plot(*view)->plot).isEmpty());
  EXPECT_FALSE(capacity_plot(*view)->note->isHidden());
  EXPECT_EQ(capacity_plot(*view)->note->text(), "This method does not calculate plug history.");
  EXPECT_EQ(shown_table(capacity_table(*view))->key, "capacity-1");

  choose(*view, 1, "Plug length");
  EXPECT_EQ(names(capacity_plot(*view)->plot), QStringList{"API"});
  EXPECT_TRUE(capacity_plot(*view)->note->isHidden());
}

TEST_F(CapacityPages, OneMethodDrawsTheSameCurveEitherWay) {
  Json record = testing::combined_record();
  record["capacity"].erase(1);
  auto view = make(record);
  const std::vector<Curve> all = curves(capacity_plot(*view)->plot);
  capacity_method(*view)->setCurrentIndex(1);
  const std::vector<Curve> one = curves(capacity_plot(*view)->plot);
  ASSERT_EQ(all.size(), 1u);
  ASSERT_EQ(one.size(), 1u);
  EXPECT_EQ(all[0].name, "API");
  EXPECT_EQ(one[0].name, "API");
  EXPECT_EQ(all[0].points, one[0].points);
}

TEST_F(CapacityPages, UnitsAndElevations) {
  Json record = testing::combined_record();
  record["capacity"][0]["rows"][1]["nominal"] = 100.0;
  record["capacity"][0]["rows"][1]["depth"] = 4.0;

  auto us = make(record, "US");
  const std::vector<Curve> drawn = curves(capacity_plot(*us)->plot);
  EXPECT_EQ(drawn[0].points[1].x(), 22.48089430997105);
  EXPECT_EQ(drawn[0].points[1].y(), 4.0 * 3.280839895013123);
  EXPECT_EQ(capacity_plot(*us)->plot->xAxis->label(), "Total capacity (kip)");
  choose(*us, 0, "Unit shaft resistance");
  EXPECT_EQ(capacity_plot(*us)->plot->xAxis2->label(), "Unit shaft resistance (ksf)");

  auto elevated = make(record, "SI", true);
  QCustomPlot* plot = capacity_plot(*elevated)->plot;
  EXPECT_EQ(curves(plot)[0].points[1].y(), 96.0);
  EXPECT_FALSE(plot->yAxis->rangeReversed());
  EXPECT_EQ(plot->yAxis->label(), "Elevation (m)");
  EXPECT_TRUE(plot->yAxis->range().contains(96.0));
  EXPECT_TRUE(plot->yAxis->range().contains(100.0));  // API's head row at depth 0
  EXPECT_TRUE(plot->xAxis->range().contains(100.0));

  auto deep = make(record, "SI", false);
  EXPECT_EQ(capacity_plot(*deep)->plot->yAxis->label(), "Depth (m)");
  EXPECT_TRUE(capacity_plot(*deep)->plot->yAxis->rangeReversed());
}

TEST_F(CapacityPages, TableFollowsTheChoiceAndKeepsItsColumnState) {
  auto view = make(testing::combined_record());
  QTableView* table = capacity_table(*view);
  table->actions()[2]->trigger();  // "Next column group": detailed, page 1
  choose(*view, 2, "Design capacity");
  EXPECT_EQ(table, capacity_table(*view));
  EXPECT_EQ(shown_table(table)->key, "capacity-1");
  EXPECT_EQ(table->property("focus_column").toString(), "design");
  EXPECT_TRUE(table->property("show_details").toBool());
  EXPECT_EQ(table->property("detail_page").toInt(), 1);
  table->actions()[1]->setChecked(false);
  std::vector<int> visible;
  for (int c = 0; c < table->model()->columnCount(); ++c) {
    if (!table->isColumnHidden(c)) visible.push_back(c);
  }
  // USACE's profile: distance, depth, ... design at 8: the focus shows depth and design.
  EXPECT_EQ(visible, (std::vector<int>{1, 8}));
}

TEST_F(CapacityPages, ExamplesBuildEveryPageTheyHave) {
  for (const std::string kind : {"driven", "drilled", "downdrag"}) {
    FakeWindow fake(model::example_project(kind), testing::example_result(kind));
    ResultsWidget view(fake, testing::draft_in("SI"));
    const Json& result = *fake.results;
    EXPECT_EQ(testing::page_item(view, CAPACITY_PAGE) != nullptr, !result["capacity"].empty())
        << kind;
    if (capacity_plot(view)) {
      const std::vector<Curve> drawn = curves(capacity_plot(view)->plot);
      ASSERT_EQ(drawn.size(), result["capacity"].size()) << kind;
      EXPECT_EQ(drawn[0].points.size(), qsizetype(result["capacity"][0]["rows"].size()));
      EXPECT_EQ(drawn[0].points.back().x(), result["capacity"][0]["tip"]["nominal"].get<double>());
    }
    EXPECT_EQ(testing::page_item(view, SETTLEMENT_PAGE) != nullptr, !result["cases"].empty())
        << kind;
    EXPECT_TRUE(fake.profiles.empty());
  }
}

}  // namespace
}  // namespace tarvex::ui
