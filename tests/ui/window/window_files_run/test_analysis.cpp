// Run Analysis in the window: the worker thread, the busy dialog with
// Cancel, and what the window keeps and says when a run ends.
#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <cstdlib>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/log.h"
#include "app/logging_setup.h"
#include "base/errors.h"
#include "engine/analysis/analysis.h"
#include "engine/analysis/fingerprint.h"
#include "model/examples.h"
#include "run_fixture.h"
#include "support/files.h"
#include "ui/results/analysis_worker.h"
#include "ui/window/main_window/main_window.h"
#include "ui/window/window/services_fake.h"
#include "ui/window/window/window_fixture.h"
#include "ui/window/window/window_test_hook.h"
#include "ui/window/window/window_widgets.h"

namespace tarvex::ui {
namespace {

using base::Json;
using testing::FakeAnalysis;

class Run : public testing::WindowTest {
 protected:
  void TearDown() override {
    app::configure_root_logger(app::LogLevel::warning, {});
    WindowTest::TearDown();
  }
  int run_entries() {
    int n = 0;
    for (const Json& e : history())
      if (e["cmd"] == "run") {
        ++n;
        EXPECT_EQ(e["ok"], true);
        EXPECT_EQ(e["out"], "Analysis complete.");
        EXPECT_EQ(e["src"], "gui");
      }
    return n;
  }
};

const auto OLDER = std::make_shared<const Json>(Json{{"input_hash", "older run"}});

Json with(Json doc, const char* block, const char* key, const Json& value) {
  doc[block][key] = value;
  return doc;
}

QAbstractButton* cancel_button(QProgressDialog* busy) {
  for (QPushButton* b : busy->findChildren<QPushButton*>())
    if (b->text() == "Cancel") return b;
  return nullptr;
}

// Each outcome of a run on the driven example, from the moment the busy
// dialog is up. An earlier result is held when the run starts.
TEST_F(Run, OutcomesOfARun) {
  struct Case {
    const char* name;
    bool polls_cancel;
    std::function<void()> fail;
    std::function<void(MainWindow&)> during;  // while the run waits
    QString status;
    bool stored;  // the run's result replaced the older one
    std::vector<QString> boxes;
    bool results_opened;
  };
  const auto throws_analysis_error = [](const char* text) {
    return [text] { throw AnalysisError(text); };
  };
  const std::vector<Case> cases = {
      {"success", true, {}, {}, "Analysis complete", true, {}, true},
      {"cancel keeps the older result",
       true,
       {},
       [](MainWindow& w) {
         QProgressDialog* busy = testing::busy_dialog(w);
         cancel_button(busy)->click();
         // Heard at once, and said until the worker ends.
         EXPECT_TRUE(busy->isVisible());
         EXPECT_EQ(busy->labelText(), "Cancelling\u2026");
         EXPECT_FALSE(cancel_button(busy)->isEnabled());
         EXPECT_EQ(w.status_label()->text(), "Cancelling\u2026");
         EXPECT_FALSE(testing::action(w, "run_action")->isEnabled());
       },
       "Analysis cancelled",
       false,
       {},
       false},
      {"interruption after the last check",
       false,
       {},
       [](MainWindow& w) { w.running_analysis()->requestInterruption(); },
       "Analysis cancelled",
       false,
       {},
       false},
      {"an input edit during the run",
       true,
       {},
       [](MainWindow& w) { w.apply_project(with(w.project(), "water", "depth", 3.0)); },
       "Input changed during analysis \u00b7 run again",
       false,
       {},
       false},
      {"a units-only change during the run",
       true,
       {},
       [](MainWindow& w) {
         w.apply_project(with(w.project(), "options", "units", "US"));
         w.apply_project(with(w.project(), "info", "name", "Renamed"));
       },
       "Analysis complete",
       true,
       {},
       true},
      {"a message of several lines",
       true,
       throws_analysis_error("Pile too short\nsecond line"),
       {},
       "Analysis failed \u00b7 Pile too short",
       false,
       {"Analysis | Pile too short\nsecond line"},
       false},
      {"an empty message",
       true,
       throws_analysis_error(""),
       {},
       "Analysis failed \u00b7 Unknown error",
       false,
       {"Analysis | "},
       false},
      {"a failure in markup is shown literally",
       true,
       throws_analysis_error("Layer <b>2</b>"),
       {},
       "Analysis failed \u00b7 Layer <b>2</b>",
       false,
       {"Analysis | <p>Layer &lt;b&gt;2&lt;/b&gt;</p>"},
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    asked.clear();
    FakeAnalysis fake;
    fake.polls_cancel = c.polls_cancel;
    fake.fail = c.fail;
    fake.released = !c.during;
    testing::ServicesFake services;
    services.analysis = fake.fn();
    MainWindow w(model::example_project("driven"), services.services());
    w.show();
    w.set_analysis_result(OLDER);
    const int entries_before = run_entries();
    w.run_analysis();
    ASSERT_NE(w.running_analysis(), nullptr);
    ASSERT_NE(testing::busy_dialog(w), nullptr);
    EXPECT_TRUE(testing::busy_dialog(w)->isVisible());
    EXPECT_FALSE(testing::action(w, "run_action")->isEnabled());
    if (c.during) {
      ASSERT_TRUE(QTest::qWaitFor([&] { return fake.started.load(); }, 10000));
      c.during(w);
      fake.released = true;
    }
    ASSERT_TRUE(testing::wait_for_run_end(w));
    EXPECT_EQ(w.status_label()->text(), c.status);
    EXPECT_EQ(w.analysis_result() != OLDER, c.stored);
    if (c.stored) {
      EXPECT_EQ((*w.analysis_result())["input_hash"], engine::fingerprint(w.project()));
    }
    EXPECT_EQ(asked, c.boxes);
    EXPECT_EQ(run_entries() - entries_before, c.stored ? 1 : 0);
    EXPECT_EQ(testing::checked_step(w) == "results" && w.current_dialog() &&
                  w.current_dialog()->isVisible(),
              c.results_opened);
    EXPECT_EQ(testing::busy_dialog(w), nullptr);
    EXPECT_TRUE(testing::action(w, "run_action")->isEnabled());
    EXPECT_FALSE(window_view(w).analysis_succeeded);
    EXPECT_EQ(fake.calls, 1);
  }
}

// Guards before a run: a second call, a visible step dialog, findings.
TEST_F(Run, WhatKeepsARunFromStarting) {
  FakeAnalysis fake;
  fake.released = false;
  testing::ServicesFake services;
  services.analysis = fake.fn();
  MainWindow w(model::example_project("driven"), services.services());
  w.show();
  w.run_analysis();
  AnalysisWorker* first = w.running_analysis();
  QProgressDialog* busy = testing::busy_dialog(w);
  ASSERT_NE(first, nullptr);
  w.status_label()->setText("unchanged");
  w.run_analysis();  // as the Command Line could while F9 is off
  EXPECT_EQ(w.running_analysis(), first);
  EXPECT_EQ(testing::busy_dialog(w), busy);
  EXPECT_EQ(w.status_label()->text(), "unchanged");
  fake.released = true;
  ASSERT_TRUE(testing::wait_for_run_end(w));
  EXPECT_EQ(fake.calls, 1);

  // A visible step dialog comes to the front instead; a hidden one does not stop the run.
  ASSERT_EQ(testing::checked_step(w), "results");
  w.current_dialog()->hide();
  QDialog* step = w.open_step("geometry");
  ASSERT_NE(step, nullptr);
  w.run_analysis();
  EXPECT_EQ(w.running_analysis(), nullptr);
  EXPECT_EQ(w.current_dialog(), step);
  step->hide();
  w.run_analysis();
  EXPECT_NE(w.running_analysis(), nullptr);
  ASSERT_TRUE(testing::wait_for_run_end(w));
  EXPECT_EQ(fake.calls, 2);

  // Findings open the Analysis step; no worker, no busy dialog, status kept.
  w.current_dialog()->hide();
  Json bad = w.project();
  bad["sections"] = Json::array();
  w.apply_project(bad);
  w.status_label()->setText("kept");
  w.run_analysis();
  EXPECT_EQ(w.running_analysis(), nullptr);
  EXPECT_EQ(testing::busy_dialog(w), nullptr);
  EXPECT_EQ(testing::checked_step(w), "analysis");
  EXPECT_EQ(w.status_label()->text(), "kept");
  EXPECT_TRUE(asked.empty());
  EXPECT_EQ(fake.calls, 2);
}

// A progress text shows in the busy dialog and the status bar as written.
TEST_F(Run, ProgressTextsAreShownLiterally) {
  FakeAnalysis fake;
  fake.progress = {"Capacity \u00b7 <b>API</b> & more"};
  fake.released = false;
  testing::ServicesFake services;
  services.analysis = fake.fn();
  MainWindow w(model::example_project("driven"), services.services());
  w.show();
  w.run_analysis();
  QProgressDialog* busy = testing::busy_dialog(w);
  EXPECT_EQ(busy->windowTitle(), "Tarvex \u00b7 Analysis");
  EXPECT_EQ(busy->minimum(), 0);
  EXPECT_EQ(busy->maximum(), 0);
  EXPECT_EQ(busy->windowModality(), Qt::ApplicationModal);
  auto* label = busy->findChild<QLabel*>();
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->textFormat(), Qt::PlainText);
  const QString text = "Capacity \u00b7 <b>API</b> & more";
  ASSERT_TRUE(QTest::qWaitFor([&] { return label->text() == text; }, 10000));
  EXPECT_EQ(w.status_label()->text(), text);
  fake.released = true;
  ASSERT_TRUE(testing::wait_for_run_end(w));
}

TEST(ProgressCount, TheFirstCountOfAText) {
  const struct {
    const char* text;
    std::optional<ProgressCount> count;
  } cases[] = {
      {"Tip-movement step 2/9", ProgressCount{2, 9}},
      {"Load case 1/2: Service 3/4", ProgressCount{1, 2}},  // the name's own pair comes later
      {"Computing capacity profiles \u00b7 API (1/2)", ProgressCount{1, 2}},
      {"Generating transfer curves", std::nullopt},
      {"Load-settlement curve", std::nullopt},
      {"Step 0/3", std::nullopt},  // no step done is no count
      {"Step 4/3", std::nullopt},
      {"Ratio 1.5/2", std::nullopt},  // a decimal is no count
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const std::optional<ProgressCount> got = progress_count(QString::fromUtf8(c.text));
    ASSERT_EQ(got.has_value(), c.count.has_value());
    if (got) {
      EXPECT_EQ(got->step, c.count->step);
      EXPECT_EQ(got->steps, c.count->steps);
    }
  }
}

// A text that counts steps sets the bar's range to them and its value to
// those done; a text without a count shows the busy stripe again.
TEST_F(Run, TheBarCountsTheEnginesSteps) {
  FakeAnalysis fake;
  fake.released = false;
  testing::ServicesFake services;
  services.analysis = fake.fn();
  MainWindow w(model::example_project("driven"), services.services());
  w.show();
  const struct {
    const char* text;
    int maximum;
    int value;
  } texts[] = {
      {"Computing capacity profiles \u00b7 API (1/2)", 2, 0},
      {"Generating transfer curves", 0, -1},
      {"Tip-movement step 89/89", 89, 88},
  };
  for (const auto& t : texts) fake.progress.push_back(t.text);
  w.run_analysis();
  QProgressDialog* busy = testing::busy_dialog(w);
  ASSERT_NE(busy, nullptr);
  auto* bar = busy->findChild<QProgressBar*>();
  ASSERT_NE(bar, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return fake.started.load(); }, 10000));
  QTest::qWait(20);  // the queued texts
  EXPECT_EQ(bar->maximum(), 89);
  EXPECT_EQ(bar->value(), 88);
  fake.released = true;
  ASSERT_TRUE(testing::wait_for_run_end(w));
}

