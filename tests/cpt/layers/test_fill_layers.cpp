// Filling clay and sand layers from a sounding: the proposed copies of the
// materials, the change rows in display units, and a note for every layer or
// value left as it was.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "cpt/cpt_layers.h"
#include "model/project.h"

namespace {

using namespace tarvex::cpt;
using tarvex::base::Json;

// Builds an interpreted reading by hand, so these tests do not depend on interpret(). The
// effective stress is a fixed positive value, and phi_valid follows from whether an angle was
// given. Leaving phi out gives a reading without a friction angle; an su of 0 stands for one
// without undrained strength.
Interpreted filled_reading(double depth, double unit_weight, double su,
                           std::optional<double> phi = {}) {
  Interpreted r;
  r.depth = depth;
  r.valid = true;
  r.effective_stress = 10.0;
  r.unit_weight = unit_weight;
  r.su = su;
  r.phi = phi;
  r.phi_valid = phi.has_value();
  return r;
}

// Class 5 is what makes a note about a missing friction angle end in "(clay-like)". The reading is
// taken by value, so the argument stays as it was.
Interpreted clay_like(Interpreted r) {
  r.ic_type = 5;
  return r;
}

// At 1 m 17 kN/m³ and 30 kPa, at 3 m 19 and 50, at 5 m 19.5 and 60.
const std::vector<Interpreted> SOUNDING{filled_reading(1, 17, 30), filled_reading(3, 19, 50),
                                        filled_reading(5, 19.5, 60)};

// Starts from the model's default material and switches the gradient off, so a fill has to turn it
// on. The strengths 25 and 35 differ from the 20 and 40 that SOUNDING gives a layer from 0 to 2 m,
// which lets a test tell a filled value from a retained one.
Json material(const std::string& id, const std::string& name, const std::string& family) {
  Json m = tarvex::model::material();
  m["id"] = id;
  m["name"] = name;
  m["family"] = family;
  m["gradient"] = false;
  m["su_top"] = 25.0;
  m["su_bottom"] = 35.0;
  m["phi"] = 31.0;
  m["e50"] = 0.007;
  return m;
}

// Soil 1 (Clay), Sand 1, Silt 1; one layer per thickness, all of Soil 1
// unless ids say otherwise.
Json project(const std::vector<double>& thicknesses, std::vector<std::string> ids = {}) {
  Json p = tarvex::model::new_project();
  p["materials"] =
      Json::array({material("soil1", "Soil 1", "Clay"), material("sand1", "Sand 1", "Sand"),
                   material("silt1", "Silt 1", "Silt")});
  p["layers"] = Json::array();
  for (std::size_t i = 0; i < thicknesses.size(); ++i)
    p["layers"].push_back(
        {{"thickness", thicknesses[i]}, {"material_id", i < ids.size() ? ids[i] : "soil1"}});
  // With the water table on, the fill also compares unit weights with the weight of water. Tests
  // that do not want that check switch it off.
  p["water"]["enabled"] = true;
  p["water"]["depth"] = 0.5;
  return p;
}

// Finds the material a layer points to. The result refers into the proposal, so the proposal must
// outlive it and must not have its materials changed meanwhile.
const Json& material_of(const Json& proposal, const Json& layer) {
  for (const Json& m : proposal["materials"])
    if (m["id"] == layer["material_id"]) return m;
  // Static because a reference to it is returned. An id that matches no material gives this null
  // value.
  static const Json none;
  return none;
}

void expect_change(const LayerChange& c, const std::string& layer, const std::string& family,
                   const std::string& field, double top, double bottom, const std::string& unit) {
  EXPECT_EQ(c.layer, layer);
  EXPECT_EQ(c.family, family);
  EXPECT_EQ(c.field, field);
  // The tolerance is relative, so one helper serves values of any size: for 114.6 pcf it allows
  // about 1.1e-7, for 0.42 ksf about 4e-10.
  EXPECT_NEAR(c.top, top, 1e-9 * std::abs(top));
  EXPECT_NEAR(c.bottom, bottom, 1e-9 * std::abs(bottom));
  EXPECT_EQ(c.unit, unit);
}

TEST(FillLayers, OneClayLayer) {
  const Json p = project({2.0});
  // Kept to show that fill_layers works on a copy and leaves its input alone.
  const Json before = p;
  const LayerFill f = fill_layers(p, SOUNDING, "SI");
  EXPECT_EQ(p, before);
  EXPECT_TRUE(f.notes.empty());

  const Json& materials = f.proposal["materials"];
  // The three original materials and one copy, which is appended at the end.
  ASSERT_EQ(materials.size(), 4u);
  EXPECT_EQ(materials[0], p["materials"][0]);  // Soil 1 stays
  const Json& copy = materials[3];
  EXPECT_EQ(f.proposal["layers"][0]["material_id"], copy["id"]);
  const std::string id = copy["id"];
  EXPECT_EQ(id.size(), 12u);
  EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos);
  EXPECT_EQ(copy["name"], "Soil 1 \u00b7 CPT 1");
  EXPECT_EQ(copy["gradient"], true);
  // The readings at 1 m and 3 m bound the layer from 0 to 2 m. Their line rises 1 kN/m³ per metre,
  // so 17 at 1 m gives 16 at the top and 18 at the bottom. The strength rises 10 kPa per metre,
  // giving 20 and 40. The moist and saturated unit weights take the same values.
  EXPECT_NEAR(copy["gamma"].get<double>(), 16.0, 1e-12);
  EXPECT_NEAR(copy["gamma_sat"].get<double>(), 16.0, 1e-12);
  EXPECT_NEAR(copy["bottom"]["gamma"].get<double>(), 18.0, 1e-12);
  EXPECT_NEAR(copy["bottom"]["gamma_sat"].get<double>(), 18.0, 1e-12);
  EXPECT_NEAR(copy["su_top"].get<double>(), 20.0, 1e-12);
  EXPECT_NEAR(copy["su_bottom"].get<double>(), 40.0, 1e-12);
  // Every other bottom value was made equal to the material's top value.
  const Json& soil = p["materials"][0];
  for (const auto& [key, value] : copy["bottom"].items()) {
    if (key == "gamma" || key == "gamma_sat") continue;
    SCOPED_TRACE(key);
    EXPECT_EQ(value, soil[key]);
  }
  // The loop above visits just the keys the copy has, so it would not notice a missing one. This
  // names a value that must be there.
  EXPECT_EQ(copy["bottom"]["e50"], 0.007);
  // Nothing else of the copy changed.
  for (const auto& [key, value] : copy.items()) {
    // These are the fields a clay fill may set; any other key that differs from the original fails
    // below.
    if (key == "id" || key == "name" || key == "gradient" || key == "bottom" || key == "gamma" ||
        key == "gamma_sat" || key == "su_top" || key == "su_bottom")
      continue;
    SCOPED_TRACE(key);
    EXPECT_EQ(value, soil[key]);
  }

