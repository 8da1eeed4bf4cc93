#include "base/private_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "base/data_folder.h"

namespace tarvex::base {

namespace {

bool is_folder(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// A real folder of ours that nobody else may enter.
bool is_private_folder(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() &&
         (st.st_mode & 077) == 0;
}

// What stands at path when it is there but is no private folder of ours.
std::optional<PassedOver> refused_entry(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0 || is_private_folder(path)) return std::nullopt;
  return PassedOver{path, st.st_uid != ::geteuid()};
}

std::string variable_or_empty(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::string(value) : std::string();
}

}  // namespace

bool make_private_folders(const std::string& path) {
  if (path.empty()) return false;
  if (is_folder(path)) return true;
  // Walk up to the nearest existing entry, then make the missing folders
  // downwards (only missing ones: mkdir of an existing folder on a read-only
  // mount fails with EROFS).
  std::vector<std::string> missing;
  std::string p = path;
  while (!p.empty()) {
    while (p.size() > 1 && p.back() == '/') p.pop_back();
    struct stat st {};
    if (::lstat(p.c_str(), &st) == 0) break;
    missing.push_back(p);
    const std::size_t slash = p.rfind('/');
    p = slash == std::string::npos ? std::string() : p.substr(0, slash == 0 ? 1 : slash);
  }
  for (auto it = missing.rbegin(); it != missing.rend(); ++it)
    if (::mkdir(it->c_str(), 0700) != 0 && errno != EEXIST) return false;
  return is_folder(path);
}

std::string temporary_folder() {
  std::string tmp = variable_or_empty("TMPDIR");
  return tmp.empty() ? std::string("/tmp") : tmp;
}

std::string& system_runtime_root() {
  static std::string root = "/run/user";
  return root;
}

RuntimeFolder private_runtime_folder() {
  std::optional<PassedOver> passed_over;
  auto usable = [&](const std::string& path) {
    if (is_private_folder(path)) return true;
    if (!passed_over) passed_over = refused_entry(path);
    return false;
  };
  const std::string uid = std::to_string(::geteuid());
  const std::string xdg = variable_or_empty("XDG_RUNTIME_DIR");
  if (!xdg.empty() && usable(xdg)) return {xdg, true, passed_over};
  const std::string system = system_runtime_root() + "/" + uid;
  if (usable(system)) return {system, true, passed_over};
  std::string tmp = temporary_folder();
  while (tmp.size() > 1 && tmp.back() == '/') tmp.pop_back();
  const std::string own = (tmp == "/" ? std::string() : tmp) + "/tarvex-" + uid;
  // An existing one may have been planted by another account: checked too.
  ::mkdir(own.c_str(), 0700);
  if (usable(own)) return {own, true, passed_over};
  const std::string last = folder_data() + "/run";
  if (make_private_folders(last) && usable(last)) return {last, true, passed_over};
  return {last, false, passed_over};
}

void give_runtime_folder_to_qt() {
  if (!variable_or_empty("XDG_RUNTIME_DIR").empty()) return;
  const RuntimeFolder folder = private_runtime_folder();
  if (folder.usable) ::setenv("XDG_RUNTIME_DIR", folder.path.c_str(), 0);
}

}  // namespace tarvex::base