// A Cancel pressed after the engine's last check, while its result is on
// its way to the window, is honoured: no result kept, no Results step.
TEST_F(Run, CancelBeforeTheResultIsShownStands) {
  FakeAnalysis fake;
  fake.released = false;
  testing::ServicesFake services;
  services.analysis = fake.fn();
  MainWindow w(model::example_project("driven"), services.services());
  w.show();
  w.run_analysis();
  ASSERT_NE(w.running_analysis(), nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return fake.started.load(); }, 10000));
  cancel_button(testing::busy_dialog(w))->click();
  // The record of a run that ended just before: it reaches the window after
  // the Cancel.
  w.analysis_ready(std::make_shared<const Json>(engine::analyze(w.project()).json()));
  EXPECT_EQ(w.analysis_result(), nullptr);
  EXPECT_EQ(w.status_label()->text(), "Analysis cancelled");
  fake.released = true;
  ASSERT_TRUE(testing::wait_for_run_end(w));
  EXPECT_EQ(w.analysis_result(), nullptr);
  EXPECT_EQ(w.current_dialog(), nullptr) << "the Results step opened";
  EXPECT_EQ(run_entries(), 0);
}

// The busy dialog stands centred on the window, and stays up, saying so,
// while the Results step is made.
TEST_F(Run, TheBusyDialogIsCenteredAndStaysUntilTheResultsShow) {
  FakeAnalysis fake;
  fake.released = false;
  testing::ServicesFake services;
  services.analysis = fake.fn();
  MainWindow w(model::example_project("driven"), services.services());
  w.resize(1000, 700);
  w.move(100, 50);
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  w.run_analysis();
  QProgressDialog* busy = testing::busy_dialog(w);
  ASSERT_NE(busy, nullptr);
  QTest::qWait(20);
  const QPoint off = busy->frameGeometry().center() - w.frameGeometry().center();
  EXPECT_LE(std::abs(off.x()), 1);
  EXPECT_LE(std::abs(off.y()), 1);
  EXPECT_TRUE(w.screen()->availableGeometry().contains(busy->frameGeometry()));

  // Seen from the Results step as it is made: the busy dialog is still up
  // and says what the window does.
  QString said;
  services.step_dialog = [&](MainWindow& window, const std::string& key) {
    if (QProgressDialog* shown = testing::busy_dialog(window);
        key == "results" && shown && shown->isVisible())
      said = shown->labelText();
    return own_step_dialog(window, key);
  };
  fake.released = true;
  ASSERT_TRUE(testing::wait_for_run_end(w));
  EXPECT_EQ(said, "Preparing the results\u2026");
  ASSERT_NE(w.current_dialog(), nullptr);
  EXPECT_EQ(testing::busy_dialog(w), nullptr) << "gone once the step is shown";
  EXPECT_EQ(w.status_label()->text(), "Analysis complete");
}

