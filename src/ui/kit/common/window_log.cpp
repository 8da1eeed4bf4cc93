#include "ui/kit/common/window_log.h"

#include <string>

#include "base/failure_report.h"

namespace tarvex::ui {

Q_LOGGING_CATEGORY(window_log, "tarvex")

void log_failure(std::string_view what, const std::exception_ptr& failure) noexcept {
  try {
    std::string text(what);
    if (failure) text += ": " + base::failure_report(failure);
    qCCritical(window_log, "%s", text.c_str());
  } catch (...) {
    // Nothing sensible is left to do when even the record cannot be made.
  }
}

}  // namespace tarvex::ui
