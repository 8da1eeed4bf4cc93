// The bridge listener: reading requests off a connection (split, joined,
// empty, too long), converting their members, the busy reply during a
// nested loop, when a window listens at all, a second window and a stale
// socket left by a killed process.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "base/json.h"
#include "mcp/bridge.h"
#include "mcp/live_server.h"
#include "support/user_env.h"

namespace tarvex::mcp {
namespace {

using base::Json;
namespace fs = std::filesystem;

// QCoreApplication keeps references to argc and argv for as long as it lives, so both are static
// like the pointer. The first call makes the object and later calls, one from each test's SetUp,
// return the same one.
QCoreApplication& app() {
  static int argc = 1;
  static char arg0[] = "test-bridge-live";
  static char* argv[] = {arg0, nullptr};
  static QCoreApplication* a = new QCoreApplication(argc, argv);
  return *a;
}

// A raw client of the socket at path: sends pieces (pausing between them)
// and reads reply lines until it has `replies` of them or the peer closes.
struct RawClient {
  std::string path;
  // Stays -1 when the connection could not be made; the destructor and the test with another
  // user's process both read it that way.
  int fd = -1;
  // Uses the member `path`, since `p` has already been moved from. memcpy copies no terminator;
  // the zeroed address supplies it.
  explicit RawClient(std::string p) : path(std::move(p)) {
    fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path, path.data(), path.size());
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) {
      ::close(fd);
      // Marks the descriptor as closed, so that the destructor does not close the same number a
      // second time.
      fd = -1;
    }
  }
  ~RawClient() {
    if (fd >= 0) ::close(fd);
  }
  // Loops because send may take only part of the bytes, as with the request of over 16 MiB.
  // MSG_NOSIGNAL turns a closed peer into an error return where SIGPIPE would end the whole test
  // program. A failed send returns quietly; the caller judges by the replies it reads.
  void send(const std::string& bytes) const {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
      const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) return;
      sent += static_cast<std::size_t>(n);
    }
  }
  // Blocks until enough lines have come or the peer closes, so asking for one line more than
  // expected also checks that the connection ends. It can return more than asked: with `replies` 1
  // and "a\nb\nc" in one read, the result is a and b. The unfinished c is dropped, because `got`
  // does not outlast the call.
  std::vector<std::string> read_lines(std::size_t replies) const {
    std::vector<std::string> lines;
    std::string got;
    char buf[4096];
    while (lines.size() < replies) {
      const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
      if (n <= 0) break;
      got.append(buf, static_cast<std::size_t>(n));
      std::size_t lf;
      while ((lf = got.find('\n')) != std::string::npos) {
        lines.push_back(got.substr(0, lf));
        got.erase(0, lf + 1);
      }
    }
    return lines;
  }
};

// Runs work on a thread of its own while the event loop turns; its result.
template <class F>
auto off_thread(F work) {
  // The listener answers from the event loop of the calling thread. A client that blocked on that
  // same thread would wait for a reply that could not be produced, so the client work goes to a
  // second thread.
  auto future = std::async(std::launch::async, std::move(work));
  while (future.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  // Rethrows here whatever `work` threw on its thread.
  return future.get();
}

// The callbacks of a listener capture this fixture. Tests hold their listeners as locals of the
// test body, so these are destroyed before the members that the callbacks write to.
class LiveServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app();
    env.set("QT_QPA_PLATFORM", "offscreen");
    // A given pipe name makes a window listen even on the offscreen platform; without it the
    // offscreen setting alone would leave the listener off, as WhoListens checks.
    env.set("TARVEX_MCP_PIPE", "tarvex-live-test");
  }
  // A listener whose handler records its calls and echoes them back.
  std::unique_ptr<LiveServer> listener() {
    return std::make_unique<LiveServer>(
        &host,
        [this](const std::string& tool, const Json& args, long long pid) {
          // Recorded before anything can throw, so a failing tool still counts as one handler
          // call.
          calls.push_back(Json{{"tool", tool}, {"args", args}, {"pid", pid}});
          if (tool == "wait" && during_wait) {
            waiting = true;
            during_wait();  // runs while the call waits, as in a question box's loop
            waiting = false;
          }
          // The client sees this as an error reply reading "ValueError: broken tool".
          if (tool == "fail") throw InputError("broken tool");
          return Json{{"ok", true}, {"text", "ran " + tool + " \u00e9"}};
        },
        [this](std::string_view line) { logged.emplace_back(line); });
  }

  testing::ScratchUserEnvironment env;
  QObject host;
  std::vector<Json> calls;
  std::vector<std::string> logged;
  // Runs inside the handler, for the tool "wait" only, and only when a test has set it.
  std::function<void()> during_wait;
  bool waiting = false;
};

