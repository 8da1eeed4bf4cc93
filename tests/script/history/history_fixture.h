#pragma once
// A history in a scratch user folder, recording switched on, at a fixed
// time (2025-03-01 14:02:11 in a zone seven hours east of UTC).
#include <stdlib.h>
#include <time.h>

#include <chrono>
#include <string>

#include <gtest/gtest.h>

#include "base/clock.h"
#include "base/files.h"
#include "script/riwayat.h"
#include "support/files.h"
#include "support/user_env.h"

namespace tarvex::testing {

namespace riwayat = tarvex::script::riwayat;

inline std::chrono::system_clock::time_point fixed_history_time() {
  return std::chrono::system_clock::time_point{std::chrono::milliseconds(1740812531094)};
}

class HistoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("TZ", "WIB-7", 1);
    ::tzset();
    base::wall_clock() = &fixed_history_time;
    riwayat::AKTIF = true;
  }
  void TearDown() override {
    riwayat::AKTIF = false;
    riwayat::trim_limits() = {};
    base::wall_clock() = saved_clock_;
    ::unsetenv("TZ");
    ::tzset();
  }

  fs::path history() const { return env_.data_folder() / "command_history.jsonl"; }
  void write_history(const std::string& bytes) {
    fs::create_directories(env_.data_folder());
    write_bytes(history(), bytes);
  }

  ScratchUserEnvironment env_;
  SeamGuard seams_;
  base::WallClock saved_clock_ = base::wall_clock();
};

}  // namespace tarvex::testing