  // One row covers both gamma and gamma_sat, so a clay layer gives two rows: unit weight first,
  // then strength.
  ASSERT_EQ(f.changes.size(), 2u);
  expect_change(f.changes[0], "1", "Clay", "unit_weight", 16.0, 18.0, "kN/m\u00b3");
  expect_change(f.changes[1], "1", "Clay", "su", 20.0, 40.0, "kPa");
}

TEST(FillLayers, UsChangeRowsKeepStoredSiValues) {
  const Json p = project({2.0});
  const LayerFill si = fill_layers(p, SOUNDING, "SI");
  const LayerFill us = fill_layers(p, SOUNDING, "US");
  ASSERT_EQ(us.changes.size(), 2u);
  // The rows are the SI results converted for display: 16 kN/m³ is about 101.85 pcf, and 20 kPa
  // about 0.418 ksf. The stored materials compared below stay in SI.
  expect_change(us.changes[0], "1", "Clay", "unit_weight", 101.85408566822654, 114.58584637675486,
                "pcf");
  expect_change(us.changes[1], "1", "Clay", "su", 0.4177086846630026, 0.8354173693260052, "ksf");
  Json a = si.proposal["materials"][3];
  Json b = us.proposal["materials"][3];
  // Each fill draws new identifiers, so the ids differ between the two runs and must go before the
  // comparison.
  a.erase("id");
  b.erase("id");
  EXPECT_EQ(a, b);
}

