#pragma once
#include <cerrno>
// File helpers of the tests: a private scratch folder per test, whole-file
// reads and writes, and a guard that restores the system calls a test replaced.
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/files.h"

namespace tarvex::testing {

namespace fs = std::filesystem;

class ScratchFolder {
 public:
  ScratchFolder() {
    std::string pattern = (fs::temp_directory_path() / "tarvex-test-XXXXXX").native();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
  }
  ~ScratchFolder() {
    std::error_code ec;
    // A test may have taken the owner's write permission away.
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(path_, ec);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const fs::path& path() const { return path_; }
  fs::path operator/(const std::string& name) const { return path_ / name; }
  // Names of everything in the folder, sorted.
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(path_)) out.push_back(e.path().filename());
    std::sort(out.begin(), out.end());
    return out;
  }

 private:
  fs::path path_;
};

// Names in folder that start with prefix, in the folder's order; none when
// it cannot be read.
inline std::vector<std::string> named_in(const fs::path& folder, const std::string& prefix) {
  std::vector<std::string> out;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(folder, ec))
    if (e.path().filename().native().starts_with(prefix)) out.push_back(e.path().filename());
  return out;
}

inline std::string read_bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void write_bytes(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

struct SeamGuard {
  base::SystemCalls saved = base::system_calls();
  ~SeamGuard() { base::system_calls() = saved; }
};

// Stand-ins for the file module's system calls that fail as a full disk
// and a write lost at close do, which a test machine cannot make for real.
inline ssize_t write_to_full_disk(int, const void*, size_t) {
  errno = ENOSPC;
  return -1;
}
inline int close_losing_data(int fd) {
  base::real_system_calls().close(fd);
  errno = EIO;
  return -1;
}

}  // namespace tarvex::testing
