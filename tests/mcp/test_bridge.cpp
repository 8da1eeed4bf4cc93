/*
 * Tests the client end of the window bridge, mcp::client_call, over a Unix domain socket in a
 * scratch runtime folder. A test binds a ScriptedListener to mcp::pipe_path(), hands it the bytes
 * of one reply, makes the call on its own thread, and can then look at the request the listener's
 * thread collected. The fixture sets TARVEX_MCP_PIPE first, because the socket path and the marker
 * path follow from it. A call ends in a parsed reply, an empty optional when no window can be
 * used, a failure reply, or an InputError.
 */
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <thread>

#include "mcp/bridge.h"
#include "mcp_support.h"

namespace tarvex::testing {
namespace {

using Clock = std::chrono::steady_clock;

// A window's listener that answers one connection with scripted bytes.
class ScriptedListener {
 public:
  // Only binds. Until answer() calls listen, a connection is refused although the socket file
  // exists; the late-window and other-user tests build on that state.
  explicit ScriptedListener(const std::string& path) {
    fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
    ::unlink(path.c_str());
    // bind fails on a path that already exists, and closing a socket leaves its file behind, so
    // the unlink above lets a loop bind the same path again.
    bound_ = ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
  }
  // The join comes before the close because the thread still uses fd_. It waits for a connection,
  // so a test that has called answer() must also make a client call.
  ~ScriptedListener() {
    if (thread_.joinable()) thread_.join();
    ::close(fd_);
  }
  bool bound() const { return bound_; }
  int fd() const { return fd_; }

  // Listens and answers the next request with reply, in the background.
  void answer(std::string reply) {
    ::listen(fd_, 4);
    // The reply is captured by copy, so the caller's string may go away; this must outlive the
    // thread, which the destructor's join ensures.
    thread_ = std::thread([this, reply] {
      const int c = ::accept(fd_, nullptr, nullptr);
      if (c < 0) return;
      char buf[4096];
      // A stream may deliver the request in pieces; its line end, not the size of a read, marks it
      // complete.
      while (request_.empty() || request_.back() != '\n') {
        const ssize_t n = ::read(c, buf, sizeof buf);
        if (n <= 0) break;
        request_.append(buf, std::size_t(n));
      }
      std::size_t done = 0;
      while (done < reply.size()) {
        const ssize_t n = ::write(c, reply.data() + done, reply.size() - done);
        if (n <= 0) break;
        done += std::size_t(n);
      }
      ::close(c);
    });
  }
  // The bytes of the request, once answered.
  const std::string& request() {
    // The thread fills request_ without a lock, so it may be read only after the join. Later calls
    // find nothing to join and return the same bytes.
    if (thread_.joinable()) thread_.join();
    return request_;
  }

 private:
  int fd_ = -1;
  bool bound_ = false;
  std::thread thread_;
  std::string request_;
};

class McpBridge : public McpTest {
 protected:
  void SetUp() override {
    McpTest::SetUp();
    env.set("TARVEX_MCP_PIPE", "tarvex-test-pipe");
  }
};

TEST_F(McpBridge, NamesAndPlaces) {
  EXPECT_EQ(mcp::pipe_name(), "tarvex-test-pipe");
  EXPECT_EQ(mcp::pipe_path(), (env.runtime() / "tarvex-test-pipe").native());
  EXPECT_EQ(mcp::marker_path(), (env.runtime() / "tarvex-test-pipe.jendela").native());
  // A name from the variable keeps its space and its accented letter; only a name built from a
  // login has them replaced.
  env.set("TARVEX_MCP_PIPE", "my pipe é");
  EXPECT_EQ(mcp::pipe_name(), "my pipe é");
  EXPECT_EQ(mcp::marker_path(), (env.runtime() / "my pipe é.jendela").native());
  env.set("TARVEX_MCP_PIPE", "");
  EXPECT_EQ(mcp::pipe_name().rfind("tarvex-live-", 0), 0u);
  // One underscore stands for each replaced character, not for each byte: the euro sign (three
  // bytes) and the emoji (four) before the x give "__x".
  const struct {
    std::string login, name;
  } cases[] = {
      {"ana", "tarvex-live-ana"},          {"a b", "tarvex-live-a_b"},
      {"j\xC3\xB6rg", "tarvex-live-j_rg"}, {"\xE2\x82\xAC\xF0\x9F\x98\x80x", "tarvex-live-__x"},
      {"A.b-c_9", "tarvex-live-A.b-c_9"},  {"", "tarvex-live-user"}};
  for (const auto& c : cases) EXPECT_EQ(mcp::built_pipe_name(c.login), c.name) << c.login;
}

// The variable names a socket in the private runtime folder, never a place:
// a value with a folder part is not used, and the server says so once.
TEST_F(McpBridge, APipeNameWithAFolderPartIsNotUsed) {
  const std::string built = mcp::built_pipe_name(std::string(::getpwuid(::getuid())->pw_name));
  for (const char* path : {"../../tmp/shared", "/tmp/shared", "a/b", ".", ".."}) {
    env.set("TARVEX_MCP_PIPE", path);
    EXPECT_EQ(mcp::pipe_name(), built) << path;
    EXPECT_EQ(mcp::pipe_path(), (env.runtime() / built).native()) << path;
    ::testing::internal::CaptureStderr();
    // The message must come from client_call itself: pipe_name() and pipe_path() already ran
    // before the capture began. Two calls give one line, and each new value is reported again.
    EXPECT_FALSE(mcp::client_call("tarvex_run", Json::object()));
    EXPECT_FALSE(mcp::client_call("tarvex_run", Json::object()));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "TARVEX_MCP_PIPE holds a path, not a name (" + std::string(path) +
                  "); the window bridge uses the name " + built + " instead.\n")
        << path;
  }
  env.set("TARVEX_MCP_PIPE", "...");  // a name, odd as it is
  EXPECT_EQ(mcp::pipe_name(), "...");
}

// A runtime folder passed over is said on the server's error stream once,
// whatever the number of calls, with the place the bridge uses instead.
TEST_F(McpBridge, APassedOverFolderIsSaidOnce) {
  if (::getuid() != 0) GTEST_SKIP() << "needs root to make a folder of another user";
  // Root can still write to a folder it has given away, so it is the ownership, not a failed
  // access, that makes the bridge pass it over.
  ASSERT_EQ(::chown(env.runtime().c_str(), 65534, 65534), 0);
  const std::string uid = std::to_string(::geteuid());
  ::testing::internal::CaptureStderr();
  for (int call = 0; call < 3; ++call) EXPECT_FALSE(mcp::client_call("tarvex_run", Json::object()));
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "The folder " + env.runtime().native() +
                " belongs to another user; the window bridge uses " +
                (env.root() / "tmp" / ("tarvex-" + uid)).native() + " instead.\n");
}

