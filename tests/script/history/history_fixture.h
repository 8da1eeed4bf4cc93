#pragma once
// A history in a scratch user folder, recording switched on, at a fixed
// time (2025-03-01 14:02:11 local time).
#include <string>

#include <gtest/gtest.h>

#include "base/files.h"
#include "script/command_history.h"
#include "support/files.h"
#include "support/fixed_time.h"
#include "support/user_env.h"

namespace tarvex::testing {

namespace history = tarvex::script::history;

class HistoryTest : public ::testing::Test {
 protected:
  void SetUp() override { history::ENABLED = true; }
  void TearDown() override {
    history::ENABLED = false;
    history::trim_limits() = {};
  }

  fs::path history() const { return env_.data_folder() / "command_history.jsonl"; }
  void write_history(const std::string& bytes) {
    fs::create_directories(env_.data_folder());
    write_bytes(history(), bytes);
  }

  ScratchUserEnvironment env_;
  SeamGuard seams_;
  FixedTime time_;
};

}  // namespace tarvex::testing
