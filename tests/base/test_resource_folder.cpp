// Where the resources are found from the executable's folder: beside it in a
// build, ../share/tarvex once installed, the build's place when neither is.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "base/resource_folder.h"
#include "support/files.h"

namespace tarvex::base {
namespace {

namespace fs = std::filesystem;

TEST(ResourceFolder, BuildCopyThenInstalledShareThenTheBuildPlace) {
  struct Case {
    const char* name;
    bool build_copy;
    bool installed;
    const char* expected;  // relative to the prefix
  };
  const Case cases[] = {
      {"a build", true, false, "bin/tarvex-data/resources"},
      {"an installation", false, true, "share/tarvex"},
      {"both: the build's copy wins", true, true, "bin/tarvex-data/resources"},
      {"neither: the build's place is named", false, false, "bin/tarvex-data/resources"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::ScratchFolder prefix;
    const fs::path canonical = fs::canonical(prefix.path());
    fs::create_directories(prefix / "bin");
    if (c.build_copy) fs::create_directories(prefix / "bin/tarvex-data/resources");
    if (c.installed) fs::create_directories(prefix / "share/tarvex");
    EXPECT_EQ(resource_folder_beside((prefix / "bin").string()), (canonical / c.expected).generic_string());
  }
}

TEST(ResourceFolder, AFileInPlaceOfTheFolderDoesNotCount) {
  testing::ScratchFolder prefix;
  fs::create_directories(prefix / "bin/tarvex-data");
  testing::write_bytes(prefix / "bin/tarvex-data/resources", "not a folder");
  fs::create_directories(prefix / "share/tarvex");
  EXPECT_EQ(resource_folder_beside((prefix / "bin").string()),
            (fs::canonical(prefix.path()) / "share/tarvex").generic_string());
}

// Only when neither place is there: the sentence names both, as resolved
// folders a user can look for.
TEST(ResourceFolder, MissingNamesBothPlaces) {
  testing::ScratchFolder prefix;
  const std::string root = fs::canonical(prefix.path()).generic_string();
  fs::create_directories(prefix / "bin");
  EXPECT_EQ(missing_resources_beside((prefix / "bin").string()),
            "The program's resources (pictures, icons, guides) are missing: neither " + root +
                "/share/tarvex nor " + root +
                "/bin/tarvex-data/resources is a folder. The installation is incomplete.");
  fs::create_directories(prefix / "share/tarvex");
  EXPECT_EQ(missing_resources_beside((prefix / "bin").string()), std::nullopt);
  fs::remove(prefix / "share/tarvex");
  fs::create_directories(prefix / "bin/tarvex-data/resources");
  EXPECT_EQ(missing_resources_beside((prefix / "bin").string()), std::nullopt);
}

}  // namespace
}  // namespace tarvex::base