// While the Results step of a finished run is built, the busy dialog names
// each page with its count, and a Cancel pressed then is honoured before the
// next page: no Results step, the older result back.
TEST_F(Run, TheResultsStepIsBuiltPageByPageUnderCancel) {
  for (const bool cancel : {false, true}) {
    SCOPED_TRACE(cancel ? "cancelled" : "built");
    FakeAnalysis fake;
    testing::ServicesFake services;
    services.analysis = fake.fn();
    MainWindow w(model::example_project("driven"), services.services());
    w.show();
    w.set_analysis_result(OLDER);
    std::vector<QString> seen;
    QTimer watch;
    services.step_dialog = [&](MainWindow& window, const std::string& key) {
      if (key != "results") return own_step_dialog(window, key);
      // Turns with every page; the first turn presses Cancel when asked to.
      QObject::connect(&watch, &QTimer::timeout, [&] {
        QProgressDialog* busy = testing::busy_dialog(window);
        if (!busy) return;
        const auto* bar = busy->findChild<QProgressBar*>();
        const QString now = busy->labelText() + " " + QString::number(bar->value()) + "/" +
                            QString::number(bar->maximum());
        if (seen.empty() || seen.back() != now) seen.push_back(now);
        if (cancel && seen.size() == 2) {
          cancel_button(busy)->click();
          seen.push_back(busy->labelText());  // said at once
        }
      });
      watch.start(0);
      // The pages are built inside: the busy dialog the window lets go of
      // after them is not watched while it waits to be deleted.
      QDialog* step = own_step_dialog(window, key);
      watch.stop();
      return step;
    };
    w.run_analysis();
    ASSERT_TRUE(testing::wait_for_run_end(w));
    watch.stop();
    const std::vector<QString> pages = {
        "Preparing the results \u00b7 Summary 0/6",
        "Preparing the results \u00b7 Capacity 1/6",
        "Preparing the results \u00b7 Load\u2013settlement 2/6",
        "Preparing the results \u00b7 Profiles 3/6",
        "Preparing the results \u00b7 Transfer curves 4/6",
        "Preparing the results \u00b7 Export 5/6",
    };
    if (!cancel) {
      EXPECT_EQ(seen, pages);
      EXPECT_NE(w.analysis_result(), OLDER);
      ASSERT_NE(w.current_dialog(), nullptr);
      EXPECT_TRUE(w.current_dialog()->isVisible());
      EXPECT_EQ(w.status_label()->text(), "Analysis complete");
      continue;
    }
    EXPECT_EQ(seen, (std::vector<QString>{pages[0], pages[1], "Cancelling\u2026"}));
    EXPECT_EQ(w.analysis_result(), OLDER);
    EXPECT_TRUE(w.current_dialog() == nullptr || !w.current_dialog()->isVisible());
    EXPECT_EQ(w.status_label()->text(), "Analysis cancelled");
    EXPECT_EQ(testing::busy_dialog(w), nullptr);
  }
}

