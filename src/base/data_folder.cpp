#include "base/data_folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "base/private_folder.h"

namespace tarvex::base {

namespace {

namespace fs = std::filesystem;

std::string env_text(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::string(value) : std::string();
}

std::string home_folder() {
  std::string home = env_text("HOME");
  if (!home.empty()) return home;
  struct passwd pw {};
  struct passwd* found = nullptr;
  std::vector<char> buf(16384);
  if (getpwuid_r(::getuid(), &pw, buf.data(), buf.size(), &found) == 0 && found && pw.pw_dir)
    return pw.pw_dir;
  return "/";
}

int rename_without_replacing(const char* from, const char* to) {
  int rc = ::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE);
  // File systems without the flag: the caller has just seen that `to` is free.
  if (rc != 0 && (errno == EINVAL || errno == ENOSYS)) rc = ::rename(from, to);
  return rc;
}

struct Entry {
  std::string name;
  bool folder;
};

// The entries of a folder, sorted by name, without following links; false
// when the folder cannot be opened or read.
bool list_folder(int parent_fd, const char* path, std::vector<Entry>& out) {
  const int fd = ::openat(parent_fd, path, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  DIR* dir = ::fdopendir(fd);
  if (!dir) {
    ::close(fd);
    return false;
  }
  errno = 0;
  while (const dirent* e = ::readdir(dir)) {
    const std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    struct stat st {};
    if (::fstatat(fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
      ::closedir(dir);
      return false;
    }
    out.push_back({name, S_ISDIR(st.st_mode)});
    errno = 0;
  }
  const bool ok = errno == 0;
  ::closedir(dir);
  std::sort(out.begin(), out.end(), [](const Entry& a, const Entry& b) { return a.name < b.name; });
  return ok;
}

bool exists_no_follow(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

// Step 2 of the move for one folder and, after its files, its sub-folders.
bool move_folder(const std::string& old_folder, const std::string& new_folder) {
  if (!make_private_folders(new_folder)) return false;
  std::vector<Entry> entries;
  if (!list_folder(AT_FDCWD, old_folder.c_str(), entries)) return false;
  for (const Entry& e : entries) {
    if (e.folder) continue;
    const std::string from = old_folder + "/" + e.name;
    const std::string to = new_folder + "/" + e.name;
    if (exists_no_follow(to)) continue;  // the file in the new folder wins
    if (data_move_rename()(from.c_str(), to.c_str()) != 0 && errno != EEXIST) return false;
  }
  for (const Entry& e : entries)
    if (e.folder && !move_folder(old_folder + "/" + e.name, new_folder + "/" + e.name))
      return false;
  return true;
}

// Deletes name (relative to parent_fd) with everything in it, never
// following a link.
bool remove_tree(int parent_fd, const char* name) {
  const int fd = ::openat(parent_fd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOTDIR || errno == ELOOP) return ::unlinkat(parent_fd, name, 0) == 0;
    return false;
  }
  std::vector<Entry> entries;
  bool ok = list_folder(fd, ".", entries);
  for (const Entry& e : entries) ok = ok && remove_tree(fd, e.name.c_str());
  ::close(fd);
  return ok && ::unlinkat(parent_fd, name, AT_REMOVEDIR) == 0;
}

bool is_real_folder(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

DataMoveRename& data_move_rename() {
  static DataMoveRename rename = &rename_without_replacing;
  return rename;
}

void move_former_data(const std::string& new_folder, const std::string& old_folder) {
  if (!is_real_folder(old_folder)) return;
  if (!move_folder(old_folder, new_folder)) return;
  if (!remove_tree(AT_FDCWD, old_folder.c_str())) return;
  const std::string parent = fs::path(old_folder).parent_path().native();
  if (!parent.empty()) ::rmdir(parent.c_str());  // fails while other data lives there
}

std::string folder_data() {
  std::string base = env_text("APPDATA");
  if (base.empty()) {
    base = env_text("XDG_DATA_HOME");
    if (base.empty()) base = (fs::path(home_folder()) / ".local" / "share").native();
  }
  const fs::path root(base);
  std::string folder = (root / "Korvane" / "Tarvex").native();
  try {
    move_former_data(folder, (root / "Morvello" / "Tarvex").native());
  } catch (const std::exception&) {
    // Out of memory while moving: the next call carries on.
  }
  return folder;
}

}  // namespace tarvex::base