// Compared byte for byte, spacing included. Unlike the reply to a malformed request, it names no
// error type before the message.
const std::string BUSY_LINE =
    R"({"ok": false, "error": "The window is busy with another request; try again shortly."})";

// Each case opens a fresh connection, sends its pieces and compares the raw reply lines. The
// expected reply "error" is a placeholder: any refusal passes whose message contains ": ", as in
// "ValueError: ...".
TEST_F(LiveServerTest, RequestsOffTheWire) {
  auto s = listener();
  ASSERT_TRUE(s->listening);
  const std::string path = pipe_path();
  struct Case {
    const char* name;
    std::vector<std::string> pieces;  // sent with a pause between them
    std::vector<std::string> replies;
    // Zero means the request was refused before the handler saw it.
    std::size_t handler_calls;
  };
  const std::string ok_a = "{\"ok\": true, \"text\": \"ran a \u00e9\"}";
  // Two lines arriving in one read are refused together with a single error and reach no handler,
  // while the same kind of lines in two reads are answered one by one. A line split over reads is
  // put together first.
  const std::vector<Case> cases{
      {"split over reads", {"{\"tool\": ", "\"a\"}\n"}, {ok_a}, 1},
      {"two lines in one read", {"{\"tool\": \"a\"}\n{\"tool\": \"b\"}\n"}, {"error"}, 0},
      {"two lines in two reads", {"{\"tool\": \"a\"}\n", "{\"tool\": \"a\"}\n"}, {ok_a, ok_a}, 2},
      {"an empty line", {"\n"}, {"error"}, 0},
      {"an array", {"[1, 2]\n"}, {"error"}, 0},
      {"a number", {"7\n"}, {"error"}, 0},
      {"not UTF-8", {"{\"tool\": \"\xff\"}\n"}, {"error"}, 0},
      {"a failing handler",
       {"{\"tool\": \"fail\"}\n"},
       {R"({"ok": false, "error": "ValueError: broken tool"})"},
       1},
  };
  for (const Case& c : cases) {
    calls.clear();
    const auto replies = off_thread([&] {
      RawClient client(path);
      for (const std::string& piece : c.pieces) {
        client.send(piece);
        // Gives the listener time to read each piece by itself. Without the pause, two pieces
        // could arrive in one read, and "two lines in two reads" would turn into the refused case
        // above it.
        std::this_thread::sleep_for(std::chrono::milliseconds(40));
      }
      return client.read_lines(c.replies.size());
    });
    ASSERT_EQ(replies.size(), c.replies.size()) << c.name;
    for (std::size_t i = 0; i < replies.size(); ++i) {
      if (c.replies[i] == "error") {
        const Json r = Json::parse(replies[i]);
        EXPECT_EQ(r["ok"], false) << c.name;
        EXPECT_NE(r["error"].get<std::string>().find(": "), std::string::npos) << c.name;
      } else {
        EXPECT_EQ(replies[i], c.replies[i]) << c.name;
      }
    }
    EXPECT_EQ(calls.size(), c.handler_calls) << c.name;
  }
  // What is left is the last case, whose handler was called once and threw.
  EXPECT_EQ(calls.size(), 1u);
}