// The busy dialog grows to its title and to a progress text longer than the
// first one.
TEST_F(Run, TheBusyDialogFitsItsTexts) {
  FakeAnalysis fake;
  const std::string long_text =
      "Computing capacity profiles \u00b7 FHWA \u00b7 Revised Lambda \u00b7 UWA";
  const QString text = QString::fromStdString(long_text);
  fake.progress = {long_text};
  fake.released = false;
  testing::ServicesFake services;
  services.analysis = fake.fn();
  MainWindow w(model::example_project("driven"), services.services());
  w.show();
  w.run_analysis();
  QProgressDialog* busy = testing::busy_dialog(w);
  ASSERT_NE(busy, nullptr);
  auto* label = busy->findChild<QLabel*>();
  ASSERT_NE(label, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return label->text() == text; }, 10000));
  QCoreApplication::processEvents();
  EXPECT_LE(label->fontMetrics().horizontalAdvance(text), label->width());
  EXPECT_LE(busy->fontMetrics().horizontalAdvance(busy->windowTitle()), busy->width());
  fake.released = true;
  ASSERT_TRUE(testing::wait_for_run_end(w));
}

// A failure of another kind is logged once and its box names the log file.
TEST_F(Run, UnexpectedFailureIsLoggedWithItsCauses) {
  ASSERT_TRUE(app::setup_logging(app::LogLevel::info).has_value());
  const std::string log_path = app::log_file_path();
  FakeAnalysis fake;
  fake.fail = [] {
    try {
      throw std::runtime_error("disk sector");
    } catch (...) {
      throw SystemError("Cannot read the table", 5, std::current_exception());
    }
  };
  testing::ServicesFake services;
  services.analysis = fake.fn();
  MainWindow w(model::example_project("driven"), services.services());
  w.run_analysis();
  ASSERT_TRUE(testing::wait_for_run_end(w));
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].toStdString(),
            "Analysis | OSError: Cannot read the table\n\nThe details were written to the log "
            "file:\n" +
                log_path);
  EXPECT_EQ(w.status_label()->text(), "Analysis failed \u00b7 OSError: Cannot read the table");

  asked.clear();
  fake.fail = [] { throw std::logic_error("index past the end"); };
  w.run_analysis();
  ASSERT_TRUE(testing::wait_for_run_end(w));
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_TRUE(asked[0].startsWith("Analysis | std::logic_error: index past the end\n\n"));
  EXPECT_TRUE(asked[0].endsWith(QString::fromStdString(log_path)));

  const std::string log = testing::read_bytes(log_path);
  std::size_t records = 0;
  for (std::size_t at = log.find("ERROR   tarvex: Analysis failed"); at != std::string::npos;
       at = log.find("ERROR   tarvex: Analysis failed", at + 1))
    ++records;
  EXPECT_EQ(records, 2u);
  EXPECT_NE(log.find("Caused by: std::runtime_error: disk sector"), std::string::npos);
  EXPECT_NE(log.find("std::logic_error: index past the end"), std::string::npos);
}

