#pragma once
// The report worker: the private child process that renders one report
// snapshot into one output file and exits (tarvex-cli --report-worker
// SNAPSHOT TARGET EXTENSION). The export driver starts it so that an export
// keeps the window responsive and can be cancelled by killing the child.
//
// Its whole contract with the parent: three arguments in, one output file,
// exit code 0; or, at the first failure, one readable line in SNAPSHOT.err
// and on the error stream, exit code 1, and the failure's details appended
// to the application log. It never rotates the log (the window alone does),
// never records command history and shows no window. Single-threaded.
#include <exception>
#include <string>
#include <vector>

namespace tarvex::app::report_worker {

// Renders and returns 0, or reports the failure and returns 1: first the log
// record, then SNAPSHOT.err (UTF-8, no line end; skipped without a first
// argument or when it cannot be written), then the line and a line end on
// the error stream when the process has one.
int run(const std::vector<std::string>& args);

// Renders args = [snapshot, target, extension] into target; any failure
// passes to the caller. The writers are a fixed table of "pdf", "docx",
// "xlsx" and "html"; the extension only chooses a row. For "pdf" it makes a
// QGuiApplication on the offscreen platform, whatever QT_QPA_PLATFORM says,
// unless the process has an application object already; it lives until the
// writer returns. While a writer runs, the report writers' log messages
// (report::report_log) are appended to the application log as WARNING
// records. With report::PROGRESS_VARIABLE in its environment it writes its
// progress on its standard output (report/progress.h): "started", "snapshot
// read", then the writer's own.
void main(const std::vector<std::string>& args);

// The line for the user: the disk-full sentence for a file-system failure
// whose error number is ENOSPC; "The report could not be written: " and the
// failure's own sentence for any other file-system failure; and for any
// other failure "The report could not be written: ", its kind (the family
// name, else the type), ": " and its message.
std::string error_line(const std::exception_ptr& failure);

// Appends one ERROR record of the logger "tarvex.report_worker", "Report
// export failed" with the failure's report, to the application log file,
// through a plain appending writer. Never fails.
void log_failure(const std::exception_ptr& failure) noexcept;

}  // namespace tarvex::app::report_worker
