// What every file a command writes keeps to: it is written whole through a
// temporary file beside the target (a killed, refused or failed write leaves
// the previous file), a pipe, device or folder at the target is refused and a
// link is replaced, temporaries left by killed writes go at the next write,
// and replies name the file by its absolute path.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/random.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "base/files.h"
#include "operations_fixture.h"
#include "support/files.h"

extern char** environ;

namespace tarvex::testing {
namespace {

namespace fs = std::filesystem;
using script::Reply;

unsigned random_below(unsigned n) {
  unsigned v = 0;
  if (getrandom(&v, sizeof v, 0) != sizeof v) v = 7;
  return v % n;
}

// Names in folder that a write of this program makes for itself.
std::vector<std::string> temporaries_in(const fs::path& folder) {
  std::vector<std::string> out;
  for (const auto& e : fs::directory_iterator(folder)) {
    const std::string name = e.path().filename();
    if (name.starts_with(".tarvex-")) out.push_back(name);
  }
  return out;
}

// Sets the time of path's last change back by age (never through a link).
void age_by(const fs::path& path, std::chrono::seconds age) {
  timespec times[2];
  clock_gettime(CLOCK_REALTIME, &times[0]);
  times[0].tv_sec -= age.count();
  times[1] = times[0];
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << path;
}

TEST(ExportSafety, KilledExportsLeaveTheOldOrTheNewFile) {
  for (const std::string suffix : {".json", ".csv"}) {
    SCOPED_TRACE(suffix);
    ScratchFolder dir;
    const std::string target = (dir / ("target" + suffix)).native();
    const std::string a = (dir / ("a" + suffix)).native();
    const std::string b = (dir / ("b" + suffix)).native();
    // Each helper analyses anew, and a result records its own run: every
    // round has its own two texts, and the target may still hold one of an
    // earlier round.
    std::set<std::string> whole;
    int seen_b = 0;
    std::string text_a;
    for (int round = 0; round < 20; ++round) {
      int ready[2];
      ASSERT_EQ(pipe(ready), 0);
      posix_spawn_file_actions_t actions;
      posix_spawn_file_actions_init(&actions);
      posix_spawn_file_actions_addclose(&actions, ready[0]);  // before the dup2: it may be fd 3
      posix_spawn_file_actions_adddup2(&actions, ready[1], 3);
      char* args[] = {const_cast<char*>(TARVEX_EXPORT_LOOP), const_cast<char*>(target.c_str()),
                      const_cast<char*>(a.c_str()), const_cast<char*>(b.c_str()), nullptr};
      pid_t child = 0;
      ASSERT_EQ(posix_spawn(&child, TARVEX_EXPORT_LOOP, &actions, nullptr, args, environ), 0);
      posix_spawn_file_actions_destroy(&actions);
      close(ready[1]);
      char byte = 0;
      ASSERT_EQ(read(ready[0], &byte, 1), 1) << "the helper did not start";
      close(ready[0]);
      text_a = read_bytes(a);
      const std::string text_b = read_bytes(b);
      ASSERT_GT(text_a.size(), 1000u);
      ASSERT_NE(text_a, text_b);
      whole.insert(text_a);
      whole.insert(text_b);

      usleep(1000 * random_below(30));
      kill(child, SIGKILL);
      int status = 0;
      ASSERT_EQ(waitpid(child, &status, 0), child);
      ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
          << "the helper stopped by itself";
      if (!fs::exists(target)) continue;  // killed before its first export
      const std::string now = read_bytes(target);
      ASSERT_TRUE(whole.count(now) == 1) << "round " << round << ": " << now.size() << " bytes";
      if (now == text_b) ++seen_b;
    }
    RecordProperty("rounds_ending_on_b" + suffix, seen_b);

    // What the killed writes left is gone after the next export into the
    // folder, once it is old enough to be sure no writer still holds it.
    for (const std::string& name : temporaries_in(dir.path()))
      age_by(dir / name, base::STALE_TEMPORARY_AGE + std::chrono::seconds(5));
    auto s = session_with_result("driven");
    ASSERT_TRUE(s->run_line("export " + target).ok);
    EXPECT_EQ(temporaries_in(dir.path()), std::vector<std::string>{});
    EXPECT_GT(read_bytes(target).size(), 1000u);
  }
}

TEST(ExportSafety, OnlyStaleUnlockedTemporariesOfThisProgramAreRemoved) {
  ScratchFolder dir;
  const auto old = base::STALE_TEMPORARY_AGE + std::chrono::seconds(5);
  auto make_file = [&](const std::string& name, bool aged) {
    write_bytes(dir / name, "left");
    if (aged) age_by(dir / name, old);
  };
  make_file(".tarvex-killed01.tmp", true);
  make_file(".tarvex-export-killed02.tmp", true);
  make_file(".tarvex-fresh001.tmp", false);  // a write that may still be running
  make_file(".tarvex-locked01.tmp", true);
  make_file("mine.tmp", true);
  make_file(".tarvex-notes.txt", true);
  fs::create_directory(dir / ".tarvex-export-killed03");
  write_bytes(dir / ".tarvex-export-killed03" / "report.pdf", "%PDF");
  age_by(dir / ".tarvex-export-killed03", old);
  fs::create_directory(dir / ".tarvex-export-running");
  age_by(dir / ".tarvex-export-running", old);
  fs::create_symlink(dir / "mine.tmp", dir / ".tarvex-linked01.tmp");
  age_by(dir / ".tarvex-linked01.tmp", old);
  // Live writers hold their temporaries locked.
  const base::FileDescriptor file_lock = base::lock_exclusively(dir / ".tarvex-locked01.tmp");
  const base::FileDescriptor folder_lock = base::lock_exclusively(dir / ".tarvex-export-running");
  ASSERT_TRUE(file_lock && folder_lock);

  auto s = session_with_result("driven");
  ASSERT_TRUE(s->run_line("export " + (dir / "x.json").native()).ok);
  EXPECT_EQ(dir.names(), (std::vector<std::string>{".tarvex-export-running", ".tarvex-fresh001.tmp",
                                                   ".tarvex-linked01.tmp", ".tarvex-locked01.tmp",
                                                   ".tarvex-notes.txt", "mine.tmp", "x.json"}));
}

// Runs one command of s in a child process under a file-size limit of
// limit bytes, and returns its reply text.
std::string reply_under_size_limit(Session& s, const std::string& line, rlim_t limit) {
  int out[2];
  if (pipe(out) != 0) return "pipe failed";
  const pid_t pid = fork();
  if (pid == 0) {
    close(out[0]);
    signal(SIGXFSZ, SIG_IGN);
    const rlimit r{limit, limit};
    setrlimit(RLIMIT_FSIZE, &r);
    const std::string text = s.run_line(line).text;
    const ssize_t n = write(out[1], text.data(), text.size());
    _exit(n == ssize_t(text.size()) ? 0 : 1);
  }
  close(out[1]);
  std::string text;
  char buf[4096];
  for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;) text.append(buf, std::size_t(n));
  close(out[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  return text;
}

TEST(ExportSafety, ASizeLimitKeepsThePreviousExport) {
  ScratchFolder dir;
  auto s = session_with_result("driven");
  for (const std::string name : {"limited.json", "limited.csv", "limited.tvxp"}) {
    SCOPED_TRACE(name);
    write_bytes(dir / name, "previous");
    EXPECT_EQ(reply_under_size_limit(*s, "export " + (dir / name).native(), 1000),
              name + " could not be written: File too large.");
    EXPECT_EQ(read_bytes(dir / name), "previous");
    EXPECT_EQ(temporaries_in(dir.path()), std::vector<std::string>{});
  }
}

TEST(ExportSafety, AFullDiskKeepsThePreviousExport) {
  ScratchFolder dir;
  const fs::path disk = dir / "disk";
  fs::create_directory(disk);
  // A real small file system; only a process allowed to mount makes one.
  if (mount("tarvex-test", disk.c_str(), "tmpfs", 0, "size=16k") != 0)
    GTEST_SKIP() << "cannot mount a small file system here";
  struct Unmount {
    fs::path at;
    ~Unmount() { umount2(at.c_str(), MNT_DETACH); }
  } unmount{disk};
  auto s = session_with_result("driven");
  for (const std::string name : {"full.json", "full.csv"}) {
    SCOPED_TRACE(name);
    write_bytes(disk / name, "previous");
    // Fill what is left with one other file, so that the export cannot fit.
    {
      std::string filler(4096, 'x');
      const int fd = ::open((disk / "filler").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
      while (::write(fd, filler.data(), filler.size()) > 0) {
      }
      ::close(fd);
    }
    const Reply r = s->run_line("export " + (disk / name).native());
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.text, "There is not enough free space on the disk to write " + name +
                          ". Free some space and try again.");
    EXPECT_EQ(read_bytes(disk / name), "previous");
    EXPECT_EQ(temporaries_in(disk), std::vector<std::string>{});
    fs::remove(disk / "filler");
  }
}

// Every command that writes a file, with the name it writes.
struct Writer {
  const char* command;  // {} is the target
  const char* name;
};
constexpr Writer WRITERS[] = {
    {"save {}", "t.tvxp"},  {"export {}", "t.tvxp"}, {"export {}", "t.json"},
    {"export {}", "t.csv"}, {"grlweap {}", "t.srp"}, {"batch {p} csv={}", "t.csv"},
};

std::string command_for(const Writer& w, const fs::path& target, const fs::path& project) {
  std::string line = w.command;
  line.replace(line.find("{}"), 2, target.native());
  if (const auto p = line.find("{p}"); p != std::string::npos) line.replace(p, 3, project.native());
  return line;
}

TEST(ExportSafety, PipesDevicesAndFoldersAreRefusedAndLinksReplaced) {
  ScratchFolder dir;
  const fs::path project = dir / "p.tvxp";
  {
    auto s = session_with_result("driven");
    ASSERT_TRUE(s->run_line("save " + project.native()).ok);
  }
  for (const Writer& w : WRITERS) {
    const std::string line = w.command;
    SCOPED_TRACE(line + " " + w.name);
    const struct {
      const char* kind;
      std::string text;  // "" when the write succeeds
    } targets[] = {
        {"pipe", std::string(w.name) + " could not be written: it is not a regular file."},
        {"device", std::string(w.name) + " could not be written: it is not a regular file."},
        {"folder", std::string(w.name) + " could not be written: it is a folder, not a file."},
        {"link", ""},
    };
    for (const auto& t : targets) {
      SCOPED_TRACE(t.kind);
      ScratchFolder place;
      const fs::path target = place / w.name;
      const fs::path linked = place / "elsewhere.txt";
      const std::string kind = t.kind;
      if (kind == "pipe") {
        ASSERT_EQ(mkfifo(target.c_str(), 0600), 0);
      } else if (kind == "device") {
        // The null device's numbers; only a privileged process may make one.
        if (mknod(target.c_str(), S_IFCHR | 0600, makedev(1, 3)) != 0) continue;
      } else if (kind == "folder") {
        fs::create_directory(target);
      } else {
        write_bytes(linked, "not to be touched");
        fs::create_symlink(linked, target);
      }
      auto s = session_with_result("driven");
      const Reply r = s->run_line(command_for(w, target, project));
      struct stat st {};
      ASSERT_EQ(lstat(target.c_str(), &st), 0);
      if (t.text.empty()) {
        EXPECT_TRUE(r.ok) << r.text;
        EXPECT_TRUE(S_ISREG(st.st_mode)) << "the link is still there";
        EXPECT_EQ(read_bytes(linked), "not to be touched");
      } else {
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.text, t.text);
        EXPECT_FALSE(S_ISREG(st.st_mode));
      }
      EXPECT_EQ(temporaries_in(place.path()), std::vector<std::string>{});
    }
  }
}

// Replies name the written file by its absolute, normalised path.
TEST(ExportSafety, RepliesNameTheAbsolutePath) {
  ScratchFolder dir;
  fs::create_directory(dir / "sub");
  const fs::path before = fs::current_path();
  fs::current_path(dir.path());
  struct Back {
    fs::path to;
    ~Back() { fs::current_path(to); }
  } back{before};
  const std::string at = fs::canonical(dir.path()).native();
  auto s = session_with_result("driven");
  const struct {
    const char* line;
    std::string text;
  } cases[] = {
      {"save a.tvxp", "Saved " + at + "/a.tvxp."},
      {"save ./sub/../b.tvxp", "Saved " + at + "/b.tvxp."},
      {"export sub/./c.json", "Exported " + at + "/sub/c.json."},
      {"export sub/../d.csv", "Exported " + at + "/d.csv."},
      {"export e.tvxp", "Exported " + at + "/e.tvxp; save now writes to it."},
      {"grlweap sub/../f",
       "GRLWEAP data written to " + at + "/f.srp. Review the values before use."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    const Reply r = s->run_line(c.line);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.text, c.text);
  }
}

// Refusals are sentences of their own: no family names of the program's
// language in front, the user's file or folder named.
TEST(ExportSafety, RefusalsAreWordedForTheUser) {
  ScratchFolder dir;
  fs::create_directory(dir / "folder.tvxp");
  write_bytes(dir / "bom.tvxp", "\xEF\xBB\xBF{}");
  auto s = session_with_result("driven");
  const std::string at = dir.path().native();
  const struct {
    std::string line;
    std::string text;
  } cases[] = {
      {"save /proc/x.tvxp", "The folder /proc cannot be written. Choose another folder."},
      {"export /proc/x.json", "The folder /proc cannot be written. Choose another folder."},
      {"export /proc/x.csv", "The folder /proc cannot be written. Choose another folder."},
      {"save " + at + "/folder.tvxp",
       "folder.tvxp could not be written: it is a folder, not a file."},
      {"open " + at + "/missing.tvxp",
       at + "/missing.tvxp could not be read: No such file or directory."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    const Reply r = s->run_line(c.line);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.text, c.text);
  }
  const Reply bom = s->run_line("open " + at + "/bom.tvxp");
  EXPECT_FALSE(bom.ok);
  EXPECT_EQ(bom.text.find("utf-8-sig"), std::string::npos) << bom.text;
  EXPECT_EQ(bom.text.find("Error: "), std::string::npos) << bom.text;
}

}  // namespace
}  // namespace tarvex::testing
