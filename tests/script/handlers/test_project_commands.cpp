// The commands on the project as a whole: new, open, save, info and units,
// through the dispatch, and what each leaves in the session.
#include <sys/stat.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/errors.h"
#include "handlers_fixture.h"
#include "model/examples.h"
#include "model/reader.h"

namespace tarvex::testing {
namespace {

// Runs the commands that act on a whole project and compares each reply with what the session then
// holds: project, file name, result, undo and redo steps. For a refused line, a State is taken
// before it and compared with the session afterwards; for an accepted one, the session and the
// files on disk are read directly. Files are named relative to the current folder, and
// fs::current_path() builds the full paths that save reports. Several lists of lines depend on
// their order, because a save, a units switch or an undo decides what the next line answers.
const std::string NEW_TAIL = "). info shows it; list sections, list layers, list loads.";

// The info lines of the driven example with the last three facts given.
std::string driven_info(const std::string& file, const std::string& units,
                        const std::string& length, const std::string& results) {
  // The four arguments are the facts that the tests change; the rest is fixed to the driven
  // example. An empty file name still leaves the blank after "file:", which the comparison needs.
  return "name: Axial pile \u2014 input example\nfile: " + file + "\nunits: " + units +
         "\nmode: Capacity + Settlement\ninstallation: Driven pile\npile_length: " + length +
         "\nsections: 1\nmaterials: 2\nlayers: 2\nloads: 2\nmethods: API \u00b7 t-z API \u00b7 Q-w "
         "API\nresults: " +
         results;
}

using NewCommand = HandlerTest;

TEST_F(NewCommand, StartsAgainOnTheKindNamed) {
  // A missing kind and an empty quoted one both mean driven, and letter case is ignored in the
  // command word as well as in the kind.
  const struct {
    const char* line;
    const char* kind;
  } cases[] = {
      {"new", "driven"},      {"new \"\"", "driven"},  // an empty quoted word
      {"new BLANK", "blank"}, {"new Drilled", "drilled"}, {"NEW driven", "driven"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    // The session starts on another example with a history of its own, so a command that replied
    // correctly but left the old project or its steps in place would fail below.
    Session s(model::example_project("drilled"));
    give_history(s);
    const Reply r = s.run_line(c.line);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.text, "New project (" + std::string(c.kind) + NEW_TAIL);
    EXPECT_TRUE(r.data.is_null());
    // The blank project has its own builder, while the other kinds are names that example_project
    // takes.
    const Json expected =
        std::string(c.kind) == "blank" ? model::new_project() : model::example_project(c.kind);
    EXPECT_EQ(s.project()["options"], expected["options"]);
    EXPECT_EQ(s.project()["info"], expected["info"]);
    EXPECT_EQ(s.project()["loads"], expected["loads"]);
    EXPECT_TRUE(s.file().empty());
    EXPECT_EQ(s.result(), nullptr);
    EXPECT_TRUE(s.undo_stack().empty());
    EXPECT_TRUE(s.redo_stack().empty());
  }
}

TEST_F(NewCommand, RefusalsChangeNothing) {
  const std::string kinds = "Start from blank or one of the examples: driven, drilled, downdrag.";
  // The text begins with the quote that closes the surplus word, so each case puts its own word in
  // front. For an empty word this gives "Unexpected ''".
  const std::string surplus =
      "'; give fields as field=value. Usage: new "
      "[driven|drilled|downdrag|blank]";
  // In the case with two empty words the first stands for the default kind, so the second is the
  // surplus one. Where several words are too many, the first of them is named. The blank in
  // "driven " is kept and makes it an unknown kind.
  const std::vector<LineCase> cases = {
      {"new driven extra", false, "Unexpected 'extra" + surplus},
      {"new pier extra more", false, "Unexpected 'extra" + surplus},  // counted before the kind
      {"new \"\" \"\"", false, "Unexpected '" + surplus},
      // No word is dropped, a named one neither.
      {"new drilled x=1", false,
       "'x=1' is not a word of new; quote a value that holds \"=\". Usage: new "
       "[driven|drilled|downdrag|blank]"},
      {"new kind=blank", false,
       "'kind=blank' is not a word of new; quote a value that holds \"=\". Usage: new "
       "[driven|drilled|downdrag|blank]"},
      {"new pier", false, kinds},
      {"new \"driven \"", false, kinds},
      {"new examples", false, kinds},
  };
  for (const LineCase& c : cases) {
    give_history(s_);
    // Taken after give_history, since the steps that call adds would otherwise count as a change
    // made by the refused line.
    const State before(s_);
    expect_lines(s_, {c});
    before.expect_held_by(s_);
  }
}

using OpenCommand = HandlerTest;

TEST_F(OpenCommand, TakesOverTheFileWithItsFactsAsData) {
  model::save_project("a.tvxp", model::example_project("downdrag"));
  // A name holding "=" opens only in quotes; without them the word is read as a named one and
  // refused, as the next test shows.
  model::save_project("plan=final.tvxp", model::example_project("drilled"));
  model::save_project("copy.json", model::example_project("driven"));
  const struct {
    const char* line;
    const char* file;
  } cases[] = {
      {"open \"plan=final.tvxp\"", "plan=final.tvxp"},
      {"open copy.json", "copy.json"},  // the suffix is not tested
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    give_history(s_);
    const Reply r = line(c.line);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.text, "Opened " + std::string(c.file) + ".");
    // The file is loaded a second time on its own, so the session must hold what the reader
    // returns for it.
    EXPECT_EQ(s_.project(), model::load_project(c.file));
    EXPECT_EQ(s_.file(), c.file);
    EXPECT_EQ(s_.result(), nullptr);
    EXPECT_TRUE(s_.undo_stack().empty());
    EXPECT_TRUE(s_.redo_stack().empty());
    // The reply's data is the session's info after the switch, which is why it already names the
    // new file and shows no result.
    EXPECT_EQ(r.data, s_.info());
    EXPECT_EQ(r.data["file"], c.file);
    EXPECT_EQ(r.data["results"], "none (run)");
  }
}

TEST_F(OpenCommand, AFailureChangesNothing) {
  // The text breaks off after 29 characters, just where the next property name should begin. That
  // is the column 30 in the expected message.
  write_bytes("damaged.tvxp", "{\"format\": \"tarvex-project\", ");
  fs::create_directory("folder.tvxp");
  // The reply depends on how the line is split: a word with "=" is refused as a named word, two
  // plain words are taken for one name with a blank, and a single word reaches the file system,
  // whose error is reported with the path as typed.
  const std::vector<LineCase> cases = {
      {"open", false, "Usage: open <file.tvxp>"},
      // Named words are no file, and no word is dropped.
      {"open x=1 y=2", false,
       "'x=1' is not a word of open; quote a value that holds \"=\". Usage: open <file.tvxp>"},
      {"open plan=final.tvxp", false,
       "'plan=final.tvxp' is not a word of open; quote a value that holds \"=\". Usage: open "
       "<file.tvxp>"},
      {"open a.tvxp b", false, "A file name with blanks must be quoted: open \"a.tvxp b\"."},
      {"open my\\ pile.tvxp", false,
       "A file name with blanks must be quoted: open \"my pile.tvxp\"."},
      {"open \"\"", false, "open needs a file name."},
      {"open missing.tvxp", false, "missing.tvxp could not be read: No such file or directory."},
      // The path as typed, its folders too.
      {"open nodir/sub/x.tvxp", false,
       "nodir/sub/x.tvxp could not be read: No such file or directory."},
      {"open damaged.tvxp", false,
       "The project file is damaged or incomplete (line 1, column 30: Expecting "
       "property name enclosed in double quotes)."},
      {"open folder.tvxp", false, "folder.tvxp could not be read: it is a folder, not a file."},
  };
  for (const LineCase& c : cases) {
    give_history(s_);
    const State before(s_);
    expect_lines(s_, {c});
    before.expect_held_by(s_);
  }
}

using SaveCommand = HandlerTest;

TEST_F(SaveCommand, WritesUnderTheProjectSuffix) {
  // The order matters, as a save without a name, or with an empty one, goes to the file of the
  // save before. The suffix is added to report.json, not put in place of .json, while .TVXP counts
  // as the suffix in any letter case and is kept as typed. Folders that do not exist yet are made.
  const struct {
    const char* line;
    const char* written;
  } cases[] = {
      {"save report.json", "report.json.tvxp"},
      {"save", "report.json.tvxp"},  // the file of the save before
      {"save \"\"", "report.json.tvxp"},
      {"save proj.TVXP", "proj.TVXP"},
      {"save plan", "plan.tvxp"},
      {"save new/sub/folder/pile", "new/sub/folder/pile.tvxp"},
  };
  give_history(s_, {});
  // Copies taken before the first save, so each later comparison covers all the saves up to that
  // point. The result is a shared pointer, so its check asks for the very same object, not an
  // equal one.
  const Json project = s_.project();
  const std::shared_ptr<const Json> result = s_.result();
  const std::vector<Json> undo = s_.undo_stack();
  const std::vector<Json> redo = s_.redo_stack();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    const Reply r = line(c.line);
    EXPECT_TRUE(r.ok);
    // The reply gives the full path, while the session keeps the name relative to the current
    // folder.
    EXPECT_EQ(r.text, "Saved " + (fs::current_path() / c.written).native() + ".");
    EXPECT_TRUE(r.data.is_null());
    EXPECT_EQ(s_.file(), c.written);
    EXPECT_EQ(model::load_project(c.written), project);
    // Saving is no change of the project.
    EXPECT_EQ(s_.result(), result);
    EXPECT_EQ(s_.undo_stack(), undo);
    EXPECT_EQ(s_.redo_stack(), redo);
  }
  // Neither the bare name nor a doubled suffix may have been written beside the expected files.
  EXPECT_FALSE(fs::exists("report.json"));
  EXPECT_FALSE(fs::exists("proj.TVXP.tvxp"));
}

