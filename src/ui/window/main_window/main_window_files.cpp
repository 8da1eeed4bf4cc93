// Opening, saving and closing project files in the main window.
#include <QCloseEvent>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QStatusBar>

#include <filesystem>
#include <system_error>

#include "base/errors.h"
#include "base/json.h"
#include "mcp/live_server.h"
#include "model/reader.h"
#include "script/value_tokens.h"
#include "ui/kit/message_box/message_box.h"
#include "ui/kit/tables/slot_boundary.h"
#include "ui/kit/widgets/plain_tip.h"
#include "ui/results/analysis_worker.h"
#include "ui/window/main_window/main_window.h"
#include "ui/window/main_window/main_window_private.h"

namespace tarvex::ui {

using base::Json;

namespace {

constexpr char SUFFIX[] = ".tvxp";
constexpr char PROJECT_FILTER[] = "Tarvex project (*.tvxp)";

std::string name_of(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

QString qname_of(const std::string& path) {
  return QFile::decodeName(QByteArray::fromStdString(name_of(path)));
}

// The file name Save proposes for a project called name: the name with the
// project suffix, each character a file name cannot hold (a slash, a control
// character) made a "-", and "Untitled" for a name of dots alone, which names
// a folder.
QString proposed_file_name(QString name) {
  for (QChar& c : name)
    if (c == u'/' || c.category() == QChar::Other_Control) c = u'-';
  if (name.count(u'.') == name.size()) name = QStringLiteral("Untitled");
  return name + SUFFIX;
}

// The suffix of a file name as a path library sees it: from its last dot,
// except a dot that starts the name or ends it.
std::string suffix_of(const std::string& name) {
  const auto dot = name.rfind('.');
  if (dot == std::string::npos || dot == 0 || dot + 1 == name.size()) return {};
  return name.substr(dot);
}

bool is_project_suffix(const std::string& suffix) {
  if (suffix.size() != sizeof(SUFFIX) - 1) return false;
  for (std::size_t i = 0; i < suffix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(suffix[i])) != SUFFIX[i]) return false;
  return true;
}

// The history entry of an open or a save.
std::string file_command(const std::string& word, const std::string& path) {
  return word + " " + script::text_token(path);
}

// Qt's own dialogs: alike on every desktop and drivable by tests.
QString ask_file(MainWindow& window, bool saving, const QString& suggested) {
  QFileDialog chooser(&window, saving ? "Save Tarvex project" : "Open Tarvex project");
  chooser.setOption(QFileDialog::DontUseNativeDialog);
  chooser.setNameFilter(PROJECT_FILTER);
  if (saving) {
    chooser.setAcceptMode(QFileDialog::AcceptSave);
    chooser.setFileMode(QFileDialog::AnyFile);
    // The window asks its own question after the suffix rule.
    chooser.setOption(QFileDialog::DontConfirmOverwrite);
    chooser.selectFile(suggested);
  } else {
    chooser.setAcceptMode(QFileDialog::AcceptOpen);
    chooser.setFileMode(QFileDialog::ExistingFile);
  }
  if (chooser.exec() != QDialog::Accepted) return {};
  const QStringList chosen = chooser.selectedFiles();
  return chosen.isEmpty() ? QString() : chosen.front();
}

// A warning whose text is shown as written, even when it looks like markup.
void warn_literally(QWidget* parent, const QString& title, const QString& text) {
  QMessageBox box(QMessageBox::Warning, title, plain_tip(text), QMessageBox::Ok, parent);
  box.setTextFormat(Qt::AutoText);
  message_box::exec(box);
}

std::string from_dialog(const QString& path) { return QFile::encodeName(path).toStdString(); }

}  // namespace

QString open_dialog_answer(MainWindow& window, const QString& suggested) {
  return ask_file(window, false, suggested);
}

QString save_dialog_answer(MainWindow& window, const QString& suggested) {
  return ask_file(window, true, suggested);
}

void MainWindow::open_file() {
  if (!confirm_unsaved()) return;
  const QString chosen = d_->services.open_file_dialog(*this, QString());
  if (chosen.isEmpty()) return;
  try {
    open_project(from_dialog(chosen));
  } catch (const SystemError& e) {
    warn_literally(this, "Open project", QString::fromStdString(e.what()));
  } catch (const InputError& e) {
    warn_literally(this, "Open project", QString::fromStdString(e.what()));
  } catch (const WrongTypeError& e) {
    warn_literally(this, "Open project", QString::fromStdString(e.what()));
  } catch (const NotFoundError& e) {
    warn_literally(this, "Open project", QString::fromStdString(e.what()));
  }
}

Json MainWindow::open_project(const std::string& path) {
  Json doc = model::load_project(path);
  replace_project(doc, path, true);
  record_history(file_command("open", path));
  return doc;
}

bool MainWindow::save_file(bool save_as, const std::optional<std::string>& path) {
  const std::optional<std::string>& current_file = document_.file();
  std::optional<std::string> target = (path && !path->empty()) ? path : current_file;
  if (!target || save_as) {
    const QString suggested = target ? QFile::decodeName(QByteArray::fromStdString(*target))
                                     : proposed_file_name(untitled_label());
    const QString chosen = d_->services.save_file_dialog(*this, suggested);
    if (chosen.isEmpty()) return false;
    target = from_dialog(chosen);
  }
  if (!is_project_suffix(suffix_of(name_of(*target)))) *target += SUFFIX;

  std::error_code ec;
  if (std::filesystem::exists(*target, ec) && target != current_file) {
    const auto answer = message_box::question(this, "Save project",
                                              qname_of(*target) + " already exists. Replace it?",
                                              QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    if (answer != QMessageBox::Yes) return false;
  }
  if (!may_replace(*target)) return false;

  try {
    model::save_project(*target, project());
  } catch (const InputError& e) {
    message_box::warning(this, "Save project", QString::fromStdString(e.what()));
    return false;
  } catch (const SystemError& e) {
    message_box::warning(this, "Save project", QString::fromStdString(e.what()));
    return false;
  }
  document_.mark_saved(*target);
  refresh();
  d_->status_message->setText("Project saved \u00b7 " + qname_of(*target));
  record_history(file_command("save", *target));
  return true;
}

bool MainWindow::may_replace(const std::string& target) {
  const std::optional<DiskStamp>& disk_stamp = document_.stamp();
  const std::optional<std::string>& current_file = document_.file();
  if (!disk_stamp) return true;
  if (!current_file) return true;
  // Absolute without resolving links or "..": the same spelling of the same
  // place, compared byte for byte.
  std::error_code ec1, ec2;
  const auto a = std::filesystem::absolute(target, ec1);
  const auto b = std::filesystem::absolute(*current_file, ec2);
  if (ec1 || ec2 || a.native() != b.native()) return true;
  const std::optional<DiskStamp> now = ui::disk_stamp(target);
  if (!now || *now == *disk_stamp) return true;
  const auto answer = message_box::question(
      this, "Save project",
      qname_of(target) +
          " was changed on disk after this window opened or last saved it (by another Tarvex "
          "window or another program).\n\nReplace it with the version in this window?",
      QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
  if (answer == QMessageBox::Yes) return true;
  d_->status_message->setText("Save cancelled: the file on disk was kept");
  return false;
}

void MainWindow::closeEvent(QCloseEvent* event) {
  event->ignore();      // a failure below keeps the window open
  if (d_->exporting) {  // the export's nested loops run inside this window
    d_->close_after_export = true;
    return;
  }
  at_slot_boundary([&] {
    if (d_->analysis_worker) {
      // Closed again by the end of the run, which asks about changes then.
      d_->close_after_analysis = true;
      d_->analysis_worker->requestInterruption();
      return;
    }
    if (confirm_unsaved()) {
      event->accept();
      if (d_->mcp_live) d_->mcp_live->close();
    }
  });
}

}  // namespace tarvex::ui
