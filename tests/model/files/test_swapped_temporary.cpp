// Another user in a folder that both can write (0777, no sticky bit) may
// swap each new temporary file for a link to a file of the saver. Whatever
// the swap, the writer must neither change the linked file (its mode, its
// content) nor leave the link in the target's place.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <functional>
#include <string>
#include <thread>

#include "base/errors.h"
#include "base/files.h"
#include "model/examples.h"
#include "model/reader.h"
#include "support/files.h"

namespace tarvex::model {
namespace {

using tarvex::testing::read_bytes;
using tarvex::testing::ScratchFolder;
using tarvex::testing::SeamGuard;
using tarvex::testing::write_bytes;
namespace fs = std::filesystem;

const std::string SWAPPED =
    "a.tvxp could not be written: another program replaced its temporary copy. Choose a folder "
    "that only you can write.";
const std::string SECRET = "the saver's own private file\n";

mode_t mode_of(const fs::path& p) {
  struct stat st {};
  ::lstat(p.c_str(), &st);
  return st.st_mode & 07777;
}

bool is_temporary_name(std::string_view name) {
  return name.starts_with(".tarvex-") && name.ends_with(".tmp");
}

// Puts a link to victim in place of temporary in one rename, as the other
// user would.
bool swap_for_link(const fs::path& temporary, const fs::path& victim) {
  const fs::path side = temporary.parent_path() / ".swap";
  ::unlink(side.c_str());
  return ::symlink(victim.c_str(), side.c_str()) == 0 &&
         ::rename(side.c_str(), temporary.c_str()) == 0;
}

// A shared folder with the target, the saver's private file (mode 0600) and
// a writer for each of the atomic writers that saves, exports and the wave-
// equation file go through.
class SwappedTemporary : public ::testing::Test {
 protected:
  void SetUp() override {
    ::chmod(dir.path().c_str(), 0777);
    write_bytes(victim, SECRET);
    ::chmod(victim.c_str(), 0600);
    save_project(target, example_project());
    ::chmod(target.c_str(), 0644);
  }

  void expect_untouched() {
    EXPECT_EQ(mode_of(victim), 0600u);
    EXPECT_EQ(read_bytes(victim), SECRET);
    struct stat st {};
    ASSERT_EQ(::lstat(target.c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode)) << "the target is a link or worse";
    EXPECT_EQ(st.st_uid, ::geteuid());
    EXPECT_EQ(st.st_mode & 0777, 0644u);
    EXPECT_NO_THROW(load_project(target));
  }

