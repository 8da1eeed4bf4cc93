#include "app/log.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>

#include "base/clock.h"
#include "base/failure_log.h"
#include "base/failure_report.h"

namespace tarvex::app {

namespace {

struct RootLogger {
  std::mutex mutex;  // held while a record is written, so records never mix
  LogLevel level = LogLevel::warning;
  std::vector<std::unique_ptr<LogHandler>> handlers;
};

RootLogger& root() {
  static RootLogger logger;
  return logger;
}

}  // namespace

std::string_view level_name(LogLevel level) {
  switch (level) {
    case LogLevel::debug:
      return "DEBUG";
    case LogLevel::info:
      return "INFO";
    case LogLevel::warning:
      return "WARNING";
    case LogLevel::error:
      return "ERROR";
    case LogLevel::critical:
      return "CRITICAL";
  }
  return "NOTSET";
}

std::string format_record(const LogRecord& record) {
  std::string text = base::local_time_text(record.time, true);
  text += "  ";
  const std::string_view level = level_name(record.level);
  text += level;
  if (level.size() < 7) text.append(7 - level.size(), ' ');
  text += ' ';
  text += record.logger;
  text += ": ";
  text += record.message;
  if (record.failure) {
    text += '\n';
    text += base::failure_report(record.failure);
  }
  return text;
}

void ErrorStreamHandler::write(const std::string& text) { base::write_error_stream(text + "\n"); }

bool has_error_stream() { return ::fcntl(2, F_GETFD) != -1; }

void configure_root_logger(LogLevel level, std::vector<std::unique_ptr<LogHandler>> handlers) {
  RootLogger& r = root();
  std::lock_guard<std::mutex> hold(r.mutex);
  r.level = level;
  r.handlers = std::move(handlers);
  // The window layer logs its unexpected failures through base.
  base::set_failure_log_writer([](std::string_view message, std::exception_ptr failure) {
    log(LogLevel::error, "tarvex", message, failure);
  });
}

void log(LogLevel level, std::string_view logger, std::string_view message,
         std::exception_ptr failure) {
  RootLogger& r = root();
  std::lock_guard<std::mutex> hold(r.mutex);
  if (r.handlers.empty()) {
    if (level < LogLevel::warning) return;
    std::string text(message);
    if (failure) text += "\n" + base::failure_report(failure);
    base::write_error_stream(text + "\n");
    return;
  }
  if (level < r.level) return;
  const std::string text = format_record(
      {base::wall_clock()(), level, std::string(logger), std::string(message), failure});
  for (const auto& handler : r.handlers) handler->write(text);
}

}  // namespace tarvex::app
