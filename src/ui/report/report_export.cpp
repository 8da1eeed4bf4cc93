#include "ui/report/report_export.h"

#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <sys/prctl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QEventLoop>
#include <QFontMetrics>
#include <QPointer>
#include <QProcess>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QSocketNotifier>
#include <QTimer>
#include <algorithm>
#include <array>
#include <atomic>
#include <cctype>
#include <csignal>
#include <memory>
#include <regex>
#include <system_error>
#include <thread>

#include "base/errors.h"
#include "base/files.h"
#include "base/visible_text.h"
#include "report/document_source.h"
#include "report/low_memory.h"
#include "report/progress.h"
#include "report/snapshot.h"
#include "script/value_tokens.h"

namespace tarvex::ui {

namespace fs = std::filesystem;

namespace {

// How often the export looks whether its maker failed or its caller stops.
constexpr int STOP_POLL_MS = 20;
// A quick export shows no dialog.
constexpr int SHOW_DELAY_MS = 250;
// Pixels beside the widest step text: the dialog's margins and the label's.
constexpr int STEP_TEXT_MARGIN = 48;

std::string& worker_override() {
  static std::string path;
  return path;
}

// 8 characters from a-z and 0-9, from the system's random source.
std::string random_name_part() {
  static constexpr char CHARS[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::string out;
  while (out.size() < 8) {
    unsigned char buf[16];
    const ssize_t got = getrandom(buf, sizeof buf, 0);
    if (got <= 0) {
      if (got < 0 && errno == EINTR) continue;
      throw base::SystemCallError(got < 0 ? errno : EIO);
    }
    for (ssize_t i = 0; i < got && out.size() < 8; ++i)
      if (buf[i] < 252) out += CHARS[buf[i] % 36];  // 252 = 7 * 36 keeps the draw uniform
  }
  return out;
}

// A new folder "<prefix><8 random>" in folder, mode 0700, made exclusively
// (what mkdtemp does, with 8 characters where mkdtemp takes 6).
fs::path private_folder(const fs::path& folder, const std::string& prefix) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    const fs::path path = folder / (prefix + random_name_part());
    if (::mkdir(path.c_str(), 0700) == 0) return path;
    if (errno != EEXIST) throw base::SystemCallError(errno);
  }
  throw base::SystemCallError(EEXIST);
}

// The folder just made at path, opened (never through a link) and locked, so
// that the clean-up of another export leaves it alone. Nothing (an invalid
// descriptor) unless it is a folder of this user that only this user can
// enter: someone may have taken it or put another in its place between the
// making and the opening.
base::FileDescriptor own_folder(const fs::path& path) {
  base::FileDescriptor fd = base::lock_exclusively(path);
  struct stat st {};
  if (fd && (::fstat(fd.get(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid() ||
             (st.st_mode & 0077) != 0))
    fd.reset();
  return fd;
}

// Whether the export folder open on fd is still the folder at path: another
// user who can write the target's folder may have taken it away (removed or
// renamed it) while the worker ran, and then whatever call met the loss
// would name a reason of its own.
bool folder_kept(const fs::path& path, int fd) {
  struct stat open {};
  struct stat named {};
  return ::fstat(fd, &open) == 0 && open.st_nlink > 0 && ::lstat(path.c_str(), &named) == 0 &&
         named.st_dev == open.st_dev && named.st_ino == open.st_ino;
}

// A path that reaches the folder open on fd whatever its name has become,
// in this process and in a child that inherits fd.
fs::path anchored(int fd) { return fs::path("/proc/self/fd") / std::to_string(fd); }

void remove_tree(const fs::path& path) {
  if (path.empty()) return;
  std::error_code ec;
  fs::remove_all(path, ec);  // a file still held open may keep it; nothing to tell the user
}

// Empties the export folder open on fd through the descriptor (it holds
// files only), then removes the folder by its name only while that name
// still holds it.
void remove_own_folder(const fs::path& path, int fd) {
  if (path.empty()) return;
  if (fd < 0) {
    ::rmdir(path.c_str());  // only ever removes an empty folder
    return;
  }
  const int copy = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
  if (DIR* dir = copy >= 0 ? ::fdopendir(copy) : nullptr) {
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(dir)) {
      const std::string_view name(entry->d_name);
      if (name != "." && name != "..") names.emplace_back(name);
    }
    for (const std::string& name : names) ::unlinkat(::dirfd(dir), name.c_str(), 0);
    ::closedir(dir);
  } else if (copy >= 0) {
    ::close(copy);
  }
  struct stat own {};
  struct stat named {};
  if (::fstat(fd, &own) == 0 && ::lstat(path.c_str(), &named) == 0 && S_ISDIR(named.st_mode) &&
      named.st_dev == own.st_dev && named.st_ino == own.st_ino)
    ::rmdir(path.c_str());
}

// SIGINT and SIGTERM while the child renders: the handler only writes the
// signal's number into a pipe that the event loop watches, so the export can
// stop the child and remove its folders before the signal ends the process,
// or, when the program had its own handler for it, goes on to that handler.
int g_signal_pipe[2] = {-1, -1};

extern "C" void on_stop_signal(int sig) {
  const int saved = errno;
  const unsigned char byte = static_cast<unsigned char>(sig);
  [[maybe_unused]] const ssize_t n = ::write(g_signal_pipe[1], &byte, 1);
  errno = saved;
}

[[noreturn]] void end_by(int sig) {
  ::signal(sig, SIG_DFL);
  sigset_t only{};
  sigemptyset(&only);
  sigaddset(&only, sig);
  ::pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
  ::raise(sig);
  ::_exit(128 + sig);
}

class StopSignals {
 public:
  StopSignals() {
    if (::pipe2(g_signal_pipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
    for (std::size_t i = 0; i < SIGNALS.size(); ++i) {
      struct sigaction current {};
      ::sigaction(SIGNALS[i], nullptr, &current);
      // A process started with the signal ignored keeps ignoring it.
      if (current.sa_handler == SIG_IGN) continue;
      struct sigaction caught {};
      caught.sa_handler = on_stop_signal;
      sigemptyset(&caught.sa_mask);
      caught.sa_flags = SA_RESTART;
      installed_[i] = ::sigaction(SIGNALS[i], &caught, &old_[i]) == 0;
      handled_[i] =
          installed_[i] && ((old_[i].sa_flags & SA_SIGINFO) != 0 || old_[i].sa_handler != SIG_DFL);
    }
    sigset_t open{};
    sigemptyset(&open);
    for (const int sig : SIGNALS) sigaddset(&open, sig);
    ::pthread_sigmask(SIG_UNBLOCK, &open, &old_mask_);
  }
  // A signal that came while the export was leaving another way (a failure,
  // the end) ends the process now, after the folders went.
  ~StopSignals() {
    const int sig = arrived();
    const bool handled = program_handles(sig);
    restore();
    if (sig != 0 && handled) ::raise(sig);
    else if (sig != 0) end_by(sig);
  }
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

  int read_end() const { return g_signal_pipe[0]; }

  // The first signal that arrived, or 0.
  int arrived() const {
    unsigned char byte = 0;
    if (g_signal_pipe[0] < 0 || ::read(g_signal_pipe[0], &byte, 1) != 1) return 0;
    return byte;
  }

  // Whether the program had a handler of its own for sig before the export
  // (the console shell's, which stops the command instead of the process).
  bool program_handles(int sig) const {
    for (std::size_t i = 0; i < SIGNALS.size(); ++i)
      if (SIGNALS[i] == sig) return handled_[i];
    return false;
  }

  // Puts everything back; a signal that stopped the export is then raised
  // again with its default action, which ends the process as it would have.
  void restore() {
    if (restored_) return;
    restored_ = true;
    for (std::size_t i = 0; i < SIGNALS.size(); ++i)
      if (installed_[i]) ::sigaction(SIGNALS[i], &old_[i], nullptr);
    ::pthread_sigmask(SIG_SETMASK, &old_mask_, nullptr);
    for (int& fd : g_signal_pipe) {
      if (fd >= 0) ::close(fd);
      fd = -1;
    }
  }

 private:
  static constexpr std::array<int, 2> SIGNALS{SIGINT, SIGTERM};
  std::array<struct sigaction, 2> old_{};
  std::array<bool, 2> installed_{};
  std::array<bool, 2> handled_{};
  sigset_t old_mask_{};
  bool restored_ = false;
};

std::optional<std::string> read_small_file(const fs::path& path) {
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) return std::nullopt;
  try {
    const base::FileBytes got = base::read_file_capped(path, 1 << 20);
    const QString text = QString::fromUtf8(got.bytes.data(), qsizetype(got.bytes.size()));
    return text.toStdString();
  } catch (const Error&) {
    return std::nullopt;
  }
}

std::string trimmed(const std::string& text) {
  return QString::fromStdString(text).trimmed().toStdString();
}

// The child words failures for the files it was given: name the user's
// target instead of the private copies.
std::string for_the_user(std::string text, const fs::path& target,
                         const std::vector<std::string>& ours) {
  const std::string name = base::shown_name(base::file_name_of(target));
  for (const std::string& word : ours) {
    for (std::size_t at = text.find(word); at != std::string::npos;
         at = text.find(word, at + name.size()))
      text.replace(at, word.size(), name);
  }
  return text;
}

std::string target_extension(const fs::path& target) {
  std::string ext = target.extension().string();
  if (!ext.empty() && ext.front() == '.') ext.erase(0, 1);
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return char(std::tolower(c)); });
  return ext;
}

// The child's progress lines, read from its standard output as they come:
// how far it has come shows in the dialog, and a child that sends none for
// limit (when not zero) is killed.
class ProgressWatch {
 public:
  ProgressWatch(QProcess& process, ExportDialog& dialog, std::chrono::milliseconds limit)
      : process_(process), dialog_(dialog) {
    QObject::connect(&process_, &QProcess::readyReadStandardOutput, &timer_, [this] { read(); });
    if (limit.count() <= 0) return;
    timer_.setSingleShot(true);
    timer_.setInterval(int(std::min<long long>(limit.count(), INT32_MAX)));
    QObject::connect(&timer_, &QTimer::timeout, &timer_, [this] {
      stalled_ = true;
      process_.kill();
    });
  }
  ProgressWatch(const ProgressWatch&) = delete;
  ProgressWatch& operator=(const ProgressWatch&) = delete;

