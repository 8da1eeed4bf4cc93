#include "app/exception_hook.h"

#include <unistd.h>

#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <limits>

#include "app/failure_report.h"
#include "app/log.h"
#include "app/logging_setup.h"

namespace tarvex::app {

namespace {

void write_report_to_error_stream(std::exception_ptr failure) {
  if (!has_error_stream()) return;
  const std::string text = failure_report(failure) + "\n";
  if (::write(2, text.data(), text.size()) < 0) return;
}

struct HandlerSlot {
  std::mutex mutex;
  FailureHandler handler = &write_report_to_error_stream;
  std::atomic<bool> hook_installed{false};
};

HandlerSlot& slot() {
  static HandlerSlot s;
  return s;
}

void show_critical_box(QWidget* parent, const QString& title, const QString& text) {
  QMessageBox box(QMessageBox::Critical, title, text, QMessageBox::Ok, parent);
  box.setTextFormat(Qt::PlainText);  // a message is never read as markup
  box.exec();
}

}  // namespace

FailureHandler unhandled_failure_handler() {
  std::lock_guard<std::mutex> hold(slot().mutex);
  return slot().handler;
}

FailureHandler set_unhandled_failure_handler(FailureHandler handler) {
  std::lock_guard<std::mutex> hold(slot().mutex);
  return std::exchange(slot().handler, std::move(handler));
}

void handle_unhandled_failure(std::exception_ptr failure) noexcept {
  try {
    const FailureHandler handler = unhandled_failure_handler();
    if (handler) handler(failure);
  } catch (...) {
    // The handler of last resort has nowhere to pass a failure of its own.
  }
}

bool pass_to_excepthook(std::exception_ptr failure) noexcept {
  if (!slot().hook_installed.load()) return false;
  handle_unhandled_failure(failure);
  return true;
}

ErrorBox& error_box() {
  static ErrorBox box = &show_critical_box;
  return box;
}

double steady_seconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

ExceptionHook::ExceptionHook(FailureHandler previous, MonotonicSeconds clock)
    : previous_(std::move(previous)),
      clock_(std::move(clock)),
      last_box_(-std::numeric_limits<double>::infinity()) {}

void ExceptionHook::hook(std::exception_ptr failure) noexcept {
  try {
    log(LogLevel::error, "tarvex", "Unhandled exception in the user interface", failure);
  } catch (...) {
  }
  try {
    if (previous_) previous_(failure);
  } catch (...) {
  }
  try {
    {
      std::lock_guard<std::mutex> hold(mutex_);
      const double now = clock_();
      if (now - last_box_ < BOX_INTERVAL) return;
      last_box_ = now;
    }
    schedule_box(failure);
  } catch (...) {
  }
}

void ExceptionHook::schedule_box(const std::exception_ptr& failure) {
  QCoreApplication* app = QCoreApplication::instance();
  if (!qobject_cast<QApplication*>(app)) return;  // no window toolkit yet
  const FailureText what = describe_failure(failure);
  const QString text = QStringLiteral("The last action could not be completed:\n") +
                       QString::fromStdString(what.kind) + QStringLiteral(": ") +
                       QString::fromStdString(what.message) +
                       QStringLiteral("\n\nThe details were written to the log file:\n") +
                       QString::fromStdString(log_file_path());
  // On the next turn of the event loop, after the failing callback returned.
  QTimer::singleShot(0, app, [text] {
    try {
      if (const ErrorBox& box = error_box())
        box(QApplication::activeWindow(), QStringLiteral("Unexpected error"), text);
    } catch (...) {
    }
  });
}

std::shared_ptr<ExceptionHook> install_excepthook(MonotonicSeconds clock) {
  std::lock_guard<std::mutex> hold(slot().mutex);
  auto hook = std::make_shared<ExceptionHook>(slot().handler, std::move(clock));
  slot().handler = [hook](std::exception_ptr failure) { hook->hook(failure); };
  slot().hook_installed = true;
  return hook;
}

}  // namespace tarvex::app