TEST(FillLayers, LayersSharingAMaterialGetCopiesOfTheOriginal) {
  const Json p = project({2.0, 2.0, 2.0});
  const LayerFill f = fill_layers(p, SOUNDING, "SI");
  // Three originals and two copies; the third layer is refused and adds none.
  ASSERT_EQ(f.proposal["materials"].size(), 5u);
  const Json& first = material_of(f.proposal, f.proposal["layers"][0]);
  const Json& second = material_of(f.proposal, f.proposal["layers"][1]);
  EXPECT_EQ(first["name"], "Soil 1 \u00b7 CPT 1");
  EXPECT_EQ(second["name"], "Soil 1 \u00b7 CPT 2");
  EXPECT_NE(first["id"], second["id"]);
  // Layer 2 (2-4 m) lies on the line through 3 m and 5 m.
  EXPECT_NEAR(second["gamma"].get<double>(), 18.75, 1e-12);
  // The slope is (19.5 - 19) / 2 = 0.25 kN/m³ per metre, giving 18.75 at 2 m and 19.25 at 4 m. The
  // strength rises 5 kPa per metre: 45 and 55. The line through 1 m and 3 m would have given 18 at
  // the top.
  EXPECT_NEAR(second["bottom"]["gamma"].get<double>(), 19.25, 1e-12);
  EXPECT_NEAR(second["su_top"].get<double>(), 45.0, 1e-12);
  EXPECT_NEAR(second["su_bottom"].get<double>(), 55.0, 1e-12);
  // The third layer (4-6 m) reaches below the last reading.
  EXPECT_EQ(f.proposal["layers"][2]["material_id"], "soil1");
  EXPECT_EQ(f.notes,
            std::vector<std::string>{"Layer 3: CPT readings do not reach the layer bottom."});
  // Two rows for each of the two filled layers, in layer order, so row 2 is the first of layer 2.
  EXPECT_EQ(f.changes.size(), 4u);
  EXPECT_EQ(f.changes[2].layer, "2");
}

TEST(FillLayers, LayersThatCannotBeFilledGetNotes) {
  // A layer of no thickness, after which the next layer starts at the same
  // depth; Silt; a missing material; a Silt layer below the readings, whose
  // refusal comes before its family is looked at.
  std::vector<Interpreted> rows = SOUNDING;
  // Bounds layer 4 from below, while layer 5, from 6 to 8 m, still runs past the last reading.
  rows.push_back(filled_reading(7, 20, 70));
  const Json p = project({0.0, 2.0, 2.0, 2.0, 2.0}, {"soil1", "silt1", "gone", "soil1", "silt1"});
  const LayerFill f = fill_layers(p, rows, "SI");
  EXPECT_EQ(f.notes, (std::vector<std::string>{
                         "Layer 1: Invalid layer depths.",
                         "Layer 2: select Clay or Sand.",
                         "Layer 3: select Clay or Sand.",
                         "Layer 5: CPT readings do not reach the layer bottom.",
                     }));
  ASSERT_EQ(f.changes.size(), 2u);
  // Layer 4 spans 4-6 m: the line through 5 m and 7 m.
  expect_change(f.changes[0], "4", "Clay", "unit_weight", 19.25, 19.75, "kN/m\u00b3");
  // From 60 kPa at 5 m and 70 at 7 m the line rises 5 kPa per metre: 55 at 4 m and 65 at 6 m.
  expect_change(f.changes[1], "4", "Clay", "su", 55.0, 65.0, "kPa");
  // A layer that is refused keeps its material id, even one that names no material.
  EXPECT_EQ(f.proposal["layers"][2]["material_id"], "gone");
  EXPECT_EQ(f.proposal["materials"].size(), 4u);
}

TEST(FillLayers, NothingToFillLeavesTheProjectAsItWas) {
  const Json p = project({2.0}, {"silt1"});
  const LayerFill f = fill_layers(p, SOUNDING, "SI");
  EXPECT_EQ(f.proposal, p);
  EXPECT_TRUE(f.changes.empty());
  EXPECT_EQ(f.notes, std::vector<std::string>{"Layer 1: select Clay or Sand."});
  // The layer is still Silt, yet the note is about the depths: the sounding is checked before the
  // layer's family.
  EXPECT_EQ(fill_layers(p, {}, "SI").notes,
            std::vector<std::string>{"Layer 1: CPT depths must not decrease."});
}

