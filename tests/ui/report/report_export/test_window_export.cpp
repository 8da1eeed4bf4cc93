// The window's report export: the document built on the export's own
// thread while the worker writes it (its delayed busy dialog, Cancel and
// "Cancelling…", failures shown on the GUI thread, the thread's name), the
// export entry (suffixes, its own save dialog, the status line, the history
// line, warnings), a Close asked for while an export runs, and the one busy
// dialog of the whole export: its figures' steps, the worker's phases and a
// Cancel in each.
#include <pthread.h>

#include <QDir>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "engine/analysis/analysis.h"
#include "export_fixture.h"
#include "model/examples.h"
#include "report/builder.h"
#include "report/low_memory.h"
#include "report/snapshot.h"
#include "support/address_space.h"
#include "support/many_loads.h"
#include "support/process.h"
#include "support/user_env.h"
#include "ui/kit/message_box/message_box.h"
#include "ui/window/main_window/main_window.h"
#include "ui/window/report/report_figures.h"
#include "ui/window/window/services_fake.h"
#include "ui/window/window/window_fixture.h"
#include "ui/window/window/window_test_hook.h"

namespace tarvex::ui {
namespace {

namespace fs = std::filesystem;
using base::Json;
using namespace std::chrono_literals;
using testing::read_bytes;

// Writes a held document into the sink, as a builder would.
void send(const report::Document& document, report::DocumentSink& sink) {
  // Replays the finished document as one pass into the sink, so a fake builder can hand over a
  // ready report where the real one calls build_document.
  report::HeldDocument held(document, "Report");
  report::send_pass(held, sink);
}

// Fixture for exports from a real MainWindow with faked services. A test that replaces
// services.report_builder must open a window afterwards, since the window is handed its services
// when it is constructed.
class WindowExport : public tarvex::testing::WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    // The real command-line program is the worker unless a test installs a script in its place
    // after this.
    set_report_worker_program(TARVEX_CLI);
    open_window();
  }
  // A window on the driven example with the services as they are now.
  void open_window() {
    // Destroys the old window before the new one is built; assigning alone would leave two windows
    // alive during construction.
    win.reset();
    win = std::make_unique<MainWindow>(model::example_project("driven"), services.services());
  }
  void TearDown() override {
    // The window goes first, while the services it was given and the base fixture's set-up still
    // stand.
    win.reset();
    // The worker program is set through a free function and would outlive this fixture, so a
    // script from one test must not stay in force for the next.
    set_report_worker_program("");
    WindowTest::TearDown();
  }
  // A stand-in worker that only leaves a mark that it ran.
  void marking_worker() {
    const fs::path path = scratch / "worker.sh";
    // The temporary stream closes at the end of the statement, so the script is complete and no
    // longer open for writing when it is run. The script path and the mark both lie in the scratch
    // folder, and a test looks for "ran" there to tell whether a worker was started.
    std::ofstream(path) << "#!/bin/sh\ntouch '" << (scratch / "ran").native() << "'\n";
    ::chmod(path.c_str(), 0755);
    set_report_worker_program(path.native());
  }
  // The command of each history entry in order, so back() is the latest. An entry without "cmd"
  // throws and fails the test.
  std::vector<std::string> commands() const {
    std::vector<std::string> out;
    for (const Json& e : history()) out.push_back(e.at("cmd").get<std::string>());
    return out;
  }
  void expect_no_leftovers() {
    // An export may leave working folders in two places: beside the target, which these tests put
    // in the scratch folder, and in the system's temporary folder for the snapshot. Both must be
    // empty of them after success, failure and Cancel alike.
    EXPECT_EQ(testing::left_in(scratch.path(), EXPORT_FOLDER_PREFIX), std::vector<std::string>{});
    EXPECT_EQ(testing::left_in(QDir::tempPath().toStdString(), SNAPSHOT_FOLDER_PREFIX),
              std::vector<std::string>{});
  }

  // Declared before the window so that it is destroyed after it, as members go in reverse order.
  tarvex::testing::ServicesFake services;
  std::unique_ptr<MainWindow> win;
  tarvex::testing::ScratchFolder scratch;
};

// The progress dialog of the export, found without showing it.
QProgressDialog* export_dialog(MainWindow& w) {
  // Recognised by its label, so a dialog that already reads "Cancelling…" is not found and the
  // result is null.
  for (auto* d : w.findChildren<QProgressDialog*>())
    if (d->labelText().startsWith("Exporting")) return d;
  return nullptr;
}

