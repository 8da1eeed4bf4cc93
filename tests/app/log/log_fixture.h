#pragma once
// The application log in a scratch user folder, at a fixed time
// (2025-03-01 14:02:11,094 local time), and the error stream caught in a file.
#include <fcntl.h>
#include <unistd.h>

#include <string>

#include <gtest/gtest.h>

#include "app/log.h"
#include "app/logging_setup.h"
#include "support/files.h"
#include "support/fixed_time.h"
#include "support/user_env.h"

namespace tarvex::testing {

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
  void TearDown() override {
    // Later tests start from a root logger without handlers.
    app::configure_root_logger(app::LogLevel::warning, {});
  }
  fs::path own_log() const { return env_.data_folder() / "logs" / "tarvex.log"; }

  ScratchUserEnvironment env_;
  SeamGuard seams_;
  FixedTime time_;
};

}  // namespace tarvex::testing
