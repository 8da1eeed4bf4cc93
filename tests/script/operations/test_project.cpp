// The session's operations on the project as a whole (new, open, save, info,
// check, run): what each replaces, and that a refused one leaves the session
// exactly as it was.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/errors.h"
#include "engine/checks/checks.h"
#include "model/project.h"
#include "model/reader.h"
#include "operations_fixture.h"
#include "support/files.h"
#include "support/session_setup.h"

namespace tarvex::testing {
namespace {

namespace fs = std::filesystem;

// The project with its random row identities blanked, for comparing
// projects made at different times.
Json without_ids(Json node) {
  // Takes its argument by value and blanks that copy, so the caller's project stays intact. Both
  // keys are blanked at any depth, and scalars pass through unchanged: {"id": "a", "layers":
  // [{"material_id": "a"}]} becomes {"id": "", "layers": [{"material_id": ""}]}. A comparison made
  // this way can't tell whether a layer points at the right material.
  if (node.is_object()) {
    for (auto it = node.begin(); it != node.end(); ++it) {
      if (it.key() == "id" || it.key() == "material_id") *it = "";
      else *it = without_ids(*it);
    }
  } else if (node.is_array()) {
    for (Json& item : node) item = without_ids(item);
  }
  return node;
}

// Covers what surrounds the project: file, result and both stacks. The project itself is left to
// the caller to compare. EXPECT is used throughout, so one stale part doesn't hide another.
void expect_fresh(const Session& s) {
  EXPECT_TRUE(s.file().empty());
  EXPECT_EQ(s.result(), nullptr);
  EXPECT_TRUE(s.undo_stack().empty());
  EXPECT_TRUE(s.redo_stack().empty());
  EXPECT_EQ(s.info()["results"], "none (run)");
}

// Runs the test's body inside a scratch folder, for relative paths.
class InScratchFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    // Must be read before the change of folder, because TearDown has no other record of where the
    // process was.
    previous_ = fs::current_path();
    fs::current_path(scratch_.path());
  }
  // The current folder belongs to the whole process, so leaving it changed would affect the tests
  // that run afterwards. TearDown runs before the members are destroyed, so the process has left
  // the scratch folder by the time scratch_ goes.
  void TearDown() override { fs::current_path(previous_); }

  ScratchFolder scratch_;
  fs::path previous_;
};