  ScratchFolder dir;
  const fs::path target = dir / "a.tvxp";
  const fs::path victim = dir / "private.txt";
};

struct Writer {
  const char* name;
  std::function<void(const fs::path& target)> write;
};

const Writer WRITERS[] = {
    {"save", [](const fs::path& t) { save_project(t, example_project()); }},
    {"whole bytes",
     [](const fs::path& t) {
       base::write_file_atomically(t, base::write_project_text(example_project()), ".tarvex-");
     }},
    {"piece by piece",
     [](const fs::path& t) {
       const std::string text = base::write_project_text(example_project());
       base::write_file_atomically(
           t,
           [&](const std::function<void(std::string_view)>& put) {
             put(std::string_view(text).substr(0, 10));
             put(std::string_view(text).substr(10));
           },
           ".tarvex-");
     }},
    {"text stream",
     [](const fs::path& t) {
       const std::string text = base::write_project_text(example_project());
       base::write_atomic(t, [&](std::ostream& out) { out << text; });
     }},
};

// The swap at the worst moment, every time: after the content is written and
// before the mode is set, the flush and the rename.
fs::path g_victim;
int seam_fchmod(int fd, mode_t mode) {
  char link[64];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  std::error_code ec;
  const fs::path temporary = fs::read_symlink(link, ec);
  if (!ec && is_temporary_name(temporary.filename().native())) swap_for_link(temporary, g_victim);
  return base::real_system_calls().fchmod(fd, mode);
}

// The swap in the moment between the last look and the rename: the rename
// publishes the other user's link, which cannot be prevented by a rename
// that goes by name, and the writer says the save failed.
int seam_rename(const char* from, const char* to) {
  if (is_temporary_name(fs::path(from).filename().native())) swap_for_link(from, g_victim);
  return base::real_system_calls().rename(from, to);
}

TEST_F(SwappedTemporary, ASwapJustBeforeTheRenameIsReported) {
  g_victim = victim;
  {
    SeamGuard guard;
    base::system_calls().rename = seam_rename;
    try {
      save_project(target, example_project());
      ADD_FAILURE() << "reported as saved";
    } catch (const FileError& e) {
      EXPECT_EQ(e.what(), SWAPPED);
    }
  }
  EXPECT_EQ(mode_of(victim), 0600u);
  EXPECT_EQ(read_bytes(victim), SECRET);
}

TEST_F(SwappedTemporary, EveryWriterRefusesATemporarySwappedForALink) {
  for (const Writer& w : WRITERS) {
    SCOPED_TRACE(w.name);
    SetUp();
    g_victim = victim;
    const std::string before = read_bytes(target);
    {
      SeamGuard guard;
      base::system_calls().fchmod = seam_fchmod;
      try {
        w.write(target);
        ADD_FAILURE() << "published";
      } catch (const FileError& e) {
        EXPECT_EQ(e.what(), SWAPPED);
      }
    }
    expect_untouched();
    EXPECT_EQ(read_bytes(target), before);
    // The link now at the temporary name is the other user's: left alone.
    int links = 0;
    for (const auto& e : fs::directory_iterator(dir.path())) {
      if (!is_temporary_name(e.path().filename().native())) continue;
      EXPECT_TRUE(fs::is_symlink(e.symlink_status())) << e.path();
      ++links;
      fs::remove(e.path());
    }
    EXPECT_EQ(links, 1);
  }
}

// The race as the other user runs it: a thread that sees each new temporary
// file appear (inotify) and swaps it for a link while saves run.
TEST_F(SwappedTemporary, SavesRacingAnotherUsersSwapsNeverTouchTheLinkedFile) {
  const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  ASSERT_GE(watch, 0);
  ASSERT_GE(::inotify_add_watch(watch, dir.path().c_str(), IN_CREATE), 0);
  std::atomic<bool> stop{false};
  std::atomic<int> swaps{0};
  std::thread other_user([&] {
    alignas(inotify_event) char buf[8192];
    while (!stop.load()) {
      pollfd p{watch, POLLIN, 0};
      if (::poll(&p, 1, 20) <= 0) continue;
      const ssize_t n = ::read(watch, buf, sizeof buf);
      for (ssize_t at = 0; at < n;) {
        const auto* event = reinterpret_cast<const inotify_event*>(buf + at);
        const std::string name = event->len ? event->name : "";
        if (is_temporary_name(name) && swap_for_link(dir / name, victim)) ++swaps;
        at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      }
    }
  });

  int saved = 0;
  int refused = 0;
  for (int round = 0; round < 200; ++round) {
    try {
      save_project(target, example_project());
      ++saved;
      // A save that says it saved has put the saver's own file there.
      struct stat st {};
      ASSERT_EQ(::lstat(target.c_str(), &st), 0);
      EXPECT_TRUE(S_ISREG(st.st_mode) && st.st_uid == ::geteuid()) << "round " << round;
    } catch (const FileError& e) {
      EXPECT_EQ(e.what(), SWAPPED);
      ++refused;
    }
  }
  stop = true;
  other_user.join();
  ::close(watch);
  EXPECT_GT(swaps.load(), 0) << "the other user never got a swap in";
  EXPECT_EQ(saved + refused, 200);

  // The linked file was never written or changed, and with the other user
  // gone the next save puts the saver's regular file in place. (Its mode is
  // the target's; a swap in the moment before a rename may have left the
  // link there, whose file's mode a save keeps.)
  EXPECT_EQ(mode_of(victim), 0600u);
  EXPECT_EQ(read_bytes(victim), SECRET);
  save_project(target, example_project());
  struct stat st {};
  ASSERT_EQ(::lstat(target.c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(st.st_uid, ::geteuid());
  EXPECT_NO_THROW(load_project(target));
  // What is left at temporary names is the other user's links, never a
  // temporary file of the saver.
  for (const auto& e : fs::directory_iterator(dir.path())) {
    if (!is_temporary_name(e.path().filename().native())) continue;
    EXPECT_TRUE(fs::is_symlink(e.symlink_status())) << e.path();
  }
}

}  // namespace
}  // namespace tarvex::model
