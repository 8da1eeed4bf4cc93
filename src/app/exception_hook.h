#pragma once
// Failures that nothing else handled: the process-wide handler they go to,
// and the window's hook, which writes each one to the log and shows one short
// message box, at most one every 5 seconds, so that a failure that repeats
// (in a paint event, say) cannot flood the screen.
//
// They reach the handler from Application::notify (a failure in an event
// handler, slot or timer ends only that callback) and, once the hook is
// installed, from the last catch of the process entry. Ctrl+C is a signal
// here, not a failure: the hook never sees it.
#include <QString>

#include <exception>
#include <functional>
#include <memory>
#include <mutex>

#include "base/unhandled_failure.h"

class QWidget;

namespace tarvex::app {

using base::FailureHandler;
using base::handle_unhandled_failure;
using base::pass_to_excepthook;
using base::set_unhandled_failure_handler;
using base::unhandled_failure_handler;

// Shows the hook's box: its parent (may be null), title and text. At start a
// critical QMessageBox showing the text as plain text; the project's
// message-box wrapper and tests put their own in its place.
using ErrorBox = std::function<void(QWidget* parent, const QString& title, const QString& text)>;
ErrorBox& error_box();

// Seconds of a monotonic clock.
using MonotonicSeconds = std::function<double()>;
double steady_seconds();

class ExceptionHook {
 public:
  static constexpr double BOX_INTERVAL = 5.0;  // seconds between two boxes

  ExceptionHook(FailureHandler previous, MonotonicSeconds clock);

  // Logs "Unhandled exception in the user interface" at ERROR on the logger
  // "tarvex" with the failure's report, hands the failure to the previous
  // handler, and, when the last box is 5 s or more ago and the application
  // object exists, schedules a box for the next turn of the event loop.
  // Failures of the previous handler and of the box are ignored.
  void hook(std::exception_ptr failure) noexcept;

 private:
  void schedule_box(const std::exception_ptr& failure);

  FailureHandler previous_;
  MonotonicSeconds clock_;
  std::mutex mutex_;
  double last_box_;  // starts at minus infinity: the first failure shows a box
};

// Makes a new hook, chained to the handler in place, the handler in place,
// and returns it. clock is for tests.
std::shared_ptr<ExceptionHook> install_excepthook(MonotonicSeconds clock = steady_seconds);

}  // namespace tarvex::app
