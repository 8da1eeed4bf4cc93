// Running the list: Run All and its two refusals, each file's row as its
// result arrives, Stop at every moment of a run, the history line, and the
// close that waits for the worker (or leaves it to the quit).
#include <QAction>
#include <QRegularExpression>
#include <QTimer>

#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "batch_fixture.h"
#include "engine/analysis/analysis.h"
#include "model/examples.h"
#include "ui/results/analysis_worker.h"
#include "ui/window/main_window/main_window.h"

namespace tarvex::testing {
namespace {

using ui::BatchDialog;
using ui::MainWindow;

// Follows the count of files that did not end as OK, as in "7 of 7 analysed: 3 OK, 4 with a
// problem…". When there are none, the summary ends after "OK.".
const QString PROBLEM = " with a problem (the status names it; hover for the notes).";

// Adds a way to stop the clock between the click on Run All and the first analysis, so that tests
// can look at the dialog, or press Stop, in that moment.
class BatchRun : public BatchTest {
 protected:
  // Holds each next worker at its start until the gate opens.
  void hold_at_start(const std::shared_ptr<Gate>& gate) {
    // The direct connection makes the gate hold the worker's own thread and leaves the test's
    // thread free. The hook stays set, so a later run in the same test is held as well.
    on_worker = [gate](ui::BatchWorker& w) {
      QObject::connect(
          &w, &QThread::started, &w, [gate] { gate->hold(); }, Qt::DirectConnection);
    };
  }
};

TEST_F(BatchRun, EveryFileGetsItsRowAndEveryFailureItsStatus) {
  MainWindow w;
  // Counted first, because the history need not be empty when the test starts.
  const std::size_t history_before = history().size();
  auto d = dialog(&w);
  // The order fixes the row numbers used below: three examples that succeed, then four files that
  // fail in different ways, namely a finding in the input, damaged content, a foreign file type
  // and a missing file.
  const std::vector<std::string> listed{
      path("driven.tvxp"),  path("drilled.tvxp"), path("downdrag.tvxp"), path("finding.tvxp"),
      path("damaged.tvxp"), path("pile.json"),    path("gone.tvxp")};
  d->add_paths(listed);
  // With the worker held, no result can arrive while the state just after the click is checked.
  auto gate = std::make_shared<Gate>();
  hold_at_start(gate);
  QTest::mouseClick(run_button(*d), Qt::LeftButton);
  // At once: every row waits, the number cells are empty, the summary stays,
  // and the run is in the history before any file is analysed.
  EXPECT_EQ(column(*d, 1), QStringList(7, "Waiting"));
  for (int c = 2; c <= 6; ++c) EXPECT_EQ(column(*d, c), QStringList(7, "")) << c;
  EXPECT_EQ(summary(*d)->text(), "Add Tarvex projects (*.tvxp), then Run All.");
  // Read while the gate is still shut, so the entry cannot have been written at the end of the
  // run.
  const std::vector<base::Json> h = history();
  ASSERT_EQ(h.size(), history_before + 1);
  std::string expected = "batch";
  for (const std::string& p : listed) expected += " \"" + p + "\"";
  EXPECT_EQ(h.back()["cmd"], expected);
  EXPECT_EQ(h.back()["src"], "gui");
  EXPECT_EQ(h.back()["ok"], true);
  EXPECT_EQ(h.back()["out"], "Multi-file analysis of 7 project files");  // what the log shows
  gate->open();
  wait_for_end(*d);

  // Row 4 is compared with its own result, because the rest of its reason is not fixed here; the
  // check after this one fixes how it begins.
  EXPECT_EQ(
      column(*d, 1),
      (QStringList{"OK", "OK", "OK", "Input error: Section 1: length and modulus must be positive.",
                   d->results()[4]->status.c_str(), "Unsupported file (Tarvex projects: *.tvxp)",
                   "Cannot open: gone.tvxp could not be read: No such file or directory."}));
  EXPECT_TRUE(d->results()[4]->status.starts_with("Cannot open: ")) << d->results()[4]->status;
  // Forces are plain decimals, movements may have a negative exponent such as "1.2e-05 mm", and
  // times have exactly one decimal.
  const QRegularExpression force("^\\d+(\\.\\d+)? kN$"), movement("^\\d+(\\.\\d+)?(e-\\d+)? mm$"),
      seconds("^\\d+\\.\\d$");
  for (int r = 0; r < 7; ++r) {
    SCOPED_TRACE(r);
    // The drilled example computes settlement only, and says so where the
    // capacity would stand; files that were not analysed leave it empty.
    const bool capacity = r == 0 || r == 2, settlement = r < 3;
    EXPECT_EQ(cell(*d, r, 2), capacity ? "API" : r == 1 ? "settlement mode: no capacity" : "");
    // The reason is written out in column 2 only. Columns 3 and 4 stay blank and give it as their
    // tooltip.
    for (int c = 2; c <= 4; ++c)
      EXPECT_EQ(table(*d)->item(r, c)->toolTip(), r == 1 ? "settlement mode: no capacity" : "")
          << c;
    EXPECT_EQ(force.match(cell(*d, r, 3)).hasMatch(), capacity) << cell(*d, r, 3).toStdString();
    EXPECT_EQ(force.match(cell(*d, r, 4)).hasMatch(), capacity) << cell(*d, r, 4).toStdString();
    EXPECT_EQ(movement.match(cell(*d, r, 5)).hasMatch(), settlement)
        << cell(*d, r, 5).toStdString();
    EXPECT_TRUE(seconds.match(cell(*d, r, 6)).hasMatch()) << cell(*d, r, 6).toStdString();
    // The number columns are aligned to the right in every row, also where the cell is empty.
    for (int c = 3; c <= 6; ++c)
      EXPECT_EQ(table(*d)->item(r, c)->textAlignment(), int(Qt::AlignRight | Qt::AlignVCenter));
  }
  // The finding's tooltip: its status, then every finding.
  QString tip = cell(*d, 3, 1);
  // The status and all notes can be joined here only because no note of this file equals its
  // status; the tooltip leaves such a note out.
  for (const std::string& note : d->results()[3]->notes) tip += "\n" + QString::fromStdString(note);
  EXPECT_EQ(table(*d)->item(3, 1)->toolTip(), tip);
  EXPECT_GE(d->results()[3]->notes.size(), 1u);
  EXPECT_EQ(summary(*d)->text(), "7 of 7 analysed: 3 OK, 4" + PROBLEM);
  // Still one entry more than at the start: the end of the run adds none.
  EXPECT_EQ(history().size(), history_before + 1);
  // The window's project was not touched.
  EXPECT_FALSE(w.modified());
}

TEST_F(BatchRun, EachResultFillsItsRowAndMarksTheNext) {
  auto d = dialog();
  d->add_paths({"a.tvxp", "b.tvxp", "c.tvxp"});
  // The results always match the rows in number, with a null pointer for a file that has no result
  // yet.
  ASSERT_EQ(d->results(), std::vector<ui::SummaryRowPtr>(3));  // listed, none analysed
  // The values show the rounding. Forces and movement keep four significant digits, so 1234.5678
  // becomes 1235, 617.28 becomes 617.3 and 12.3456 becomes 12.35. The time keeps one decimal, so
  // 1.26 becomes 1.3.
  script::SummaryRow ok = quick_row("a.tvxp");
  ok.method = "API";
  ok.nominal = 1234.5678;
  ok.design = 617.28;
  ok.force_unit = "kN";
  ok.head_movement = 12.3456;
  ok.movement_unit = "mm";
  ok.seconds = 1.26;
  d->row_finished(0, std::make_shared<const script::SummaryRow>(ok));
  EXPECT_EQ(QStringList({cell(*d, 0, 1), cell(*d, 0, 2), cell(*d, 0, 3), cell(*d, 0, 4),
                         cell(*d, 0, 5), cell(*d, 0, 6)}),
            (QStringList{"OK", "API", "1235 kN", "617.3 kN", "12.35 mm", "1.3"}));
  EXPECT_EQ(table(*d)->item(0, 1)->toolTip(), "OK");
  // row_finished itself marks the next row as running. The third row is blank and not "Waiting",
  // since that word is set by Run All and no run was started here.
  EXPECT_EQ(column(*d, 1), (QStringList{"OK", "Running\u2026", ""}));
  // While results arrive the summary only counts them; the split into OK and problems comes when a
  // run ends.
  EXPECT_EQ(summary(*d)->text(), "1 of 3 analysed.");

  // A row the table does not have changes nothing.
  d->row_finished(3, std::make_shared<const script::SummaryRow>(quick_row("x.tvxp")));
  // Rows 3 and -1 lie just outside the valid range of 0 to 2, one on each side.
  d->row_finished(-1, std::make_shared<const script::SummaryRow>(quick_row("x.tvxp")));
  EXPECT_EQ(d->results().size(), 3u);
  EXPECT_EQ(column(*d, 1), (QStringList{"OK", "Running\u2026", ""}));
  EXPECT_EQ(summary(*d)->text(), "1 of 3 analysed.");

  d->row_finished(1, std::make_shared<const script::SummaryRow>(quick_row("b.tvxp")));
  EXPECT_EQ(column(*d, 1), (QStringList{"OK", "OK", "Running\u2026"}));
  EXPECT_EQ(summary(*d)->text(), "2 of 3 analysed.");

  // Notes that repeat the status are left out of its tooltip; the last row
  // marks nothing below it.
  script::SummaryRow failed = quick_row("c.tvxp", "Analysis error: no root");
  // Two of the four notes equal the status, so the tooltip has three lines: the status once and
  // the two layers.
  failed.notes = {"Analysis error: no root", "layer 2", "Analysis error: no root", "layer 3"};
  d->row_finished(2, std::make_shared<const script::SummaryRow>(failed));
  EXPECT_EQ(table(*d)->item(2, 1)->toolTip(), "Analysis error: no root\nlayer 2\nlayer 3");
  // A failed file leaves its value cells blank but still shows its time.
  EXPECT_EQ(
      QStringList({cell(*d, 2, 2), cell(*d, 2, 3), cell(*d, 2, 4), cell(*d, 2, 5), cell(*d, 2, 6)}),
      (QStringList{"", "", "", "", "0.0"}));
  EXPECT_EQ(column(*d, 1), (QStringList{"OK", "OK", "Analysis error: no root"}));
  EXPECT_EQ(summary(*d)->text(), "3 of 3 analysed.");
}

// An analysed file's empty cell says why: its mode computes no such value.
// A file that failed says nothing there (its status does), and a row filled
// again keeps no reason of before.
TEST_F(BatchRun, AnEmptyCellSaysWhyItIsEmpty) {
  auto d = dialog();
  d->add_paths({"a.tvxp"});
  ASSERT_EQ(d->results(), std::vector<ui::SummaryRowPtr>(1));
  // Builds a result with only the values its flags ask for. What is not set stays as quick_row
  // left it, which the table shows as an empty value.
  const auto with = [](std::string mode, bool capacity, bool settlement, std::string status) {
    script::SummaryRow row = quick_row("a.tvxp", status);
    row.mode = std::move(mode);
    if (capacity) {
      row.method = "API";
      row.nominal = row.design = 100.0;
      row.force_unit = "kN";
    }
    if (settlement) {
      row.head_movement = 2.0;
      row.movement_unit = "mm";
    }
    return row;
  };
  struct Case {
    const char* why;
    script::SummaryRow row;
    QStringList cells;  // columns 2 to 5
    QString tip_2_to_4, tip_5;
  };
  const QString no_capacity = "settlement mode: no capacity";
  const QString no_settlement = "capacity mode: no settlement";
  // The order matters, as all cases fill the same row. The combined case comes after two that left
  // a reason, so it shows that both are removed. The failed file has settlement as its mode, so it
  // shows that the mode alone brings no reason: the status must be OK too.
  const std::vector<Case> cases{
      {"settlement mode", with("settlement", false, true, "OK"),
       {no_capacity, "", "", "2 mm"}, no_capacity, ""},
      {"capacity mode", with("capacity", true, false, "OK"),
       {"API", "100 kN", "100 kN", no_settlement}, "", no_settlement},
      {"combined, filled again after a reason", with("combined", true, true, "OK"),
       {"API", "100 kN", "100 kN", "2 mm"}, "", ""},
      {"a failed file", with("settlement", false, false, "Cancelled"), {"", "", "", ""}, "", ""},
  };
  // One dialog serves every case on purpose; a new one each time would hide a tooltip left over
  // from the case before.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    d->row_finished(0, std::make_shared<const script::SummaryRow>(c.row));
    EXPECT_EQ(QStringList({cell(*d, 0, 2), cell(*d, 0, 3), cell(*d, 0, 4), cell(*d, 0, 5)}),
              c.cells);
    for (int col = 2; col <= 4; ++col)
      EXPECT_EQ(table(*d)->item(0, col)->toolTip(), c.tip_2_to_4) << col;
    EXPECT_EQ(table(*d)->item(0, 5)->toolTip(), c.tip_5);
  }
}

TEST_F(BatchRun, TheHistoryLineSpellsEveryPathAsOneWord) {
  // A path goes in double quotes unless it has one in it, and then in single quotes. With both
  // kinds in the name it is cut into runs: it's "x".tvxp becomes "it's ", '"', "x", '"' and
  // ".tvxp", written without a gap so that they read as one word.
  struct Case {
    const char* name;
    std::vector<std::string> paths;
    std::string line;
  } cases[] = {
      {"double quotes",
       {"a.tvxp", "b c.tvxp", "/x/d.tvxp"},
       "batch \"a.tvxp\" \"b c.tvxp\" \"/x/d.tvxp\""},
      {"a double quote in a name",
       {"say \"hi\".tvxp", "a.tvxp"},
       "batch 'say \"hi\".tvxp' \"a.tvxp\""},
      // Quoted runs without a gap spell any name.
      {"a name with both quotes",
       {"it's \"x\".tvxp", "a.tvxp"},
       "batch \"it's \"'\"'\"x\"'\"'\".tvxp\" \"a.tvxp\""},
  };
  MainWindow w;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto d = dialog(&w);
    run_one = [](const std::string& p, const engine::CancelFn&) { return quick_row(p); };
    d->add_paths(c.paths);
    const std::size_t before = history().size();
    QTest::mouseClick(run_button(*d), Qt::LeftButton);
    wait_for_end(*d);
    const std::vector<base::Json> h = history();
    ASSERT_EQ(h.size(), before + 1);
    EXPECT_EQ(h.back()["cmd"], c.line);
    // arg() replaces every %1 at once, so three paths give "3 of 3 analysed: 3 OK.".
    EXPECT_EQ(summary(*d)->text(), QString("%1 of %1 analysed: %1 OK.").arg(c.paths.size()));
  }
}

