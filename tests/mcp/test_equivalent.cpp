/*
 * Checks that a tool call is written as one line of the command language and that the line reads
 * back as the same values. The first tables cover single values, row numbers and quoted words, the
 * later ones whole lines and the word a call is recognised by. The McpTest cases make calls on a
 * session, read the recorded lines from history() and, in one test, run them in a fresh session to
 * compare what was stored.
 */
#include <gtest/gtest.h>

#include "mcp/bridge.h"
#include "mcp/equivalent.h"
#include "mcp_support.h"
#include "script/scanner.h"

namespace tarvex::testing {
namespace {

// A decimal keeps its point, so 900 and 900.0 stay apart. 0.0001 is written out, while 1e-05 and
// 1e16 take an exponent, the latter with a plus sign. A bare text gets no quotes here; inside a
// list or object it does.
TEST(McpTextForms, ValuesAsTheyEnterACommand) {
  const struct {
    Json value;
    std::string text;
  } cases[] = {
      {"a b", "a b"},
      {900, "900"},
      {-3, "-3"},
      {900.0, "900.0"},
      {1e-05, "1e-05"},
      {1e16, "1e+16"},
      {0.0001, "0.0001"},
      // As the command language writes them, never another language's forms.
      {true, "true"},
      {false, "false"},
      {nullptr, "null"},
      {Json::array({1, "x"}), "[1, \"x\"]"},
      {Json{{"k", 2.5}}, "{\"k\": 2.5}"},
  };
  for (const auto& c : cases) EXPECT_EQ(mcp::text_form(c.value), c.text) << c.value.dump();
}

// A row number is echoed as the client sent it, however large.
TEST(McpTextForms, RowsInFull) {
  // Where text_form turns 1e16 into 1e+16, row_text writes plain digits. The last case catches an
  // integer that passes through a double on its way: 9223372036854775807 would come back ending in
  // 808.
  const struct {
    Json row;
    std::string text;
  } cases[] = {
      {3, "3"},
      {-3, "-3"},
      {1e20, "100000000000000000000"},
      {-1e19, "-10000000000000000000"},
      {1.2345678901234568e20, "123456789012345680000"},
      {9223372036854775807LL, "9223372036854775807"},
  };
  for (const auto& c : cases) EXPECT_EQ(mcp::row_text(c.row), c.text) << c.row.dump();
  // The reader keeps what a client sent beyond 64 bits as the double it meant.
  EXPECT_EQ(mcp::row_text(base::read_message_json("100000000000000000000")),
            "100000000000000000000");
  // For the same digits read_json stops at the largest unsigned 64-bit value,
  // 18446744073709551615, so a row read that way would be echoed as another number.
  EXPECT_EQ(base::read_json("100000000000000000000"), Json(UINT64_MAX));
}

// Double quotes are the first choice, single ones serve a text that holds a double quote. With
// both kinds inside, adjoining runs form the word: both ' " becomes a double-quoted run up to the
// last character, then that character in single quotes. An empty text needs quotes too, or the
// word would vanish.
TEST(McpTextForms, TokensReadBackAsOneWord) {
  const struct {
    Json value;
    std::string token;
  } cases[] = {
      {"plain", "plain"},
      {"", "\"\""},
      {"two words", "\"two words\""},
      {"a=b", "\"a=b\""},
      {"#1", "\"#1\""},  // bare, it would start a note
      {"a#b", "\"a#b\""},
      {"it's", "\"it's\""},
      {"say \"hi\"", "'say \"hi\"'"},
      {"both ' \"", "\"both ' \"'\"'"},  // quoted runs without a gap
      {" blanks at the ends ", "\" blanks at the ends \""},
      {"tab\there", "\"tab\there\""},
      {"line\nfeed", "\"line\nfeed\""},
      {"no\xC2\xA0"
       "break",
       "\"no\xC2\xA0"
       "break\""},
      {true, "true"},
      {900.0, "900.0"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(mcp::quote_token(c.value), c.token) << c.value.dump();
    if (!c.value.is_string()) continue;
    // The scanner must agree with quote_token: set, x and the value make three tokens. A fourth
    // would mean the word ended early, a missing one that a # swallowed it.
    const std::vector<script::Token> read = script::tokens_of("set x " + c.token);
    ASSERT_EQ(read.size(), 3u) << c.token;
    EXPECT_EQ(read[2].text, c.value.get<std::string>());
  }
  EXPECT_EQ(mcp::assignments(nullptr), "");
  EXPECT_EQ(mcp::assignments(Json::object()), "");
  // Each value one word that the line reads back as sent.
  EXPECT_EQ(mcp::assignments(Json{{"name", "'Pile A'"}, {"load", 900.0}, {"on", true}, {"e", ""}}),
            "name=\"'Pile A'\" load=900.0 on=true e=\"\"");
  EXPECT_EQ(mcp::assignments(Json{{"material", "Soft clay"}, {"name", "Pile #3"}, {"n", "  x  "}}),
            "material=\"Soft clay\" name=\"Pile #3\" n=\"  x  \"");
}

// Empty arguments are treated by action: kind becomes driven and what becomes summary, open keeps
// "" as its path, and save drops it. Action words are trimmed and lower-cased, while units and
// targets keep their letters. An action or tool without a command becomes a note that starts with
// #.
TEST(McpEquivalents, EveryToolAndAction) {
  const struct {
    std::string tool;
    Json args;
    std::string text;
  } cases[] = {
      {"tarvex_project", {{"action", "new"}, {"kind", ""}}, "new driven"},
      {"tarvex_project", {{"action", "new"}, {"kind", "blank"}}, "new blank"},
      {"tarvex_project", {{"action", " Open "}, {"path", "a.tvxp"}}, "open a.tvxp"},
      {"tarvex_project", {{"action", "open"}, {"path", "my pile.tvxp"}}, "open \"my pile.tvxp\""},
      {"tarvex_project", {{"action", "open"}, {"path", ""}}, "open \"\""},
      {"tarvex_project", {{"action", "save"}, {"path", ""}}, "save"},
      {"tarvex_project", {{"action", "save"}, {"path", "x"}}, "save x"},
      {"tarvex_project", {{"action", "info"}}, "info"},
      {"tarvex_project", {{"action", "units"}, {"units", ""}}, "units"},
      {"tarvex_project", {{"action", "units"}, {"units", "US"}}, "units US"},
      {"tarvex_project", {{"action", "Close"}}, "# tarvex_project close"},
      {"tarvex_model", {{"action", "list"}, {"target", "loads"}}, "list loads"},
      {"tarvex_model", {{"action", "fields"}, {"target", "layers"}}, "fields layers"},
      {"tarvex_model", {{"action", "show"}, {"target", "options"}}, "show options"},
      {"tarvex_model",
       {{"action", "edit"}, {"target", "loads"}, {"row", 1}, {"values", {{"load", 900}}}},
       "edit loads 1 load=900"},
      {"tarvex_model",
       {{"action", "edit"}, {"target", "loads"}, {"row", 2}, {"values", nullptr}},
       "edit loads 2"},
      {"tarvex_model", {{"action", "add"}, {"target", "loads"}, {"values", nullptr}}, "add loads"},
      {"tarvex_model", {{"action", "delete"}, {"target", "loads"}, {"row", 0}}, "delete loads 0"},
      {"tarvex_model",
       {{"action", "set"}, {"target", "name"}, {"value", "Pier 4"}},
       "set name \"Pier 4\""},
      {"tarvex_model",
       {{"action", "set"}, {"target", "name"}, {"value", "'Pier 4' # quay"}},
       "set name \"'Pier 4' # quay\""},
      {"tarvex_model",
       {{"action", "set"}, {"target", "water.depth"}, {"value", 2.5}},
       "set water.depth 2.5"},
      {"tarvex_model", {{"action", "set"}, {"target", "name"}, {"value", ""}}, "set name \"\""},
      {"tarvex_model", {{"action", "move"}}, "# tarvex_model move"},
      {"tarvex_check", Json::object(), "check"},
      {"tarvex_run", Json::object(), "run"},
      {"tarvex_results",
       {{"what", ""}, {"method", "Revised Lambda"}},
       "results summary \"Revised Lambda\""},
      {"tarvex_results", {{"what", "profile"}, {"method", ""}}, "results profile"},
      {"tarvex_export", {{"path", "out/r.json"}}, "export out/r.json"},
      {"tarvex_command", {{"command", "  edit loads 1 load=900 "}}, "edit loads 1 load=900"},
      {"tarvex_teleport", Json::object(), "# tarvex_teleport"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(mcp::equivalent_command(c.tool, c.args), c.text) << c.args.dump();
  }
}

// bound_args adds the tool's defaults and throws on a name the tool does not have. It does not
// insist on required arguments: tarvex_model without an action simply comes back without one.
TEST(McpBridgeWords, BoundArgumentsAndCommandWords) {
  const mcp::Tool& results = *mcp::find_tool("tarvex_results");
  EXPECT_EQ(mcp::bound_args(results, Json::object()),
            Json::parse(R"({"what": "summary", "method": ""})"));
  EXPECT_THROW(mcp::bound_args(results, Json{{"how", 1}}), WrongTypeError);
  EXPECT_EQ(mcp::bound_args(*mcp::find_tool("tarvex_model"), Json{{"target", "x"}}),
            Json::parse(R"({"target": "x", "row": 0, "value": "", "values": null})"));
  // An empty word is a normal answer: tarvex_model gives one even with an action, as does an empty
  // command text.
  const struct {
    std::string tool;
    Json args;
    std::string word;
  } cases[] = {
      {"tarvex_project", {{"action", "  Open "}}, "open"},
      {"tarvex_project", Json::object(), ""},
      {"tarvex_run", {{"x", 1}}, "run"},
      {"tarvex_command", {{"command", "  Undo  now"}}, "undo"},
      {"tarvex_command", {{"command", ""}}, ""},
      {"tarvex_model", {{"action", "set"}}, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(mcp::command_word(c.tool, c.args), c.word) << c.tool;
}

// Six calls leave three entries, so the indices below count entries and not calls. A refused call
// is kept too, with ok false and its error sentence as out.
TEST_F(McpTest, CallsAreRecordedAsTheirCommands) {
  call("tarvex_check");
  call("tarvex_project", {{"action", "frob"}});
  call("tarvex_command", {{"command", "  history 3"}});
  call("tarvex_command", {{"command", "History 3"}});
  call("tarvex_model", {{"action", "add"},
                        {"target", "loads"},
                        {"values", {{"name", "'Big one'"}, {"load", 900.0}}}});
  call("tarvex_command", {{"command", "\"replay\" 1"}});
  const auto h = history();
  // Neither history nor replay is recorded, in whatever letter case or quotes.
  ASSERT_EQ(h.size(), 3u);
  EXPECT_EQ(h[0]["src"], "mcp");
  EXPECT_EQ(h[0]["cmd"], "check");
  EXPECT_EQ(h[0]["out"], "The input is complete: no findings.");
  EXPECT_EQ(h[1]["cmd"], "# tarvex_project frob");
  EXPECT_EQ(h[1]["ok"], false);
  EXPECT_EQ(h[1]["out"], "action must be new | open | save | info | units");
  EXPECT_EQ(h[2]["cmd"], "add loads name=\"'Big one'\" load=900.0");
  EXPECT_EQ(h[2]["ok"], true);
}

// Both projects are compared with the sent text because a quoting mistake would leave the first
// one right and show up only after the replay.
TEST_F(McpTest, ARecordedCallReplaysAlike) {
  // Quotes of both kinds, a "#" and blanks at the ends: stored as sent, and
  // the history line stores the same again.
  const std::string sent = " 'say \"hi\"' a#b # a note ";
  ASSERT_EQ(
      call("tarvex_model", {{"action", "set"}, {"target", "info.notes"}, {"value", sent}})["ok"],
      true);
  EXPECT_EQ(state.session->project()["info"]["notes"], sent);
  // The load is sent as the text " 900 " and must end up as the number 900.0, while the name keeps
  // its blanks.
  ASSERT_EQ(call("tarvex_model", {{"action", "edit"},
                                  {"target", "loads"},
                                  {"row", 1},
                                  {"values", {{"name", sent}, {"load", " 900 "}}}})["ok"],
            true);
  script::Session replay;
  for (const Json& entry : history()) {
    const auto cmd = entry["cmd"].get<std::string>();
    ASSERT_TRUE(replay.command(cmd).ok) << cmd;
  }
  EXPECT_EQ(replay.project()["info"]["notes"], sent);
  // Row 1 of a command is index 0 of the project's array, since commands count rows from one.
  EXPECT_EQ(replay.project()["loads"][0]["name"], sent);
  EXPECT_EQ(replay.project()["loads"][0]["load"], 900.0);
}

TEST_F(McpTest, HistoryIsOffUntilSwitchedOn) {
  // The other tests on this fixture find entries without touching this flag, so it has to be
  // turned off here before the call.
  script::history::ENABLED = false;
  call("tarvex_check");
  EXPECT_TRUE(history().empty());
}

}  // namespace
}  // namespace tarvex::testing
