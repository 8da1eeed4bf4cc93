#include "ui/common/resources.h"

#include <QCoreApplication>
#include <filesystem>
#include <system_error>

namespace tarvex::ui {

namespace fs = std::filesystem;

namespace {

fs::path executable_folder() {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (!ec) return exe.parent_path();
  // No /proc: Qt finds the executable its own way (needs the application object).
  return fs::path(QCoreApplication::applicationDirPath().toStdString());
}

QString folder_text(const fs::path& p) { return QString::fromStdString(p.generic_string()); }

}  // namespace

const QString& RES() {
  static const QString root = [] {
    fs::path path = executable_folder() / "tarvex-data" / "resources";
    std::error_code ec;
    fs::path resolved = fs::weakly_canonical(path, ec);
    return folder_text(ec ? path : resolved);
  }();
  return root;
}

const QString& ICON_DIR() {
  static const QString dir = RES() + "/icons/ui";
  return dir;
}

const QString& IMAGE_DIR() {
  static const QString dir = RES() + "/images";
  return dir;
}

// On Linux the folders already have forward slashes and no scheme.
const QString& ICON_DIR_URL() { return ICON_DIR(); }
const QString& IMG_DIR_URL() { return IMAGE_DIR(); }

}  // namespace tarvex::ui