TEST_F(SaveCommand, AFailureKeepsTheFile) {
  fs::create_directory("folder.tvxp");
  // The content is a marker that the last check reads back. Mode 0444 takes the write permission
  // from the owner too.
  write_bytes("locked.tvxp", "{}");
  ::chmod("locked.tvxp", 0444);
  // The first two cases need a session without a file, since save would otherwise write to that
  // file. No case may succeed, because a successful save would give the session one.
  const std::vector<LineCase> cases = {
      {"save", false, "Name the file: save <file.tvxp>."},
      {"save \"\"", false, "Name the file: save <file.tvxp>."},
      {"save folder.tvxp", false, "folder.tvxp could not be written: it is a folder, not a file."},
      {"save plan=x", false,
       "'plan=x' is not a word of save; quote a value that holds \"=\". Usage: save [file.tvxp]"},
      {"save locked.tvxp", false,
       "locked.tvxp could not be replaced: it is open in another program or read-only. "
       "Close it and try again."},
  };
  for (const LineCase& c : cases) {
    const State before(s_);
    expect_lines(s_, {c});
    before.expect_held_by(s_);
  }
  EXPECT_EQ(read_bytes("locked.tvxp"), "{}");
}

// A file name with a blank typed without quotes arrives as two words; the
// first alone must not be written or read in its place.
TEST_F(SaveCommand, AnUnquotedNameWithABlankIsRefusedByEveryWriter) {
  // A file under the first word alone gives a command that dropped the second word something to
  // read or overwrite; its bytes are compared at the end.
  write_bytes("my", "{}");
  const std::vector<LineCase> cases = {
      {"save my pile", false, "A file name with blanks must be quoted: save \"my pile\"."},
      {"save my pile.tvxp", false,
       "A file name with blanks must be quoted: save \"my pile.tvxp\"."},
      {"export my report.pdf without=cover", false,
       "A file name with blanks must be quoted: export \"my report.pdf\"."},
      {"export my data.json", false,
       "A file name with blanks must be quoted: export \"my data.json\"."},
      {"grlweap my pile.srp", false,
       "A file name with blanks must be quoted: grlweap \"my pile.srp\"."},
      // A backslash that escaped the blank, as a shell writes it, is no part
      // of the name inside quotes.
      {"export /x/with\\ blank/e.pdf", false,
       "A file name with blanks must be quoted: export \"/x/with blank/e.pdf\"."},
      {"save a\\ b\\ c.tvxp", false, "A file name with blanks must be quoted: save \"a b c.tvxp\"."},
      {"save C:\\dir\\ x.tvxp", false,
       "A file name with blanks must be quoted: save \"C:\\dir x.tvxp\"."},
  };
  for (const LineCase& c : cases) {
    const State before(s_);
    expect_lines(s_, {c});
    before.expect_held_by(s_);
  }
  // The names a writer would make from the first word, and the suggested name as well: the reply
  // proposes it but nothing is written there.
  for (const char* written : {"my.tvxp", "my.json", "my.srp", "my pile.tvxp"})
    EXPECT_FALSE(fs::exists(written)) << written;
  EXPECT_EQ(read_bytes("my"), "{}");
}

