// What keeps a client's connection alive: a result that would be too long
// for its read buffer is cut with a note, a call holding several commands
// runs none, and a call the client cancels stops and goes unanswered.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "mcp/protocol.h"
#include "mcp_support.h"
#include "model/examples.h"
#include "support/many_loads.h"
#include "support/session_setup.h"

namespace tarvex::testing {
namespace {

// A result line as the server writes it, with the reply object it carries.
struct Written {
  std::size_t bytes;
  Json reply;
};
Written written(const Json& result) {
  const std::string line = mcp::protocol_line(result);
  return {line.size(), Json::parse(line)["structuredContent"]};
}

const std::string ASK_FOR_LESS =
    " left out. Ask for less (a table by its rows: table <key> every=<n>) or for a file "
    "(tarvex_export).";
const std::string CUT_TO = "This reply was cut to what an MCP client reads at once (8 MB): ";

TEST(ToolResult, AReplyTooLongLosesItsDataThenTheEndOfItsText) {
  const std::string name(6'000'000, 'n');
  struct Case {
    const char* what;
    Json reply;
    bool data_dropped;
    std::string text_kept;  // a prefix of the text, or the whole text
  };
  Json rows = Json::array();
  for (int i = 0; i < 200'000; ++i) rows.push_back(Json{{"depth", 0.1 * i}, {"force", 1e3 + i}});
  const Case cases[] = {
      {"small", Json{{"ok", true}, {"text", "fine"}, {"data", {{"n", 1}}}}, false, "fine"},
      {"large data", Json{{"ok", true}, {"text", "rows"}, {"data", rows}}, true, "rows"},
      {"a long name in the text and the data",
       Json{{"ok", true}, {"text", "name: " + name}, {"data", {{"name", name}}}}, true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Json result = mcp::tool_result(c.reply, true);
    const Written w = written(result);
    EXPECT_LE(w.bytes, mcp::MAX_RESULT_BYTES);
    // The text content and the structured content carry the same reply.
    EXPECT_EQ(Json::parse(result["content"][0]["text"].get<std::string>()), w.reply);
    EXPECT_EQ(result["isError"], false);
    if (!c.data_dropped) {
      EXPECT_EQ(w.reply, c.reply);
      continue;
    }
    EXPECT_TRUE(w.reply["data"].is_null());
    const std::string note = w.reply["cut"];
    EXPECT_TRUE(note.starts_with(CUT_TO + "its data (")) << note;
    EXPECT_TRUE(note.ends_with(ASK_FOR_LESS)) << note;
    const std::string text = w.reply["text"];
    if (!c.text_kept.empty()) {
      EXPECT_EQ(text, c.text_kept);
      const std::size_t megabytes = (mcp::protocol_line(rows).size() + 500'000) / 1'000'000;
      EXPECT_EQ(note, CUT_TO + "its data (" + std::to_string(megabytes) + " MB)" + ASK_FOR_LESS);
      continue;
    }
    // The text, cut: its first characters and a mark.
    ASSERT_TRUE(text.ends_with(" \u2026"));
    const std::string kept = text.substr(0, text.size() - 4);
    EXPECT_EQ(c.reply["text"].get<std::string>().rfind(kept, 0), 0u);
    EXPECT_GT(kept.size(), 2'000'000u) << "cut far more than needed";
    EXPECT_NE(note.find("(6 MB) and its text after the first "), std::string::npos) << note;
    EXPECT_NE(note.find(" of its 6,000,006 characters"), std::string::npos) << note;
  }
}

// A refusal whose message is the long part, with characters that take six
// bytes each once written, still fits and stays a refusal.
TEST(ToolResult, ALongMessageOfEscapedCharactersIsCutToo) {
  const Json reply{{"ok", false}, {"error", std::string(3'000'000, '\x01')}};
  for (const bool structured : {true, false}) {
    const Json result = mcp::tool_result(reply, structured);
    const std::string line = mcp::protocol_line(result);
    EXPECT_LE(line.size(), mcp::MAX_RESULT_BYTES);
    EXPECT_EQ(result["isError"], true);
    EXPECT_EQ(result.contains("structuredContent"), structured);
    const Json sent = Json::parse(result["content"][0]["text"].get<std::string>());
    EXPECT_EQ(sent["ok"], false);
    EXPECT_TRUE(
        sent["cut"].get<std::string>().starts_with(CUT_TO + "its message after the first "));
  }
}

// A refusal carries its sentence as its text too; a reply with a text of
// its own keeps it.
TEST(ToolResult, ARefusalCarriesItsErrorAsItsText) {
  const Json refused = mcp::tool_result(Json{{"ok", false}, {"error", "No."}, {"note", "n"}}, true);
  EXPECT_EQ(refused["structuredContent"],
            (Json{{"ok", false}, {"error", "No."}, {"text", "No."}, {"note", "n"}}));
  const std::vector<std::string> order{"ok", "error", "text", "note"};
  std::vector<std::string> keys;
  for (const auto& [key, value] : refused["structuredContent"].items()) keys.push_back(key);
  EXPECT_EQ(keys, order) << "the note stays last";
  const Json kept = Json{{"ok", true}, {"text", "fine"}, {"data", nullptr}};
  EXPECT_EQ(mcp::tool_result(kept, true)["structuredContent"], kept);
}

// The whole reply line, with an id as long as a message may hold, stays
// within what the client reads; the cut sentence says how much that is.
TEST_F(McpTest, TheCutLeavesRoomForTheEnvelope) {
  edit_project(*state.session, [](Json& p) { p["info"]["name"] = std::string(6'000'000, 'n'); });
  mcp::Protocol protocol{state};
  const std::string id(1'500'000, 'i');
  const std::optional<std::string> line = protocol.handle(
      Json{{"jsonrpc", "2.0"},
           {"id", id},
           {"method", "tools/call"},
           {"params", {{"name", "tarvex_command"}, {"arguments", {{"command", "info"}}}}}}
          .dump());
  ASSERT_TRUE(line);
  EXPECT_LE(line->size(), mcp::MAX_RESULT_BYTES);
  const Json reply = Json::parse(*line);
  EXPECT_EQ(reply["id"], id);
  const std::string note = reply["result"]["structuredContent"]["cut"];
  EXPECT_TRUE(note.starts_with(CUT_TO)) << note;
}

using SeveralCommands = McpTest;

// A line end makes two commands of one text: none runs, none is recorded.
TEST_F(SeveralCommands, ACommandTextWithALineBreakRunsNothing) {
  const Json before = state.session->project();
  for (const char* text :
       {"set info.name A\nset info.name B", "info\nrun", "run\r\n", "set info.name A\rB"}) {
    SCOPED_TRACE(::testing::PrintToString(std::string(text)));
    const Json reply = call("tarvex_command", {{"command", text}});
    EXPECT_EQ(reply, (Json{{"ok", false}, {"error", mcp::ONE_COMMAND_PER_CALL}}));
  }
  EXPECT_EQ(state.session->project(), before);
  EXPECT_EQ(state.session->result(), nullptr);
  EXPECT_TRUE(history().empty());
  // One command runs as always; the other separators of Unicode stay inside
  // its line, as in a command file.
  EXPECT_EQ(call("tarvex_command", {{"command", "set info.name A"}})["ok"], true);
  EXPECT_EQ(call("tarvex_command", {{"command", "set info.name \"A\u2028B\vC\""}})["ok"], true);
  EXPECT_EQ(state.session->project()["info"]["name"], "A\u2028B\vC");
  EXPECT_EQ(call("tarvex_command", {{"command", "info\u2029"}})["ok"], true);
  EXPECT_EQ(history().size(), 3u);
}

// tarvex_model's values are words of one command line: a line end in any
// of them (the target, a list item) is refused before anything runs.
TEST_F(SeveralCommands, AModelValueWithALineBreakRunsNothing) {
  const Json before = state.session->project();
  const std::vector<Json> calls{
      {{"action", "set"}, {"target", "info.name"}, {"value", "A\nrun"}},
      {{"action", "set"}, {"target", "info.name\nrun"}, {"value", "A"}},
      {{"action", "edit"}, {"target", "sections"}, {"row", 1}, {"values", {{"name", "A\rB"}}}},
      {{"action", "add"},
       {"target", "loads"},
       {"values", {{"name", Json::array({"A", "B\nrun"})}}}},
  };
  for (const Json& args : calls) {
    SCOPED_TRACE(args.dump());
    EXPECT_EQ(call("tarvex_model", args), (Json{{"ok", false}, {"error", mcp::ONE_LINE_VALUES}}));
  }
  EXPECT_EQ(state.session->project(), before);
  EXPECT_TRUE(history().empty());
  // One line runs as always, a separator of Unicode inside it.
  EXPECT_EQ(
      call("tarvex_model", {{"action", "set"}, {"target", "info.name"}, {"value", "A B"}})["ok"],
      true);
  EXPECT_EQ(
      call("tarvex_model",
           {{"action", "ADD"}, {"target", "loads"}, {"values", {{"name", "A\u2028B"}}}})["ok"],
      true);
  EXPECT_EQ(state.session->project()["loads"].back()["name"], "A\u2028B");
  EXPECT_EQ(history().size(), 2u);
}

using Cancelled = McpTest;

std::string request_line(int id, const std::string& tool, const Json& args = Json::object()) {
  return Json{{"jsonrpc", "2.0"},
              {"id", id},
              {"method", "tools/call"},
              {"params", {{"name", tool}, {"arguments", args}}}}
             .dump() +
         "\n";
}

std::string cancel_line(int id) {
  return Json{{"jsonrpc", "2.0"},
              {"method", "notifications/cancelled"},
              {"params", {{"requestId", id}, {"reason", "the user stopped it"}}}}
             .dump() +
         "\n";
}

// A long run, a call waiting behind it, and a cancellation of each: neither
// is answered, the run leaves no result, and the next call is answered.
TEST_F(Cancelled, TheCallUnderWayStopsAndAWaitingOneIsDropped) {
  Json project = model::example_project("driven");
  project["loads"] = many_loads(project["loads"], 5000);
  project["solver"]["increments"] = 300;  // a second or two of work
  state.session->replace(project);
  state.headless = true;
  state.no_window_seen = true;
  PipedServer server(state);
  server.write(request_line(1, "tarvex_run") +
               request_line(2, "tarvex_command", {{"command", "info"}}));
  // The run under way; a cancellation that came before it began drops it the
  // same way.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  server.write(cancel_line(2) + cancel_line(1) +
               request_line(3, "tarvex_results", {{"what", "cases"}}));
  const std::vector<Json> answered = server.replies();
  ASSERT_EQ(answered.size(), 1u);
  EXPECT_EQ(answered[0]["id"], 3);
  EXPECT_EQ(answered[0]["result"]["structuredContent"],
            (Json{{"ok", false},
                  {"error", "No results: run the analysis first (run)."},
                  {"text", "No results: run the analysis first (run)."}}));
  EXPECT_EQ(state.session->result(), nullptr);
}

}  // namespace
}  // namespace tarvex::testing