TEST_F(BatchRun, RunAllRefusesAnEmptyListFirstThenARunningAnalysis) {
  // The window's own run holds until it is cancelled (the window's close
  // cancels it and waits).
  MainWindow::Services held;
  // The loop can be left only by the exception that check_cancel throws, so the analysis lasts as
  // long as the test needs it. The short sleep keeps it from using a whole processor core.
  held.analysis_function = [](const base::Json&, const engine::CancelFn& cancel,
                              const engine::ProgressFn&) -> engine::Result {
    for (;;) {
      engine::check_cancel(cancel);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  };
  MainWindow w(model::example_project("driven"), held);
  w.run_analysis();
  // Without a running analysis in the window, the second refusal below would have nothing to
  // refuse for.
  ASSERT_NE(w.running_analysis(), nullptr);
  // Counted after the window's own run has started, so that run cannot be taken for an entry of
  // the batch.
  const std::size_t before = history().size();
  auto d = dialog(&w);
  QTest::mouseClick(run_button(*d), Qt::LeftButton);  // disabled: nothing
  // Called directly to get past the disabled button. Both reasons to refuse hold at this moment,
  // so the single message shows which one is checked first.
  d->run_all();
  ASSERT_EQ(asked, (std::vector<QString>{"Multi-File Analysis | Add at least one project file."}));
  d->add_paths({path("driven.tvxp")});
  QTest::mouseClick(run_button(*d), Qt::LeftButton);
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[1], "Multi-File Analysis | Another analysis is still running.");
  EXPECT_FALSE(d->running());
  EXPECT_EQ(ui::running_kept_workers(), 0);
  // The refused run leaves the list as it was: one row with no result and a blank status, not
  // "Waiting".
  EXPECT_EQ(d->results().size(), 1u);
  EXPECT_EQ(d->results()[0], nullptr);
  EXPECT_EQ(cell(*d, 0, 1), "");
  EXPECT_EQ(history().size(), before);
}

