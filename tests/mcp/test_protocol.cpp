#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <fstream>
#include <limits>
#include <mutex>
#include <new>
#include <numeric>
#include <optional>
#include <sstream>
#include <string_view>
#include <thread>
#include <vector>

#include "mcp/protocol.h"
#include "mcp_support.h"
#include "support/process.h"

namespace tarvex::testing {
namespace {

// A refusal as the client gets it: its sentence as error and as text.
Json refused(const std::string& sentence) {
  return Json{{"ok", false}, {"error", sentence}, {"text", sentence}};
}

// Fixture that talks to one Protocol in whole messages. request() builds the envelope, send()
// passes the text through handle() and parses the reply, and tool() picks the result out of it.
// The protocol version agreed by initialize stays in force for later requests of the same test.
class McpProtocol : public McpTest {
 protected:
  // The reply of one message, parsed; null when there is none.
  Json send(const std::string& line) {
    const auto out = protocol.handle(line);
    if (!out) return nullptr;
    // Messages are separated by line ends, so a raw one inside a reply would split it in two for
    // the client.
    EXPECT_EQ(out->find('\n'), std::string::npos);
    return Json::parse(*out);
  }
  Json request(int id, const std::string& method, Json params = Json::object()) {
    return send(
        Json{{"jsonrpc", "2.0"}, {"id", id}, {"method", method}, {"params", params}}.dump());
  }
  // The id is fixed because these calls run one after another. Only result is returned, so a
  // protocol error, which has an error member instead, shows up here as null.
  Json tool(const std::string& name, Json args) {
    return request(7, "tools/call", {{"name", name}, {"arguments", args}})["result"];
  }
  // Tests change state after this member is built and expect the change to take effect, so the
  // protocol has to work on the fixture's state and not on a snapshot of it.
  mcp::Protocol protocol{state};
};

// A known version comes back as asked; an unknown one or null gets 2025-11-25, the newest in the
// table, and the client decides whether it can go on with that.
TEST_F(McpProtocol, InitializeEchoesAVersionWeSpeak) {
  const struct {
    Json asked;
    std::string answered;
  } cases[] = {{"2024-11-05", "2024-11-05"}, {"2025-03-26", "2025-03-26"},
               {"2025-06-18", "2025-06-18"}, {"2025-11-25", "2025-11-25"},
               {"2099-01-01", "2025-11-25"}, {nullptr, "2025-11-25"}};
  for (const auto& c : cases) {
    const Json r = request(1, "initialize", {{"protocolVersion", c.asked}})["result"];
    EXPECT_EQ(r["protocolVersion"], c.answered);
    EXPECT_EQ(r["capabilities"], Json::parse(R"({"tools": {"listChanged": false}})"));
    EXPECT_EQ(r["serverInfo"], Json::parse(R"({"name": "Tarvex", "version": "1.0.8"})"));
    EXPECT_EQ(r["instructions"], mcp::instructions());
  }
}

// The order matters: the second initialize lifts the same protocol from 2025-03-26 to 2025-06-18,
// the first version of the standard with structuredContent. Before that, the client gets the whole
// reply, findings included, as JSON inside the text.
TEST_F(McpProtocol, StructuredContentFromTheVersionThatHasIt) {
  request(1, "initialize", {{"protocolVersion", "2025-03-26"}});
  Json r = tool("tarvex_check", Json::object());
  EXPECT_FALSE(r.contains("structuredContent"));
  EXPECT_EQ(r["content"][0]["text"],
            R"({"ok":true,"text":"The input is complete: no findings.","findings":[],"warnings":[]})");
  EXPECT_EQ(r["isError"], false);
  request(1, "initialize", {{"protocolVersion", "2025-06-18"}});
  r = tool("tarvex_project", {{"action", "nope"}});
  EXPECT_EQ(r["structuredContent"], refused("action must be new | open | save | info | units"));
  EXPECT_EQ(r["isError"], true);
}

TEST_F(McpProtocol, PingNotificationsAndErrors) {
  EXPECT_EQ(request(3, "ping"), Json::parse(R"({"jsonrpc": "2.0", "id": 3, "result": {}})"));
  // Messages without an id are notifications and get no reply, not even for an unknown method. The
  // third message has an id but is itself a reply, so answering it would be wrong as well.
  EXPECT_TRUE(send(R"({"jsonrpc": "2.0", "method": "notifications/initialized"})").is_null());
  EXPECT_TRUE(send(R"({"jsonrpc": "2.0", "method": "no/such"})").is_null());
  EXPECT_TRUE(send(R"({"jsonrpc": "2.0", "id": 4, "result": {}})").is_null());
  // The codes are those of JSON-RPC: -32700 for text that is not JSON, -32600 for JSON that is no
  // valid request, -32601 for an unknown method and -32602 for bad parameters, which includes an
  // unknown tool. A usable id is echoed even from an invalid request, as with 5 and 6; true is not
  // a valid id and becomes null.
  const struct {
    std::string line;
    Json id;
    int code;
  } cases[] = {
      {"{not json", nullptr, -32700},
      {"", nullptr, -32700},
      {"[1, 2]", nullptr, -32600},
      {R"({"id": 5, "method": "ping"})", 5, -32600},
      {R"({"jsonrpc": "2.0", "id": true, "method": "ping"})", nullptr, -32600},
      {R"({"jsonrpc": "2.0", "id": 6, "method": 12})", 6, -32600},
      {R"({"jsonrpc": "2.0", "id": "a", "method": "resources/list"})", "a", -32601},
      {R"({"jsonrpc": "2.0", "id": 8, "method": "tools/call", "params": {"name": "x"}})", 8,
       -32602},
      {R"({"jsonrpc": "2.0", "id": 9, "method": "tools/call", "params": {}})", 9, -32602},
  };
  for (const auto& c : cases) {
    const Json r = send(c.line);
    EXPECT_EQ(r["id"], c.id) << c.line;
    EXPECT_EQ(r["error"]["code"], c.code) << c.line;
  }
}

// Wrong arguments to a known tool come back as a result with isError set, not as a JSON-RPC error,
// so the sentence arrives where a tool's own failures do. A row of 1.5 is refused here, while the
// next test shows 2.0 accepted.
TEST_F(McpProtocol, SchemaCheckFailsBeforeTheGuard) {
  const struct {
    std::string tool;
    Json args;
    std::string error;
  } cases[] = {
      // The sentence alone, never a failure's kind in front.
      {"tarvex_project", Json::object(), "Missing argument 'action' for tarvex_project."},
      {"tarvex_project", {{"action", 1}}, "Argument 'action' of tarvex_project must be a text."},
      {"tarvex_model",
       {{"action", "edit"}, {"row", "1"}},
       "Argument 'row' of tarvex_model must be an integer."},
      {"tarvex_model",
       {{"action", "edit"}, {"row", 1.5}},
       "Argument 'row' of tarvex_model must be an integer."},
      {"tarvex_model",
       {{"action", "edit"}, {"row", std::numeric_limits<double>::infinity()}},
       "Argument 'row' of tarvex_model must be an integer."},
      {"tarvex_model",
       {{"action", "add"}, {"values", Json::array()}},
       "Argument 'values' of tarvex_model must be an object or null."},
      {"tarvex_export", Json::object(), "Missing argument 'path' for tarvex_export."},
      {"tarvex_run", {{"fast", true}}, "Unexpected argument 'fast' for tarvex_run."},
  };
  for (const auto& c : cases) {
    const Json r = tool(c.tool, c.args);
    EXPECT_EQ(r["isError"], true) << c.args.dump();
    EXPECT_EQ(r["structuredContent"], refused(c.error)) << c.args.dump();
  }
  // Only the call that reached the guard (the unexpected name) is a call at all.
  EXPECT_TRUE(history().empty());
}

TEST_F(McpProtocol, IntegralRowGivenAsDecimalIsTaken) {
  const Json r =
      tool("tarvex_model",
           {{"action", "edit"}, {"target", "loads"}, {"row", 2.0}, {"values", {{"load", 900}}}});
  EXPECT_EQ(r["structuredContent"]["text"], "Changed loads row 2.");
  // The row is recorded as 2 and not 2.0, so the accepted decimal has become an integer by the
  // time the command is written.
  EXPECT_EQ(history().back()["cmd"], "edit loads 2 load=900");
}

TEST_F(McpProtocol, NonFiniteNumbersOfAWindowReachTheClientAsNull) {
  state.live = true;
  state.window = [](const std::string&, const Json&) -> std::optional<Json> {
    Json r = Json::object();
    r["ok"] = true;
    r["data"] = Json::array(
        {std::numeric_limits<double>::quiet_NaN(), 2.5, -std::numeric_limits<double>::infinity()});
    return r;
  };
  // The raw line is kept because the search for NaN has to happen before parsing. JSON has no
  // spelling for NaN or infinity, and a strict client would reject the whole reply over one of
  // them.
  const auto line = protocol.handle(
      R"({"jsonrpc": "2.0", "id": 1, "method": "tools/call", "params": {"name": "tarvex_run"}})");
  ASSERT_TRUE(line);
  EXPECT_EQ(line->find("NaN"), std::string::npos);
  EXPECT_EQ(Json::parse(*line)["result"]["structuredContent"]["data"],
            Json::parse("[null, 2.5, null]"));
}

TEST_F(McpProtocol, BadUtf8InATextBecomesAReplacementCharacter) {
  // The message is put together by hand so that the byte FF, which cannot occur in UTF-8, reaches
  // handle() as it is. It must come out as EF BF BD, the encoding of U+FFFD.
  const std::string line =
      "{\"jsonrpc\": \"2.0\", \"id\": 1, \"method\": \"tools/call\", "
      "\"params\": {\"name\": \"tarvex_command\", \"arguments\": "
      "{\"command\": \"bad\xFF\"}}}";
  const Json r = send(line)["result"]["structuredContent"];
  EXPECT_EQ(r["error"], "Unknown command 'bad\xEF\xBF\xBD'. Type 'help'.");
}

// The tool sleeps for 500 ms and the ping sent behind it must overtake it, hence the order 2, 1. A
// server that ran tools on the thread that reads its input would give 1, 2.
TEST_F(McpTest, PingIsAnsweredWhileAToolRuns) {
  state.live = true;
  state.window = [](const std::string&, const Json&) -> std::optional<Json> {
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    return Json{{"ok", true}};
  };
  PipedServer server(state);
  server.write(
      R"({"jsonrpc": "2.0", "id": 1, "method": "tools/call", "params": {"name": "tarvex_run"}})"
      "\n"
      R"({"jsonrpc": "2.0", "id": 2, "method": "ping"})"
      "\n");
  std::vector<int> ids;
  for (const Json& reply : server.replies()) ids.push_back(reply["id"]);
  EXPECT_EQ(ids, (std::vector<int>{2, 1}));
}

// VmHWM (the peak resident memory) of this process, in bytes.
std::uint64_t resident_peak() {
  // A line such as "VmHWM:  2048 kB" gives 2097152: stoull skips the blanks after the six
  // characters of the label and stops before the unit. Without such a line the result is 0.
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmHWM:", 0) == 0) return std::stoull(line.substr(6)) * 1024;
  return 0;
}

// A client that pipelines forty requests of 3.9 MB behind a call that runs
// long: the server reads the waiting budget's worth and then nothing more,
// so the client waits on the pipe while the server's memory stays put; once
// the long call ends every request is answered, in order.
TEST_F(McpTest, AFloodBehindALongCallWaitsOnThePipe) {
  // The mutex guards released and first, which the server's side and the test both rely on;
  // changed wakes the long call once released is set.
  std::mutex mutex;
  std::condition_variable changed;
  bool released = false;
  bool first = true;
  state.live = true;
  state.window = [&](const std::string&, const Json&) -> std::optional<Json> {
    std::unique_lock<std::mutex> hold(mutex);
    // exchange returns the old value, so the first call goes on to wait and later ones leave at
    // once. The wait gives up the mutex, which lets the test set released.
    if (!std::exchange(first, false)) return std::nullopt;  // no window: run here
    changed.wait(hold, [&] { return released; });
    return Json{{"ok", true}, {"text", "long"}};
  };
  int in[2], out[2];
  ASSERT_EQ(::pipe(in), 0);
  ASSERT_EQ(::pipe(out), 0);
  std::thread server([&] { mcp::serve(state, in[0], out[1]); });
  std::string replies;
  // The replies have to be drained all the time, or a full output pipe could block the server and
  // stall the test for another reason than the one it checks. The string belongs to this thread
  // until it is joined.
  std::thread reader([&] {
    char buf[65536];
    for (ssize_t n; (n = ::read(out[0], buf, sizeof buf)) > 0;) replies.append(buf, std::size_t(n));
  });

  constexpr int FLOOD = 40;
  // Long enough that forty such requests make 156 MB, yet short enough to stay below the 4 MB
  // limit, so that no request is refused for its size.
  const std::string note(3'900'000, 'x');
  const auto request = [](int id, const std::string& command) {
    return Json{{"jsonrpc", "2.0"},
                {"id", id},
                {"method", "tools/call"},
                {"params", {{"name", "tarvex_command"}, {"arguments", {{"command", command}}}}}}
               .dump() +
           "\n";
  };
  // Taken before the client starts and after note is built, so the test's own large text is not
  // counted as growth. A peak only rises, which makes the later difference safe to compute.
  const std::uint64_t before = resident_peak();
  std::atomic<int> sent{0};
  std::thread client([&] {
    const std::string lines = request(0, "run");
    for (int id = 0; id <= FLOOD; ++id) {
      const std::string line = id == 0 ? lines : request(id, "# " + note);
      // A write to a pipe may take part of the bytes, so the loop goes on from done. It blocks
      // while the pipe is full, and this is how the client is held back.
      for (std::size_t done = 0; done < line.size();) {
        const ssize_t n = ::write(in[1], line.data() + done, line.size() - done);
        if (n <= 0) return;
        done += std::size_t(n);
      }
      ++sent;
    }
    ::close(in[1]);
  });
  // The client is held back once it stops getting anywhere for a while.
  for (int last = -1; sent.load() != last && sent.load() <= FLOOD;) {
    last = sent.load();
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
  }
  const int held_at = sent.load();
  // Measured while the long call still waits; after the release the server works through the rest
  // and the peak would no longer describe the flood.
  const std::uint64_t grown = resident_peak() - before;
  {
    // Setting the flag under the mutex keeps the wake-up from falling between the waiting call's
    // test of released and its sleep.
    std::lock_guard<std::mutex> hold(mutex);
    released = true;
  }
  changed.notify_all();
  // The order of the joins matters. The client finishes writing and closes its end, which lets the
  // server run out of input and return; closing the output afterwards ends the reader's loop, and
  // replies may be read once that thread is joined.
  client.join();
  server.join();
  ::close(out[1]);
  reader.join();
  ::close(out[0]);
  ::close(in[0]);

  // The long call, the one waiting request and the one read next; the pipe
  // holds part of the following one.
  EXPECT_LE(held_at, 4) << "requests written before the client was held back";
  // The bound is 67108864 bytes, less than half of the 156 MB that reading the whole flood would
  // take.
  EXPECT_LT(grown, std::uint64_t(64) << 20) << "resident memory grown during the flood";
  std::istringstream lines(replies);
  std::vector<int> ids;
  for (std::string line; std::getline(lines, line);) ids.push_back(Json::parse(line)["id"]);
  std::vector<int> expected(FLOOD + 1);
  std::iota(expected.begin(), expected.end(), 0);
  EXPECT_EQ(ids, expected);
}

// Memory running out in a tool answers that call with the console's sentence,
// not the library's name for the failure, and the server goes on.
TEST_F(McpProtocol, OutOfMemoryInAToolFailsThatCall) {
  state.live = true;
  state.window = [](const std::string&, const Json&) -> std::optional<Json> {
    throw std::bad_alloc();
  };
  const Json r = tool("tarvex_run", Json::object());
  EXPECT_EQ(r["isError"], true);
  EXPECT_EQ(r["structuredContent"]["error"], "Not enough memory to run this command.");
  // The ping goes to the same protocol, so an exception that left it unusable would show here.
  EXPECT_EQ(request(3, "ping")["result"], Json::object());
}

// A failure that leaves the guard reaches the client as its sentence alone,
// never with its kind in front.
TEST_F(McpProtocol, WordedFailuresAreTheirSentenceAlone) {
  state.live = true;
  // The failures have different types, so they are held as exception pointers and thrown again
  // inside the window with their type intact.
  const struct {
    std::exception_ptr failure;
    const char* text;
  } cases[] = {
      {std::make_exception_ptr(
           FileError("The folder /proc cannot be written. Choose another folder.")),
       "The folder /proc cannot be written. Choose another folder."},
      {std::make_exception_ptr(ContentError("The project file is damaged.")),
       "The project file is damaged."},
      {std::make_exception_ptr(NotFoundError("No such key.")), "No such key."},
  };
  for (const auto& c : cases) {
    state.window = [&](const std::string&, const Json&) -> std::optional<Json> {
      std::rethrow_exception(c.failure);
    };
    const Json r = tool("tarvex_run", Json::object());
    EXPECT_EQ(r["isError"], true);
    EXPECT_EQ(r["structuredContent"]["error"], c.text);
  }
}

struct SplitCase {
  const char* name;
  std::vector<std::string> reads;  // the bytes of each read, in order
  std::vector<std::string> lines;  // what reaches take, "!<id>" for each refusal
};

// The limit is ten bytes without the line end: ten pass, eleven are refused. The 20 bytes of pad
// push a line over it wherever the id stands, so the cases differ only in where the id can be
// found. A refusal that has to look for the id waits until the message ends.
TEST(McpMessageSplitter, LinesAndRefusals) {
  const std::string ten(10, 'x');
  const std::string pad(20, 'x');
  const SplitCase cases[] = {
      {"Plain", {"a\nb\n"}, {"a", "b"}},
      {"SplitAcrossReads", {"ab", "c\nd", "e\n"}, {"abc", "de"}},
      {"LastLineWithoutEnd", {"a\nb"}, {"a", "b"}},
      {"AtTheLimit", {ten + "\n"}, {ten}},
      {"OverTheLimitInOneRead", {ten + "y\nok\n"}, {"!null", "ok"}},
      // Refused once, then dropped to its end.
      {"OverTheLimitAcrossReads", {"xxxxxx", "xxxxxx", "xxxxxx", "x\nok\n"}, {"!null", "ok"}},
      {"NeverEnds", {ten, ten, ten}, {"!null"}},
      {"TwoInARow", {ten + "yy", "\n" + ten + "zz\n", "ok"}, {"!null", "!null", "ok"}},
      // The id where a message names it: first (answered before its end),
      // last (as the official client writes it), as a text, after blanks.
      {"IdFirst",
       {R"({"id": 7, "jsonrpc": "2.0", "params": ")" + pad, pad, "\"}\nok\n"},
       {"!7", "ok"}},
      {"IdAfterSmallMembers",
       {R"({"method":"m","p":{"a":[1,"}"]},"id":"r-1","x":")" + pad + "\"}\n"},
       {"!\"r-1\""}},
      {"IdLast",
       {R"({"method":"tools/call","params":{"text":")" + pad, pad, R"("},"jsonrpc":"2.0","id":12})",
        "\n"},
       {"!12"}},
      {"IdLastAsText",
       {R"({"params":")" + pad +
        R"(", "id" : "a\"b" } )"
        "\n"},
       {"!\"a\\\"b\""}},
      {"IdLastAtTheEndOfInput", {R"({"params":")" + pad + R"(","id":3})"}, {"!3"}},
      // No id, or only inside a member: null.
      {"IdInsideParams",
       {R"({"params":{"id":5,"t":")" + pad +
        R"("}})"
        "\n"},
       {"!null"}},
      {"IdInsideAText",
       {R"({"params":")" + pad +
        R"(,\"id\":5}"})"
        "\n"},
       {"!null"}},
      {"IdNotAnId",
       {R"({"params":")" + pad +
        R"(","id":true})"
        "\n"},
       {"!null"}},
      {"Notification", {R"({"jsonrpc":"2.0","method":"x","params":")" + pad + "\"}\n"}, {"!null"}},
  };
  for (const SplitCase& c : cases) {
    // A splitter keeps unfinished bytes between calls of add(), so each case needs its own.
    mcp::MessageSplitter splitter(10);
    std::vector<std::string> got;
    const auto take = [&](std::string_view line) { got.emplace_back(line); };
    // The mark keeps refusals apart from lines in one list and so checks their order too: id 7
    // gives !7, the text r-1 keeps its quotes, and a missing id gives !null.
    const auto refuse = [&](const Json& id) { got.push_back("!" + id.dump()); };
    for (const std::string& bytes : c.reads) splitter.add(bytes, take, refuse);
    // End of input also ends a message: this hands over a last line without a line end and settles
    // a refusal that still waits for its id.
    splitter.finish(take, refuse);
    EXPECT_EQ(got, c.lines) << c.name;
  }
}

