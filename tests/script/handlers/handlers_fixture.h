#pragma once
// Command lines run through the dispatch of a fresh session (the driven
// example), inside a scratch folder that is the working folder for relative
// paths, with the per-user folders pointed into it.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/json.h"
#include "script/reply.h"
#include "script/session.h"
#include "support/files.h"
#include "support/user_env.h"

namespace tarvex::testing {

using base::Json;
using script::Reply;
using script::Session;

// Everything a session holds, compared by value.
struct State {
  Json project;
  fs::path path;
  std::shared_ptr<const Json> result;
  std::vector<Json> undo;
  std::vector<Json> redo;

  explicit State(const Session& s)
      : project(s.project), path(s.path), result(s.result), undo(s._undo), redo(s._redo) {}

  void expect_held_by(const Session& s) const {
    EXPECT_EQ(s.project, project);
    EXPECT_EQ(s.path, path);
    EXPECT_EQ(s.result, result);
    EXPECT_EQ(s._undo, undo);
    EXPECT_EQ(s._redo, redo);
  }
};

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
  Reply line(const std::string& text) { return s_._command(text); }

  // Runs every case on the session, in order, and checks ok and text.
  void expect_lines(Session& s, const std::vector<LineCase>& cases) {
    for (const LineCase& c : cases) {
      SCOPED_TRACE(c.line);
      const Reply r = s._command(c.line);
      EXPECT_EQ(r.ok, c.ok);
      EXPECT_EQ(r.text, c.text);
    }
  }

  ScratchUserEnvironment env_;
  fs::path previous_;
  Session s_;
};

}  // namespace tarvex::testing
