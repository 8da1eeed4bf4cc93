#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

#include "base/errors.h"
#include "script/commands.h"
#include "script/reply.h"
#include "script/tables.h"

using namespace tarvex::script;
using tarvex::CommandError;

namespace {

const std::string CHOOSE =
    "'. Choose one of: sections, materials, layers, loads, settlement, modifiers, load_test, "
    "output_depths, output_movements, cpt, shaft_curves, tip_points.";

}  // namespace

TEST(Table, NamesAndAliases) {
  const std::pair<std::string, std::string> cases[] = {
      {"Sections", "sections"},
      {" soil ", "materials"},
      {"load-test", "load_test"},
      {"loadtest", "load_test"},
      {"TIP", "tip_points"},
      {"shaft-curves", "shaft_curves"},
      {"CURVES", "shaft_curves"},
      {"\xC2\xA0layer\t", "layers"},
      {"Output-Depths", "output_depths"},
      {"cases", "loads"},
      {"cpt", "cpt"},
  };
  for (const auto& [typed, table] : cases) EXPECT_EQ(table_of(typed), table) << typed;
  // Every alias reaches its table, in any letter case.
  for (const TableAlias& entry : ALIAS) {
    std::string upper(entry.alias);
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_EQ(table_of(upper), entry.table) << entry.alias;
  }
}

TEST(Table, Unknown) {
  // The sentence names the word exactly as passed.
  for (const std::string typed : {"curve", "", " foo ", "shaft curves", "tip_point"}) {
    try {
      table_of(typed);
      ADD_FAILURE() << typed << " was found";
    } catch (const CommandError& e) {
      EXPECT_EQ(std::string(e.what()), "Unknown table '" + typed + CHOOSE);
    }
  }
}

TEST(Tables, PathsAliasesAndColumns) {
  const std::vector<std::pair<std::string, std::string>> tables = {
      {"sections", "sections"},
      {"materials", "materials"},
      {"layers", "layers"},
      {"loads", "loads"},
      {"settlement", "settlement"},
      {"modifiers", "modifiers"},
      {"load_test", "load_test"},
      {"output_depths", "output_depths"},
      {"output_movements", "output_movements"},
      {"cpt", "cpt"},
      {"shaft_curves", "transfer.shaft_curves"},
      {"tip_points", "transfer.tip_points"},
  };
  ASSERT_EQ(TABLES.size(), tables.size());
  for (std::size_t i = 0; i < tables.size(); ++i) {
    EXPECT_EQ(TABLES[i].name, tables[i].first);
    std::string dotted;
    for (std::string_view key : TABLES[i].path())
      dotted += (dotted.empty() ? "" : ".") + std::string(key);
    EXPECT_EQ(dotted, tables[i].second);
    EXPECT_EQ(STORED_TABLES[i].path(), tables[i].second);
    EXPECT_EQ(table_at_path(tables[i].second), tables[i].first);
  }
  EXPECT_EQ(TABLES[10].description, "manual t-z curves: name, depth (points with `set`)");
  EXPECT_EQ(table_at_path("tip_points"), "");  // the name alone is not the stored path

  const std::vector<std::pair<std::string, std::string>> aliases = {
      {"section", "sections"},     {"material", "materials"},
      {"soils", "materials"},      {"soil", "materials"},
      {"layer", "layers"},         {"load", "loads"},
      {"cases", "loads"},          {"case", "loads"},
      {"depths", "output_depths"}, {"movements", "output_movements"},
      {"modifier", "modifiers"},   {"loadtest", "load_test"},
      {"test", "load_test"},       {"curves", "shaft_curves"},
      {"tip", "tip_points"},
  };
  ASSERT_EQ(ALIAS.size(), aliases.size());
  for (std::size_t i = 0; i < aliases.size(); ++i) {
    EXPECT_EQ(ALIAS[i].alias, aliases[i].first);
    EXPECT_EQ(ALIAS[i].table, aliases[i].second);
  }

  const TableColumns* sections = columns_of("sections");
  ASSERT_NE(sections, nullptr);
  EXPECT_EQ(
      std::vector<std::string_view>(sections->fields.begin(), sections->fields.end()),
      (std::vector<std::string_view>{"name", "length", "shape", "material", "diameter", "width",
                                     "wall", "area", "perimeter", "modulus", "unit_weight"}));
  const TableColumns* materials = columns_of("materials");
  ASSERT_NE(materials, nullptr);
  EXPECT_EQ(std::vector<std::string_view>(materials->fields.begin(), materials->fields.end()),
            (std::vector<std::string_view>{"name", "family", "gamma", "gamma_sat", "su_top",
                                           "su_bottom", "phi", "n60", "shaft_limit", "tip_limit"}));
  EXPECT_EQ(columns_of("layers"), nullptr);
}

