// The Analysis step (the input check list that leads to the step to fix,
// Run Analysis) and the Results step, on a real main window.
#include <QAction>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QVBoxLayout>
#include <functional>
#include <string>
#include <vector>

#include "model/examples.h"
#include "ui/dialogs/steps/step_widgets.h"
#include "ui/dialogs/workflow/workflow_dialog.h"
#include "ui/results/results_widget.h"
#include "ui/window/main_window/main_window.h"
#include "ui/window/window/window_fixture.h"
#include "ui/window/window/window_widgets.h"

namespace tarvex::ui {
namespace {

using base::Json;
using model::Findings;

class AnalysisStep : public testing::WindowTest {
 protected:
  void TearDown() override {
    analysis_check() = saved_check_;
    testing::WindowTest::TearDown();
  }
  // Puts a recorder behind the window's analysis entry: it notes whether a
  // step dialog was still showing when the run was asked for.
  void record_runs(MainWindow& w) {
    QAction* run = testing::action(w, "run_action");
    QObject::disconnect(run, &QAction::triggered, nullptr, nullptr);
    QObject::connect(run, &QAction::triggered, [this, &w] {
      runs.push_back(w.current_dialog() && w.current_dialog()->isVisible());
    });
  }
  std::vector<bool> runs;  // per run: a step dialog was visible

