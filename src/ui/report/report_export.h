#pragma once
// The report export driver: writes a report as a PDF, Word, Excel or HTML
// file without rendering anything in this process. The program itself is
// started again as the report worker child, which renders into a private
// folder beside the target; the document is made here, on a thread of its
// own, piece by piece into a pipe in a private snapshot folder (the streamed
// snapshot, report/snapshot.h), which the worker reads as it writes, once
// for each of its passes: neither side ever holds the whole report. On
// success the rendered file replaces the target in one rename. The caller
// waits in a nested event loop under a cancellable busy dialog that shows
// only after 250 ms, so the window keeps painting; a caller with work of its
// own before the export (the window's figures) makes that dialog first and
// hands it over.
//
// Failures reach the caller as one sentence in a InputError (a wrong file
// extension, a non-finite number) or an SystemError (a long path, an unusable
// folder, a child that wrote no report, a target that cannot be replaced).
// A cancel is no failure: the call returns false. SIGINT or SIGTERM while the
// child renders stops the child, removes both folders and then ends the
// process by that signal; when the program has a handler of its own for the
// signal (the console shell while a command runs), that handler gets it
// instead and the export fails with AnalysisCancelled.
//
// GUI thread only.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <QPointer>
#include <QString>

#include "base/json.h"
#include "report/document.h"
#include "report/document_output.h"

class QProgressDialog;
class QWidget;

namespace tarvex::ui {

// The temporary folders of one export: beside the target, and in the
// system's temporary folder. Both are 0700, named with 8 random characters
// after the prefix, and removed on every way out.
inline constexpr char EXPORT_FOLDER_PREFIX[] = ".tarvex-export-";
inline constexpr char SNAPSHOT_FOLDER_PREFIX[] = "tarvex-snapshot-";
inline constexpr char SNAPSHOT_NAME[] = "snapshot.json";  // the pipe

// A report takes as long as it takes: the child is stopped only when it
// reports no progress for this long (report/progress.h), by a cancel, or by
// SIGINT or SIGTERM.
inline constexpr std::chrono::milliseconds NO_PROGRESS_LIMIT = std::chrono::minutes(2);

// Removes this user's snapshot folders in the system's temporary folder that
// were left by an export whose process is gone (killed): an export locks
// its folder before it makes the pipe in it, so a folder that holds the
// pipe and is not locked goes at once, and one without it once it is
// base::STALE_TEMPORARY_AGE old. Every front end calls it at its start,
// and every export. Never throws.
void remove_stale_snapshot_folders();

// The program started as the report worker: the running executable, unless
// a test has named another (the built console program when the test program
// itself is not Tarvex). An empty text goes back to the running executable.
std::string report_worker_program();
void set_report_worker_program(const std::string& path);

// The format of a report written to target: its extension, lower-cased,
// without the dot ("pdf", "docx", "xlsx" or "html"); any other fails with
// InputError "Choose a PDF, Word, Excel or HTML report filename.".
std::string report_format(const std::filesystem::path& target);

// The busy dialog of one export, owned by parent and named
// "export_progress": "Exporting <FORMAT> report…" with a Cancel button,
// titled "Export report", window-modal, shown 250 ms after it is made unless
// this object has gone by then (it closes the dialog and hands it to
// deferred deletion). Cancel shows "Cancelling…" at once and disables the
// button; the dialog stays up, showing nothing else, until the export has
// stopped and this object goes. GUI thread only.
// What the export's dialog says after "Exporting PDF report…" for a kind of
// work the report worker counts: done and the words, singular after 1
// ("1 block planned", "12 pages"), or the words alone for an uncounted
// step ("adding the outline and links"); empty for what shows nothing
// (the worker's start-up marks).
QString progress_words(std::string_view what, long long done);

// The export's progress dialog keeps one width, that of its widest step.
class ExportDialog {
 public:
  ExportDialog(QWidget* parent, const std::string& format);
  // An export with no window to show it on (the command language's): no
  // dialog is made, its steps show nowhere and nothing cancels it.
  explicit ExportDialog(const std::string& format);
  ~ExportDialog();
  ExportDialog(const ExportDialog&) = delete;
  ExportDialog& operator=(const ExportDialog&) = delete;

  // "Exporting <FORMAT> report…".
  const QString& exporting() const { return exporting_; }
  // Shows text, and done of count on the bar (count 0: a busy bar), unless
  // Cancel was pressed.
  void show_step(const QString& text, int done = 0, int count = 0);
  bool cancelled() const { return cancelled_; }
  // Called when Cancel is pressed, at once when it already was; an empty
  // function takes the last one back.
  void on_cancel(std::function<void()> stop);

 private:
  void cancel();

  QPointer<QProgressDialog> dialog_;
  QString exporting_;
  bool cancelled_ = false;
  std::function<void()> stop_;
  std::shared_ptr<bool> ended_;  // read by the delayed show, which may come later
};

// What an export that was not cancelled wrote: the PDF's page count as the
// child reported it (none for the other formats).
struct ExportedReport {
  std::optional<int> pages;
};

// What the export writes: the whole document sent to sink (once for each
// pass of the worker). cancel turns true when the export stops; a maker
// that sees it may stop early (report::ReportCancelled).
using DocumentMaker =
    std::function<void(report::DocumentSink& sink, const std::function<bool()>& cancel)>;

// Writes the document make makes, titled title, to target; what was written
// when target now holds it, none when the user cancelled (target untouched).
// parent owns the progress dialog. A block holding a non-finite number
// fails the export with "The report contains a non-finite number; run the
// analysis again."; any other failure of make passes through as it was
// raised. The busy dialog shows how far the child has come (parts laid out,
// pages, tables, blocks), and "Cancelling…" once Cancel is pressed, until
// both the child and the maker have stopped. stop: asked every few milliseconds;
// true stops the export as Cancel does, with AnalysisCancelled("Stopped.")
// (the console's Ctrl+C). no_progress_limit: zero for none; otherwise a
// child that reports no progress for that long is killed and the export
// fails with "The report was not written: the report worker made no
// progress for <limit>.". worker_memory: zero for no cap; otherwise the
// bytes the child may take (report::admit_export), beyond which its
// allocations fail and it answers report::NOT_ENOUGH_MEMORY (an address-
// space limit, so the system never has to end a process for it).
std::optional<ExportedReport> export_report(const DocumentMaker& make, const std::string& title,
                   const std::filesystem::path& target, QWidget* parent,
                   const std::function<bool()>& stop = {},
                   std::chrono::milliseconds no_progress_limit = NO_PROGRESS_LIMIT,
                   std::uint64_t worker_memory = 0);

// The same under a dialog the caller made for this export, of target's
// format; a Cancel pressed before the call stops it before anything is made.
std::optional<ExportedReport> export_report(
    const DocumentMaker& make, const std::string& title, const std::filesystem::path& target,
    ExportDialog& dialog, const std::function<bool()>& stop = {},
    std::chrono::milliseconds no_progress_limit = NO_PROGRESS_LIMIT,
    std::uint64_t worker_memory = 0);

// The same for a held document.
std::optional<ExportedReport> export_report(const report::Document& report, const std::string& title,
                   const std::filesystem::path& target, QWidget* parent,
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
