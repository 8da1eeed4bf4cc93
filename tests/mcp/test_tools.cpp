/*
 * Runs the tools on a real session and checks what a client is told, what ends up on disk and what
 * the history keeps. A table covers one call with one answer; the tests after it follow several
 * calls in a row, such as save, check, run and export. The later ones set live, headless and
 * window on the shared state to check who handles a call and whether the reply carries a note
 * about the missing window. Those notes depend on earlier calls, so the order of calls within a
 * test counts.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <limits>
#include <thread>

#include "mcp/protocol.h"
#include "mcp_support.h"
#include "script/reply.h"
#include "script/session.h"
#include "support/session_setup.h"

namespace tarvex::testing {
namespace {

TEST(McpTools, SevenToolsInOrderWithTheirParameters) {
  std::vector<std::string> names;
  for (const auto& t : mcp::tools()) names.push_back(t.name);
  EXPECT_EQ(names, (std::vector<std::string>{"tarvex_project", "tarvex_model", "tarvex_check",
                                             "tarvex_run", "tarvex_results", "tarvex_export",
                                             "tarvex_command"}));
  // Only action is required, because the other parameters depend on it and have defaults. An
  // argument that may be null is described with anyOf, and its default is null itself.
  const Json model = mcp::input_schema(*mcp::find_tool("tarvex_model"));
  EXPECT_EQ(model["required"], Json::array({"action"}));
  EXPECT_EQ(model["properties"]["row"], (Json{{"type", "integer"}, {"default", 0}}));
  EXPECT_EQ(model["properties"]["values"]["anyOf"],
            Json::parse(R"([{"type": "object"}, {"type": "null"}])"));
  EXPECT_TRUE(model["properties"]["values"]["default"].is_null());
  EXPECT_FALSE(model.contains("additionalProperties"));
  const Json results = mcp::input_schema(*mcp::find_tool("tarvex_results"));
  // A tool without required arguments leaves the member out instead of listing none, while a tool
  // without parameters still has an empty properties object.
  EXPECT_FALSE(results.contains("required"));
  EXPECT_EQ(results["properties"]["what"]["default"], "summary");
  EXPECT_EQ(mcp::input_schema(*mcp::find_tool("tarvex_run"))["properties"], Json::object());
}

TEST(McpTools, DescriptionsUseMiddleDotsAndKeepTheirIndent) {
  const std::string& d = mcp::find_tool("tarvex_project")->description;
  // The first line has 18 characters and two line ends follow, which makes 20. C2 B7 is the middle
  // dot and E2 86 92 the arrow, both in UTF-8.
  EXPECT_EQ(d.substr(0, 20), "Project and units.\n\n");
  EXPECT_NE(d.find("\n    \"info\" \xC2\xB7 \"units\""), std::string::npos);
  EXPECT_NE(mcp::instructions().find("tarvex_check \xE2\x86\x92 tarvex_run"), std::string::npos);
}

struct Case {
  std::string tool;
  Json args;
  bool ok;
  std::string said;  // text on success, error on failure
};

// GoogleTest builds the fixture anew for each row of the table, so a row that edits loads or
// switches units does not affect the next.
class McpToolCases : public McpTest, public ::testing::WithParamInterface<Case> {};

TEST_P(McpToolCases, AnswerAsTheCommandLine) {
  const Case& c = GetParam();
  const Json reply = call(c.tool, c.args);
  ASSERT_EQ(reply["ok"], c.ok) << reply.dump();
  // A success is checked by its text and by having data at all, since the data differs from tool
  // to tool. A failure is compared as a whole, so an extra member in it would fail the test.
  if (c.ok) {
    EXPECT_EQ(reply["text"], c.said);
    EXPECT_TRUE(reply.contains("data"));
  } else {
    EXPECT_EQ(reply, mcp::failed(c.said));
  }
}

// The answer to out.txt. The same call with out.json complains about missing results instead, so
// the suffix is judged before the results are looked for.
const char* EXPORT_USAGE =
    "Export to .pdf/.docx/.xlsx/.html (report, as the Report Builder), .tvxp (project), .json "
    "(all results, SI) or .csv (load-settlement and capacity at the toe, display units).";

// Neighbouring rows show which check comes first. Editing loads without values asks for fields,
// although the row is missing too; with values the default row 0 is refused, because rows start at
// 1. An unknown action is reported even when values are given, and an unknown command is quoted in
// the letters it was typed in.
INSTANTIATE_TEST_SUITE_P(
    Table, McpToolCases,
    ::testing::Values(
        Case{"tarvex_project",
             {{"action", "new"}},
             true,
             "New project (driven). info shows it; list sections, list layers, list loads."},
        Case{"tarvex_project",
             {{"action", "new"}, {"kind", "DRILLED"}},
             true,
             "New project (drilled). info shows it; list sections, list layers, list loads."},
        Case{"tarvex_project",
             {{"action", "new"}, {"kind", "pier"}},
             false,
             "Start from blank or one of the examples: driven, drilled, downdrag."},
        Case{"tarvex_project",
             {{"action", ""}},
             false,
             "action must be new | open | save | info | units"},
        Case{"tarvex_project",
             {{"action", "close"}},
             false,
             "action must be new | open | save | info | units"},
        Case{"tarvex_project", {{"action", "save"}}, false, "Name the file: save <file.tvxp>."},
        Case{"tarvex_project",
             {{"action", "units"}},
             true,
             "Units: SI. units SI | units US changes the display units."},
        Case{"tarvex_project", {{"action", "units"}, {"units", "us"}}, true, "Units: US."},
        Case{"tarvex_model",
             {{"action", "edit"}, {"target", "loads"}},
             false,
             "Give the fields to change as field=value."},
        Case{"tarvex_model",
             {{"action", "edit"}, {"target", "loads"}, {"values", {{"load", 900}}}},
             false,
             "loads has 2 row(s); row 0 does not exist."},
        Case{"tarvex_model",
             {{"action", "edit"}, {"target", "loads"}, {"row", 1}, {"values", {{"load", 900}}}},
             true,
             "Changed loads row 1."},
        Case{"tarvex_model",
             {{"action", "frob"}, {"values", {{"load", 1}}}},
             false,
             "action must be list | fields | add | edit | delete | show | set"},
        Case{"tarvex_model",
             {{"action", "set"}, {"target", "capacity.methods"}, {"value", "API,FHWA"}},
             true,
             "capacity.methods = API, FHWA"},
        Case{"tarvex_model",
             {{"action", "list"}, {"target", "piles"}},
             false,
             "Unknown table 'piles'. Choose one of: sections, materials, layers, loads, "
             "settlement, modifiers, load_test, output_depths, output_movements, cpt, "
             "shaft_curves, tip_points."},
        Case{"tarvex_results",
             {{"what", "cases"}},
             false,
             "No results: run the analysis first (run)."},
        Case{"tarvex_export",
             {{"path", "out.json"}},
             false,
             "No results: run the analysis first (run)."},
        Case{"tarvex_export", {{"path", ""}}, false, "export needs a file name."},
        Case{"tarvex_export", {{"path", "out.txt"}}, false, EXPORT_USAGE},
        Case{"tarvex_command",
             {{"command", "Frob 1"}},
             false,
             "Unknown command 'Frob'. Type 'help'."},
        Case{
            "tarvex_command", {{"command", "edit loads 1 load=900"}}, true, "Changed loads row 1."},
        Case{"tarvex_check",
             {{"extra", 1}},
             false,
             "Unexpected argument 'extra' for tarvex_check."}));

TEST_F(McpTest, ActionWordsAreTrimmedAndLowerCased) {
  const Json reply = call("tarvex_project", {{"action", "  INFO \t"}});
  ASSERT_EQ(reply["ok"], true) << reply.dump();
  EXPECT_EQ(reply["data"]["results"], "none (run)");
}

TEST_F(McpTest, AddPassesValuesAsFieldTexts) {
  // Taken before the call because the new row's number is the old count plus one: with three
  // layers the reply would name row 4.
  const auto before = state.session->project()["layers"].size();
  const Json reply = call(
      "tarvex_model",
      {{"action", "add"}, {"target", "layers"}, {"values", {{"thickness", 2.5}, {"material", 1}}}});
  ASSERT_EQ(reply["ok"], true) << reply.dump();
  EXPECT_EQ(reply["text"], "Added layers row " + std::to_string(before + 1) + ".");
  EXPECT_EQ(history().back()["cmd"], "add layers thickness=2.5 material=1");
}

TEST_F(McpTest, SaveWithoutSuffixMakesFoldersAndBecomesTheFile) {
  const auto target = env.root() / "a" / "b" / "pile";
  Json reply = call("tarvex_project", {{"action", "save"}, {"path", target.native()}});
  ASSERT_EQ(reply["ok"], true) << reply.dump();
  EXPECT_TRUE(std::filesystem::exists(target.native() + ".tvxp"));
  // The file is removed so that finding it again proves the second save wrote it. That save has no
  // path and must use the name kept from the first, with the added suffix.
  std::filesystem::remove(target.native() + ".tvxp");
  reply = call("tarvex_project", {{"action", "save"}});
  ASSERT_EQ(reply["ok"], true) << reply.dump();
  EXPECT_TRUE(std::filesystem::exists(target.native() + ".tvxp"));
}

// Replies name the written file by its absolute, normalised path.
TEST_F(McpTest, SaveAndExportRepliesNameTheAbsolutePath) {
  const auto folder = env.root() / "out";
  // Only out is created. The folder x in the path below does not exist, so x/.. has to be resolved
  // by its text and not by walking the disk.
  std::filesystem::create_directory(folder);
  const std::string written = (folder / "p.tvxp").native();
  Json reply = call("tarvex_project",
                    {{"action", "save"}, {"path", (folder / "x" / ".." / "p.tvxp").native()}});
  EXPECT_EQ(reply["text"], "Saved " + written + ".") << reply.dump();
  reply = call("tarvex_export", {{"path", (folder / "." / "q.tvxp").native()}});
  // Exporting to .tvxp is more than writing a copy: the session then treats that file as its own,
  // and a plain save goes there.
  EXPECT_EQ(reply["text"], "Exported " + (folder / "q.tvxp").native() + "; save now writes to it.")
      << reply.dump();
  // Files cannot be created in /proc even by root, so this fails whatever user runs the tests.
  reply = call("tarvex_export", {{"path", "/proc/q.tvxp"}});
  EXPECT_EQ(reply["ok"], false);
  EXPECT_EQ(reply["error"], "The folder /proc cannot be written. Choose another folder.");
}

TEST_F(McpTest, CheckRunResultsAndExports) {
  EXPECT_EQ(call("tarvex_check"),
            Json::parse(R"({"ok": true, "text": "The input is complete: no findings.", )"
                        R"("findings": [], "warnings": []})"));
  // A finding in words and as data.
  edit_project(*state.session, [](Json& p) { p["solver"]["increments"] = 0; });
  const Json found = call("tarvex_check");
  ASSERT_EQ(found["findings"].size(), 1u) << found.dump();
  EXPECT_EQ(found["text"], "[" + found["findings"][0]["step"].get<std::string>() + "] " +
                               found["findings"][0]["message"].get<std::string>());
  edit_project(*state.session, [](Json& p) { p["solver"]["increments"] = 100; });
  const Json run = call("tarvex_run");
  ASSERT_EQ(run["ok"], true) << run.dump();
  // rfind with position 0 looks only at the start of the text; what follows the first sentence is
  // left open.
  EXPECT_EQ(run["text"].get<std::string>().rfind("Analysis complete.", 0), 0u);
  EXPECT_EQ(call("tarvex_results", {{"what", "CASES"}}),
            call("tarvex_results", {{"what", "cases"}}));
  // The default summary fills in for an argument that is left out. An empty text counts as given
  // and is answered with the usage line.
  EXPECT_EQ(call("tarvex_results", {{"what", ""}}),
            mcp::failed("results [summary|capacity|cases|profile [method]]"));
  const auto copy = env.root() / "copy.tvxp";
  ASSERT_EQ(call("tarvex_export", {{"path", copy.native()}})["ok"], true);
  EXPECT_EQ(state.session->file(), copy);
  // Results can be exported at this point because the run above succeeded; the table shows the
  // refusal without one.
  const Json json = call("tarvex_export", {{"path", (env.root() / "r.json").native()}});
  EXPECT_EQ(json["ok"], true) << json.dump();
}

// A window that is never there, counting the calls offered to it.
struct NoWindow {
  // The counter is shared because state.window receives a copy of this object. With a plain int
  // the test's own window would stay at 0.
  std::shared_ptr<int> offered = std::make_shared<int>(0);
  std::optional<Json> operator()(const std::string&, const Json&) const {
    ++*offered;
    return std::nullopt;
  }
};

TEST_F(McpTest, FirstWindowlessReplyCarriesTheNoteOnce) {
  NoWindow window;
  state.window = window;
  state.live = true;
  // The call fails on purpose: a refused call found no window either, so it has to carry the note
  // as well.
  const Json first = call("tarvex_project", {{"action", "bogus"}});
  ASSERT_EQ(first["ok"], false);
  EXPECT_EQ(first.items().begin().key(), "ok");
  // The note comes last and ok stays first, so a reader of the reply meets the outcome before the
  // remark.
  EXPECT_EQ((--first.end()).key(), "note");
  EXPECT_EQ(first["note"], mcp::NO_WINDOW_NOTE);
  EXPECT_FALSE(call("tarvex_check").contains("note"));
  // Two offers show that the window is asked again on the second call, although the first found
  // none and the note is spent.
  EXPECT_EQ(*window.offered, 2);
}

// A server kept away from windows says so on its first reply, as a server
// that found no window does; it never asks a window.
TEST_F(McpTest, HeadlessServerNotesItsOwnProjectOnce) {
  NoWindow window;
  state.window = window;
  state.headless = true;
  // live stays off here. headless alone must bring the note, and the count of 0 shows that the
  // window was not tried first.
  const Json first = call("tarvex_project", {{"action", "bogus"}});
  EXPECT_EQ((--first.end()).key(), "note");
  EXPECT_EQ(first["note"], mcp::HEADLESS_NOTE);
  EXPECT_FALSE(call("tarvex_check").contains("note"));
  EXPECT_FALSE(call("tarvex_check").contains("note"));
  EXPECT_EQ(*window.offered, 0);
}

// The guard inside the window's process (neither live nor headless) works on
// the window's own project: no note, no window asked.
TEST_F(McpTest, InTheWindowsProcessNothingIsNoted) {
  // The window is set although nothing may use it, so that the count at the end can prove it was
  // left alone.
  NoWindow window;
  state.window = window;
  EXPECT_FALSE(call("tarvex_check").contains("note"));
  EXPECT_FALSE(call("tarvex_check").contains("note"));
  EXPECT_EQ(*window.offered, 0);
}

TEST_F(McpTest, WindowFirstUnexpectedArgumentIsTheMessageAlone) {
  NoWindow window;
  state.window = window;
  state.live = true;
  // Arguments are checked before the window is asked. A refusal at that point is neither recorded
  // nor counted as a call without a window, so it must not use up the note.
  EXPECT_EQ(call("tarvex_check", {{"extra", 1}}),
            mcp::failed("Unexpected argument 'extra' for tarvex_check."));
  EXPECT_EQ(*window.offered, 0);
  EXPECT_TRUE(history().empty());
  // The note is still owed to the first call that found no window.
  EXPECT_TRUE(call("tarvex_check").contains("note"));
}

TEST_F(McpTest, AWindowsReplyPassesUnchangedAndIsNotRecordedHere) {
  Json sent;
  const Json answer =
      Json::parse(R"({"ok": true, "text": "done", "window_messages": ["Saved."], "extra": 1})");
  state.window = [&](const std::string& tool, const Json& args) -> std::optional<Json> {
    // Keeps what the window was given. Defaults such as row 0 are already filled in, so the window
    // need not know them.
    sent = Json{{"tool", tool}, {"args", args}};
    return answer;
  };
  state.live = true;
  EXPECT_EQ(call("tarvex_model", {{"action", "list"}, {"target", "loads"}}), answer);
  EXPECT_EQ(sent["args"], Json::parse(R"({"action": "list", "target": "loads", "row": 0,
                                           "value": "", "values": null})"));
  // The window answered, so the server's own session must be untouched: nothing in its history and
  // nothing to undo.
  EXPECT_TRUE(history().empty());
  EXPECT_EQ(state.session->undo_stack().size(), 0u);
}

TEST_F(McpTest, CallsRunOneAtATimeAlsoWhileWaitingForTheWindow) {
  std::atomic<int> inside{0};
  std::atomic<int> most{0};
  state.window = [&](const std::string&, const Json&) -> std::optional<Json> {
    // inside counts the calls that are in the window now, and most keeps the highest count. If two
    // threads got in together, they would overlap during the 30 ms and most would reach 2.
    most = std::max(most.load(), ++inside);
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    --inside;
    return Json{{"ok", true}};
  };
  state.live = true;
  std::thread other([&] { call("tarvex_check"); });
  call("tarvex_check");
  other.join();
  EXPECT_EQ(most.load(), 1);
}

// A failed reply loses its data even when some was set, and a successful one without data says
// null. jsonable also looks inside arrays and replaces NaN and both infinities with null; the text
// "1.5" stays a text and 7 an integer.
TEST(McpReplies, FailedRepliesDropDataAndDataIsMadeSafe) {
  EXPECT_EQ(mcp::reply_object(script::Reply{false, "no", Json{{"x", 1}}}), mcp::failed("no"));
  EXPECT_EQ(mcp::reply_object(script::Reply{true, "yes"}),
            Json::parse(R"({"ok": true, "text": "yes", "data": null})"));
  const double inf = std::numeric_limits<double>::infinity();
  Json data = Json::object();
  data["a"] = std::numeric_limits<double>::quiet_NaN();
  data["b"] = Json::array({inf, -inf, 1.5});
  data["c"] = "1.5";
  data["d"] = 7;
  EXPECT_EQ(mcp::jsonable(data),
            Json::parse(R"({"a": null, "b": [null, null, 1.5], "c": "1.5", "d": 7})"));
}

}  // namespace
}  // namespace tarvex::testing