TEST_F(McpBridge, NoMarkerAndNoWindowIsOneQuickAttempt) {
  const auto start = Clock::now();
  EXPECT_FALSE(mcp::client_call("tarvex_run", Json::object()));
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(1));
}

TEST_F(McpBridge, RequestIsOneAsciiLineAndTheReplyComesBack) {
  ScriptedListener window(mcp::pipe_path());
  ASSERT_TRUE(window.bound());
  window.answer("{\"ok\": true, \"text\": \"Pfahl \xC3\x98 900\", \"x\": NaN}\n");
  const Json args{{"action", "set"}, {"value", "Pfahl \xC3\x98 \xF0\x9F\x98\x80"}};
  const auto reply = mcp::client_call("tarvex_model", args);
  ASSERT_TRUE(reply);
  EXPECT_EQ((*reply)["text"], "Pfahl \xC3\x98 900");
  EXPECT_TRUE(std::isnan((*reply)["x"].get<double>()));
  const std::string& line = window.request();
  ASSERT_FALSE(line.empty());
  EXPECT_EQ(line.find('\n'), line.size() - 1);
  for (unsigned char c : line) EXPECT_LT(c, 0x80);
  // Characters beyond ASCII travel as escapes of UTF-16 units. U+1F600 needs two: less 0x10000 it
  // is 0xF600, whose upper bits 0x3D give d83d and lower ten bits 0x200 give de00.
  EXPECT_NE(line.find("\\u00d8 \\ud83d\\ude00"), std::string::npos) << line;
  const Json request = Json::parse(line);
  EXPECT_EQ(request["tool"], "tarvex_model");
  EXPECT_EQ(request["args"], args);
  EXPECT_EQ(request["pid"], ::getpid());
  // Holds only while Json keeps insertion order; sorted keys would put "args" first.
  EXPECT_EQ(request.begin().key(), "tool");
}

TEST_F(McpBridge, ReplyLongerThanOneReadIsCollectedWhole) {
  ScriptedListener window(mcp::pipe_path());
  const std::string text(200000, 'x');
  window.answer("{\"ok\": true, \"text\": \"" + text + "\"}\n");
  const auto reply = mcp::client_call("tarvex_run", Json::object());
  ASSERT_TRUE(reply);
  EXPECT_EQ((*reply)["text"].get<std::string>().size(), text.size());
}

TEST_F(McpBridge, WhiteSpaceOrNothingMeansTheWindowClosed) {
  // The connection was accepted, so the result is a failure reply and not the empty optional,
  // which would tell the caller that there is no window.
  for (const std::string& reply : {std::string(), std::string(" \t\r\n")}) {
    ScriptedListener window(mcp::pipe_path());
    window.answer(reply);
    EXPECT_EQ(mcp::client_call("tarvex_run", Json::object()),
              mcp::failed("The window closed before it answered."));
  }
}

