// Row edits by field=value words (add, edit): soil materials found by name or
// number, the fields a row takes, values typed by the field they replace, and
// the project left alone whatever happens to the draft.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "base/errors.h"
#include "operations_fixture.h"
#include "script/commands.h"
#include "script/session.h"

namespace tarvex::testing {
namespace {

// The driven example with a third material named "2", so that a name and a
// row number disagree.
Json three_materials() {
  Json p = model::example_project("driven");
  // A copy, not a reference, because push_back below may move the array's rows. Its name "2" sits
  // in row 3, so the word "2" could mean this row by name or Dense sand by number.
  Json third = p["materials"][1];
  third["id"] = "m-two";
  third["name"] = "2";
  p["materials"].push_back(third);
  return p;
}

script::KeywordArgs words(std::vector<std::pair<std::string, std::string>> pairs) {
  script::KeywordArgs kv;
  // pairs is the function's own copy, so its strings can be moved out while callers pass a plain
  // braced list.
  for (auto& [name, value] : pairs) kv.add(std::move(name), std::move(value));
  return kv;
}

TEST(SessionMaterialId, FindsByExactNameFirstThenByRow) {
  Session s(three_materials());
  const Json d = s.display_draft();
  // Refers into d, so d has to outlive it. The expected ids are read from the draft because those
  // of the example's own materials are not fixed.
  const Json& m = d["materials"];
  // The look-up tries the name as written, then in any letter case, then a row number counted from
  // 1. Blanks around the word are ignored. "2" gives m-two in row 3, while "1" and "3" match no
  // name and so count as rows.
  const struct {
    const char* typed;
    Json id;
  } cases[] = {
      {"Soft clay", m[0]["id"]},
      {"Dense sand", m[1]["id"]},
      {"dense sand", m[1]["id"]},  // then in any letter case, as choices are named
      {" SOFT CLAY ", m[0]["id"]},
      {"2", "m-two"},  // the name wins over row 2
      {"1", m[0]["id"]},
      {"3", "m-two"},
      {" 1 ", m[0]["id"]},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    EXPECT_EQ(s.material_id(d, c.typed), c.id);
  }
}

TEST(SessionMaterialId, RefusesWithTheListOfNames) {
  Session s(three_materials());
  const Json d = s.display_draft();
  // "0" and "4" lie just outside rows 1 to 3. "Dense sands" shows that a name is not matched by
  // its beginning, and an empty word finds nothing instead of falling back to the first row.
  for (const char* typed : {"0", "4", "Peat", "Dense sands", "", "-1"}) {
    SCOPED_TRACE(typed);
    try {
      s.material_id(d, typed);
      ADD_FAILURE() << "found";
    } catch (const CommandError& e) {
      // The word is quoted as typed, and the names follow in row order.
      EXPECT_EQ(std::string(e.what()), "No material named '" + std::string(typed) +
                                           "'. Materials: Soft clay, Dense sand, 2.");
    }
  }
}

TEST(SessionApply, SetsFieldsInTheirOrderTypedByTheOldValue) {
  Session s(three_materials());
  Json d = s.display_draft();
  // A reference into the draft: apply changes the row through it, so the checks below see the new
  // values without another look-up. The row number passed beside it counts from 1, so index 0 goes
  // with 1.
  Json& load = d["loads"][0];
  s.apply(d, "loads", 1, load,
          words({{"load", "900"}, {"name", " Heavy "}, {"tip_movement", "2,5"}}));
  // The old value is a number, so the text "900" is stored as a floating number and not as a
  // string. A decimal comma is accepted too: "2,5" becomes 2.5.
  EXPECT_TRUE(load["load"].is_number_float());
  EXPECT_EQ(load["load"], 900.0);
  EXPECT_EQ(load["name"], " Heavy ");    // as quoted: a replay of it stores the same
  EXPECT_EQ(load["tip_movement"], 2.5);  // display units: mm

  Json& layer = d["layers"][1];
  // The word material is looked up as in material_id and stored under that key. "2" finds the
  // material of that name, and "1" further down, which names none, means the first row.
  s.apply(d, "layers", 2, layer, words({{"material", "2"}, {"thickness", "12"}}));
  EXPECT_EQ(layer["material_id"], "m-two");
  EXPECT_EQ(layer["thickness"], 12.0);
  s.apply(d, "layers", 2, layer, words({{"material", "1"}}));
  EXPECT_EQ(layer["material_id"], d["materials"][0]["id"]);
  // The draft now says 12, but the session's project keeps its 17: apply does not write the draft
  // back.
  EXPECT_EQ(s.project()["layers"][1]["thickness"], 17.0);
}

TEST(SessionApply, RefusesFieldsTheRowDoesNotTake) {
  Json p = three_materials();
  // Gives shaft_curves a row, so that the cases on that table have something to address.
  p["transfer"]["shaft_curves"] = one_manual_curve();
  Session s(std::move(p));
  const struct {
    // The table's name as the messages show it. The row's path is kept apart because the two can
    // differ: shaft_curves lies under transfer in the project.
    const char* table;
    Location row;
    std::vector<std::pair<std::string, std::string>> pairs;
    const char* sentence;
  } cases[] = {
      {"layers",
       at({"layers", 0u}),
       {{"material_id", "m-two"}},
       "'material_id' is not a field of layers; fields: thickness, material_id, material."},
      {"layers",
       at({"layers", 0u}),
       {{"id", "x"}},
       "'id' is not a field of layers; fields: thickness, material_id, material."},
      {"layers",
       at({"layers", 0u}),
       {{"material", "Peat"}},
       "No material named 'Peat'. Materials: Soft clay, Dense sand, 2."},
      {"sections",
       at({"sections", 0u}),
       {{"id", "x"}},
       "'id' is not a field of sections; fields: name, length, shape, diameter, width, wall, "
       "area, perimeter, base_area, modulus, modulus_bottom, unit_weight, material, "
       "diameter_bottom, nordlund_type."},
      // material is a word of layers only
      {"sections",
       at({"sections", 0u}),
       {{"Length", "3"}},
       "'Length' is not a field of sections; fields: name, length, shape, diameter, width, wall, "
       "area, perimeter, base_area, modulus, modulus_bottom, unit_weight, material, "
       "diameter_bottom, nordlund_type."},
      // another table's field
      {"loads",
       at({"loads", 0u}),
       {{"thickness", "3"}},
       "'thickness' is not a field of loads; fields: name, load, tip_movement."},
      {"shaft_curves",
       at({"transfer", "shaft_curves", 0u}),
       {{"id", "c2"}},
       "'id' is not a field of shaft_curves; fields: name, depth."},
      // points is a field, read by the value parser, which refuses a table
      {"shaft_curves",
       at({"transfer", "shaft_curves", 0u}),
       {{"points", "1"}},
       "shaft_curves row 1: points is a table; change its rows with add / edit / delete."},
      {"loads",
       at({"loads", 0u}),
       {{"load", "heavy"}},
       "loads row 1: load must be a number, not 'heavy'."},
      {"loads", at({"loads", 0u}), {{"load", "inf"}}, "loads row 1: load must be a finite number."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sentence);
    // Each case gets a fresh draft, so a change made by one can't hide in the next.
    Json d = s.display_draft();
    const Json before = d;
    try {
      s.apply(d, c.table, 1, script::value_at(d, c.row), words(c.pairs));
      ADD_FAILURE() << "applied";
    } catch (const CommandError& e) {
      EXPECT_EQ(std::string(e.what()), c.sentence);
    }
    // Holds because each case passes a single pair. With several, those before the refused one
    // would already be in the draft, as the next test shows.
    EXPECT_EQ(d, before);
  }
}

TEST(SessionApply, PairsBeforeAFailureStayInTheDraftOnly) {
  Session s;
  const Json project = s.project();
  Json d = s.display_draft();
  // Pairs are applied one at a time, with no check of the whole list first. load is already 900
  // when colour is refused.
  EXPECT_THROW(s.apply(d, "loads", 2, d["loads"][1], words({{"load", "900"}, {"colour", "red"}})),
               CommandError);
  // apply does not roll back, so a caller that catches the error has to drop the draft instead of
  // storing it.
  EXPECT_EQ(d["loads"][1]["load"], 900.0);
  EXPECT_EQ(s.project(), project);
}

}  // namespace
}  // namespace tarvex::testing