// Calls answer() directly, with no socket between, to check how loosely typed members are
// converted before the handler gets them.
TEST_F(LiveServerTest, MembersOfARequest) {
  auto s = listener();
  struct Case {
    const char* request;
    Json args;
    long long pid;
  };
  // Null and empty values stand for the defaults, {} and 0. Numbers are cut towards zero, so 12.9
  // gives 12 and -3.5 gives -3; true gives 1 and the text "42" gives 42. A list of pairs becomes
  // an object with the first of each pair as key.
  const std::vector<Case> cases{
      {R"({"tool": "t"})", Json::object(), 0},
      {R"({"tool": "t", "args": null, "pid": false})", Json::object(), 0},
      {R"({"tool": "t", "args": "", "pid": ""})", Json::object(), 0},
      {R"({"tool": "t", "args": [], "pid": 0})", Json::object(), 0},
      {R"({"tool": "t", "args": {"a": 1}, "pid": 12.9})", Json{{"a", 1}}, 12},
      {R"({"tool": "t", "args": [["a", 1], ["b", "x"]], "pid": -3.5})", Json{{"a", 1}, {"b", "x"}},
       -3},
      {R"({"tool": "t", "pid": true})", Json::object(), 1},
      {R"({"tool": "t", "pid": "42"})", Json::object(), 42},
  };
  for (const Case& c : cases) {
    calls.clear();
    // Passed with its line end here and without one further down; both forms are accepted.
    const Json reply = s->answer(QByteArray(c.request) + "\n");
    EXPECT_EQ(reply["ok"], true) << c.request << " " << reply.dump();
    ASSERT_EQ(calls.size(), 1u) << c.request;
    EXPECT_EQ(calls[0]["args"], c.args) << c.request;
    EXPECT_EQ(calls[0]["pid"], c.pid) << c.request;
  }
  calls.clear();
  // Values with no sensible conversion: a bare number as args, a pair lacking its second half,
  // text that is not wholly a number, a list as pid. Each is refused before the handler runs.
  for (const char* bad : {R"({"tool": "t", "args": 5})", R"({"tool": "t", "args": [["a"]]})",
                          R"({"tool": "t", "pid": "4x"})", R"({"tool": "t", "pid": [1]})"}) {
    const Json reply = s->answer(bad);
    EXPECT_EQ(reply["ok"], false) << bad;
    EXPECT_TRUE(reply["error"].get<std::string>().starts_with("ValueError: ")) << reply.dump();
  }
  EXPECT_TRUE(calls.empty());
  // A tool name that is not text is turned into text and still handed on.
  s->answer(R"({"tool": 5})");
  EXPECT_EQ(calls.back()["tool"], "5");
  s->answer(R"({"tool": "t", "args": {"x": NaN}})");  // the bridge's lines may carry NaN
  EXPECT_TRUE(calls.back()["args"]["x"].is_number_float());
}

TEST_F(LiveServerTest, BusyDuringANestedLoopAndTwoRequestsOnOneConnection) {
  auto s = listener();
  const std::string path = pipe_path();
  std::vector<std::string> busy;
  // Control nests here: the outer off_thread turns the loop, which runs the handler, which calls
  // this function, whose own off_thread turns the loop again. The second client is thus served
  // while the first call is still on the stack.
  during_wait = [&] {
    // The first call waits in its nested loop: another request is refused at once.
    busy = off_thread([&] {
      RawClient client(path);
      client.send("{\"tool\": \"b\"}\n");
      return client.read_lines(1);
    });
    // Refusing the second request must not clear the flag that belongs to the first.
    EXPECT_TRUE(s->busy);
  };
  const auto first = off_thread([&] {
    RawClient client(path);
    client.send("{\"tool\": \"wait\"}\n");
    auto lines = client.read_lines(1);
    // Sent only after the first reply has been read, on the same connection, which therefore has
    // to stay open between requests.
    client.send("{\"tool\": \"again\"}\n");
    auto more = client.read_lines(1);
    lines.insert(lines.end(), more.begin(), more.end());
    return lines;
  });
  EXPECT_EQ(busy, std::vector<std::string>{BUSY_LINE});
  EXPECT_EQ(first, (std::vector<std::string>{"{\"ok\": true, \"text\": \"ran wait \u00e9\"}",
                                             "{\"ok\": true, \"text\": \"ran again \u00e9\"}"}));
  EXPECT_FALSE(s->busy);
}

TEST_F(LiveServerTest, AClientGoneDuringItsCallCausesNoError) {
  auto s = listener();
  const std::string path = pipe_path();
  auto client = std::make_unique<RawClient>(path);
  // Set before the request is sent, since the handler looks for it as soon as the call arrives.
  during_wait = [&] {
    client.reset();  // gone while the call waits
    // Lets the loop deal with the disconnection while the handler has yet to return its reply.
    QTest::qWait(50);
  };
  // This can run on the test's own thread: connecting and sending one short line finish in the
  // kernel without the event loop, and the listener picks them up when qWaitFor turns it.
  client->send("{\"tool\": \"wait\"}\n");
  ASSERT_TRUE(QTest::qWaitFor([&] { return !client; }, 5000));
  QTest::qWait(50);  // the connection's deferred deletion
  // A new client getting an ordinary reply shows that the listener survived and is not left busy.
  const auto replies = off_thread([&] {
    RawClient again(path);
    again.send("{\"tool\": \"after\"}\n");
    return again.read_lines(1);
  });
  EXPECT_EQ(replies, std::vector<std::string>{"{\"ok\": true, \"text\": \"ran after \u00e9\"}"});
}

