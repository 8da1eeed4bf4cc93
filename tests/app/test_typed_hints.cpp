// Every command the program tells the user to type, typed as it stands: the
// examples of help (taken from its tables) and the commands of every hint
// (taken from the hint builders, each brought about through the dispatch on
// an example project). Each must be carried out, not refused. The window's
// report service is installed, as the console installs it, so the report
// examples write real reports.
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/json.h"
#include "script/command_history.h"
#include "script/commands.h"
#include "script/handlers_help.h"
#include "script/hints.h"
#include "script/report_service.h"
#include "script/session.h"
#include "script/tables.h"
#include "support/files.h"
#include "support/user_env.h"
#include "ui/report/report_export.h"
#include "ui/window/report/report_service.h"

namespace tarvex::testing {
namespace {

using base::Json;
using script::Hint;
using script::Reply;
using script::Session;

class TypedHints : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_dir_ = fs::current_path();
    fs::current_path(env_.root());
    previous_service_ = script::report_service();
    script::set_report_service(ui::command_report_service());
    ui::set_report_worker_program(TARVEX_CLI);
    // What the examples name: the example files under examples/, a project
    // whose name has a blank, a list of projects, and seven history entries.
    fs::create_directories("examples");
    for (const char* name : {"driven.tvxp", "drilled.tvxp", "downdrag.tvxp", "sounding.csv"})
      fs::copy_file(fs::path(TARVEX_EXAMPLES) / name, fs::path("examples") / name);
    fs::copy_file("examples/driven.tvxp", "My pile.tvxp");
    write_bytes("files.txt", "examples/driven.tvxp\nexamples/drilled.tvxp\n");
    script::history::ENABLED = true;
    for (const char* command :
         {"info", "list loads", "show options", "list layers", "fields loads", "show pile", "info"})
      script::history::record(command, "cli");
    script::history::ENABLED = false;
  }
  void TearDown() override {
    script::set_report_service(previous_service_);
    fs::current_path(previous_dir_);
  }

  // The driven example opened from its file, analysed.
  static std::unique_ptr<Session> example_session() {
    auto s = std::make_unique<Session>();
    EXPECT_TRUE(s->run_line("open examples/driven.tvxp").ok);
    EXPECT_TRUE(s->run_line("run").ok);
    return s;
  }

  // Types each command in order; each must be carried out.
  static void type_all(Session& s, const std::vector<std::string>& commands) {
    for (const std::string& command : commands) {
      const Reply r = s.run_line(command);
      EXPECT_TRUE(r.ok) << "typed: " << command << "\nreply: " << r.text;
    }
  }

  ScratchUserEnvironment env_;
  fs::path previous_dir_;
  std::shared_ptr<script::ReportService> previous_service_;
};

// help's examples: the examples line of the list and each command's own,
// each row typed in its order on the analysed driven example.
TEST_F(TypedHints, HelpExamplesRun) {
  const std::vector<script::HelpExamples> rows = script::help_examples();
  ASSERT_EQ(rows.size(), script::COMMANDS.size() + 1);
  for (const script::HelpExamples& row : rows) {
    SCOPED_TRACE("help " + std::string(row.word));
    ASSERT_FALSE(row.commands.empty());
    type_all(*example_session(), row.commands);
  }
}

// The examples in the descriptions of the command list ("one input: set
// options.mode settlement, set sections.1.length 22"), each typed alone.
TEST_F(TypedHints, DescriptionExamplesRun) {
  int typed = 0;
  for (const script::Command& c : script::COMMANDS) {
    const std::string_view d = c.description;
    const std::size_t colon = d.find(": ");
    if (colon == std::string_view::npos) continue;
    const std::string word = std::string(c.word) + " ";
    std::string_view rest = d.substr(colon + 2);
    while (!rest.empty()) {
      const std::size_t comma = rest.find(", ");
      const std::string piece(rest.substr(0, comma));
      rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 2);
      if (!piece.starts_with(word)) continue;
      SCOPED_TRACE(std::string(c.word));
      type_all(*example_session(), {piece});
      ++typed;
    }
  }
  EXPECT_GE(typed, 6);  // show three, set two, add and edit one each
}

// Each hint brought about through the dispatch: the reply holds the
// builder's text, and the commands it names, typed in order where the
// reply was given, are carried out.
struct HintCase {
  const char* what;
  std::vector<std::string> before;  // typed first on the analysed example
  std::string line;                 // the line whose reply gives the hint
  std::function<Hint(const Session&)> hint;
  std::string then = {};  // typed after the hint's commands and carried out; empty: none
};

Json with(Json p, const std::function<void(Json&)>& change) {
  change(p);
  return p;
}

