#include <errno.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "base/data_folder.h"
#include "support/files.h"
#include "support/user_env.h"

namespace {

namespace fs = std::filesystem;
using tarvex::base::folder_data;
using tarvex::testing::mode_of;
using tarvex::testing::read_bytes;
using tarvex::testing::ScratchUserEnvironment;
using tarvex::testing::write_bytes;

// Every entry below root with its content ("<dir>" for folders, "-> target"
// for links), to compare the disk before and after.
std::map<std::string, std::string> snapshot(const fs::path& root) {
  std::map<std::string, std::string> out;
  for (const auto& e : fs::recursive_directory_iterator(root)) {
    const std::string rel = fs::relative(e.path(), root).native();
    if (e.is_symlink()) out[rel] = "-> " + fs::read_symlink(e.path()).native();
    else if (e.is_directory()) out[rel] = "<dir>";
    else out[rel] = read_bytes(e.path());
  }
  return out;
}

struct EnvCase {
  const char* name;
  std::optional<std::string> appdata;  // nothing: unset
  std::optional<std::string> xdg;
  std::string expected;  // below the scratch folder
};

TEST(DataFolder, FollowsTheEnvironmentAndMakesNothing) {
  const EnvCase cases[] = {
      {"appdata wins", "A", "X", "A/Korvane/Tarvex"},
      {"appdata alone", "A", std::nullopt, "A/Korvane/Tarvex"},
      {"empty appdata counts as unset", "", "X", "X/Korvane/Tarvex"},
      {"xdg when appdata is unset", std::nullopt, "X", "X/Korvane/Tarvex"},
      {"home when both are unset", std::nullopt, std::nullopt, "home/.local/share/Korvane/Tarvex"},
      {"home when both are empty", "", "", "home/.local/share/Korvane/Tarvex"},
      {"a trailing separator is not doubled", "A/", std::nullopt, "A/Korvane/Tarvex"},
  };
  for (const EnvCase& c : cases) {
    ScratchUserEnvironment env;
    const auto under = [&](const std::optional<std::string>& v) -> std::optional<std::string> {
      if (!v || v->empty()) return v;
      return (env.root() / *v).native();
    };
    env.set("APPDATA", under(c.appdata));
    env.set("XDG_DATA_HOME", under(c.xdg));
    const auto before = snapshot(env.root());
    EXPECT_EQ(folder_data(), (env.root() / c.expected).native()) << c.name;
    EXPECT_EQ(snapshot(env.root()), before) << c.name;
  }
}

class FormerFolderMove : public ::testing::Test {
 protected:
  void TearDown() override { tarvex::base::data_move_rename() = saved_rename_; }

  fs::path base() const { return env_.root() / "appdata"; }
  fs::path fresh() const { return base() / "Korvane" / "Tarvex"; }
  fs::path former() const { return base() / "Morvello" / "Tarvex"; }
  void put(const fs::path& path, const std::string& content) {
    fs::create_directories(path.parent_path());
    write_bytes(path, content);
  }

