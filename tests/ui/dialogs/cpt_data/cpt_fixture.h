#pragma once
// The CPT dialogs' tests: nested modal dialogs driven from zero-delay
// timers, files written to a scratch folder, the sounding fixture.
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <string>

#include "../options/options_fixture.h"
#include "ui/kit/widgets/input_table.h"

namespace tarvex::testing {

inline std::filesystem::path sounding_file() {
  return std::filesystem::path(TARVEX_TEST_DATA) / "ui" / "cpt" / "sounding.csv";
}

// Runs body on the modal dialog titled title that the next modal loop
// shows; rejects it afterwards if body left it open.
inline void on_modal(const QString& title, std::function<void(QDialog&)> body, bool* ran) {
  QTimer::singleShot(0, [title, body = std::move(body), ran] {
    auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!d || d->windowTitle() != title) {
      ADD_FAILURE() << "no dialog \"" << title.toStdString() << "\" is shown";
      if (d) d->reject();
      return;
    }
    *ran = true;
    body(*d);
    if (d->isVisible()) d->reject();
  });
}

inline QPushButton* button_named(QWidget& d, const QString& text) {
  for (QPushButton* b : d.findChildren<QPushButton*>())
    if (b->text() == text) return b;
  return nullptr;
}

inline QPushButton* ok_of(QDialog& d) {
  auto* box = d.findChild<QDialogButtonBox*>();
  return box ? box->button(QDialogButtonBox::Ok) : nullptr;
}

inline QString note_of(QDialog& d) {
  auto* note = d.findChild<QLabel*>("ImportNote");
  return note ? note->text() : "<none>";
}

// Writes bytes to name in dir and returns its path.
inline std::filesystem::path write_bytes(const QTemporaryDir& dir, const QString& name,
                                         const QByteArray& bytes) {
  QFile f(dir.filePath(name));
  if (!f.open(QIODevice::WriteOnly)) return {};
  f.write(bytes);
  f.close();
  return std::filesystem::path(QFile::encodeName(dir.filePath(name)).toStdString());
}

// Makes the file picker answer path for as long as it lives.
class PickFile {
 public:
  explicit PickFile(std::filesystem::path path) : old_(ui::OptionsDialog::choose_cpt_file) {
    ui::OptionsDialog::choose_cpt_file = [path](QWidget*) { return path; };
  }
  ~PickFile() { ui::OptionsDialog::choose_cpt_file = old_; }

 private:
  std::function<std::filesystem::path(QWidget*)> old_;
};

}  // namespace tarvex::testing
