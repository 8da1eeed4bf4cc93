#include "app/display_check.h"

#include <xcb/xcb.h>

#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QString>
#include <QStringList>
#include <cstdlib>

namespace tarvex::app {
namespace {

std::string env(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::string(v) : std::string();
}

std::string lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

bool x_connection_opens() {
  int screen = 0;
  xcb_connection_t* c = xcb_connect(nullptr, &screen);
  const bool ok = c && xcb_connection_has_error(c) == 0;
  if (c) xcb_disconnect(c);
  return ok;
}

// The folders Qt searches for platform plugins.
QStringList plugin_folders() {
  QStringList folders;
  const QString platform_path = qEnvironmentVariable("QT_QPA_PLATFORM_PLUGIN_PATH");
  if (!platform_path.isEmpty()) folders << platform_path;
  for (const QString& p : qEnvironmentVariable("QT_PLUGIN_PATH").split(':', Qt::SkipEmptyParts))
    folders << p + "/platforms";
  folders << QLibraryInfo::path(QLibraryInfo::PluginsPath) + "/platforms";
  return folders;
}

bool plugin_found(std::string_view platform) {
  const QString file = "libq" + QString::fromUtf8(platform.data(), int(platform.size())) + ".so";
  for (const QString& folder : plugin_folders())
    if (QFileInfo(QDir(folder).filePath(file)).isFile()) return true;
  return false;
}

}  // namespace

void choose_window_platform() {
  if (std::getenv("QT_QPA_PLATFORM") || env("DISPLAY").empty()) return;
  ::setenv("QT_QPA_PLATFORM", "xcb", 0);
}

std::vector<std::string> platform_candidates() {
  std::vector<std::string> out;
  if (const char* set = std::getenv("QT_QPA_PLATFORM"); set && *set) {
    const std::string value = set;
    std::size_t start = 0;
    while (start <= value.size()) {
      std::size_t end = value.find(';', start);
      if (end == std::string::npos) end = value.size();
      std::string item = value.substr(start, end - start);
      item = item.substr(0, item.find(':'));
      if (!item.empty()) out.push_back(item);
      start = end + 1;
    }
    if (!out.empty()) return out;
  }
  if (lower(env("XDG_SESSION_TYPE")) == "wayland") {
    const std::string desktops =
        lower(env("XDG_CURRENT_DESKTOP")) + ":" + lower(env("XDG_SESSION_DESKTOP"));
    if (desktops.find("gnome") == std::string::npos) return {"wayland"};
  }
  return {"xcb"};
}

bool platform_usable(std::string_view platform) {
  if (platform == "offscreen" || platform == "minimal") return true;
  if (platform == "xcb") return x_connection_opens();
  return plugin_found(platform);
}

bool display_available() {
  for (const std::string& p : platform_candidates())
    if (platform_usable(p)) return true;
  return false;
}

}  // namespace tarvex::app
