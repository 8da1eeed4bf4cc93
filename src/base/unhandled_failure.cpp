/*
 * Keeps the process-wide handler and the hook flag in one slot, the handler under a mutex and the
 * flag as an atomic. A failure reaches the handler through handle_unhandled_failure;
 * pass_to_excepthook takes that same path, but only once the flag is set.
 */
#include "base/unhandled_failure.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <string>
#include <utility>

#include "base/failure_log.h"
#include "base/failure_report.h"

namespace tarvex::base {

namespace {

void write_report_to_error_stream(std::exception_ptr failure) {
  if (::fcntl(2, F_GETFD) == -1) return;  // no error stream
  write_error_stream(failure_report(failure) + "\n");
}

struct HandlerSlot {
  std::mutex mutex;
  FailureHandler handler = &write_report_to_error_stream;
  std::atomic<bool> hook_installed{false};
};

HandlerSlot& slot() {
  // Built at the first call, so the slot is ready even for a caller that runs during static
  // initialisation.
  static HandlerSlot s;
  return s;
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
    // Works on a copy taken under the lock, which is released before the call, so a handler may
    // itself replace the handler without deadlock.
    const FailureHandler handler = unhandled_failure_handler();
    if (handler) handler(failure);
  } catch (...) {
    // The handler of last resort has nowhere to pass a failure of its own.
  }
}

void mark_excepthook_installed() noexcept { slot().hook_installed = true; }

bool pass_to_excepthook(std::exception_ptr failure) noexcept {
  if (!slot().hook_installed.load()) return false;
  handle_unhandled_failure(failure);
  return true;
}

}  // namespace tarvex::base
