#pragma once
// Records the window writes for the application log without telling the
// user (a picture that could not be loaded, say): Qt's logging category
// "tarvex", whose messages the window start passes on to the log.
#include <QLoggingCategory>

#include <exception>
#include <string_view>

namespace tarvex::ui {

Q_DECLARE_LOGGING_CATEGORY(window_log)

// One critical record on window_log: what, then ": " and the failure's
// report when there is a failure. Never throws.
void log_failure(std::string_view what, const std::exception_ptr& failure = nullptr) noexcept;

}  // namespace tarvex::ui