TEST_F(BatchRun, StopInTheSecondOfFourFilesCancelsItAndRunsNoMore) {
  auto d = dialog();
  // The last path has an "x" added and is no project file. If the run went on after Stop, this row
  // would show a failure instead of "Not run".
  d->add_paths({path("driven.tvxp"), path("drilled.tvxp"), path("downdrag.tvxp"),
                path("driven.tvxp") + "x"});
  auto gate = std::make_shared<Gate>();
  run_one = held_at(gate, path("drilled.tvxp"));
  QTest::mouseClick(run_button(*d), Qt::LeftButton);
  // Both conditions are needed: the gate is entered on the worker's thread, while the first row
  // reaches the table through the event loop, so either can come first.
  QTRY_VERIFY_WITH_TIMEOUT(gate->entered() && summary(*d)->text() == "1 of 4 analysed.", 60000);
  EXPECT_EQ(column(*d, 1), (QStringList{"OK", "Running\u2026", "Waiting", "Waiting"}));
  QTest::mouseClick(stop_button(*d), Qt::LeftButton);
  wait_for_end(*d);
  EXPECT_TRUE(gate->saw_cancel());
  EXPECT_EQ(column(*d, 1), (QStringList{"OK", "Cancelled", "Not run", "Not run"}));
  // A cancelled file counts as analysed and as a problem, and files never started count as
  // neither. That gives 2 of 4, with one OK and one problem.
  EXPECT_EQ(summary(*d)->text(), "2 of 4 analysed: 1 OK, 1" + PROBLEM);
  EXPECT_TRUE(run_button(*d)->isEnabled());
  EXPECT_TRUE(csv_button(*d)->isEnabled());
  EXPECT_FALSE(stop_button(*d)->isEnabled());
}

