// Writing straight into a file a user names (the exports): only a regular
// file or a new one is written, never through a link, never into a pipe or a
// device; every failure is one sentence and leaves no partial file.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "base/errors.h"
#include "base/files.h"
#include "support/files.h"

namespace tarvex::base {
namespace {

using tarvex::testing::read_bytes;
using tarvex::testing::ScratchFolder;
using tarvex::testing::SeamGuard;
using tarvex::testing::write_bytes;
namespace fs = std::filesystem;

// The text is 30 bytes long, and two tests lean on that: half of it is a 15-byte short write, and
// it does not fit under a file-size limit of 16.
const std::string BYTES = "depth,force\n1.0,20.5\n2.0,41.0\n";
const std::string PRECIOUS = "a file the writer must not touch";

// symlink_status does not follow a link, so a pipe that had been swapped for a link to a pipe
// would not pass as a pipe.
bool is_kind(const fs::path& p, fs::file_type kind) { return fs::symlink_status(p).type() == kind; }

int g_calls = 0;

// Makes the first look at the path find nothing, as if the path changed
// between the look and the open.
void path_changes_after_the_look(SystemCalls& c) {
  g_calls = 0;
  c.lstat = [](const char* p, struct stat* st) {
    // Only the first call lies. Later ones reach the real lstat, so a second look by the writer
    // sees what is really at the path.
    if (g_calls++ == 0) {
      errno = ENOENT;
      return -1;
    }
    return real_system_calls().lstat(p, st);
  };
}

struct Case {
  const char* name;
  // The empty defaults let a row name only what differs from a plain write into an empty folder;
  // the test calls plant and check without testing them for emptiness.
  std::function<void(const fs::path& dir)> plant = [](const fs::path&) {};
  void (*install)(SystemCalls&) = nullptr;  // failing system calls, if any
  std::string target = "out.csv";           // in the folder, unless absolute
  std::string sentence = {};                // "" when the write succeeds; {dir}: the folder
  // Compared as a whole vector with the folder's listing, so order counts and a leftover partial
  // file fails the row. Left empty, it demands an empty folder.
  std::vector<std::string> names_after = {};
  std::function<void(const fs::path& dir)> check = [](const fs::path&) {};
};

void plant_victim_link(const fs::path& dir) {
  write_bytes(dir / "victim.txt", PRECIOUS);
  fs::create_symlink(dir / "victim.txt", dir / "out.csv");
}

void expect_victim(const fs::path& dir) { EXPECT_EQ(read_bytes(dir / "victim.txt"), PRECIOUS); }

// Opened by that row's plant and closed by its check, so the reader stays alive during the write.
int g_reader = -1;  // the read end of the pipe of the row that keeps one open

const Case CASES[] = {
    {.name = "a new file",
     .names_after = {"out.csv"},
     .check = [](const fs::path& dir) { EXPECT_EQ(read_bytes(dir / "out.csv"), BYTES); }},
    {.name = "a longer file is replaced whole",
     .plant = [](const fs::path& dir) { write_bytes(dir / "out.csv", std::string(500, 'x')); },
     .names_after = {"out.csv"},
     .check = [](const fs::path& dir) { EXPECT_EQ(read_bytes(dir / "out.csv"), BYTES); }},
    {.name = "a pipe without a reader is not waited on",
     .plant = [](const fs::path& dir) { ASSERT_EQ(mkfifo((dir / "out.csv").c_str(), 0644), 0); },
     .sentence = "out.csv could not be written: it is not a regular file.",
     .names_after = {"out.csv"},
     .check =
         [](const fs::path& dir) { EXPECT_TRUE(is_kind(dir / "out.csv", fs::file_type::fifo)); }},
    {.name = "a pipe with a reader that appears after the look gets nothing",
     .plant =
         [](const fs::path& dir) {
           // A failed ASSERT here leaves only this lambda; the test body goes on.
           ASSERT_EQ(mkfifo((dir / "out.csv").c_str(), 0644), 0);
           // O_NONBLOCK lets the read end open although no writer exists yet. With a reader
           // present, a non-blocking open for writing succeeds too, so the refusal cannot come
           // from a failed open.
           g_reader = ::open((dir / "out.csv").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
           ASSERT_GE(g_reader, 0);
         },
     .install = path_changes_after_the_look,
     .sentence = "out.csv could not be written: it is not a regular file.",
     .names_after = {"out.csv"},
     .check =
         [](const fs::path&) {
           char c;
           // Were a write end still open, this non-blocking read would return -1 with EAGAIN
           // instead of 0.
           EXPECT_EQ(::read(g_reader, &c, 1), 0);  // end of file: no writer left, nothing written
           ::close(g_reader);
         }},
    {.name = "a folder",
     .plant = [](const fs::path& dir) { fs::create_directory(dir / "out.csv"); },
     .sentence = "out.csv could not be written: it is a folder, not a file.",
     .names_after = {"out.csv"}},
    {.name = "a link is not followed",
     .plant = plant_victim_link,
     .sentence = "out.csv could not be written: it is a link, and links are not followed.",
     .names_after = {"out.csv", "victim.txt"},
     .check = expect_victim},
    {.name = "a link planted after the look is not followed",
     .plant = plant_victim_link,
     .install = path_changes_after_the_look,
     .sentence = "out.csv could not be written: it is a link, and links are not followed.",
     .names_after = {"out.csv", "victim.txt"},
     .check = expect_victim},
    {.name = "a device",
     .target = "/dev/null",
     .sentence = "null could not be written: it is not a regular file.",
     .check = [](const fs::path&) { EXPECT_TRUE(is_kind("/dev/null", fs::file_type::character)); }},
    {.name = "a missing folder",
     .target = "missing/out.csv",
     .sentence = "The folder {dir}/missing does not exist."},
    {.name = "a full disk after a short write leaves no partial file",
     .plant = [](const fs::path& dir) { write_bytes(dir / "out.csv", "old"); },
     .install =
         [](SystemCalls& c) {
           g_calls = 0;
           c.write = [](int fd, const void* b, size_t n) -> ssize_t {
             // Given all 30 bytes, this really writes 15 and reports 15; the next call fails with
             // ENOSPC. The row lists no names afterwards, so the file that held "old" must be gone
             // as well.
             if (g_calls++ == 0) return real_system_calls().write(fd, b, n / 2);
             errno = ENOSPC;
             return -1;
           };
         },
     .sentence = "There is not enough free space on the disk to write out.csv. Free some space "
                 "and try again."},
    {.name = "a failed close leaves no partial file",
     .install =
         [](SystemCalls& c) {
           // The descriptor is really closed before the failure is reported, so the row leaks
           // none.
           c.close = [](int fd) {
             real_system_calls().close(fd);
             errno = EIO;
             return -1;
           };
         },
     .sentence = "out.csv could not be written: Input/output error."},
};

class WriteFileDirectly : public ::testing::TestWithParam<Case> {};

// GoogleTest finds this by argument-dependent lookup and prints the row's name in place of the raw
// bytes of the struct.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

TEST_P(WriteFileDirectly, WritesARegularFileOrSaysWhyNot) {
  const Case& c = GetParam();
  ScratchFolder scratch;
  const fs::path dir = scratch.path();
  c.plant(dir);
  const fs::path target = fs::path(c.target).is_absolute() ? fs::path(c.target) : dir / c.target;
  std::string said;
  {
    // The guard lives only in this block, around the write; the folder is listed and checked after
    // it has ended.
    SeamGuard guard;
    if (c.install) c.install(system_calls());
    try {
      write_file_directly(target, BYTES);
    } catch (const FileError& e) {
      // Stays empty when nothing is thrown, which is what a row without a sentence expects. An
      // exception of another type is not caught here and fails the test.
      said = e.what();
    }
  }
  std::string sentence = c.sentence;
  if (auto at = sentence.find("{dir}"); at != std::string::npos)
    sentence.replace(at, 5, dir.native());
  EXPECT_EQ(said, sentence);
  EXPECT_EQ(scratch.names(), c.names_after);
  c.check(dir);
}

INSTANTIATE_TEST_SUITE_P(Table, WriteFileDirectly, ::testing::ValuesIn(CASES));

// A write over the file-size limit fails with its sentence (the program
// ignores SIGXFSZ, as this test does) and leaves no partial file.
TEST(WriteFileDirectlyLimits, OverTheFileSizeLimit) {
  ScratchFolder scratch;
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  const auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
  // Only the soft limit drops to 16 bytes. Keeping the hard limit lets the process raise the soft
  // one again without privileges.
  const rlimit small{16, saved.rlim_max};
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  std::string said;
  try {
    write_file_directly(scratch / "out.csv", BYTES);
  } catch (const FileError& e) {
    said = e.what();
  }
  // The limit and the signal action hold for the whole process, so both are put back before the
  // expectations, which may write output of their own.
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, old_handler);
  EXPECT_EQ(said, "out.csv could not be written: File too large.");
  EXPECT_TRUE(scratch.names().empty());
}

}  // namespace
}  // namespace tarvex::base
