// Atomic report output: the target ends as the complete new file or exactly
// as it was, and no ".tarvex-report-" file is ever left in its folder.
// Failures that cannot be made for real as root come through the
// system-call seam; the unwritable folder is tried as an unprivileged user.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QtGlobal>
#include <cerrno>
#include <functional>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/errors.h"
#include "base/files.h"
#include "report/atomic_output.h"
#include "report/pdf.h"
#include "support/files.h"
#include "support/qt_app.h"
#include "support/user_env.h"

namespace tarvex::report {
namespace {

namespace fs = std::filesystem;
using tarvex::testing::read_bytes;
using tarvex::testing::ScratchFolder;
using tarvex::testing::write_bytes;

// Names in folder that a report export must never leave there.
std::vector<std::string> leftovers(const fs::path& folder) {
  std::vector<std::string> out;
  for (const auto& e : fs::directory_iterator(folder)) {
    const std::string name = e.path().filename();
    if (name.starts_with(TEMPORARY_PREFIX)) out.push_back(name);
  }
  return out;
}

// The failure of a call, or nothing.
std::optional<std::string> failure_of(const std::function<void()>& call) {
  try {
    call();
  } catch (const std::exception& e) {
    return std::string(e.what());
  }
  return std::nullopt;
}

TEST(AtomicOutput, WholeNewFileOrTheOldOneUntouched) {
  const std::string old_content = "the previous report";
  struct Case {
    const char* name;
    const char* target;
    std::function<void(const std::string&)> write;
    std::optional<std::string> error;
    std::string content;       // the target afterwards
    const char* temporary_re;  // the name the writer was handed
  };
  auto writes = [](std::string bytes) {
    return [bytes](const std::string& path) { write_bytes(path, bytes); };
  };
  const Case cases[] = {
      {"success over an existing target", "report.pdf", writes("%PDF new"), std::nullopt,
       "%PDF new", R"(\.tarvex-report-[a-z0-9_]{8}\.pdf)"},
      {"a new target", "new.docx", writes("PK new"), std::nullopt, "PK new",
       R"(\.tarvex-report-[a-z0-9_]{8}\.docx)"},
      {"a target without an extension", "report", writes("x"), std::nullopt, "x",
       R"(\.tarvex-report-[a-z0-9_]{8})"},
      {"the last extension only", "report.tar.gz", writes("x"), std::nullopt, "x",
       R"(\.tarvex-report-[a-z0-9_]{8}\.gz)"},
      {"a writer that writes nothing", "report.pdf", [](const std::string&) {},
       "The report was not written.", old_content, R"(\.tarvex-report-[a-z0-9_]{8}\.pdf)"},
      {"a writer that empties the file it wrote", "report.pdf",
       [](const std::string& path) {
         write_bytes(path, "partial");
         write_bytes(path, "");
       },
       "The report was not written.", old_content, R"(\.tarvex-report-[a-z0-9_]{8}\.pdf)"},
      {"a writer that fails", "report.pdf",
       [](const std::string& path) {
         write_bytes(path, "half a rep");
         throw InputError("The report holds a lone UTF-16 surrogate.");
       },
       "The report holds a lone UTF-16 surrogate.", old_content,
       R"(\.tarvex-report-[a-z0-9_]{8}\.pdf)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchFolder dir;
    const fs::path target = dir / c.target;
    if (std::string(c.target) != "new.docx") write_bytes(target, old_content);
    std::string handed;
    const auto error = failure_of([&] {
      atomic_output(target, [&](const std::string& path) {
        handed = path;
        ASSERT_EQ(read_bytes(path), "");  // made empty, beside the target
        c.write(path);
      });
    });
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(read_bytes(target), c.content);
    EXPECT_EQ(fs::path(handed).parent_path(), dir.path());
    EXPECT_TRUE(std::regex_match(fs::path(handed).filename().native(), std::regex(c.temporary_re)))
        << handed;
    EXPECT_EQ(leftovers(dir.path()), std::vector<std::string>());
  }
}

TEST(AtomicOutput, TheWritersOwnFailureReachesTheCallerUnchanged) {
  ScratchFolder dir;
  try {
    atomic_output(dir / "r.pdf", [](const std::string&) { throw NotFoundError("no such thing"); });
    FAIL() << "no failure";
  } catch (const NotFoundError& e) {
    EXPECT_STREQ(e.what(), "no such thing");
  }
  EXPECT_EQ(dir.names(), std::vector<std::string>());
}

TEST(AtomicOutput, FoldersThatCannotTakeTheTemporaryFile) {
  ScratchFolder dir;
  const fs::path missing = dir / "gone";
  // A path whose own length is allowed but not once the temporary name is
  // counted: 27 characters of temporary name against the target's 5.
  const std::size_t folder_length = base::MAX_PATH_BYTES - 10;
  std::string deep = dir.path().native();
  while (deep.size() + 402 < folder_length) deep += "/" + std::string(200, 'd');
  deep += "/" + std::string(folder_length - deep.size() - 1, 'd');
  const fs::path long_target = deep + "/r.pdf";  // 4091 bytes
  ASSERT_EQ(base::path_too_long(long_target), 0);
  struct Case {
    fs::path target;
    std::string error;
    FileError::Reason reason;
  };
  const Case cases[] = {
      {missing / "report.pdf", "The folder " + missing.native() + " does not exist.",
       FileError::Reason::folder_not_found},
      {long_target,
       "The path is too long (" + std::to_string(long_target.native().size() + 22) +
           " bytes including the temporary copy made while saving; Linux allows 4095). Choose "
           "a folder with a shorter path.",
       FileError::Reason::other},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target.native().substr(0, 80));
    bool called = false;
    try {
      atomic_output(c.target, [&](const std::string&) { called = true; });
      ADD_FAILURE() << "no failure";
    } catch (const FileError& e) {
      EXPECT_EQ(e.what(), c.error);
      EXPECT_EQ(e.reason(), c.reason);
      EXPECT_TRUE(e.cause());
    }
    EXPECT_FALSE(called);
  }
  EXPECT_EQ(dir.names(), std::vector<std::string>());
}

// Runs this test program again as the unprivileged user "nobody", with only
// the named test, and returns its exit code: root writes into any folder.
int run_as_nobody(const std::string& test, const std::string& folder) {
  const std::string self = fs::read_symlink("/proc/self/exe");
  const pid_t pid = fork();
  if (pid == 0) {
    ::setenv("TARVEX_LOCKED_FOLDER", folder.c_str(), 1);
    const std::string filter = "--gtest_filter=" + test;
    execl("/usr/bin/setpriv", "setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "--",
          self.c_str(), filter.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(AtomicOutput, AFolderThatCannotBeWritten) {
  const char* given = ::getenv("TARVEX_LOCKED_FOLDER");
  if (::geteuid() == 0 && !given) {
    ScratchFolder dir;
    fs::permissions(dir.path(), fs::perms(0755));
    const fs::path locked = dir / "locked";
    fs::create_directory(locked);
    write_bytes(locked / "report.pdf", "old");
    fs::permissions(locked / "report.pdf", fs::perms(0666));
    fs::permissions(locked, fs::perms(0555));
    EXPECT_EQ(run_as_nobody("AtomicOutput.AFolderThatCannotBeWritten", locked), 0);
    EXPECT_EQ(read_bytes(locked / "report.pdf"), "old");
    EXPECT_EQ(leftovers(locked), std::vector<std::string>());
    return;
  }
  std::optional<ScratchFolder> own;
  fs::path locked;
  if (given) {
    locked = given;
  } else {
    own.emplace();
    locked = *own / "locked";
    fs::create_directory(locked);
    write_bytes(locked / "report.pdf", "old");
    fs::permissions(locked, fs::perms(0555));
  }
  ASSERT_NE(::geteuid(), 0u);
  bool called = false;
  try {
    atomic_output(locked / "report.pdf", [&](const std::string&) { called = true; });
    ADD_FAILURE() << "no failure";
  } catch (const FileError& e) {
    EXPECT_EQ(e.what(),
              "The folder " + locked.native() + " cannot be written. Choose another folder.");
    EXPECT_EQ(e.reason(), FileError::Reason::permission_denied);
  }
  EXPECT_FALSE(called);
  if (own) fs::permissions(locked, fs::perms(0755));
}

TEST(AtomicOutput, PermissionsOfThePublishedFile) {
  struct Case {
    const char* name;
    std::optional<unsigned> existing;  // the target's mode before, or no target
    unsigned umask;
    std::optional<unsigned> mode;  // afterwards; nothing: refused
  };
  const Case cases[] = {
      {"the target's own mode", 0640, 022, 0640},
      {"group-writable target", 0664, 077, 0664},
      {"a new target: 0666 less the umask 022", std::nullopt, 022, 0644},
      {"a new target: 0666 less the umask 027", std::nullopt, 027, 0640},
      {"a read-only target is refused", 0444, 022, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchFolder dir;
    const fs::path target = dir / "report.pdf";
    if (c.existing) {
      write_bytes(target, "old");
      ::chmod(target.c_str(), *c.existing);
    }
    const mode_t saved = ::umask(c.umask);
    const auto error = failure_of(
        [&] { atomic_output(target, [](const std::string& p) { write_bytes(p, "new"); }); });
    ::umask(saved);
    if (c.mode) {
      EXPECT_EQ(error, std::nullopt);
      EXPECT_EQ(tarvex::testing::mode_of(target), *c.mode);
      EXPECT_EQ(read_bytes(target), "new");
    } else {
      EXPECT_EQ(error,
                "report.pdf could not be replaced: it is open in another program or read-only. "
                "Close it and try again.");
      EXPECT_EQ(read_bytes(target), "old");
      EXPECT_EQ(tarvex::testing::mode_of(target), *c.existing);
    }
    EXPECT_EQ(leftovers(dir.path()), std::vector<std::string>());
  }
}

// --- Failures through the system-call seam, with the real PDF writer ------

// What the seam fails: the writer's write, its flush or close, or the flush
// of the file before it is published; and with which error.
enum class Step { write, flush, close, publish_flush };
Step g_step;
int g_errno;
int g_fd = -1;  // the temporary file's descriptor, opened for that step

bool is_temporary(const char* path) {
  return std::string_view(path).find(TEMPORARY_PREFIX) != std::string_view::npos;
}

int seam_open(const char* path, int flags, mode_t mode) {
  const int fd = base::real_system_calls().open(path, flags, mode);
  const bool writer = (flags & O_TRUNC) != 0;
  // The flush before publishing goes through the descriptor the temporary
  // file was made with.
  const bool made = (flags & O_CREAT) != 0 && (flags & O_EXCL) != 0;
  if (is_temporary(path) && (g_step == Step::publish_flush ? made : writer)) g_fd = fd;
  return fd;
}
ssize_t seam_write(int fd, const void* buf, size_t n) {
  if (fd == g_fd && g_step == Step::write) {
    errno = g_errno;
    return -1;
  }
  return base::real_system_calls().write(fd, buf, n);
}
int seam_fsync(int fd) {
  if (fd == g_fd && (g_step == Step::flush || g_step == Step::publish_flush)) {
    errno = g_errno;
    return -1;
  }
  return base::real_system_calls().fsync(fd);
}
int seam_close(int fd) {
  const bool fail = fd == g_fd && g_step == Step::close;
  if (fd == g_fd) g_fd = -1;
  const int result = base::real_system_calls().close(fd);
  if (fail) {
    errno = g_errno;
    return -1;
  }
  return result;
}

TEST(AtomicOutput, DiskFullAndInputOutputErrorsLeaveTheOldReport) {
  tarvex::testing::qt_app();
  const Document report = {{"section-1", "Notes", {Paragraph{"A short report."}}}};
  const std::string full =
      "There is not enough free space on the disk to write report.pdf. Free some space and try "
      "again.";
  const std::string io = "report.pdf could not be written: Input/output error.";
  struct Case {
    const char* name;
    Step step;
    int error_number;
    std::string message;
  };
  const Case cases[] = {
      {"disk full while writing", Step::write, ENOSPC, full},
      {"disk full when flushing", Step::flush, ENOSPC, full},
      {"quota exceeded when closing", Step::close, EDQUOT,
       "report.pdf could not be written: Disk quota exceeded."},
      {"input/output error while writing", Step::write, EIO, io},
      {"input/output error when flushing", Step::flush, EIO, io},
      {"input/output error when flushing before publishing", Step::publish_flush, EIO, io},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchFolder dir;
    const fs::path target = dir / "report.pdf";
    write_bytes(target, "%PDF the previous report");
    tarvex::testing::SeamGuard seams;
    g_step = c.step;
    g_errno = c.error_number;
    g_fd = -1;
    base::system_calls().open = seam_open;
    base::system_calls().write = seam_write;
    base::system_calls().fsync = seam_fsync;
    base::system_calls().close = seam_close;
    try {
      export_pdf(report, target, "T");
      ADD_FAILURE() << "no failure";
    } catch (const SystemError& e) {
      EXPECT_EQ(e.what(), c.message);
      EXPECT_EQ(e.error_number(), c.error_number);
    }
    EXPECT_EQ(read_bytes(target), "%PDF the previous report");
    EXPECT_EQ(leftovers(dir.path()), std::vector<std::string>());
  }
}

std::vector<std::string> g_messages;

void keep_message(QtMsgType, const QMessageLogContext& context, const QString& text) {
  g_messages.push_back(std::string(context.category) + ": " + text.toStdString());
}

TEST(AtomicOutput, ATemporaryFileThatCannotBeRemovedIsLoggedNotRaised) {
  ScratchFolder dir;
  const fs::path target = dir / "report.pdf";
  write_bytes(target, "old");
  std::string temporary;
  g_messages.clear();
  const QtMessageHandler previous = qInstallMessageHandler(keep_message);
  {
    tarvex::testing::SeamGuard seams;
    base::system_calls().unlink = [](const char*) {
      errno = EBUSY;
      return -1;
    };
    try {
      atomic_output(target, [&](const std::string& path) {
        temporary = path;
        write_bytes(path, "part");
        throw base::SystemCallError(ENOSPC);
      });
      ADD_FAILURE() << "no failure";
    } catch (const SystemError& e) {
      // The writer's failure, not the removal's.
      EXPECT_EQ(e.error_number(), ENOSPC);
    }
  }
  qInstallMessageHandler(previous);
  EXPECT_EQ(g_messages,
            std::vector<std::string>{"tarvex.report: The temporary report file " + temporary +
                                     " could not be removed: Device or resource busy"});
  EXPECT_EQ(read_bytes(target), "old");
  fs::remove(temporary);
}

}  // namespace
}  // namespace tarvex::report
