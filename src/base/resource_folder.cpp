#include "base/resource_folder.h"

#include <filesystem>
#include <system_error>

namespace tarvex::base {

namespace fs = std::filesystem;

namespace {

std::string resolved(const fs::path& path) {
  std::error_code ec;
  const fs::path canonical = fs::weakly_canonical(path, ec);
  return (ec ? path : canonical).generic_string();
}

}  // namespace

std::string resource_folder_beside(const std::string& executable_folder) {
  const fs::path folder(executable_folder);
  const fs::path in_build = folder / "tarvex-data" / "resources";
  const fs::path installed = folder / ".." / "share" / "tarvex";
  std::error_code ec;
  if (fs::is_directory(in_build, ec)) return resolved(in_build);
  if (fs::is_directory(installed, ec)) return resolved(installed);
  return resolved(in_build);
}

const std::string& resource_folder() {
  static const std::string root = [] {
    std::error_code ec;
    // Without /proc the folder is looked for beside the working directory.
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return resource_folder_beside(ec ? std::string() : exe.parent_path().string());
  }();
  return root;
}

}  // namespace tarvex::base
