#include "app/exception_hook.h"

#include <unistd.h>

#include <QApplication>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <limits>

#include "app/log.h"
#include "app/logging_setup.h"
#include "base/failure_report.h"
#include "base/unhandled_failure.h"
#include "ui/kit/message_box/message_box.h"

namespace tarvex::app {

namespace {

void show_critical_box(QWidget* parent, const QString& title, const QString& text) {
  ui::message_box::critical(parent, title, text);
}

}  // namespace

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
  const base::FailureText what = base::describe_failure(failure);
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
  // Chained under one lock of our own: two installations never lose a link.
  static std::mutex installing;
  std::lock_guard<std::mutex> hold(installing);
  auto hook = std::make_shared<ExceptionHook>(base::unhandled_failure_handler(), std::move(clock));
  base::set_unhandled_failure_handler([hook](std::exception_ptr failure) { hook->hook(failure); });
  base::mark_excepthook_installed();
  return hook;
}

}  // namespace tarvex::app
