#pragma once
// A headless server state on a scratch user environment, with the history
// switched on, and the reading of the history it leaves.
#include <gtest/gtest.h>

#include <unistd.h>

#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "base/json.h"
#include "mcp/guard.h"
#include "mcp/protocol.h"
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

// mcp::serve on pipes, on a thread of its own: lines written to it, and
// every reply line it wrote once its input has ended.
class PipedServer {
 public:
  explicit PipedServer(mcp::State& state) {
    if (::pipe(in_) != 0 || ::pipe(out_) != 0) ADD_FAILURE() << "no pipes";
    server_ = std::thread([this, &state] { mcp::serve(state, in_[0], out_[1]); });
  }
  ~PipedServer() {
    if (server_.joinable()) replies();
  }
  PipedServer(const PipedServer&) = delete;
  PipedServer& operator=(const PipedServer&) = delete;

  void write(const std::string& lines) {
    ASSERT_EQ(::write(in_[1], lines.data(), lines.size()), ssize_t(lines.size()));
  }
  // Ends the input, waits for the server and gives its replies, parsed.
  std::vector<Json> replies() {
    ::close(in_[1]);
    server_.join();
    ::close(out_[1]);
    std::string got;
    char buf[4096];
    for (ssize_t n; (n = ::read(out_[0], buf, sizeof buf)) > 0;) got.append(buf, std::size_t(n));
    ::close(out_[0]);
    ::close(in_[0]);
    std::istringstream lines(got);
    std::vector<Json> out;
    for (std::string line; std::getline(lines, line);) out.push_back(Json::parse(line));
    return out;
  }

 private:
  int in_[2] = {-1, -1};
  int out_[2] = {-1, -1};
  std::thread server_;
};

}  // namespace tarvex::testing
