#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "log_fixture.h"

namespace {

namespace fs = std::filesystem;
using tarvex::testing::CaughtErrorStream;
using tarvex::testing::LogTest;
using tarvex::testing::mode_of;
using tarvex::testing::read_bytes;
using tarvex::testing::ScratchUserEnvironment;
using tarvex::testing::write_bytes;

const std::string UID = std::to_string(::geteuid());

// The data folder cannot be made: APPDATA lies below a plain file.
void spoil_data_folder(ScratchUserEnvironment& env) {
  write_bytes(env.root() / "plain-file", "x");
  env.set("APPDATA", (env.root() / "plain-file").native());
}

struct FolderCase {
  const char* name;
  std::function<void(ScratchUserEnvironment&)> arrange;
  std::string folder;  // below the scratch folder
  bool file_opened;
};

TEST_F(LogTest, LogFolderCases) {
  const FolderCase cases[] = {
      {"the data folder", [](ScratchUserEnvironment&) {}, "appdata/Korvane/Tarvex/logs", true},
      {"the runtime folder when the data folder cannot be made", spoil_data_folder, "runtime/logs",
       true},
      {"the private folder in the temporary folder when there is no runtime folder",
       [](ScratchUserEnvironment& env) {
         spoil_data_folder(env);
         env.set("XDG_RUNTIME_DIR", std::nullopt);
       },
       "tmp/tarvex-" + UID + "/logs", true},
      {"neither can be made: the last runtime place (in the data folder), and no file",
       [](ScratchUserEnvironment& env) {
         spoil_data_folder(env);
         ::chmod(env.runtime().c_str(), 0755);
         write_bytes(env.root() / "tmp-file", "x");
         env.set("TMPDIR", (env.root() / "tmp-file").native());
       },
       "plain-file/Korvane/Tarvex/run/logs", false},
  };
  for (const FolderCase& c : cases) {
    ScratchUserEnvironment env;
    c.arrange(env);
    CaughtErrorStream err(env.root() / "stderr.txt");
    const fs::path folder = env.root() / c.folder;
    EXPECT_EQ(tarvex::app::log_dir(), folder.native()) << c.name;
    EXPECT_EQ(tarvex::app::log_file_path(), (folder / "tarvex.log").native()) << c.name;
    const auto opened = tarvex::app::setup_logging();
    tarvex::app::log(tarvex::app::LogLevel::info, "tarvex", "x");
    if (c.file_opened) {
      EXPECT_EQ(opened, (folder / "tarvex.log").native()) << c.name;
      EXPECT_EQ(read_bytes(folder / "tarvex.log"), "2025-03-01 14:02:11,094  INFO    tarvex: x\n")
          << c.name;
    } else {
      EXPECT_EQ(opened, std::nullopt) << c.name;
      EXPECT_FALSE(fs::exists(folder)) << c.name;
    }
    EXPECT_EQ(err.text(), "2025-03-01 14:02:11,094  INFO    tarvex: x\n") << c.name;
    // Never the shared temporary folder itself.
    EXPECT_FALSE(fs::exists(env.root() / "tmp" / "Tarvex")) << c.name;
    EXPECT_FALSE(fs::exists(env.root() / "tmp" / "tarvex.log")) << c.name;
  }
}

TEST_F(LogTest, PrivateModes) {
  const mode_t old_umask = ::umask(0);
  CaughtErrorStream err(env_.root() / "stderr.txt");
  tarvex::app::setup_logging();
  ::umask(old_umask);
  EXPECT_EQ(mode_of(own_log()), 0600u);
  for (const fs::path& folder :
       {own_log().parent_path(), env_.data_folder(), env_.data_folder().parent_path()})
    EXPECT_EQ(mode_of(folder), 0700u) << folder;
}

TEST_F(LogTest, LinkPlantedAtTheFallbackIsRefused) {
  spoil_data_folder(env_);
  write_bytes(env_.root() / "victim.txt", "precious\n");
  fs::create_directories(env_.runtime() / "logs");
  fs::create_symlink(env_.root() / "victim.txt", env_.runtime() / "logs" / "tarvex.log");
  CaughtErrorStream err(env_.root() / "stderr.txt");
  EXPECT_EQ(tarvex::app::setup_logging(), std::nullopt);
  tarvex::app::log(tarvex::app::LogLevel::error, "tarvex", "x");
  EXPECT_EQ(read_bytes(env_.root() / "victim.txt"), "precious\n");
  EXPECT_EQ(err.text(), "2025-03-01 14:02:11,094  ERROR   tarvex: x\n");
}

TEST_F(LogTest, FolderPlantedByAnotherAccountIsNotWritten) {
  spoil_data_folder(env_);
  env_.set("XDG_RUNTIME_DIR", std::nullopt);
  const fs::path planted = env_.root() / "tmp" / ("tarvex-" + UID);
  fs::create_directories(planted / "logs");
  write_bytes(planted / "logs" / "tarvex.log", "theirs\n");
  ::chmod(planted.c_str(), 0700);
  ASSERT_EQ(::chown(planted.c_str(), 12345, 12345), 0);
  CaughtErrorStream err(env_.root() / "stderr.txt");
  EXPECT_EQ(tarvex::app::setup_logging(), std::nullopt);
  tarvex::app::log(tarvex::app::LogLevel::error, "tarvex", "x");
  EXPECT_EQ(read_bytes(planted / "logs" / "tarvex.log"), "theirs\n");
}

TEST_F(LogTest, RemovedFolderIsMadeAgain) {
  const fs::path folder = tarvex::app::log_dir();
  ASSERT_TRUE(fs::is_directory(folder));
  fs::remove_all(folder);
  EXPECT_EQ(tarvex::app::log_file_path(), (folder / "tarvex.log").native());
  EXPECT_TRUE(fs::is_directory(folder));
  EXPECT_FALSE(fs::exists(folder / "tarvex.log"));  // the file is not opened
}

}  // namespace
