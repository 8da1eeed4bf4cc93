// The handlers as the MCP model tool calls them: straight, without the
// dispatch, with its target as the positional word (an empty one too) and
// named words only for add and edit. A refusal is a CommandError with the
// same sentence the dispatch would answer, and leaves the session alone.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/errors.h"
#include "edit_fixture.h"
#include "script/handlers_edit.h"
#include "script/handlers_inspect.h"

namespace tarvex::testing {
namespace {

using script::Handler;
using script::KeywordArgs;
using tarvex::CommandError;

// One direct call and its expected outcome. The name feeds the failure trace and selects nothing,
// so a wrong handler beside a right name would still be called. The words in pos and kv reach the
// handler as they stand, already split.
struct DirectCase {
  const char* name;
  Handler handler;
  std::vector<std::string> pos;
  std::vector<std::pair<std::string, std::string>> kv;
  std::string error;  // empty: the call succeeds
};

// The table mixes refusals with three calls that succeed, and both kinds go through the same
// before and after comparison.
TEST(DirectCalls, EmptyTargetsGiveSentencesAndChangeNothing) {
  const std::string unknown =
      "Unknown table ''. Choose one of: sections, materials, layers, loads, settlement, "
      "modifiers, load_test, output_depths, output_movements, cpt, shaft_curves, tip_points.";
  const std::string unknown_table_or_block =
      "Unknown table or block ''. Tables: sections, materials, layers, loads, settlement, "
      "modifiers, load_test, output_depths, output_movements, cpt, shaft_curves, tip_points. "
      "Blocks: info, options, pile, water, solver, capacity, transfer, loading, cpt_options, "
      "report.";
  const std::string no_path = "Name an input, for example options.mode or sections.1.length.";
  // The pairs of edit rows pin the order of the checks: with {"", ""} the table word is refused
  // first, while {"loads", ""} gets past the table and fails on the row number. A missing word
  // gives the usage line, an empty one does not.
  const std::vector<DirectCase> cases = {
      {"list", script::c_list, {""}, {}, unknown},
      {"fields", script::c_fields, {""}, {}, unknown_table_or_block},
      {"show", script::c_show, {""}, {}, no_path},
      {"set", script::c_set, {"", "1"}, {}, no_path},
      {"set", script::c_set, {"", ""}, {}, no_path},
      {"set",
       script::c_set,
       {"sections.1.length", ""},
       {},
       "sections.1.length must be a number, not ''."},
      {"add", script::c_add, {""}, {{"load", "5"}}, unknown},
      {"edit", script::c_edit, {"", ""}, {{"load", "5"}}, unknown},
      {"edit",
       script::c_edit,
       {"loads", ""},
       {{"load", "5"}},
       "Row number of loads must be a whole number, not ''."},
      {"delete",
       script::c_delete,
       {"loads", ""},
       {},
       "Row number of loads must be a whole number, not ''."},
      {"list", script::c_list, {}, {}, "Usage: list <table>"},
      {"edit",
       script::c_edit,
       {"loads"},
       {{"load", "5"}},
       "Usage: edit <table> <row> field=value ..."},
      {"list", script::c_list, {"loads"}, {}, ""},
      {"show", script::c_show, {"loads.1.load"}, {}, ""},
      {"fields", script::c_fields, {"loads"}, {}, ""},
  };
  for (const DirectCase& c : cases) {
    // The test for an empty pos must come before pos[0] is read, since two cases pass no words at
    // all; the trace then reads "list -".
    SCOPED_TRACE(std::string(c.name) + " " + (c.pos.empty() ? "-" : "'" + c.pos[0] + "'"));
    // A fresh session for each case keeps a change made by one call from reaching the next
    // comparison.
    const std::unique_ptr<Session> s = prepared("driven");
    const State before(*s);
    KeywordArgs kv;
    for (const auto& [k, v] : c.kv) kv.add(k, v);
    if (c.error.empty()) {
      EXPECT_TRUE(c.handler(*s, c.pos, kv).ok);
    } else {
      try {
        c.handler(*s, c.pos, kv);
        // ADD_FAILURE records the failure and carries on, so the state comparison below still runs
        // when a refusal is missing.
        ADD_FAILURE() << "no refusal";
      } catch (const CommandError& e) {
        EXPECT_EQ(std::string(e.what()), c.error);
      }
    }
    before.expect_held_by(*s);
  }
}

// The steps build on one another: edit and delete address the row that add has just appended.
TEST(DirectCalls, AddAndEditTakeTheToolValuesAsNamedWords) {
  const std::unique_ptr<Session> s = prepared("driven");
  KeywordArgs kv;
  kv.add("name", "Tool case");
  kv.add("load", "950");
  // The word "case" lands in the loads table. The driven example holds two loads, so the new one
  // is row 3 for the user and index 2 in the Json array.
  EXPECT_EQ(script::c_add(*s, {"case"}, kv).text, "Added loads row 3.");
  EXPECT_EQ(s->project()["loads"][2]["name"], "Tool case");
  // The value goes in as the text "950" and must be stored as a number.
  EXPECT_EQ(s->project()["loads"][2]["load"], 950.0);

  KeywordArgs change;
  change.add("load", "1000");
  EXPECT_EQ(script::c_edit(*s, {"loads", "3"}, change).text, "Changed loads row 3.");
  EXPECT_EQ(s->project()["loads"][2]["load"], 1000.0);
  EXPECT_EQ(script::c_delete(*s, {"loads", "3"}, {}).text, "Deleted loads row 3.");
  EXPECT_EQ(s->project()["loads"].size(), 2u);
  EXPECT_EQ(s->undo_stack().size(), 4u);  // the prepared step and three of ours
}

}  // namespace
}  // namespace tarvex::testing
