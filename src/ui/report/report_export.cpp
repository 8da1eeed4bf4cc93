#include "ui/report/report_export.h"

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QEventLoop>
#include <QPointer>
#include <QProcess>
#include <QProgressDialog>
#include <QTimer>
#include <algorithm>
#include <cctype>
#include <csignal>
#include <memory>
#include <regex>

#include "base/files.h"
#include "report/snapshot.h"
#include "script/value_tokens.h"

namespace tarvex::ui {

namespace fs = std::filesystem;

namespace {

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

void remove_tree(const fs::path& path) {
  if (path.empty()) return;
  std::error_code ec;
  fs::remove_all(path, ec);  // a file still held open may keep it; nothing to tell the user
}

// Writes bytes as a new file (never through a link), 0600.
void write_new_file(const fs::path& path, const std::string& bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  try {
    if (fd < 0) throw base::SystemCallError(errno);
    base::write_and_close(fd, bytes, false);
  } catch (...) {
    if (auto error = base::write_error(path, std::current_exception())) throw *error;
    throw;
  }
}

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

std::string extension_of(const fs::path& target) {
  std::string ext = target.extension().string();
  if (!ext.empty() && ext.front() == '.') ext.erase(0, 1);
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return char(std::tolower(c)); });
  return ext;
}

}  // namespace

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
  const auto token = script::_token(base::Json(path));
  if (!token) return "# export: a path holding both kinds of quote cannot be written as a command";
  static const std::regex KEY("[a-z0-9_]+(:[a-z0-9_-]+)?");
  std::string with, without;
  if (choices.is_object())
    for (const auto& [key, value] : choices.items()) {
      if (key == "charts" || !value.is_boolean() || !std::regex_match(key, KEY)) continue;
      std::string& list = value.get<bool>() ? with : without;
      list += (list.empty() ? "" : ",") + key;
    }
  std::string line = "export " + *token;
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

bool export_report(const report::Report& report, const std::string& title,
                   const fs::path& target_in, QWidget* parent,
                   const std::optional<std::string>& snapshot, std::chrono::milliseconds limit) {
  const fs::path target = fs::absolute(target_in);
  const std::string ext = extension_of(target);
  if (ext != "pdf" && ext != "docx" && ext != "xlsx" && ext != "html")
    throw ValueError("Choose a PDF, Word, Excel or HTML report filename.");
  const long long extra =
      base::_temporary_extra(target, EXPORT_FOLDER_PREFIX, "", "/report." + ext);
  if (auto error = base::long_path_error(target, extra)) throw *error;

  struct Folders {
    fs::path snapshot, out;
    ~Folders() {
      remove_tree(snapshot);
      remove_tree(out);
    }
  } folders;
  try {
    folders.out = private_folder(base::folder_of(target), EXPORT_FOLDER_PREFIX);
  } catch (const base::SystemCallError&) {
    const std::exception_ptr first = std::current_exception();
    if (auto error = base::_folder_error(target, first)) throw *error;
    throw;
  }
  folders.snapshot = private_folder(QDir::tempPath().toStdString(), SNAPSHOT_FOLDER_PREFIX);
  const fs::path output = folders.out / ("report." + ext);
  const fs::path snapshot_path = folders.snapshot / SNAPSHOT_NAME;
  if (snapshot) {
    write_new_file(snapshot_path, *snapshot);
  } else {
    report::_require_finite(report);
    write_new_file(snapshot_path, report::snapshot_text(report, title));
  }

  std::unique_ptr<QProcess> process(new QProcess);
  QEventLoop loop;
  bool cancelled = false;
  bool ended = false;
  bool timed_out = false;
  std::vector<std::string> failed;
  auto finish = std::make_shared<bool>(false);  // read by the delayed show after the call

  auto* dialog = new QProgressDialog(
      QString::fromStdString("Exporting " + QString::fromStdString(ext).toUpper().toStdString() +
                             " report\u2026"),
      "Cancel", 0, 0, parent);
  dialog->setWindowTitle("Export report");
  dialog->setWindowModality(Qt::WindowModal);
  dialog->setAutoClose(false);
  dialog->setAutoReset(false);
  dialog->reset();  // stops the dialog's own show timer: only the delayed show below shows it
  QPointer<QProgressDialog> shown_dialog = dialog;
  QPointer<QProcess> watched = process.get();
  QTimer::singleShot(250, dialog, [finish, shown_dialog, watched] {
    if (*finish || !shown_dialog || !watched) return;
    if (watched->state() != QProcess::NotRunning) shown_dialog->show();
  });

  QMetaObject::Connection cancel =
      QObject::connect(dialog, &QProgressDialog::canceled, dialog, [&] {
        cancelled = true;
        process->kill();
      });
  QObject::connect(process.get(), &QProcess::finished, &loop, [&] {
    ended = true;
    loop.quit();
  });
  QObject::connect(process.get(), &QProcess::errorOccurred, &loop,
                   [&](QProcess::ProcessError error) {
                     failed.push_back(process->errorString().toStdString());
                     if (error == QProcess::FailedToStart) {
                       ended = true;
                       loop.quit();
                     }
                   });
  std::unique_ptr<QTimer> deadline;
  if (limit.count() > 0) {
    deadline = std::make_unique<QTimer>();
    deadline->setSingleShot(true);
    QObject::connect(deadline.get(), &QTimer::timeout, &loop, [&] {
      timed_out = true;
      process->kill();
    });
  }

  process->setProgram(QString::fromStdString(report_worker_program()));
  process->setArguments({"--report-worker", QString::fromStdString(snapshot_path.native()),
                         QString::fromStdString(output.native()), QString::fromStdString(ext)});
  process->setProcessEnvironment(QProcessEnvironment::systemEnvironment());
  // Its output would land in whatever this process writes to (the MCP
  // protocol stream, say); only its error stream is read.
  process->setStandardOutputFile(QProcess::nullDevice());
  // The child ends with this process, so a killed window leaves no renderer.
  process->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
  process->start();
  if (deadline) deadline->start(int(std::min<long long>(limit.count(), INT32_MAX)));
  if (!ended) loop.exec();
  *finish = true;
  if (deadline) deadline->stop();

  QObject::disconnect(cancel);
  dialog->close();
  dialog->deleteLater();

  const QByteArray err = process->readAllStandardError();
  const std::string error_stream = QString::fromUtf8(err).toStdString();
  const bool normal = process->exitStatus() == QProcess::NormalExit;
  const int code = process->exitCode();
  QObject::disconnect(process.get(), nullptr, &loop, nullptr);
  process.reset();

  if (cancelled) return false;
  if (timed_out)
    throw OSError("The report was not written: the report worker did not finish within " +
                  limit_words(limit) + ".");
  std::error_code ec;
  const bool written = fs::is_regular_file(output, ec) && fs::file_size(output, ec) > 0 && !ec;
  if (failed.empty() && normal && code == 0 && written) {
    base::publish(output, target);
    return true;
  }
  const fs::path error_file = snapshot_path.native() + ".err";
  throw OSError(child_failure_text(read_small_file(error_file), error_stream, failed));
}

}  // namespace tarvex::ui
