#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/exception_hook.h"
#include "base/failure_report.h"
#include "app/log.h"
#include "base/errors.h"
#include "log_fixture.h"

namespace {

namespace fs = std::filesystem;
using tarvex::app::LogLevel;
using tarvex::testing::CaughtErrorStream;
using tarvex::testing::LogTest;
using tarvex::testing::read_bytes;

TEST_F(LogTest, RecordsInTheLogFormat) {
  CaughtErrorStream err(env_.root() / "stderr.txt");
  ASSERT_EQ(tarvex::app::setup_logging(), own_log().native());
  struct Case {
    LogLevel level;
    const char* logger;
    const char* message;
    const char* line;  // nullptr: not written
  };
  const Case cases[] = {
      {LogLevel::info, "tarvex", "x", "2025-03-01 14:02:11,094  INFO    tarvex: x"},
      {LogLevel::warning, "tarvex", "x", "2025-03-01 14:02:11,094  WARNING tarvex: x"},
      {LogLevel::error, "tarvex.report_worker", "failed",
       "2025-03-01 14:02:11,094  ERROR   tarvex.report_worker: failed"},
      {LogLevel::critical, "tarvex", "x", "2025-03-01 14:02:11,094  CRITICAL tarvex: x"},
      {LogLevel::debug, "tarvex", "fine detail", nullptr},
      {LogLevel::info, "tarvex", "100% {name} %s",
       "2025-03-01 14:02:11,094  INFO    tarvex: 100% {name} %s"},
  };
  std::string expected;
  for (const Case& c : cases) {
    tarvex::app::log(c.level, c.logger, c.message);
    if (c.line) expected += std::string(c.line) + "\n";
  }
  EXPECT_EQ(read_bytes(own_log()), expected);
  EXPECT_EQ(err.text(), expected);
}

TEST_F(LogTest, FailureReportFollowsTheRecord) {
  CaughtErrorStream err(env_.root() / "stderr.txt");
  tarvex::app::setup_logging();
  const auto failure = std::make_exception_ptr(
      tarvex::FileError("Could not save\nsecond line", tarvex::FileError::Reason::other, 0,
                        std::make_exception_ptr(tarvex::InputError("bad number"))));
  tarvex::app::log(LogLevel::error, "tarvex", "Unhandled exception in the user interface", failure);
  EXPECT_EQ(read_bytes(own_log()),
            "2025-03-01 14:02:11,094  ERROR   tarvex: Unhandled exception in the user interface\n"
            "OSError: Could not save\nsecond line\n"
            "Caused by: ValueError: bad number\n");
}

struct Odd {};

TEST(FailureReport, KindsOfFailures) {
  struct Case {
    std::exception_ptr failure;
    std::string report;
  };
  const Case cases[] = {
      {std::make_exception_ptr(tarvex::ContentError("bad content")), "ValueError: bad content"},
      {std::make_exception_ptr(tarvex::CommandError("refused")), "CommandError: refused"},
      {std::make_exception_ptr(std::runtime_error("boom")), "std::runtime_error: boom"},
      {std::make_exception_ptr(std::bad_alloc()), "std::bad_alloc: std::bad_alloc"},
      {std::make_exception_ptr(42), "int: "},
      {std::make_exception_ptr(Odd{}), "(anonymous namespace)::Odd: "},
      {std::make_exception_ptr(
           tarvex::SystemError("outer", 0,
                           std::make_exception_ptr(tarvex::WrongTypeError(
                               "middle", std::make_exception_ptr(std::out_of_range("inner")))))),
       "OSError: outer\nCaused by: TypeError: middle\nCaused by: std::out_of_range: inner"},
  };
  for (const Case& c : cases) EXPECT_EQ(tarvex::base::failure_report(c.failure), c.report);
}

TEST_F(LogTest, RotatesAtAMillionBytesKeepingFiveBackups) {
  CaughtErrorStream err(env_.root() / "stderr.txt");
  tarvex::app::setup_logging();
  const std::string message(1000, 'm');
  const std::size_t record = read_bytes(own_log()).size();  // 0: nothing yet
  ASSERT_EQ(record, 0u);
  const fs::path first_backup = own_log().native() + ".1";
  bool saw_first_rotation = false;
  // More than six fills of the file.
  for (int i = 0; i < 7200; ++i) {
    tarvex::app::log(LogLevel::info, "tarvex", message);
    if (!saw_first_rotation && fs::exists(first_backup)) {
      saw_first_rotation = true;
      const auto line = read_bytes(own_log()).size();  // the one record after the rotation
      EXPECT_GT(fs::file_size(first_backup) + line, 1000000u - 1);
      EXPECT_LT(fs::file_size(first_backup), 1000000u);
    }
  }
  EXPECT_TRUE(saw_first_rotation);
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(own_log().parent_path()))
    names.push_back(e.path().filename());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"tarvex.log", "tarvex.log.1", "tarvex.log.2",
                                             "tarvex.log.3", "tarvex.log.4", "tarvex.log.5"}));
  for (const auto& name : names) {
    const std::string text = read_bytes(own_log().parent_path() / name);
    EXPECT_LT(text.size(), 1000000u) << name;
    EXPECT_EQ(text.rfind("2025-03-01 14:02:11,094  INFO    tarvex: mmm", 0), 0u) << name;
    EXPECT_EQ(text.back(), '\n') << name;
  }
}

