// Validated commits, undo and redo of a session: what a commit answers, what
// it refuses, and that every failure leaves the five fields as they were.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/errors.h"
#include "base/json.h"
#include "model/examples.h"
#include "model/validation.h"
#include "script/commands.h"
#include "script/session.h"
#include "script/value_tokens.h"
#include "script/values.h"

namespace tarvex::testing {
namespace {

using base::Json;
using script::Session;

const std::shared_ptr<const Json> SOME_RESULT = std::make_shared<const Json>(Json{{"x", 1}});

Json example(const std::string& kind, const std::string& units = "SI", bool elevations = false) {
  Json p = model::example_project(kind);
  p["options"]["units"] = units;
  p["options"]["use_elevation"] = elevations;
  p["options"]["surface_elevation"] = 12.5;
  return p;
}

// The five fields of a session, copied.
struct Fields {
  Json project;
  std::filesystem::path path;
  std::shared_ptr<const Json> result;
  std::vector<Json> undo, redo;

  explicit Fields(const Session& s)
      : project(s.project()),
        path(s.file()),
        result(s.result()),
        undo(s.undo_stack()),
        redo(s.redo_stack()) {}
  bool operator==(const Fields& o) const {
    return project == o.project && path == o.path && result == o.result && undo == o.undo &&
           redo == o.redo;
  }
};

// The message of CommandError thrown by f, or "" when it throws none.
std::string refusal(const std::function<void()>& f) {
  try {
    f();
  } catch (const CommandError& e) {
    return e.what();
  }
  return "";
}

script::Outcome renamed(Session& s, const std::string& name) {
  Json d = s.display_draft();
  d["info"]["name"] = name;
  return s.commit_draft(d);
}

// A document without its random row identifiers.
Json without_ids(Json p) {
  for (const char* table : {"sections", "materials", "layers"})
    for (Json& row : p[table]) row.erase("id"), row.erase("material_id");
  return p;
}

TEST(Session, MadeWithoutProjectIsTheDrivenExample) {
  const Session s;
  EXPECT_EQ(without_ids(s.project()), without_ids(model::example_project("driven")));
  EXPECT_TRUE(s.file().empty());
  EXPECT_EQ(s.result(), nullptr);
  EXPECT_TRUE(s.undo_stack().empty() && s.redo_stack().empty());
  EXPECT_TRUE(s.history_source().empty());
  EXPECT_EQ(s.system(), "SI");
}

TEST(Session, GivenDocumentAndPath) {
  EXPECT_EQ(Session(Json::object()).project(), Json::object());  // an empty document is one
  EXPECT_TRUE(Session(std::nullopt, "").file().empty());
  EXPECT_EQ(Session(std::nullopt, "a/b.tvxp").file(), "a/b.tvxp");
  EXPECT_EQ(Session(example("drilled", "US")).system(), "US");

  // A commit puts another document in place; the caller's stays as it was.
  const Json given = example("downdrag");
  const Json copy = given;
  Session s(given);
  EXPECT_EQ(renamed(s, "Other"), script::Outcome::changed);
  EXPECT_EQ(given, copy);
  EXPECT_EQ(s.undo_stack().at(0), given);
}

TEST(Session, DraftIsADetachedCopyInDisplayUnits) {
  Session s(example("driven", "US"));
  Json d = s.display_draft();
  // 800 kN shown in kips; the project keeps SI.
  EXPECT_NEAR(d["loads"][0]["load"].get<double>(), 800.0 / 4.4482216152605, 1e-9);
  d["loads"][0]["load"] = 1.0;
  EXPECT_EQ(s.project()["loads"][0]["load"], 800.0);
}

TEST(Commit, UnchangedDraftAnswersNoChangeAndKeepsEverything) {
  struct Case {
    const char* kind;
    const char* units;
    bool elevations;
  };
  const Case cases[] = {{"driven", "SI", false},   {"drilled", "SI", false},
                        {"downdrag", "SI", false}, {"driven", "US", false},
                        {"downdrag", "US", true},  {"drilled", "US", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.kind) + " " + c.units + (c.elevations ? " elevations" : ""));
    Session s(example(c.kind, c.units, c.elevations));
    EXPECT_EQ(renamed(s, "First"), script::Outcome::changed);
    ASSERT_EQ(s.undo_stack().size(), 1u);
    s.undo();
    s.set_result(SOME_RESULT);
    const Fields before(s);
    EXPECT_EQ(s.commit_draft(s.display_draft()), script::Outcome::unchanged);
    EXPECT_TRUE(Fields(s) == before);  // no undo entry, redo and result kept
  }
}

TEST(Commit, SameShownNumberKeepsTheStoredValue) {
  // Every number of a US draft with elevations written back as the draft
  // shows it: the round trip through display units must not count as a change.
  Session s(example("downdrag", "US", true));
  Json d = s.display_draft();
  std::function<void(Json&)> retype = [&](Json& node) {
    if (node.is_number_float()) {
      const Json shown = node;
      node = script::parse(*script::token_of(shown), shown, "x");
      ASSERT_EQ(node.get<double>(), shown.get<double>());
    }
    if (node.is_structured())
      for (Json& child : node) retype(child);
  };
  retype(d);
  EXPECT_EQ(s.commit_draft(d), script::Outcome::unchanged);
  EXPECT_TRUE(s.undo_stack().empty());
}

TEST(Commit, ChangeBecomesTheProjectAsOneUndoStep) {
  Session s;
  s.set_result(SOME_RESULT);
  const Json old = s.project();
  Json d = s.display_draft();
  d["loads"][0]["load"] = 900.0;
  EXPECT_EQ(s.commit_draft(d), script::Outcome::changed);
  EXPECT_EQ(s.project()["loads"][0]["load"], 900.0);
  EXPECT_EQ(s.result(), nullptr);
  ASSERT_EQ(s.undo_stack().size(), 1u);
  EXPECT_EQ(s.undo_stack()[0], old);
  EXPECT_EQ(s.commit_draft(s.display_draft()), script::Outcome::unchanged);
  d["loads"][0]["load"] = 950.0;
  EXPECT_EQ(s.commit_draft(d), script::Outcome::changed);
}

TEST(Commit, FindingsThatWereThereNeverBlock) {
  // The driven example without load cases has one finding.
  Json p = example("driven");
  p["loads"] = Json::array();
  Session s(p);
  const model::Findings before = model::validate(s.project());
  ASSERT_EQ(before.size(), 1u);
  EXPECT_EQ(before[0].message, "Add at least one axial load or prescribed tip movement.");

  EXPECT_EQ(renamed(s, "Still no loads"), script::Outcome::changed);  // adds no finding
  Json d = s.display_draft();
  d["loads"].push_back(Json{{"name", "A"}, {"load", 500.0}, {"tip_movement", 0.002}});
  EXPECT_EQ(s.commit_draft(d), script::Outcome::changed);  // removes the finding
  EXPECT_TRUE(model::validate(s.project()).empty());
  EXPECT_EQ(s.undo_stack().size(), 2u);
}

TEST(Commit, KnownMessageUnderAnotherStepIsNoNewFinding) {
  // Output depths out of order give a finding of the output step; a manual
  // shaft curve named "Output depths" with its points out of order gives the
  // same sentence under the transfer step.
  Json p = example("driven");
  p["options"]["mode"] = "combined";
  p["output_depths"] = Json::array({Json{{"depth", 4.0}}, Json{{"depth", 2.0}}});
  Session s(p);
  const std::string sentence = "Output depths: values must be strictly increasing and nonnegative.";
  ASSERT_EQ(model::validate(s.project()), (model::Findings{{"output", sentence}}));

  Json d = s.display_draft();
  d["transfer"]["shaft_source"] = "Manual";
  d["transfer"]["shaft_curves"] = Json::array(
      {Json{{"id", "c0ffee000001"},
            {"name", "Output depths"},
            {"depth", 5.0},
            {"points", Json::array({Json{{"movement", 0.005}, {"resistance", 40.0}},
                                    Json{{"movement", 0.001}, {"resistance", 20.0}}})}}});
  EXPECT_EQ(s.commit_draft(d), script::Outcome::changed);
  EXPECT_EQ(model::validate(s.project()),
            (model::Findings{{"output", sentence}, {"transfer", sentence}}));
}

// A finding that only moved with its row, renumbered by a change above it,
// is not new; a change is refused only for the findings it brings.
TEST(Commit, FindingsThatMovedWithTheirRowAreNotNew) {
  // Four layers, the third without thickness: "Layer 3: thickness must be positive."
  Json p = example("driven");
  const Json soil = p["layers"][0]["material_id"];
  p["layers"] = Json::array();
  for (double t : {3.0, 4.0, 0.0, 30.0})
    p["layers"].push_back(Json{{"thickness", t}, {"material_id", soil}});
  struct Case {
    const char* name;
    std::function<void(Json&)> change;
    std::string refused;  // empty: committed
  };
  const Case cases[] = {
      {"DeleteAbove", [](Json& d) { d["layers"].erase(0); }, ""},
      {"AddAbove",
       [](Json& d) {
         d["layers"].insert(
             d["layers"].begin(),
             Json{{"thickness", 1.0}, {"material_id", d["layers"][0]["material_id"]}});
       },
       ""},
      {"MoveAbove", [](Json& d) { std::swap(d["layers"][0], d["layers"][1]); }, ""},
      {"MoveTheBadRow", [](Json& d) { std::swap(d["layers"][1], d["layers"][2]); }, ""},
      {"EditTheBadRowWithoutCuringIt",
       [](Json& d) { d["layers"][2]["material_id"] = d["materials"][1]["id"]; }, ""},
      // Below its range a value is refused by the field itself, found or not.
      {"NegativeThickness", [](Json& d) { d["layers"][2]["thickness"] = -1.0; },
       "Thickness must be between 0 and 10000 m."},
      {"DeleteBelow", [](Json& d) { d["layers"].erase(3); },
       "Refused: The soil profile must reach the pile tip. The layers end at 7 m and the pile tip "
       "is at 20 m: deepen the last layer (edit layers 3 thickness=13) or add a layer below it."},
      {"AnotherBadRowLikeTheFirst",
       [&](Json& d) {
         Json row = d["layers"][2];
         d["layers"].push_back(row);
       },
       "Refused: Layer 5: thickness must be positive."},
      {"DeleteAboveAndBreakAnother",
       [](Json& d) {
         d["layers"].erase(0);
         d["layers"][0]["thickness"] = 0.0;
         d["layers"][0]["material_id"] = d["materials"][1]["id"];  // unlike the old bad row
       },
       "Refused: Layer 1: thickness must be positive."},
  };
  for (const Case& c : cases) {
    Session s(p);
    ASSERT_EQ(model::validate(s.project()),
              (model::Findings{{"geometry", "Layer 3: thickness must be positive."}}));
    Json d = s.display_draft();
    c.change(d);
    const std::string text = refusal([&] { s.commit_draft(d); });
    EXPECT_EQ(text, c.refused) << c.name;
    EXPECT_EQ(s.undo_stack().size(), c.refused.empty() ? 1u : 0u) << c.name;
  }
}

TEST(Commit, RefusalNamesEveryNewFindingOneALine) {
  Session s;
  s.set_result(SOME_RESULT);
  renamed(s, "One");
  s.undo();
  const Fields before(s);  // one step to redo, a result
  Json d = s.display_draft();
  d["materials"][0]["gamma"] = 0.0;
  d["loads"] = Json::array();
  const std::string material = d["materials"][0]["name"].get<std::string>();
  const std::string text = refusal([&] { s.commit_draft(d); });
  EXPECT_EQ(text, "Refused: " + material + ": unit weight must be positive.\n" +
                      "Add at least one axial load or prescribed tip movement.");
  EXPECT_TRUE(Fields(s) == before);
}

TEST(Commit, StructureFailureIsACommandErrorAndChangesNothing) {
  Session s;
  renamed(s, "One");
  const Fields before(s);
  Json d = s.display_draft();
  d["options"]["mode"] = "fast";
  const std::string text = refusal([&] { s.commit_draft(d); });
  EXPECT_FALSE(text.empty());
  EXPECT_EQ(text.find("Refused"), std::string::npos);
  EXPECT_TRUE(Fields(s) == before);

  // A draft of the wrong shape (what a command given a wrong value makes) is
  // refused with the sentence of what is wrong, not a type name.
  d = s.display_draft();
  d["loads"] = "none";
  EXPECT_EQ(refusal([&] { s.commit_draft(d); }), "loads is not a table.");
  EXPECT_TRUE(Fields(s) == before);
}

TEST(Commit, ReplyShowsTheLabelOfAChangeAndNoChangeOtherwise) {
  EXPECT_EQ(script::change_reply(script::Outcome::changed, "Load 1 is 900 kN."),
            "Load 1 is 900 kN.");
  EXPECT_EQ(script::change_reply(script::Outcome::unchanged, "Load 1 is 900 kN."), "No change.");
}

// Every operation that puts another document in place counts a revision;
// one that finds the document there already counts none and keeps all.
TEST(Revision, CountsEachDocumentPutInPlace) {
  Session s;
  s.keep_last_result(true);
  s.set_result(SOME_RESULT);
  std::uint64_t last = s.revision();
  const auto counted = [&](bool expected) {
    const bool moved = s.revision() != last;
    last = s.revision();
    return moved == expected;
  };
  Json next = s.project();
  next["report"]["inputs"] = false;

  EXPECT_EQ(s.amend(s.project(), script::Entry::new_step), script::Outcome::unchanged);
  EXPECT_TRUE(counted(false));
  EXPECT_TRUE(s.undo_stack().empty());

  // The same step: in place, the stacks and the result as they were.
  EXPECT_EQ(s.amend(next, script::Entry::same_step), script::Outcome::changed);
  EXPECT_TRUE(counted(true));
  EXPECT_EQ(s.project(), next);
  EXPECT_TRUE(s.undo_stack().empty());
  EXPECT_EQ(s.result(), SOME_RESULT);

  // A new step: the old document on the undo stack, redo emptied.
  renamed(s, "A");
  s.undo();
  ASSERT_EQ(s.redo_stack().size(), 1u);
  last = s.revision();
  next["report"]["inputs"] = true;
  EXPECT_EQ(s.amend(next, script::Entry::new_step), script::Outcome::changed);
  EXPECT_TRUE(counted(true));
  ASSERT_EQ(s.undo_stack().size(), 1u);
  EXPECT_EQ(s.undo_stack().back()["report"]["inputs"], false);
  EXPECT_TRUE(s.redo_stack().empty());

  EXPECT_EQ(s.commit(s.project()), script::Outcome::unchanged);
  EXPECT_TRUE(counted(false));
  EXPECT_EQ(renamed(s, "B"), script::Outcome::changed);
  EXPECT_TRUE(counted(true));
  s.undo();
  EXPECT_TRUE(counted(true));
  s.redo();
  EXPECT_TRUE(counted(true));
  s.new_project("drilled");
  EXPECT_TRUE(counted(true));
}

TEST(Replace, StartsAgainWithTheFileAndTheSavedStateGiven) {
  Session s;
  renamed(s, "A");
  s.undo();
  s.set_result(SOME_RESULT);
  const Json drilled = example("drilled");

  s.replace(drilled, "p.tvxp");
  EXPECT_EQ(s.project(), drilled);
  EXPECT_EQ(s.file(), "p.tvxp");
  EXPECT_EQ(s.result(), nullptr);
  EXPECT_TRUE(s.undo_stack().empty() && s.redo_stack().empty());
  EXPECT_FALSE(s.has_unsaved_changes());

  s.replace(example("downdrag"), {}, false);  // a new example, not saved yet
  EXPECT_TRUE(s.file().empty());
  EXPECT_TRUE(s.has_unsaved_changes());
  EXPECT_EQ(s.saved_state().at("_blank"), true);

  s.mark_saved("q.tvxp");
  EXPECT_EQ(s.file(), "q.tvxp");
  EXPECT_FALSE(s.has_unsaved_changes());
  renamed(s, "B");
  EXPECT_TRUE(s.has_unsaved_changes());
  s.mark_saved();
  EXPECT_EQ(s.file(), "q.tvxp");  // no file given: the file stays
  EXPECT_FALSE(s.has_unsaved_changes());
  s.mark_unsaved();
  EXPECT_TRUE(s.has_unsaved_changes());
}

TEST(Undo, FiftyOneCommitsKeepFiftySteps) {
  Session s;
  const Json first = s.project();
  std::vector<Json> projects{first};
  for (int i = 1; i <= 51; ++i) {
    EXPECT_EQ(renamed(s, "Name " + std::to_string(i)), script::Outcome::changed);
    projects.push_back(s.project());
  }
  EXPECT_EQ(s.undo_stack().size(), script::MAX_UNDO);
  for (int i = 50; i >= 1; --i) {
    s.undo();
    EXPECT_EQ(s.project(), projects[static_cast<std::size_t>(i)]);
  }
  EXPECT_EQ(refusal([&] { s.undo(); }), "Nothing to undo.");
  EXPECT_EQ(s.project()["info"]["name"], "Name 1");  // the oldest step was dropped
  EXPECT_EQ(s.redo_stack().size(), 50u);
}

TEST(Undo, UndoRedoRoundTripAndCommitClearsRedo) {
  Session s;
  EXPECT_EQ(refusal([&] { s.undo(); }), "Nothing to undo.");
  EXPECT_EQ(refusal([&] { s.redo(); }), "Nothing to redo.");
  const Json original = s.project();
  renamed(s, "A");
  const Json a = s.project();

  s.set_result(SOME_RESULT);
  s.undo();
  EXPECT_EQ(s.project(), original);
  EXPECT_EQ(s.result(), nullptr);
  s.set_result(SOME_RESULT);
  s.redo();
  EXPECT_EQ(s.project(), a);
  EXPECT_EQ(s.result(), nullptr);
  EXPECT_EQ(s.undo_stack().size(), 1u);
  EXPECT_TRUE(s.redo_stack().empty());

  s.undo();
  renamed(s, "B");
  EXPECT_TRUE(s.redo_stack().empty());
  EXPECT_EQ(refusal([&] { s.redo(); }), "Nothing to redo.");
  s.undo();
  EXPECT_EQ(s.project(), original);
}

}  // namespace
}  // namespace tarvex::testing