TEST_F(McpBridge, ACutOrUndecodableReplyIsAFailureForTheCaller) {
  // The first reply ends in the middle of a JSON word; the second is a complete line, but the byte
  // 0xFF never occurs in UTF-8.
  for (const std::string& reply : {std::string("{\"ok\": tr"), std::string("\"\xFF\"\n")}) {
    ScriptedListener window(mcp::pipe_path());
    window.answer(reply);
    EXPECT_THROW(mcp::client_call("tarvex_run", Json::object()), InputError);
  }
}

TEST_F(McpBridge, TheGuardHandsCallsToAListeningWindow) {
  state.live = true;  // the default window call: the real bridge
  {
    ScriptedListener window(mcp::pipe_path());
    window.answer("{\"ok\": true, \"text\": \"from the window\"}\n");
    EXPECT_EQ(call("tarvex_results"), Json::parse(R"({"ok": true, "text": "from the window"})"));
    // The call gave no arguments, so the guard filled in these defaults before handing it on.
    EXPECT_EQ(Json::parse(window.request())["args"],
              Json::parse(R"({"what": "summary", "method": ""})"));
    // A call answered by the window leaves no entry in the server's own history.
    EXPECT_TRUE(history().empty());
  }
  ::unlink(mcp::pipe_path().c_str());
  // Without a window the server's own project answers, with the note.
  const Json own = call("tarvex_check");
  EXPECT_EQ(own["note"], mcp::NO_WINDOW_NOTE);
}

TEST_F(McpBridge, MarkerWaitsForALateWindow) {
  write_bytes(mcp::marker_path(), "4242");
  // Bound but not yet listening, so the first attempts are refused; the marker is what makes
  // client_call go on trying for the 300 ms.
  ScriptedListener window(mcp::pipe_path());
  std::thread late([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    window.answer("{\"ok\": true}\n");
  });
  const auto reply = mcp::client_call("tarvex_run", Json::object());
  // Joined before the window is destroyed, since this thread is the one that starts the listener's
  // thread.
  late.join();
  EXPECT_EQ(reply, Json::parse(R"({"ok": true})"));
  EXPECT_TRUE(std::filesystem::exists(mcp::marker_path()));
}

TEST_F(McpBridge, StaleMarkerIsTriedForTenSecondsThenRemoved) {
  write_bytes(mcp::marker_path(), "4242");
  auto start = Clock::now();
  EXPECT_FALSE(mcp::client_call("tarvex_run", Json::object()));
  const auto waited = Clock::now() - start;
  EXPECT_GE(waited, std::chrono::milliseconds(9900));
  EXPECT_LT(waited, std::chrono::seconds(12));
  EXPECT_FALSE(std::filesystem::exists(mcp::marker_path()));
  // With the marker gone, the next call is back to a single quick attempt.
  start = Clock::now();
  EXPECT_FALSE(mcp::client_call("tarvex_run", Json::object()));
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(1));
}

TEST_F(McpBridge, AListenerOfAnotherUserIsNoWindow) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs to start a listener as another user";
  ScriptedListener socket_file(mcp::pipe_path());
  ASSERT_TRUE(socket_file.bound());
  // The child sends a byte once it listens. Without that wait the call could fail just because
  // nobody listened yet, and the test would pass without checking the user.
  int go[2];
  ASSERT_EQ(::pipe(go), 0);
  const pid_t child = ::fork();
  // The group is dropped before the user, because after setuid the process may no longer change
  // its group.
  if (child == 0) {
    // The peer's credentials are those of whoever listens.
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) _exit(2);
    ::listen(socket_file.fd(), 4);
    [[maybe_unused]] auto w = ::write(go[1], "x", 1);
    const int c = ::accept(socket_file.fd(), nullptr, nullptr);
    const char reply[] = "{\"ok\": true, \"text\": \"impostor\"}\n";
    if (c >= 0) [[maybe_unused]]
      auto n = ::write(c, reply, sizeof reply - 1);
    // Leaves without running destructors or the rest of the test run, which belong to the parent.
    _exit(0);
  }
  char x;
  ASSERT_EQ(::read(go[0], &x, 1), 1);
  EXPECT_FALSE(mcp::client_call("tarvex_run", Json::object()));
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  ::close(go[0]);
  ::close(go[1]);
}

TEST_F(McpBridge, APathTooLongForASocketIsNoWindow) {
  // The name alone exceeds the 108 bytes Linux gives a socket path, before the folder is added.
  env.set("TARVEX_MCP_PIPE", std::string(120, 'p'));
  EXPECT_FALSE(mcp::client_call("tarvex_run", Json::object()));
}

}  // namespace
}  // namespace tarvex::testing
