// The equivalent commands of a change of stored projects: the lines, the
// order that replays, the exact flag, the refusal of huge changes, and that
// nothing reaches the shared history.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/errors.h"
#include "equivalent_fixture.h"
#include "model/examples.h"
#include "model/project.h"
#include "script/command_history.h"
#include "script/equivalent.h"
#include "script/session.h"
#include "support/user_env.h"

namespace tarvex::testing {
namespace {

using base::Json;
using script::equivalent_commands;
using script::EquivalentResult;

// A stored curve, unlike the display rows of the walk: its movement of 0.005 m is written as 5.0,
// in mm, in the expected points line.
Json curve_row(const std::string& name, double depth) {
  return {{"id", "c-" + name},
          {"name", name},
          {"depth", depth},
          {"points", Json::array({{{"movement", 0.0}, {"resistance", 0.0}},
                                  {{"movement", 0.005}, {"resistance", 30.0}}})}};
}

// A copy of the first material with the bottom replaced by the one a new row starts with. Bottom
// values copied from the example would be a further difference that the case does not mean to
// test.
Json peat(const Json& p) {
  Json m = p["materials"][0];
  // An id that a replayed add has no way to know. A case that expects an exact answer with this
  // row therefore relies on ids not counting in the comparison.
  m["id"] = "window-made";
  m["name"] = "Peat";
  m["gamma"] = 11.0;
  m["bottom"] = model::material()["bottom"];  // what add gives a new row
  return m;
}

// Like a case of the walk, but on stored projects and with the flag the answer must carry.
struct ChangeCase {
  std::string what;
  // Edits the old and the new project, both starting as the driven example.
  std::function<void(Json& old_doc, Json& new_doc)> change;
  // Their order is part of the test: it must be one in which a session accepts the lines, so table
  // lines may come before or after the settings.
  std::vector<std::string> lines;
  // Whether the answer claims that its lines, run on the old project, give the new one. Lines are
  // still expected in some cases where it is false.
  bool exact;
};

// Goes through the whole path: lines from the two projects, an order that replays, and the flag.
// The later cases are built so that one order is refused, no order works, or the lines replay to a
// different project.
TEST(EquivalentCommands, LinesAndFlagOfAChange) {
  const std::vector<ChangeCase> cases = {
      {"equal projects", [](Json&, Json&) {}, {}, true},
      {"units only",
       [](Json&, Json& new_doc) { new_doc["options"]["units"] = "US"; },
       {"units US"},
       true},
      {"units back to SI",
       [](Json& old_doc, Json&) { old_doc["options"]["units"] = "US"; },
       {"units SI"},
       true},
      {"row ids and the blank marker only",
       [](Json&, Json& new_doc) {
         // A difference in ids and marker alone needs no command, and the empty answer still
         // counts as exact.
         new_doc["_blank"] = true;
         new_doc["sections"][0]["id"] = "s-other";
       },
       {},
       true},
      {"a material that layers use renamed",
       [](Json&, Json& new_doc) { new_doc["materials"][0]["name"] = "Firm clay"; },
       {"edit materials 1 name=\"Firm clay\""},
       true},
      {"methods with a blank in a name",
       [](Json&, Json& new_doc) {
         // The quoted list must survive the replay as two methods, which the flag confirms.
         new_doc["capacity"]["methods"] = {"API", "Revised Lambda"};
       },
       {"set capacity.methods \"API,Revised Lambda\""},
       true},
      {"a material added and given to a layer in one edit",
       [](Json&, Json& new_doc) {
         new_doc["materials"].push_back(peat(new_doc));
         // Peat starts with the bottom values of a new row, so 12.0 is the one value that departs
         // from them. The e50 and t_res lines repeat what the add gives anyway and do not disturb
         // the replay.
         new_doc["materials"][2]["bottom"]["gamma"] = 12.0;
         // The layer holds an id, while the line must name the material. Replay works because the
         // add of Peat comes earlier in the list.
         new_doc["layers"][1]["material_id"] = "window-made";
       },
       {"add materials name=\"Peat\" family=\"Clay\" gamma=11.0 ...",
        // The new row's own non-zero bottom values are written too.
        "set materials.3.bottom.gamma 12.0", "set materials.3.bottom.e50 0.01",
        "set materials.3.bottom.t_res 0.9", "edit layers 2 material=\"Peat\""},
       true},
      // Quoted runs without a gap spell any text: the window's edits replay.
      {"a name with both quote characters",
       [](Json&, Json& new_doc) { new_doc["info"]["name"] = "5' 6\" pile"; },
       {"set info.name \"5' 6\"'\"'\" pile\""},
       true},
      {"a name with blanks at its ends, a note sign and a line break",
       [](Json&, Json& new_doc) { new_doc["info"]["name"] = " Pile # 1\nsouth "; },
       {"set info.name \" Pile # 1\nsouth \""},
       true},
      {"a value becoming null",
       [](Json&, Json& new_doc) { new_doc["info"]["date"] = nullptr; },
       {"# set info.date (value not expressible as a command)"},
       false},
      // Manual curves are refused until a curve exists: the table lines go first.
      {"needs the table lines first",
       [](Json&, Json& new_doc) {
         // Both changes arrive in one edit, so the project is valid before and after. Just the
         // steps between them depend on the order of the lines.
         new_doc["transfer"]["shaft_source"] = "Manual";
         new_doc["transfer"]["shaft_curves"] = {curve_row("Upper", 3.0)};
       },
       {"add shaft_curves name=\"Upper\" depth=3.0", "set shaft_curves.1.points 0.0,0.0; 5.0,30.0",
        "set transfer.shaft_source \"Manual\""},
       true},
      // The offshore method needs N60 in some material until it is dropped.
      {"needs the other lines first",
       [](Json& old_doc, Json& new_doc) {
         // Here the table lines cannot go first: after "edit materials 2 n60=0.0" no material
         // would have N60 while NGI is still chosen. Dropping NGI first makes both edits
         // acceptable.
         old_doc["capacity"]["methods"] = {"API", "NGI"};
         old_doc["materials"][1]["n60"] = 15.0;
         new_doc["materials"][0]["n60"] = 0.0;
         new_doc["materials"][1]["n60"] = 0.0;
       },
       {"set capacity.methods API", "edit materials 1 n60=0.0", "edit materials 2 n60=0.0"},
       true},
      // Deleting every layer is refused: nothing replays.
      {"a layer inserted at the top",
       [](Json&, Json& new_doc) {
         // The example's two layers are no longer the beginning of the table, so it is rebuilt
         // with deletes 2 and 1 and three adds. After the second delete no layer would be left,
         // which a session refuses in either order, so the lines are returned with the flag false.
         new_doc["layers"].insert(
             new_doc["layers"].begin(),
             Json{{"thickness", 2.0}, {"material_id", new_doc["materials"][1]["id"]}});
         new_doc["info"]["name"] = "Inserted";
       },
       {"set info.name \"Inserted\"", "delete layers 2", "delete layers 1", "add layers ...",
        "add layers ...", "add layers ..."},
       false},
      // Replaying names the first of two materials called alike, not the second.
      {"a layer moved between two materials of one name",
       [](Json& old_doc, Json& new_doc) {
         // Both projects have two materials called Soft clay, so the rename is no difference and
         // just the layer's move remains. The line is accepted in a replay but leads back to row
         // 1, and the comparison with row 2 clears the flag.
         old_doc["materials"][1]["name"] = "Soft clay";
         new_doc["materials"][1]["name"] = "Soft clay";
         new_doc["layers"][0]["material_id"] = new_doc["materials"][1]["id"];
       },
       {"edit layers 1 material=\"Soft clay\""},
       false},
      // As the window stores what was typed in feet and kips.
      {"a change in US units",
       [](Json& old_doc, Json& new_doc) {
         // Set before the session is made, so that 80 is read as feet and 200.1 as kips. The
         // commands must give back the typed numbers, although the project stores converted ones.
         old_doc["options"]["units"] = "US";
         script::Session typed(old_doc);
         typed.command("edit sections 1 length=80");
         typed.command("edit loads 1 load=200.1 tip_movement=0.9");  // 0.9 in shows as 0.90...01
         new_doc = typed.project();
       },
       {"edit sections 1 length=80.0", "edit loads 1 load=200.1 tip_movement=0.9"},
       true},
      // A number that needs all its digits keeps them.
      {"a value of seventeen digits",
       [](Json&, Json& new_doc) { new_doc["water"]["depth"] = 0.1 + 0.2; },
       {"set water.depth 0.30000000000000004"},
       true},
      {"units and a value",
       [](Json&, Json& new_doc) {
         // The units line comes before the other setting.
         new_doc["options"]["units"] = "US";
         new_doc["info"]["number"] = "TX-002";
       },
       {"units US", "set info.number \"TX-002\""},
       true},
  };
  for (const ChangeCase& c : cases) {
    SCOPED_TRACE(c.what);
    Json old_doc = model::example_project("driven");
    // A copy, so that both sides start equal and the case's edits are the whole difference.
    Json new_doc = old_doc;
    c.change(old_doc, new_doc);
    // Taken after the case's edits, to show at the end that equivalent_commands leaves both
    // arguments as they were, whatever it replays inside.
    const Json before_copy = old_doc;
    const Json fresh_copy = new_doc;
    const EquivalentResult got = equivalent_commands(old_doc, new_doc);
    expect_lines(got.commands, c.lines);
    EXPECT_EQ(got.exact, c.exact);
    EXPECT_EQ(old_doc, before_copy);
    EXPECT_EQ(new_doc, fresh_copy);
  }
}

// Every load changed gives one edit line a row: 500 lines are replayed, 501
// are refused before any replay.
TEST(EquivalentCommands, RefusesAChangeOfMoreThanFiveHundredLines) {
  // One size on each side of the limit: 500 lines must be answered and 501 refused.
  for (const std::size_t rows : {std::size_t{500}, std::size_t{501}}) {
    SCOPED_TRACE(rows);
    Json old_doc = model::example_project("driven");
    old_doc["loads"] = Json::array();
    for (std::size_t i = 0; i < rows; ++i)
      old_doc["loads"].push_back(
          {{"name", "LC " + std::to_string(i)}, {"load", 100.0}, {"tip_movement", 0.0}});
    Json new_doc = old_doc;
    // The number of rows stays the same and one field changes in each, so the walk gives an edit
    // line per row with no deletes or adds. That makes the number of lines equal to the number of
    // rows.
    for (Json& row : new_doc["loads"]) row["load"] = 150.0;
    // Compares with the constant itself. If the limit is changed, the sizes in the loop and the
    // numbers in the expected texts must change with it.
    if (rows == script::MAX_EQUIVALENT_LINES) {
      const EquivalentResult got = equivalent_commands(old_doc, new_doc);
      EXPECT_EQ(got.commands.size(), rows);
      // The last line must name row 500, so the list has not been cut short.
      EXPECT_EQ(got.commands.back(), "edit loads 500 load=150.0");
      EXPECT_TRUE(got.exact);
    } else {
      // A try block and not EXPECT_THROW, because the sentence shown to the user is compared too.
      // ADD_FAILURE covers the path on which nothing is thrown.
      try {
        equivalent_commands(old_doc, new_doc);
        ADD_FAILURE() << "a change of 501 lines was not refused";
      } catch (const InputError& e) {
        EXPECT_STREQ(e.what(), "The change is too large to record as commands.");
      }
    }
  }
}

// Reaches the refusal in two ways. First ten thousand readings are new, which needs an add for
// each; then both projects have the readings and fs differs in each row, which needs as many
// edits.
TEST(EquivalentCommands, ACptTableOfTenThousandRowsReplacedIsRefused) {
  Json old_doc = model::example_project("driven");
  Json new_doc = old_doc;
  new_doc["options"]["cpt"] = true;
  for (int i = 0; i < 10000; ++i)
    new_doc["cpt"].push_back(
        {{"depth", 0.002 * i}, {"qc", 2.0 + 0.001 * i}, {"fs", 0.02}, {"u2", 0.0}});
  EXPECT_THROW(equivalent_commands(old_doc, new_doc), InputError);
  // From here the tables have equal length, so the second call tests changed rows and not added
  // ones.
  old_doc["cpt"] = new_doc["cpt"];
  for (Json& row : new_doc["cpt"]) row["fs"] = 0.03;
  EXPECT_THROW(equivalent_commands(old_doc, new_doc), InputError);
}

TEST(EquivalentCommands, MalformedDocumentsPassTheirFailureOn) {
  Json old_doc = model::example_project("driven");
  Json new_doc = old_doc;
  // Text in place of the list of sections. The test asks for an exception of type Error or one
  // derived from it, not for an answer with the flag cleared, and leaves the wording open.
  new_doc["sections"] = "none";
  EXPECT_THROW(equivalent_commands(old_doc, new_doc), Error);
}

// A replay runs commands on sessions, and sessions can record what they run. The test turns
// recording on, makes a change that has to be replayed, and looks for the file in the scratch
// folder.
TEST(EquivalentCommands, WriteNothingToTheSharedHistory) {
  ScratchUserEnvironment env;
  script::history::ENABLED = true;
  Json old_doc = model::example_project("driven");
  Json new_doc = old_doc;
  new_doc["options"]["units"] = "US";
  new_doc["materials"][0]["name"] = "Firm clay";
  // The layer at the top makes the replay fail, so the check covers attempts that are given up
  // halfway as well as lines that were accepted.
  new_doc["layers"].insert(
      new_doc["layers"].begin(),
      Json{{"thickness", 2.0}, {"material_id", new_doc["materials"][1]["id"]}});
  const EquivalentResult got = equivalent_commands(old_doc, new_doc);
  EXPECT_FALSE(got.exact);
  EXPECT_EQ(got.commands.front(), "units US");
  EXPECT_EQ(equivalent_commands(old_doc, old_doc).commands.size(), 0u);
  // The same switch and folder do record a session that has a source.
  EXPECT_FALSE(std::filesystem::exists(env.data_folder() / "command_history.jsonl"));
  // The counterpart of the check above: with a history source set, one command creates the file.
  // Without this step, a wrong file name or a switch without effect would let the test pass.
  script::Session recorded(old_doc);
  recorded.set_history_source("cli");
  recorded.command("units US");
  EXPECT_TRUE(std::filesystem::exists(env.data_folder() / "command_history.jsonl"));
  // The switch is shared by the whole process, so leaving it on would let later tests record their
  // commands.
  script::history::ENABLED = false;
}

}  // namespace
}  // namespace tarvex::testing
