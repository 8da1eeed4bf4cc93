/*
 * Hands failures to a writer that can be replaced at run time, or writes them to descriptor 2
 * while there is none. The writer is shared between threads and touched only under one mutex.
 */
#include "base/failure_log.h"

#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <string>
#include <utility>

#include "base/failure_report.h"
#include "base/visible_text.h"

namespace tarvex::base {

namespace {

std::mutex& writer_mutex() {
  static std::mutex m;
  return m;
}

FailureLogWriter& writer() {
  static FailureLogWriter w;
  return w;
}

}  // namespace

void write_error_stream(std::string_view text) noexcept {
  // On a terminal a file name or value holding an escape sequence is shown,
  // never sent; a pipe or file gets every byte.
  std::string shown;
  if (::isatty(2) == 1) {
    try {
      shown = visible_controls(text);
    } catch (...) {
      return;
    }
    // shown is declared outside the block because text points into it from here on.
    text = shown;
  }
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(2, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    done += static_cast<std::size_t>(n);
  }
}

void set_failure_log_writer(FailureLogWriter w) {
  std::lock_guard<std::mutex> hold(writer_mutex());
  writer() = std::move(w);
}

void log_failure(std::string_view message, std::exception_ptr failure) noexcept {
  try {
    // The writer is copied under the lock but called outside it, so one that itself logs a failure
    // or replaces the writer does not deadlock on this non-recursive mutex.
    FailureLogWriter w;
    {
      std::lock_guard<std::mutex> hold(writer_mutex());
      w = writer();
    }
    if (w) {
      w(message, failure);
      return;
    }
    std::string text(message);
    if (failure) text += "\n" + failure_report(failure);
    write_error_stream(text + "\n");
  } catch (...) {
  }
}

}  // namespace tarvex::base
