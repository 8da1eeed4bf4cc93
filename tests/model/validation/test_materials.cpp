// Strength and graded-layer checks of soil materials, the pile modulus rule and
// the steps in effect.
#include <optional>

#include "model/validation_materials.h"
#include "validation_support.h"

namespace tarvex::model {
namespace {

using testing::all;
using testing::Patch;
using testing::set;

// The sentence says "through the layer" because the undrained strength has to be zero at both top
// and bottom; a value at one end is enough to avoid it.
const char* const RULE_4 =
    "Soft clay: enter the undrained shear strength (su is zero through the layer).";
// The sentence of a soil without shaft or tip resistance, with where both are zero.
std::string rule_2(const char* where) {
  return std::string("Soft clay: enter the shaft or tip resistance (Unit shaft resistance / limit "
                     "and Unit tip resistance / limit are both zero ") +
         where + ", so this soil carries no load).";
}
const std::string RULE_2 = rule_2("through the layer");
// The word before the colon is the material's name. Rows that expect this sentence or RULE_1B
// therefore rename the material to "Soil", while the other clay and rock rows keep "Soft clay".
std::string rule_1a(const char* where) {
  return std::string("Soil: enter the User defined method's unit shaft or tip resistance (User "
                     "method unit shaft resistance and User method unit tip resistance are both "
                     "zero ") +
         where + ", so this soil carries no load).";
}
const std::string RULE_1A = rule_1a("through the layer");
// Here one limit is not enough: a positive shaft value with a zero tip limit still gets this
// sentence.
const char* const RULE_1B =
    "Soil: the User defined method needs a positive unit shaft and tip resistance limit in every "
    "layer; the limits "
    "do not cap the method's own unit values.";
// Friction angle and SPT N60 stand in for each other, so the sentence applies where both are zero.
// The place named in it tells which end of a graded layer lacks them.
std::string sand_rule(const char* where) {
  return std::string("Dense sand: enter a friction angle or SPT N60 (Friction angle and SPT N60 "
                     "are both zero ") +
         where + ", so the sand has no strength).";
}
const std::string SAND = sand_rule("through the layer");

// The two patches act on different objects: one on a copy of the material row, the other on the
// project that says which methods and sources are in use.
struct StrengthCase {
  const char* name;
  int material;          // row of the driven example's materials
  Patch material_patch;  // applied to the material row
  Patch project_patch;   // applied to the project
  std::optional<std::string> expected;
};

// The values are captured by copy, so the patch owns them and can run after the list it was built
// from is gone.
Patch fields(Json values) {
  return [values](Json& m) {
    // Assignment replaces a whole value. A "bottom" object given here takes the place of the row's
    // entire bottom block instead of being merged into it, so keys it does not name are gone
    // afterwards.
    for (const auto& [k, v] : values.items()) m[k] = v;
  };
}

TEST(StrengthIssue, CaseTable) {
  const auto capacity = set("/options/mode", "capacity");
  const auto settlement = set("/options/mode", "settlement");
  const auto methods = [](Json list) { return set("/capacity/methods", std::move(list)); };
  // With User defined as the one method, the checks that belong to other methods stay silent, as
  // the clay row without su shows.
  const auto user = all({capacity, methods({"User defined"})});
  const std::optional<std::string> none;
  // What is read depends on mode and method. Zero su matters to API but not to User defined alone,
  // and zero sand strength matters to API but not to NGI or in settlement mode. Zero limits in
  // settlement mode give RULE_2; a manual shaft source lifts it, a manual tip source does not.
  // With User defined and API together, a rock without limits gets RULE_1B and not RULE_2, so the
  // User defined rule is judged first. The bottom values count only when gradient is true.
  const StrengthCase cases[] = {
      {"clay without su", 0, fields({{"su_top", 0.0}, {"su_bottom", 0.0}}),
       all({capacity, methods({"API"})}), RULE_4},
      {"clay with su at the bottom", 0, fields({{"su_top", 0.0}, {"su_bottom", 40.0}}), capacity,
       none},
      {"clay without su, User defined only", 0,
       fields({{"su_top", 0.0}, {"su_bottom", 0.0}, {"user_shaft", 10.0}, {"user_tip", 10.0}}),
       all({capacity, methods({"User defined"})}), none},
      {"clay in settlement mode without limits", 0,
       fields({{"su_top", 0.0}, {"su_bottom", 0.0}, {"shaft_limit", 0.0}, {"tip_limit", 0.0}}),
       settlement, RULE_2},
      {"the same with a manual shaft source", 0,
       fields({{"su_top", 0.0}, {"su_bottom", 0.0}, {"shaft_limit", 0.0}, {"tip_limit", 0.0}}),
       all({settlement, set("/transfer/shaft_source", "Manual")}), none},
      {"the same with only a manual tip source", 0,
       fields({{"shaft_limit", 0.0}, {"tip_limit", 0.0}}),
       all({settlement, set("/transfer/tip_source", "Manual")}), RULE_2},
      {"rock with a tip limit", 0,
       fields({{"family", "Rock"}, {"shaft_limit", 0.0}, {"tip_limit", 5000.0}}), capacity, none},
      {"rock without limits", 0,
       fields({{"family", "Rock"}, {"shaft_limit", 0.0}, {"tip_limit", 0.0}}), capacity, RULE_2},
      {"sand without strength, API", 1, fields({{"phi", 0.0}, {"n60", 0.0}}), capacity, SAND},
      {"sand without strength, NGI only", 1, fields({{"phi", 0.0}, {"n60", 0.0}}),
       all({capacity, methods({"NGI"})}), none},
      {"sand without strength, settlement mode", 1, fields({{"phi", 0.0}, {"n60", 0.0}}),
       settlement, none},
      {"graded sand without strength at the bottom", 1,
       fields({{"phi", 32.0},
               {"n60", 0.0},
               {"gradient", true},
               {"bottom", {{"phi", 0.0}, {"n60", 0.0}}}}),
       capacity, sand_rule("at the layer bottom")},
      // A graded layer says which end lacks the values: filled from a
      // sounding, it holds the values typed at its top alone.
      {"graded, limits typed at the top only", 0,
       fields({{"gradient", true}, {"bottom", {{"shaft_limit", 0.0}, {"tip_limit", 0.0}}}}),
       settlement, rule_2("at the layer bottom")},
      {"graded, limits at the bottom only", 0,
       fields({{"shaft_limit", 0.0},
               {"tip_limit", 0.0},
               {"gradient", true},
               {"bottom", {{"shaft_limit", 0.0}, {"tip_limit", 300.0}}}}),
       settlement, rule_2("at the layer top")},
      {"graded, limits at neither end", 0,
       fields({{"shaft_limit", 0.0},
               {"tip_limit", 0.0},
               {"gradient", true},
               {"bottom", {{"shaft_limit", 0.0}, {"tip_limit", 0.0}}}}),
       settlement, rule_2("at the layer top and bottom")},
      {"graded User defined values at the top only", 0,
       fields({{"name", "Soil"},
               {"user_shaft", 20.0},
               {"gradient", true},
               {"bottom", {{"user_shaft", 0.0}, {"user_tip", 0.0}}}}),
       user, rule_1a("at the layer bottom")},
      {"the bottom is not read without gradient", 1,
       fields({{"phi", 32.0}, {"n60", 0.0}, {"bottom", {{"phi", 0.0}, {"n60", 0.0}}}}), capacity,
       none},
      {"User defined with both values zero", 0,
       fields({{"name", "Soil"}, {"user_shaft", 0.0}, {"user_tip", 0.0}}), user, RULE_1A},
      {"User defined with a zero tip limit", 0,
       fields({{"name", "Soil"}, {"user_shaft", 50.0}, {"user_tip", 0.0}, {"tip_limit", 0.0}}),
       user, RULE_1B},
      {"User defined on a row without its values", 0,
       [](Json& m) {
         // The keys are removed, not set to zero, and the same sentence is expected: a missing
         // user value reads as zero.
         m["name"] = "Soil";
         m.erase("user_shaft");
         m.erase("user_tip");
       },
       user, RULE_1A},
      {"User defined and API on a rock without limits", 0,
       fields({{"name", "Soil"},
               {"family", "Rock"},
               {"user_shaft", 10.0},
               {"user_tip", 10.0},
               {"shaft_limit", 0.0},
               {"tip_limit", 0.0}}),
       all({capacity, methods({"User defined", "API"})}), RULE_1B},
      {"User defined and API on a clay without su", 0,
       fields({{"su_top", 0.0}, {"su_bottom", 0.0}, {"user_shaft", 10.0}, {"user_tip", 10.0}}),
       all({capacity, methods({"User defined", "API"})}), RULE_4},
  };
  for (const StrengthCase& c : cases) {
    SCOPED_TRACE(c.name);
    Json p = example_project();
    c.project_patch(p);
    // The row is copied out of the project, so the material patch changes m alone. The row inside
    // p keeps its old values, and the finding must come from the material passed in.
    Json m = p["materials"][c.material];
    c.material_patch(m);
    EXPECT_EQ(strength_issue(m, p), c.expected);
  }
}

// The reason the soil list gives for "Incomplete": the first finding that
// makes the material so, in the order the list judges them.
TEST(IncompleteReason, FirstReasonInOrder) {
  const std::optional<std::string> none;
  // This is the wording that graded_text builds further down for the one label "Unit Shaft
  // Resistance".
  const std::string graded_shaft =
      "Soft clay: Unit Shaft Resistance is 0 (automatic) at one end of the graded layer and "
      "explicit at the other. Enter both ends explicitly, or 0 at both ends.";
  // Several rows have more than one fault, to fix the order: unit weights first, then missing
  // strength, then mixed graded ends. A bottom with both limits at zero is mixed and also without
  // strength there, and the strength sentence wins. Raising the bottom tip limit to 2000 removes
  // that fault and leaves the mixed shaft end as the reason.
  const struct {
    const char* name;
    Patch material_patch;
    std::optional<std::string> expected;
  } cases[] = {
      {"complete", fields(Json::object()), none},
      {"no unit weight, and no strength either", fields({{"gamma", 0.0}, {"shaft_limit", 0.0},
                                                         {"tip_limit", 0.0}}),
       "Soft clay: unit weight must be positive."},
      {"no saturated unit weight", fields({{"gamma_sat", 0.0}}),
       "Soft clay: saturated unit weight must be positive."},
      {"a missing unit weight reads as zero", [](Json& m) { m.erase("gamma"); },
       "Soft clay: unit weight must be positive."},
      {"no strength before a mixed graded end",
       fields({{"gradient", true}, {"bottom", {{"shaft_limit", 0.0}, {"tip_limit", 0.0}}}}),
       rule_2("at the layer bottom")},
      {"a mixed graded end alone",
       fields({{"gradient", true}, {"bottom", {{"shaft_limit", 0.0}, {"tip_limit", 2000.0}}}}),
       graded_shaft},
  };
  // One project serves all rows, since the patches below touch only a copy of its first material.
  const Json p = example_project("drilled");  // settlement mode, automatic curves
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Json m = p["materials"][0];
    m["bottom"]["gamma"] = 18.0;
    m["bottom"]["gamma_sat"] = 20.0;
    c.material_patch(m);
    EXPECT_EQ(incomplete_reason(m, p), c.expected);
  }
}

// The labels come as one string joined by commas, so the caller must choose the verb to match:
// "is" for one label, "are" for several.
std::string graded_text(const std::string& name, const std::string& labels, const char* verb) {
  return name + ": " + labels + " " + verb +
         " 0 (automatic) at one end of the graded layer and explicit at the other. Enter both ends "
         "explicitly, or 0 "
         "at both ends.";
}

// The dense sand graded with both ends equal in every sentinel, then patched.
Json graded_sand(Json top, Json bottom) {
  // The base has a non-zero value at both ends for phi, k0 and the two limits, so nothing is mixed
  // until the caller's values go in. Those are applied last and therefore win over the base.
  Json m = example_project()["materials"][1];
  m["gradient"] = true;
  m["phi"] = 32.0;
  m["bottom"]["phi"] = 32.0;
  m["bottom"]["k0"] = 0.5;
  m["bottom"]["shaft_limit"] = 60.0;
  m["bottom"]["tip_limit"] = 2000.0;
  for (const auto& [k, v] : top.items()) m[k] = v;
  // Written key by key into the existing bottom block, so the base values that the caller does not
  // name remain. The fields helper would replace the block.
  for (const auto& [k, v] : bottom.items()) m["bottom"][k] = v;
  return m;
}

TEST(GradedSentinelIssue, WithoutProject) {
  // The unpatched base must give no finding; otherwise the rows below would not show what their
  // own patch causes.
  EXPECT_EQ(graded_sentinel_issue(graded_sand(Json::object(), Json::object())), std::nullopt);
  EXPECT_EQ(graded_sentinel_issue(graded_sand(Json::object(), {{"phi", 0.0}})),
            graded_text("Dense sand", "Friction Angle", "is"));
  EXPECT_EQ(graded_sentinel_issue(graded_sand(Json::object(), {{"phi", 0.0}, {"k0", 0.0}})),
            graded_text("Dense sand", "Friction Angle, Lateral Coefficient K\u2080", "are"));
  // The two mixed fields have their zeros at opposite ends, tip limit at the top and phi at the
  // bottom, and both are named in one sentence. The remoulded strength is mixed too but is not
  // named for a sand; the silt at the end of this test does name it.
  EXPECT_EQ(graded_sentinel_issue(
                graded_sand({{"tip_limit", 0.0}}, {{"phi", 0.0}, {"su_remolded", 3.0}})),
            graded_text("Dense sand", "Friction Angle, Unit Tip Resistance", "are"));
  // Changing the family to clay takes phi out of the check, so the same zero at the bottom no
  // longer counts.
  Json clay = graded_sand({{"family", "Clay"}}, {{"phi", 0.0}});
  EXPECT_EQ(graded_sentinel_issue(clay), std::nullopt);
  // Zero at both ends is the automatic value throughout, which is allowed; the fault lies in the
  // mixture.
  EXPECT_EQ(graded_sentinel_issue(graded_sand({{"phi", 0.0}}, {{"phi", 0.0}})), std::nullopt);
  EXPECT_EQ(graded_sentinel_issue(graded_sand({{"gradient", false}}, {{"phi", 0.0}})),
            std::nullopt);
  Json silt = graded_sand({{"family", "Silt"}}, {{"su_remolded", 4.0}});
  EXPECT_EQ(graded_sentinel_issue(silt),
            graded_text("Dense sand", "Remoulded strength for plug", "is"));
}

TEST(GradedSentinelIssue, WithProjectSkipsWhatIsNotRead) {
  Json p = example_project("drilled");
  Json m = p["materials"][0];
  m["gradient"] = true;
  // The top tip limit is not zero, so a non-zero bottom value takes that field out of the finding.
  m["bottom"]["tip_limit"] = 2000.0;  // only shaft_limit is mixed
  const std::string message = graded_text("Soft clay", "Unit Shaft Resistance", "is");
  EXPECT_EQ(graded_sentinel_issue(m), message);
  EXPECT_EQ(graded_sentinel_issue(m, p), message);
  p["transfer"]["shaft_source"] = "Manual";
  // With a manual shaft source the project does not read the shaft limit, so its mixed ends are
  // passed over. Without a project there is nothing to tell the check so, and the finding stays.
  EXPECT_EQ(graded_sentinel_issue(m, p), std::nullopt);
  EXPECT_EQ(graded_sentinel_issue(m), message);
}

TEST(ModulusRead, Modes) {
  // The example's own mode and settlement mode both read the modulus. Capacity mode does so only
  // through its method list: it is false with the example's methods and turns true once "Revised
  // Lambda" is added.
  Json p = example_project();
  EXPECT_TRUE(modulus_read(p));
  p["options"]["mode"] = "settlement";
  EXPECT_TRUE(modulus_read(p));
  p["options"]["mode"] = "capacity";
  EXPECT_FALSE(modulus_read(p));
  p["capacity"]["methods"] = {"API", "Revised Lambda"};
  EXPECT_TRUE(modulus_read(p));
}

TEST(EffectiveStepsTest, Modes) {
  using Map = std::vector<std::pair<std::string_view, bool>>;
  // The entries become a vector of pairs, so the comparison covers their order as well as their
  // flags, and a step added, dropped or moved fails the test.
  auto as_map = [](const EffectiveSteps& s) { return Map(s.entries().begin(), s.entries().end()); };
  Json p = example_project();
  p["options"]["mode"] = "capacity";
  // Downdrag is switched on to show that an option does not bring a step into effect by itself:
  // capacity mode still leaves every other listed step off.
  p["options"]["downdrag"] = true;
  EXPECT_EQ(as_map(effective_steps(p)), (Map{{"capacity", true},
                                             {"transfer", false},
                                             {"output", false},
                                             {"loads", false},
                                             {"settlement", false},
                                             {"modifiers", false},
                                             {"load_test", false}}));
  p["options"]["mode"] = "settlement";
  // In settlement mode the option does count, and load_test becomes true together with transfer,
  // output, loads and settlement.
  p["options"]["load_test"] = true;
  const EffectiveSteps s = effective_steps(p);
  EXPECT_EQ(as_map(s), (Map{{"capacity", false},
                            {"transfer", true},
                            {"output", true},
                            {"loads", true},
                            {"settlement", true},
                            {"modifiers", false},
                            {"load_test", true}}));
  // "sections" is not among the seven listed entries, yet looking it up gives true: a step that
  // does not depend on the mode counts as in effect.
  EXPECT_TRUE(s["sections"]);
  EXPECT_FALSE(s["capacity"]);
  // Combined mode brings capacity back, and modifiers follows its own option.
  p["options"]["mode"] = "combined";
  p["options"]["modifiers"] = true;
  EXPECT_TRUE(effective_steps(p)["capacity"]);
  EXPECT_TRUE(effective_steps(p)["modifiers"]);
}

}  // namespace
}  // namespace tarvex::model
