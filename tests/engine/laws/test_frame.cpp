// The frame of unit_resistance: prepared quantities, the User defined method,
// rock and user-defined layers, layer limits, the CPT preparation, the
// unknown method and the floor at 0.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "engine/laws/api.h"
#include "engine/laws/frame.h"
#include "fixtures.h"

namespace tarvex::engine {
namespace {

using testing::ProjectBuilder;

// Holds the named methods and leaves out Method::unknown. The list is kept by hand, so a method
// added to the enum is not covered by the loop over it until it is entered here too.
const Method ALL_METHODS[] = {
    Method::api, Method::usace, Method::fhwa, Method::revised_lambda, Method::user_defined,
    Method::ngi, Method::icp,   Method::uwa,  Method::fugro};

// The toe depth comes from the pile length and not from the depth asked for. Two sections give 10
// + 15 = 25 m, less 2 m of free length leaves 23 m in the ground, and the cosine of the batter
// turns this into a vertical depth: 23 × cos 10° = 22.65 m.
TEST(UnitResistanceFrame, TipDepthFromTheWholePile) {
  for (const double batter : {0.0, 10.0}) {
    ProjectBuilder b;
    b.section(10.0, 0.6).section(15.0, 0.6).layer(40.0, "Clay", {{"su_top", 50.0}});
    b.set("pile", "free_length", 2.0).set("pile", "batter", batter);
    auto profile = b.build();
    SoilState scratch;
    const LawPoint pt = prepare_point(*profile, "API", 5.0, std::nullopt, {}, scratch);
    EXPECT_EQ(pt.length, 25.0);
    EXPECT_EQ(pt.depth, 23.0 * profile->cos);
    if (batter == 10.0) {
      EXPECT_NEAR(pt.depth, 22.650578319280786, 1e-12);
    }
    // A length passed in replaces the 25 m of the pile, but the free length still comes off it: 12
    // - 2 = 10 m along the pile, then the same cosine.
    const LawPoint shorter = prepare_point(*profile, "API", 5.0, 12.0, {}, scratch);
    EXPECT_EQ(shorter.depth, 10.0 * profile->cos);
  }
}

// With this method the shaft_limit of 10 does not cap the user_shaft of 40, whether apply_limits
// is on or off. The floor at 0 still holds: at 8 m, inside the second layer, -5 becomes 0 while
// the tip value of 300 stays.
TEST(UnitResistanceFrame, UserDefinedTakesTheLayerValuesUnlimited) {
  ProjectBuilder b;
  b.section(10.0, 0.6)
      .layer(5.0, "Sand", {{"user_shaft", 40.0}, {"user_tip", 2000.0}, {"shaft_limit", 10.0}})
      .layer(10.0, "Clay", {{"user_shaft", -5.0}, {"user_tip", 300.0}, {"su_top", 20.0}});
  auto profile = b.build();
  for (const bool limits : {true, false}) {
    UnitOptions o;
    o.apply_limits = limits;
    const Resistance r = unit_resistance(*profile, "User defined", 2.0, std::nullopt, o);
    EXPECT_EQ(r.fs, 40.0);
    EXPECT_EQ(r.qb, 2000.0);
  }
  const Resistance negative = unit_resistance(*profile, "User defined", 8.0);
  EXPECT_EQ(negative.fs, 0.0);
  EXPECT_EQ(negative.qb, 300.0);
}

// In these two families the layer limits are the answer itself rather than a cap, so apply_limits,
// the direction and the depth change nothing, even at 19 m, below the 10 m pile. "Foo" raises no
// error here because the layer answers before the method name matters.
TEST(UnitResistanceFrame, RockAndUserDefinedLayersGiveTheirLimits) {
  for (const char* family : {"Rock", "User defined"}) {
    for (const char* direction : {"Compression", "Uplift"}) {
      ProjectBuilder b;
      b.section(10.0, 0.6).layer(20.0, family, {{"shaft_limit", 300.0}, {"tip_limit", 5000.0}});
      b.set("loading", "direction", direction);
      auto profile = b.build();
      for (const std::string method :
           {"API", "USACE", "FHWA", "Revised Lambda", "NGI", "ICP", "UWA", "Fugro", "Foo"}) {
        for (const double z : {0.0, 4.0, 10.0, 19.0}) {
          for (const bool limits : {true, false}) {
            UnitOptions o;
            o.apply_limits = limits;
            const Resistance r = unit_resistance(*profile, method, z, std::nullopt, o);
            EXPECT_EQ(r.fs, 300.0) << family << " " << method << " " << z;
            EXPECT_EQ(r.qb, 5000.0) << family << " " << method << " " << z;
          }
        }
      }
    }
    // Without limits in the layer there is nothing to give back, so both parts are 0 and not
    // unlimited.
    ProjectBuilder blank;
    blank.section(10.0, 0.6).layer(20.0, family);
    auto profile = blank.build();
    const Resistance r = unit_resistance(*profile, "API", 5.0);
    EXPECT_EQ(r.fs, 0.0);
    EXPECT_EQ(r.qb, 0.0);
  }
}

// USACE does not cap by itself: the layer limit acts in the frame only.
TEST(UnitResistanceFrame, LayerLimitsCapOnlyWhenAsked) {
  ProjectBuilder open;
  open.section(20.0, 0.5, {{"material", "Steel"}}).layer(30.0, "Sand", {{"phi", 32.0}});
  const Resistance law = unit_resistance(*open.build(), "USACE", 6.0);
  // Half and a quarter of these values serve as limits below. They must be above 0, since a limit
  // of 0 counts as no limit and the capped profile would then prove nothing.
  ASSERT_GT(law.fs, 1.0);
  ASSERT_GT(law.qb, 1.0);

  ProjectBuilder capped;
  capped.section(20.0, 0.5, {{"material", "Steel"}})
      .layer(30.0, "Sand", {{"phi", 32.0}, {"shaft_limit", law.fs / 2}, {"tip_limit", law.qb / 4}});
  auto profile = capped.build();
  const Resistance on = unit_resistance(*profile, "USACE", 6.0);
  EXPECT_EQ(on.fs, law.fs / 2);
  EXPECT_EQ(on.qb, law.qb / 4);
  UnitOptions off;
  off.apply_limits = false;
  // The same profile with the limits switched off has to return to the values of the profile that
  // had none, which shows that the limits do not enter the law.
  const Resistance uncapped = unit_resistance(*profile, "USACE", 6.0, std::nullopt, off);
  EXPECT_EQ(uncapped.fs, law.fs);
  EXPECT_EQ(uncapped.qb, law.qb);
}

// Zero cone resistance ends the work before a method is chosen, so even "Foo" returns zeros
// instead of failing. Both sources of qc are tried: an explicit 0 in the options, and no option at
// all, which falls back to the profile.
TEST(UnitResistanceFrame, NoConeResistanceInSandCarriesNothing) {
  ProjectBuilder b;
  b.section(10.0, 0.6).layer(20.0, "Sand", {{"phi", 30.0}});
  auto profile = b.build();  // no CPT, no N60: the profile's qc is 0 too
  for (const std::string method : {"NGI", "ICP", "UWA", "Fugro", "Foo"}) {
    UnitOptions given;
    given.qc = 0.0;
    for (const UnitOptions& o : {given, UnitOptions{}}) {
      const Resistance r = unit_resistance(*profile, method, 5.0, std::nullopt, o);
      EXPECT_EQ(r.fs, 0.0) << method;
      EXPECT_EQ(r.qb, 0.0) << method;
    }
  }
}

// Once qc is above 0 the same sand layer does reach the choice of method, and the unknown name
// fails. The message must carry the text the caller gave, although method_of turns every unknown
// name into the same enum value.
TEST(UnitResistanceFrame, UnknownMethodInSandWithConeResistance) {
  ProjectBuilder b;
  b.section(10.0, 0.6).layer(20.0, "Sand", {{"phi", 30.0}});
  auto profile = b.build();
  UnitOptions o;
  o.qc = 5000.0;
  try {
    unit_resistance(*profile, "Foo", 5.0, std::nullopt, o);
    FAIL() << "no failure";
  } catch (const AnalysisError& e) {
    EXPECT_STREQ(e.what(), "Unknown capacity method: Foo");
  }
}

// By default h is the distance from the depth up from the toe, held at 0 below it. For the 20 m
// pile, 15 m gives 20 - 15 = 5, the surface gives 20, and 22 m gives 0 instead of -2.
TEST(UnitResistanceFrame, FrictionFatigueDistanceDefault) {
  ProjectBuilder b;
  b.section(20.0, 0.6).layer(30.0, "Sand", {{"phi", 30.0}});
  auto profile = b.build();
  UnitOptions o;
  o.qc = 1000.0;
  const struct { double z, h; } cases[] = {{15.0, 5.0}, {22.0, 0.0}, {0.0, 20.0}};
  for (const auto& c : cases) {
    SoilState scratch;
    LawPoint pt = prepare_point(*profile, "ICP", c.z, std::nullopt, o, scratch);
    ASSERT_TRUE(prepare_cpt(pt, o));
    EXPECT_EQ(pt.h, c.h) << c.z;
    EXPECT_EQ(pt.qc, 1000.0);
  }
  // Values set in the options win over the derived ones: h stays 3.5 where the 15 m depth alone
  // would give 5.
  UnitOptions given = o;
  given.h = 3.5;
  given.z_ratio = 0.25;
  SoilState scratch;
  LawPoint pt = prepare_point(*profile, "NGI", 15.0, std::nullopt, given, scratch);
  ASSERT_TRUE(prepare_cpt(pt, given));
  EXPECT_EQ(pt.h, 3.5);
  EXPECT_EQ(pt.z_ratio, 0.25);
}

// An open toe bears on the steel ring only, so rstar is the radius of a solid circle with the same
// area. The outer radius is 0.45 and the inner 0.45 - 0.025 = 0.425, which gives √(0.2025 -
// 0.180625) = 0.1479. The three plug conditions share this value; a closed end uses the full 0.45.
TEST(UnitResistanceFrame, BearingRadiusOfAnOpenToe) {
  const struct {
    const char* tip;
    double rstar;
  } cases[] = {
      {"Open \u00b7 unplugged", std::sqrt(0.45 * 0.45 - 0.425 * 0.425)},
      {"Open \u00b7 plugged", std::sqrt(0.45 * 0.45 - 0.425 * 0.425)},
      {"Open \u00b7 automatic plug", std::sqrt(0.45 * 0.45 - 0.425 * 0.425)},
      {"Closed end", 0.45},
  };
  for (const auto& c : cases) {
    ProjectBuilder b;
    b.section(20.0, 0.9, {{"shape", "Pipe"}, {"wall", 0.025}, {"material", "Steel"}})
        .layer(30.0, "Sand", {{"phi", 30.0}});
    b.set("pile", "tip", c.tip);
    auto profile = b.build();
    UnitOptions o;
    o.qc = 1000.0;
    SoilState scratch;
    LawPoint pt = prepare_point(*profile, "ICP", 10.0, std::nullopt, o, scratch);
    ASSERT_TRUE(prepare_cpt(pt, o));
    EXPECT_DOUBLE_EQ(pt.radius, 0.45) << c.tip;
    EXPECT_NEAR(pt.rstar, c.rstar, 1e-15) << c.tip;
  }
  EXPECT_NEAR(std::sqrt(0.45 * 0.45 - 0.425 * 0.425), 0.1479, 1e-4);
}

// A soil passed in replaces the strength of the layer, while the stress is still taken at the
// depth asked for. The toe gives 9 × 80 = 720, where the layer's own su of 20 would give 180.
TEST(UnitResistanceFrame, GivenSoilKeepsTheStressOfTheDepth) {
  ProjectBuilder b;
  b.section(15.0, 0.6)
      .layer(10.0, "Clay", {{"su_top", 20.0}, {"su_bottom", 20.0}})
      .layer(10.0, "Clay", {{"su_top", 80.0}, {"su_bottom", 80.0}});
  auto profile = b.build();
  const SoilState deep = profile->soil(15.0);
  UnitOptions o;
  // The options hold only a pointer, so the soil state must outlive the call.
  o.soil = &deep;
  const Resistance r = unit_resistance(*profile, "API", 5.0, std::nullopt, o);
  const Resistance expected = api_resistance(deep, profile->stress(5.0));
  EXPECT_EQ(r.fs, expected.fs);
  EXPECT_EQ(r.qb, 720.0);
  EXPECT_EQ(r.fs, api_alpha(80.0, 90.0) * 80.0);  // stress at 5 m: 5 × 18
  // At 15 m the strength is also 80, so the higher stress there is what makes the shaft value
  // differ.
  EXPECT_NE(r.fs, unit_resistance(*profile, "API", 15.0).fs);
}

// The floor has to catch three inputs: negative values, -0.0 and NaN. The form x > 0 ? x : 0 does
// so, whereas std::max(x, 0.0) would hand back both -0.0 and NaN.
TEST(UnitResistanceFrame, ResultsAreNeverNegativeNorNaN) {
  ProjectBuilder b;
  b.section(10.0, 0.6).layer(20.0, "Rock", {{"shaft_limit", -3.0}, {"tip_limit", -0.0}});
  auto profile = b.build();
  for (const bool limits : {true, false}) {
    UnitOptions o;
    o.apply_limits = limits;
    const Resistance r = unit_resistance(*profile, "API", 5.0, std::nullopt, o);
    EXPECT_EQ(r.fs, 0.0);
    // EXPECT_EQ treats -0.0 and 0.0 as equal, so the sign bit needs its own check.
    EXPECT_FALSE(std::signbit(r.fs));
    EXPECT_EQ(r.qb, 0.0);
    EXPECT_FALSE(std::signbit(r.qb));
  }
  // law_values stops before the floor and shows the raw -3, which proves that unit_resistance is
  // what raises it to 0.
  EXPECT_EQ(law_values(*profile, Method::api, 5.0).fs, -3.0);

  SoilState broken = profile->soil(5.0);
  // The state is copied from a rock layer, which would answer with its limits. As clay it goes
  // through the API law, where the NaN strength can spread, and with both limits at 0 no cap can
  // hide it.
  broken.family = SoilFamily::clay;
  broken.su = std::numeric_limits<double>::quiet_NaN();
  broken.shaft_limit = 0.0;
  broken.tip_limit = 0.0;
  UnitOptions o;
  o.soil = &broken;
  EXPECT_TRUE(std::isnan(law_values(*profile, Method::api, 5.0, std::nullopt, o).qb));
  const Resistance r = unit_resistance(*profile, "API", 5.0, std::nullopt, o);
  EXPECT_EQ(r.fs, 0.0);
  EXPECT_EQ(r.qb, 0.0);
}

// The layer ends at 12 m, so 13 m has no soil. Every method must fail there, including the
// user-defined one, rather than carry the last layer on downwards.
TEST(UnitResistanceFrame, SoilBelowTheProfileFails) {
  ProjectBuilder b;
  b.section(10.0, 0.6).layer(12.0, "Clay", {{"su_top", 20.0}});
  auto profile = b.build();
  for (const Method method : ALL_METHODS) {
    EXPECT_THROW(unit_resistance(*profile, method, 13.0), AnalysisError) << method;
  }
}

// Names must match exactly, including case: "Revised lambda" is not "Revised Lambda". An unmatched
// or empty text gives Method::unknown without an error, which leaves the failure to
// unit_resistance.
TEST(UnitResistanceFrame, MethodNames) {
  const struct {
    const char* text;
    Method method;
  } cases[] = {
      {"API", Method::api},
      {"USACE", Method::usace},
      {"FHWA", Method::fhwa},
      {"Revised Lambda", Method::revised_lambda},
      {"User defined", Method::user_defined},
      {"NGI", Method::ngi},
      {"ICP", Method::icp},
      {"UWA", Method::uwa},
      {"Fugro", Method::fugro},
      {"api", Method::unknown},
      {"", Method::unknown},
      {"Revised lambda", Method::unknown},
  };
  for (const auto& c : cases) EXPECT_EQ(method_of(c.text), c.method) << c.text;
}

}  // namespace
}  // namespace tarvex::engine
