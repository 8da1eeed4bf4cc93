#include "base/resource_folder.h"

#include <filesystem>
#include <system_error>

#include "base/visible_text.h"

namespace tarvex::base {

namespace fs = std::filesystem;

namespace {

std::string resolved(const fs::path& path) {
  std::error_code ec;
  const fs::path canonical = fs::weakly_canonical(path, ec);
  return (ec ? path : canonical).generic_string();
}

// The two places, in the order they are tried.
struct Places {
  fs::path in_build;
  fs::path installed;
};

Places places_beside(const std::string& executable_folder) {
  const fs::path folder(executable_folder);
  return {folder / "tarvex-data" / "resources", folder / ".." / "share" / "tarvex"};
}

std::string executable_folder() {
  std::error_code ec;
  // Without /proc the folder is looked for beside the working directory.
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : exe.parent_path().string();
}

}  // namespace

std::string resource_folder_beside(const std::string& executable_folder) {
  const Places places = places_beside(executable_folder);
  std::error_code ec;
  if (fs::is_directory(places.in_build, ec)) return resolved(places.in_build);
  if (fs::is_directory(places.installed, ec)) return resolved(places.installed);
  return resolved(places.in_build);
}

std::optional<std::string> missing_resources_beside(const std::string& executable_folder) {
  const Places places = places_beside(executable_folder);
  std::error_code ec;
  if (fs::is_directory(places.in_build, ec) || fs::is_directory(places.installed, ec))
    return std::nullopt;
  return "The program's resources (pictures, icons, guides) are missing: neither " +
         shown_name(resolved(places.installed)) + " nor " + shown_name(resolved(places.in_build)) +
         " is a folder. The installation is incomplete.";
}

const std::string& resource_folder() {
  static const std::string root = resource_folder_beside(executable_folder());
  return root;
}

const std::optional<std::string>& missing_resources() {
  static const std::optional<std::string> sentence = missing_resources_beside(executable_folder());
  return sentence;
}

}  // namespace tarvex::base