// A client that gives its call up closes the connection: the window's
// handler, busy on the window's thread, sees it from the socket itself and
// stops; the client says Stopped.
TEST_F(LiveServerTest, AClientThatGivesUpIsSeenByTheCallUnderWay) {
  QObject host_window;
  bool saw_gone = false;
  // Starts as true, so the check further down also fails if the handler never ran.
  bool gone_before = true;
  // Declared ahead of its creation so that the handler can capture it by reference; the handler
  // runs only once the event loop turns, when `s` is set.
  std::unique_ptr<LiveServer> s;
  s = std::make_unique<LiveServer>(&host_window, [&](const std::string&, const Json&, long long) {
    gone_before = s->caller_gone();
    // As a long analysis would: no event loop turns meanwhile.
    const auto give_up_by = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // The time limit ends the loop even if the closed connection is never noticed, so the test
    // then fails and does not hang.
    while (!saw_gone && std::chrono::steady_clock::now() < give_up_by) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      saw_gone = s->caller_gone();
    }
    return Json{{"ok", true}, {"text", "finished"}};
  });
  ASSERT_TRUE(s->listening);
  // Atomic because one thread sets it while the thread in client_call polls it.
  std::atomic<bool> cancel{false};
  const std::optional<Json> reply = off_thread([&] {
    std::thread later([&] {
      // Long enough for the call to reach the handler first, so that `gone_before` is taken while
      // the client is still connected.
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      cancel = true;
    });
    std::optional<Json> got =
        client_call("tarvex_run", Json::object(), [&] { return cancel.load(); });
    // A std::thread destroyed while still joinable ends the program, so it is joined before
    // returning.
    later.join();
    return got;
  });
  EXPECT_EQ(reply, (Json{{"ok", false}, {"error", "Stopped."}}));
  EXPECT_FALSE(gone_before);
  EXPECT_TRUE(saw_gone);
  EXPECT_FALSE(s->caller_gone());  // outside a call
  s->close();
}

