// cpt fill: the driven example's clay and sand layers filled from the
// example sounding as one undo step, in either unit system, and the refusals.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cpt_fixture.h"
#include "script/values.h"

namespace tarvex::testing {
namespace {

const std::string EXAMPLE_SOUNDING = std::string(TARVEX_TEST_DATA) + "/../../examples/sounding.csv";

// The driven example (clay 0-8 m, sand 8-25 m) in units, with the example
// sounding imported.
std::unique_ptr<Session> sounded(const std::string& project = "driven") {
  auto s = std::make_unique<Session>(project_named(project));
  const Reply r = s->run_line("cpt import " + EXAMPLE_SOUNDING);
  EXPECT_EQ(
      r.text,
      "Imported 261 CPT record(s), 1 line(s) skipped.\nHeader: line 1: \"Depth (m),qc "
      "(MPa),fs (kPa),u2 (kPa)\".\nThe readings are not in use while CPT is off: turn them on "
      "with set options.cpt true.");
  return s;
}

const Json& material(const Json& project, const Json& id) {
  for (const Json& m : project["materials"])
    if (m["id"] == id) return m;
  static const Json none;
  return none;
}

// Why layer 2, sand, gets no friction angle: its top is clay-like.
const std::string PHI_NOTE =
    "Layer 2: phi unavailable: the reading at 8 m that bounds layer 2 gives no friction angle "
    "(clay-like); existing values retained.";

// What the fill says it switched on in the two materials it made.
const std::string GRADED_TWO =
    "Turned on \"Vary parameters through each layer\" for 2 filled materials: values now run "
    "from the layer top to the layer bottom, so enter any other parameter at both ends.";

using CptFill = HandlerTest;

TEST_F(CptFill, FillsTheLayersAsOneStep) {
  auto s = sounded();
  s->set_result(analyzed("driven").result);
  const Json before = s->project();
  const Reply r = s->run_line("cpt fill");
  ASSERT_TRUE(r.ok) << r.text;
  EXPECT_EQ(r.text,
            "Layer 1 (Clay) unit_weight, top -> bottom: 14.7143 -> 17.2823 kN/m\u00b3\n"
            "Layer 1 (Clay) su, top -> bottom: 8.27286 -> 38.6049 kPa\n"
            "Layer 2 (Sand) unit_weight, top -> bottom: 17.2823 -> 19.1518 kN/m\u00b3\n" +
                PHI_NOTE + "\n" + GRADED_TWO);
  EXPECT_EQ(r.data["notes"], Json::array({PHI_NOTE}));
  const Json& changes = r.data["changes"];
  ASSERT_EQ(changes.size(), 3u);
  EXPECT_EQ(changes[0][0], "1");
  EXPECT_EQ(changes[0][1], "Clay");
  EXPECT_EQ(changes[0][2], "unit_weight");
  EXPECT_EQ(changes[0][5], "kN/m\u00b3");
  EXPECT_EQ(changes[1][2], "su");

  // The stored copies hold the values of the change rows.
  const Json& clay = material(s->project(), s->project()["layers"][0]["material_id"]);
  const Json& sand = material(s->project(), s->project()["layers"][1]["material_id"]);
  EXPECT_EQ(clay["name"], "Soft clay \u00b7 CPT 1");
  EXPECT_EQ(sand["name"], "Dense sand \u00b7 CPT 2");
  EXPECT_EQ(clay["gamma"], changes[0][3]);
  EXPECT_EQ(clay["bottom"]["gamma_sat"], changes[0][4]);
  EXPECT_EQ(clay["su_top"], changes[1][3]);
  EXPECT_EQ(clay["su_bottom"], changes[1][4]);
  EXPECT_EQ(sand["gamma"], changes[2][3]);
  EXPECT_EQ(sand["phi"], before["materials"][1]["phi"]);
  EXPECT_EQ(s->project()["materials"].size(), 4u);
  EXPECT_EQ(s->project()["materials"][0], before["materials"][0]);

  EXPECT_EQ(s->undo_stack().size(), 2u);  // the import and the fill
  EXPECT_EQ(s->result(), nullptr);
  s->undo();
  EXPECT_EQ(s->project(), before);
}

// Fills do not pile up: a second fill finds the materials the first made and
// changes nothing; after new readings it updates them in place; materials an
// older version's fills left behind go, with a line, and undo brings them back.
TEST_F(CptFill, RepeatedFillsKeepTheMaterialCount) {
  auto s = sounded();
  ASSERT_TRUE(s->run_line("cpt fill").ok);
  const Json filled = s->project();
  ASSERT_EQ(filled["materials"].size(), 4u);
  EXPECT_EQ(s->run_line("cpt fill").text, "No change.");

  ASSERT_TRUE(s->run_line("edit cpt 2 qc=0.3").ok);  // the top reading of layer 1
  const Reply again = s->run_line("cpt fill");
  ASSERT_TRUE(again.ok) << again.text;
  EXPECT_EQ(again.text.find("Turned on"), std::string::npos) << "graded already: " << again.text;
  ASSERT_EQ(s->project()["materials"].size(), 4u);
  for (int layer = 0; layer < 2; ++layer)
    EXPECT_EQ(s->project()["layers"][layer]["material_id"], filled["layers"][layer]["material_id"]);
  EXPECT_NE(s->project()["materials"][2]["gamma"], filled["materials"][2]["gamma"]);

  // What fills of an older version left: a copy of a copy, used by no layer.
  Json older = s->project();
  Json orphan = older["materials"][2];
  orphan["id"] = "orphan000001";
  orphan["name"] = "Soft clay \u00b7 CPT 1 \u00b7 CPT 1";
  older["materials"].push_back(orphan);
  Session old_project(older);
  const Reply tidied = old_project.run_line("cpt fill");
  ASSERT_TRUE(tidied.ok) << tidied.text;
  EXPECT_EQ(tidied.text.substr(tidied.text.rfind('\n') + 1),
            "Removed 1 unused material made by an earlier fill.");
  EXPECT_EQ(old_project.project()["materials"].size(), 4u);
  old_project.undo();
  EXPECT_EQ(old_project.project(), older);
}

TEST_F(CptFill, UsUnitsAndElevationsStoreTheSameValues) {
  auto si = sounded();
  auto us = sounded("us-elevations");
  const Reply a = si->run_line("cpt fill");
  const Reply b = us->run_line("cpt fill");
  ASSERT_TRUE(a.ok) << a.text;
  ASSERT_TRUE(b.ok) << b.text;
  EXPECT_EQ(b.text.substr(0, b.text.find('\n')),
            "Layer 1 (Clay) unit_weight, top -> bottom: " +
                script::num(a.data["changes"][0][3].get<double>() * 6.365880354264159) + " -> " +
                script::num(a.data["changes"][0][4].get<double>() * 6.365880354264159) + " pcf");
  EXPECT_EQ(b.data["changes"][1][5], "ksf");
  for (int layer = 0; layer < 2; ++layer) {
    const Json& x = material(si->project(), si->project()["layers"][layer]["material_id"]);
    const Json& y = material(us->project(), us->project()["layers"][layer]["material_id"]);
    for (const char* key : {"gamma", "gamma_sat", "su_top", "su_bottom", "phi"}) {
      SCOPED_TRACE(key);
      EXPECT_NEAR(y[key].get<double>(), x[key].get<double>(), 1e-9 * x[key].get<double>());
    }
    EXPECT_NEAR(y["bottom"]["gamma"].get<double>(), x["bottom"]["gamma"].get<double>(), 1e-9);
  }
}

// A drilled shaft whose soils carry no resistance yet, filled from the
// sounding: the fill grades them, so a resistance typed at the top leaves the
// bottom without one, and the input check says which end and which fields.
TEST_F(CptFill, TheCheckNamesTheEndAGradedFillLeavesEmpty) {
  auto s = sounded("drilled");
  for (const char* line : {"edit materials 1 shaft_limit=0 tip_limit=0",
                           "edit materials 2 shaft_limit=0 tip_limit=0", "cpt fill",
                           "edit materials 3 shaft_limit=40"}) {
    const Reply r = s->run_line(line);
    ASSERT_TRUE(r.ok) << line << ": " << r.text;
  }
  const std::string name = s->project()["materials"][2]["name"];
  const std::string check = s->run_line("check").text;
  EXPECT_NE(check.find(name +
                       ": enter the shaft or tip resistance (Unit shaft resistance / limit and Unit "
                       "tip resistance / limit are both zero at the layer bottom, so this soil "
                       "carries no load)."),
            std::string::npos)
      << check;
}

TEST_F(CptFill, Refusals) {
  Json no_reach = project_named("driven");
  no_reach["cpt"] = readings();  // down to 5 m only
  // Readings down to 30 m, none with cone resistance: none is valid.
  Json invalid = project_named("driven");
  for (double depth = 1; depth <= 30; depth += 1)
    invalid["cpt"].push_back({{"depth", depth}, {"qc", 0.0}, {"fs", 10.0}, {"u2", 0.0}});
  // The readings without effective stress are passed over down to the last
  // one before the bottom reading.
  const auto invalid_readings = [](const char* bounds) {
    return std::string("the readings at ") + bounds +
           " could not be interpreted (a valid reading needs finite depth >= 0 and positive qc, "
           "qt and fs); existing values retained.\n";
  };
  const std::string INVALID_1 = invalid_readings("7 m and 8 m that bound layer 1");
  const std::string INVALID_2 = invalid_readings("24 m and 25 m that bound layer 2");
  const struct {
    Json project;
    std::string line;
    std::string text;
  } cases[] = {
      {project_named("driven"), "cpt fill x=1", "Usage: cpt fill"},
      {project_named("driven"), "cpt fill now", "Usage: cpt fill"},
      {project_named("driven"), "cpt fill", "No CPT readings: import or add CPT data first."},
      {no_reach, "cpt fill",
       "No layer values to apply.\n"
       "Layer 1: CPT readings do not reach the layer bottom.\n"
       "Layer 2: CPT readings do not reach the layer bottom."},
      {invalid, "cpt FILL",
       "No layer values to apply.\n"
       "Layer 1: unit_weight unavailable: " +
           INVALID_1 + "Layer 1: su unavailable: " + INVALID_1 +
           "Layer 2: unit_weight unavailable: " + INVALID_2 +
           "Layer 2: phi unavailable: " + INVALID_2.substr(0, INVALID_2.size() - 1)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    Session s(c.project);
    give_history(s);
    const State before(s);
    const Reply r = s.run_line(c.line);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.text, c.text);
    before.expect_held_by(s);
  }
}

}  // namespace
}  // namespace tarvex::testing