  ScratchUserEnvironment env_;
  tarvex::base::DataMoveRename saved_rename_ = tarvex::base::data_move_rename();
};

TEST_F(FormerFolderMove, NewFileWinsAndTheFormerFoldersGo) {
  put(former() / "command_history.jsonl", "old history\n");
  put(former() / "logs" / "tarvex.log", "old log\n");
  put(fresh() / "command_history.jsonl", "new history\n");

  EXPECT_EQ(folder_data(), fresh().native());

  EXPECT_EQ(read_bytes(fresh() / "command_history.jsonl"), "new history\n");
  EXPECT_EQ(read_bytes(fresh() / "logs" / "tarvex.log"), "old log\n");
  EXPECT_EQ(mode_of(fresh() / "logs"), 0700u);
  EXPECT_FALSE(fs::exists(former()));
  EXPECT_FALSE(fs::exists(base() / "Morvello"));  // empty: removed
}

TEST_F(FormerFolderMove, OtherDataOfTheMakerStays) {
  put(former() / "settings.ini", "a=1\n");
  put(base() / "Morvello" / "OtherTool" / "data.txt", "theirs\n");

  folder_data();

  EXPECT_EQ(read_bytes(fresh() / "settings.ini"), "a=1\n");
  EXPECT_FALSE(fs::exists(former()));
  EXPECT_EQ(read_bytes(base() / "Morvello" / "OtherTool" / "data.txt"), "theirs\n");
}

// Fails the move of every file named "b.txt" as a file held open elsewhere would.
int refuse_b(const char* from, const char* to) {
  if (fs::path(from).filename() == "b.txt") {
    errno = EBUSY;
    return -1;
  }
  return ::rename(from, to);
}

TEST_F(FormerFolderMove, AFileThatCannotMoveStopsTheMoveAndALaterCallFinishes) {
  put(former() / "a.txt", "a");
  put(former() / "b.txt", "b");
  put(former() / "c.txt", "c");
  put(former() / "sub" / "d.txt", "d");

  tarvex::base::data_move_rename() = &refuse_b;
  folder_data();
  // Files go in name order; the move stopped at b, before c and the sub-folder.
  EXPECT_EQ(read_bytes(fresh() / "a.txt"), "a");
  EXPECT_FALSE(fs::exists(former() / "a.txt"));
  for (const char* left : {"b.txt", "c.txt", "sub/d.txt"}) {
    EXPECT_TRUE(fs::exists(former() / left)) << left;
    EXPECT_FALSE(fs::exists(fresh() / left)) << left;
  }

  tarvex::base::data_move_rename() = saved_rename_;
  folder_data();
  for (const char* name : {"a.txt", "b.txt", "c.txt", "sub/d.txt"})
    EXPECT_TRUE(fs::exists(fresh() / name)) << name;
  EXPECT_EQ(read_bytes(fresh() / "sub" / "d.txt"), "d");
  EXPECT_FALSE(fs::exists(former()));
  EXPECT_FALSE(fs::exists(base() / "Morvello"));
}

TEST_F(FormerFolderMove, LinksInsideMoveAsLinksAndTheirTargetsStay) {
  put(env_.root() / "outside" / "victim.txt", "keep me");
  put(env_.root() / "outside" / "folder" / "inner.txt", "keep me too");
  fs::create_directories(former());
  fs::create_symlink(env_.root() / "outside" / "victim.txt", former() / "file-link");
  fs::create_directory_symlink(env_.root() / "outside" / "folder", former() / "folder-link");
  const auto outside = snapshot(env_.root() / "outside");

  folder_data();

  EXPECT_EQ(snapshot(env_.root() / "outside"), outside);
  EXPECT_TRUE(fs::is_symlink(fresh() / "file-link"));
  EXPECT_TRUE(fs::is_symlink(fresh() / "folder-link"));
  EXPECT_FALSE(fs::exists(former()));
}

TEST_F(FormerFolderMove, AFormerFolderThatIsALinkIsLeftAlone) {
  put(env_.root() / "elsewhere" / "command_history.jsonl", "theirs\n");
  fs::create_directories(base() / "Morvello");
  fs::create_directory_symlink(env_.root() / "elsewhere", former());
  const auto before = snapshot(env_.root());

  folder_data();

  EXPECT_EQ(snapshot(env_.root()), before);
  EXPECT_FALSE(fs::exists(fresh()));
}

TEST_F(FormerFolderMove, AFileInTheWayOfAFolderStopsQuietly) {
  put(former() / "logs" / "tarvex.log", "old log\n");
  put(fresh() / "logs", "a file, not a folder");

  EXPECT_EQ(folder_data(), fresh().native());

  EXPECT_EQ(read_bytes(former() / "logs" / "tarvex.log"), "old log\n");
  EXPECT_EQ(read_bytes(fresh() / "logs"), "a file, not a folder");
}

}  // namespace
