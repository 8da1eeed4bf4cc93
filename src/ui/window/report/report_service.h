#pragma once
// The command language's reports, made by the window's own report code: a
// hidden main window around a copy of the session's project and its result,
// the Report Builder's choices, the report assembly and the export driver.
// A report exported by a command is the document the window would export
// with the same choices.
//
// Main thread only (widgets). Each call builds its own hidden window and
// deletes it before returning, deferred deletions included: the console and
// the MCP server run no event loop between commands.
#include <memory>

#include "base/json.h"
#include "script/report_service.h"

namespace tarvex::ui {

class MainWindow;

// The hidden report window: QT_QPA_PLATFORM becomes "offscreen" when unset
// (the report worker inherits it); a widget application is made when the
// process has none and kept. CommandError "Reports need a display for the Qt
// platform '<name>'; unset QT_QPA_PLATFORM or set it to offscreen." when a
// display platform has no display to open, "Reports need a widget
// application; export from a new process." when the process runs another
// kind of Qt application. The window holds a copy of project and result as
// its analysis result, and is never shown.
std::unique_ptr<MainWindow> report_window(const base::Json& project,
                                          const std::shared_ptr<const base::Json>& result);

// The service the process entry installs for every run mode.
std::shared_ptr<script::ReportService> window_report_service();

}  // namespace tarvex::ui
