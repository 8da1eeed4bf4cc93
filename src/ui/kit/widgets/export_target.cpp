#include "ui/kit/widgets/export_target.h"

#include <QFileInfo>

#include "ui/kit/message_box/message_box.h"

namespace tarvex::ui {

namespace {

// The folder part of a path with its final "/" ("Jobs/" of "Jobs/a.tvxp"),
// or empty; and the file name after it.
qsizetype name_start(const QString& path) { return path.lastIndexOf('/') + 1; }

// Where the extension of a file name begins, or -1: its last dot, unless
// only dots stand before that dot (".tvxp" and "..x" have none).
qsizetype extension_start(const QString& name) {
  const qsizetype dot = name.lastIndexOf('.');
  if (dot <= 0) return -1;
  for (qsizetype i = 0; i < dot; ++i) {
    if (name[i] != '.') return dot;
  }
  return -1;
}

QString extension_of(const QString& name) {
  const qsizetype at = extension_start(name);
  return at < 0 ? QString() : name.mid(at);
}

}  // namespace

QString export_name(const QString& current_file, const QString& suffix, const QString& fallback) {
  if (current_file.isEmpty()) return fallback;
  const qsizetype start = name_start(current_file);
  const QString name = current_file.mid(start);
  const qsizetype ext = extension_start(name);
  const QString stem = ext < 0 ? name : name.left(ext);
  return current_file.left(start) + stem + suffix +
         extension_of(fallback.mid(name_start(fallback)));
}

std::optional<QString> export_target(QWidget* parent, const QString& path, const QString& extension,
                                     const QString& title) {
  const QString name = path.mid(name_start(path));
  if (extension_of(name).toLower() == extension) return path;
  const QString target = path + extension;
  if (QFileInfo::exists(target)) {
    const QString text = name + extension + " already exists. Replace it?";
    if (message_box::question(parent, title, text, QMessageBox::Yes | QMessageBox::No,
                              QMessageBox::No) != QMessageBox::Yes)
      return std::nullopt;
  }
  return target;
}

}  // namespace tarvex::ui