TEST(FillLayers, UnitWeightBelowWaterOnlyWithTheWaterTable) {
  // Water weighs 9.80665 kN/m³, so the top value of 9 lies below it and the bottom value of 12
  // above. One end below is enough to retain both existing values.
  const std::vector<Interpreted> light{filled_reading(0, 9, 30), filled_reading(2, 12, 50)};
  Json p = project({2.0});
  LayerFill f = fill_layers(p, light, "SI");
  EXPECT_EQ(f.notes, std::vector<std::string>{
                         "Layer 1: unit weight below water weight; existing values retained."});
  // A refused unit weight does not hold back the strength; the layer still gets a copy with the
  // strength filled.
  ASSERT_EQ(f.changes.size(), 1u);
  EXPECT_EQ(f.changes[0].field, "su");
  const Json& copy = material_of(f.proposal, f.proposal["layers"][0]);
  EXPECT_EQ(copy["gamma"], p["materials"][0]["gamma"]);
  // Compared exactly because the reading at 0 m lies on the layer top.
  EXPECT_EQ(copy["su_top"], 30.0);

  // Without a water table the limit does not apply, and the same 9 kN/m³ is accepted.
  p["water"]["enabled"] = false;
  f = fill_layers(p, light, "SI");
  EXPECT_TRUE(f.notes.empty());
  ASSERT_EQ(f.changes.size(), 2u);
  expect_change(f.changes[0], "1", "Clay", "unit_weight", 9.0, 12.0, "kN/m\u00b3");
}

