#pragma once
// The process's log: records with a level and a logger name, one root
// logger that passes records of its level and above to its handlers, and the
// record format every log file of the program shares:
//   2025-03-01 14:02:11,094  INFO    tarvex: x
// Logger names in use: "tarvex" and "tarvex.report_worker".
#include <chrono>
#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tarvex::app {

enum class LogLevel { debug = 10, info = 20, warning = 30, error = 40, critical = 50 };

// "DEBUG", "INFO", "WARNING", "ERROR", "CRITICAL".
std::string_view level_name(LogLevel level);

struct LogRecord {
  std::chrono::system_clock::time_point time;
  LogLevel level = LogLevel::info;
  std::string logger;
  std::string message;
  std::exception_ptr failure;  // its report follows the record's first line
};

// The local time with milliseconds, two blanks, the level name padded with
// blanks to 7 characters, one blank, the logger's name, ": " and the message;
// a failure's report on the lines after it. No final line end.
std::string format_record(const LogRecord& record);

// Where formatted records go. Handlers never throw.
class LogHandler {
 public:
  virtual ~LogHandler() = default;
  // Writes one formatted record and its line end.
  virtual void write(const std::string& text) = 0;
};

// Writes records to the error stream.
class ErrorStreamHandler : public LogHandler {
 public:
  void write(const std::string& text) override;
};

// True when the process has an error stream (descriptor 2 is open).
bool has_error_stream();

// Gives the root logger its level and handlers, replacing the ones it had.
void configure_root_logger(LogLevel level, std::vector<std::unique_ptr<LogHandler>> handlers);

// Logs one record on the named logger, stamped with base::wall_clock().
// Until the root logger has handlers, records of WARNING and above go to the
// error stream as their message (and failure report) alone.
void log(LogLevel level, std::string_view logger, std::string_view message,
         std::exception_ptr failure = nullptr);

}  // namespace tarvex::app