  // From the child's start; every progress line starts it again.
  void start() {
    if (timer_.interval() > 0) timer_.start();
  }
  // Reads what the child wrote before it ended, then stops.
  void stop() {
    read();
    timer_.stop();
  }
  bool stalled() const { return stalled_; }
  // The last page count the child reported.
  std::optional<int> pages() const { return pages_; }

 private:
  void read() {
    pending_ += process_.readAllStandardOutput().toStdString();
    for (std::size_t end = pending_.find('\n'); end != std::string::npos;
         end = pending_.find('\n')) {
      const std::optional<report::ProgressLine> line =
          report::read_progress_line(std::string_view(pending_).substr(0, end));
      pending_.erase(0, end + 1);
      if (!line) continue;
      if (timer_.isActive()) timer_.start();
      if (line->what == "pages")
        pages_ = static_cast<int>(std::min<long long>(line->done, INT32_MAX));
      if (const QString words = progress_words(line->what, line->done); !words.isEmpty())
        dialog_.show_step(dialog_.exporting() + " " + words);
    }
    // Nothing but progress lines comes there; a runaway line is dropped.
    if (pending_.size() > 4096) pending_.clear();
  }

  QProcess& process_;
  ExportDialog& dialog_;
  QTimer timer_;
  std::string pending_;
  bool stalled_ = false;
  std::optional<int> pages_;
};

// The thread that makes the document into the snapshot pipe while the child
// reads it: it opens the pipe once the child has opened it too, then writes
// the document once for each pass of the child. It never blocks for long
// where it could miss a stop: opening waits in short steps, a write fails
// once the child has gone. Its failure is kept for the driver, which
// prefers it to the child's (it names the cause).
class DocumentFeeder {
 public:
  DocumentFeeder(const DocumentMaker& make, std::string title, fs::path pipe)
      : make_(make), title_(std::move(title)), pipe_(std::move(pipe)) {}
  DocumentFeeder(const DocumentFeeder&) = delete;
  DocumentFeeder& operator=(const DocumentFeeder&) = delete;
  ~DocumentFeeder() {
    stop();
    join();
  }

