#include "app/report_worker.h"

#include <fcntl.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QString>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <exception>
#include <memory>
#include <new>
#include <string_view>

#include "app/log.h"
#include "app/logging_setup.h"
#include "base/errors.h"
#include "base/failure_log.h"
#include "base/failure_report.h"
#include "base/files.h"
#include "base/private_folder.h"
#include "base/textdecode.h"
#include "report/atomic_output.h"
#include "report/docx.h"
#include "report/html.h"
#include "report/low_memory.h"
#include "report/pdf.h"
#include "report/progress.h"
#include "report/snapshot.h"
#include "report/xlsx.h"
#include "ui/kit/common/numbers.h"

namespace tarvex::app::report_worker {

namespace {

constexpr std::string_view DISK_FULL =
    "There is not enough free space on the disk to write the report. Free some space and try "
    "again.";
constexpr std::string_view NOT_WRITTEN = "The report could not be written: ";

// Opens target for writing from its start, with the user's sentence when the
// system refuses.
int open_target(const std::string& target) {
  const int fd = base::system_calls().open(
      target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY, 0666);
  if (fd >= 0) return fd;
  const auto exc = std::make_exception_ptr(base::SystemCallError(errno));
  if (auto folder = base::folder_error(target, exc);
      folder && folder->reason() == FileError::Reason::folder_not_found)
    throw *folder;
  if (auto worded = base::write_error(target, exc)) throw *worded;
  std::rethrow_exception(exc);
}

// Writes the HTML straight to target as it is made, flushed to the disk, so
// that a full disk or an I/O error becomes the failure it is. A failure may
// leave part of the file: the parent takes the output only with exit code 0.
void write_html(report::DocumentSource& source, const std::string& target) {
  const int fd = open_target(target);
  try {
    try {
      std::string pending;
      auto flush = [&] {
        if (base::utf8_error_offset(pending))
          throw InputError(
              "The report holds a lone UTF-16 surrogate, which UTF-8 text cannot carry.");
        base::write_all(fd, pending);
        pending.clear();
      };
      // Flushed at piece ends only, so that no UTF-8 sequence is cut.
      report::write_report_html(source, {}, [&](std::string_view text) {
        pending += text;
        if (pending.size() >= report::STREAM_CHUNK) flush();
      });
      flush();
    } catch (...) {
      base::system_calls().close(fd);
      throw;
    }
    base::flush_and_close(fd);
  } catch (const base::SystemCallError&) {
    if (auto worded = base::write_error(target, std::current_exception())) throw *worded;
    throw;
  }
}

void write_pdf(report::DocumentSource& source, const std::string& target) {
  report::export_pdf(source, target);
}

void write_docx(report::DocumentSource& source, const std::string& target) {
  report::export_docx(source, target);
}

void write_xlsx(report::DocumentSource& source, const std::string& target) {
  report::export_xlsx(source, target);  // the sheet count is of no use here
}

using Writer = void (*)(report::DocumentSource& source, const std::string& target);

struct WriterRow {
  std::string_view extension;
  Writer write;
  bool needs_gui;  // lays text out or decodes pictures: needs a Qt Gui application
};

const WriterRow WRITERS[] = {
    {"pdf", write_pdf, true},
    {"docx", write_docx, false},
    {"xlsx", write_xlsx, false},
    {"html", write_html, false},
};

// The application object of a writer that needs one, on the offscreen
// platform whatever QT_QPA_PLATFORM names: the worker shows nothing, and Qt
// aborts the process when a display platform finds no display. A
// QGuiApplication suffices: no widget is made. Nothing when one exists.
std::unique_ptr<QGuiApplication> offscreen_application() {
  if (QCoreApplication::instance()) return nullptr;
  // Qt aborts when it cannot load the platform plugin.
  report::require_memory(report::APPLICATION_MEMORY);
  base::give_runtime_folder_to_qt();
  static int argc = 3;
  static char arg0[] = "tarvex-report-worker";
  static char arg1[] = "-platform";  // overrides QT_QPA_PLATFORM
  static char arg2[] = "offscreen";
  static char* argv[] = {arg0, arg1, arg2, nullptr};
  return std::make_unique<QGuiApplication>(argc, argv);
}

// Messages of the report writers' log category become WARNING records of the
// application log; Qt's other messages go where they went before.
QtMessageHandler g_handler_before_report_log = nullptr;

void log_report_messages(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (context.category &&
      std::string_view(context.category) == report::report_log().categoryName()) {
    append_to_log_file(LogLevel::warning, "tarvex.report_worker", text.toStdString());
    return;
  }
  if (g_handler_before_report_log) g_handler_before_report_log(type, context, text);
}

// Sends the report writers' messages to the log while it lives.
class ReportMessagesLogged {
 public:
  ReportMessagesLogged() {
    g_handler_before_report_log = qInstallMessageHandler(log_report_messages);
  }
  ~ReportMessagesLogged() { qInstallMessageHandler(g_handler_before_report_log); }
  ReportMessagesLogged(const ReportMessagesLogged&) = delete;
  ReportMessagesLogged& operator=(const ReportMessagesLogged&) = delete;
};

// The worker's progress on its standard output, for the export driver that
// asked for it (report::PROGRESS_VARIABLE): a kind's first line at once, then
// at most one line every PROGRESS_INTERVAL for that kind of work, and the
// last count of a kind always, before the next kind's first and at the end.
// Writes are not checked: a driver that stopped reading must not stop the
// report (nor its pipe's signal end the process).
class ProgressLines {
 public:
  ProgressLines() {
    if (!std::getenv(report::PROGRESS_VARIABLE)) return;
    ::signal(SIGPIPE, SIG_IGN);
    report::set_progress_sink([this](std::string_view what, long long done) { note(what, done); });
    active_ = true;
  }
  ~ProgressLines() {
    if (!active_) return;
    report::set_progress_sink({});
    flush();
  }
  ProgressLines(const ProgressLines&) = delete;
  ProgressLines& operator=(const ProgressLines&) = delete;

