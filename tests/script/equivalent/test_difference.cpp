// The walk of two display drafts: which set, add, edit, delete and note lines
// a change gives, in which order, and the row numbers they name.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "equivalent_fixture.h"
#include "model/drafts.h"
#include "model/examples.h"
#include "script/equivalent.h"

namespace tarvex::testing {
namespace {

using base::Json;
using script::difference;

// The example goes through convert to "SI" because the walk takes display drafts, not stored
// projects. The figures in the expected lines, such as gamma=18.0, are therefore display values.
Json driven_draft() { return model::convert(model::example_project("driven"), "SI"); }

// The value is a double, so load("A", 9) appears as load=9.0 in an expected line although the case
// writes a whole number. The row has no id, so two rows made with the same arguments are equal.
Json load(const std::string& name, double value) {
  return {{"name", name}, {"load", value}, {"tip_movement", 0.0}};
}

// Two points, the first at the origin, so the expected text of a curve is "0.0,0.0; 5.0," followed
// by the resistance. The id is a separate argument so that a case can change the id alone and keep
// the rest equal.
Json curve(const std::string& id, const std::string& name, double depth, double resistance) {
  return {{"id", id},
          {"name", name},
          {"depth", depth},
          {"points", Json::array({{{"movement", 0.0}, {"resistance", 0.0}},
                                  {{"movement", 5.0}, {"resistance", resistance}}})}};
}

// A material like the first of the driven example, under another name and id.
Json material_like(const Json& d, const std::string& id, const std::string& name) {
  // The copy keeps the family and gamma of the first material, which is why the expected add lines
  // of a new material go on with family="Clay" gamma=18.0 after the name.
  Json m = d["materials"][0];
  m["id"] = id;
  m["name"] = name;
  // Zero bottom values of a new row give no set line. Clearing them here means that the set lines
  // a case expects come from the bottom values it sets itself.
  for (auto& item : m["bottom"].items()) item.value() = 0.0;
  return m;
}

// One change and the lines it must give. The edit may touch both sides, since some changes need
// rows that the driven example does not have.
struct WalkCase {
  // Names the case in a failure report; it takes no part in the comparison.
  std::string what;
  // Edits the old and the new draft, both starting as the driven example.
  std::function<void(Json& old, Json& now)> change;
  // Compared in order and by count, so a line too many or in the wrong place fails as well. An
  // entry ending in " ..." fixes just the beginning of a line.
  std::vector<std::string> lines;
};

// The path starts empty, so the lines name their targets from the top of the draft, as in
// info.name. The new draft goes in twice, first as the value compared with the old one and again
// after the path.
std::vector<std::string> walk(const Json& old, const Json& now) {
  std::vector<std::string> out;
  difference(old, now, "", now, out);
  return out;
}

// Holds the walk to its order as well as its wording: nested set lines before the edit line of
// their row, a new row before the set lines that name it, and deletes from the highest row down.
TEST(Difference, WritesEachKindOfChange) {
  const std::vector<WalkCase> cases = {
      {"equal drafts", [](Json&, Json&) {}, {}},
      {"row ids and the blank marker only",
       [](Json& old, Json& now) {
         // The marker, a section id and a curve id differ together, and the list of expected lines
         // is empty, so a line caused by one of the three fails the case.
         now["_blank"] = true;
         now["sections"][0]["id"] = "other";
         old["transfer"]["shaft_curves"] = {curve("c1", "Upper", 3.0, 30.0)};
         now["transfer"]["shaft_curves"] = {curve("c9", "Upper", 3.0, 30.0)};
       },
       {}},
      {"a material given a new id with its layer",
       [](Json&, Json& now) {
         // The layer follows the new id and still points to row 1. The material itself gives no
         // line, but the layer's material_id has changed and is written, as an edit that names the
         // same material again.
         now["materials"][0]["id"] = 7;
         now["layers"][0]["material_id"] = 7;
       },
       // The layer names its material by name, which is the same.
       {"edit layers 1 material=\"Soft clay\""}},
      {"numbers compare by value", [](Json&, Json& now) { now["sections"][0]["length"] = 20; }, {}},
      {"project name",
       [](Json&, Json& now) { now["info"]["name"] = "Pier 7"; },
       {"set info.name \"Pier 7\""}},
      {"capacity methods",
       [](Json&, Json& now) {
         // The list becomes one word joined by commas. Without a blank inside, it needs no quotes.
         now["capacity"]["methods"] = {"API", "USACE"};
       },
       {"set capacity.methods API,USACE"}},
      {"a method with a blank",
       [](Json&, Json& now) {
         // One blank is enough to put the quotes around the whole joined list, not just around the
         // name that holds it.
         now["capacity"]["methods"] = {"API", "Revised Lambda"};
       },
       {"set capacity.methods \"API,Revised Lambda\""}},
      {"a value becoming null",
       [](Json&, Json& now) { now["info"]["date"] = nullptr; },
       {"# set info.date (value not expressible as a command)"}},
      {"a text with both quotes",
       [](Json&, Json& now) { now["info"]["name"] = "5' 6\""; },
       {"set info.name \"5' 6\"'\"'"}},
      {"a record whose keys changed",
       [](Json&, Json& now) { now["solver"]["extra"] = 1; },
       {"# set solver (value not expressible as a command)"}},
      {"a table that is no longer a list",
       [](Json&, Json& now) { now["loads"] = "none"; },
       {"set loads \"none\""}},
      {"length and diameter of section 2",
       [](Json& old, Json& now) {
         // The example has a single section, so a second one goes into both drafts. It is pushed
         // to the old draft before its diameter and length change, which leaves those two fields
         // as the difference.
         Json second = old["sections"][0];
         second["id"] = "s2";
         second["name"] = "Tip";
         old["sections"].push_back(second);
         // Diameter is changed before length, yet the line gives length first: the order comes
         // from the row and not from the edits.
         second["diameter"] = 500.0;
         second["length"] = 12.5;
         now["sections"].push_back(second);
       },
       {"edit sections 2 length=12.5 diameter=500.0"}},
      {"a material's name and a bottom value",
       [](Json&, Json& now) {
         // Row 1 changes in a plain field and inside bottom. An edit line carries just the plain
         // fields, so the bottom value gets a set line of its own, placed before the edit of that
         // row. The whole number 34 is written without a decimal part.
         now["materials"][0]["name"] = "Firm clay";
         now["materials"][0]["bottom"]["phi"] = 5.5;
         now["materials"][1]["phi"] = 34;
       },
       {"set materials.1.bottom.phi 5.5", "edit materials 1 name=\"Firm clay\"",
        "edit materials 2 phi=34"}},
      {"a layer's material",
       [](Json&, Json& now) { now["layers"][1]["material_id"] = now["materials"][0]["id"]; },
       {"edit layers 2 material=\"Soft clay\""}},
      {"a layer's material that is missing",
       [](Json&, Json& now) {
         // No material has this id, so there is no name to write and the change becomes a note.
         // The thickness of the same layer can still be expressed and keeps its edit line.
         now["layers"][1]["material_id"] = "gone";
         now["layers"][1]["thickness"] = 18.0;
       },
       {"# layers 2: material_id changed (not expressible as a command)",
        "edit layers 2 thickness=18.0"}},
      {"curve points",
       [](Json& old, Json& now) {
         // Points are written as one complete list even when a single value differs, so the
         // unchanged origin is repeated in the expected line.
         old["transfer"]["shaft_curves"] = {curve("c1", "Upper", 3.0, 30.0)};
         now["transfer"]["shaft_curves"] = {curve("c1", "Upper", 3.0, 42.5)};
         // The added point has a smaller movement than the one before it and stays last: points
         // are written in list order, not sorted. It also fixes the spelling of a small number,
         // 1e-05, and of a negative zero, -0.0.
         now["transfer"]["shaft_curves"][0]["points"].push_back(
             {{"movement", 1e-05}, {"resistance", -0.0}});
       },
       {"set shaft_curves.1.points 0.0,0.0; 5.0,42.5; 1e-05,-0.0"}},
      {"row 2 of 4 deleted",
       [](Json& old, Json& now) {
         // Leaving out row 2 of the old table gives exactly the new one, so one delete is enough
         // and C and D are not rewritten.
         old["loads"] = {load("A", 1), load("B", 2), load("C", 3), load("D", 4)};
         now["loads"] = {load("A", 1), load("C", 3), load("D", 4)};
       },
       {"delete loads 2"}},
      {"one of two equal neighbours deleted",
       [](Json& old, Json& now) {
         // Dropping row 2, 3 or 4 would leave the same table. The first of the equal run is named,
         // although the two lists compared side by side first differ at row 4, where B meets C.
         old["loads"] = {load("A", 1), load("B", 2), load("B", 2), load("B", 2), load("C", 3)};
         now["loads"] = {load("A", 1), load("B", 2), load("B", 2), load("C", 3)};
       },
       {"delete loads 2"}},
      {"the last row deleted",
       [](Json& old, Json& now) {
         // The lists agree up to the end of the shorter one, so the surplus row is the last.
         old["loads"] = {load("A", 1), load("B", 2)};
         now["loads"] = {load("A", 1)};
       },
       {"delete loads 2"}},
      {"one row fewer and another changed",
       [](Json& old, Json& now) {
         // No single delete turns the old table into the new one, because A has changed too. The
         // table is rebuilt: deletes run from row 3 down so that the remaining row numbers stay
         // valid, then the new rows are added in order.
         old["loads"] = {load("A", 1), load("B", 2), load("C", 3)};
         now["loads"] = {load("A", 9), load("C", 3)};
       },
       {"delete loads 3", "delete loads 2", "delete loads 1",
        "add loads name=\"A\" load=9.0 tip_movement=0.0",
        "add loads name=\"C\" load=3.0 tip_movement=0.0"}},
      {"an appended curve",
       [](Json& old, Json& now) {
         // The old rows are an unchanged beginning of the new table, so just the second curve is
         // added. Its points do not fit in an add line and follow as a set line for row 2, the
         // place the new row takes.
         old["transfer"]["shaft_curves"] = {curve("c1", "Upper", 3.0, 30.0)};
         now["transfer"]["shaft_curves"] = {curve("c1", "Upper", 3.0, 30.0),
                                            curve("c2", "Lower", 12.0, 55.0)};
       },
       {"add shaft_curves name=\"Lower\" depth=12.0",
        "set shaft_curves.2.points 0.0,0.0; 5.0,55.0"}},
      {"an appended tip point",
       [](Json&, Json& now) {
         // A single add with no delete before it is expected, so this relies on the driven draft
         // having no tip points. The whole number 100 keeps its spelling beside 2.5.
         now["transfer"]["tip_points"] = {{{"movement", 2.5}, {"resistance", 100}}};
       },
       {"add tip_points movement=2.5 resistance=100"}},
      {"an appended material with zero bottom values",
       [](Json&, Json& now) {
         Json m = material_like(now, "m3", "Peat");
         // A negative zero counts as zero here and gives no set line, unlike the -0.0 inside a
         // list of points, which is written out.
         m["bottom"]["phi"] = -0.0;
         now["materials"].push_back(m);
       },
       {"add materials name=\"Peat\" family=\"Clay\" gamma=18.0 ..."}},
      {"an appended material with bottom values",
       [](Json&, Json& now) {
         Json m = material_like(now, "m3", "Peat");
         // Of the three bottom values set, gamma 17.5 and user_tip 3 are written, while phi is
         // skipped because a whole-number 0 counts as zero just as 0.0 does. The lines name row 3
         // because the example has two materials.
         m["bottom"]["gamma"] = 17.5;
         m["bottom"]["phi"] = 0;
         m["bottom"]["user_tip"] = 3;
         now["materials"].push_back(m);
       },
       {"add materials name=\"Peat\" family=\"Clay\" gamma=18.0 ...",
        "set materials.3.bottom.gamma 17.5", "set materials.3.bottom.user_tip 3"}},
      {"a row inserted at the top of three",
       [](Json& old, Json& now) {
         // The new row stands before the old ones, so the old table is neither a beginning of the
         // new one nor one row away by a delete. The three rows are deleted from the bottom up and
         // four are added, each followed by its points under the row number it has just received.
         old["transfer"]["shaft_curves"] = {curve("a", "A", 1.0, 10.0), curve("b", "B", 2.0, 20.0),
                                            curve("c", "C", 3.0, 30.0)};
         now["transfer"]["shaft_curves"] = old["transfer"]["shaft_curves"];
         now["transfer"]["shaft_curves"].insert(now["transfer"]["shaft_curves"].begin(),
                                                curve("n", "N", 0.5, 5.0));
       },
       {"delete shaft_curves 3", "delete shaft_curves 2", "delete shaft_curves 1",
        "add shaft_curves name=\"N\" depth=0.5", "set shaft_curves.1.points 0.0,0.0; 5.0,5.0",
        "add shaft_curves name=\"A\" depth=1.0", "set shaft_curves.2.points 0.0,0.0; 5.0,10.0",
        "add shaft_curves name=\"B\" depth=2.0", "set shaft_curves.3.points 0.0,0.0; 5.0,20.0",
        "add shaft_curves name=\"C\" depth=3.0", "set shaft_curves.4.points 0.0,0.0; 5.0,30.0"}},
      {"a new layer whose material is missing",
       [](Json&, Json& now) {
         // An add without its material would give a different layer, so the whole row becomes a
         // note, its thickness included.
         now["layers"].push_back({{"thickness", 5.0}, {"material_id", "gone"}});
       },
       {"# add layers (row not expressible)"}},
      {"a new load case whose name has both quotes",
       [](Json&, Json& now) { now["loads"].push_back(load("5' 6\"", 1)); },
       {"add loads name=\"5' 6\"'\"' load=1.0 tip_movement=0.0"}},
      {"a material added before the layer that uses it",
       [](Json&, Json& now) {
         // The edit of layer 1 names Peat, which must exist by then, so the add has to come first.
         // The mode is changed last in this case but written first, ahead of the table lines.
         now["materials"].push_back(material_like(now, "m3", "Peat"));
         now["layers"][0]["material_id"] = "m3";
         now["options"]["mode"] = "settlement";
       },
       {"set options.mode \"settlement\"", "add materials name=\"Peat\" family=\"Clay\" ...",
        "edit layers 1 material=\"Peat\""}},
  };
  // The size check in expect_lines is an ASSERT, which leaves that helper and not this loop, so a
  // failed case does not stop the ones after it.
  for (const WalkCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Built anew for each case, and now is a copy of it, so a difference comes from the case's own
    // edit and not from an earlier one.
    Json old = driven_draft();
    Json now = old;
    c.change(old, now);
    expect_lines(walk(old, now), c.lines);
  }
}

// Calls nested_rows directly with one value of each kind. In bottom, the values 0, -0.0, "", false
// and null give no line, while true, text and a negative number do. The plain field name is left
// out too, and the list h becomes a note.
TEST(Difference, NestedFieldsOfANewRow) {
  const Json row = {{"name", "x"},
                    {"points", Json::array({{{"movement", 1.0}, {"resistance", 2}}})},
                    {"bottom",
                     {{"a", 0},
                      {"b", -0.0},
                      {"c", ""},
                      {"d", false},
                      {"e", nullptr},
                      {"f", true},
                      {"g", "Sand"},
                      {"h", Json::array({1})},
                      {"i", -2.5}}},
                    {"top", {{"z", 1}}}};
  std::vector<std::string> out;
  // Table name and row number form the start of the path, so row 4 gives materials.4.points and
  // materials.4.bottom.f.
  script::nested_rows("materials", 4, row, out);
  EXPECT_EQ(out, (std::vector<std::string>{
                     "set materials.4.points 1.0,2", "set materials.4.bottom.f true",
                     "set materials.4.bottom.g \"Sand\"",
                     "# set materials.4.bottom.h (value not expressible)",
                     "set materials.4.bottom.i -2.5", "set materials.4.top.z 1"}));

  // Cleared so that the second call is judged on its own lines. An empty list of points must give
  // none.
  out.clear();
  script::nested_rows("shaft_curves", 1, {{"name", "x"}, {"points", Json::array()}}, out);
  EXPECT_TRUE(out.empty());
}

TEST(Difference, LinesThatTouchATable) {
  // What counts is an add, edit or delete line, a set whose path starts with a table, and the note
  // that begins with a table name and row. The notes "# set materials..." and "# add layers" do
  // not count although they mention a table, and neither does transfer.shaft_source. The blanks
  // and the tab after set check that the gap may have any width.
  const std::vector<std::pair<std::string, bool>> cases = {
      {"add loads name=\"A\"", true},
      {"edit layers 1 thickness=2.0", true},
      {"delete cpt 3", true},
      {"set materials.1.bottom.gamma 2.0", true},
      {"set shaft_curves.1.points 0.0,0.0", true},
      {"set  \t tip_points.2.movement 1.0", true},
      {"# layers 2: material_id changed (not expressible as a command)", true},
      {"set options.mode \"settlement\"", false},
      {"set transfer.shaft_source \"Manual\"", false},
      {"set curves.1.points 0,0", false},  // an alias, never written by the walk
      {"# set materials.1.name (value not expressible as a command)", false},
      {"# add layers (row not expressible)", false},
      {"units US", false},
      {"set", false},
      {"", false},
  };
  for (const auto& [line, touches] : cases)
    EXPECT_EQ(script::is_table_command(line), touches) << line;
}

// The two materials share a name and differ in id, so the expected form of the first layer, row 2
// and "Clay", can only come from following m2 to its row. The second layer points to an id that no
// material has and gets null.
TEST(NormalForm, DropsIdsAndNamesLayerMaterialsByRowAndName) {
  const Json p = {
      {"_blank", false},
      {"info", {{"name", "P"}, {"id", 3}}},
      {"materials",
       {{{"id", "m1"}, {"name", "Clay"}, {"bottom", {{"id", 1}, {"gamma", 2.0}}}},
        {{"id", "m2"}, {"name", "Clay"}}}},
      {"layers",
       {{{"thickness", 1.0}, {"material_id", "m2"}}, {{"thickness", 2.0}, {"material_id", "x"}}}},
      {"transfer",
       {{"shaft_curves", {{{"id", "c"}, {"points", {{{"id", 1}, {"movement", 0}}}}}}}}}};
  // Kept to show that normal works on a copy: p must equal it after the call.
  const Json copy = p;
  // Ids are gone at every depth used in p: in info, in a material, in its bottom, in a curve and
  // in a point. The blank marker goes too, though its value is false.
  const Json want = {
      {"info", {{"name", "P"}}},
      {"materials", {{{"name", "Clay"}, {"bottom", {{"gamma", 2.0}}}}, {{"name", "Clay"}}}},
      {"layers",
       {{{"thickness", 1.0}, {"material_id", {2, "Clay"}}},
        {{"thickness", 2.0}, {"material_id", nullptr}}}},
      {"transfer", {{"shaft_curves", {{{"points", {{{"movement", 0}}}}}}}}}};
  EXPECT_EQ(script::normal(p), want);
  EXPECT_EQ(p, copy) << "the argument is not changed";

  // Two materials of one name: a layer moved from one to the other differs.
  Json moved = p;
  // The layer goes from row 2 to row 1. Both are called Clay, so the row number alone tells [1,
  // "Clay"] from [2, "Clay"].
  moved["layers"][0]["material_id"] = "m1";
  EXPECT_FALSE(base::value_equals(script::normal(moved), script::normal(p)));
  // A re-created material with a new id is the same.
  Json recreated = p;
  // The id changes in the material and in the layer together, so the layer still resolves to row 2
  // and the normal forms agree.
  recreated["materials"][1]["id"] = "new";
  recreated["layers"][0]["material_id"] = "new";
  EXPECT_EQ(script::normal(recreated), script::normal(p));
}

}  // namespace
}  // namespace tarvex::testing