// A message whose id comes first is refused before the rest of it arrives.
TEST(McpMessageSplitter, LeadingIdIsAnsweredAtOnce) {
  mcp::MessageSplitter splitter(10);
  std::vector<Json> ids;
  // There is no line end and no finish() here, so the refusal can only come from add() itself.
  splitter.add(R"({"id": 4, "params": "xxxxxxxxxx)", [](std::string_view) {},
               [&](const Json& id) { ids.push_back(id); });
  EXPECT_EQ(ids, std::vector<Json>{Json(4)});
}

std::string cli() { return std::string(TARVEX_BINARY_DIR) + "/src/tarvex-cli"; }

// Runs the server with input lines fed from a file; returns what it wrote.
ProcessOutcome serve_lines(const ScratchUserEnvironment& env, const std::string& lines,
                           ProcessOptions options = {}) {
  // The paths go to the shell as $0 and $1, so blanks or quotes in them need no care. exec
  // replaces the shell with the server, which makes the exit code the server's own. options is a
  // copy, so the additions stay out of the caller's.
  const auto input = env.root() / "input.jsonl";
  write_bytes(input, lines);
  options.env["TARVEX_MCP_HEADLESS"] = "1";
  options.env["APPDATA"] = (env.root() / "appdata").native();
  return run_process({"sh", "-c", "exec \"$0\" --mcp < \"$1\"", cli(), input.native()}, options);
}

