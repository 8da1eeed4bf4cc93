#pragma once
// The application log in a scratch user folder, at a fixed time
// (2025-03-01 14:02:11,094 in a zone seven hours east of UTC), with the
// error stream caught in a file.
#include <fcntl.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include <gtest/gtest.h>

#include "app/log.h"
#include "app/logging_setup.h"
#include "base/clock.h"
#include "support/files.h"
#include "support/user_env.h"

namespace tarvex::testing {

inline std::chrono::system_clock::time_point fixed_log_time() {
  return std::chrono::system_clock::time_point{std::chrono::milliseconds(1740812531094)};
}

// Sends descriptor 2 to a file while it lives.
class CaughtErrorStream {
 public:
  explicit CaughtErrorStream(const fs::path& file) : file_(file) {
    ::fflush(stderr);
    saved_ = ::dup(2);
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ::dup2(fd, 2);
    ::close(fd);
  }
  ~CaughtErrorStream() {
    ::dup2(saved_, 2);
    ::close(saved_);
  }
  std::string text() const { return read_bytes(file_); }

 private:
  fs::path file_;
  int saved_;
};

class LogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("TZ", "WIB-7", 1);
    ::tzset();
    base::wall_clock() = &fixed_log_time;
  }
  void TearDown() override {
    // Later tests start from a root logger without handlers.
    app::configure_root_logger(app::LogLevel::warning, {});
    base::wall_clock() = saved_clock_;
    ::unsetenv("TZ");
    ::tzset();
  }
  fs::path own_log() const { return env_.data_folder() / "logs" / "tarvex.log"; }

  ScratchUserEnvironment env_;
  SeamGuard seams_;
  base::WallClock saved_clock_ = base::wall_clock();
};

}  // namespace tarvex::testing