// Runs fn on the GUI thread from the worker thread and waits for it.
void on_gui_thread(const std::function<void()>& fn) {
  // The blocking connection makes the caller wait until fn has run, which keeps fn's references to
  // the caller's locals valid. Called from the GUI thread itself it would deadlock.
  QMetaObject::invokeMethod(qApp, fn, Qt::BlockingQueuedConnection);
}

TEST_F(WindowExport, AQuickExportShowsNoDialogAndBuildsOnItsOwnThread) {
  std::string thread_name;
  services.report_builder = [&](const report::ReportInput& in, const Json& choices,
                                report::DocumentSink& sink, const std::function<bool()>& cancel) {
    // Linux limits a thread name to 15 characters and its terminator, so 32 bytes hold it;
    // "tarvex-report" has 13.
    char name[32] = {};
    pthread_getname_np(pthread_self(), name, sizeof name);
    thread_name = name;
    // The figures come drawn, from the GUI thread.
    EXPECT_FALSE(in.figures.empty());
    // Passes the export's own cancel check and sink on to the real builder, so apart from the
    // recorded name this is an ordinary build.
    report::build_document(in, choices, {.preview = false, .cancel = cancel}, sink);
  };
  open_window();
  const Json choices = {{"model2d", true}, {"inputs", false}};
  // Drawn before: the dialog's 250 ms count from the export's start.
  report_figures(win->project(), win->current_results(), choices, win->report_figure_cache());
  // Starts watching only once the figures are in the cache, so that their drawing time cannot
  // bring up a dialog.
  testing::DialogWatch watch;
  EXPECT_TRUE(win->export_report(QString::fromStdString((scratch / "r.html").native()), &choices));
  QEventLoop later;
  // Waits twice the dialog's 250 ms delay, so a timer left running after the export would still
  // bring its dialog up in front of the watch.
  QTimer::singleShot(500, &later, &QEventLoop::quit);
  later.exec();
  EXPECT_EQ(watch.seen, std::vector<std::string>{});
  EXPECT_EQ(thread_name, "tarvex-report");
  // With the inputs switched off the 2D model is the first section, hence the number 1 in its
  // heading.
  EXPECT_NE(read_bytes(scratch / "r.html").find("1. Model 2D</h2>"), std::string::npos);
  expect_no_leftovers();
}

