#pragma once
// The report export driver: writes a prepared report as a PDF, Word, Excel
// or HTML file without rendering anything in this process. The report goes
// into a private snapshot folder, the program itself is started again as the
// report worker child, which renders into a private folder beside the
// target, and on success the rendered file replaces the target in one
// rename. The caller waits in a nested event loop under a cancellable busy
// dialog that shows only after 250 ms, so the window keeps painting.
//
// Failures reach the caller as one sentence in a ValueError (a wrong file
// extension, a non-finite number) or an OSError (a long path, an unusable
// folder, a child that wrote no report, a target that cannot be replaced).
// A cancel is no failure: the call returns false. SIGINT or SIGTERM while the
// child renders stops the child, removes both folders and then ends the
// process by that signal; when the program has a handler of its own for the
// signal (the console shell while a command runs), that handler gets it
// instead and the export fails with AnalysisCancelled.
//
// GUI thread only.
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "base/json.h"
#include "report/document.h"

class QWidget;

namespace tarvex::ui {

// The temporary folders of one export: beside the target, and in the
// system's temporary folder. Both are 0700, named with 8 random characters
// after the prefix, and removed on every way out.
inline constexpr char EXPORT_FOLDER_PREFIX[] = ".tarvex-export-";
inline constexpr char SNAPSHOT_FOLDER_PREFIX[] = "tarvex-snapshot-";
inline constexpr char SNAPSHOT_NAME[] = "snapshot.json";
// A snapshot folder of this user older than this was left by a killed
// export; it is removed at start-up and at the next export.
inline constexpr std::chrono::seconds STALE_SNAPSHOT_AGE = std::chrono::hours(24);

// A report takes as long as it takes: the child is stopped only when it
// reports no progress for this long (report/progress.h), by a cancel, or by
// SIGINT or SIGTERM.
inline constexpr std::chrono::milliseconds NO_PROGRESS_LIMIT = std::chrono::minutes(2);

// Removes this user's snapshot folders in the system's temporary folder that
// are older than STALE_SNAPSHOT_AGE and not in use. Never throws.
void remove_stale_snapshot_folders();

// The program started as the report worker: the running executable, unless
// a test has named another (the built console program when the test program
// itself is not Tarvex). An empty text goes back to the running executable.
std::string report_worker_program();
void set_report_worker_program(const std::string& path);

// Writes report (with title) to target; true when target now holds it,
// false when the user cancelled (target untouched). parent owns the child
// process object and the progress dialog. snapshot: the report's snapshot
// text, already checked and written by the caller; without it the report is
// checked for non-finite numbers and written here. The busy dialog shows
// the pages the child has written. no_progress_limit: zero for none;
// otherwise a child that reports no progress for that long is killed and the
// export fails with "The report was not written: the report worker made no
// progress for <limit>.".
bool export_report(const report::Document& report, const std::string& title,
                   const std::filesystem::path& target, QWidget* parent,
                   const std::optional<std::string>& snapshot = std::nullopt,
                   std::chrono::milliseconds no_progress_limit = NO_PROGRESS_LIMIT);

// The sentence of a failed child, the first non-empty of: the error file's
// text (when the file existed) and the child's error stream, each without
// surrounding white space; the process errors joined by "; "; "The report
// was not written.".
std::string child_failure_text(const std::optional<std::string>& error_file,
                               const std::string& error_stream,
                               const std::vector<std::string>& process_errors);

// The history line of a window export to path with the report choices:
// "export " and the path as a command token (double quotes, else single),
// then " with=" and the keys set to true and " without=" and the keys set to
// false, each joined by "," in the choices' order. "charts", keys of any
// other value and keys outside [a-z0-9_]+(:[a-z0-9_-]+)? are left out, so a
// key read from a project file cannot reshape the command. A path holding
// both kinds of quote gives "# export: a path holding both kinds of quote
// cannot be written as a command".
std::string export_command(const std::string& path, const base::Json& choices);

// A time limit in words: "10 minutes", "1 minute", "3 seconds", "250 ms".
std::string limit_words(std::chrono::milliseconds limit);

}  // namespace tarvex::ui