using InfoCommand = HandlerTest;

TEST_F(InfoCommand, TheFactsAsLinesAndAsData) {
  // No file: the line ends after the colon and its blank.
  expect_lines(s_, {{"info", true, driven_info("", "SI", "20 m", "none (run)")}});
  ASSERT_TRUE(line("run").ok);
  // The lines build on each other. The units switch is an undo step and the save is not, so undo
  // takes back the units, and the result goes with it, while the file name stays. The length is
  // only shown in other units: 20 m / 0.3048 gives 65.6168 ft.
  const std::vector<LineCase> cases = {
      {"info extra", false, "info takes no words; did you mean `show extra`?"},
      {"info x=1", false, "info takes no words. Usage: info"},
      {"units US", true, "Units: US."},
      {"info", true, driven_info("", "US", "65.6168 ft", "current")},
      {"save pile", true, "Saved " + (fs::current_path() / "pile.tvxp").native() + "."},
      {"info", true, driven_info("pile.tvxp", "US", "65.6168 ft", "current")},
      {"undo", true, "Undone."},
      {"info", true, driven_info("pile.tvxp", "SI", "20 m", "none (run)")},
  };
  expect_lines(s_, cases);

  const Reply r = line("info");
  const Json expected = {{"name", "Axial pile \u2014 input example"},
                         {"file", "pile.tvxp"},
                         {"units", "SI"},
                         {"mode", "Capacity + Settlement"},
                         {"installation", "Driven pile"},
                         {"pile_length", "20 m"},
                         {"sections", 1},
                         {"materials", 2},
                         {"layers", 2},
                         {"loads", 2},
                         {"methods", "API \u00b7 t-z API \u00b7 Q-w API"},
                         {"results", "none (run)"}};
  EXPECT_EQ(r.data, expected);  // in this order, counts as integers
}

