/*
 * Checks which folder private_runtime_folder picks, and how the helpers behind private and
 * temporary folders treat odd paths. A table row first alters a new scratch environment, then the
 * call runs and its path, usable flag and passed-over report are compared. Together the rows pin
 * the order of preference: the session's variable, the system's per-user folder, a per-uid folder
 * in the temporary folder, then the data folder. Rows that give a folder or link to another
 * account need a process allowed to chown.
 */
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

// Part of the folder names expected below, so those paths are built at run time from the effective
// user id.
const std::string UID = std::to_string(::geteuid());

// The mode is set by chmod because the umask does not affect it there. Parents that have to be
// made keep the default mode; only the last folder gets the given one.
void make_folder(const fs::path& path, mode_t mode) {
  fs::create_directories(path);
  ::chmod(path.c_str(), mode);
}

struct RuntimeCase {
  const char* name;
  // Runs before the call under test, on an environment that no other row has touched.
  std::function<void(ScratchUserEnvironment&)> arrange;
  std::string expected;  // below the scratch folder
  // When false, the result must still name the last place tried.
  bool usable;
  std::string passed_over;  // below the scratch folder; empty: none
  // Compared only if a folder was passed over. It also turns on the check that the planted folder
  // stayed empty.
  bool other_owner;
};

// The last place: "run" in the per-user data folder (APPDATA here).
const std::string LAST = "appdata/Korvane/Tarvex/run";

// The ASSERT returns from this helper only, so a failed chown is reported and the row still goes
// on.
void plant_for_another_user(const fs::path& folder) {
  make_folder(folder, 0700);
  ASSERT_EQ(::chown(folder.c_str(), 12345, 12345), 0);
}

TEST(PrivateRuntimeFolder, FirstCheckedCandidateWins) {
  const std::string own_tmp = "tmp/tarvex-" + UID;
  const RuntimeCase cases[] = {
      {"the session's runtime folder", [](ScratchUserEnvironment&) {}, "runtime", true, "", false},
      {"the system's per-user folder when the variable is unset",
       [](ScratchUserEnvironment& env) {
         env.set("XDG_RUNTIME_DIR", std::nullopt);
         // The variable is unset and this folder is private, so it must win before the temporary
         // folder is tried.
         make_folder(env.root() / "run-user" / UID, 0700);
       },
       "run-user/" + UID, true, "", false},
      {"the temporary folder's own when neither is there",
       [](ScratchUserEnvironment& env) { env.set("XDG_RUNTIME_DIR", std::nullopt); }, own_tmp, true,
       "", false},
      {"a runtime folder others may enter is passed over",
       [](ScratchUserEnvironment& env) { ::chmod(env.runtime().c_str(), 0755); }, own_tmp, true,
       "runtime", false},
      {"a link to a private folder is passed over",
       [](ScratchUserEnvironment& env) {
         make_folder(env.root() / "real", 0700);
         fs::create_directory_symlink(env.root() / "real", env.root() / "link");
         // The target has mode 0700 and the right owner, so the row passes only if the link itself
         // is judged, not what it points to.
         env.set("XDG_RUNTIME_DIR", (env.root() / "link").native());
       },
       own_tmp, true, "link", false},
      {"a folder of another account is passed over",
       [](ScratchUserEnvironment& env) {
         ASSERT_EQ(::chown(env.runtime().c_str(), 12345, 12345), 0);
       },
       own_tmp, true, "runtime", true},
      // Planted first by another account: the user's own place in the data
      // folder instead, where nobody else can make a folder.
      {"a planted private folder in the temporary folder",
       [](ScratchUserEnvironment& env) {
         // Set but empty must count as unset: the folder reported as passed over is the temporary
         // one, not an empty path.
         env.set("XDG_RUNTIME_DIR", "");
         plant_for_another_user(env.root() / "tmp" / ("tarvex-" + UID));
       },
       LAST, true, own_tmp, true},
      {"a planted link in the temporary folder",
       [](ScratchUserEnvironment& env) {
         env.set("XDG_RUNTIME_DIR", std::nullopt);
         make_folder(env.root() / "theirs", 0700);
         const fs::path link = env.root() / "tmp" / ("tarvex-" + UID);
         fs::create_directory_symlink(env.root() / "theirs", link);
         // lchown changes the link's own owner; chown would follow it and give away "theirs"
         // instead.
         ASSERT_EQ(::lchown(link.c_str(), 12345, 12345), 0);
       },
       LAST, true, own_tmp, true},
      {"an open folder in the temporary folder",
       [](ScratchUserEnvironment& env) {
         env.set("XDG_RUNTIME_DIR", std::nullopt);
         // This account owns the folder, so it is refused for its mode alone and other_owner stays
         // false.
         make_folder(env.root() / "tmp" / ("tarvex-" + UID), 0777);
       },
       LAST, true, own_tmp, false},
      {"no temporary folder",
       [](ScratchUserEnvironment& env) {
         env.set("XDG_RUNTIME_DIR", std::nullopt);
         tarvex::testing::write_bytes(env.root() / "tmpfile", "x");
         // TMPDIR names a regular file, so no folder can be made below it. A place that could not
         // be made is not reported as passed over.
         env.set("TMPDIR", (env.root() / "tmpfile").native());
       },
       LAST, true, "", false},
      {"a planted last place too: nothing is usable",
       [](ScratchUserEnvironment& env) {
         env.set("XDG_RUNTIME_DIR", std::nullopt);
         plant_for_another_user(env.root() / "tmp" / ("tarvex-" + UID));
         // Two places are refused here, and the report must hold the first of them, the one in the
         // temporary folder.
         plant_for_another_user(env.root() / LAST);
       },
       LAST, false, own_tmp, true},
      {"nothing can be made",
       [](ScratchUserEnvironment& env) {
         env.set("XDG_RUNTIME_DIR", std::nullopt);
         tarvex::testing::write_bytes(env.root() / "tmpfile", "x");
         env.set("TMPDIR", (env.root() / "tmpfile").native());
         env.set("APPDATA", (env.root() / "tmpfile").native());
       },
       "tmpfile/Korvane/Tarvex/run", false, "", false},
  };
  for (const RuntimeCase& c : cases) {
    // Constructed inside the loop, so it is destroyed before the next row is arranged.
    ScratchUserEnvironment env;
    c.arrange(env);
    const auto found = private_runtime_folder();
    EXPECT_EQ(found.path, (env.root() / c.expected).native()) << c.name;
    EXPECT_EQ(found.usable, c.usable) << c.name;
    if (c.usable) {
      EXPECT_EQ(mode_of(found.path), 0700u) << c.name;
    }
    if (c.passed_over.empty()) {
      EXPECT_FALSE(found.passed_over) << c.name;
    } else if (!found.passed_over) {
      ADD_FAILURE() << c.name << ": nothing was passed over";
    } else {
      EXPECT_EQ(found.passed_over->path, (env.root() / c.passed_over).native()) << c.name;
      EXPECT_EQ(found.passed_over->other_owner, c.other_owner) << c.name;
    }
    // Nothing is made in a place that belongs to another account.
    const fs::path planted = env.root() / "tmp" / ("tarvex-" + UID);
    // symlink_status does not follow links, so the planted link is left out here. Where the
    // runtime folder is the foreign one, this path is the account's own new folder, which must be
    // empty as well.
    if (c.other_owner && fs::is_directory(fs::symlink_status(planted))) {
      EXPECT_TRUE(fs::is_empty(planted)) << c.name;
    }
  }
}