TEST_F(LogTest, WithoutAnErrorStreamOnlyTheFileIsWritten) {
  const int saved = ::dup(2);
  ::close(2);
  const auto path = tarvex::app::setup_logging();
  // Descriptor 2 open again, on a file: an error-stream handler would write there now.
  const int fd = ::open((env_.root() / "late-stderr.txt").c_str(), O_WRONLY | O_CREAT, 0600);
  ASSERT_EQ(fd, 2);
  tarvex::app::log(LogLevel::info, "tarvex", "x");
  ::dup2(saved, 2);
  ::close(saved);
  EXPECT_EQ(path, own_log().native());
  EXPECT_EQ(read_bytes(own_log()), "2025-03-01 14:02:11,094  INFO    tarvex: x\n");
  EXPECT_EQ(read_bytes(env_.root() / "late-stderr.txt"), "");
}

int refuse_log_file(const char* path, int flags, mode_t mode) {
  if (fs::path(path).filename() == "tarvex.log") {
    errno = EACCES;
    return -1;
  }
  return tarvex::base::real_system_calls().open(path, flags, mode);
}

TEST_F(LogTest, UnopenableLogFileLeavesTheErrorStreamAlone) {
  CaughtErrorStream err(env_.root() / "stderr.txt");
  tarvex::base::system_calls().open = &refuse_log_file;
  EXPECT_EQ(tarvex::app::setup_logging(), std::nullopt);
  tarvex::app::log(LogLevel::info, "tarvex", "x");
  EXPECT_EQ(err.text(), "2025-03-01 14:02:11,094  INFO    tarvex: x\n");
  EXPECT_FALSE(fs::exists(own_log()));
}

TEST_F(LogTest, WithNoHandlerTheRootLoggerStaysAsItWas) {
  {
    CaughtErrorStream err(env_.root() / "stderr.txt");
    ASSERT_EQ(tarvex::app::setup_logging(), own_log().native());
  }
  const int saved = ::dup(2);
  ::close(2);
  tarvex::base::system_calls().open = &refuse_log_file;
  EXPECT_EQ(tarvex::app::setup_logging(), std::nullopt);
  ::dup2(saved, 2);
  ::close(saved);
  tarvex::base::system_calls() = tarvex::base::real_system_calls();
  // The first set-up's handlers are still in place: the file gets the record.
  CaughtErrorStream err(env_.root() / "stderr2.txt");
  tarvex::app::log(LogLevel::info, "tarvex", "still here");
  EXPECT_EQ(read_bytes(own_log()), "2025-03-01 14:02:11,094  INFO    tarvex: still here\n");
}

TEST_F(LogTest, BeforeSetUpOnlyWarningsReachTheErrorStream) {
  CaughtErrorStream err(env_.root() / "stderr.txt");
  tarvex::app::log(LogLevel::info, "tarvex", "quiet");
  tarvex::app::log(LogLevel::warning, "tarvex", "loud");
  EXPECT_EQ(err.text(), "loud\n");
}

TEST(ProcessEntry, TheHookIsNotReachedBeforeItIsInstalled) {
  // Nothing in this program installs the hook: the entry reports on its own.
  EXPECT_FALSE(tarvex::app::pass_to_excepthook(std::make_exception_ptr(std::runtime_error("x"))));
}

}  // namespace