TEST_F(LiveServerTest, ARequestOverSixteenMebibytesIsRefusedWhileOthersAreServed) {
  auto s = listener();
  const std::string path = pipe_path();
  auto big = std::async(std::launch::async, [&] {
    RawClient client(path);
    // One byte over the limit and no line end: the refusal has to come from the length alone,
    // without waiting for the line to finish.
    client.send(std::string(LiveServer::MAX_REQUEST + 1, 'x'));
    return client.read_lines(2);  // one reply, then the connection closes
  });
  auto small = std::async(std::launch::async, [&] {
    RawClient client(path);
    client.send("{\"tool\": \"s\"}\n");
    return client.read_lines(1);
  });
  // Both clients must run at the same time, so off_thread, which waits for one, does not fit. The
  // loop turns until both are ready, because get() on an unfinished future would block the thread
  // that serves them.
  while (big.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready ||
         small.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  EXPECT_EQ(big.get(),
            std::vector<std::string>{
                R"({"ok": false, "error": "ValueError: The request is longer than 16 MiB."})"});
  EXPECT_EQ(small.get(), std::vector<std::string>{"{\"ok\": true, \"text\": \"ran s \u00e9\"}"});
}

TEST_F(LiveServerTest, WhoListens) {
  struct Case {
    const char* platform;
    const char* pipe;
    bool listens;
  };
  // Platform names match regardless of case and surrounding spaces, and an empty pipe name counts
  // as none. The two windowless platforms listen only when given a name; "xcb" listens without
  // one, under pipe_name().
  for (const Case c :
       {Case{" OffScreen ", nullptr, false}, Case{"minimal", "", false},
        Case{" OffScreen ", "tarvex-live-given", true}, Case{"xcb", nullptr, true}}) {
    env.set("QT_QPA_PLATFORM", c.platform);
    env.set("TARVEX_MCP_PIPE", c.pipe ? std::optional<std::string>(c.pipe) : std::nullopt);
    auto s = listener();
    EXPECT_EQ(s->listening, c.listens) << c.platform << " " << (c.pipe ? c.pipe : "unset");
    // The marker file has to exist exactly while a window listens.
    EXPECT_EQ(fs::exists(marker_path()), c.listens) << c.platform;
    if (c.listens) {
      EXPECT_EQ(fs::path(pipe_path()).filename(), c.pipe ? std::string(c.pipe) : pipe_name());
      s->close();
      EXPECT_FALSE(fs::exists(marker_path()));
    }
  }
}

TEST_F(LiveServerTest, ASecondWindowLeavesTheFirstOneServing) {
  auto first = listener();
  ASSERT_TRUE(first->listening);
  // The marker holds the process id in decimal; only its length is compared, so an id of 4321
  // means 4 bytes.
  ASSERT_EQ(fs::file_size(marker_path()), std::to_string(::getpid()).size());
  fs::remove(marker_path());  // so a marker the second one wrote would show
  auto second = listener();
  EXPECT_FALSE(second->listening);
  EXPECT_FALSE(fs::exists(marker_path()));
  // Put back so that closing the second window can be seen to leave the first one's marker alone.
  std::ofstream(marker_path()) << ::getpid();
  second->close();
  EXPECT_TRUE(fs::exists(marker_path()));
  EXPECT_TRUE(logged.empty());
}

TEST_F(LiveServerTest, AStaleSocketOfAKilledProcessIsReplaced) {
  const std::string path = pipe_path();
  // A real process is killed because an orderly close could remove the socket file. SIGKILL gives
  // the child no chance to clean up, and the kernel leaves the file in the folder.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path, path.data(), path.size());
    // _exit leaves the child at once, without running the exit handlers it inherited from the test
    // program.
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) ::_exit(2);
    ::listen(fd, 1);
    for (;;) ::pause();
  }
  // The file appears with bind, perhaps before listen. That does not matter: after the kill,
  // nobody accepts on it either way.
  ASSERT_TRUE(QTest::qWaitFor([&] { return fs::exists(path); }, 5000));
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  ASSERT_TRUE(fs::exists(path));  // left behind
  auto s = listener();
  EXPECT_TRUE(s->listening);
  ASSERT_EQ(logged.size(), 1u);
  EXPECT_NE(logged[0].find("stale"), std::string::npos) << logged[0];
  const auto replies = off_thread([&] {
    RawClient client(path);
    client.send("{\"tool\": \"x\"}\n");
    return client.read_lines(1);
  });
  EXPECT_EQ(replies, std::vector<std::string>{"{\"ok\": true, \"text\": \"ran x \u00e9\"}"});
}

TEST_F(LiveServerTest, AConnectionOfAnotherUserIsDroppedUnanswered) {
  if (::getuid() != 0) GTEST_SKIP() << "needs root to connect as another user";
  auto s = listener();
  const std::string path = pipe_path();
  // Let another user reach the socket: every folder above it up to the scratch root.
  for (fs::path d = fs::path(path).parent_path(); !d.empty() && d != env.root().parent_path();
       d = d.parent_path())
    ::chmod(d.c_str(), 0711);
  ::chmod(path.c_str(), 0777);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The group goes first: once the user id has changed, the process no longer has the right to
    // change its group. The exit codes tell the outcomes apart: 3 for no change of user, 4 for no
    // connection, 5 for an answer received, 0 for a connection closed without one.
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(3);
    RawClient client(path);
    if (client.fd < 0) ::_exit(4);
    client.send("{\"tool\": \"stranger\"}\n");
    ::_exit(client.read_lines(1).empty() ? 0 : 5);
  }
  int status = -1;
  // Polls with WNOHANG because qWaitFor turns the event loop between tries. A blocking waitpid
  // would stop the listener that the child is waiting on.
  ASSERT_TRUE(QTest::qWaitFor([&] { return ::waitpid(child, &status, WNOHANG) == child; }, 5000));
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_TRUE(calls.empty());
  ASSERT_EQ(logged.size(), 1u);
  EXPECT_EQ(logged[0], "Dropped a window bridge connection of user id 65534.");
}