// The failure box runs its own event loop: the run's clean-up may complete
// inside it, and nothing of the worker or the busy dialog is used after it.
TEST_F(Run, CleanUpInsideTheFailureBox) {
  FakeAnalysis fake;
  fake.fail = [] { throw AnalysisError("No soil below the tip"); };
  testing::ServicesFake services;
  services.analysis = fake.fn();
  MainWindow w(model::example_project("driven"), services.services());
  w.show();
  bool cleaned_inside = false;
  message_box::set_answerer([&](const message_box::Request& r) -> std::optional<int> {
    asked.push_back(r.title + " | " + r.text);
    cleaned_inside = QTest::qWaitFor([&] { return w.running_analysis() == nullptr; }, 10000) &&
                     testing::busy_dialog(w) == nullptr &&
                     testing::action(w, "run_action")->isEnabled();
    return QMessageBox::Ok;
  });
  w.run_analysis();
  ASSERT_TRUE(testing::wait_for_run_end(w));
  EXPECT_TRUE(cleaned_inside);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0], "Analysis | No soil below the tip");
  EXPECT_EQ(w.status_label()->text(), "Analysis failed \u00b7 No soil below the tip");
}

// Closing during a run cancels it; the window closes itself afterwards,
// after the unsaved-changes question, and the Results step stays shut.
TEST_F(Run, CloseDuringARun) {
  FakeAnalysis fake;
  fake.released = false;
  testing::ServicesFake services;
  services.analysis = fake.fn();
  MainWindow w(model::example_project("driven"), services.services());
  w.show();
  w.apply_project(with(w.project(), "info", "name", "Pier 4"));
  w.run_analysis();
  ASSERT_TRUE(QTest::qWaitFor([&] { return fake.started.load(); }, 10000));
  answers = {QMessageBox::Cancel};
  EXPECT_FALSE(w.close());
  EXPECT_TRUE(w.isVisible());
  EXPECT_TRUE(window_view(w).close_after_analysis);
  EXPECT_TRUE(asked.empty());  // nothing asked while the run lasts
  ASSERT_TRUE(testing::wait_for_run_end(w));
  EXPECT_FALSE(window_view(w).close_after_analysis);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0], "Unsaved changes | Save changes to the current project?");
  EXPECT_TRUE(w.isVisible());  // Cancel kept it open
  EXPECT_NE(testing::checked_step(w), "results");
  EXPECT_EQ(w.status_label()->text(), "Analysis cancelled");

  // Again, with Discard: the window closes once the run has ended.
  fake.started = false;
  w.run_analysis();
  ASSERT_TRUE(QTest::qWaitFor([&] { return fake.started.load(); }, 10000));
  answers = {QMessageBox::Discard};
  w.close();
  EXPECT_TRUE(w.isVisible());
  ASSERT_TRUE(testing::wait_for_run_end(w));
  EXPECT_FALSE(w.isVisible());
}

// One real run of the driven example through the engine.
TEST_F(Run, RealRunOfTheDrivenExample) {
  MainWindow w(model::example_project("driven"));
  w.show();
  w.run_analysis();
  ASSERT_NE(w.running_analysis(), nullptr);
  ASSERT_TRUE(testing::wait_for_run_end(w, 120000));
  EXPECT_EQ(w.status_label()->text(), "Analysis complete");
  ASSERT_NE(w.current_results(), nullptr);
  const engine::Result direct = engine::analyze(w.project());
  EXPECT_EQ((*w.analysis_result())["input_hash"], direct->at("input_hash"));
  EXPECT_TRUE(base::value_equals((*w.analysis_result())["capacity"], direct->at("capacity")));
  EXPECT_TRUE(base::value_equals((*w.analysis_result())["cases"], direct->at("cases")));
  EXPECT_EQ(testing::checked_step(w), "results");
  EXPECT_EQ(run_entries(), 1);
}

}  // namespace
}  // namespace tarvex::ui