TEST_F(McpTest, StandardOutputCarriesProtocolLinesOnly) {
  // The input also holds a line ending in CR LF and an empty line. The empty one must be passed
  // over before it reaches handle(), which would answer it with -32700 and add a fifth reply.
  const std::string lines =
      R"({"jsonrpc": "2.0", "id": 1, "method": "initialize", "params": {"protocolVersion": "2025-06-18"}})"
      "\n"
      R"({"jsonrpc": "2.0", "method": "notifications/initialized"})"
      "\n"
      R"({"jsonrpc": "2.0", "id": 2, "method": "tools/call", "params": {"name": "tarvex_run"}})"
      "\n"
      R"({"jsonrpc": "2.0", "id": 3, "method": "tools/call", "params": {"name": "tarvex_command", "arguments": {"command": "help"}}})"
      "\r\n\n"
      R"({"jsonrpc": "2.0", "id": 4, "method": "ping"})";  // no line end before the end of input
  const ProcessOutcome out = serve_lines(env, lines);
  EXPECT_EQ(out.exit_code, 0);
  std::istringstream replies(out.output);
  std::vector<int> ids;
  for (std::string line; std::getline(replies, line);) {
    const Json r = Json::parse(line);  // throws on anything but JSON
    EXPECT_EQ(r["jsonrpc"], "2.0");
    ids.push_back(r["id"].get<int>());
  }
  // Sorted because a ping may overtake the tool calls before it, so the order of arrival is not
  // fixed.
  std::sort(ids.begin(), ids.end());
  EXPECT_EQ(ids, (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(out.output.back(), '\n');
}

// A message over the limit is refused with -32600 and the messages after
// it are answered as usual.
TEST_F(McpTest, MessageOverTheLimitIsRefusedAndTheNextAnswered) {
  // The x characters alone reach the limit, and the text around them takes the message over it.
  // The id stands near the front, so the refusal can name 1 instead of null.
  const std::string huge = R"({"jsonrpc": "2.0", "id": 1, "method": "tools/call", "params": )"
                           R"({"name": "tarvex_command", "arguments": {"command": "show )" +
                           std::string(mcp::MAX_MESSAGE_BYTES, 'x') + "\"}}}";
  const ProcessOutcome out =
      serve_lines(env, huge + "\n" + R"({"jsonrpc": "2.0", "id": 2, "method": "ping"})" + "\n");
  EXPECT_EQ(out.exit_code, 0);
  std::istringstream replies(out.output);
  std::vector<Json> got;
  for (std::string line; std::getline(replies, line);) got.push_back(Json::parse(line));
  ASSERT_EQ(got.size(), 2u) << out.output;
  EXPECT_EQ(got[0]["id"], 1);
  EXPECT_EQ(got[0]["error"]["code"], -32600);
  EXPECT_EQ(got[0]["error"]["message"], "Invalid Request: a message may hold at most 4 MB.");
  EXPECT_EQ(got[1], Json::parse(R"({"jsonrpc": "2.0", "id": 2, "result": {}})"));
}

TEST_F(McpTest, ServerThatCannotStartSaysSoAndEndsWithOne) {
  ProcessOptions options;
  // The shell closes standard output with >&-, so the sentence has to come over standard error,
  // which is stream 2.
  options.captured = 2;
  options.env["TARVEX_MCP_HEADLESS"] = "1";
  const ProcessOutcome out =
      run_process({"sh", "-c", "exec \"$0\" --mcp </dev/null >&-", cli()}, options);
  EXPECT_EQ(out.exit_code, 1);
  EXPECT_EQ(out.output,
            "The MCP server cannot start: the 'mcp' package could not be loaded (standard output "
            "is closed).\n");
}

TEST_F(McpTest, AClientThatStopsReadingEndsTheServerWithZero) {
  ProcessOptions options;
  options.env["TARVEX_MCP_HEADLESS"] = "1";
  options.env["APPDATA"] = (env.root() / "appdata").native();
  // The reader of the output is gone before the first reply is written.
  const ProcessOutcome out = run_process(
      {"bash", "-c",
       "(sleep 0.3; echo '{\"jsonrpc\": \"2.0\", \"id\": 1, \"method\": \"tools/list\"}'; "
       "sleep 1) | \"$0\" --mcp 2>/dev/null | true; echo \"${PIPESTATUS[1]}\"",
       cli()},
      options);
  EXPECT_EQ(out.output, "0\n");
}

}  // namespace
}  // namespace tarvex::testing