TEST(PrivateFolders, MadeWithParentsForThisAccountOnly) {
  tarvex::testing::ScratchFolder scratch;
  // With a umask of 077 even a folder made with 0777 would show 0700, and the mode check would
  // prove nothing. The umask belongs to the whole process, so it is put back right after the call.
  const mode_t old_umask = ::umask(0);  // the folders' own mode, not the umask's
  EXPECT_TRUE(tarvex::base::make_private_folders((scratch / "a/b/c").native()));
  ::umask(old_umask);
  for (const char* made : {"a", "a/b", "a/b/c"}) EXPECT_EQ(mode_of(scratch / made), 0700u) << made;

  EXPECT_TRUE(tarvex::base::make_private_folders((scratch / "a/b").native()));  // exists
  tarvex::testing::write_bytes(scratch / "file", "x");
  // A path that exists but is no folder must fail, and so must a path below it.
  EXPECT_FALSE(tarvex::base::make_private_folders((scratch / "file").native()));
  EXPECT_FALSE(tarvex::base::make_private_folders((scratch / "file/below").native()));
  EXPECT_FALSE(tarvex::base::make_private_folders(""));
}

TEST(TemporaryFolder, TmpdirElseTmp) {
  ScratchUserEnvironment env;
  EXPECT_EQ(tarvex::base::temporary_folder(), (env.root() / "tmp").native());
  // An empty TMPDIR must give the same result as an unset one, not an empty path.
  env.set("TMPDIR", "");
  EXPECT_EQ(tarvex::base::temporary_folder(), "/tmp");
  env.set("TMPDIR", std::nullopt);
  EXPECT_EQ(tarvex::base::temporary_folder(), "/tmp");
}

}  // namespace
