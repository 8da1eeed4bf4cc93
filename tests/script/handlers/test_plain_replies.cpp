// Replies that say plainly what happened: a refused choice names the
// choices, `fields` takes blocks as well as tables and gives every number
// its unit, true and false read as the command language takes them, a
// missing file name is said, every command that writes a file makes the
// folders it needs, and a stop leaves the session as it was.
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "handlers_fixture.h"
#include "model/examples.h"
#include "model/project.h"
#include "script/command_history.h"

namespace tarvex::testing {
namespace {

const std::string SHAPES = "Circular, Pipe, Rectangular, H section, User defined";
const std::string METHODS = "API, USACE, FHWA, Revised Lambda, User defined, NGI, ICP, UWA, Fugro";

using HandlersChoices = HandlerTest;

// Each refusal in every door that edits (set, add, edit) names the field as
// the commands name it and lists its choices; nothing changes.
TEST_F(HandlersChoices, RefusalNamesTheChoices) {
  const std::vector<LineCase> cases = {
      {"set options.mode both", false,
       "options.mode must be one of: combined, capacity, settlement."},
      {"set options.mode \"Capacity + Settlement\"", false,
       "options.mode must be one of: combined, capacity, settlement."},
      {"set options.units metric", false, "options.units must be one of: SI, US."},
      {"set options.installation Bored", false,
       "options.installation must be one of: Driven pile, Drilled shaft."},
      {"set sections.1.shape Round", false, "sections.1.shape must be one of: " + SHAPES + "."},
      {"edit sections 1 shape=Round", false, "sections.1.shape must be one of: " + SHAPES + "."},
      {"add sections shape=Square", false,
       "sections.2.shape must be one of: " + SHAPES +
           "; a square section is Rectangular with width equal to diameter."},
      {"edit materials 2 family=Gravel", false,
       "materials.2.family must be one of: Clay, Sand, Silt, Rock, User defined."},
      {"set capacity.methods API,Foo", false,
       "Each of capacity.methods must be one of: " + METHODS + "."},
      {"set capacity.reference Foo", false, "capacity.reference must be one of: " + METHODS + "."},
      {"set loading.direction Down", false,
       "loading.direction must be one of: Compression, Uplift, Signed."},
  };
  for (const LineCase& c : cases) {
    give_history(s_);
    const State before(s_);
    expect_lines(s_, {c});
    before.expect_held_by(s_);
  }
  // A choice that is one of them goes through.
  expect_lines(s_, {{"set options.mode capacity", true, "options.mode = capacity"},
                    {"edit sections 1 shape=Pipe", true, "Changed sections row 1."}});
}

using HandlersFields = HandlerTest;

TEST_F(HandlersFields, BlocksAsTables) {
  expect_lines(s_, {{"fields options", true,
                     "units: text\n"
                     "mode: text\n"
                     "installation: text\n"
                     "cpt: true/false\n"
                     "downdrag: true/false\n"
                     "modifiers: true/false\n"
                     "load_test: true/false\n"
                     "use_elevation: true/false\n"
                     "surface_elevation: number [m]\n"
                     "units choices: SI, US\n"
                     "mode choices: combined, capacity, settlement\n"
                     "installation choices: Driven pile, Drilled shaft"},
                    {"fields water", true, "enabled: true/false\ndepth: number [m]"},
                    {"fields Solver", true,  // any letter case
                     "increments: number (no unit)\n"
                     "max_iterations: number (no unit)\n"
                     "tolerance: number (no unit)\n"
                     "align_boundaries: true/false"}});
  const Reply pile = line("fields pile");
  ASSERT_TRUE(pile.ok);
  EXPECT_EQ(pile.text.substr(0, pile.text.find("\ntip choices: ")),
            "free_length: number [m]\nbatter: number [\u00b0]\ntip: text");
  // Tables keep their table names and aliases; a word that is neither names both.
  EXPECT_EQ(line("fields tip").text, "tip_points is empty; add a row first (add tip_points).");
  const Reply unknown = line("fields nothing");
  EXPECT_FALSE(unknown.ok);
  EXPECT_EQ(unknown.text,
            "Unknown table or block 'nothing'. Tables: sections, materials, layers, loads, "
            "settlement, modifiers, load_test, output_depths, output_movements, cpt, "
            "shaft_curves, tip_points. Blocks: info, options, pile, water, solver, capacity, "
            "transfer, loading, cpt_options, report.");
}

// Every number of a fields listing names its unit: converted ones by the
// display units, angles in degrees, the rest as having none.
TEST_F(HandlersFields, EveryNumberShowsItsUnit) {
  const std::pair<std::string, std::vector<std::string>> cases[] = {
      {"fields materials",
       {"phi: number [\u00b0]", "delta: number [\u00b0]", "gamma: number [kN/m\u00b3]",
        "n60: number (no unit)", "su_top: number [kPa]", "z_peak: number [mm]"}},
      {"fields capacity", {"safety_factor: number (no unit)", "shaft_start: number [m]"}},
  };
  for (const auto& [l, expected] : cases) {
    SCOPED_TRACE(l);
    const Reply r = line(l);
    ASSERT_TRUE(r.ok);
    for (const std::string& text : expected)
      EXPECT_NE(("\n" + r.text + "\n").find("\n" + text + "\n"), std::string::npos) << text;
    // No number is left without a word about its unit.
    EXPECT_EQ(("\n" + r.text + "\n").find(": number\n"), std::string::npos) << r.text;
  }
  expect_lines(s_, {{"units US", true, "Units: US."}});
  const Reply us = line("fields materials");
  EXPECT_NE(us.text.find("\nsu_top: number [ksf]\n"), std::string::npos);
  EXPECT_NE(us.text.find("\nphi: number [\u00b0]\n"), std::string::npos);
}

using HandlersTruth = HandlerTest;

// true and false are printed as set takes them back.
TEST_F(HandlersTruth, TrueAndFalseAsTheCommandsTakeThem) {
  expect_lines(s_, {{"show water.enabled", true, "true"},
                    {"set water.enabled false", true, "water.enabled = false"},
                    {"show water.enabled", true, "false"},
                    {"set water.enabled true", true, "water.enabled = true"}});
  // What show prints, set takes back.
  expect_lines(
      s_, {{"set water.enabled " + line("show options.cpt").text, true, "water.enabled = false"}});
  const Reply options = line("show options");
  EXPECT_NE(options.text.find("\ncpt: false\n"), std::string::npos) << options.text;
  EXPECT_EQ(options.text.find("False"), std::string::npos) << options.text;
}

using HandlersFileNames = HandlerTest;

TEST_F(HandlersFileNames, AnEmptyNameIsSaid) {
  const State before(s_);
  expect_lines(s_, {{"open \"\"", false, "open needs a file name."},
                    {"export \"\"", false, "export needs a file name."},
                    {"grlweap \"\"", false, "grlweap needs a file name."},
                    {"cpt import \"\"", false, "cpt import needs a file name."}});
  before.expect_held_by(s_);
}

using HandlersFolders = HandlerTest;

// One rule for every command that writes a file: the folders on the way are
// made. (Reports, written through the report service, are tried through
// the console program.)
TEST_F(HandlersFolders, EveryWritingCommandMakesItsFolders) {
  ASSERT_TRUE(line("run").ok);
  const std::pair<std::string, std::string> cases[] = {
      {"save a/b/pile", "a/b/pile.tvxp"},
      {"export c/d/results.json", "c/d/results.json"},
      {"export e/f/results.csv", "e/f/results.csv"},
      {"export g/h/copy.tvxp", "g/h/copy.tvxp"},
      {"grlweap i/j/pile", "i/j/pile.srp"},
      {"batch missing.tvxp csv=k/l/summary", "k/l/summary.csv"},
  };
  for (const auto& [l, file] : cases) {
    SCOPED_TRACE(l);
    const Reply r = line(l);
    EXPECT_TRUE(r.ok || l.starts_with("batch")) << r.text;
    EXPECT_TRUE(fs::is_regular_file(file));
  }
}

using HandlersStop = HandlerTest;

// A stop asked for while the analysis runs answers "Stopped." and keeps the
// session: its project, its undo steps and the result it had.
TEST_F(HandlersStop, StoppedRunKeepsTheSession) {
  ASSERT_TRUE(line("run").ok);
  give_history(s_);
  ASSERT_TRUE(line("run").ok);
  const State before(s_);
  s_.set_stop_requested([] { return true; });
  expect_lines(s_, {{"run", false, "Stopped."}, {"analyse", false, "Stopped."}});
  before.expect_held_by(s_);
  s_.set_stop_requested(nullptr);
  EXPECT_TRUE(line("run").ok);
}

// A stop asked for at the last moment, once the new record is built, still
// answers "Stopped." and keeps the earlier result: the run's last question
// is asked after the record is whole.
TEST_F(HandlersStop, AStopAfterTheRecordIsBuiltKeepsTheEarlierResult) {
  std::size_t asked = 0;
  s_.set_stop_requested([&asked] {
    ++asked;
    return false;
  });
  ASSERT_TRUE(line("run").ok);
  const std::size_t questions = asked;
  ASSERT_GT(questions, 0u);
  const State before(s_);
  asked = 0;
  s_.set_stop_requested([&asked, questions] { return ++asked == questions; });
  expect_lines(s_, {{"run", false, "Stopped."}});
  EXPECT_EQ(asked, questions);
  before.expect_held_by(s_);
}

// The result a run replaces is let go of on a thread of its own, so a stop
// or the reply never waits for a large record to be freed.
TEST_F(HandlersStop, TheReplacedResultIsFreedBesideTheSession) {
  std::promise<std::thread::id> freed;
  std::future<std::thread::id> freed_on = freed.get_future();
  s_.set_result(std::shared_ptr<const Json>(new Json(Json::object()), [&freed](const Json* j) {
    delete j;
    freed.set_value(std::this_thread::get_id());
  }));
  ASSERT_TRUE(line("run").ok);
  ASSERT_EQ(freed_on.wait_for(std::chrono::seconds(30)), std::future_status::ready);
  EXPECT_NE(freed_on.get(), std::this_thread::get_id());
}

// Names inside a project and file names reach every reply text escaped, by
// the rule of sentences naming a file: ESC, a bidirectional override, a line
// feed and U+2028 never go out raw, whatever the door (the text is the same
// for a terminal, a pipe and an MCP reply). The data keeps every byte.
// The shared history on for one test.
struct HistoryOn {
  HistoryOn() { script::history::ENABLED = true; }
  ~HistoryOn() { script::history::ENABLED = false; }
};

TEST(EscapedNames, NamesInRepliesNeverCarryControls) {
  const std::string raw = "a\x1b[31m\xE2\x80\xAE" "b\nc\xE2\x80\xA8" "d";
  const std::string shown = "a\\u001b[31m\\u202eb\\u000ac\\u2028d";
  ScratchUserEnvironment env;
  Json p = model::example_project("driven");
  p["info"]["name"] = raw;
  p["materials"][0]["name"] = raw;
  p["sections"][0]["name"] = raw;
  p["loads"][0]["name"] = raw;
  const HistoryOn history_on;
  Session s(p);
  s.set_history_source("cli");
  const auto clean = [](const std::string& text) {
    return text.find('\x1b') == std::string::npos &&
           text.find("\xE2\x80\xAE") == std::string::npos &&
           text.find("\xE2\x80\xA8") == std::string::npos && text.find("b\nc") == std::string::npos;
  };
  for (const char* line : {"info", "list materials", "list sections", "list loads", "show loads",
                           "show sections.1", "show materials.1.name", "show info", "run",
                           "results", "results cases", "table cases", "add layers thickness=1 "
                           "material=\"a\x1b[31m\""}) {
    SCOPED_TRACE(line);
    const Reply r = s.run_line(line);
    EXPECT_TRUE(clean(r.text)) << r.text;
    const bool names_it = true;
    if (names_it) {
      EXPECT_NE(r.text.find(shown), std::string::npos) << r.text;
    }
  }
  EXPECT_EQ(s.project()["materials"][0]["name"], raw);  // stored as given
  EXPECT_EQ(s.run_line("show materials.1.name").data, raw);
  // A file name, and the history of a line that held one.
  const Reply none = s.command("batch \"no\x1b[2Jsuch\xE2\x80\xAE" "*.tvxp\"");
  EXPECT_EQ(none.text, "No file matches no\\u001b[2Jsuch\\u202e*.tvxp.");
  const Reply history = s.command("history 1");
  EXPECT_TRUE(clean(history.text)) << history.text;
  EXPECT_NE(history.text.find("no\\u001b[2Jsuch\\u202e*.tvxp"), std::string::npos)
      << history.text;
}

// Each hostile name in each place that shows one: the reply of the set that
// typed it, the titles a load case's name gives in tables and table, and
// the replay's echo of the line that held it. Shown by the rule of
// sentences naming a file, never raw; a tab is shown as it is.
TEST(EscapedNames, EveryPlaceShowsAHostileName) {
  const struct {
    const char* name;
    std::string raw;
    std::string shown;
  } names[] = {
      {"escape", "L\x1b[2J", "L\\u001b[2J"},
      {"right-to-left override", "L\xE2\x80\xAEr", "L\\u202er"},
      {"line feed", "L\n1", "L\\u000a1"},
      {"line separator", "L\xE2\x80\xA8r", "L\\u2028r"},
      {"tab", "L\t1", "L\t1"},
      {"next line", "L\xC2\x85r", "L\\u0085r"},
  };
  for (const auto& n : names) {
    SCOPED_TRACE(n.name);
    ScratchUserEnvironment env;
    const HistoryOn history_on;
    Json p = model::example_project("driven");
    p["loads"][0]["name"] = n.raw;
    Session s(p);
    s.set_history_source("cli");
    const auto never_raw = [&](const Reply& r) {
      EXPECT_TRUE(r.ok) << r.text;
      if (n.raw != n.shown) {
        EXPECT_EQ(r.text.find(n.raw), std::string::npos) << r.text;
      }
    };

    const std::string set_line = "set info.name \"" + n.raw + "\"";
    Reply r = s.command(set_line);
    never_raw(r);
    EXPECT_EQ(r.text, "info.name = " + n.shown);
    ASSERT_TRUE(s.command("run").ok);
    r = s.command("tables");
    never_raw(r);
    EXPECT_NE(r.text.find("\nnodes-0                  " + n.shown + " pile profile  (101 rows)\n"),
              std::string::npos)
        << r.text;
    EXPECT_NE(r.text.find("\nelements-0               Shaft elements \u00b7 " + n.shown +
                          "  (100 rows)\n"),
              std::string::npos)
        << r.text;
    const struct {
      const char* key;
      std::string shown;
      std::string raw;  // the data keeps the name
    } titles[] = {
        {"nodes-0", n.shown + " pile profile", n.raw + " pile profile"},
        {"elements-0", "Shaft elements \u00b7 " + n.shown, "Shaft elements \u00b7 " + n.raw}};
    for (const auto& t : titles) {
      r = s.command(std::string("table ") + t.key);
      never_raw(r);
      EXPECT_EQ(r.text.substr(0, r.text.find('\n')), t.shown);
      EXPECT_EQ(r.data["title"], t.raw);
    }

    // The set line is the history's first entry; a new session replays it.
    Session again(model::example_project("driven"));
    r = again.command("replay 1");
    never_raw(r);
    EXPECT_EQ(r.text, "1> set info.name \"" + n.shown + "\"\ninfo.name = " + n.shown);
    EXPECT_EQ(again.project()["info"]["name"], n.raw);
  }
}

// A byte of a file name that is not UTF-8 is kept by the history as
// \udcNN; the listing shows it so, never as the raw byte.
TEST(EscapedNames, HistoryShowsBytesAsTheFileHoldsThem) {
  ScratchUserEnvironment env;
  const HistoryOn history_on;
  Session s(model::example_project("driven"));
  s.set_history_source("cli");
  s.command("open caf\xE9.tvxp");
  const Reply r = s.command("history 1");
  EXPECT_NE(r.text.find("open caf\\udce9.tvxp  (failed)"), std::string::npos) << r.text;
  EXPECT_EQ(r.text.find('\xE9'), std::string::npos);
  EXPECT_EQ(r.text.find("\xED\xB3\xA9"), std::string::npos);
}

}  // namespace
}  // namespace tarvex::testing