TEST_F(TypedHints, EveryHintRuns) {
  const std::vector<HintCase> cases = {
      {"new", {}, "new driven", [](const Session&) { return script::new_project_hint("driven"); }},
      {"units", {}, "units", [](const Session&) { return script::units_hint("SI"); }},
      {"unknown command", {}, "foo", [](const Session&) { return script::unknown_command_hint("foo"); }},
      {"info with a word", {}, "info options",
       [](const Session&) { return script::show_instead_hint("options"); }},
      {"no results", {"set info.name Y"}, "results",
       [](const Session&) { return script::run_first_hint(); }},
      {"all load cases",
       {"add loads load=100", "add loads load=200", "add loads load=300", "add loads load=400",
        "add loads load=500", "add loads load=600", "add loads load=700", "add loads load=800",
        "add loads load=900", "add loads load=1000"},
       "run", [](const Session&) { return script::all_cases_hint(2); }},
      {"one number", {}, "set sections.1.length 22 ft",
       [](const Session&) { return script::project_units_hint("sections.1.length", "m"); }},
      {"cpt off", {}, "cpt import examples/sounding.csv",
       [](const Session&) { return script::cpt_off_hint(); }},
      {"reference left out", {}, "set capacity.methods FHWA",
       [](const Session& s) {
         return script::reference_hint(
             with(s.project(), [](Json& p) { p["capacity"]["methods"] = {"FHWA"}; }));
       },
       "set capacity.methods FHWA"},
      {"reference left out, names with blanks", {},
       "set capacity.methods \"Revised Lambda,FHWA\"",
       [](const Session& s) {
         return script::reference_hint(with(s.project(), [](Json& p) {
           p["capacity"]["methods"] = {"Revised Lambda", "FHWA"};
         }));
       },
       "set capacity.methods \"Revised Lambda,FHWA\""},
      {"upper layer deleted", {}, "delete layers 1",
       [](const Session& s) {
         return script::profile_hint(
             s.project(), with(s.project(), [](Json& p) { p["layers"].erase(0); }), "SI");
       },
       "delete layers 1"},
      {"last layer deleted", {"add layers thickness=1 material=\"Soft clay\""}, "delete layers 2",
       [](const Session& s) {
         return script::profile_hint(
             s.project(), with(s.project(), [](Json& p) { p["layers"].erase(1); }), "SI");
       },
       "delete layers 2"},
      {"pile lengthened, US units", {"units US"}, "set sections.1.length 100",
       [](const Session& s) {
         return script::profile_hint(s.project(), with(s.project(), [](Json& p) {
                                       p["sections"][0]["length"] = 30.48;
                                     }),
                                     "US");
       },
       "set sections.1.length 100"},
      {"show alone", {}, "show", [](const Session&) {
         Hint h = script::show_usage_hint();
         h.text = "Usage: " + h.text;
         return h;
       }},
      {"set alone", {}, "set", [](const Session&) {
         Hint h = script::set_usage_hint();
         h.text = "Usage: " + h.text;
         return h;
       }},
      {"table alone", {}, "table", [](const Session&) {
         Hint h = script::table_usage_hint();
         h.text = "Usage: " + h.text;
         return h;
       }},
      {"export option", {}, "export out/pile.pdf zeta=1",
       [](const Session&) { return script::export_option_hint("zeta"); }},
  };
  for (const HintCase& c : cases) {
    SCOPED_TRACE(c.what);
    const std::unique_ptr<Session> s = example_session();
    type_all(*s, c.before);
    const Hint hint = c.hint(*s);
    const Reply r = s->run_line(c.line);
    EXPECT_NE(r.text.find(hint.text), std::string::npos) << r.text << "\nhint: " << hint.text;
    ASSERT_FALSE(hint.commands.empty());
    for (const std::string& command : hint.commands)
      EXPECT_NE(hint.text.find(command), std::string::npos) << command;
    type_all(*s, hint.commands);
    if (!c.then.empty()) type_all(*s, {c.then});
  }
}

// A refused cpt import names options: the import given them in place of
// its own reads the file.
TEST_F(TypedHints, CptImportOptionsRun) {
  const struct {
    const char* what;
    std::string content;
    std::string options;  // of the refused import
    Hint hint;
  } cases[] = {
      {"decimal commas between blanks", "1,02 2,25 40,5 10\n1,04 3,5 50 20,25\n", "",
       script::number_forms_hint(" ", " ")},
      {"decimal commas and points", "1,02;2,25;40,5;10\n1.04;3.5;50;20.25\n", "",
       script::number_forms_hint(";", ";")},
      {"decimal commas read as columns", "1,02;2,25;40,5;10\n1,04;3,5;50;20,25\n", "decimal=.",
       script::decimal_commas_hint(";")},
      {"no pore pressure", "1,2,40,0\n2,3,50,0\n", "", script::no_pore_hint()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    write_bytes("sounding.txt", c.content);
    const std::unique_ptr<Session> s = example_session();
    const Reply refused = s->run_line("cpt import sounding.txt " + c.options);
    EXPECT_FALSE(refused.ok);
    EXPECT_NE(refused.text.find(c.hint.text), std::string::npos)
        << refused.text << "\nhint: " << c.hint.text;
    ASSERT_FALSE(c.hint.commands.empty());
    for (const std::string& options : c.hint.commands) {
      EXPECT_NE(c.hint.text.find(options), std::string::npos) << options;
      type_all(*s, {"cpt import sounding.txt " + options});
    }
  }
}

// A table left empty answers with the row to add; typed, the row is added.
TEST_F(TypedHints, EmptyTablesNameTheRowToAdd) {
  int empty = 0;
  for (const script::InputTable& table : script::TABLES) {
    const std::string name(table.name);
    SCOPED_TRACE(name);
    Session s;
    ASSERT_TRUE(s.run_line("new blank").ok);
    if (!s.rows_of(s.display_draft(), name).empty()) continue;
    ++empty;
    const Hint hint = script::add_first_hint(name);
    EXPECT_EQ(s.run_line("fields " + name).text, hint.text);
    type_all(s, hint.commands);
    EXPECT_EQ(s.rows_of(s.display_draft(), name).size(), 1u);
  }
  EXPECT_GE(empty, 1);
}

}  // namespace
}  // namespace tarvex::testing
