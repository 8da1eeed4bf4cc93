/*
 * Pins the USACE resistances from their parts up to the assembled result. The bearing factor
 * chart, the critical depth classes and the 3500 psf depth are checked alone, then unit_resistance
 * is checked in clay, sand and silt, where it combines them. In sand the shaft is K × stress × tan
 * δ and the toe Nq × stress, with the stress frozen below the critical depth. The 3500 psf depth
 * is kept in the profile's laws once found, so a changed setting needs a freshly built profile.
 * Unit weights such as 10 are chosen so the expected stress can be read off the depth.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/laws/charts.h"
#include "engine/laws/frame.h"
#include "engine/laws/helpers.h"
#include "engine/laws/usace.h"
#include "fixtures.h"

namespace tarvex::engine {
namespace {

using testing::ProjectBuilder;

// An angle off either end of the chart, or NaN, has no factor at all rather than the nearest end
// value. The caller has to handle the empty optional.
TEST(UsaceNq, ChartFrom0To50Degrees) {
  const struct {
    double phi;
    std::optional<double> nq;
  } cases[] = {
      {35.0, 49.5},         {30.0, 23.0},
      {0.0, 1.0},           {50.0, 415.1},
      {34.0, 43.0},         {-1.0, std::nullopt},
      {50.5, std::nullopt}, {std::numeric_limits<double>::quiet_NaN(), std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(usace_nq(c.phi), c.nq) << c.phi;
}

// The class is a multiple of the pile width: 10 below 33°, 15 from 33° and 20 from 36°. Rounding
// first keeps an angle that misses a limit by floating-point noise in the upper class:
// 32.9999999999 rounds to 33 and gives 15, while 32.999999998 survives the rounding and gives 10.
TEST(UsaceDcClass, RoundedTo9Decimals) {
  const struct {
    double phi, dc;
  } cases[] = {
      {32.9, 10.0},         {33.0, 15.0},  {32.9999999999, 15.0},
      {32.999999998, 10.0}, {35.99, 15.0}, {35.9999999999, 20.0},
      {36.0, 20.0},         {0.0, 10.0},   {60.0, 20.0},
  };
  for (const auto& c : cases) EXPECT_EQ(usace_dc_class(c.phi), c.dc) << c.phi;
  // Class times width: 15 × 0.5 = 7.5 m, and 10 × 0.6 = 6 m.
  EXPECT_EQ(usace_critical_depth(35.0, 0.5), 7.5);
  EXPECT_EQ(usace_critical_depth(30.0, 0.6), 6.0);
}

// A steel pile of width 0.5 m, 20 m long, in one sand layer.
ProjectBuilder sand_pile(const base::Json& sand) {
  ProjectBuilder b;
  b.section(20.0, 0.5, {{"material", "Steel"}}).layer(30.0, "Sand", sand);
  return b;
}

// The order of precedence is the layer's own critical depth, then the stress option. A result of 0
// means that no depth is prescribed, and the width classes then apply.
TEST(UsaceExplicitDc, LayerValueThenStressOption) {
  for (const char* option : {"Diameter", "3500 psf"}) {
    auto b = sand_pile({{"phi", 35.0}, {"critical_depth", 6.0}});
    b.set("capacity", "usace_dc", option);
    auto profile = b.build();
    EXPECT_EQ(usace_explicit_dc(*profile, profile->soil(3.0)), 6.0) << option;
  }
  auto diameter = sand_pile({{"phi", 35.0}}).build();
  EXPECT_EQ(usace_explicit_dc(*diameter, diameter->soil(3.0)), 0.0);

  auto b = sand_pile({{"phi", 35.0}, {"gamma", 18.0}});
  b.set("capacity", "usace_dc", "3500 psf").set("capacity", "increment", 0.5);
  auto stress_option = b.build();
  // The stress 18 z passes 3500 psf (167.58 kPa) at 9.31 m, and the next node at a spacing of 0.5
  // m is 9.5 m.
  EXPECT_EQ(usace_explicit_dc(*stress_option, stress_option->soil(3.0)), 9.5);
}

// The depth is found by stepping down the capacity nodes, so it is a multiple of the spacing and
// not the exact crossing. A node that just equals the limit counts as reached. If the limit is not
// met, the answer is the first node at or past the soil bottom: with 5.2 m of soil and 0.5 m steps
// that is 5.5 m.
TEST(UsaceStressDepth, FirstCapacityNodeReaching3500Psf) {
  const struct {
    const char* what;
    double gamma, thickness, increment, expected;
  } cases[] = {
      // 18 z reaches 167.58 kPa at 9.31 m.
      {"reached", 18.0, 30.0, 0.5, 9.5},
      {"reached, finer", 18.0, 30.0, 0.1, 9.4},
      {"exactly on a node", 167.58090643117544 / 8.0, 30.0, 1.0, 8.0},
      {"never reached", 10.0, 5.0, 0.5, 5.0},
      {"never reached, past the bottom", 10.0, 5.2, 0.5, 5.5},
      // No capacity increment: the pile length over the solver increments (20 / 100).
      {"solver spacing", 18.0, 30.0, 0.0, 9.4},
  };
  for (const auto& c : cases) {
    ProjectBuilder b;
    // The pile is kept at least 0.1 m shorter than the soil, so the thin 5.0 m and 5.2 m profiles
    // still contain its tip.
    b.section(std::min(20.0, c.thickness - 0.1), 0.5)
        .layer(c.thickness, "Sand", {{"phi", 35.0}, {"gamma", c.gamma}});
    b.set("capacity", "increment", c.increment);
    auto profile = b.build();
    EXPECT_NEAR(usace_stress_depth(*profile), c.expected, 1e-12) << c.what;
    // The call above has filled the stored value, so this compares it with what a repeated call
    // returns.
    EXPECT_EQ(profile->laws.usace_stress_depth, usace_stress_depth(*profile)) << c.what;
  }
}

// The increment is measured along the pile and the search runs in depth, so the step is 1.0 × cos
// 60° = 0.5 m. Unconverted steps of 1 m would give 10 instead of 9.5.
TEST(UsaceStressDepth, VerticalSpacingOfABatteredPile) {
  ProjectBuilder b;
  b.section(20.0, 0.5).layer(30.0, "Sand", {{"phi", 35.0}, {"gamma", 18.0}});
  b.set("capacity", "increment", 1.0).set("pile", "batter", 60.0);
  auto profile = b.build();
  // Nodes every 0.5 m of depth.
  EXPECT_NEAR(usace_stress_depth(*profile), 9.5, 1e-9);
}

// A negative, vanishing or NaN step could not carry the search to the bottom, so it must end in an
// error that names the calculation instead of looping.
TEST(UsaceStressDepth, StepMustAdvance) {
  for (const double increment : {-0.5, 1e-13, std::numeric_limits<double>::quiet_NaN()}) {
    ProjectBuilder b;
    b.section(20.0, 0.5).layer(30.0, "Sand", {{"phi", 35.0}, {"gamma", 18.0}});
    b.set("capacity", "increment", increment);
    auto profile = b.build();
    try {
      usace_stress_depth(*profile);
      ADD_FAILURE() << increment;
    } catch (const AnalysisError& e) {
      EXPECT_NE(std::string(e.what()).find("USACE 3500 psf critical depth"), std::string::npos);
    }
    // A failed search must leave the stored value empty, otherwise a later call would return a
    // depth that was never found.
    EXPECT_FALSE(profile->laws.usace_stress_depth);
  }
}

// With no unit weight the soil adds no stress, so the search would have to cross all 9000 m: 9000
// / 0.0001 is 90 million steps. It has to give up with an error.
TEST(UsaceStressDepth, TooManyStepsRefused) {
  ProjectBuilder b;
  b.section(20.0, 0.5).layer(9000.0, "Sand", {{"phi", 35.0}, {"gamma", 0.0}});
  b.set("capacity", "increment", 1e-4);
  auto profile = b.build();
  EXPECT_THROW(usace_stress_depth(*profile), AnalysisError);
}

// At 0.001 m a full search takes more than 9300 steps, long enough to ask about cancellation
// several times. The callback agrees on its third call. The exact count of 3 shows that the search
// stops at once, and the stored depth stays empty.
TEST(UsaceStressDepth, PollsCancellation) {
  ProjectBuilder b;
  b.section(20.0, 0.5).layer(30.0, "Sand", {{"phi", 35.0}, {"gamma", 18.0}});
  b.set("capacity", "increment", 0.001);
  auto profile = b.build();
  int calls = 0;
  profile->cancel = [&calls] { return ++calls > 2; };
  EXPECT_THROW(usace_stress_depth(*profile), AnalysisCancelled);
  EXPECT_EQ(calls, 3);
  EXPECT_FALSE(profile->laws.usace_stress_depth);
}

// The shaft is α × su and the toe 9 × su. The long pile factor a1 follows su over the vertical
// stress, here 50 / 100 at 5 m, and a2 follows length over width: 34 / 0.4 = 85. Their product
// 0.83333 × 0.85 = 0.70833 replaces α. Soft clay of 20 kPa keeps its full strength, α 1.
TEST(UsaceClay, Adhesion) {
  const struct {
    const char* what;
    double su, gamma, length, diameter;
    bool long_pile;
    double fs, qb;
  } cases[] = {
      // su 50 kPa = 0.52214 tsf: α 0.72786.
      {"plain", 50.0, 18.0, 20.0, 0.5, false, 36.393, 450.0},
      // σ'v 100 at 5 m; slenderness 85: a1 0.83333 × a2 0.85.
      {"long pile, slender", 50.0, 20.0, 34.0, 0.4, true, 50.0 * 0.70833, 450.0},
      // slenderness 40: a2 1.
      {"long pile, stocky", 50.0, 20.0, 16.0, 0.4, true, 50.0 * 0.83333, 450.0},
      // su 100 kPa is above 0.75 tsf: the plain α 0.5.
      {"long pile, stiff clay", 100.0, 20.0, 34.0, 0.4, true, 50.0, 900.0},
      {"soft", 20.0, 18.0, 20.0, 0.5, false, 20.0, 180.0},
  };
  for (const auto& c : cases) {
    ProjectBuilder b;
    b.section(c.length, c.diameter)
        .layer(40.0, "Clay",
               {{"su_top", c.su},
                {"su_bottom", c.su},
                {"gamma", c.gamma},
                {"long_pile", c.long_pile}});
    auto profile = b.build();
    const Resistance r = unit_resistance(*profile, "USACE", 5.0);
    EXPECT_NEAR(r.fs, c.fs, 5e-3) << c.what;
    EXPECT_EQ(r.qb, c.qb) << c.what;
  }
}

TEST(UsaceSand, CriticalDepthHoldsTheStress) {
  // φ 35, steel, B 0.5: Dc 7.5 m; σ'v(7.5) = 75 kPa.
  auto profile = sand_pile({{"phi", 35.0}, {"gamma", 10.0}}).build();
  // This tan takes degrees. The friction angle on steel is 0.75 × 35 = 26.25°, and 0.8 is the K
  // used when the layer gives none.
  const double fs = 0.8 * 75.0 * tan(26.25);
  EXPECT_NEAR(fs, 29.589, 5e-4);
  for (const double z : {7.5, 10.0, 19.0}) {
    const Resistance r = unit_resistance(*profile, "USACE", z);
    EXPECT_NEAR(r.fs, fs, 1e-12) << z;
    EXPECT_NEAR(r.qb, 3712.5, 1e-9) << z;
  }
  // Above the critical depth the stress is the local one, 10 × 5 = 50 kPa.
  const Resistance shallow = unit_resistance(*profile, "USACE", 5.0);
  EXPECT_NEAR(shallow.fs, 0.8 * 50.0 * tan(26.25), 1e-12);
  EXPECT_NEAR(shallow.qb, 49.5 * 50.0, 1e-9);
}

// Each case replaces one default at 5 m, where the stress is 50 kPa. A critical depth of 3 m
// lowers both parts, since shaft and toe share the held stress of 30 kPa. For φ 52 the chart has
// no Nq: the toe drops to 0 while the shaft still works with 0.75 × 52 = 39°.
TEST(UsaceSand, LayerCoefficientsTakePrecedence) {
  const struct {
    const char* what;
    base::Json sand;
    double fs, qb;
  } cases[] = {
      {"delta", {{"phi", 35.0}, {"delta", 20.0}}, 0.8 * 50.0 * tan(20.0), 49.5 * 50.0},
      {"usace_k over k0",
       {{"phi", 35.0}, {"usace_k", 1.2}, {"k0", 0.5}},
       1.2 * 50.0 * tan(26.25),
       49.5 * 50.0},
      {"k0", {{"phi", 35.0}, {"k0", 0.5}}, 0.5 * 50.0 * tan(26.25), 49.5 * 50.0},
      {"usace_nq", {{"phi", 35.0}, {"usace_nq", 60.0}}, 0.8 * 50.0 * tan(26.25), 60.0 * 50.0},
      {"critical depth",
       {{"phi", 35.0}, {"critical_depth", 3.0}},
       0.8 * 30.0 * tan(26.25),
       49.5 * 30.0},
      {"beyond the Nq chart", {{"phi", 52.0}}, 0.8 * 50.0 * tan(39.0), 0.0},
  };
  for (const auto& c : cases) {
    base::Json sand = c.sand;
    sand["gamma"] = 10.0;
    auto profile = sand_pile(sand).build();
    const Resistance r = unit_resistance(*profile, "USACE", 5.0);
    EXPECT_NEAR(r.fs, c.fs, 1e-12) << c.what;
    EXPECT_NEAR(r.qb, c.qb, 1e-9) << c.what;
  }
}

// The ratio of wall friction to soil friction follows the pile material, and an H-pile raises
// steel from 0.75 to 0.875. At φ 32 the critical depth is 10 × 0.5 = 5 m, so the stress at 2 m is
// simply 20 kPa.
TEST(UsaceSand, PileMaterialRatio) {
  const struct {
    base::Json section;
    double ratio;
  } cases[] = {
      {{{"material", "Steel"}}, 0.75},
      {{{"material", "Concrete"}}, 0.95},
      {{{"material", "Timber"}}, 0.9},
      {{{"material", "Other"}}, 0.75},
      {{{"material", "Steel"}, {"nordlund_type", "H-pile"}}, 0.875},
      {{{"material", "Concrete"}, {"nordlund_type", "Precast concrete"}}, 0.95},
  };
  for (const auto& c : cases) {
    ProjectBuilder b;
    b.section(20.0, 0.5, c.section).layer(30.0, "Sand", {{"phi", 32.0}, {"gamma", 10.0}});
    auto profile = b.build();
    EXPECT_NEAR(unit_resistance(*profile, "USACE", 2.0).fs, 0.8 * 20.0 * tan(c.ratio * 32.0), 1e-12)
        << c.section.dump();
  }
  // An H section of steel.
  ProjectBuilder h;
  // Here the section shape alone selects 0.875, with no nordlund_type given.
  h.section(20.0, 0.3,
            {{"shape", "H section"}, {"material", "Steel"}, {"area", 0.01}, {"perimeter", 1.2}})
      .layer(30.0, "Sand", {{"phi", 32.0}, {"gamma", 10.0}});
  EXPECT_NEAR(unit_resistance(*h.build(), "USACE", 2.0).fs, 0.8 * 20.0 * tan(0.875 * 32.0), 1e-12);
}

TEST(UsaceSand, BatteredPile) {
  const double c = std::cos(10.0 * std::numbers::pi / 180.0);
  // Batter turns K into K cos β + sin β, the root being sin β: 0.8 × 0.98481 + 0.17365 = 0.9615.
  // The stress stays that of the vertical depth, 30 kPa at 3 m.
  const double batter_k = 0.8 * c + std::sqrt(1 - c * c);
  EXPECT_NEAR(batter_k, 0.96149, 5e-6);
  ProjectBuilder b;
  b.section(20.0, 0.5, {{"material", "Steel"}})
      .layer(30.0, "Sand", {{"phi", 35.0}, {"gamma", 10.0}});
  b.set("pile", "batter", 10.0);
  auto profile = b.build();
  EXPECT_NEAR(unit_resistance(*profile, "USACE", 3.0).fs, batter_k * 30.0 * tan(26.25), 1e-12);
}

TEST(UsaceSilt, AdhesionAndUnitBearingFactor) {
  // Blank φ, su 50: no friction unless δ is set; Nq 1 at the stress of min(z, 10 B).
  const struct {
    const char* what;
    base::Json silt;
    double z, fs, qb;
  } cases[] = {
      {"shallow", {{"su_top", 50.0}, {"su_bottom", 50.0}}, 3.0, 36.393, 30.0},
      {"below 10 B", {{"su_top", 50.0}, {"su_bottom", 50.0}}, 8.0, 36.393, 50.0},
      {"with delta",
       {{"su_top", 50.0}, {"su_bottom", 50.0}, {"delta", 20.0}},
       3.0,
       36.393 + 0.8 * 30.0 * tan(20.0),
       30.0},
      {"with usace_nq",
       {{"su_top", 50.0}, {"su_bottom", 50.0}, {"usace_nq", 5.0}},
       3.0,
       36.393,
       150.0},
  };
  for (const auto& c : cases) {
    base::Json silt = c.silt;
    silt["gamma"] = 10.0;
    ProjectBuilder b;
    b.section(20.0, 0.5, {{"material", "Steel"}}).layer(30.0, "Silt", silt);
    auto profile = b.build();
    const Resistance r = unit_resistance(*profile, "USACE", c.z);
    EXPECT_NEAR(r.fs, c.fs, 5e-4) << c.what;
    EXPECT_NEAR(r.qb, c.qb, 1e-9) << c.what;
  }
}

}  // namespace
}  // namespace tarvex::engine

namespace tarvex::engine {
namespace {

// Each part of the shaft keeps the critical depth of its own layer, not the
// one of the soil at the tip.
TEST(UsaceSand, CriticalDepthOfTheLayerAtTheDepth) {
  ProjectBuilder b;
  b.section(20.0, 0.5, {{"material", "Steel"}})
      .layer(8.0, "Sand", {{"phi", 38.0}, {"gamma", 10.0}})    // Dc 20 B = 10 m
      .layer(22.0, "Sand", {{"phi", 30.0}, {"gamma", 10.0}});  // Dc 10 B = 5 m
  auto profile = b.build();
  // The tip at 20 m stands in the φ 30 sand. Its 5 m limit would hold the stress here to 50 kPa
  // instead of 70.
  EXPECT_NEAR(unit_resistance(*profile, "USACE", 7.0).fs, 0.8 * 70.0 * tan(0.75 * 38.0), 1e-12);
  EXPECT_NEAR(unit_resistance(*profile, "USACE", 12.0).fs, 0.8 * 50.0 * tan(0.75 * 30.0), 1e-12);
  EXPECT_NEAR(unit_resistance(*profile, "USACE", 12.0).qb, 23.0 * 50.0, 1e-9);
}

}  // namespace
}  // namespace tarvex::engine

namespace tarvex::engine {
namespace {

// The stress is held at the node, 18 × 9.5 = 171 kPa, and not at the 167.58 kPa that defines the
// option. The width rule would have stopped it at 7.5 m, or 135 kPa.
TEST(UsaceSand, StressOptionHoldsTheStressBelowItsDepth) {
  auto b = sand_pile({{"phi", 35.0}, {"gamma", 18.0}});
  b.set("capacity", "usace_dc", "3500 psf").set("capacity", "increment", 0.5);
  auto profile = b.build();
  for (const double z : {9.5, 12.0, 19.0}) {
    const Resistance r = unit_resistance(*profile, "USACE", z);
    EXPECT_NEAR(r.fs, 0.8 * 171.0 * tan(26.25), 1e-9) << z;
    EXPECT_NEAR(r.qb, 49.5 * 171.0, 1e-9) << z;
  }
  EXPECT_NEAR(unit_resistance(*profile, "USACE", 4.0).qb, 49.5 * 72.0, 1e-9);
}

}  // namespace
}  // namespace tarvex::engine
