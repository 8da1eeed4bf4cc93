#pragma once
// A stand-in for the engine's analyse that a test steers from the GUI
// thread: it reports progress texts, may hold until released (polling the
// cancel test or not), may fail, and otherwise returns the engine's own
// record of the analysed project. Also the window's busy dialog, by name.
#include <QProgressDialog>
#include <QTest>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "engine/analysis/analysis.h"
#include "engine/analysis/fingerprint.h"
#include "engine/analysis/result.h"
#include "engine/profile/common.h"
#include "ui/window/main_window/main_window.h"

namespace tarvex::testing {

struct FakeAnalysis {
  std::vector<std::string> progress;
  bool polls_cancel = true;
  std::function<void()> fail;  // throws, when set
  std::atomic<bool> started{false};
  std::atomic<bool> released{true};
  std::atomic<int> calls{0};
  std::chrono::milliseconds pause{0};  // between progress texts

  ui::AnalyzeFn fn() {
    return [this](const base::Json& p, const engine::CancelFn& cancel,
                  const engine::ProgressFn& report) {
      ++calls;
      for (const std::string& text : progress) {
        report(text);
        std::this_thread::sleep_for(pause);
      }
      started = true;
      while (!released) {
        if (polls_cancel) engine::check_cancel(cancel);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
      if (fail) fail();
      // The Results step the window opens after a run reads a whole record.
      return engine::analyze(p);
    };
  }
};

// The busy dialog of the window's run; null once the run has ended and the
// events after it were handled.
inline QProgressDialog* busy_dialog(ui::MainWindow& w) {
  return w.findChild<QProgressDialog*>("analysis_progress");
}

// Waits (handling events) until the window's run has ended and its clean-up
// and the turn after it have run.
inline bool wait_for_run_end(ui::MainWindow& w, int ms = 20000) {
  const bool ended = QTest::qWaitFor([&] { return w.running_analysis() == nullptr; }, ms);
  QTest::qWait(20);
  return ended;
}

}  // namespace tarvex::testing