TEST(Commands, WordsUsagesAndDescriptions) {
  const struct {
    std::string word, usage, description;
  } expected[] = {
      {"help", "help [command]", "the commands, or the details of one"},
      {"new", "new [driven|drilled|downdrag|blank]", "a new project from an example or blank"},
      {"open", "open <file.tvxp>", "open a project"},
      {"save", "save [file.tvxp]", "save the project"},
      {"info", "info", "summary of the project"},
      {"units", "units [SI|US]", "show or change the display units"},
      {"list", "list <table>",
       "the rows of a table: sections, materials, layers, loads, settlement, modifiers, "
       "load_test, output_depths, output_movements, cpt, shaft_curves, tip_points"},
      {"show", "show <path>",
       "any part of the input: show options, show sections.1, show capacity"},
      {"set", "set <path> <value>",
       "one input: set options.mode settlement, set sections.1.length 22"},
      {"add", "add <table> [field=value ...]", "add a row: add loads name=Test load=1200"},
      {"edit", "edit <table> <row> field=value ...", "change a row: edit materials 1 su_top=30"},
      {"delete", "delete <table> <row>", "delete a row"},
      {"fields", "fields <table|block>",
       "the fields of a table or block with their units and choices"},
      {"check", "check", "the findings that would stop the analysis"},
      {"run", "run", "run the analysis"},
      {"results", "results [summary|capacity|cases|profile [method]]",
       "capacity and load-settlement results"},
      {"export", "export <file.pdf|.docx|.xlsx|.html|.tvxp|.json|.csv> [with=a,b] [without=c,d]",
       "report (Report Builder contents), project copy, all results (JSON) or a results "
       "table (CSV)"},
      {"report", "report", "the Report Builder options for export with= / without="},
      {"cpt", "cpt import <file> [depth=1:m tip=2:MPa ...] | cpt table [every=n] | cpt fill",
       "CPT data: Import CPT Data, interpreted readings, Fill layers"},
      {"grlweap",
       "grlweap <file.srp> [method=] [setup_clay=] [setup_sand=] [setup_time=] "
       "[limit_distance=] [shape_factor=]",
       "Generate GRLWEAP Data (driven pile)"},
      {"tables", "tables", "the result tables of the Results window"},
      {"table", "table <key> [every=n]", "one result table in display units"},
      {"batch", "batch <file|pattern> ... [list=files.txt] [csv=out.csv]",
       "Multi-File Analysis of other projects (the open project is not touched)"},
      {"history", "history [n]", "the last n commands of the window, MCP and scripts (numbered)"},
      {"replay", "replay <a>[-b]", "run history entries a..b again"},
      {"undo", "undo", "undo the last change"},
      {"redo", "redo", "redo"},
  };
  ASSERT_EQ(COMMANDS.size(), std::size(expected));
  for (std::size_t i = 0; i < COMMANDS.size(); ++i) {
    EXPECT_EQ(COMMANDS[i].word, expected[i].word) << i;
    EXPECT_EQ(COMMANDS[i].usage, expected[i].usage) << expected[i].word;
    EXPECT_EQ(COMMANDS[i].description, expected[i].description) << expected[i].word;
    EXPECT_EQ(find_command(expected[i].word), &COMMANDS[i]);
  }
  EXPECT_EQ(find_command("Help"), nullptr);  // words are looked up as given
  EXPECT_EQ(find_command("?"), nullptr);     // aliases are resolved first, by command_word
}