TEST_F(WindowExport, CancelShowsCancellingUntilTheBuildStops) {
  // Written on the export's thread and read on the GUI thread, hence atomic.
  std::atomic<bool> stopped_early{false};
  services.report_builder = [&](const report::ReportInput&, const Json&, report::DocumentSink&,
                                const std::function<bool()>& cancel) {
    // The limit keeps a Cancel that never arrives from hanging the test: after 10 seconds the loop
    // ends, stopped_early stays false and the test fails.
    const auto until = std::chrono::steady_clock::now() + 10s;
    while (!cancel() && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(5ms);
    // The pause also keeps "Cancelling…" on the screen long enough for the watch to record it.
    std::this_thread::sleep_for(300ms);  // the next checkpoint is a while away
    // Asks a second time, because a Cancel once given must hold until the builder gets round to
    // stopping.
    stopped_early = cancel();
    // A builder stops by throwing this, and the export must report it as a cancellation and not as
    // a failure.
    throw report::ReportCancelled();
  };
  open_window();
  testing::DialogWatch watch;
  watch.on_visible = [](QProgressDialog& d) {
    // Only the first label leads to a click; once the dialog reads "Cancelling…" the callback does
    // nothing more.
    if (d.labelText() == "Exporting PDF report\u2026")
      if (auto* button = d.findChild<QPushButton*>()) button->click();
  };
  // A cancelled export must add no history line, so the count is compared before and after.
  const auto before = history().size();
  EXPECT_FALSE(win->export_report(QString::fromStdString((scratch / "r.pdf").native())));
  EXPECT_TRUE(stopped_early);
  EXPECT_EQ(watch.seen,
            (std::vector<std::string>{"Exporting PDF report\u2026", "Cancelling\u2026"}));
  EXPECT_EQ(win->status_label()->text(), "Report export cancelled");
  EXPECT_EQ(history().size(), before);
  EXPECT_FALSE(fs::exists(scratch / "r.pdf"));
  expect_no_leftovers();
}

TEST_F(WindowExport, ACancelWinsOverAFailingBuild) {
  services.report_builder = [&](const report::ReportInput&, const Json&, report::DocumentSink&,
                                const std::function<bool()>&) {
    // The builder is held until the Cancel has been delivered, so the Cancel surely comes before
    // the exception below. Without this wait either could come first.
    on_gui_thread([&] {
      // Emits the signal directly, since the dialog need not be visible this early and there may
      // be no button to click.
      if (auto* d = export_dialog(*win)) emit d->canceled();
    });
    // An error of this kind would normally end in a warning box. The empty list of questions below
    // shows that the earlier Cancel suppressed it.
    throw InputError("dropped");
  };
  open_window();
  asked.clear();
  EXPECT_FALSE(win->export_report(QString::fromStdString((scratch / "r.pdf").native())));
  EXPECT_EQ(asked, std::vector<QString>{});
  EXPECT_EQ(win->status_label()->text(), "Report export cancelled");
  expect_no_leftovers();
}

TEST_F(WindowExport, ANonFiniteNumberIsAWarningAndNoHistory) {
  services.report_builder = [](const report::ReportInput&, const Json&, report::DocumentSink& sink,
                               const std::function<bool()>&) {
    // This builder sends the NaN on without objecting, so the refusal has to come from the export
    // itself.
    send(testing::small_report(report::Num{std::nan(""), "nan"}), sink);
  };
  open_window();
  const auto before = history().size();
  EXPECT_FALSE(win->export_report(QString::fromStdString((scratch / "r.pdf").native())));
  EXPECT_EQ(asked, std::vector<QString>{"Export report | The report contains a non-finite number; "
                                        "run the analysis again."});
  EXPECT_EQ(history().size(), before);
  EXPECT_FALSE(fs::exists(scratch / "r.pdf"));
  expect_no_leftovers();
}

TEST_F(WindowExport, CancelInTheExportDriver) {
  const fs::path path = scratch / "slow.sh";
  // The exec replaces the shell with sleep, so ending the worker's process ends the sleep too and
  // leaves no child behind. The script reports no progress, so the dialog keeps its first label
  // until Cancel is pressed.
  std::ofstream(path) << "#!/bin/sh\nexec sleep 30\n";
  ::chmod(path.c_str(), 0755);
  set_report_worker_program(path.native());
  testing::DialogWatch watch;
  watch.on_visible = [](QProgressDialog& d) {
    if (d.labelText() == "Exporting PDF report\u2026")
      if (auto* button = d.findChild<QPushButton*>()) button->click();
  };
  const auto before = history().size();
  const Json choices = {{"inputs", true}};
  EXPECT_FALSE(win->export_report(QString::fromStdString((scratch / "r.pdf").native()), &choices));
  EXPECT_EQ(win->status_label()->text(), "Report export cancelled");
  EXPECT_EQ(history().size(), before);
  expect_no_leftovers();
}

// The Cancel button of an export's busy dialog.
QPushButton* cancel_button(QProgressDialog& dialog) {
  // Chosen by its text and not as the first button found. Null when there is none, which callers
  // check before clicking.
  for (auto* button : dialog.findChildren<QPushButton*>())
    if (button->text() == "Cancel") return button;
  return nullptr;
}

// A window holding the driven example with its result, an unsaved edit, and
// an old report at the target: what a Cancel must leave as it was.
class CancelledExport : public WindowExport {
 protected:
  // The steps are in order: the result is set on the unedited project, then the edit makes the
  // window modified, then the history is counted, so only the export could change that count. The
  // assertion leaves this helper alone, not the calling test.
  void open_with_result(const Json& project) {
    win = std::make_unique<MainWindow>(project, services.services());
    win->set_analysis_result(engine::analyze(win->project()).shared());
    Json edited = win->project();
    edited["info"]["name"] = "Pier 7";
    // apply_project gives a value that tests false when the edit was accepted.
    ASSERT_FALSE(win->apply_project(edited));
    // Bytes no writer would produce, so a target that was truncated or replaced before the Cancel
    // shows at once.
    std::ofstream(target) << "the old report";
    history_before = history().size();
  }
  // To be called after a cancelled export of target_text() on a window from open_with_result(),
  // whose file content, project name and history count it compares with.
  void expect_nothing_changed() {
    EXPECT_EQ(read_bytes(target), "the old report");
    EXPECT_EQ(win->project()["info"]["name"], "Pier 7");
    EXPECT_TRUE(win->modified());
    EXPECT_EQ(win->status_label()->text(), "Report export cancelled");
    EXPECT_EQ(history().size(), history_before);
    EXPECT_EQ(asked, std::vector<QString>{});
    expect_no_leftovers();
  }
  QString target_text() const { return QString::fromStdString(target.native()); }

  // Built from the base class's scratch folder, which is constructed before this member.
  const fs::path target = scratch / "r.pdf";
  std::size_t history_before = 0;
  const Json every_figure = {
      {"model2d", true}, {"model3d", true}, {"charts", true}, {"inputs", true}};
};

TEST_F(CancelledExport, CancelWhileTheFiguresAreDrawnStartsNoWorker) {
  open_with_result(model::example_project("driven"));
  marking_worker();
  std::vector<std::string> steps;  // the label at each move of the bar
  bool cancelling_at_once = false;
  // The export turns the event loop first once its dialog says which figure
  // comes: then its bar moves with each figure, and Cancel is pressed once
  // two are drawn.
  QTimer::singleShot(0, win.get(), [&] {
    auto* dialog = win->findChild<QProgressDialog*>("export_progress");
    // A failed assertion here leaves only the lambda; the export then runs on, and the check of
    // the number of steps fails the test.
    ASSERT_NE(dialog, nullptr);
    steps.push_back(dialog->labelText().toStdString());
    auto* bar = dialog->findChild<QProgressBar*>();
    ASSERT_NE(bar, nullptr);
    // The dialog pointer is copied because the outer lambda has returned by the time the bar
    // moves, while the test's own locals, taken by reference, still live. With the dialog as
    // context, the connection ends when it is destroyed.
    QObject::connect(bar, &QProgressBar::valueChanged, dialog, [&, dialog](int done) {
      steps.push_back(dialog->labelText().toStdString());
      // The bar's value is the number of figures done, so values other than 2 are only recorded.
      if (done != 2) return;
      dialog->show();  // as it is by now on a slower machine
      tarvex::testing::save_artifact(*dialog, "report-export-figures.png");
      QPushButton* cancel = cancel_button(*dialog);
      ASSERT_NE(cancel, nullptr);
      cancel->click();
      // Read straight after the click, before the event loop turns again: the label and the
      // disabled button must answer the press itself.
      cancelling_at_once = dialog->labelText() == "Cancelling\u2026" && !cancel->isEnabled();
    });
  });
  EXPECT_FALSE(win->export_report(target_text(), &every_figure));

  // The label at 0 and the moves to 1 and 2 make three. A fourth would mean that another figure
  // was drawn after Cancel.
  ASSERT_EQ(steps.size(), 3u);
  // Takes the total from the label, so that "0/7" gives "7", and the test need not fix how many
  // charts the example has.
  const std::string count = steps[0].substr(steps[0].find('/') + 1);
  EXPECT_GE(std::stoi(count), 5) << steps[0];  // both models and the charts
  EXPECT_EQ(steps, (std::vector<std::string>{"Drawing the figures 0/" + count,
                                             "Drawing the figures 1/" + count,
                                             "Drawing the figures 2/" + count}));
  EXPECT_TRUE(cancelling_at_once);
  // Stopped before the next figure; nothing of the export was made.
  std::vector<std::string> drawn;
  // The cache holds what was drawn before the stop, which names the two figures that the bar
  // counted.
  for (const auto& [key, figure] : win->report_figure_cache().figures) drawn.push_back(key);
  EXPECT_EQ(drawn, (std::vector<std::string>{"model2d", "model3d"}));
  EXPECT_FALSE(fs::exists(scratch / "ran"));
  expect_nothing_changed();
}

// A stand-in worker that reports each phase of a PDF's writing and waits for
// the test's word ("go-<n>" in its folder) before the next.
void phased_worker(const fs::path& folder) {
  // Needs the folder to be free of go-1 and go-2 from an earlier run, as the script would pass its
  // waits at once.
  const fs::path path = folder / "phases.sh";
  // The script works inside the folder, so the go files are relative names. Each line "progress
  // what count" on its output reaches the dialog as words: "parts 3" is shown as "3 parts laid
  // out". The final sleep holds the worker in its last phase, so that Cancel is what ends it.
  std::ofstream(path) << "#!/bin/sh\n"
                         "cd '"
                      << folder.native()
                      << "'\n"
                         "echo 'progress started 1'\n"
                         "echo 'progress parts 3'\n"
                         "until [ -e go-1 ]; do sleep 0.01; done\n"
                         "echo 'progress pages 2'\n"
                         "until [ -e go-2 ]; do sleep 0.01; done\n"
                         "echo 'progress outline 1'\n"
                         "exec sleep 30\n";
  ::chmod(path.c_str(), 0755);
  set_report_worker_program(path.native());
}

TEST_F(CancelledExport, EveryPhaseOfTheWritingShowsAndCancelStopsIt) {
  open_with_result(model::example_project("driven"));
  phased_worker(scratch.path());
  testing::DialogWatch watch;
  bool cancelling_at_once = false;
  watch.on_visible = [&](QProgressDialog& d) {
    const QString label = d.labelText();
    // Creating the empty file releases the script. It is made only once the label has been seen,
    // so no phase can pass too quickly for the watch.
    if (label == "Exporting PDF report\u2026 3 parts laid out") std::ofstream(scratch / "go-1");
    if (label == "Exporting PDF report\u2026 2 pages") std::ofstream(scratch / "go-2");
    // The click waits for the last phase, so all three labels are recorded before the export is
    // stopped.
    if (label != "Exporting PDF report\u2026 adding the outline and links") return;
    QPushButton* cancel = cancel_button(d);
    ASSERT_NE(cancel, nullptr);
    cancel->click();
    cancelling_at_once = d.labelText() == "Cancelling\u2026" && !cancel->isEnabled();
  };
  const Json choices = {{"inputs", true}};
  EXPECT_FALSE(win->export_report(target_text(), &choices));
  std::vector<std::string> seen = watch.seen;
  // Shown after 250 ms: the worker may have told its first count by then.
  // The export may end before the watch sees "Cancelling…".
  if (!seen.empty() && seen.front() == "Exporting PDF report\u2026") seen.erase(seen.begin());
  if (!seen.empty() && seen.back() == "Cancelling\u2026") seen.pop_back();
  EXPECT_EQ(seen,
            (std::vector<std::string>{"Exporting PDF report\u2026 3 parts laid out",
                                      "Exporting PDF report\u2026 2 pages",
                                      "Exporting PDF report\u2026 adding the outline and links"}));
  EXPECT_TRUE(cancelling_at_once);
  expect_nothing_changed();
}

TEST_F(CancelledExport, CancelWhileTheRealWorkerWritesPages) {
  Json project = model::example_project("driven");
  // With 100 load cases the report is long enough for its pages to be still in the writing when
  // the click comes.
  project["loads"] = tarvex::testing::many_loads(project.at("loads"), 100);
  open_with_result(project);
  testing::DialogWatch watch;
  bool pressed = false;
  bool cancelling_at_once = false;
  watch.on_visible = [&](QProgressDialog& d) {
    // The label must carry a page count in the plural, which shows that the real worker is
    // writing; "1 page" is passed over. The flag allows one press only.
    if (pressed || !d.labelText().endsWith(" pages")) return;
    QPushButton* cancel = cancel_button(d);
    ASSERT_NE(cancel, nullptr);
    cancel->click();
    pressed = true;
    cancelling_at_once = d.labelText() == "Cancelling\u2026" && !cancel->isEnabled();
  };
  const Json choices = {{"inputs", true}, {"profiles", true}};
  EXPECT_FALSE(win->export_report(target_text(), &choices));
  // Guards against an empty success: had the export ended before any page count was shown, nothing
  // would have been cancelled.
  EXPECT_TRUE(pressed);
  EXPECT_TRUE(cancelling_at_once);
  expect_nothing_changed();
}

TEST_F(WindowExport, TargetSuffixes) {
  const Json choices = {{"inputs", true}};
  struct Case {
    std::string given;
    std::string written;
    // The first bytes expected in the file, enough to tell the formats apart: a Word file is a ZIP
    // package and so starts with "PK".
    std::string starts;  // "" : refused
  };
  // A name without a suffix becomes a PDF, a suffix in capitals is accepted and kept as typed, and
  // an unknown one is refused with a warning and no history line.
  const std::vector<Case> cases{
      {"Pier 4", "Pier 4.pdf", "%PDF-"},
      {"Pier 4.docx", "Pier 4.docx", "PK"},
      {"Pier 4.HTML", "Pier 4.HTML", "<html>"},
      {"Pier 4.txt", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.given);
    asked.clear();
    const auto before = history().size();
    const bool ok =
        win->export_report(QString::fromStdString((scratch / c.given).native()), &choices);
    EXPECT_EQ(ok, !c.written.empty());
    if (c.written.empty()) {
      EXPECT_EQ(asked, std::vector<QString>{"Export report | Choose a PDF, Word, Excel or HTML "
                                            "report filename."});
      EXPECT_EQ(history().size(), before);
      continue;
    }
    EXPECT_EQ(read_bytes(scratch / c.written).substr(0, c.starts.size()), c.starts);
    EXPECT_EQ(win->status_label()->text().toStdString(), "Report exported \u00b7 " + c.written);
    // Must stop here on failure, since the checks below read the last entry as this case's own.
    ASSERT_EQ(history().size(), before + 1);
    EXPECT_EQ(commands().back(), "export \"" + (scratch / c.written).native() + "\" with=inputs");
    // What the Command Line shows in place of the command: a PDF counts its pages.
    const std::string outcome = history().back().at("out").get<std::string>();
    if (c.starts == "%PDF-") {
      const std::string info =
          tarvex::testing::run_process({"pdfinfo", (scratch / c.written).native()}).output;
      const std::size_t at = info.find("Pages:");
      ASSERT_NE(at, std::string::npos) << info;
      // Skips the six characters of "Pages:"; stoi passes over the blanks before the number.
      const int pages = std::stoi(info.substr(at + 6));
      EXPECT_EQ(outcome, "Report exported: Pier 4.pdf (" + std::to_string(pages) +
                             (pages == 1 ? " page)" : " pages)"));
    } else {
      EXPECT_EQ(outcome, "Report exported: " + c.written);
    }
  }
  expect_no_leftovers();
}

TEST_F(WindowExport, TheWindowsOwnDialog) {
  // A reference into the fake, so answers set after the window was opened still reach it.
  auto& chooser = services.report_file;
  const Json choices = {{"inputs", true}};
  // No answer: the dialog is cancelled.
  EXPECT_FALSE(win->export_report(QString(), &choices));
  ASSERT_EQ(chooser.asked.size(), 1u);
  EXPECT_EQ(chooser.asked[0].title, "Export report");
  EXPECT_EQ(chooser.asked[0].proposed, "Tarvex-report.pdf");
  EXPECT_EQ(chooser.asked[0].filters, "PDF document (*.pdf);;HTML report (*.html)");

  chooser.answers = {QString::fromStdString((scratch / "x.HTML").native())};
  EXPECT_TRUE(win->export_report(QString(), &choices));
  EXPECT_EQ(read_bytes(scratch / "x.HTML").substr(0, 6), "<html>");

  // The window's dialog offers only PDF and HTML, so a name ending in .docx is completed with
  // .pdf: y.docx becomes y.docx.pdf. A .docx path given directly to export_report is written as
  // Word instead.
  const QString docx = QString::fromStdString((scratch / "y.docx").native());
  chooser.answers = {docx};
  EXPECT_TRUE(win->export_report(QString(), &choices));
  EXPECT_EQ(read_bytes(scratch / "y.docx.pdf").substr(0, 5), "%PDF-");
  EXPECT_FALSE(fs::exists(scratch / "y.docx"));

  // An existing completed name is asked about; No keeps it.
  chooser.answers = {docx};
  // The file chooser was answered with y.docx, which does not exist, so the window itself has to
  // ask about the completed name.
  answers = {QMessageBox::No};
  asked.clear();
  EXPECT_FALSE(win->export_report(QString(), &choices));
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_TRUE(asked[0].endsWith("y.docx.pdf already exists. Replace it?"))
      << asked[0].toStdString();
  // One cancelled call, x.HTML, and y.docx twice.
  ASSERT_EQ(chooser.asked.size(), 4u);
  for (const auto& question : chooser.asked) EXPECT_EQ(question.parent, win.get());
}

TEST_F(WindowExport, HistoryListsTheChoicesAndQuotesThePath) {
  marking_worker();
  const fs::path path = scratch / "worker.sh";
  // Rewrites the script that marking_worker() installed, which stays executable. The worker's
  // third argument is the file to write, and one line is enough for the export to succeed.
  std::ofstream(path) << "#!/bin/sh\necho x > \"$3\"\n";
  // The history line is expected to name inputs as chosen and model2d and chart:tz as left out;
  // charts and "Odd Key" do not appear in it although they are true.
  const Json choices = {{"inputs", true},
                        {"model2d", false},
                        {"charts", true},
                        {"Odd Key", true},
                        {"chart:tz", false}};
  EXPECT_TRUE(
      win->export_report(QString::fromStdString((scratch / "say \"hi\".pdf").native()), &choices));
  // A path holding double quotes is put in single quotes, where the plain path further down gets
  // double ones.
  EXPECT_EQ(commands().back(), "export '" + (scratch / "say \"hi\".pdf").native() +
                                   "' with=inputs without=model2d,chart:tz");
  // Without choices of its own the export takes the project's.
  Json project = win->project();
  project["report"]["inputs"] = false;
  project["report"]["geometry"] = false;
  ASSERT_FALSE(win->apply_project(project));
  EXPECT_TRUE(win->export_report(QString::fromStdString((scratch / "b.pdf").native())));
  EXPECT_EQ(commands().back(),
            "export \"" + (scratch / "b.pdf").native() +
                "\" with=capacity,settlement,profiles,transfer without=inputs,geometry");
}

TEST_F(WindowExport, CloseWaitsForTheExport) {
  services.report_builder = [](const report::ReportInput& in, const Json& choices,
                               report::DocumentSink& sink, const std::function<bool()>& cancel) {
    // Keeps the export running well past the 100 ms at which the Close is asked for.
    std::this_thread::sleep_for(300ms);
    report::build_document(in, choices, {.preview = false, .cancel = cancel}, sink);
  };
  open_window();
  Json changed = win->project();
  changed["info"]["name"] = "Changed";
  win->apply_project(changed);  // unsaved: a real close asks first
  bool closed_during = false;
  // Fires in the event loop the export turns while it waits. close() must come back at once,
  // without closing and without asking, which closed_during and the empty list of questions
  // confirm.
  QTimer::singleShot(100, win.get(), [&] {
    win->close();
    closed_during = true;
  });
  // Queued for the question that comes only after the export, and Discard lets the postponed close
  // go through.
  answers = {QMessageBox::Discard};
  const Json choices = {{"inputs", true}};
  EXPECT_TRUE(win->export_report(QString::fromStdString((scratch / "c.html").native()), &choices));
  EXPECT_TRUE(closed_during);
  EXPECT_TRUE(asked.empty());  // nothing asked while the export ran
  // Gives the postponed close its turn in the event loop, which export_report has already left.
  QEventLoop later;
  QTimer::singleShot(100, &later, &QEventLoop::quit);
  later.exec();
  EXPECT_EQ(asked, std::vector<QString>{"Unsaved changes | Save changes to the current project?"});
  EXPECT_FALSE(window_view(*win).exporting);
}

}  // namespace
}  // namespace tarvex::ui

