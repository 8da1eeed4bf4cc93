// Downdrag as a newcomer reads it: each load case's neutral plane and drag
// load on the Summary and the Load–settlement page when the soil settles,
// and the FHWA page saying what it balances.
#include <gtest/gtest.h>

#include <QLabel>
#include <QTableWidget>

#include "engine/analysis/analysis.h"
#include "model/units.h"
#include "results/display.h"
#include "ui/results/case_downdrag.h"
#include "ui/results/results/results_support.h"
#include "ui/results/results_widget.h"

namespace tarvex::ui {
namespace {

using base::Json;
using testing::downdrag_project;
using testing::downdrag_result;
using testing::FakeWindow;

std::shared_ptr<const Json> analyzed_result(const Json& project) {
  return engine::analyze(project).shared();
}

std::vector<QStringList> cells(const QTableWidget& table) {
  std::vector<QStringList> out;
  for (int r = 0; r < table.rowCount(); ++r) {
    QStringList row;
    for (int c = 0; c < table.columnCount(); ++c)
      row << (table.item(r, c) ? table.item(r, c)->text() : QString("<none>"));
    out.push_back(row);
  }
  return out;
}

QStringList headers(const QTableWidget& table) {
  QStringList out;
  for (int c = 0; c < table.columnCount(); ++c) out << table.horizontalHeaderItem(c)->text();
  return out;
}

QString cell(double v, const std::string& system, const char* unit) {
  return QString::fromStdString(
      results::table_number(model::shown(v, system, unit), results::decimal_point()));
}

// The rows computed from the result record by hand: drag load is the
// largest axial force less the head load.
std::vector<QStringList> expected_rows(const Json& result, const std::string& system,
                                       std::optional<double> surface) {
  std::vector<QStringList> out;
  for (const Json& c : result["cases"]) {
    const double head = c["head_load"].get<double>();
    const double max = c["max_force"].get<double>();
    QStringList depths;
    for (const Json& d : c["neutral_depths"]) {
      const double depth = d.get<double>();
      depths << cell(surface ? *surface - depth : depth, system, "length");
    }
    out.push_back({QString::fromStdString(c["name"].get<std::string>()),
                   cell(head, system, "force"),
                   depths.isEmpty() ? QString("None") : depths.join("; "),
                   cell(max, system, "force"), cell(max - head, system, "force")});
  }
  return out;
}

class Downdrag : public ::testing::Test {
 protected:
  void SetUp() override { testing::styled_app(); }
  void make(const Json& project, std::shared_ptr<const Json> result,
            const std::string& system = "SI") {
    view.reset();
    win = std::make_unique<FakeWindow>(project, std::move(result));
    view = std::make_unique<ResultsWidget>(*win, testing::draft_in(system));
  }
  std::unique_ptr<FakeWindow> win;
  std::unique_ptr<ResultsWidget> view;
};

TEST_F(Downdrag, EachCaseHasItsNeutralPlaneAndDragLoad) {
  const Json& result = *downdrag_result();
  const std::vector<CaseDowndrag> rows = case_downdrag(result);
  ASSERT_EQ(rows.size(), result["cases"].size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const Json& c = result["cases"][i];
    SCOPED_TRACE(rows[i].name);
    EXPECT_EQ(rows[i].name, c["name"]);
    EXPECT_EQ(rows[i].drag_load, c["max_force"].get<double>() - c["head_load"].get<double>());
    // The settling soil pulls the pile down: more force inside than at the head.
    EXPECT_GT(rows[i].drag_load, 0.0);
    ASSERT_FALSE(rows[i].neutral_depths.empty());
    EXPECT_EQ(Json(rows[i].neutral_depths), c["neutral_depths"]);
  }
}

// When the soil settles the pages show the table; else they stay as they were.
TEST_F(Downdrag, SummaryAndLoadSettlementShowItOnlyWhenTheSoilSettles) {
  Json still = downdrag_project();
  for (Json& row : still["settlement"]) row["movement"] = 0.0;
  Json off = downdrag_project();
  off["options"]["downdrag"] = false;
  struct Case {
    const char* name;
    Json project;
    bool shown;
  };
  const std::vector<Case> cases{
      {"soil settles", downdrag_project(), true},
      {"downdrag on, no settlement entered", still, false},
      {"downdrag off", off, false},
      {"no downdrag at all", model::example_project("driven"), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::shared_ptr<const Json> result = c.shown ? downdrag_result() : analyzed_result(c.project);
    make(c.project, result);
    EXPECT_EQ(case_downdrag(*result).empty(), !c.shown);
    testing::go(*view, SUMMARY_PAGE);
    auto* table = view->findChild<QTableWidget*>("case_downdrag");
    ASSERT_EQ(table != nullptr, c.shown);
    EXPECT_EQ(view->findChild<QLabel*>("case_downdrag_note") != nullptr, c.shown);
    EXPECT_EQ(view->findChild<QLabel*>("case_downdrag_lines") != nullptr, c.shown);
    QTabWidget* tabs = testing::widgets::settlement_tables(*view);
    ASSERT_NE(tabs, nullptr);
    bool tab = false;
    for (int i = 0; i < tabs->count(); ++i) tab = tab || tabs->tabText(i) == "Neutral plane";
    EXPECT_EQ(tab, c.shown);
    if (!c.shown) continue;

    EXPECT_EQ(headers(*table), QStringList({"Case", "Head load (kN)", "Neutral plane depth (m)",
                                            "Maximum axial force (kN)", "Drag load (kN)"}));
    EXPECT_EQ(cells(*table), expected_rows(*result, "SI", std::nullopt));
    EXPECT_TRUE(view->findChild<QLabel*>("case_downdrag_note")
                    ->text()
                    .contains("Loading \u2192 Soil Movement"));
    // Under the graph: one line per case with its plane and its drag load.
    const QStringList lines = view->findChild<QLabel*>("case_downdrag_lines")->text().split('\n');
    const std::vector<QStringList> rows = expected_rows(*result, "SI", std::nullopt);
    ASSERT_EQ(lines.size(), qsizetype(rows.size()));
    for (std::size_t i = 0; i < rows.size(); ++i)
      EXPECT_EQ(lines[qsizetype(i)], rows[i][0] + ": neutral plane at " + rows[i][2] +
                                         " m depth, drag load " + rows[i][4] + " kN");
  }
}

TEST_F(Downdrag, UsUnitsAndElevations) {
  const Json project = downdrag_project(true);
  const std::shared_ptr<const Json> result = analyzed_result(project);
  make(project, result, "US");
  auto* table = view->findChild<QTableWidget*>("case_downdrag");
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(headers(*table), QStringList({"Case", "Head load (kip)", "Neutral plane elevation (ft)",
                                          "Maximum axial force (kip)", "Drag load (kip)"}));
  EXPECT_EQ(cells(*table), expected_rows(*result, "US", 100.0));
  EXPECT_TRUE(view->findChild<QLabel*>("case_downdrag_lines")->text().contains("ft elevation"));
}

TEST_F(Downdrag, TheFhwaPageSaysWhatItBalancesAndThatSettlementIsNotUsed) {
  make(downdrag_project(), downdrag_result());
  testing::go(*view, NEUTRAL_PLANE_PAGE);
  auto* method = view->findChild<QLabel*>("neutral_plane_method");
  ASSERT_NE(method, nullptr);
  EXPECT_EQ(method->text(), NP_METHOD_TEXT);
  EXPECT_TRUE(method->text().contains("permanent load plus the shaft resistance above it"));
  EXPECT_TRUE(
      method->text().contains("soil settlement (Loading \u2192 Soil Movement) is not used"));
}

}  // namespace
}  // namespace tarvex::ui