  // Fails for memory when the thread cannot be had.
  void start() {
    try {
      launch();
    } catch (const std::system_error&) {
      report::fail_for_memory();
    }
  }
  // Asks the thread to stop at its next step.
  void stop() { stopped_ = true; }
  void join() {
    if (thread_.joinable()) thread_.join();
  }
  bool done() const { return done_; }
  // The failure that ended it, once done; none when it finished or stopped.
  std::exception_ptr failure() const { return failure_; }
  // Whether it failed because the child stopped reading.
  bool lost_reader() const {
    if (!failure_) return false;
    try {
      std::rethrow_exception(failure_);
    } catch (const base::SystemCallError& e) {
      return e.error_number() == EPIPE;
    } catch (...) {
      return false;
    }
  }

 private:
  void launch() {
    thread_ = std::thread([this] {
      pthread_setname_np(pthread_self(), "tarvex-report");
      // A write to a pipe whose reader is gone fails (EPIPE) here instead of
      // signalling the process.
      sigset_t pipe_signal{};
      sigemptyset(&pipe_signal);
      sigaddset(&pipe_signal, SIGPIPE);
      ::pthread_sigmask(SIG_BLOCK, &pipe_signal, nullptr);
      try {
        feed();
      } catch (const report::ReportCancelled&) {
      } catch (...) {
        if (!stopped_) failure_ = std::current_exception();
      }
      done_ = true;
    });
  }