TEST_F(BatchRun, StopOfTheOnlyFileLeavesItsCancelledRowToExport) {
  auto d = dialog();
  d->add_paths({path("driven.tvxp")});
  auto gate = std::make_shared<Gate>();
  run_one = held_at(gate, path("driven.tvxp"));
  QTest::mouseClick(run_button(*d), Qt::LeftButton);
  QTRY_VERIFY_WITH_TIMEOUT(gate->entered(), 60000);
  QTest::mouseClick(stop_button(*d), Qt::LeftButton);
  wait_for_end(*d);
  EXPECT_EQ(column(*d, 1), (QStringList{"Cancelled"}));
  EXPECT_EQ(summary(*d)->text(), "1 of 1 analysed: 0 OK, 1" + PROBLEM);
  // The cancelled row is a result like any other, so there is something to export.
  EXPECT_TRUE(csv_button(*d)->isEnabled());
}

TEST_F(BatchRun, StopBeforeTheFirstFileAnalysesNothing) {
  auto d = dialog();
  d->add_paths({path("driven.tvxp"), path("drilled.tvxp"), path("downdrag.tvxp")});
  // Atomic, because the worker's thread counts and the test's thread reads.
  std::atomic<int> calls{0};
  run_one = [&calls](const std::string& p, const engine::CancelFn&) {
    ++calls;
    return quick_row(p);
  };
  auto gate = std::make_shared<Gate>();
  hold_at_start(gate);
  QTest::mouseClick(run_button(*d), Qt::LeftButton);
  // Pressed while the worker is held at its start, so the stop is already set when it comes to the
  // first file.
  QTest::mouseClick(stop_button(*d), Qt::LeftButton);
  gate->open();
  wait_for_end(*d);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(column(*d, 1), QStringList(3, "Not run"));
  // No file was started, so there is no problem to count, and with no result Export stays off.
  EXPECT_EQ(summary(*d)->text(), "0 of 3 analysed: 0 OK.");
  EXPECT_FALSE(csv_button(*d)->isEnabled());
  EXPECT_TRUE(run_button(*d)->isEnabled());
}