TEST(FillLayers, StrengthsThatCannotBeUsed) {
  // Each case is a layer from 0 to 2 m whose strength is refused while its unit weight is filled.
  // 88° at 1 m and 80° at 3 m fall 4° per metre, so the line stands at 92° at the top; exactly 90°
  // is refused too. Strengths of 5 and 30 kPa rise 12.5 per metre and give -7.5 at the top. A
  // clay-like reading's phi of 0 counts as no friction angle, although phi_valid is set.
  const struct {
    const char* what;
    const char* material;
    std::vector<Interpreted> rows;
    std::string note;
  } cases[] = {
      {"phi line reaching 90 degrees",
       "sand1",
       {filled_reading(1, 18, 0, 88), filled_reading(3, 19, 0, 80)},
       "Layer 1: phi unavailable: the line through the readings at 1 m and 3 m that bound "
       "layer 1 reaches 90\u00b0 at the layer top; existing values retained."},
      {"phi line from 90 degrees",
       "sand1",
       {filled_reading(0, 18, 0, 90), filled_reading(2, 19, 0, 60)},
       "Layer 1: phi unavailable: the line through the readings at 0 m and 2 m that bound "
       "layer 1 reaches 90\u00b0 at the layer top; existing values retained."},
      {"no friction angle",
       "sand1",
       {filled_reading(0, 18, 0, 35), filled_reading(2, 19, 0)},
       "Layer 1: phi unavailable: the reading at 2 m that bounds layer 1 gives no friction "
       "angle; existing values retained."},
      {"clay-like readings under a sand",
       "sand1",
       {clay_like(filled_reading(0, 18, 40, 0.0)), clay_like(filled_reading(2, 19, 50, 0.0))},
       "Layer 1: phi unavailable: the readings at 0 m and 2 m that bound layer 1 give no "
       "friction angle (clay-like); existing values retained."},
      {"one clay-like reading under a sand",
       "sand1",
       {filled_reading(0, 18, 0, 35), clay_like(filled_reading(2, 19, 50, 0.0))},
       "Layer 1: phi unavailable: the reading at 2 m that bounds layer 1 gives no friction "
       "angle (clay-like); existing values retained."},
      {"sand-like readings under a clay",
       "soil1",
       {filled_reading(0, 18, 0, 35), filled_reading(2, 19, 0, 36)},
       "Layer 1: su unavailable: the readings at 0 m and 2 m that bound layer 1 give no "
       "undrained strength (sand-like); existing values retained."},
      {"strength line below zero at the top",
       "soil1",
       {filled_reading(1, 18, 5), filled_reading(3, 19, 30)},
       "Layer 1: su unavailable: the line through the readings at 1 m and 3 m that bound "
       "layer 1 falls to 0 at the layer top; existing values retained."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Json p = project({2.0}, {c.material});
    const LayerFill f = fill_layers(p, c.rows, "SI");
    EXPECT_EQ(f.notes, std::vector<std::string>{c.note});
    // The single row proves that the refusal of the strength is separate from the unit weight.
    ASSERT_EQ(f.changes.size(), 1u);
    EXPECT_EQ(f.changes[0].field, "unit_weight");
    const Json& copy = material_of(f.proposal, f.proposal["layers"][0]);
    const Json& original = material_of(p, p["layers"][0]);
    // The gradient is still turned on, because the filled unit weight differs between top and
    // bottom.
    EXPECT_EQ(copy["gradient"], true);
    EXPECT_EQ(copy["phi"], original["phi"]);
    EXPECT_EQ(copy["su_top"], original["su_top"]);
    EXPECT_EQ(copy["su_bottom"], original["su_bottom"]);
  }
}

TEST(FillLayers, SandFillsTheFrictionAngleInDegrees) {
  const Json p = project({2.0}, {"sand1"});
  const std::vector<Interpreted> rows{filled_reading(0, 18, 0, 30), filled_reading(2, 19, 0, 34)};
  const LayerFill f = fill_layers(p, rows, "US");
  ASSERT_EQ(f.changes.size(), 2u);
  // Angles stay in degrees in the US display too. Row 0 is the unit weight, as for a clay.
  expect_change(f.changes[1], "1", "Sand", "phi", 30.0, 34.0, "\u00b0");
  const Json& copy = material_of(f.proposal, f.proposal["layers"][0]);
  EXPECT_EQ(copy["name"], "Sand 1 \u00b7 CPT 1");
  // The readings lie exactly at the layer's top and bottom, so their angles are taken without
  // rounding.
  EXPECT_EQ(copy["phi"], 30.0);
  EXPECT_EQ(copy["bottom"]["phi"], 34.0);
  EXPECT_EQ(copy["su_top"], 25.0);  // a sand's strength is not touched
}

TEST(FillLayers, AGradedMaterialKeepsItsBottomValues) {
  Json p = project({2.0});
  p["materials"][0]["gradient"] = true;
  // Both bottom values differ from the top ones, 0.007 and 31. A fill that reset the bottom to the
  // top values, as it does for a material without a gradient, would be caught here.
  p["materials"][0]["bottom"]["e50"] = 0.02;
  p["materials"][0]["bottom"]["phi"] = 12.0;
  const LayerFill f = fill_layers(p, SOUNDING, "SI");
  // Copied by value, because the keys the fill may change are erased from both sides before the
  // rest is compared whole.
  Json copy = material_of(f.proposal, f.proposal["layers"][0]);
  Json original = p["materials"][0];
  for (const char* key : {"id", "name", "gamma", "gamma_sat", "su_top", "su_bottom"}) {
    copy.erase(key);
    original.erase(key);
  }
  copy["bottom"].erase("gamma");
  copy["bottom"].erase("gamma_sat");
  original["bottom"].erase("gamma");
  original["bottom"].erase("gamma_sat");
  EXPECT_EQ(copy, original);
}

// The fill says when it turns a material's gradient on: counted once for
// each filled material that was not graded, never for one that was, nor for
// a layer it could not fill.
TEST(FillLayers, CountsTheMaterialsItMadeGraded) {
  // The count goes by filled copies and not by original materials: two layers of Soil 1 give two
  // copies, hence 2. A Silt layer is not filled, so it adds nothing even though its material has
  // no gradient.
  const struct {
    const char* name;
    std::vector<double> thicknesses;
    std::vector<std::string> ids;
    bool graded_before;
    std::size_t expected;
  } cases[] = {
      {"two layers of one material", {2.0, 2.0}, {}, false, 2},
      {"the material was graded", {2.0, 2.0}, {}, true, 0},
      {"a silt layer is not filled", {2.0, 2.0}, {"soil1", "silt1"}, false, 1},
      {"nothing to fill", {2.0}, {"silt1"}, false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Json p = project(c.thicknesses, c.ids);
    // Sets the flag of Soil 1 alone, the one material these cases fill.
    p["materials"][0]["gradient"] = c.graded_before;
    const LayerFill f = fill_layers(p, SOUNDING, "SI");
    EXPECT_EQ(f.graded, c.expected);
    // Whatever it was, every filled material is graded afterwards.
    for (const Json& m : f.proposal["materials"])
      if (m["name"].get<std::string>().find(FILL_SUFFIX) != std::string::npos) {
        // Filled materials are recognised by the mark in their name, the same one that later fills
        // look for.
        EXPECT_EQ(m["gradient"], true) << m["name"];
      }
  }
  // An earlier fill's material filled again was graded by that fill.
  const LayerFill first = fill_layers(project({2.0}), SOUNDING, "SI");
  EXPECT_EQ(first.graded, 1u);
  // The layer now points to the graded copy of the first fill, so nothing is left to turn on.
  EXPECT_EQ(fill_layers(first.proposal, SOUNDING, "SI").graded, 0u);

  EXPECT_EQ(graded_materials_line(1),
            "Turned on \"Vary parameters through each layer\" for 1 filled material: values now "
            "run from the layer top to the layer bottom, so enter any other parameter at both "
            "ends.");
  // The noun follows the count, and a count of 0 gives an empty line.
  EXPECT_NE(graded_materials_line(3).find("3 filled materials:"), std::string::npos);
  EXPECT_EQ(graded_materials_line(0), "");
}

TEST(FillLayers, EveryCopyHasItsOwnIdentifier) {
  const Json p = project(std::vector<double>(2, 2.0));
  std::set<std::string> ids;
  // Fills the same unchanged project again each time, so identical input must still give different
  // ids.
  for (int i = 0; i < 20; ++i) {
    const LayerFill f = fill_layers(p, SOUNDING, "SI");
    for (const Json& m : f.proposal["materials"]) ids.insert(m["id"].get<std::string>());
  }
  // The three original ids recur in each of the 20 fills and count once; two new copies per fill
  // add 40. A repeated id would make the set smaller.
  EXPECT_EQ(ids.size(), 3u + 40u);
}

// A reading that could not be interpreted bounds the layer: every value says so.
TEST(FillLayers, AnInvalidBoundingReadingIsNamed) {
  // Lies exactly at the layer bottom, so it is one of the two bounding readings.
  Interpreted bad = filled_reading(2, 0, 0);
  bad.valid = false;
  const std::vector<Interpreted> rows{filled_reading(0, 18, 30), bad};
  const Json p = project({2.0});
  const LayerFill f = fill_layers(p, rows, "US");
  // The depth in the note follows the display system: 2 m / 0.3048 = 6.56168 ft.
  const std::string because =
      " unavailable: the reading at 6.56168 ft that bounds layer 1 could not be interpreted (a "
      "valid reading needs finite depth >= 0 and positive qc, qt and fs); existing values "
      "retained.";
  EXPECT_EQ(f.notes,
            (std::vector<std::string>{"Layer 1: unit_weight" + because, "Layer 1: su" + because}));
  // With both values refused there is nothing to store, so no copy is made and the layer keeps its
  // material.
  EXPECT_TRUE(f.changes.empty());
  EXPECT_EQ(f.proposal, p);
}

// Counts materials by exact name, since names may repeat where ids may not.
std::size_t count_named(const Json& p, const std::string& name) {
  std::size_t n = 0;
  for (const Json& m : p["materials"]) n += m["name"] == name ? 1 : 0;
  return n;
}

// A second fill fills the materials the first made instead of copying them
// again: the same names and ids, no new rows, the values of the new readings.
TEST(FillLayers, RepeatedFillsKeepTheMaterials) {
  const Json p = project({2.0, 2.0, 1.0}, {"soil1", "soil1", "sand1"});
  const std::vector<Interpreted> sand{filled_reading(4, 18, 0, 30), filled_reading(5, 19, 0, 32)};
  std::vector<Interpreted> rows = SOUNDING;
  rows.insert(rows.end(), sand.begin(), sand.end());
  // Drops the clay reading at 5 m, since the sand readings bring their own at that depth.
  rows.erase(rows.begin() + 2);  // 1, 3, 4, 5 m
  const LayerFill first = fill_layers(p, rows, "SI");
  // Three originals and one copy for each of the three layers.
  ASSERT_EQ(first.proposal["materials"].size(), 6u);
  EXPECT_EQ(first.removed, 0u);

  // The second fill starts from the result of the first, whose layers already point to filled
  // materials.
  Json changed = first.proposal;
  // Raising each reading by 1 lifts the line by 1 at any depth, so each gamma must grow by exactly
  // that. This shows the values are new even though the ids are kept.
  for (Interpreted& r : rows) r.unit_weight += 1.0;
  const LayerFill second = fill_layers(changed, rows, "SI");
  EXPECT_EQ(second.removed, 0u);
  ASSERT_EQ(second.proposal["materials"].size(), 6u);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(second.proposal["layers"][i]["material_id"],
              first.proposal["layers"][i]["material_id"]);
    const Json& m = material_of(second.proposal, second.proposal["layers"][i]);
    // The number in the mark is the layer's position counted from 1, not a count per material: the
    // sand in the third layer is CPT 3.
    EXPECT_EQ(m["name"],
              std::string(i < 2 ? "Soil 1" : "Sand 1") + " \u00b7 CPT " + std::to_string(i + 1));
    EXPECT_EQ(
        m["gamma"],
        material_of(first.proposal, first.proposal["layers"][i])["gamma"].get<double>() + 1.0);
  }
  // The same readings again change nothing.
  EXPECT_EQ(fill_layers(second.proposal, rows, "SI").proposal, second.proposal);
}

// What earlier fills made and no layer uses any longer goes, the user's own
// materials stay, and a name with the marks of several fills loses them all.
TEST(FillLayers, UnusedMaterialsOfEarlierFillsAreRemoved) {
  Json p = project({2.0, 2.0});
  p["materials"].push_back(material("old1", "Soil 1 \u00b7 CPT 1 \u00b7 CPT 1", "Clay"));
  p["materials"].push_back(material("old2", "Soil 1 \u00b7 CPT 7", "Clay"));
  p["materials"].push_back(material("mine", "Peat \u00b7 CPT", "Clay"));  // no number: the user's
  // Layer 1 alone uses old1, but the doubled mark is not the name a fill for this layer gives. The
  // layer therefore gets a new copy with one mark, and old1 is removed along with old2, which no
  // layer uses.
  p["layers"][0]["material_id"] = "old1";
  const LayerFill f = fill_layers(p, SOUNDING, "SI");
  EXPECT_EQ(f.removed, 2u);
  EXPECT_EQ(removed_materials_line(f.removed),
            "Removed 2 unused materials made by an earlier fill.");
  EXPECT_EQ(removed_materials_line(1), "Removed 1 unused material made by an earlier fill.");
  EXPECT_EQ(removed_materials_line(0), "");
  std::vector<std::string> names;
  for (const Json& m : f.proposal["materials"]) names.push_back(m["name"]);
  // The remaining materials keep their order, and the new copies follow in layer order.
  EXPECT_EQ(names, (std::vector<std::string>{"Soil 1", "Sand 1", "Silt 1", "Peat \u00b7 CPT",
                                             "Soil 1 \u00b7 CPT 1", "Soil 1 \u00b7 CPT 2"}));
}

// A fill's material that another layer uses too, or that was made for
// another layer, is copied rather than changed under the other layer.
TEST(FillLayers, AFillMaterialOfAnotherLayerIsCopied) {
  Json p = project({2.0, 2.0});
  // Both carry the mark of layer 1, so the two cases below differ only in which layers use them.
  p["materials"].push_back(material("made1", "Soil 1 \u00b7 CPT 1", "Clay"));
  p["materials"].push_back(material("made2", "Soil 1 \u00b7 CPT 1", "Clay"));
  p["layers"][0]["material_id"] = "made1";
  p["layers"][1]["material_id"] = "made1";  // shared
  const LayerFill shared = fill_layers(p, SOUNDING, "SI");
  // The mark fits layer 1, but layer 2 uses the material as well, so filling it in place would
  // change layer 2 through it. Both layers get their own copies.
  EXPECT_NE(shared.proposal["layers"][0]["material_id"], "made1");
  // The copy for layer 2 replaces the old mark instead of adding a second one.
  EXPECT_EQ(count_named(shared.proposal, "Soil 1 \u00b7 CPT 2"), 1u);
  EXPECT_EQ(shared.removed, 2u);  // made1 and made2 are used by no layer now

  p["layers"][0]["material_id"] = "soil1";
  p["layers"][1]["material_id"] = "made2";  // made for layer 1, used by layer 2
  const LayerFill moved = fill_layers(p, SOUNDING, "SI");
  // Layer 2 is the sole user here, yet the mark says layer 1. A material is filled in place only
  // when its mark also matches the layer.
  EXPECT_NE(moved.proposal["layers"][1]["material_id"], "made2");
  EXPECT_EQ(material_of(moved.proposal, moved.proposal["layers"][1])["name"],
            "Soil 1 \u00b7 CPT 2");
}

}  // namespace
