#pragma once
// A session on the driven example with a scratch data folder, the clock fixed
// at 2025-03-01 14:02:11 local time, recording switched on and fake_edit
// plugged in as "edit". Every handler a test plugs in is taken out again.
#include <array>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fake_handlers.h"
#include "script/command_history.h"
#include "script/commands.h"
#include "script/session.h"
#include "support/fixed_time.h"
#include "support/user_env.h"

namespace tarvex::testing {

namespace history = tarvex::script::history;
using script::Reply;
using script::Session;

// Puts back every handler of the command table as it was when it was made.
class HandlerGuard {
 public:
  HandlerGuard() {
    for (std::size_t i = 0; i < script::COMMANDS.size(); ++i)
      saved_[i] = script::handler_of(script::COMMANDS[i].word);
  }
  ~HandlerGuard() {
    for (std::size_t i = 0; i < script::COMMANDS.size(); ++i)
      script::set_handler(script::COMMANDS[i].word, saved_[i]);
  }
  HandlerGuard(const HandlerGuard&) = delete;
  HandlerGuard& operator=(const HandlerGuard&) = delete;

 private:
  std::array<script::Handler, script::COMMANDS.size()> saved_{};
};

class SessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    history::ENABLED = true;
    script::set_handler("edit", fake_edit);
  }
  void TearDown() override { history::ENABLED = false; }

  // Appends entries to the shared history as another front end would.
  void add_entries(const std::vector<std::string>& commands, const std::string& source = "gui") {
    for (const std::string& c : commands) history::record(c, source, true, "");
  }
  std::vector<base::Json> entries() const { return history::read_entries().entries; }
  double load(std::size_t row) const {
    return session_.project()["loads"][row]["load"].get<double>();
  }

  ScratchUserEnvironment env_;
  FixedTime time_;
  Session session_;  // made after the scratch folder, before the guard: its handlers stay
  HandlerGuard handlers_;
};

}  // namespace tarvex::testing
