// A shared history that is not a regular file (another user's or a careless
// script's doing): a named pipe, a socket, a device, a link or a folder in
// its place. Recording stops with one warning, every command still runs,
// nothing waits on the pipe, and a link's target stays as it was.
#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/sysmacros.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "history_fixture.h"
#include "script/session.h"

namespace tarvex::testing {
namespace {

// What a child process that ran body wrote on its error stream, and how it
// ended. The child is killed after 20 seconds: a wait on the pipe fails the
// case instead of hanging the run. The warning is once per process, so each
// case runs in a process of its own.
struct ChildOutcome {
  std::string error_stream;
  int exit_code = -1;  // -1: ended by a signal
};

ChildOutcome in_child(const std::function<int()>& body) {
  int err[2];
  if (::pipe(err) != 0) return {};
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::alarm(20);
    ::dup2(err[1], STDERR_FILENO);
    ::close(err[0]);
    ::close(err[1]);
    ::_exit(body());
  }
  ::close(err[1]);
  ChildOutcome out;
  char buf[4096];
  for (ssize_t n; (n = ::read(err[0], buf, sizeof buf)) > 0;) out.error_stream.append(buf, std::size_t(n));
  ::close(err[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (WIFEXITED(status)) out.exit_code = WEXITSTATUS(status);
  return out;
}

// A listening socket at path, for as long as it lives.
class SocketAt {
 public:
  explicit SocketAt(const fs::path& path) : fd_(::socket(AF_UNIX, SOCK_STREAM, 0)) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    path.native().copy(address.sun_path, sizeof address.sun_path - 1);
    EXPECT_EQ(::bind(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ::listen(fd_, 1);
  }
  ~SocketAt() { ::close(fd_); }
  SocketAt(const SocketAt&) = delete;
  SocketAt& operator=(const SocketAt&) = delete;

 private:
  int fd_;
};

class SpecialHistory : public HistoryTest {
 protected:
  void SetUp() override {
    HistoryTest::SetUp();
    fs::create_directories(env_.data_folder());
  }
  std::string warning(const std::string& kind) const {
    return "Warning: command history switched off: " + history().native() + " is " + kind +
           ", not a regular file.\n";
  }
};

// Records, reads and runs commands in a child while something else than a
// file stands at the history's path; exit code 0 when every command ran and
// recording went off.
int record_read_and_run() {
  script::Session session;
  session.set_history_source("cli");
  for (const char* line : {"info", "set info.name Pier", "undo", "history"}) {
    if (!session.command(line).ok) return 1;
  }
  history::record("kept out", "cli");
  if (!history::read_entries().entries.empty()) return 2;
  if (history::ENABLED.load()) return 3;
  return 0;
}

TEST_F(SpecialHistory, NamedPipeSocketDeviceLinkAndFolderSwitchRecordingOff) {
  const fs::path target = env_.root() / "elsewhere.jsonl";
  struct Case {
    const char* name;
    std::function<void()> make;
    std::string kind;
  };
  const Case cases[] = {
      {"named pipe, nobody reading", [&] { ASSERT_EQ(::mkfifo(history().c_str(), 0600), 0); },
       "a named pipe"},
      {"link to a file", [&] { fs::create_symlink(target, history()); }, "a link"},
      {"link to nothing", [&] { fs::create_symlink(env_.root() / "missing", history()); },
       "a link"},
      {"folder", [&] { fs::create_directory(history()); }, "a folder"},
      {"link to a device", [&] { fs::create_symlink("/dev/null", history()); }, "a link"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    write_bytes(target, "{\"cmd\": \"someone else's\"}\n");
    fs::remove_all(history());
    c.make();
    const ChildOutcome out = in_child(record_read_and_run);
    EXPECT_EQ(out.exit_code, 0);
    EXPECT_EQ(out.error_stream, warning(c.kind));
    EXPECT_EQ(read_bytes(target), "{\"cmd\": \"someone else's\"}\n");
    fs::remove_all(history());
  }
}

TEST_F(SpecialHistory, SocketInPlaceOfTheHistory) {
  const SocketAt listening(history());
  const ChildOutcome out = in_child(record_read_and_run);
  EXPECT_EQ(out.exit_code, 0);
  EXPECT_EQ(out.error_stream, warning("a socket"));
}

TEST_F(SpecialHistory, CharacterDeviceInPlaceOfTheHistory) {
  // A real device node where the account may make one (root, as the suite
  // runs); the null device's numbers harm nothing.
  if (::mknod(history().c_str(), S_IFCHR | 0600, makedev(1, 3)) != 0)
    GTEST_SKIP() << "no device nodes here";
  const ChildOutcome out = in_child(record_read_and_run);
  EXPECT_EQ(out.exit_code, 0);
  EXPECT_EQ(out.error_stream, warning("a device"));
}

// A pipe with a reader on the other end would open at once: it is looked at
// before any open, and nothing is written into it.
TEST_F(SpecialHistory, NamedPipeWithAReaderGetsNothing) {
  ASSERT_EQ(::mkfifo(history().c_str(), 0600), 0);
  const int reader = ::open(history().c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  const ChildOutcome out = in_child(record_read_and_run);
  EXPECT_EQ(out.exit_code, 0);
  EXPECT_EQ(out.error_stream, warning("a named pipe"));
  char byte;
  EXPECT_LE(::read(reader, &byte, 1), 0) << "an entry went into the pipe";
  ::close(reader);
}

// A regular history keeps recording, and says nothing.
TEST_F(SpecialHistory, RegularFileStaysQuiet) {
  const ChildOutcome out = in_child([] {
    history::record("info", "cli");
    return history::ENABLED.load() && history::read_entries().entries.size() == 1 &&
                   history::switched_off_warning().empty()
               ? 0
               : 1;
  });
  EXPECT_EQ(out.exit_code, 0);
  EXPECT_EQ(out.error_stream, "");
}

// The warning also waits for a log that shows it (the Command Line's).
TEST_F(SpecialHistory, WarningIsKeptForALog) {
  ASSERT_EQ(::mkfifo(history().c_str(), 0600), 0);
  const std::string expected = warning("a named pipe");
  const ChildOutcome out = in_child([&] {
    history::record("info", "cli");
    history::record("undo", "cli");
    return history::switched_off_warning() + "\n" == expected ? 0 : 1;
  });
  EXPECT_EQ(out.exit_code, 0);
  EXPECT_EQ(out.error_stream, expected);  // once, though two commands were recorded
}

// A lock file that is a pipe is passed over: the entry is still written.
TEST_F(SpecialHistory, LockFileThatIsAPipeIsNotWaitedOn) {
  ASSERT_EQ(::mkfifo((history().native() + ".lock").c_str(), 0600), 0);
  const ChildOutcome out = in_child([] {
    history::record("info", "cli");
    return history::read_entries().entries.size() == 1 ? 0 : 1;
  });
  EXPECT_EQ(out.exit_code, 0);
  EXPECT_EQ(out.error_stream, "");
}

// Temporaries of trims that were killed go like the other temporaries:
// this account's, unchanged for a minute, not in use.
TEST_F(SpecialHistory, TrimTemporariesLeftByKilledTrimsAreRemoved) {
  const fs::path old_one = history().native() + ".4242.tmp";
  const fs::path fresh = history().native() + ".4343.tmp";
  const fs::path other = env_.data_folder() / "notes.4242.tmp";
  for (const fs::path& p : {old_one, fresh, other}) write_bytes(p, "half a trim\n");
  const auto long_ago = fs::file_time_type::clock::now() - std::chrono::minutes(5);
  fs::last_write_time(old_one, long_ago);
  fs::last_write_time(other, long_ago);
  // A record that trims (a process's first record cleans as well).
  history::trim_limits() = {10, 2};
  write_history("a\nb\nc\n");
  history::record("info", "cli");
  const std::string kept = read_bytes(history());
  EXPECT_EQ(std::count(kept.begin(), kept.end(), '\n'), 2) << "trimmed";
  EXPECT_FALSE(fs::exists(old_one));
  EXPECT_TRUE(fs::exists(fresh)) << "a trim may still be writing it";
  EXPECT_TRUE(fs::exists(other)) << "not a temporary of the history";
}

// A trim that fails removes its temporary at once.
int special_failing_rename(const char*, const char*) {
  errno = EIO;
  return -1;
}

TEST_F(SpecialHistory, FailedTrimLeavesNoTemporary) {
  history::trim_limits() = {10, 2};
  write_history("a\nb\nc\n");
  base::system_calls().rename = &special_failing_rename;
  history::record("kept", "cli");
  base::system_calls() = base::real_system_calls();
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(env_.data_folder()))
    names.push_back(e.path().filename());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"command_history.jsonl", "command_history.jsonl.lock"}));
}

}  // namespace
}  // namespace tarvex::testing