TEST_F(BatchRun, AStopAfterTheLastAnalysisChangesNothing) {
  auto d = dialog();
  d->add_paths({"a.tvxp", "b.tvxp"});
  auto gate = std::make_shared<Gate>();
  // b's analysis is over; its row waits to be sent until the test lets go.
  run_one = [gate](const std::string& p, const engine::CancelFn&) {
    script::SummaryRow row = quick_row(p);
    // The row is made before the gate and the cancel function is ignored, so Stop arrives when b's
    // result exists but has not been sent. A result that is already made is kept as it is.
    if (p == "b.tvxp") gate->hold();
    return row;
  };
  QTest::mouseClick(run_button(*d), Qt::LeftButton);
  QTRY_VERIFY_WITH_TIMEOUT(gate->entered(), 60000);
  QTest::mouseClick(stop_button(*d), Qt::LeftButton);
  gate->open();
  wait_for_end(*d);
  EXPECT_EQ(column(*d, 1), (QStringList{"OK", "OK"}));
  EXPECT_EQ(summary(*d)->text(), "2 of 2 analysed: 2 OK.");
}

TEST_F(BatchRun, ASecondRunDropsTheOldResultsAtOnce) {
  auto d = dialog();
  // Both files fail, so the first run leaves statuses, a tooltip and a summary that differ clearly
  // from those of a fresh list.
  d->add_paths({path("finding.tvxp"), path("pile.json")});
  QTest::mouseClick(run_button(*d), Qt::LeftButton);
  wait_for_end(*d);
  const QString old_tip = table(*d)->item(0, 1)->toolTip();
  EXPECT_TRUE(old_tip.startsWith("Input error: ")) << old_tip.toStdString();
  auto gate = std::make_shared<Gate>();
  hold_at_start(gate);
  QTest::mouseClick(run_button(*d), Qt::LeftButton);
  // The old results go when the run starts, not when new ones replace them.
  EXPECT_EQ(d->results(), (std::vector<ui::SummaryRowPtr>{nullptr, nullptr}));
  EXPECT_EQ(column(*d, 1), QStringList(2, "Waiting"));
  // The tooltip and the summary keep the words of the last run while the worker is held; only the
  // results and the status texts are reset at the start.
  EXPECT_EQ(table(*d)->item(0, 1)->toolTip(), old_tip);
  EXPECT_EQ(summary(*d)->text(), "2 of 2 analysed: 0 OK, 2" + PROBLEM);
  gate->open();
  wait_for_end(*d);
  EXPECT_FALSE(d->results()[0] == nullptr);
}