TEST_F(InfoCommand, OtherProjects) {
  Json p = model::example_project("driven");
  // Capacity mode computes no load transfer, so the methods line ends after these three names,
  // joined by commas, with no t-z or Q-w part.
  p["capacity"]["methods"] = Json::array({"API", "FHWA", "Revised Lambda"});
  p["options"]["mode"] = "capacity";
  p["info"]["name"] = "Pier 7";
  Session s(p);
  expect_lines(s, {{"info", true,
                    "name: Pier 7\nfile: \nunits: SI\nmode: Capacity\ninstallation: Driven "
                    "pile\npile_length: 20 m\nsections: 1\nmaterials: 2\nlayers: 2\nloads: "
                    "2\nmethods: API, FHWA, Revised Lambda\nresults: none (run)"},
                   {"new drilled", true, "New project (drilled" + NEW_TAIL}});
  // The same session now holds the drilled example, so mode and installation must be read from the
  // new project.
  EXPECT_EQ(s.run_line("info").data["mode"], "Settlement");
  EXPECT_EQ(s.run_line("info").data["installation"], "Drilled shaft");
}

// "methods" names what the analysis uses: the capacity methods where it
// computes capacity, then the t-z and Q-w laws where it computes load
// transfer, from the result once there is one.
TEST_F(InfoCommand, MethodsNameWhatTheAnalysisUses) {
  const std::string reese = "Reese & O\u2019Neill (1987)";
  const struct {
    const char* name;
    std::vector<std::string> lines;
    // Settlement mode leaves out the capacity methods. In the Coyle & Reese case only the clay law
    // is changed, so t-z lists two names and Q-w still one. The drilled shaft must give the same
    // text before a run, from the project, and after it, from the result.
    std::string methods;
  } cases[] = {
      {"drilled shaft, settlement", {"new drilled"}, "t-z " + reese + " \u00b7 Q-w " + reese},
      {"drilled shaft, analysed", {"new drilled", "run"}, "t-z " + reese + " \u00b7 Q-w " + reese},
      {"capacity only", {"new driven", "set options.mode capacity"}, "API"},
      {"settlement of a driven pile, Coyle & Reese in clay",
       {"new driven", "set options.mode settlement",
        "set transfer.clay_model \"Coyle & Reese (1966)\""},
       "t-z Coyle & Reese (1966), API \u00b7 Q-w API"},
      {"two methods",
       {"new driven", "set capacity.methods API,FHWA"},
       "API, FHWA \u00b7 t-z API \u00b7 Q-w API"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Session s(model::example_project("driven"));
    // A line that fails ends the test, since the methods would then describe a project the case
    // did not mean.
    for (const std::string& l : c.lines) ASSERT_TRUE(s.run_line(l).ok) << l;
    EXPECT_EQ(s.run_line("info").data["methods"], c.methods);
  }
}

using UnitsCommand = HandlerTest;

TEST_F(UnitsCommand, OneUndoStepPerSwitch) {
  // A copy of the project, kept to compare with the undo step and with the project after undo.
  const Json si = s_.project();
  ASSERT_EQ(si["options"]["units"], "SI");
  const std::string hint = ". units SI | units US changes the display units.";
  // Asking for the units makes no step, so these two lines leave exactly one.
  expect_lines(s_, {{"units", true, "Units: SI" + hint}, {"units us", true, "Units: US."}});
  ASSERT_EQ(s_.undo_stack().size(), 1u);
  EXPECT_EQ(s_.undo_stack().back(), si);
  EXPECT_EQ(s_.project()["options"]["units"], "US");
  // Only the unit system differs: the stored values are the same.
  Json back = s_.project();
  // Putting the one field back must restore equality, which proves that no stored length or load
  // was converted.
  back["options"]["units"] = "SI";
  EXPECT_EQ(back, si);

  // The surplus word is refused even though the system named before it is the one in force.
  expect_lines(s_, {{"units US", true, "Units: US."},  // already in force: no step
                    {"units Us extra", false, "Unexpected 'extra'. Usage: units [SI|US]"},
                    {"units", true, "Units: US" + hint}});
  EXPECT_EQ(s_.undo_stack().size(), 1u);

  expect_lines(s_, {{"undo", true, "Undone."}, {"units", true, "Units: SI" + hint}});
  EXPECT_EQ(s_.project(), si);
  EXPECT_EQ(s_.redo_stack().size(), 1u);
  // A switch to the system in force keeps the redo step; a real one drops it.
  expect_lines(s_, {{"units si", true, "Units: SI."}});
  EXPECT_EQ(s_.redo_stack().size(), 1u);
  // The undo above had emptied the undo steps, so this switch leaves one, the SI project.
  expect_lines(s_, {{"units US", true, "Units: US."}});
  EXPECT_TRUE(s_.redo_stack().empty());
  EXPECT_EQ(s_.undo_stack().size(), 1u);
}

TEST_F(UnitsCommand, OtherWordsChangeNothing) {
  give_history(s_);
  const State before(s_);
  // An empty quoted word is refused here and does not count as the bare command, unlike with new
  // and save. USC and SIU show that a word merely beginning with a known system is not enough.
  for (const char* word : {"metric", "\"S I\"", "\"\"", "USC", "imperial", "SIU"}) {
    SCOPED_TRACE(word);
    expect_lines(s_, {{"units " + std::string(word), false, "Units are SI or US."}});
    before.expect_held_by(s_);
  }
}

TEST_F(UnitsCommand, KeepsTheResultUntilUndo) {
  ASSERT_TRUE(line("run").ok);
  const std::shared_ptr<const Json> result = s_.result();
  expect_lines(s_, {{"units US", true, "Units: US."}});
  // The very same result object stays, because a switch changes only how values are shown. Undo is
  // stricter: it drops the result although the step it takes back was only a units switch.
  EXPECT_EQ(s_.result(), result);
  EXPECT_EQ(line("info").data["results"], "current");
  EXPECT_TRUE(line("results").ok);
  expect_lines(s_, {{"undo", true, "Undone."}});
  EXPECT_EQ(s_.result(), nullptr);
  EXPECT_EQ(s_.project()["options"]["units"], "SI");
}

TEST_F(UnitsCommand, SwitchesWithoutCheckingTheProject) {
  // The blank project has findings; a units switch is no edit and goes through.
  expect_lines(
      s_, {{"new blank", true, "New project (blank" + NEW_TAIL}, {"units US", true, "Units: US."}});
  // new emptied the undo steps, so the one counted here is the switch.
  EXPECT_EQ(s_.undo_stack().size(), 1u);
}

TEST_F(UnitsCommand, TogglingKeepsTheNewestFiftySteps) {
  // The project starts in SI and the first line asks for US, so each of the 60 lines is a real
  // switch and makes a step; the oldest ten have to go.
  for (int i = 0; i < 60; ++i) {
    const char* system = i % 2 == 0 ? "US" : "SI";
    ASSERT_EQ(line(std::string("units ") + system).text, std::string("Units: ") + system + ".");
  }
  ASSERT_EQ(s_.undo_stack().size(), 50u);
  // The last toggle went to SI from US; the steps alternate back from there.
  for (std::size_t i = 0; i < 50; ++i) {
    SCOPED_TRACE(i);
    // Each step holds the project as it was before its switch. The newest, at index 49, is
    // therefore US, index 48 is SI, and so on down to SI at index 0.
    EXPECT_EQ(s_.undo_stack()[49 - i]["options"]["units"], i % 2 == 0 ? "US" : "SI");
  }
  // A commit after it keeps the same limit.
  Json d = s_.display_draft();
  d["loads"][0]["load"] = 700.0;
  // The stack is already full, so the count may not grow past 50 with this edit either.
  s_.commit_draft(d);
  EXPECT_EQ(s_.undo_stack().size(), 50u);
}

}  // namespace
}  // namespace tarvex::testing
