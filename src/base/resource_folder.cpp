#include "base/resource_folder.h"

#include <filesystem>
#include <system_error>

namespace tarvex::base {

namespace fs = std::filesystem;

const std::string& resource_folder() {
  static const std::string root = [] {
    std::error_code ec;
    // Without /proc the folder is looked for beside the working directory.
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    const fs::path path = (ec ? fs::path() : exe.parent_path()) / "tarvex-data" / "resources";
    fs::path resolved = fs::weakly_canonical(path, ec);
    return (ec ? path : resolved).generic_string();
  }();
  return root;
}

}  // namespace tarvex::base
