// The results view shell: pages per result, the state without a result,
// "Run Analysis", the column controls, the tree and the page kit.
#include <gtest/gtest.h>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>
#include <memory>

#include "engine/analysis/analysis.h"
#include "model/examples.h"
#include "ui/results/result_table.h"
#include "ui/results/results/results_support.h"
#include "ui/results/results_widget.h"

namespace tarvex::ui {
namespace {

using base::Json;
using namespace testing::widgets;
using testing::FakeWindow;

QStringList page_titles(const ResultsWidget& view) {
  QStringList out;
  for (int i = 0; i < result_tree(view)->topLevelItemCount(); ++i) {
    const QTreeWidgetItem* item = result_tree(view)->topLevelItem(i);
    EXPECT_EQ(nav_target(item).page, i) << item->text(0).toStdString();
    EXPECT_EQ(result_pages(view)->tabText(i), item->text(0));
    out.push_back(item->text(0));
  }
  EXPECT_EQ(result_pages(view)->count(), out.size());
  return out;
}

class ResultsShell : public ::testing::Test {
 protected:
  void SetUp() override { testing::styled_app(); }
};

TEST_F(ResultsShell, PagesFollowTheResult) {
  const QString S = SUMMARY_PAGE, C = CAPACITY_PAGE, L = SETTLEMENT_PAGE, P = PROFILES_PAGE,
                T = TRANSFER_PAGE, N = NEUTRAL_PLANE_PAGE, E = EXPORT_PAGE;
  struct Case {
    const char* name;
    void (*edit_result)(Json&);
    const char* direction;
    QStringList expected;
  };
  const std::vector<Case> cases{
      {"all seven",
       [](Json& r) { r["capacity"][1]["method"] = "FHWA"; },
       "Compression",
       {S, C, L, P, T, N, E}},
      {"FHWA under uplift",
       [](Json& r) { r["capacity"][1]["method"] = "FHWA"; },
       "Uplift",
       {S, C, L, P, T, E}},
      {"no FHWA", [](Json&) {}, "Compression", {S, C, L, P, T, E}},
      {"no capacity",
       [](Json& r) { r["capacity"] = Json::array(); },
       "Compression",
       {S, L, P, T, E}},
      {"no cases",
       [](Json& r) {
         r["cases"] = Json::array();
         r["sweep_profiles"] = Json::array();
       },
       "Compression",
       {S, C, T, E}},
      {"no curves",
       [](Json& r) {
         r["shaft_curves"] = Json::array();
         r["tip_curve"] = Json::array();
       },
       "Compression",
       {S, C, L, P, E}},
      {"only a tip curve",
       [](Json& r) { r["shaft_curves"] = Json::array(); },
       "Compression",
       {S, C, L, P, T, E}},
  };
  for (const Case& c : cases) {
    Json record = testing::combined_record();
    c.edit_result(record);
    FakeWindow win(testing::fixture_project(), testing::shared(record));
    win.project_doc["loading"]["direction"] = c.direction;
    ResultsWidget view(win, testing::draft_in("SI"));
    EXPECT_EQ(page_titles(view), c.expected) << c.name;
    EXPECT_EQ(result_pages(view)->currentIndex(), 0) << c.name;
    EXPECT_EQ(result_tree(view)->currentItem(), result_tree(view)->topLevelItem(0)) << c.name;
    // Built whole: a choice in the tree sends the page's graph.
    testing::go(view, c.expected[1]);
    EXPECT_EQ(win.profiles.size(), 1u) << c.name;
    for (QPushButton* button : view.findChildren<QPushButton*>()) {
      EXPECT_NE(button->text(), "Run Analysis") << c.name;
    }
  }
}

// Every entry of the tree fits its side of the splitter, the longest
// ("Combined force / movement" under its page) included.
TEST_F(ResultsShell, TheTreeIsAsWideAsItsLongestEntry) {
  FakeWindow win(testing::fixture_project(), testing::shared(testing::combined_record()));
  ResultsWidget view(win, testing::draft_in("SI"));
  view.resize(1000, 700);
  view.show();
  QCoreApplication::processEvents();
  QTreeWidget* tree = result_tree(view);
  bool combined = false;
  const QFontMetrics metrics(tree->font());
  for (QTreeWidgetItemIterator it(tree); *it; ++it) {
    combined = combined || (*it)->text(0) == COMBINED_PROFILE;
    const QRect shown = tree->visualItemRect(*it);
    const int text_end = shown.left() + tree->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) +
                         metrics.horizontalAdvance((*it)->text(0));
    EXPECT_LE(text_end, tree->viewport()->width()) << (*it)->text(0).toStdString();
  }
  EXPECT_TRUE(combined) << "the fixture has no combined force / movement graph";
}

TEST_F(ResultsShell, WithoutAResultOnlyExportAndRunAnalysis) {
  for (auto result : {std::shared_ptr<const Json>(), testing::shared(Json::object())}) {
    FakeWindow win(testing::fixture_project(), result);
    ResultsWidget view(win, testing::draft_in("SI"));
    EXPECT_EQ(page_titles(view), QStringList{EXPORT_PAGE});
    EXPECT_EQ(result_tree(view)->currentItem()->text(0), EXPORT_PAGE);
    EXPECT_TRUE(view.result_tables().empty());
    QStringList captions;
    for (QLabel* label : view.findChildren<QLabel*>()) {
      if (label->objectName() == "Caption") captions.push_back(label->text());
    }
    EXPECT_EQ(captions, QStringList{"No current results. Run Analysis after checking the input."});
    QStringList buttons;
    for (QPushButton* button : view.findChildren<QPushButton*>()) buttons.push_back(button->text());
    EXPECT_EQ(buttons, (QStringList{"Run Analysis", "Export..."}));
    EXPECT_FALSE(detailed_columns(view)->isChecked());
    EXPECT_EQ(column_groups(view)->count(), 1);
    EXPECT_EQ(column_groups(view)->itemText(0), "Group 1");
    EXPECT_TRUE(column_groups(view)->isHidden());
    EXPECT_TRUE(win.profiles.empty());
  }
}

TEST_F(ResultsShell, RunAnalysisClosesTheHostDialogFirst) {
  FakeWindow win(testing::fixture_project());
  QDialog host;
  QObject::connect(&host, &QDialog::rejected, [&] { win.calls.push_back("reject"); });
  win.open_dialog = &host;
  auto* view = new ResultsWidget(win, testing::draft_in("SI"), &host);
  host.show();
  QPushButton* run = nullptr;
  for (QPushButton* button : view->findChildren<QPushButton*>()) {
    if (button->text() == "Run Analysis") run = button;
  }
  ASSERT_NE(run, nullptr);
  QTest::mouseClick(run, Qt::LeftButton);
  EXPECT_EQ(win.calls, (std::vector<std::string>{"reject", "run_analysis"}));
  EXPECT_FALSE(host.isVisible());

  win.calls.clear();
  win.open_dialog = nullptr;
  QTest::mouseClick(run, Qt::LeftButton);
  EXPECT_EQ(win.calls, std::vector<std::string>{"run_analysis"});
}

TEST_F(ResultsShell, ExportOpensTheReportBuilder) {
  FakeWindow win(testing::fixture_project(), testing::shared(testing::combined_record()));
  ResultsWidget view(win, testing::draft_in("SI"));
  QPushButton* open = nullptr;
  for (QPushButton* button : view.findChildren<QPushButton*>()) {
    if (button->text() == "Export...") open = button;
  }
  ASSERT_NE(open, nullptr);
  // A button of its own width at the left, not a bar across the page.
  view.resize(1000, 600);
  view.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
  result_tree(view)->setCurrentItem(
      result_tree(view)->findItems(EXPORT_PAGE, Qt::MatchRecursive).value(0));
  QCoreApplication::processEvents();
  ASSERT_TRUE(open->isVisible());
  EXPECT_EQ(open->width(), open->sizeHint().width());
  EXPECT_LT(open->width(), open->parentWidget()->width() / 2);
  QTest::mouseClick(open, Qt::LeftButton);
  EXPECT_EQ(win.calls, std::vector<std::string>{"show_report"});
}

// The Export page says what the Report Builder will export for this
// result: results files only with a result, GRLWEAP only for a driven pile
// outside settlement mode.
TEST_F(ResultsShell, TheExportPageListsWhatItExports) {
  const QString report = "\u2022 A report of the contents you choose: PDF, Word, Excel or HTML";
  const QString csv = "\u2022 Every result table at full precision: CSV";
  const QString json = "\u2022 The whole result record: JSON";
  const QString grlweap = "\u2022 The GRLWEAP soil resistance of the driven pile: SRP";
  const QString picture = "\u2022 A picture of the model: PNG";
  struct Case {
    const char* name;
    std::string mode, installation;
    bool with_result;
    QStringList shown;
  };
  const std::vector<Case> cases{
      {"driven pile with a result",
       "combined",
       "Driven pile",
       true,
       {report, csv, json, grlweap, picture}},
      {"settlement mode", "settlement", "Driven pile", true, {report, csv, json, picture}},
      {"drilled shaft", "settlement", "Drilled shaft", true, {report, csv, json, picture}},
      {"no result", "combined", "Driven pile", false, {report, picture}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Json project = testing::fixture_project();
    project["options"]["mode"] = c.mode;
    project["options"]["installation"] = c.installation;
    FakeWindow win(project, c.with_result ? testing::shared(testing::combined_record())
                                          : std::shared_ptr<const Json>());
    ResultsWidget view(win, testing::draft_in("SI"));
    QStringList shown;
    for (QLabel* label : view.findChildren<QLabel*>("ExportChoice")) shown << label->text();
    EXPECT_EQ(shown, c.shown);
  }
}

// The column-group list names the columns each group shows in the widest
// table of the page in view, so the neutral-plane depths are found by name.
TEST_F(ResultsShell, ColumnGroupsAreNamedByTheirColumns) {
  const Json project = model::example_project("downdrag");
  FakeWindow win(project, engine::analyze(project).shared());
  ResultsWidget view(win, testing::draft_in("SI"));
  QComboBox* groups = column_groups(view);
  const auto entries = [&] {
    QStringList out;
    for (int i = 0; i < groups->count(); ++i) out << groups->itemText(i);
    return out;
  };
  ASSERT_EQ(result_tree(view)->currentItem()->text(0), SUMMARY_PAGE);
  const QStringList summary = entries();
  ASSERT_GE(summary.size(), 3);
  EXPECT_EQ(summary[2], "Group 3: Neutral depths, Balance error, Control, Target");
  // Choosing that entry shows those columns in the load cases table.
  detailed_columns(view)->setChecked(true);
  groups->setCurrentIndex(2);
  QTableView* cases = nullptr;
  for (QTableView* t : view.findChildren<QTableView*>())
    if (shown_table(t) && shown_table(t)->key == "cases") cases = t;
  ASSERT_NE(cases, nullptr);
  QStringList shown;
  for (int c = 1; c < cases->model()->columnCount(); ++c)
    if (!cases->isColumnHidden(c))
      shown << QString::fromStdString(shown_table(cases)->columns[std::size_t(c)].title);
  EXPECT_EQ(shown, (QStringList{"Neutral depths", "Balance error", "Control", "Target"}));

  // Another page names its own groups; a group past a table's count wraps.
  result_tree(view)->setCurrentItem(
      result_tree(view)->findItems(EXPORT_PAGE, Qt::MatchRecursive).value(0));
  EXPECT_EQ(entries().front(), "Group 1");
}

// A capacity-only result whose one method's rows hold the first `keys`
// capacity columns; its summary table has one column more.
Json capacity_only(int keys) {
  static const char* order[] = {"distance",
                                "depth",
                                "shaft",
                                "tip",
                                "weight",
                                "nominal",
                                "design_shaft",
                                "design_tip",
                                "design",
                                "plug_length",
                                "internal_resistance",
                                "unit_shaft"};
  Json row = Json::object();
  for (int k = 0; k < keys; ++k) row[order[k]] = 1.0 + k;
  Json method = Json::object();
  method["method"] = "API";
  method["rows"] = Json::array({row, row});
  method["tip"] = row;
  Json record = Json::object();
  record["capacity"] = Json::array({method});
  for (const char* empty : {"cases", "load_settlement", "shaft_curves", "tip_curve", "warnings"}) {
    record[empty] = Json::array();
  }
  return record;
}

TEST_F(ResultsShell, ColumnGroupsCoverTheWidestTable) {
  const std::vector<std::pair<int, int>> cases{{4, 1}, {5, 2}, {8, 2}, {9, 3}, {12, 3}};
  for (const auto& [keys, groups] : cases) {
    FakeWindow win(testing::fixture_project(), testing::shared(capacity_only(keys)));
    ResultsWidget view(win, testing::draft_in("SI"));
    ASSERT_EQ(column_groups(view)->count(), groups) << keys + 1 << " columns";
    EXPECT_TRUE(column_groups(view)
                    ->itemText(groups - 1)
                    .startsWith("Group " + QString::number(groups) + ": "))
        << column_groups(view)->itemText(groups - 1).toStdString();
  }
}

TEST_F(ResultsShell, ColumnControlsReachEveryMarkedTable) {
  FakeWindow win(testing::fixture_project(), testing::shared(testing::combined_record()));
  ResultsWidget view(win, testing::draft_in("SI"));
  auto* unmarked = new QTableWidget(2, 8, result_pages(view)->widget(0));
  std::vector<QTableView*> marked;
  for (QTableView* table : view.findChildren<QTableView*>()) {
    if (shown_table(table)) marked.push_back(table);
  }
  // Summary: capacity at tip, cases, tip steps; Capacity: its table;
  // Load-settlement: curve, cases, tip steps, measured; Profiles: nodes and
  // elements; Transfer curves: its table.
  ASSERT_EQ(marked.size(), 11u);

  detailed_columns(view)->setChecked(true);
  EXPECT_FALSE(column_groups(view)->isHidden());
  for (QTableView* table : marked) {
    EXPECT_TRUE(table->property("show_details").toBool()) << shown_table(table)->key;
    EXPECT_LE(
        table->model()->columnCount() -
            [&] {
              int hidden = 0;
              for (int c = 0; c < table->model()->columnCount(); ++c)
                hidden += table->isColumnHidden(c);
              return hidden;
            }(),
        5);
  }
  column_groups(view)->setCurrentIndex(1);
  for (QTableView* table : marked) {
    EXPECT_EQ(table->property("detail_page").toInt(), 1) << shown_table(table)->key;
    // The second group starts at column 5 where the table has one.
    if (table->model()->columnCount() > 5) {
      EXPECT_FALSE(table->isColumnHidden(5)) << shown_table(table)->key;
      EXPECT_TRUE(table->isColumnHidden(1)) << shown_table(table)->key;
    }
  }
  EXPECT_FALSE(unmarked->property("show_details").isValid());
  EXPECT_FALSE(unmarked->property("detail_page").isValid());

  detailed_columns(view)->setChecked(false);
  EXPECT_TRUE(column_groups(view)->isHidden());
  for (QTableView* table : marked) EXPECT_FALSE(table->property("show_details").toBool());
}

TEST_F(ResultsShell, GraphItemsSwitchPageAndEntry) {
  FakeWindow win(testing::fixture_project(), testing::shared(testing::combined_record()));
  ResultsWidget view(win, testing::draft_in("SI"));
  QTreeWidgetItem* capacity = testing::page_item(view, CAPACITY_PAGE);
  ASSERT_NE(capacity, nullptr);
  ASSERT_EQ(capacity->childCount(), capacity_kind(view)->count());
  for (int i = 0; i < capacity->childCount(); ++i) {
    EXPECT_EQ(capacity->child(i)->text(0), capacity_kind(view)->itemText(i));
    EXPECT_EQ(capacity->child(i)->toolTip(0), capacity_kind(view)->itemText(i));
  }
  EXPECT_TRUE(capacity->isExpanded());

  result_tree(view)->setCurrentItem(capacity->child(3));
  EXPECT_EQ(testing::current_page(view), CAPACITY_PAGE);
  EXPECT_EQ(capacity_kind(view)->currentIndex(), 3);

  testing::go(view, SUMMARY_PAGE);
  EXPECT_EQ(result_pages(view)->currentIndex(), 0);
  result_tree(view)->setCurrentItem(capacity);
  EXPECT_EQ(testing::current_page(view), CAPACITY_PAGE);
  EXPECT_EQ(capacity_kind(view)->currentIndex(), 3);

  // A change on the page itself is not mirrored in the tree.
  capacity_kind(view)->setCurrentIndex(0);
  EXPECT_EQ(result_tree(view)->currentItem(), capacity);
  view.choose_result(nullptr);
  EXPECT_EQ(testing::current_page(view), CAPACITY_PAGE);
}

TEST_F(ResultsShell, PointsTurnDepthsIntoElevations) {
  Json rows = Json::array();
  Json row = Json::object();
  row["depth"] = 12.5;
  row["distance"] = 12.5;
  row["shaft"] = 100.0;
  rows.push_back(row);
  struct Case {
    bool elevations;
    const char* system;
    double depth;
    QString title;
  };
  const std::vector<Case> cases{
      {true, "SI", 87.5, "Elevation (m)"},
      {true, "US", 287.0734908136483, "Elevation (ft)"},
      {false, "SI", 12.5, "Depth (m)"},
      {false, "US", 41.01049868766404, "Depth (ft)"},
  };
  for (const Case& c : cases) {
    FakeWindow win(testing::fixture_project(c.elevations, 100.0));
    ResultsWidget view(win, testing::draft_in(c.system));
    const QVector<QPointF> depth = view.points(rows, "shaft", "force", "depth", "length");
    ASSERT_EQ(depth.size(), 1);
    EXPECT_EQ(depth[0].y(), c.depth) << c.system << c.elevations;
    EXPECT_EQ(depth[0].x(), std::string(c.system) == "US" ? 22.48089430997105 : 100.0);
    EXPECT_EQ(view.vertical(), c.title);
    // Only "depth" becomes an elevation; an empty kind stays as stored.
    const QVector<QPointF> other = view.points(rows, "distance", "length", "depth", "");
    EXPECT_EQ(other[0].x(), std::string(c.system) == "US" ? 41.01049868766404 : 12.5);
    EXPECT_EQ(other[0].y(), c.elevations ? 87.5 : 12.5);
  }
}

TEST_F(ResultsShell, AxisTitles) {
  FakeWindow win(testing::fixture_project());
  ResultsWidget si(win, testing::draft_in("SI"));
  ResultsWidget us(win, testing::draft_in("US"));
  EXPECT_EQ(si.axis("Capacity", "force"), "Capacity (kN)");
  EXPECT_EQ(us.axis("Capacity", "force"), "Capacity (kip)");
  EXPECT_EQ(us.axis("Head load", "force"), "Head load (kip)");
  EXPECT_EQ(si.axis("Capacity", ""), "Capacity");
  EXPECT_EQ(us.unit_system(), "US");
}

TEST_F(ResultsShell, SplitCapsNarrowTables) {
  FakeWindow win(testing::fixture_project());
  ResultsWidget view(win, testing::draft_in("SI"));
  struct Case {
    QWidget* table;
    int max_width;
    int items;  // in the Table tab's row: the table, and a stretch when narrow
  };
  const std::vector<Case> cases{
      {new QTableWidget(3, 1), 420, 2},
      {new QTableWidget(3, 2), 420, 2},
      {new QTableWidget(3, 3), 620, 2},
      {new QTableWidget(3, 4), 620, 2},
      {new QTableWidget(3, 5), QWIDGETSIZE_MAX, 1},
      {new QTabWidget, QWIDGETSIZE_MAX, 1},
  };
  QWidget host;
  auto* layout = new QVBoxLayout(&host);
  for (const Case& c : cases) {
    view.split(layout, new QLabel("plot"), c.table);
    auto* pair = qobject_cast<QTabWidget*>(layout->itemAt(layout->count() - 1)->widget());
    ASSERT_NE(pair, nullptr);
    EXPECT_TRUE(pair->documentMode());
    EXPECT_EQ(pair->tabText(0), "Graph");
    EXPECT_EQ(pair->tabText(1), "Table");
    EXPECT_EQ(pair->currentIndex(), 0);
    EXPECT_EQ(layout->stretch(layout->count() - 1), 1);
    EXPECT_EQ(c.table->maximumWidth(), c.max_width);
    auto* row = qobject_cast<QHBoxLayout*>(pair->widget(1)->layout());
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->count(), c.items);
    EXPECT_EQ(row->contentsMargins(), QMargins(0, 6, 0, 0));
  }
}

}  // namespace
}  // namespace tarvex::ui