namespace tarvex::ui {
namespace {

// The window's report export with too little memory is refused before
// anything is drawn or written, with the sentence in a warning box; the
// window and its unsaved edit stay. In a process of its own, whose address
// space is capped just above what it holds.
TEST(WindowLowMemoryDeathTest, ExportFailsWithTheSentenceAndTheEditStays) {
  // The threadsafe style runs the test binary again for the child instead of continuing in a bare
  // fork, so the child starts without the threads and Qt state of earlier tests.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The child's verdict is its exit code: 0 only if the export failed, no file was made, the edit
  // was kept and exactly one warning had the expected words. The alarm ends a hung child after 60
  // seconds. The address space cap covers the export alone and is lifted before the results are
  // printed and compared, and _Exit leaves without running destructors.
  EXPECT_EXIT(
      {
        ::alarm(60);
        tarvex::testing::qt_app();
        tarvex::testing::ScratchUserEnvironment env;
        std::vector<QString> asked;
        message_box::set_answerer([&](const message_box::Request& r) {
          // Recorded here and printed by the child at the end, so that a failure shows which boxes
          // came up.
          asked.push_back(r.title + " | " + r.text);
          // Answers the box in the user's place, as nobody could close it in the child.
          return std::optional<int>(QMessageBox::Close);
        });
        set_report_worker_program(TARVEX_CLI);
        auto win = std::make_unique<MainWindow>(model::example_project("driven"));
        Json edited = win->project();
        edited["info"]["name"] = "Pier 7";
        win->apply_project(edited);
        const fs::path target = env.root() / "report.pdf";
        tarvex::testing::cap_address_space(report::FIGURE_MEMORY / 2);
        const bool exported = win->export_report(QString::fromStdString(target.native()));
        tarvex::testing::lift_address_space_cap();
        for (const QString& a : asked) std::fprintf(stderr, "asked: %s\n", qPrintable(a));
        const bool kept = win->project()["info"]["name"] == "Pier 7" && win->modified();
        const bool refused = asked.size() == 1 &&
                             asked[0].startsWith("Export report | This report would need about ") &&
                             asked[0].contains("; this session may use 16 MB. ");
        std::_Exit(!exported && !fs::exists(target) && kept && refused ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

// A project whose input tables alone make a report of many thousand pages:
// the driven example with long manual shaft curves.
Json many_page_project(int curves, int points) {
  // The input tables get curves times points rows: 16 curves of 10,000 points make 160,000 rows
  // and 18 make 180,000.
  Json p = model::example_project("driven");
  Json list = Json::array();
  for (int c = 0; c < curves; ++c) {
    Json rows = Json::array();
    // Both columns rise steadily from zero, so each curve starts at the origin.
    for (int i = 0; i < points; ++i)
      rows.push_back(Json{{"movement", 0.0001 * i}, {"resistance", 0.01 * i}});
    // Ids count from 0 and names from 1, and each curve lies one unit deeper than the last, so no
    // two share an id, a name or a depth.
    list.push_back(Json{{"id", "c" + std::to_string(c)},
                        {"name", "Curve " + std::to_string(c + 1)},
                        {"depth", 1.0 + c},
                        {"points", std::move(rows)}});
  }
  p["transfer"]["shaft_curves"] = std::move(list);
  return p;
}

TEST_F(WindowExport, AReportOfManyPagesIsAskedForFirst) {
  const Json choices = {{"inputs", true}};
  const struct {
    const char* name;
    int curves;
    bool asked;
  } cases[] = {
      {"about 5,000 pages: written without asking", 16, false},
      {"over 5,000 pages: asked, and No writes nothing", 18, true},
  };
  // What is written: a small document stands in for the long one.
  services.report_builder = [](const report::ReportInput&, const Json&, report::DocumentSink& sink,
                               const std::function<bool()>&) {
    // The question must therefore rest on the estimate made from the project and its choices, as
    // the document actually built is tiny.
    send(testing::small_report(), sink);
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Json p = many_page_project(c.curves, 10000);
    // No result is passed, as these windows hold none either and only the inputs are chosen.
    const std::uint64_t pages = report::report_size(p, nullptr, choices).pages();
    // Confirms that the case lies on its intended side of the limit before the window is tried.
    // Exactly 5,000 pages would still count as not asked.
    ASSERT_EQ(pages > 5000, c.asked) << pages;
    win = std::make_unique<MainWindow>(p, services.services());
    asked.clear();
    // Set in both cases: if the shorter report did ask, the No would stop it and the checks of the
    // result and the file would fail.
    answers = {QMessageBox::No};
    const std::size_t history_before = history().size();
    const fs::path target = scratch / (std::string(c.asked ? "asked" : "quiet") + ".pdf");
    const bool ok = win->export_report(QString::fromStdString(target.native()), &choices);
    EXPECT_EQ(ok, !c.asked);
    EXPECT_EQ(fs::exists(target), !c.asked);
    if (!c.asked) {
      EXPECT_EQ(asked, std::vector<QString>{});
      continue;
    }
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].toStdString(),
              "Export report | This report will have about " + std::to_string(pages) +
                  " pages (an estimate from the tables chosen), and writing it can take many "
                  "minutes. Export it anyway?");
    // Declining the question counts as a cancellation, with the same status line and no history
    // entry.
    EXPECT_EQ(win->status_label()->text(), "Report export cancelled");
    EXPECT_EQ(history().size(), history_before);
  }
}

TEST_F(WindowExport, TheProgressWordsCountInTheSingularAndTheDialogKeepsItsWidth) {
  // Only a count of 1 takes the singular, so 0 gives "0 pages". The outline has words without a
  // count, and "start" has none at all.
  const struct {
    const char* what;
    long long done;
    const char* words;
  } cases[] = {
      {"blocks planned", 1, "1 block planned"},
      {"blocks planned", 2, "2 blocks planned"},
      {"pages", 1, "1 page"},
      {"pages", 0, "0 pages"},
      {"parts", 1, "1 part laid out"},
      {"tables", 12, "12 tables"},
      {"blocks", 1, "1 block"},
      {"outline", 0, "adding the outline and links"},
      {"start", 1, ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(progress_words(c.what, c.done).toStdString(), c.words) << c.what << " " << c.done;

  // Made without an export behind it. It is a child of the window, which is how export_dialog
  // finds it.
  ExportDialog dialog(win.get(), "pdf");
  QProgressDialog* shown = export_dialog(*win);
  ASSERT_NE(shown, nullptr);
  // Shown by hand so that its width can be measured without waiting for the delay.
  shown->show();
  QCoreApplication::processEvents();
  const int width = shown->width();
  // From one digit to eight, so a dialog that grew with its label would be caught.
  for (long long done : {1LL, 12LL, 1234LL, 12345678LL}) {
    dialog.show_step(dialog.exporting() + " " + progress_words("blocks planned", done));
    // Lets any resize caused by the new label take effect before the width is read.
    QCoreApplication::processEvents();
    EXPECT_EQ(shown->width(), width) << done;
  }
  dialog.show_step(dialog.exporting() + " " + progress_words("outline", 0));
  QCoreApplication::processEvents();
  EXPECT_EQ(shown->width(), width);
}

}  // namespace
}  // namespace tarvex::ui