 private:
  static constexpr std::chrono::milliseconds PROGRESS_INTERVAL{200};

  // A line that cannot be made (memory has run out) is left out: the
  // report's own work says what failed.
  void note(std::string_view what, long long done) noexcept {
    try {
      const auto now = std::chrono::steady_clock::now();
      // A new phase shows at once, however soon after the last line.
      const bool new_kind = what != what_;
      if (new_kind) flush();
      what_ = what;
      done_ = done;
      pending_ = true;
      if (new_kind || now - last_ >= PROGRESS_INTERVAL) flush();
    } catch (...) {
    }
  }
  void flush() {
    if (!pending_) return;
    pending_ = false;
    last_ = std::chrono::steady_clock::now();
    const std::string line = report::progress_line(what_, done_);
    [[maybe_unused]] const ssize_t n = ::write(STDOUT_FILENO, line.data(), line.size());
  }

  bool active_ = false;
  bool pending_ = false;
  std::string what_;
  long long done_ = 0;
  std::chrono::steady_clock::time_point last_{};
};

// Writes line as the error file at path, never through a link planted in
// its place. Allocates nothing: it also runs when memory has run out.
void write_error_file_at(const std::string& path, std::string_view line) noexcept {
  const int fd = base::system_calls().open(
      path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY,
      0666);
  if (fd < 0) return;
  try {
    base::write_all(fd, line);
  } catch (...) {
  }
  base::system_calls().close(fd);
}

}  // namespace

void main(const std::vector<std::string>& args) {
  if (args.size() != 3)
    throw InputError(
        "The report worker takes three arguments (the snapshot, the output file and the "
        "extension), not " +
        std::to_string(args.size()) + ".");
  const std::string& extension = args[2];
  // Memory runs out here, with the sentence, before the machine's does.
  if (const char* given = std::getenv(report::MEMORY_VARIABLE)) {
    std::uint64_t bytes = 0;
    const std::string_view text(given);
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), bytes);
    if (error == std::errc() && end == text.data() + text.size()) report::cap_address_space(bytes);
  }
  const ProgressLines progress;
  report::report_progress("started", 1);
  // A snapshot that comes as it is made is read as the writer goes.
  const std::unique_ptr<report::DocumentSource> snapshot = report::open_snapshot(args[0]);
  report::report_progress("snapshot read", 1);
  // Whatever a writer shows of a number follows the window's decimal point,
  // as the snapshot's own texts do.
  ui::install_display_decimal_point();
  for (const WriterRow& row : WRITERS) {
    if (row.extension == extension) {
      const ReportMessagesLogged logged;
      const std::unique_ptr<QGuiApplication> application =
          row.needs_gui ? offscreen_application() : nullptr;
      if (row.needs_gui) report::start_drawing_threads();
      row.write(*snapshot, args[1]);
      return;
    }
  }
  throw NotFoundError("There is no report writer for '" + extension + "'.");
}