 private:
  std::function<Findings(const Json&)> saved_check_ = analysis_check();
};

QStringList cells(QTableWidget* t, int row) {
  QStringList out;
  for (int c = 0; c < t->columnCount(); ++c) out << t->item(row, c)->text();
  return out;
}

QStringList headers(QTableWidget* t) {
  QStringList out;
  for (int c = 0; c < t->columnCount(); ++c) out << t->horizontalHeaderItem(c)->text();
  return out;
}

void double_click_row(QTableWidget* t, int row, int column) {
  ASSERT_TRUE(QTest::qWaitForWindowExposed(t->window()));
  const QRect cell = t->visualRect(t->model()->index(row, column));
  QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, cell.center());
  QTest::mouseDClick(t->viewport(), Qt::LeftButton, {}, cell.center());
}

// The line above Run Analysis names what runs: no capacity in Settlement mode.
TEST_F(AnalysisStep, TheAnalysisLineFollowsTheMode) {
  const struct {
    const char* mode;
    const char* line;
  } cases[] = {
      {"combined", "Axial capacity \u00b7 nonlinear t-z / Q-w analysis"},
      {"settlement", "Settlement \u00b7 nonlinear t-z / Q-w analysis"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    Json p = model::example_project("driven");
    p["options"]["mode"] = c.mode;
    MainWindow w(p);
    auto* d = dynamic_cast<WorkflowDialog*>(w.open_step("analysis"));
    ASSERT_NE(d, nullptr);
    QStringList lines;
    for (QLabel* label : d->findChildren<QLabel*>())
      if (label->text().contains("nonlinear")) lines << label->text();
    EXPECT_EQ(lines, QStringList{QString::fromUtf8(c.line)});
    d->reject();
  }
}

TEST_F(AnalysisStep, WithoutFindingsThreeFixedRowsAndRunAnalysisClosesFirst) {
  MainWindow w(model::example_project("driven"));
  w.show();
  record_runs(w);
  auto* d = dynamic_cast<WorkflowDialog*>(w.open_step("analysis"));
  ASSERT_NE(d, nullptr);
  auto* list = d->findChild<QTableWidget*>("InputCheck");
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(headers(list), (QStringList{"Check", "Status"}));
  ASSERT_EQ(list->rowCount(), 3);
  EXPECT_EQ(cells(list, 0), (QStringList{"Pile / soil / assignments", "Input complete"}));
  EXPECT_EQ(cells(list, 1), (QStringList{"Active analysis options", "Input complete"}));
  EXPECT_EQ(cells(list, 2), (QStringList{"Numbers and depths", "Input complete"}));
  auto* run = d->findChild<QPushButton*>("RunAnalysis");
  ASSERT_NE(run, nullptr);
  EXPECT_EQ(run->text(), "Run Analysis");
  EXPECT_TRUE(run->isEnabled());
  bool caption_found = false;
  for (QLabel* l : d->findChildren<QLabel*>())
    caption_found |= l->text() ==
                     "Input complete means the form is ready. It does not establish design "
                     "capacity, settlement, or numerical validity.";
  EXPECT_TRUE(caption_found);

  run->click();
  EXPECT_FALSE(d->isVisible());
  EXPECT_TRUE(runs.empty());  // not yet: on the next turn of the event loop
  QTest::qWait(5);
  EXPECT_EQ(runs, std::vector<bool>{false});
  EXPECT_TRUE(w.document().undo_stack().empty());
}

TEST_F(AnalysisStep, FindingsInCheckOrderLeadToTheirSteps) {
  Json p = model::example_project("driven");
  p["capacity"]["methods"] = Json::array();  // two capacity findings
  p["loads"] = Json::array();                // one loads finding
  MainWindow w(p);
  w.show();
  record_runs(w);
  auto* d = dynamic_cast<WorkflowDialog*>(w.open_step("analysis"));
  ASSERT_NE(d, nullptr);
  auto* list = d->findChild<QTableWidget*>("InputCheck");
  EXPECT_EQ(headers(list), (QStringList{"Input", "Needs attention"}));
  ASSERT_EQ(list->rowCount(), 3);
  EXPECT_EQ(cells(list, 0),
            (QStringList{"Capacity Methods", "Select at least one supported capacity method."}));
  EXPECT_EQ(cells(list, 1),
            (QStringList{"Capacity Methods",
                         "The reference method must also be selected for comparison."}));
  EXPECT_EQ(cells(list, 2),
            (QStringList{"Loading", "Add at least one axial load or prescribed tip movement."}));
  EXPECT_EQ(list->toolTip(), "Double-click a row to open the corresponding input.");
  EXPECT_FALSE(d->findChild<QPushButton*>("RunAnalysis")->isEnabled());

  double_click_row(list, 2, 0);
  EXPECT_FALSE(d->isVisible());
  EXPECT_EQ(w.current_dialog(), d);  // the step opens on the next turn, after this one closed
  QTest::qWait(5);
  ASSERT_NE(w.current_dialog(), d);
  EXPECT_TRUE(w.current_dialog()->isVisible());
  EXPECT_EQ(testing::checked_step(w), "loads");
  EXPECT_EQ(w.current_dialog()->windowTitle(), "Loading");
  EXPECT_TRUE(runs.empty());
}

// A finding is a sentence that may run longer than its column: it wraps in
// a row as tall as it needs, and no "…" cuts it.
TEST_F(AnalysisStep, LongFindingsWrapWhole) {
  const std::string sentence =
      "CPT readings are enabled but none has a cone resistance: import the sounding in Program "
      "Options, enter the readings in its table, or disable them in Program Options.";
  analysis_check() = [sentence](const Json&) { return Findings{{"options", sentence}}; };
  MainWindow w(model::example_project("driven"));
  w.show();
  auto* d = dynamic_cast<WorkflowDialog*>(w.open_step("analysis"));
  ASSERT_NE(d, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(d));
  auto* list = d->findChild<QTableWidget*>("InputCheck");
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->rowCount(), 1);
  EXPECT_EQ(list->item(0, 1)->text().toStdString(), sentence);
  EXPECT_TRUE(list->wordWrap());
  EXPECT_EQ(list->textElideMode(), Qt::ElideNone);
  // Its column is narrower than the sentence on one line, so the row holds
  // several lines.
  const int one_line = list->fontMetrics().horizontalAdvance(QString::fromStdString(sentence));
  ASSERT_LT(list->columnWidth(1), one_line);
  EXPECT_GE(list->rowHeight(0), 2 * list->fontMetrics().lineSpacing());
  EXPECT_TRUE(testing::save_artifact(*d, "analysis-step-findings.png"));
}

TEST_F(AnalysisStep, TitlesOrBareKeysAndStepsSwitchedOff) {
  analysis_check() = [](const Json&) {
    return Findings{{"settlement", "Define at least two soil-settlement points."},
                    {"made_up", "A check of another kind."},
                    {"load_test", "Enter the test's loads."}};
  };
  MainWindow w(model::example_project("driven"));  // no load test: that step is off
  w.show();
  auto* d = dynamic_cast<WorkflowDialog*>(w.open_step("analysis"));
  auto* list = d->findChild<QTableWidget*>("InputCheck");
  ASSERT_EQ(list->rowCount(), 3);
  EXPECT_EQ(list->item(0, 0)->text(), "Loading / Soil Movement");
  EXPECT_EQ(list->item(1, 0)->text(), "made_up");
  EXPECT_EQ(list->item(2, 0)->text(), "Load Test");

  double_click_row(list, 2, 1);
  QTest::qWait(5);
  EXPECT_FALSE(d->isVisible());
  EXPECT_EQ(w.current_dialog(), d);  // nothing opened
  EXPECT_EQ(testing::checked_step(w), "analysis");
}

TEST_F(AnalysisStep, OkWithFindingsListedAppliesWithoutAMessage) {
  Json p = model::example_project("driven");
  p["loads"] = Json::array();
  MainWindow w(p);
  w.show();
  auto* d = dynamic_cast<WorkflowDialog*>(w.open_step("analysis"));
  d->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
  EXPECT_FALSE(d->isVisible());
  EXPECT_TRUE(d->findChild<QLabel*>("ErrorText")->text().isEmpty());
  EXPECT_TRUE(w.document().undo_stack().empty());  // the page edits nothing
}

TEST_F(AnalysisStep, ResultsWithoutCurrentResultsShowTheEmptyState) {
  MainWindow w(model::example_project("driven"));
  w.show();
  record_runs(w);
  auto* d = dynamic_cast<WorkflowDialog*>(w.open_step("results"));
  ASSERT_NE(d, nullptr);
  ASSERT_NE(d->findChild<ResultsWidget*>("result_widget"), nullptr);
  EXPECT_EQ(d->step_body()->stretch(
                d->step_body()->indexOf(d->findChild<ResultsWidget*>("result_widget"))),
            1);
  bool empty_caption = false;
  for (QLabel* l : d->findChild<ResultsWidget*>("result_widget")->findChildren<QLabel*>())
    empty_caption |= l->text() == NO_RESULTS_TEXT;
  EXPECT_TRUE(empty_caption);
  QPushButton* run = nullptr;
  for (QPushButton* b : d->findChild<ResultsWidget*>("result_widget")->findChildren<QPushButton*>())
    if (b->text() == "Run Analysis") run = b;
  ASSERT_NE(run, nullptr);
  run->click();  // the view closes its host dialog, then asks the window to run
  EXPECT_FALSE(d->isVisible());
  EXPECT_EQ(runs, std::vector<bool>{false});
}

// A CPT method without toe averaging: the step shows the advice the run
// will give, before it runs; with averaging on it shows none.
TEST_F(AnalysisStep, AdviceOnTheCptToeWithoutAveraging) {
  Json p = model::example_project("driven");
  p["capacity"]["methods"] = {"API", "Fugro"};
  p["materials"][0]["su_remolded"] = 10.0;  // the ICP clay law of Fugro needs it
  for (double averaging : {0.0, 1.5}) {
    SCOPED_TRACE(averaging);
    p["capacity"]["tip_average"] = averaging;
    MainWindow w(p);
    w.show();
    auto* d = dynamic_cast<WorkflowDialog*>(w.open_step("analysis"));
    ASSERT_NE(d, nullptr);
    auto* run = d->findChild<QPushButton*>("RunAnalysis");
    ASSERT_NE(run, nullptr);
    ASSERT_TRUE(run->isEnabled());
    auto* advice = d->findChild<QLabel*>("AnalysisAdvice");
    if (averaging == 0.0) {
      ASSERT_NE(advice, nullptr);
      EXPECT_TRUE(advice->text().startsWith(
          "Tip averaging radius is None: with Fugro qc is taken at the "
          "toe alone"));
      EXPECT_TRUE(advice->text().contains(QString::fromUtf8("Fugro-05 over \u00b1 1.5 D")));
      EXPECT_TRUE(testing::save_artifact(*d, "analysis-step-toe-advice.png"));
    } else {
      EXPECT_EQ(advice, nullptr);
    }
    d->reject();
  }
}

}  // namespace
}  // namespace tarvex::ui
