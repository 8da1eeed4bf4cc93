#pragma once
// Logging an unexpected failure from the window layer, which sits below the
// application's log: the log puts its writer here when it is configured.
// Until then a failure goes to the error stream, as the log itself writes a
// record before it has handlers.
#include <exception>
#include <functional>
#include <string_view>

namespace tarvex::base {

using FailureLogWriter = std::function<void(std::string_view message, std::exception_ptr failure)>;

// Puts writer in place; an empty one brings back the error stream.
void set_failure_log_writer(FailureLogWriter writer);

// Writes text to the error stream as far as it goes (retrying short writes);
// what cannot be written is dropped. On a terminal its control characters
// are shown as base::visible_controls writes them, never sent. For log lines
// and every other message of the error stream; never throws.
void write_error_stream(std::string_view text) noexcept;

// Logs message and the failure's report as an error. Never throws.
void log_failure(std::string_view message, std::exception_ptr failure) noexcept;

}  // namespace tarvex::base