std::string error_line(const std::exception_ptr& failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const SystemError& e) {
    if (e.error_number() == ENOSPC) return std::string(DISK_FULL);
    if (e.error_number() == ENOMEM) return std::string(report::NOT_ENOUGH_MEMORY);
    return std::string(NOT_WRITTEN) + e.what();
  } catch (const InputError& e) {
    // A damaged snapshot or a bad value: the sentence says it.
    return std::string(NOT_WRITTEN) + e.what();
  } catch (const std::bad_alloc&) {
    return std::string(report::NOT_ENOUGH_MEMORY);
  } catch (...) {
    // The sentence alone: the kind of failure means nothing to the reader.
    const base::FailureText text = base::describe_failure(failure);
    return std::string(NOT_WRITTEN) +
           (text.message.empty() ? std::string("an unexpected failure.") : text.message);
  }
}

void log_failure(const std::exception_ptr& failure) noexcept {
  // Without a log the error line still reaches the parent.
  append_to_log_file(LogLevel::error, "tarvex.report_worker", "Report export failed", failure);
}

namespace {

std::string g_error_file;  // for the terminate handler, made before memory can run out

// Memory can run out where no handler can catch it: in a destructor that
// ends a painter while another failure unwinds (the PDF engine writes its
// last page there), or on one of Qt's threads. The worker then ends with the
// sentence, as a caught failure would; anything else ends as before.
std::terminate_handler g_previous_terminate = nullptr;

[[noreturn]] void end_on_unhandled_failure() {
  bool memory = false;
  if (const std::exception_ptr failure = std::current_exception()) {
    try {
      std::rethrow_exception(failure);
    } catch (const std::bad_alloc&) {
      memory = true;
    } catch (...) {
    }
  }
  if (memory) {
    if (!g_error_file.empty()) write_error_file_at(g_error_file, report::NOT_ENOUGH_MEMORY);
    base::write_error_stream(report::NOT_ENOUGH_MEMORY);
    base::write_error_stream("\n");
    std::_Exit(1);
  }
  if (g_previous_terminate) g_previous_terminate();
  std::abort();
}

}  // namespace

int run(const std::vector<std::string>& args) {
  // The error file lies beside the snapshot.
  g_error_file = args.empty() ? std::string() : args[0] + ".err";
  g_previous_terminate = std::set_terminate(end_on_unhandled_failure);
  // Tests and benchmarks run the worker inside their own process.
  struct RestoreTerminate {
    ~RestoreTerminate() { std::set_terminate(g_previous_terminate); }
  } restore_terminate;
  try {
    main(args);
    return 0;
  } catch (...) {
    const std::exception_ptr failure = std::current_exception();
    std::string line;
    try {
      line = error_line(failure);
    } catch (...) {
      line = std::string(report::NOT_ENOUGH_MEMORY);
    }
    log_failure(failure);
    if (!g_error_file.empty()) write_error_file_at(g_error_file, line);
    if (has_error_stream()) ErrorStreamHandler().write(line);
    return 1;
  }
}

}  // namespace tarvex::app::report_worker
