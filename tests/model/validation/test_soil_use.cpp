// Which soil inputs the analysis reads, and why the others are not read.
#include <map>
#include <optional>

#include "model/soil_use.h"
#include "validation_support.h"

namespace tarvex::model {
namespace {

using namespace field_use;

const std::string TOE_ONLY = "Read for the soil at the pile toe only.";

// Returns the reason entered for key, or nullopt when the map has no entry, which means that the
// analysis reads the input. A misspelled key gives nullopt too, so expectations of nullopt depend
// on the exact field name.
std::optional<std::string> reason(const UnusedMap& map, const std::string& key) {
  for (const auto& [k, r] : map) {
    if (k == key) return r;
  }
  return std::nullopt;
}

// The driven example with the sand above the clay: the sand is then assigned
// within the reach above the toe, the clay is the toe material.
Json sand_over_clay() {
  Json p = example_project();
  // Swaps the ids in the layers, not the materials themselves: materials[0] is still the clay and
  // materials[1] still the sand.
  std::swap(p["layers"][0]["material_id"], p["layers"][1]["material_id"]);
  return p;
}

// Takes the material by value, so the caller's project stays as it was. Existing keys are
// overwritten and new ones added; the id is kept unless values replaces it, and with it the layers
// the material belongs to.
Json material_with(Json m, const Json& values) {
  for (const auto& [k, v] : values.items()) m[k] = v;
  return m;
}

// Compares the complete map, so an entry too many fails as well as one missing. Inputs that are
// read, such as su_top, have no entry. The three toe inputs carry the toe text because this clay
// lies in the layer above the toe.
TEST(SoilUnused, DrivenClayWholeMap) {
  const Json p = example_project();
  const std::string fhwa = "Used by FHWA; tick it in Capacity Methods.";
  const std::string usace = "Used by USACE; tick it in Capacity Methods.";
  const std::string clay_other = "Not read for clay soil.";
  const std::string lrfd =
      "Read with the LRFD design basis only (Capacity Methods \u2192 Design Factors).";
  const std::string user = "Used by User defined; tick it in Capacity Methods.";
  const UnusedMap expected{
      {"ocr", "Used by ICP, UWA or Fugro; tick it in Capacity Methods."},
      {"alpha", fhwa},
      {"tomlinson_graph", fhwa},
      {"phi", clay_other},
      {"n60", "Read for qc by NGI, ICP, UWA and Fugro when there are no CPT readings."},
      {"k0", clay_other},
      {"delta", "Used by ICP, UWA or Fugro; tick it in Capacity Methods."},
      {"e50", TOE_ONLY},
      {"sand_tip_model", TOE_ONLY},
      {"zc", TOE_ONLY},
      {"su_remolded", "Read for an open pipe's soil plug, and by ICP, UWA and Fugro in clay."},
      {"nq", clay_other},
      {"usace_nq", clay_other},
      {"usace_k", clay_other},
      {"critical_depth", clay_other},
      {"fhwa_nq", clay_other},
      {"nordlund_k", clay_other},
      {"nordlund_cf", clay_other},
      {"fhwa_alpha_tip", clay_other},
      {"fhwa_tip_limit", clay_other},
      {"long_pile", usace},
      {"rf_shaft", lrfd},
      {"rf_tip", lrfd},
      {"user_shaft", user},
      {"user_tip", user},
      {"pi", "Used by NGI, ICP, UWA or Fugro; tick it in Capacity Methods."},
      {"dilation", clay_other},
  };
  EXPECT_EQ(soil_unused(p["materials"][0], p), expected);
}

// Moves the toe through the layers by changing the section length. At 8.0 m it rests on the layer
// boundary and still belongs to the upper material; 1e-9 m more puts it in the lower one, so the
// boundary has no tolerance.
TEST(SoilUnused, ToeMaterial) {
  Json p = example_project();
  EXPECT_EQ(toe_material(p), p["materials"][1]["id"].get<std::string>());
  p["sections"][0]["length"] = 8.0;
  EXPECT_EQ(toe_material(p), p["materials"][0]["id"].get<std::string>());
  p["sections"][0]["length"] = 8.0 + 1e-9;
  EXPECT_EQ(toe_material(p), p["materials"][1]["id"].get<std::string>());
  // This length runs past the bottom of the last layer, so there is no toe material.
  p["sections"][0]["length"] = 26.0;
  EXPECT_EQ(toe_material(p), std::nullopt);
  // Without sections the answer is the material of the first layer, not nullopt.
  p["sections"] = Json::array();
  EXPECT_EQ(toe_material(p), p["materials"][0]["id"].get<std::string>());
}

TEST(SoilUnused, WithoutLayersEveryMaterialIsAtTheToe) {
  Json p = example_project();
  p["layers"] = Json::array();
  const Context ctx(p);
  // No toe material is found, yet at_toe below is true: with no layers to place a material, it is
  // judged as if it were at the toe.
  EXPECT_EQ(ctx.toe, std::nullopt);
  EXPECT_TRUE(ctx.reach.empty());
  EXPECT_TRUE(ctx.assigned.empty());
  EXPECT_TRUE(ctx.at_toe(p["materials"][0]));
  // Judged as the toe soil: the toe law is API, so e50 is not read.
  EXPECT_EQ(reason(soil_unused(p["materials"][0], p), "e50"),
            "Read by the Coyle & Reese toe law only (clay).");
  p["transfer"]["method"] = "USACE";
  EXPECT_EQ(reason(soil_unused(p["materials"][1], p), "zc"), std::nullopt);  // USACE sand toe law
}

// Four positions are told apart: a material above the toe, the toe material, a spare one in no
// layer, and one whose layer starts below the toe. The last three count as being at the toe, so
// their toe inputs are not dismissed with the toe-only text.
TEST(SoilUnused, AtToe) {
  Json p = example_project();
  // The copies need ids of their own; with the clay's id they would count as assigned to the upper
  // layer.
  Json spare = material_with(p["materials"][0], {{"id", "aaaaaaaaaaaa"}});
  Json deep = material_with(p["materials"][0], {{"id", "bbbbbbbbbbbb"}});
  p["materials"].push_back(spare);
  p["materials"].push_back(deep);
  p["layers"].push_back(Json{{"thickness", 5.0}, {"material_id", "bbbbbbbbbbbb"}});
  const Context ctx(p);
  EXPECT_FALSE(ctx.at_toe(p["materials"][0]));
  EXPECT_TRUE(ctx.at_toe(p["materials"][1]));
  EXPECT_TRUE(ctx.at_toe(spare));
  EXPECT_TRUE(ctx.at_toe(deep));

  const UnusedMap above = soil_unused(p["materials"][0], p);
  for (const char* key : {"e50", "sand_tip_model", "zc"})
    EXPECT_EQ(reason(above, key), TOE_ONLY) << key;
  // At the toe the general text gives way to one that names the law which would read the input.
  // The toe law here is API, so none of the three is read.
  const UnusedMap toe = soil_unused(p["materials"][1], p);
  EXPECT_EQ(reason(toe, "e50"), "Read by the Coyle & Reese toe law only (clay).");
  EXPECT_EQ(reason(toe, "sand_tip_model"), "Read when the toe follows the Mosher law.");
  EXPECT_EQ(reason(toe, "zc"), "Read by the Mosher toe law and the USACE sand toe law only.");

  p["sections"][0]["length"] = 31.0;  // no layer reaches the toe
  const Context below(p);
  EXPECT_EQ(below.toe, std::nullopt);
  // Unlike the project without layers, this one has layers that place the sand, so a missing toe
  // material does not make it count as being at the toe.
  EXPECT_FALSE(below.at_toe(p["materials"][1]));
}

// The drilled example runs in settlement mode, which reads no capacity inputs. User defined is
// ticked so that user_shaft would be read in another mode; the reason must name the mode and not
// the method list.
TEST(SoilUnused, SettlementMode) {
  Json p = example_project("drilled");
  p["capacity"]["methods"] = {"User defined"};
  const UnusedMap clay = soil_unused(p["materials"][0], p);
  for (const char* key : {"su_top", "su_bottom", "rf_shaft", "rf_tip", "user_shaft"}) {
    EXPECT_EQ(reason(clay, key), std::string(SETTLEMENT_ONLY)) << key;
  }
}

// Without load-transfer curves, the mode's reason comes before the others: this clay lies above
// the toe, yet e50 gets the no-curves text and not the toe-only one. The two resistance limits are
// still read, since they bound the capacity.
TEST(SoilUnused, CapacityMode) {
  Json p = example_project();
  p["options"]["mode"] = "capacity";
  const UnusedMap clay = soil_unused(p["materials"][0], p);
  for (const char* key : {"tz_law", "z_peak", "t_res", "e50", "sand_tip_model", "zc"}) {
    EXPECT_EQ(reason(clay, key), std::string(NO_CURVES)) << key;
  }
  EXPECT_EQ(reason(clay, "shaft_limit"), std::nullopt);
  EXPECT_EQ(reason(clay, "tip_limit"), std::nullopt);
}

// Manual curves replace the transfer laws in both modes tried here. The resistance limits differ:
// shaft_limit is still read in the example's own mode and becomes unused in settlement mode, where
// the manual curves supply the resistance.
TEST(SoilUnused, ManualCurves) {
  Json p = example_project();
  p["transfer"]["shaft_source"] = "Manual";
  p["transfer"]["tip_source"] = "Manual";
  const UnusedMap clay = soil_unused(p["materials"][1], p);  // the toe material
  EXPECT_EQ(reason(clay, "z_peak"), "Manual t-z curves replace this law (Load Transfer).");
  EXPECT_EQ(reason(clay, "e50"), "A manual Q-w curve replaces this law (Load Transfer).");
  EXPECT_EQ(reason(clay, "shaft_limit"), std::nullopt);
  p["options"]["mode"] = "settlement";
  const UnusedMap settled = soil_unused(p["materials"][1], p);
  EXPECT_EQ(reason(settled, "shaft_limit"),
            "Manual t-z curves replace the shaft resistance (Load Transfer).");
  EXPECT_EQ(reason(settled, "tip_limit"),
            "A manual Q-w curve replaces the tip resistance (Load Transfer).");
  EXPECT_EQ(reason(settled, "tz_law"), "Manual t-z curves replace this law (Load Transfer).");
}

TEST(SoilUnused, ClayWithFhwa) {
  Json p = example_project();
  p["capacity"]["methods"] = {"FHWA"};
  p["capacity"]["reference"] = "FHWA";
  Json clay = p["materials"][0];
  EXPECT_EQ(reason(soil_unused(clay, p), "alpha"), std::nullopt);
  EXPECT_EQ(reason(soil_unused(clay, p), "tomlinson_graph"), std::nullopt);
  // An entered adhesion factor takes the place of the graph, so the graph becomes unused although
  // FHWA is still ticked.
  clay["alpha"] = 0.5;
  EXPECT_EQ(reason(soil_unused(clay, p), "tomlinson_graph"),
            "Not read while the adhesion factor \u03b1 is entered.");
}

// Follows phi and n60 of a sand through NGI and then ICP. The sand is a copy: edits to it change
// the material being judged, while layers, methods and CPT readings come from p.
TEST(SoilUnused, SandWithCptMethods) {
  Json p = sand_over_clay();
  p["options"]["mode"] = "capacity";
  p["capacity"]["methods"] = {"NGI"};
  const std::string wide =
      "Used by API, USACE, FHWA, Revised Lambda, ICP or UWA; tick it in Capacity Methods.";
  Json sand = p["materials"][1];
  EXPECT_EQ(reason(soil_unused(sand, p), "phi"), wide);
  // Zero stands for a friction angle that is not entered.
  sand["phi"] = 0.0;
  EXPECT_EQ(reason(soil_unused(sand, p), "n60"), std::nullopt);  // read for qc without CPT readings
  p["options"]["cpt"] = true;
  // One reading with a positive qc is enough to supply qc, so n60 loses its use for NGI and the
  // reason falls back to the methods that would read it.
  p["cpt"] = {testing::cpt_row(0.0, 3.0)};
  EXPECT_EQ(reason(soil_unused(sand, p), "n60"), wide);
  std::swap(p["layers"][0]["material_id"], p["layers"][1]["material_id"]);  // the sand at the toe
  EXPECT_EQ(reason(soil_unused(sand, p), "phi"), std::nullopt);

  // Starts again from a fresh project, because the swap above has put the sand back at the toe and
  // CPT readings are on.
  p = sand_over_clay();
  p["options"]["mode"] = "capacity";
  p["capacity"]["methods"] = {"ICP"};
  sand = p["materials"][1];  // delta 25 entered
  const UnusedMap with_delta = soil_unused(sand, p);
  EXPECT_EQ(reason(with_delta, "phi"), "ICP and UWA read the interface friction angle instead.");
  EXPECT_EQ(reason(with_delta, "dilation"), std::nullopt);
  EXPECT_EQ(reason(with_delta, "delta"), std::nullopt);
  // With no interface angle entered, ICP falls back on phi, so phi is read again.
  sand["delta"] = 0.0;
  EXPECT_EQ(reason(soil_unused(sand, p), "phi"), std::nullopt);
}

TEST(SoilUnused, RockWithRevisedLambda) {
  Json p = example_project();
  p["capacity"]["methods"] = {"Revised Lambda"};
  p["capacity"]["reference"] = "Revised Lambda";
  // Keeps the clay's id, so the rock takes the clay's place in the upper layer. With phi at 0 the
  // angle has to come from n60, and both inputs count as read.
  Json rock = material_with(p["materials"][0], {{"family", "Rock"}, {"phi", 0.0}});
  UnusedMap map = soil_unused(rock, p);
  EXPECT_EQ(reason(map, "phi"), std::nullopt);
  EXPECT_EQ(reason(map, "k0"), std::nullopt);
  EXPECT_EQ(reason(map, "n60"), std::nullopt);
  EXPECT_EQ(reason(map, "su_top"), "Not read for rock soil.");
  rock["phi"] = 30.0;
  EXPECT_EQ(reason(soil_unused(rock, p), "n60"), "The friction angle is entered; N60 is not read.");
  p["capacity"]["methods"] = {"Revised Lambda", "NGI"};
  EXPECT_EQ(reason(soil_unused(rock, p), "n60"), std::nullopt);  // qc from SPT
}

// Silt reads both the undrained strength and the friction inputs under USACE. It takes usace_nq
// but not nq, and an entered usace_k replaces k0.
TEST(SoilUnused, SiltWithUsace) {
  Json p = example_project();
  p["capacity"]["methods"] = {"USACE"};
  p["capacity"]["reference"] = "USACE";
  Json silt = material_with(p["materials"][0], {{"family", "Silt"}});
  UnusedMap map = soil_unused(silt, p);
  for (const char* key :
       {"su_top", "su_bottom", "phi", "delta", "usace_nq", "usace_k", "critical_depth", "k0"}) {
    EXPECT_EQ(reason(map, key), std::nullopt) << key;
  }
  EXPECT_EQ(reason(map, "nq"), "Not read for silt soil.");
  silt["usace_k"] = 1.1;
  EXPECT_EQ(reason(soil_unused(silt, p), "k0"), "Not read while USACE K is entered.");
}

// The remolded strength has two uses, the soil plug of an open pipe and the clay methods ICP, UWA
// and Fugro. The steps change the tip and the methods in turn: FHWA with an unplugged tip does not
// read it, FHWA with an automatic plug does, and a closed end with API does not.
TEST(SoilUnused, ClayUnderAnOpenPipe) {
  Json p = example_project();
  p["sections"][0]["shape"] = "Pipe";
  p["pile"]["tip"] = "Open \u00b7 unplugged";
  const Json clay = p["materials"][0];
  EXPECT_EQ(reason(soil_unused(clay, p), "su_remolded"), std::nullopt);
  p["capacity"]["methods"] = {"FHWA"};
  p["capacity"]["reference"] = "FHWA";
  const std::string plug = "Read for an open pipe's soil plug, and by ICP, UWA and Fugro in clay.";
  EXPECT_EQ(reason(soil_unused(clay, p), "su_remolded"), plug);
  p["pile"]["tip"] = "Open \u00b7 automatic plug";
  EXPECT_EQ(reason(soil_unused(clay, p), "su_remolded"), std::nullopt);
  p["pile"]["tip"] = "Closed end";
  p["capacity"]["methods"] = {"API"};
  EXPECT_EQ(reason(soil_unused(clay, p), "su_remolded"), plug);
}

// kind gives the shaft law and tip_kind the toe law. A material's own tz_law wins over the
// project's method for both. The project's USACE choice splits by soil on the shaft, Coyle & Reese
// for clay and Mosher for sand, while the clay's toe law stays USACE.
TEST(SoilUnused, TransferLaws) {
  Json p = example_project();
  p["transfer"]["method"] = "USACE";
  const Context usace(p);
  const Json clay = p["materials"][0];
  const Json sand = p["materials"][1];
  const Json own = material_with(clay, {{"tz_law", "API"}});
  EXPECT_EQ(usace.kind(own), "API");
  EXPECT_EQ(usace.tip_kind(own), "API");
  EXPECT_EQ(usace.kind(clay), "Coyle & Reese (1966)");
  EXPECT_EQ(usace.kind(sand), "Mosher (1984)");
  EXPECT_EQ(usace.tip_kind(clay), "USACE");

  Json drilled = example_project("drilled");
  const Context ctx(drilled);
  EXPECT_EQ(ctx.kind(drilled["materials"][0]), "Reese & O\u2019Neill (1987)");
  EXPECT_EQ(ctx.tip_kind(drilled["materials"][1]), "Reese & O\u2019Neill (1987)");
  EXPECT_EQ(reason(soil_unused(drilled["materials"][0], drilled), "z_peak"),
            "Read by the API t-z law only.");
  // In the example's settlement mode the reason would be the mode; combined mode lets the method
  // list decide.
  drilled["options"]["mode"] = "combined";
  Json sand_no_phi = material_with(drilled["materials"][1], {{"phi", 0.0}});
  drilled["capacity"]["methods"] = {"NGI"};
  drilled["capacity"]["reference"] = "NGI";
  EXPECT_EQ(reason(soil_unused(sand_no_phi, drilled), "phi"),
            "Used by API, USACE, FHWA, Revised Lambda, ICP or UWA; tick it in Capacity Methods.");
}

TEST(SoilUnused, UsesTexts) {
  const Context ctx(example_project());
  // The sets are written out of order on purpose: the sentence lists the methods in a fixed order,
  // so Fugro, UWA, ICP, NGI reads as NGI, ICP, UWA or Fugro.
  const std::pair<MethodSet, const char*> cases[] = {
      {{"FHWA"}, "Used by FHWA; tick it in Capacity Methods."},
      {{"Revised Lambda", "API"}, "Used by API or Revised Lambda; tick it in Capacity Methods."},
      {{"Fugro", "UWA", "ICP", "NGI"},
       "Used by NGI, ICP, UWA or Fugro; tick it in Capacity Methods."},
      {{"API", "USACE", "Revised Lambda"},
       "Used by API, USACE or Revised Lambda; tick it in Capacity Methods."},
  };
  for (const auto& [set, text] : cases) EXPECT_EQ(ctx.uses(set).sentence, text);
  // The console's clause names the setting, in the words of the other inputs.
  EXPECT_EQ(ctx.uses({"FHWA"}).clause, "while capacity.methods lists no FHWA");
  // The clause changes its wording with the number of methods: no for one, neither and nor for
  // two, none of for three.
  EXPECT_EQ(ctx.uses({"FHWA", "USACE"}).clause,
            "while capacity.methods lists neither USACE nor FHWA");
  EXPECT_EQ(ctx.uses(CPT_CLAY).clause, "while capacity.methods lists none of ICP, UWA and Fugro");
  // In settlement mode ticking a method would not help, so the sentence names the mode instead.
  Json p = example_project("drilled");
  EXPECT_EQ(Context(p).uses({"FHWA"}).sentence, std::string(SETTLEMENT_ONLY));
}

// CPT readings count when the option is on and at least one row has a positive qc. The rows hold
// qc 0 and 2; once the 2 becomes null, only the zero is left and the answer is false.
TEST(SoilUnused, HasCpt) {
  Json p = example_project();
  p["cpt"] = {testing::cpt_row(0.0, 0.0), testing::cpt_row(1.0, 2.0)};
  EXPECT_FALSE(has_cpt(p));
  p["options"]["cpt"] = true;
  EXPECT_TRUE(has_cpt(p));
  p["cpt"][1]["qc"] = nullptr;
  EXPECT_FALSE(has_cpt(p));
}

}  // namespace
}  // namespace tarvex::model