TEST_F(BatchRun, ACloseDuringARunStopsItAndWaitsForTheWorker) {
  auto d = dialog();
  d->add_paths({path("driven.tvxp"), path("drilled.tvxp")});
  auto gate = std::make_shared<Gate>();
  run_one = held_at(gate, path("driven.tvxp"));
  d->show();
  QTest::mouseClick(run_button(*d), Qt::LeftButton);
  QTRY_VERIFY_WITH_TIMEOUT(gate->entered(), 60000);
  // A QPointer turns null when its object is deleted, so the later checks can tell a finished
  // worker from one that is gone.
  QPointer<ui::BatchWorker> w = worker;
  ASSERT_TRUE(w);
  // Escape dismisses the dialog through the same wait as the close box.
  QTest::keyClick(d.get(), Qt::Key_Escape);
  EXPECT_FALSE(d->isVisible());
  EXPECT_EQ(d->result(), QDialog::Rejected);
  // The checks follow the key press with no wait of their own, so the close itself must have
  // stopped the worker and waited for its thread to end.
  EXPECT_TRUE(gate->saw_cancel());
  ASSERT_TRUE(w);
  EXPECT_TRUE(w->isFinished());
}

TEST_F(BatchRun, TheCloseButtonWaitsTooAndTheRowsStayConsistent) {
  auto d = dialog();
  d->add_paths({path("driven.tvxp"), path("drilled.tvxp")});
  auto gate = std::make_shared<Gate>();
  run_one = held_at(gate, path("driven.tvxp"));
  d->show();
  QTest::mouseClick(run_button(*d), Qt::LeftButton);
  QTRY_VERIFY_WITH_TIMEOUT(gate->entered(), 60000);
  QPushButton* close = nullptr;
  for (QPushButton* b : d->findChildren<QPushButton*>())
    if (b->text() == "Close") close = b;
  ASSERT_TRUE(close);
  QTest::mouseClick(close, Qt::LeftButton);
  EXPECT_FALSE(d->isVisible());
  // The dialog is hidden but still exists, so what the worker sent last can still reach its rows.
  wait_for_end(*d);
  EXPECT_EQ(column(*d, 1), (QStringList{"Cancelled", "Not run"}));
}

