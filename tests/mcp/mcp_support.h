#pragma once
// A headless server state on a scratch user environment, with the history
// switched on, and the reading of the history it leaves.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/json.h"
#include "mcp/guard.h"
#include "mcp/tools.h"
#include "script/command_history.h"
#include "support/user_env.h"

namespace tarvex::testing {

using base::Json;

class McpTest : public ::testing::Test {
 protected:
  void SetUp() override { script::history::ENABLED = true; }
  void TearDown() override { script::history::ENABLED = false; }

  Json call(const std::string& tool, Json args = Json::object()) {
    const mcp::Tool* t = mcp::find_tool(tool);
    EXPECT_NE(t, nullptr) << tool;
    return mcp::guarded_call(state, *t, args);
  }
  std::vector<Json> history() { return script::history::read_entries().entries; }

  ScratchUserEnvironment env;
  mcp::State state;
};

}  // namespace tarvex::testing
