#pragma once
// The command language's reports, made by the window's own report code with
// no window: the Report Builder's choices and the figures are worked out from
// the session's project and its result, then the export driver writes the
// report. A report exported by a command is the document the window would
// export with the same choices.
//
// Main thread only. Reports need a widget application: QT_QPA_PLATFORM
// becomes "offscreen" when unset (the report worker inherits it), and one is
// made when the process has none and kept. CommandError "Reports need a
// display for the Qt platform '<name>'; unset QT_QPA_PLATFORM or set it to
// offscreen." when a display platform has no display to open, "Reports need
// a widget application; export from a new process." when the process runs
// another kind of Qt application. No window is made, and no widget outlives
// the call: a chart is drawn from widgets that are never shown and are gone
// once its figure is drawn.
#include <memory>

#include "script/report_service.h"

namespace tarvex::ui {

// The service the process entry installs for every run mode.
std::shared_ptr<script::ReportService> command_report_service();

}  // namespace tarvex::ui