TEST_F(BatchRun, AWorkerOutlivingTheCloseEndsCleanlyAtQuit) {
  // 30 ms is much shorter than the gate stays shut, so the close gives up waiting and leaves the
  // worker running.
  close_wait_ms = 30;
  auto d = dialog();
  d->add_paths({"a.tvxp"});
  auto gate = std::make_shared<Gate>();
  // A file that ignores the stop until the gate opens.
  run_one = [gate](const std::string& p, const engine::CancelFn&) {
    // The cancel function is never asked, so neither Stop nor the close can end this file early.
    gate->hold();
    return quick_row(p);
  };
  d->show();
  QTest::mouseClick(run_button(*d), Qt::LeftButton);
  QTRY_VERIFY_WITH_TIMEOUT(gate->entered(), 60000);
  QPointer<ui::BatchWorker> w = worker;
  d->close();
  EXPECT_FALSE(d->isVisible());
  d.reset();  // the window deletes a closed dialog; its worker must survive
  ASSERT_TRUE(w);
  EXPECT_TRUE(w->isRunning());
  // The worker that outlived its dialog is counted as kept, which is how the quit knows that there
  // is one to wait for.
  EXPECT_EQ(ui::running_kept_workers(), 1);
  // The gate has to be opened from another thread, because the test's own thread is busy with the
  // quit. The delay lets the quit begin while the worker is still held.
  std::thread releaser([gate] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    gate->open();
  });
  // Queued before exec(), so the event loop ends almost as soon as it starts, well before the gate
  // opens.
  QTimer::singleShot(0, qApp, [] { QCoreApplication::quit(); });
  qApp->exec();
  releaser.join();
  EXPECT_EQ(ui::running_kept_workers(), 0);
  // After the quit the worker may already be deleted, which leaves the pointer null; if it still
  // exists, its thread must have ended.
  if (w) {
    EXPECT_TRUE(w->isFinished());
  }
}

TEST_F(BatchRun, TheMenuEntryOpensAFreshModalDialogEachTime) {
  MainWindow w;
  w.show();
  std::vector<int> rows_seen;
  std::vector<bool> modal_over_window;
  std::vector<std::string> history_lines;
  // Runs inside the modal dialog's own event loop, while trigger() has not yet returned. It
  // therefore has to find the dialog as the active modal widget and close it as its last step, or
  // the test would never go on.
  auto inspect = [&] {
    auto* d = dynamic_cast<BatchDialog*>(QApplication::activeModalWidget());
    ASSERT_TRUE(d);
    modal_over_window.push_back(d->parentWidget() == &w && d->isModal());
    rows_seen.push_back(table(*d)->rowCount());
    d->add_paths({"a.tvxp"});
    // The dialog works for the window: its run is in the window's history.
    const std::size_t before = history().size();
    // Started without waiting for a result: the history line is written at the start, and the
    // close below stops the run.
    d->run_all();
    const std::vector<base::Json> h = history();
    if (h.size() == before + 1) history_lines.push_back(h.back()["cmd"].get<std::string>());
    d->close();
  };
  QAction* entry = nullptr;
  for (QAction* a : w.findChildren<QAction*>())
    if (a->text() == "Multi-File Analysis (Batch Run)\u2026") entry = a;
  ASSERT_NE(entry, nullptr);
  for (int i = 0; i < 2; ++i) {
    // The timer must be set before trigger(), which blocks until the dialog is closed.
    QTimer::singleShot(0, &w, inspect);
    entry->trigger();
  }
  // The first dialog was given a.tvxp before it closed, so zero rows the second time shows that a
  // new dialog was made and not the old one shown again.
  EXPECT_EQ(rows_seen, (std::vector<int>{0, 0}));
  EXPECT_EQ(modal_over_window, (std::vector<bool>{true, true}));
  EXPECT_EQ(history_lines, (std::vector<std::string>(2, "batch \"a.tvxp\"")));
  QTest::qWait(0);
  // Objects passed to deleteLater() wait for an event of their own. Sending these events here
  // makes sure that a closed dialog has been deleted before the window's children are counted.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(w.findChildren<BatchDialog*>().size(), 0);
  EXPECT_TRUE(asked.empty());
}

}  // namespace
}  // namespace tarvex::testing