  void feed() {
    base::FileDescriptor pipe;
    for (;;) {
      if (stopped_) return;
      pipe = base::FileDescriptor(::open(pipe_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC));
      if (pipe) break;
      if (errno != ENXIO) throw base::SystemCallError(errno);  // ENXIO: no reader yet
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    const int flags = ::fcntl(pipe.get(), F_GETFL);
    if (flags < 0 || ::fcntl(pipe.get(), F_SETFL, flags & ~O_NONBLOCK) != 0)
      throw base::SystemCallError(errno);
    report::StreamWriter writer(pipe.get());
    const std::function<bool()> cancel = [this] { return stopped_.load(); };
    for (int pass = 0; pass < report::WRITER_PASSES; ++pass) {
      writer.begin_pass(title_);
      make_(writer, cancel);
      if (stopped_) return;
      writer.end_pass();
    }
  }

  const DocumentMaker& make_;
  std::string title_;
  fs::path pipe_;
  std::thread thread_;
  std::atomic<bool> stopped_{false};
  std::atomic<bool> done_{false};
  std::exception_ptr failure_;
};

}  // namespace

std::string report_format(const fs::path& target) {
  const std::string ext = target_extension(target);
  if (ext != "pdf" && ext != "docx" && ext != "xlsx" && ext != "html")
    throw InputError("Choose a PDF, Word, Excel or HTML report filename.");
  return ext;
}

QString progress_words(std::string_view what, long long done) {
  struct Shown {
    std::string_view what;
    const char* one;   // after a count of 1
    const char* many;  // after any other count; alone when not counted
    bool counted;
  };
  static constexpr std::array<Shown, 6> WORDS{{
      {"pages", "page", "pages", true},
      {"parts", "part laid out", "parts laid out", true},
      {"tables", "table", "tables", true},
      {"blocks", "block", "blocks", true},
      {"blocks planned", "block planned", "blocks planned", true},
      {"outline", "", "adding the outline and links", false},
  }};
  for (const Shown& s : WORDS) {
    if (s.what != what) continue;
    if (!s.counted) return QString::fromUtf8(s.many);
    return QString::number(done) + " " + QString::fromUtf8(done == 1 ? s.one : s.many);
  }
  return {};
}

ExportDialog::ExportDialog(const std::string& format)
    : exporting_("Exporting " + QString::fromStdString(format).toUpper() + " report\u2026"),
      ended_(std::make_shared<bool>(false)) {}

ExportDialog::ExportDialog(QWidget* parent, const std::string& format) : ExportDialog(format) {
  dialog_ = new QProgressDialog(exporting_, "Cancel", 0, 0, parent);
  dialog_->setObjectName("export_progress");
  dialog_->setWindowTitle("Export report");
  dialog_->setWindowModality(Qt::WindowModal);
  dialog_->setAutoClose(false);
  dialog_->setAutoReset(false);
  dialog_->reset();  // stops the dialog's own show timer: only the delayed show below shows it
  // As wide as its widest step from the start: a dialog that widens as its
  // count grows jumps under the pointer on its way to Cancel.
  const QFontMetrics metrics(dialog_->font());
  int widest = 0;
  const QString widest_steps[] = {exporting_ + " " + progress_words("parts", 88888888),
                                  exporting_ + " " + progress_words("outline", 0),
                                  QString("Drawing the figures 888/888")};
  for (const QString& step : widest_steps)
    widest = std::max(widest, metrics.horizontalAdvance(step));
  dialog_->setFixedWidth(std::max(dialog_->sizeHint().width(), widest + STEP_TEXT_MARGIN));
  // Cancel keeps the dialog up ("Cancelling…") until the export has
  // stopped. (The dialog makes that connection by name, so only a by-name
  // disconnect finds it.)
  QObject::disconnect(dialog_, SIGNAL(canceled()), dialog_, SLOT(cancel()));
  QObject::connect(dialog_, &QProgressDialog::canceled, dialog_, [this] { cancel(); });
  QTimer::singleShot(SHOW_DELAY_MS, dialog_, [ended = ended_, shown = dialog_] {
    if (!*ended && shown) shown->show();
  });
}

ExportDialog::~ExportDialog() {
  *ended_ = true;
  if (!dialog_) return;
  QObject::disconnect(dialog_, &QProgressDialog::canceled, dialog_, nullptr);
  dialog_->close();
  dialog_->deleteLater();
}

void ExportDialog::show_step(const QString& text, int done, int count) {
  if (cancelled_ || !dialog_) return;
  dialog_->setLabelText(text);
  // The bar itself, not the dialog's setValue: that one may show the dialog
  // or turn the event loop.
  if (auto* bar = dialog_->findChild<QProgressBar*>()) {
    bar->setRange(0, count);
    bar->setValue(count > 0 ? done : 0);
  }
}

void ExportDialog::on_cancel(std::function<void()> stop) {
  stop_ = std::move(stop);
  if (cancelled_ && stop_) stop_();
}

void ExportDialog::cancel() {
  if (cancelled_) return;
  cancelled_ = true;
  dialog_->setLabelText("Cancelling\u2026");
  if (auto* button = dialog_->findChild<QPushButton*>()) button->setEnabled(false);
  if (stop_) stop_();
}

void remove_stale_snapshot_folders() {
  base::remove_stale_folders(QDir::tempPath().toStdString(), SNAPSHOT_FOLDER_PREFIX,
                             base::STALE_TEMPORARY_AGE, SNAPSHOT_NAME);
}

std::string report_worker_program() {
  if (!worker_override().empty()) return worker_override();
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : exe.native();
}

void set_report_worker_program(const std::string& path) { worker_override() = path; }

std::string child_failure_text(const std::optional<std::string>& error_file,
                               const std::string& error_stream,
                               const std::vector<std::string>& process_errors) {
  if (error_file) {
    std::string text = trimmed(*error_file);
    if (!text.empty()) return text;
  }
  std::string text = trimmed(error_stream);
  if (!text.empty()) return text;
  for (const std::string& e : process_errors) {
    if (!text.empty()) text += "; ";
    text += e;
  }
  return text.empty() ? "The report was not written." : text;
}

std::string export_command(const std::string& path, const base::Json& choices) {
  static const std::regex KEY("[a-z0-9_]+(:[a-z0-9_-]+)?");
  std::string with, without;
  if (choices.is_object())
    for (const auto& [key, value] : choices.items()) {
      if (key == "charts" || !value.is_boolean() || !std::regex_match(key, KEY)) continue;
      std::string& list = value.get<bool>() ? with : without;
      list += (list.empty() ? "" : ",") + key;
    }
  std::string line = "export " + script::text_token(path);
  if (!with.empty()) line += " with=" + with;
  if (!without.empty()) line += " without=" + without;
  return line;
}

std::string limit_words(std::chrono::milliseconds limit) {
  const long long ms = limit.count();
  auto plural = [](long long n, const char* unit) {
    return std::to_string(n) + " " + unit + (n == 1 ? "" : "s");
  };
  if (ms > 0 && ms % 60000 == 0) return plural(ms / 60000, "minute");
  if (ms > 0 && ms % 1000 == 0) return plural(ms / 1000, "second");
  return std::to_string(ms) + " ms";
}

std::optional<ExportedReport> export_report(const DocumentMaker& make, const std::string& title,
                                            const fs::path& target, QWidget* parent,
                                            const std::function<bool()>& stop,
                                            std::chrono::milliseconds no_progress_limit,
                                            std::uint64_t worker_memory) {
  ExportDialog dialog(parent, report_format(target));
  return export_report(make, title, target, dialog, stop, no_progress_limit, worker_memory);
}

std::optional<ExportedReport> export_report(const DocumentMaker& make, const std::string& title,
                                            const fs::path& target_in, ExportDialog& dialog,
                                            const std::function<bool()>& stop,
                                            std::chrono::milliseconds no_progress_limit,
                                            std::uint64_t worker_memory) {
  const fs::path target = fs::absolute(target_in);
  const std::string ext = report_format(target);
  const long long extra = base::temporary_extra(target, EXPORT_FOLDER_PREFIX, "", "/report." + ext);
  if (auto error = base::long_path_error(target, extra)) throw *error;
  base::refuse_special_target(target);
  if (stop && stop()) throw AnalysisCancelled("Stopped.");
  if (dialog.cancelled()) return std::nullopt;

  // From here on a signal waits until the folders are gone (it is destroyed
  // after them).
  StopSignals stop_signals;
  // Each folder is locked while in use, so that the clean-up of another
  // export leaves it alone.
  struct Folders {
    fs::path snapshot, out;
    base::FileDescriptor snapshot_lock, out_lock;
    ~Folders() { remove(); }
    void remove() {
      remove_tree(snapshot);
      remove_own_folder(out, out_lock.get());
      snapshot.clear();
      out.clear();
      snapshot_lock.reset();
      out_lock.reset();
    }
  } folders;
  const std::string temporary_folder = QDir::tempPath().toStdString();
  base::remove_stale_temporaries(base::folder_of(target));
  remove_stale_snapshot_folders();
  try {
    folders.out = private_folder(base::folder_of(target), EXPORT_FOLDER_PREFIX);
  } catch (const base::SystemCallError&) {
    const std::exception_ptr first = std::current_exception();
    if (auto error = base::folder_error(target, first)) throw *error;
    if (auto error = base::write_error(target, first)) throw *error;
    throw;
  }
  // Whatever call notices it (a link loop, a missing name, a folder of
  // another user), a folder made a moment ago that is not ours now was taken.
  folders.out_lock = own_folder(folders.out);
  if (!folders.out_lock) throw base::temporary_replaced(target);
  try {
    folders.snapshot = private_folder(temporary_folder, SNAPSHOT_FOLDER_PREFIX);
    folders.snapshot_lock = base::lock_exclusively(folders.snapshot);
  } catch (const base::SystemCallError&) {
    if (auto error = base::write_error(target, std::current_exception())) throw *error;
    throw;
  }
  // The export folder lies in the target's folder, which other users may be
  // able to write: it is reached through its descriptor (which the child
  // inherits), never by its name, so it cannot be swapped for a link.
  const fs::path output = anchored(folders.out_lock.get()) / ("report." + ext);
  // The snapshot is a pipe in a folder only this user can enter.
  const fs::path snapshot_path = folders.snapshot / SNAPSHOT_NAME;
  if (::mkfifo(snapshot_path.c_str(), 0600) != 0) {
    if (auto error = base::write_error(target, std::make_exception_ptr(base::SystemCallError(errno))))
      throw *error;
    throw base::SystemCallError(errno);
  }
  DocumentFeeder feeder(make, title, snapshot_path);
  feeder.start();  // it waits for the child to open the pipe

  std::unique_ptr<QProcess> process(new QProcess);
  QEventLoop loop;
  int stopped_by = 0;
  std::unique_ptr<QSocketNotifier> signal_watch;
  if (stop_signals.read_end() >= 0) {
    signal_watch =
        std::make_unique<QSocketNotifier>(stop_signals.read_end(), QSocketNotifier::Read);
    QObject::connect(signal_watch.get(), &QSocketNotifier::activated, &loop, [&] {
      if (stopped_by == 0) stopped_by = stop_signals.arrived();
      if (stopped_by == 0) return;
      signal_watch->setEnabled(false);
      feeder.stop();
      process->kill();
    });
  }
  bool cancelled = false;
  bool stop_asked = false;
  bool ended = false;
  std::vector<std::string> failed;
  dialog.show_step(dialog.exporting());
  // Whatever way the call ends, a later Cancel reaches nothing of it.
  struct CancelHandler {
    ExportDialog& dialog;
    ~CancelHandler() { dialog.on_cancel({}); }
  } cancel_handler{dialog};
  dialog.on_cancel([&] {
    cancelled = true;
    feeder.stop();
    process->kill();
  });
  // The maker failing, or the caller asking to stop, ends the child too.
  QTimer watch;
  watch.setInterval(STOP_POLL_MS);
  QObject::connect(&watch, &QTimer::timeout, &loop, [&] {
    if (!stop_asked && stop && stop()) {
      stop_asked = true;
      feeder.stop();
      process->kill();
    }
    if (feeder.done() && feeder.failure() && !feeder.lost_reader()) process->kill();
    if (ended && feeder.done()) loop.quit();
  });
  // The call ends once the child has ended and the maker has stopped too
  // (told to, or at its next write, which fails without a reader).
  auto child_ended = [&] {
    ended = true;
    feeder.stop();
    if (feeder.done()) loop.quit();
  };
  QObject::connect(process.get(), &QProcess::finished, &loop, child_ended);
  QObject::connect(process.get(), &QProcess::errorOccurred, &loop,
                   [&](QProcess::ProcessError error) {
                     failed.push_back(process->errorString().toStdString());
                     if (error == QProcess::FailedToStart) child_ended();
                   });
  ProgressWatch progress(*process, dialog, no_progress_limit);

  process->setProgram(QString::fromStdString(report_worker_program()));
  process->setArguments({"--report-worker", QString::fromStdString(snapshot_path.native()),
                         QString::fromStdString(output.native()), QString::fromStdString(ext)});
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  // Its standard output carries its progress lines and nothing else, read
  // here: it never reaches what this process writes to (the MCP protocol
  // stream, say).
  environment.insert(report::PROGRESS_VARIABLE, "1");
  if (worker_memory > 0)
    environment.insert(report::MEMORY_VARIABLE, QString::number(qulonglong(worker_memory)));
  else
    environment.remove(report::MEMORY_VARIABLE);
  process->setProcessEnvironment(environment);
  // The child ends with this process, so a killed window leaves no renderer.
  // Killed before the child asked for that, it would wait on the snapshot
  // for ever: it sees its parent changed and goes.
  const int inherited = folders.out_lock.get();
  const pid_t exporter = ::getpid();
  process->setChildProcessModifier([inherited, exporter] {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != exporter) ::_exit(127);
    ::fcntl(inherited, F_SETFD, 0);  // in the child only: the output path goes through it
  });
  process->start();
  progress.start();
  watch.start();
  if (!(ended && feeder.done())) loop.exec();
  progress.stop();
  watch.stop();
  feeder.join();

