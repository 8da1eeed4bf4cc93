#pragma once
// What the console recorded in the shared history of the scratch data folder.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/json.h"
#include "script/command_history.h"

namespace tarvex::testing {

// The commands of the shared history, oldest first, after checking that each
// came from the console (source "cli").
inline std::vector<std::string> cli_commands() {
  std::vector<std::string> cmds;
  for (const base::Json& e : script::history::read_entries().entries) {
    EXPECT_EQ(e.at("src"), "cli") << e.dump();
    cmds.push_back(e.at("cmd").get<std::string>());
  }
  return cmds;
}

}  // namespace tarvex::testing
