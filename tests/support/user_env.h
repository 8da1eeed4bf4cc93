#pragma once
// Points every per-user location of the program into a scratch folder for the
// life of a test: APPDATA, XDG_DATA_HOME, HOME, XDG_RUNTIME_DIR, TMPDIR and
// the system's runtime root. No test touches a real user folder.
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "base/private_folder.h"
#include "support/files.h"

namespace tarvex::testing {

class ScratchUserEnvironment {
 public:
  ScratchUserEnvironment() {
    runtime_root_ = base::system_runtime_root();
    base::system_runtime_root() = (scratch_ / "run-user").native();
    set("APPDATA", (scratch_ / "appdata").native());
    set("XDG_DATA_HOME", (scratch_ / "xdg-data").native());
    set("HOME", (scratch_ / "home").native());
    fs::create_directories(scratch_ / "runtime");
    ::chmod((scratch_ / "runtime").c_str(), 0700);
    set("XDG_RUNTIME_DIR", (scratch_ / "runtime").native());
    fs::create_directories(scratch_ / "tmp");
    set("TMPDIR", (scratch_ / "tmp").native());
  }
  ~ScratchUserEnvironment() {
    for (const auto& [name, value] : saved_) {
      if (value) ::setenv(name.c_str(), value->c_str(), 1);
      else ::unsetenv(name.c_str());
    }
    base::system_runtime_root() = runtime_root_;
  }
  ScratchUserEnvironment(const ScratchUserEnvironment&) = delete;
  ScratchUserEnvironment& operator=(const ScratchUserEnvironment&) = delete;

  // Sets a variable (restored at the end); nothing unsets it.
  void set(const std::string& name, const std::optional<std::string>& value) {
    if (!saved_.count(name)) {
      const char* old = ::getenv(name.c_str());
      saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
    }
    if (value) ::setenv(name.c_str(), value->c_str(), 1);
    else ::unsetenv(name.c_str());
  }

  const fs::path& root() const { return scratch_.path(); }
  // The data folder while APPDATA is left as set here.
  fs::path data_folder() const { return scratch_ / "appdata" / "Korvane" / "Tarvex"; }
  fs::path runtime() const { return scratch_ / "runtime"; }

 private:
  ScratchFolder scratch_;
  std::map<std::string, std::optional<std::string>> saved_;
  std::string runtime_root_;
};

// The permission bits of a path (not following a link).
inline unsigned mode_of(const fs::path& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return 0;
  return st.st_mode & 07777;
}

}  // namespace tarvex::testing
