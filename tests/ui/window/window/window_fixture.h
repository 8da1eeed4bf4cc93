#pragma once
// A main window test's surroundings: one offscreen application, a scratch
// per-user folder for the shared history, recording switched on, and every
// message box answered (and remembered) instead of shown; and a run held
// until it is cancelled.
#include <gtest/gtest.h>

#include <QProgressDialog>
#include <QPushButton>
#include <QString>
#include <QTest>
#include <atomic>
#include <chrono>
#include <deque>
#include <thread>
#include <vector>

#include "engine/profile/common.h"
#include "script/command_history.h"
#include "support/qt_app.h"
#include "support/user_env.h"
#include "ui/kit/message_box/message_box.h"
#include "ui/results/analysis_worker.h"
#include "ui/window/main_window/main_window.h"

namespace tarvex::testing {

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    qt_app();
    was_on_ = script::history::ENABLED.exchange(true);
    previous_ = ui::message_box::set_answerer([this](const ui::message_box::Request& r) {
      asked.push_back(r.title + " | " + r.text);
      if (answers.empty()) return std::optional<int>(QMessageBox::Close);
      const int a = answers.front();
      answers.pop_front();
      return std::optional<int>(a);
    });
  }
  void TearDown() override {
    ui::message_box::set_answerer(previous_);
    script::history::ENABLED = was_on_;
  }

  // The history entries written so far, as (src, cmd, ok, out).
  std::vector<base::Json> history() const { return script::history::read_entries().entries; }

  std::vector<QString> asked;  // "title | text" of every box, in order
  std::deque<int> answers;     // the buttons to press, in order; Close when none is left

 private:
  ScratchUserEnvironment env_;
  bool was_on_ = false;
  ui::message_box::Answerer previous_;
};

// An analysis that runs until it is cancelled, and counts its runs.
inline ui::AnalyzeFn held_analysis(std::atomic<int>& runs) {
  return [&runs](const base::Json&, const engine::CancelFn& cancel,
                 const engine::ProgressFn&) -> engine::Result {
    ++runs;
    for (;;) {
      engine::check_cancel(cancel);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  };
}

// Presses Cancel in the busy dialog of the window's run and waits until the
// run has ended; false when it did not.
inline bool cancel_run(ui::MainWindow& w) {
  auto* busy = w.findChild<QProgressDialog*>();
  if (!busy) return false;
  busy->findChild<QPushButton*>()->click();
  return QTest::qWaitFor([&] { return w.running_analysis() == nullptr; }, 10000);
}

}  // namespace tarvex::testing
