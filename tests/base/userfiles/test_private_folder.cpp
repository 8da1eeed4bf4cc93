#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "base/private_folder.h"
#include "support/files.h"
#include "support/user_env.h"

namespace {

namespace fs = std::filesystem;
using tarvex::base::private_runtime_folder;
using tarvex::testing::mode_of;
using tarvex::testing::ScratchUserEnvironment;

const std::string UID = std::to_string(::geteuid());

void make_folder(const fs::path& path, mode_t mode) {
  fs::create_directories(path);
  ::chmod(path.c_str(), mode);
}

struct RuntimeCase {
  const char* name;
  std::function<void(ScratchUserEnvironment&)> arrange;
  std::string expected;  // below the scratch folder
  bool usable;
};

TEST(PrivateRuntimeFolder, FirstCheckedCandidateWins) {
  const RuntimeCase cases[] = {
      {"the session's runtime folder", [](ScratchUserEnvironment&) {}, "runtime", true},
      {"the system's per-user folder when the variable is unset",
       [](ScratchUserEnvironment& env) {
         env.set("XDG_RUNTIME_DIR", std::nullopt);
         make_folder(env.root() / "run-user" / UID, 0700);
       },
       "run-user/" + UID, true},
      {"a runtime folder others may enter is passed over",
       [](ScratchUserEnvironment& env) { ::chmod(env.runtime().c_str(), 0755); },
       "tmp/tarvex-" + UID, true},
      {"a link to a private folder is passed over",
       [](ScratchUserEnvironment& env) {
         make_folder(env.root() / "real", 0700);
         fs::create_directory_symlink(env.root() / "real", env.root() / "link");
         env.set("XDG_RUNTIME_DIR", (env.root() / "link").native());
       },
       "tmp/tarvex-" + UID, true},
      {"a folder of another account is passed over",
       [](ScratchUserEnvironment& env) {
         ASSERT_EQ(::chown(env.runtime().c_str(), 12345, 12345), 0);
       },
       "tmp/tarvex-" + UID, true},
      {"a planted private folder in the temporary folder is refused",
       [](ScratchUserEnvironment& env) {
         env.set("XDG_RUNTIME_DIR", "");
         make_folder(env.root() / "tmp" / ("tarvex-" + UID), 0700);
         ASSERT_EQ(::chown((env.root() / "tmp" / ("tarvex-" + UID)).c_str(), 12345, 12345), 0);
       },
       "tmp/tarvex-" + UID, false},
      {"an open folder in the temporary folder is refused",
       [](ScratchUserEnvironment& env) {
         env.set("XDG_RUNTIME_DIR", std::nullopt);
         make_folder(env.root() / "tmp" / ("tarvex-" + UID), 0777);
       },
       "tmp/tarvex-" + UID, false},
      {"nothing can be made",
       [](ScratchUserEnvironment& env) {
         env.set("XDG_RUNTIME_DIR", std::nullopt);
         tarvex::testing::write_bytes(env.root() / "tmpfile", "x");
         env.set("TMPDIR", (env.root() / "tmpfile").native());
       },
       "tmpfile/tarvex-" + UID, false},
  };
  for (const RuntimeCase& c : cases) {
    ScratchUserEnvironment env;
    c.arrange(env);
    const auto found = private_runtime_folder();
    EXPECT_EQ(found.path, (env.root() / c.expected).native()) << c.name;
    EXPECT_EQ(found.usable, c.usable) << c.name;
    if (c.usable) {
      EXPECT_EQ(mode_of(found.path), 0700u) << c.name;
    }
  }
}

TEST(PrivateFolders, MadeWithParentsForThisAccountOnly) {
  tarvex::testing::ScratchFolder scratch;
  const mode_t old_umask = ::umask(0);  // the folders' own mode, not the umask's
  EXPECT_TRUE(tarvex::base::make_private_folders((scratch / "a/b/c").native()));
  ::umask(old_umask);
  for (const char* made : {"a", "a/b", "a/b/c"}) EXPECT_EQ(mode_of(scratch / made), 0700u) << made;

  EXPECT_TRUE(tarvex::base::make_private_folders((scratch / "a/b").native()));  // exists
  tarvex::testing::write_bytes(scratch / "file", "x");
  EXPECT_FALSE(tarvex::base::make_private_folders((scratch / "file").native()));
  EXPECT_FALSE(tarvex::base::make_private_folders((scratch / "file/below").native()));
  EXPECT_FALSE(tarvex::base::make_private_folders(""));
}

TEST(TemporaryFolder, TmpdirElseTmp) {
  ScratchUserEnvironment env;
  EXPECT_EQ(tarvex::base::temporary_folder(), (env.root() / "tmp").native());
  env.set("TMPDIR", "");
  EXPECT_EQ(tarvex::base::temporary_folder(), "/tmp");
  env.set("TMPDIR", std::nullopt);
  EXPECT_EQ(tarvex::base::temporary_folder(), "/tmp");
}

}  // namespace
