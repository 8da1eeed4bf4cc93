#include <algorithm>
#include <string>

#include <gtest/gtest.h>

#include "../support/examples_fixed.h"
#include "base/json.h"
#include "engine/analysis/notes.h"
#include "engine/laws/charts.h"
#include "engine/laws/spt.h"
#include "engine/profile/profile.h"

namespace tarvex::engine {
namespace {

using base::Json;

// The driven example (clay 0-8 m over sand 8-25 m, tip at 20 m) with the
// sand's friction angle left to the SPT correlation.
Json spt_sand(double n60) {
  Json p = testing::fixed_example("driven");
  p["materials"][1]["phi"] = 0.0;
  p["materials"][1]["n60"] = n60;
  return p;
}

const char* TAIL =
    " within the layer and the tip resistance can fall as the pile is lengthened. Check "
    "neighbouring lengths or enter an explicit critical depth.";

TEST(UsaceDcShift, SptSandAcrossClassLimitGivesNote) {
  // N60 20: the angle spans 32.6 to 35.7 degrees through the sand (10B and 15B).
  const Json p20 = spt_sand(20.0);
  const Profile profile(p20);
  const auto note = usace_dc_shift(p20, profile);
  ASSERT_TRUE(note.has_value());
  EXPECT_EQ(note->text,
            std::string("USACE critical depth in SPT sand Dense sand: the SPT friction angle spans "
                        "32.6\u00b0\u201335.7\u00b0, so the automatic Dc changes between 10B/15B") +
                TAIL);
  EXPECT_EQ(note->record["values"], Json::parse(R"([[32.6, "angle"], [35.7, "angle"]])"));

  // N60 25 spans 33.8 to 36.99 degrees: 15B/20B, the maximum shown as 37.
  const Json p25 = spt_sand(25.0);
  const auto upper = usace_dc_shift(p25, Profile(p25));
  ASSERT_TRUE(upper.has_value());
  EXPECT_NE(upper->text.find(
                "spans 33.8\u00b0\u201337\u00b0, so the automatic Dc changes between 15B/20B"),
            std::string::npos);
}

TEST(UsaceDcShift, NothingOutsideItsCase) {
  struct Case {
    const char* what;
    void (*apply)(Json&);
  };
  const Case cases[] = {
      {"one class (all below 33)", [](Json& p) { p["materials"][1]["n60"] = 8.0; }},
      {"one class (all from 36)", [](Json& p) { p["materials"][1]["n60"] = 40.0; }},
      {"entered friction angle", [](Json& p) { p["materials"][1]["phi"] = 30.0; }},
      {"entered critical depth", [](Json& p) { p["materials"][1]["critical_depth"] = 6.0; }},
      {"no blow count", [](Json& p) { p["materials"][1]["n60"] = 0.0; }},
      {"blow count null", [](Json& p) { p["materials"][1]["n60"] = nullptr; }},
      {"stress option", [](Json& p) { p["capacity"]["usace_dc"] = "3500 psf"; }},
      {"negative USACE Nq", [](Json& p) { p["materials"][1]["usace_nq"] = -1.0; }},
      {"silt", [](Json& p) { p["materials"][1]["family"] = "Silt"; }},
      {"graded, bottom angle entered",
       [](Json& p) {
         p["materials"][1]["gradient"] = true;
         p["materials"][1]["bottom"] = Json{{"phi", 34.0}};
       }},
      {"graded, bottom critical depth entered",
       [](Json& p) {
         p["materials"][1]["gradient"] = true;
         p["materials"][1]["bottom"] = Json{{"critical_depth", 5.0}};
       }},
      {"tip below the last layer", [](Json& p) { p["layers"][1]["thickness"] = 11.0; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Json p = spt_sand(20.0);
    c.apply(p);
    EXPECT_FALSE(usace_dc_shift(p, Profile(p)).has_value());
  }
  // The option named explicitly as "Diameter" is the automatic critical depth.
  Json p = spt_sand(20.0);
  p["capacity"]["usace_dc"] = "Diameter";
  EXPECT_TRUE(usace_dc_shift(p, Profile(p)).has_value());
  // Graded with blank bottom angle and critical depth: still judged.
  p["materials"][1]["gradient"] = true;
  p["materials"][1]["bottom"] = Json{{"phi", 0.0}, {"critical_depth", nullptr}};
  EXPECT_TRUE(usace_dc_shift(p, Profile(p)).has_value());
}

TEST(UsaceDcShift, TipOnInterfaceBelongsToUpperLayer) {
  // Tip exactly at 8 m, the clay/sand boundary: judged for the clay, no note.
  Json p = spt_sand(20.0);
  p["sections"][0]["length"] = 8.0;
  EXPECT_FALSE(usace_dc_shift(p, Profile(p)).has_value());

  // The SPT sand above the boundary and a clay below: the sand is judged.
  Json q = spt_sand(20.0);
  q["layers"][0]["material_id"] = q["materials"][1]["id"];
  q["layers"][0]["thickness"] = 20.0;
  q["layers"][1]["material_id"] = q["materials"][0]["id"];
  q["water"]["enabled"] = false;
  q["materials"][1]["name"] = "Sand {A}";
  const auto note = usace_dc_shift(q, Profile(q));
  ASSERT_TRUE(note.has_value());
  EXPECT_EQ(note->text.rfind("USACE critical depth in SPT sand Sand {A}: the SPT", 0), 0u);
  EXPECT_EQ(
      note->record["template"].get<std::string>().rfind(
          "USACE critical depth in SPT sand Sand {{A}}: the SPT friction angle spans {0}\u2013{1}",
          0),
      0u);
}

TEST(SandAngles, SampledDepths) {
  // Clay above 8 m: the stress in the sand layer 8-25 m passes 20 psi once.
  const Profile profile(spt_sand(20.0));
  const std::vector<double> angles = sand_angles(profile, 8.0, 25.0);
  ASSERT_EQ(angles.size(), 4u);  // both ends and the 20 psi bracket
  EXPECT_DOUBLE_EQ(angles[1], angles[2]);
  EXPECT_GT(angles.front(), angles[1]);
  EXPECT_GT(angles[1], angles.back());

  // The clay layer 0-8 m stays below 20 psi: its two ends only.
  EXPECT_EQ(sand_angles(profile, 0.0, 8.0).size(), 2u);

  // A graded sand: 201 depths plus the bracket of the knot it passes.
  Json graded = spt_sand(20.0);
  graded["materials"][1]["gradient"] = true;
  graded["materials"][1]["bottom"] = Json{{"n60", 30.0}};
  const std::size_t n = sand_angles(Profile(graded), 8.0, 25.0).size();
  EXPECT_GE(n, 202u);
  EXPECT_LE(n, 203u);
}

TEST(SandAngles, KnotTestIsStrict) {
  // 1 m of soil weighing exactly 20 psi over a light sand: the stress at the
  // sand's top equals the knot, so the knot is not bracketed.
  Json p = spt_sand(20.0);
  p["water"]["enabled"] = false;
  p["materials"][0]["gamma"] = 20 * PSI;
  p["materials"][1]["gamma"] = 10.0;
  p["layers"][0]["thickness"] = 1.0;
  p["layers"][1]["thickness"] = 9.0;
  p["sections"][0]["length"] = 9.0;
  const Profile profile(p);
  ASSERT_EQ(profile.stress(1.0), 20 * PSI);
  EXPECT_EQ(sand_angles(profile, 1.0, 10.0).size(), 2u);
  // Just above the top the stress is below the knot: bracketed.
  EXPECT_EQ(sand_angles(profile, 0.999, 10.0).size(), 4u);
}

}  // namespace
}  // namespace tarvex::engine