// Another user made tarvex-<uid> in the temporary folder first, and there is
// no session runtime folder: the window listens in the user's own private
// place instead and says so once, and the server's end (the client call,
// here in the same process) finds it there.
TEST_F(LiveServerTest, BothEndsMeetBesideAFolderPlantedByAnotherUser) {
  if (::getuid() != 0) GTEST_SKIP() << "needs root to make a folder of another user";
  // With a session runtime folder set, the temporary folder would not come into play.
  env.set("XDG_RUNTIME_DIR", std::nullopt);
  const fs::path planted = env.root() / "tmp" / ("tarvex-" + std::to_string(::geteuid()));
  fs::create_directories(planted);
  ::chmod(planted.c_str(), 0700);
  // The owner must be changed before the listener starts, as it chooses its folder then.
  ASSERT_EQ(::chown(planted.c_str(), 65534, 65534), 0);
  const fs::path own = env.data_folder() / "run";

  auto s = listener();
  ASSERT_TRUE(s->listening);
  EXPECT_EQ(fs::path(pipe_path()), own / "tarvex-live-test");
  EXPECT_TRUE(fs::exists(own / "tarvex-live-test.jendela"));
  // Nothing may be written into the other user's folder, not even a marker.
  EXPECT_TRUE(fs::is_empty(planted));
  EXPECT_EQ(logged, std::vector<std::string>{"The folder " + planted.native() +
                                             " belongs to another user; the window bridge uses " +
                                             own.native() + " instead."});
  // The client is given no path; it has to work out the same fallback folder by itself.
  const auto reply = off_thread([] { return client_call("tarvex_check", Json::object()); });
  ASSERT_TRUE(reply);
  EXPECT_EQ(*reply, (Json{{"ok", true}, {"text", "ran tarvex_check \u00e9"}}));
  // A second window of the process says nothing again.
  s->close();
  auto again = listener();
  EXPECT_EQ(logged.size(), 1u);
}

// The official MCP client drives tarvex-cli --mcp, which finds this
// stand-in host listening: its replies arrive as the host sent them, with
// no note of a windowless server.
TEST_F(LiveServerTest, TheOfficialClientReachesTheHost) {
  const QString node = QStandardPaths::findExecutable("node");
  const QString client_dir = QStringLiteral(TARVEX_SOURCE_DIR) + "/tests/mcp/client";
  if (node.isEmpty() || !QFileInfo::exists(client_dir + "/node_modules/@modelcontextprotocol/sdk"))
    GTEST_SKIP() << "the MCP client is not installed";
  QObject host_window;
  const Json sent{{"ok", true}, {"text", "from the host \u00e9"}, {"data", {{"n", 1}}}};
  LiveServer s(&host_window, [&](const std::string& tool, const Json& args, long long pid) {
    calls.push_back(Json{{"tool", tool}, {"args", args}, {"pid", pid}});
    return sent;
  });
  ASSERT_TRUE(s.listening);
  QProcess client;
  // Taken at this moment, after SetUp has set its variables, so the child processes look for the
  // pipe under the test's name.
  client.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
  client.start(node, {client_dir + "/window_client.mjs",
                      QStringLiteral(TARVEX_BINARY_DIR) + "/src/tarvex-cli",
                      R"([["tarvex_check", {}], ["tarvex_command", {"command": "info"}]])"});
  // Waits by turning the event loop, since the host that must answer the client lives on this
  // thread; a blocking wait for the process would leave its calls unanswered.
  ASSERT_TRUE(QTest::qWaitFor([&] { return client.state() == QProcess::NotRunning; }, 60000));
  ASSERT_EQ(client.exitCode(), 0) << client.readAllStandardError().toStdString();
  // One line is printed per call. Trimming removes the last line end, which would otherwise add an
  // empty third entry.
  const QList<QByteArray> lines = client.readAllStandardOutput().trimmed().split('\n');
  ASSERT_EQ(lines.size(), 2);
  // Compared after parsing, so spacing and the order of keys do not matter, but the nested `data`
  // must arrive whole.
  for (const QByteArray& l : lines) EXPECT_EQ(Json::parse(l.toStdString()), sent);
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0]["tool"], "tarvex_check");
  EXPECT_EQ(calls[1]["args"], (Json{{"command", "info"}}));
  // A request without a pid reaches the handler as 0, so a positive value shows that one was sent.
  EXPECT_GT(calls[1]["pid"].get<long long>(), 0);
  s.close();
}

}  // namespace
}  // namespace tarvex::mcp