TEST(Commands, Aliases) {
  const std::vector<std::pair<std::string, std::string>> aliases = {
      {"?", "help"},      {"ls", "list"},     {"del", "delete"},
      {"rm", "delete"},   {"get", "show"},    {"summary", "results"},
      {"analyze", "run"}, {"analyse", "run"}, {"f5", "run"},
  };
  ASSERT_EQ(CMD_ALIAS.size(), aliases.size());
  for (std::size_t i = 0; i < aliases.size(); ++i) {
    EXPECT_EQ(CMD_ALIAS[i].alias, aliases[i].first);
    EXPECT_EQ(command_word(aliases[i].first), aliases[i].second);
    EXPECT_NE(find_command(command_word(aliases[i].first)), nullptr);
  }
  EXPECT_EQ(command_word("info"), "info");  // summary reaches results, not info
  EXPECT_EQ(command_word("nothing"), "nothing");
}

TEST(Commands, Settings) {
  EXPECT_EQ(std::vector<std::string_view>(EXAMPLES.begin(), EXAMPLES.end()),
            (std::vector<std::string_view>{"driven", "drilled", "downdrag"}));
  EXPECT_EQ(std::vector<std::string_view>(NOT_RECORDED.begin(), NOT_RECORDED.end()),
            (std::vector<std::string_view>{"history", "replay"}));
  EXPECT_EQ(MAX_UNDO, 50u);
}

namespace {

Reply fake_info(Session&, const std::vector<std::string>&, const KeywordArgs&) {
  return Reply{true, "fake"};
}

}  // namespace

TEST(Commands, HandlerRegistration) {
  const Handler info_before = handler_of("info");
  const Handler help_before = handler_of("help");
  set_handler("info", &fake_info);
  EXPECT_EQ(handler_of("info"), &fake_info);
  EXPECT_EQ(handler_of("help"), help_before);  // other words keep their own slot
  set_handler("info", nullptr);
  EXPECT_EQ(handler_of("info"), nullptr);
  set_handler("info", info_before);

  KeywordArgs kv;
  EXPECT_TRUE(kv.add("name", "Test"));
  EXPECT_TRUE(kv.add("load", "1200"));
  EXPECT_FALSE(kv.add("name", "Other"));  // a name given twice is refused
  EXPECT_EQ(*kv.find("name"), "Test");
  EXPECT_EQ(kv.find("missing"), nullptr);
  // Handlers see the named words in the line's order.
  using Pairs = std::vector<std::pair<std::string, std::string>>;
  EXPECT_EQ(Pairs(kv.begin(), kv.end()), (Pairs{{"name", "Test"}, {"load", "1200"}}));

  EXPECT_THROW(set_handler("?", &fake_info), tarvex::NotFoundError);  // aliases take none
  EXPECT_EQ(handler_of("nothing"), nullptr);
}

TEST(Reply, Forms) {
  const Reply plain;
  EXPECT_TRUE(plain.ok);
  EXPECT_EQ(plain.text, "");
  EXPECT_TRUE(plain.data.is_null());

  const Reply failed{false, "x"};
  std::ostringstream printed;
  printed << failed;
  EXPECT_EQ(printed.str(), "x");

  const tarvex::base::Json dict = failed.to_dict();
  ASSERT_EQ(dict.size(), 3u);
  std::vector<std::string> keys;
  for (const auto& item : dict.items()) keys.push_back(item.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"ok", "text", "data"}));
  EXPECT_EQ(dict["ok"], false);
  EXPECT_EQ(dict["text"], "x");
  EXPECT_TRUE(dict["data"].is_null());

  const Reply with_data{true, "t", tarvex::base::Json::array({1, 2.5})};
  EXPECT_EQ(with_data.to_dict().dump(), "{\"ok\":true,\"text\":\"t\",\"data\":[1,2.5]}");
}

TEST(CommandErrorFamily, OutsideTheOtherFamilies) {
  // The dispatch turns value, system, type, lookup and arithmetic failures into
  // "<kind>: <message>"; a CommandError must never be caught as one of them.
  static_assert(std::is_base_of_v<tarvex::Error, CommandError>);
  static_assert(!std::is_base_of_v<tarvex::InputError, CommandError>);
  static_assert(!std::is_base_of_v<tarvex::SystemError, CommandError>);
  static_assert(!std::is_base_of_v<tarvex::NotFoundError, CommandError>);
  static_assert(!std::is_base_of_v<tarvex::WrongTypeError, CommandError>);
  static_assert(!std::is_base_of_v<tarvex::NumericError, CommandError>);
  const CommandError e("Nothing to undo.");
  EXPECT_STREQ(e.what(), "Nothing to undo.");
}
