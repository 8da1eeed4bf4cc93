#pragma once
// Command lines run through the dispatch of a fresh session (the driven
// example), inside a scratch folder that is the working folder for relative
// paths, with the per-user folders pointed into it. State and give_history
// come with the projects of the session operations.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/json.h"
#include "script/operations/operations_fixture.h"
#include "script/reply.h"
#include "script/session.h"
#include "support/files.h"
#include "support/user_env.h"

namespace tarvex::testing {

using base::Json;
using script::Reply;
using script::Session;

// One command line with what it must answer.
struct LineCase {
  std::string line;
  bool ok;
  std::string text;
};

class HandlerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = fs::current_path();
    fs::current_path(env_.root());
  }
  void TearDown() override { fs::current_path(previous_); }

  // The line through the dispatch of s (the test's session by default).
  Reply line(const std::string& text) { return s_.run_line(text); }

  // Runs every case on the session, in order, and checks ok and text.
  void expect_lines(Session& s, const std::vector<LineCase>& cases) {
    for (const LineCase& c : cases) {
      SCOPED_TRACE(c.line);
      const Reply r = s.run_line(c.line);
      EXPECT_EQ(r.ok, c.ok);
      EXPECT_EQ(r.text, c.text);
    }
  }

  ScratchUserEnvironment env_;
  fs::path previous_;
  Session s_;
};

}  // namespace tarvex::testing
