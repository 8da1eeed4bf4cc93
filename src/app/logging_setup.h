#pragma once
// The desktop window's application log: a rotating file in the log folder,
// copied to the error stream when the process has one. Only the window start
// sets it up (setup_logging, then install_excepthook); the console modes, the
// check run and the MCP server do not.
//
// The log folder is "logs" in the per-user data folder, else "logs" in the
// private runtime folder; never the shared temporary folder, where another
// account could plant links or read the log.
#include <exception>
#include <optional>
#include <string>
#include <string_view>

#include "app/log.h"

namespace tarvex::app {

// The log folder, made (0700, with its parents) when missing: the first of
// <data folder>/logs and <private runtime folder>/logs that exists or can be
// made. When neither can, still the second path, and nothing is written
// there. Worked out afresh on every call, so a removed folder is made again.
std::string log_dir();

// "tarvex.log" in the folder log_dir() returns.
std::string log_file_path();

// Sets up the root logger with level: an error-stream handler when the
// process has an error stream, and a rotating file handler on
// log_file_path(). Returns the file's path, or nothing when the file cannot
// be opened (the log then stays on the error stream). Without any handler the
// root logger is left as it was. Never fails.
std::optional<std::string> setup_logging(LogLevel level = LogLevel::info);

// Appends one record to log_file_path() through a plain appending writer,
// never rotating it (for the modes that keep no log of their own: the
// console and the report worker). A file that cannot be opened or written
// loses the record. Never fails.
void append_to_log_file(LogLevel level, std::string_view logger, std::string_view message,
                        std::exception_ptr failure = nullptr) noexcept;

}  // namespace tarvex::app