TEST(SessionNew, StartsAgainOnTheKindNamed) {
  // Kinds match in any letter case, and an empty word means driven. The reply is the kind in lower
  // case, whatever was typed: "DOWNDRAG" answers "downdrag".
  const struct {
    const char* typed;
    const char* kind;
  } cases[] = {
      {"DOWNDRAG", "downdrag"}, {"", "driven"},     {"Drilled", "drilled"},
      {"driven", "driven"},     {"Blank", "blank"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    Session s;
    // The session needs something to lose first, or expect_fresh could pass on stacks and a result
    // that were empty all along.
    give_history(s);
    EXPECT_EQ(s.new_project(c.typed), c.kind);
    // Blank is not one of the examples, so its expected project comes from another maker. The
    // std::string matters: comparing two const char* with == would compare addresses.
    const Json expected =
        std::string(c.kind) == "blank" ? model::new_project() : model::example_project(c.kind);
    EXPECT_EQ(without_ids(s.project()), without_ids(expected));
    expect_fresh(s);
    // Starting again can't be undone, because the old project is not kept on the undo stack.
    EXPECT_THROW(s.undo(), CommandError);
  }
  // Begins on drilled, so that "driven" must come from the default argument and not from the kind
  // already held.
  Session s(model::example_project("drilled"));
  EXPECT_EQ(s.new_project(), "driven");
}

TEST(SessionNew, RefusesOtherKindsAndChangesNothing) {
  // The whole word has to match: "driven " with its trailing blank is refused, and so is "blanks",
  // which merely begins with a kind.
  for (const char* typed : {"pier", "driven ", "blanks", "examples"}) {
    SCOPED_TRACE(typed);
    Session s;
    give_history(s);
    // Taken after give_history, so the comparison at the end covers the stacks and the result as
    // well as the project.
    const State before(s);
    try {
      s.new_project(typed);
      // ADD_FAILURE records the failure and goes on, so the state is still compared when the
      // refusal doesn't come.
      ADD_FAILURE() << "started";
    } catch (const CommandError& e) {
      EXPECT_STREQ(e.what(), "Start from blank or one of the examples: driven, drilled, downdrag.");
    }
    before.expect_held_by(s);
  }
}

using SessionOpen = InScratchFolder;

TEST_F(SessionOpen, TakesOverTheFileOnlyWhenItReads) {
  model::save_project("site.tvxp", model::example_project("downdrag"));
  Session s;
  give_history(s);
  s.open("site.tvxp");
  // Both sides come from the same file, so row identities must agree too and without_ids is not
  // needed.
  EXPECT_EQ(s.project(), model::load_project("site.tvxp"));
  EXPECT_EQ(s.file(), "site.tvxp");
  EXPECT_EQ(s.result(), nullptr);
  EXPECT_TRUE(s.undo_stack().empty());
  EXPECT_TRUE(s.redo_stack().empty());
  EXPECT_EQ(s.info()["results"], "none (run)");
}

TEST_F(SessionOpen, AFileThatDoesNotReadChangesNothing) {
  write_bytes("damaged.tvxp", "{\"format\": \"tarvex-project\", ");
  write_bytes("list.tvxp", "[]");
  write_bytes("oversized.tvxp", "");
  // One byte over the limit, the smallest size that is too large. Resizing extends the empty file
  // without the test having to build its contents in memory.
  fs::resize_file("oversized.tvxp", model::MAX_PROJECT_BYTES + 1);
  fs::create_directory("folder.tvxp");
  for (const char* file :
       {"missing.tvxp", "damaged.tvxp", "list.tvxp", "oversized.tvxp", "folder.tvxp"}) {
    SCOPED_TRACE(file);
    std::string kind, sentence;  // the reader's own failure
    try {
      model::load_project(file);
      // FAIL leaves the test here, since without a failure of the reader there would be no kind or
      // sentence to compare with.
      FAIL() << "the file reads";
    } catch (const Error& e) {
      kind = e.kind();
      sentence = e.what();
    }
    Session s;
    give_history(s);
    const State before(s);
    try {
      s.open(file);
      ADD_FAILURE() << "opened";
    } catch (const Error& e) {
      // The session must pass on the reader's error as it is, with the same kind and the same
      // words. Wrapping it in a CommandError or adding a prefix would break this.
      EXPECT_EQ(e.kind(), kind);
      EXPECT_EQ(e.what(), sentence);
    }
    before.expect_held_by(s);
  }
}

using SessionSave = InScratchFolder;

TEST_F(SessionSave, WritesUnderTheProjectSuffixAndKeepsTheFile) {
  // The suffix is added, not exchanged, unless the name already ends in it in any letter case:
  // "results.json" becomes "results.json.tvxp", while "OUT.TVXP" stays. ".tvxp" counts as a bare
  // name without an extension, as in std::filesystem, so it gets one. A trailing slash is dropped,
  // but "d/./e.tvxp" is not normalised.
  const struct {
    const char* typed;
    const char* written;
  } cases[] = {
      {"a/b/out", "a/b/out.tvxp"},
      {"results.json", "results.json.tvxp"},
      {"OUT.TVXP", "OUT.TVXP"},
      {"x.Tvxp", "x.Tvxp"},
      {".tvxp", ".tvxp.tvxp"},
      {"out.", "out..tvxp"},
      {"c/", "c.tvxp"},
      {"d/./e.tvxp", "d/./e.tvxp"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    Session s;
    give_history(s);
    const State before(s);
    EXPECT_EQ(s.save(c.typed), c.written);
    EXPECT_EQ(s.file(), c.written);
    // Reading the file back also shows that missing folders such as a/b were made on the way.
    EXPECT_EQ(model::load_project(c.written), s.project());
    // nothing but the file changed
    EXPECT_EQ(s.result(), before.result);
    EXPECT_EQ(s.undo_stack(), before.undo);
    EXPECT_EQ(s.redo_stack(), before.redo);
  }
  // The name as typed must not appear beside the one with the suffix.
  EXPECT_FALSE(fs::exists("a/b/out"));
  EXPECT_FALSE(fs::exists("results.json"));

  // A later save without a name writes to the session's file again.
  Session s;
  s.save("a/b/out");
  edit_project(s, [](Json& p) { p["info"]["name"] = "Second version"; });
  EXPECT_EQ(s.save(), "a/b/out.tvxp");
  EXPECT_EQ(model::load_project("a/b/out.tvxp")["info"]["name"], "Second version");
}

TEST_F(SessionSave, RefusesWithoutAFileName) {
  // None of these leaves a name to write to: "/" is a root, and ".." and "a/.." end in a parent
  // step.
  for (const char* typed : {"", "/", "..", "a/.."}) {
    SCOPED_TRACE(typed);
    Session s;
    try {
      s.save(typed);
      ADD_FAILURE() << "saved";
    } catch (const CommandError& e) {
      EXPECT_STREQ(e.what(), "Name the file: save <file.tvxp>.");
    }
    EXPECT_TRUE(s.file().empty());
  }
  // The refusal comes before any folder is made, so "a/.." doesn't leave an "a" behind.
  EXPECT_TRUE(scratch_.names().empty());
}

TEST_F(SessionSave, AFailedSaveKeepsTheOldFile) {
  write_bytes("plain", "a file where a folder is wanted");
  // The name is just recorded in the session, and no such file is made. It is there to show that a
  // failed save doesn't replace it.
  Session s(std::nullopt, "earlier.tvxp");
  try {
    s.save("plain/out.tvxp");
    ADD_FAILURE() << "saved";
  } catch (const FileError& e) {
    EXPECT_EQ(std::string(e.what()), "The folder " + (scratch_.path() / "plain").native() +
                                         " could not be created: Not a directory.");
  }
  EXPECT_EQ(s.file(), "earlier.tvxp");
  try {
    // 300 bytes in one path component is over the 255 Linux allows, so this fails while the folder
    // is being made, before there is a file to write.
    s.save(std::string(300, 'f') + "/out.tvxp");
    ADD_FAILURE() << "saved";
  } catch (const FileError& e) {
    EXPECT_STREQ(e.what(),
                 "A name in the path is too long (300 bytes; Linux allows 255 in one name). "
                 "Choose a shorter name.");
  }
  EXPECT_EQ(s.file(), "earlier.tvxp");

  // A project the writer refuses: the folders made stay, the file is not written.
  edit_project(s, [](Json& p) { p["sections"][0]["length"] = "long"; });
  EXPECT_THROW(s.save("made/now/p"), ContentError);
  EXPECT_TRUE(fs::is_directory("made/now"));
  EXPECT_FALSE(fs::exists("made/now/p.tvxp"));
  EXPECT_EQ(s.file(), "earlier.tvxp");
}

TEST(SessionInfo, GivesTheTwelveFactsInOrder) {
  Session s;
  EXPECT_EQ(s.info(), (Json{{"name", "Axial pile \u2014 input example"},
                            {"file", ""},
                            {"units", "SI"},
                            {"mode", "Capacity + Settlement"},
                            {"installation", "Driven pile"},
                            {"pile_length", "20 m"},
                            {"sections", 1},
                            {"materials", 2},
                            {"layers", 2},
                            {"loads", 2},
                            {"methods", "API \u00b7 t-z API \u00b7 Q-w API"},
                            {"results", "none (run)"}}));

  Json p = model::example_project("driven");
  p["options"]["mode"] = "capacity";
  p["sections"][0]["length"] = 12.5;
  // The second section starts as a copy of the first and then gets its own length. The pile length
  // shown is the sum: 12.5 + 7.25 = 19.75 m.
  p["sections"].push_back(p["sections"][0]);
  p["sections"][1]["length"] = 7.25;
  p["capacity"]["methods"] = Json::array({"API", "FHWA"});
  Session two(std::move(p), "a/b/out.tvxp");
  two.set_result(analyzed("driven").result);
  const Json facts = two.info();
  EXPECT_EQ(facts["file"], "a/b/out.tvxp");
  EXPECT_EQ(facts["mode"], "Capacity");
  EXPECT_EQ(facts["pile_length"], "19.75 m");
  EXPECT_EQ(facts["sections"], 2);
  EXPECT_EQ(facts["methods"], "API, FHWA");  // a capacity run computes no load transfer
  EXPECT_EQ(facts["results"], "current");

  // An empty object counts as no result, just as a null pointer does.
  two.set_result(std::make_shared<const Json>(Json::object()));
  EXPECT_EQ(two.info()["results"], "none (run)");
}

TEST(SessionInfo, ShowsTheDisplayUnitsOfEachProject) {
  // Lengths are shown in the project's own units: 20 m / 0.3048 = 65.6168 ft.
  const struct {
    const char* project;
    const char* units;
    const char* mode;
    const char* pile_length;
  } cases[] = {
      {"driven", "SI", "Capacity + Settlement", "20 m"},
      {"drilled", "SI", "Settlement", "20 m"},
      {"downdrag", "SI", "Capacity + Settlement", "20 m"},
      {"us-elevations", "US", "Capacity + Settlement", "65.6168 ft"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.project);
    const Json facts = Session(project_named(c.project)).info();
    EXPECT_EQ(facts["units"], c.units);
    EXPECT_EQ(facts["mode"], c.mode);
    EXPECT_EQ(facts["pile_length"], c.pile_length);
  }
  Session blank;
  blank.new_project("blank");
  // A blank project still gives a length with its unit, not an empty text.
  EXPECT_EQ(blank.info()["pile_length"], "0 m");
  EXPECT_EQ(blank.info()["name"], "");
}

// A project the analysis refuses: a section without length.
Json with_findings() {
  Json p = model::example_project("driven");
  p["sections"][0]["length"] = 0.0;
  return p;
}

TEST(SessionCheck, ListsTheFindingsInTheEnginesOrder) {
  for (const std::string& name : PROJECTS) {
    SCOPED_TRACE(name);
    // No findings is an empty array, not null, so a caller can loop over the reply without a test.
    EXPECT_EQ(Session(project_named(name)).check(), Json::array());
  }
  const Session s(with_findings());
  const Json findings = s.check();
  const model::Findings expected = engine::analysis_issues(s.project());
  // With nothing expected, the loop below would check nothing and still pass.
  ASSERT_FALSE(expected.empty());
  // ASSERT, because the loop indexes findings by the size of expected.
  ASSERT_EQ(findings.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(findings[i], (Json{{"step", expected[i].step}, {"message", expected[i].message}}));
  }
}

TEST(SessionRun, KeepsTheResultOfASuccessfulAnalysisOnly) {
  Session s;
  const std::shared_ptr<const Json> first = s.run();
  // Compares pointers: the session holds the very object that run returned, not an equal copy.
  EXPECT_EQ(s.result(), first);
  EXPECT_FALSE((*first)["capacity"].empty());
  EXPECT_EQ(&s.require_result(), first.get());

  Session refused(with_findings());
  // A result from another session gives the refused run something to lose.
  refused.set_result(first);
  std::string expected;
  try {
    engine::analyze(refused.project());
  } catch (const AnalysisError& e) {
    expected = e.what();
  }
  // Stays empty if the engine accepts the project, which would leave no sentence to compare.
  ASSERT_FALSE(expected.empty());
  try {
    refused.run();
    ADD_FAILURE() << "analysed";
  } catch (const CommandError& e) {
    // The engine's AnalysisError reaches the user as a CommandError with the same words.
    EXPECT_EQ(e.what(), expected);
  }
  EXPECT_EQ(refused.result(), first);
}

TEST(SessionNeed, RefusesNoResultAndAnEmptyOne) {
  Session s;
  // The two forms of having no result, a null pointer and an empty object, must be refused alike.
  for (const std::shared_ptr<const Json>& held :
       {std::shared_ptr<const Json>(), std::make_shared<const Json>(Json::object())}) {
    s.set_result(held);
    try {
      s.require_result();
      ADD_FAILURE() << "a result";
    } catch (const CommandError& e) {
      EXPECT_STREQ(e.what(), "No results: run the analysis first (run).");
    }
  }
}

// The window's tool handler analyses through the window: run is replaced.
class ThroughTheWindow : public Session {
 public:
  std::shared_ptr<const Json> run() override {
    // Stored through set_result as well as returned, so that result() agrees with what run gave
    // back.
    set_result(std::make_shared<const Json>(Json{{"from", "window"}}));
    return result();
  }
};

TEST(SessionRun, IsReplacedBySessionsOfTheWindow) {
  ThroughTheWindow window;
  // Called through the base class on purpose: the commands see a Session, so run has to be virtual
  // for the window's version to be reached.
  Session& s = window;
  EXPECT_EQ((*s.run())["from"], "window");
}

}  // namespace
}  // namespace tarvex::testing