  const QByteArray err = process->readAllStandardError();
  const std::string error_stream = QString::fromUtf8(err).toStdString();
  const bool normal = process->exitStatus() == QProcess::NormalExit;
  const int code = process->exitCode();
  QObject::disconnect(process.get(), nullptr, &loop, nullptr);
  process.reset();
  signal_watch.reset();
  if (stopped_by == 0) stopped_by = stop_signals.arrived();
  if (stopped_by != 0) {
    // The child is gone (killed and waited for): nothing of the export stays.
    folders.remove();
    const bool handled = stop_signals.program_handles(stopped_by);
    stop_signals.restore();
    if (!handled) end_by(stopped_by);
    ::raise(stopped_by);
    throw AnalysisCancelled("The report export was stopped.");
  }

  if (cancelled) return std::nullopt;
  if (stop_asked) throw AnalysisCancelled("Stopped.");
  // The maker's failure names the cause; the child only saw its pipe end.
  if (feeder.failure() && !feeder.lost_reader()) std::rethrow_exception(feeder.failure());
  if (progress.stalled())
    throw SystemError("The report was not written: the report worker made no progress for " +
                  limit_words(no_progress_limit) + ".");
  std::error_code ec;
  const bool written = fs::is_regular_file(output, ec) && fs::file_size(output, ec) > 0 && !ec;
  const bool kept = folder_kept(folders.out, folders.out_lock.get());
  if (failed.empty() && normal && code == 0 && written) {
    try {
      const base::FileDescriptor file(::open(output.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
      if (!file) throw base::SystemCallError(errno);
      base::publish(file.get(), output, target);
    } catch (const Error&) {
      if (!folder_kept(folders.out, folders.out_lock.get())) throw base::temporary_replaced(target);
      throw;
    }
    return ExportedReport{ext == "pdf" ? progress.pages() : std::nullopt};
  }
  // The worker failed because its folder was taken: the writers' sentence.
  if (!kept) throw base::temporary_replaced(target);
  const fs::path error_file = snapshot_path.native() + ".err";
  throw SystemError(for_the_user(child_failure_text(read_small_file(error_file), error_stream, failed),
                             target,
                             {output.native(), snapshot_path.native(), output.filename().native(),
                              SNAPSHOT_NAME, output.parent_path().native()}));
}

std::optional<ExportedReport> export_report(const report::Document& report, const std::string& title,
                   const fs::path& target, QWidget* parent,
                   std::chrono::milliseconds no_progress_limit) {
  const DocumentMaker send = [&report, &title](report::DocumentSink& sink,
                                              const std::function<bool()>&) {
    report::HeldDocument held(report, title);
    report::send_pass(held, sink);
  };
  return export_report(send, title, target, parent, {}, no_progress_limit);
}

}  // namespace tarvex::ui
