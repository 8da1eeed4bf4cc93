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
#include <chrono>
#include <functional>
#include <random>
#include <set>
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

mode_t swapped_mode_of(const fs::path& p) {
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

// Everything the other user can do to a temporary name in a folder both can
// write. Each one is noticed by a different system call of the writer (the
// look before the rename, the rename itself, the look after it).
enum class Swap { link_to_victim, link_loop, removed, renamed_away, own_file, folder, fifo };
constexpr Swap EVERY_SWAP[] = {
    Swap::link_to_victim, Swap::link_loop, Swap::removed, Swap::renamed_away,
    Swap::own_file,       Swap::folder,    Swap::fifo};

const char* swap_name(Swap swap) {
  switch (swap) {
    case Swap::link_to_victim:
      return "a link to the saver's file";
    case Swap::link_loop:
      return "a link to itself";
    case Swap::removed:
      return "removed";
    case Swap::renamed_away:
      return "renamed away";
    case Swap::own_file:
      return "a file of the other user";
    case Swap::folder:
      return "a folder";
    case Swap::fifo:
      return "a pipe";
  }
  return "";
}

bool do_swap(Swap swap, const fs::path& temporary, const fs::path& victim) {
  const fs::path side = temporary.parent_path() / ".swap";
  ::unlink(side.c_str());
  switch (swap) {
    case Swap::link_to_victim:
      return swap_for_link(temporary, victim);
    case Swap::link_loop:
      return ::symlink(temporary.filename().c_str(), side.c_str()) == 0 &&
             ::rename(side.c_str(), temporary.c_str()) == 0;
    case Swap::removed:
      return ::unlink(temporary.c_str()) == 0;
    case Swap::renamed_away:
      return ::rename(temporary.c_str(), (temporary.parent_path() / ".taken").c_str()) == 0;
    case Swap::own_file: {
      const int fd = ::open(side.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
      if (fd < 0) return false;
      ::close(fd);
      return ::rename(side.c_str(), temporary.c_str()) == 0;
    }
    case Swap::folder:
      return ::unlink(temporary.c_str()) == 0 && ::mkdir(temporary.c_str(), 0777) == 0;
    case Swap::fifo:
      return ::unlink(temporary.c_str()) == 0 && ::mkfifo(temporary.c_str(), 0666) == 0;
  }
  return false;
}

// Everything in dir but keep gone: what the other user left, and a target
// they may have made a link or a pipe.
void clear_all_but(const fs::path& dir, const fs::path& keep) {
  for (const auto& e : fs::directory_iterator(dir)) {
    if (e.path() == keep) continue;
    std::error_code ec;
    fs::remove_all(e.path(), ec);
  }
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
    EXPECT_EQ(swapped_mode_of(victim), 0600u);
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

// The swap of the seams below, and the temporary it was made on.
Swap g_swap = Swap::link_to_victim;
bool g_swapped = false;

fs::path temporary_of(int fd) {
  char link[64];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  std::error_code ec;
  const fs::path temporary = fs::read_symlink(link, ec);
  return ec || !is_temporary_name(temporary.filename().native()) ? fs::path() : temporary;
}

ssize_t seam_write_swapping(int fd, const void* buf, size_t n) {
  if (!g_swapped) {
    const fs::path temporary = temporary_of(fd);
    if (!temporary.empty()) g_swapped = do_swap(g_swap, temporary, g_victim);
  }
  return base::real_system_calls().write(fd, buf, n);
}

int seam_fsync_swapping(int fd) {
  if (!g_swapped) {
    const fs::path temporary = temporary_of(fd);
    if (!temporary.empty()) g_swapped = do_swap(g_swap, temporary, g_victim);
  }
  return base::real_system_calls().fsync(fd);
}

int seam_rename_swapping(const char* from, const char* to) {
  if (!g_swapped && is_temporary_name(fs::path(from).filename().native()))
    g_swapped = do_swap(g_swap, from, g_victim);
  return base::real_system_calls().rename(from, to);
}

// Every kind of swap at every moment of every writer: while the content is
// written, at the flush, and in the moment before the rename (where the
// rename itself is the call that meets it). The writer's own sentence each
// time, never the reason of the call that noticed ("No such file or
// directory", "Not a directory"), and the saver's file is never touched.
TEST_F(SwappedTemporary, EverySwapAtEveryMomentGetsTheWritersSentence) {
  base::SystemCalls while_writing = base::real_system_calls();
  while_writing.write = seam_write_swapping;
  base::SystemCalls at_the_flush = base::real_system_calls();
  at_the_flush.fsync = seam_fsync_swapping;
  base::SystemCalls before_the_rename = base::real_system_calls();
  before_the_rename.rename = seam_rename_swapping;
  const struct {
    const char* name;
    base::SystemCalls seams;
    bool before_rename;  // the target is still the old file afterwards
  } moments[] = {
      {"while writing", while_writing, true},
      {"at the flush", at_the_flush, true},
      {"before the rename", before_the_rename, false},
  };
  g_victim = victim;
  for (const Writer& w : WRITERS) {
    for (const auto& moment : moments) {
      for (const Swap swap : EVERY_SWAP) {
        SCOPED_TRACE(std::string(w.name) + ", " + moment.name + ", " + swap_name(swap));
        clear_all_but(dir.path(), victim);
        save_project(target, example_project());
        ::chmod(target.c_str(), 0644);
        const std::string before = read_bytes(target);
        g_swap = swap;
        g_swapped = false;
        {
          SeamGuard guard;
          base::system_calls() = moment.seams;
          try {
            w.write(target);
            ADD_FAILURE() << "reported as written";
          } catch (const FileError& e) {
            EXPECT_EQ(e.what(), SWAPPED);
          }
        }
        EXPECT_TRUE(g_swapped) << "the swap was never made";
        EXPECT_EQ(swapped_mode_of(victim), 0600u);
        EXPECT_EQ(read_bytes(victim), SECRET);
        if (moment.before_rename) {
          expect_untouched();
          EXPECT_EQ(read_bytes(target), before);
        }
      }
    }
  }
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
  EXPECT_EQ(swapped_mode_of(victim), 0600u);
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

// The other user of a shared folder, on a thread of its own: it sees each
// new temporary name appear there (inotify) and hands it to act once, until
// the object goes. swaps counts the names act reported swapped.
class OtherUser {
 public:
  OtherUser(const fs::path& dir, std::function<bool(const std::string& name)> act)
      : watch_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    if (watch_ < 0 || ::inotify_add_watch(watch_, dir.c_str(), IN_CREATE) < 0) return;
    thread_ = std::thread([this, act = std::move(act)] {
      std::set<std::string> seen;  // the other user's own entries come up too
      alignas(inotify_event) char buf[8192];
      while (!stop_.load()) {
        pollfd p{watch_, POLLIN, 0};
        if (::poll(&p, 1, 20) <= 0) continue;
        const ssize_t n = ::read(watch_, buf, sizeof buf);
        for (ssize_t at = 0; at < n;) {
          const auto* event = reinterpret_cast<const inotify_event*>(buf + at);
          const std::string name = event->len ? event->name : "";
          at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
          if (is_temporary_name(name) && seen.insert(name).second && act(name)) ++swaps;
        }
      }
    });
  }
  ~OtherUser() { stop(); }
  OtherUser(const OtherUser&) = delete;
  OtherUser& operator=(const OtherUser&) = delete;

  bool watching() const { return thread_.joinable(); }
  void stop() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (watch_ >= 0) ::close(watch_);
    watch_ = -1;
  }
  std::atomic<int> swaps{0};

 private:
  int watch_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// The race as the other user runs it: a thread that sees each new temporary
// file appear (inotify) and swaps it for a link while saves run.
TEST_F(SwappedTemporary, SavesRacingAnotherUsersSwapsNeverTouchTheLinkedFile) {
  OtherUser other_user(dir.path(),
                       [&](const std::string& name) { return swap_for_link(dir / name, victim); });
  ASSERT_TRUE(other_user.watching());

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
  other_user.stop();
  EXPECT_GT(other_user.swaps.load(), 0) << "the other user never got a swap in";
  EXPECT_EQ(saved + refused, 200);

  // The linked file was never written or changed, and with the other user
  // gone the next save puts the saver's regular file in place. (Its mode is
  // the target's; a swap in the moment before a rename may have left the
  // link there, whose file's mode a save keeps.)
  EXPECT_EQ(swapped_mode_of(victim), 0600u);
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

// The same race with every kind of swap, chosen at random: whichever call of
// the writer meets it, a save that fails says the swap, never another reason.
TEST_F(SwappedTemporary, SavesRacingEveryKindOfSwapSayTheSwap) {
  std::mt19937 draw(20550);
  OtherUser other_user(dir.path(), [&](const std::string& name) {
    // At any moment of the save, the last look before the rename included.
    std::this_thread::sleep_for(std::chrono::microseconds(draw() % 2000));
    return do_swap(EVERY_SWAP[draw() % std::size(EVERY_SWAP)], dir / name, victim);
  });
  ASSERT_TRUE(other_user.watching());

  int refused = 0;
  for (int round = 0; round < 1500; ++round) {
    try {
      save_project(target, example_project());
    } catch (const FileError& e) {
      ++refused;
      EXPECT_EQ(e.what(), SWAPPED) << "round " << round;
      // A swap in the moment before the rename may have put the other
      // user's entry at the target: the next round starts from a file.
      struct stat st {};
      if (::lstat(target.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        std::error_code ec;
        fs::remove_all(target, ec);
      }
    }
  }
  other_user.stop();
  EXPECT_GT(other_user.swaps.load(), 0) << "the other user never got a swap in";
  EXPECT_GT(refused, 0);
  EXPECT_EQ(swapped_mode_of(victim), 0600u);
  EXPECT_EQ(read_bytes(victim), SECRET);
}

}  // namespace
}  // namespace tarvex::model
