#include "app/logging_setup.h"

#include <memory>
#include <vector>

#include "app/log_files.h"
#include "base/clock.h"
#include "base/log_folder.h"

namespace tarvex::app {

using base::find_log_folder;
using base::LogFolder;

std::string log_dir() { return find_log_folder().path; }

std::string log_file_path() { return base::log_file_path(); }

std::optional<std::string> setup_logging(LogLevel level) {
  std::vector<std::unique_ptr<LogHandler>> handlers;
  if (has_error_stream()) handlers.push_back(std::make_unique<ErrorStreamHandler>());
  std::optional<std::string> path;
  const LogFolder folder = find_log_folder();
  if (folder.made) {
    try {
      auto file = std::make_unique<RotatingFileLogHandler>(folder.path + "/tarvex.log");
      path = file->path();
      handlers.push_back(std::move(file));
    } catch (const std::exception&) {
      // The file cannot be opened: the log stays on the error stream.
    }
  }
  if (!handlers.empty()) configure_root_logger(level, std::move(handlers));
  return path;
}

void append_to_log_file(LogLevel level, std::string_view logger, std::string_view message,
                        std::exception_ptr failure) noexcept {
  try {
    FileLogHandler file(log_file_path());
    file.write(format_record(
        {base::wall_clock()(), level, std::string(logger), std::string(message), failure}));
  } catch (...) {
    // No log: the record is lost, nothing else.
  }
}

}  // namespace tarvex::app
