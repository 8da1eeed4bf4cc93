/*
 * Checks the small building blocks that the resistance laws share, first on plain numbers and then
 * on built profiles. The numeric part covers table interpolation, the tangent in degrees, the
 * cache of one result and the capping rule. The later part covers the choice of friction angle,
 * layer, resistance factor and pile type. Each test makes its own data, so tests can run in any
 * order, but rows inside the cache tests depend on the rows before them.
 */
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string_view>
#include <vector>

#include "engine/laws/charts.h"
#include "engine/laws/helpers.h"
#include "engine/laws/spt.h"
#include "fixtures.h"

namespace tarvex::engine {
namespace {

constexpr double inf = std::numeric_limits<double>::infinity();
// NaN is unequal to itself, so EXPECT_EQ can't test for it; the tests use std::isnan or compare
// bit patterns.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// Outside the knots the end value is held, also for infinite x, and NaN passes through even with a
// single knot. Between knots the value is linear: 1.5 gives 5 + 0.5 × 2 = 6.
TEST(Lerp, Cases) {
  const std::vector<double> kx{1.0, 2.0}, ky{5.0, 7.0};
  // The repeated knot at 1 makes a step from 10 to 20. Exactly at the step the later value counts;
  // 0.5 still uses the left branch (5) and 1.5 the right one (20 + 0.5 × 10 = 25).
  const std::vector<double> sx{0.0, 1.0, 1.0, 2.0}, sy{0.0, 10.0, 20.0, 30.0};
  const std::vector<double> one_x{3.0}, one_y{9.0};
  const struct {
    const char* what;
    double x;
    // The spans only view the vectors above, so those must be named objects that outlive the
    // table.
    std::span<const double> xp, fp;
    double expected;
  } cases[] = {
      {"USACE chart at 34", 34.0, USACE_PHI, USACE_NQ, 43.0},
      {"midpoint", 1.5, kx, ky, 6.0},
      {"below the first knot", -4.0, kx, ky, 5.0},
      {"at the first knot", 1.0, kx, ky, 5.0},
      {"at the last knot", 2.0, kx, ky, 7.0},
      {"above the last knot", 2.5, kx, ky, 7.0},
      {"+inf", inf, kx, ky, 7.0},
      {"-inf", -inf, kx, ky, 5.0},
      {"step: the value after it", 1.0, sx, sy, 20.0},
      {"before a step", 0.5, sx, sy, 5.0},
      {"after a step", 1.5, sx, sy, 25.0},
      {"single knot below", -1.0, one_x, one_y, 9.0},
      {"single knot at", 3.0, one_x, one_y, 9.0},
      {"single knot above", 1e300, one_x, one_y, 9.0},
  };
  for (const auto& c : cases) EXPECT_EQ(lerp(c.x, c.xp, c.fp), c.expected) << c.what;
  EXPECT_TRUE(std::isnan(lerp(nan, kx, ky)));
  EXPECT_TRUE(std::isnan(lerp(nan, one_x, one_y)));
}

// An infinite value at a knot: the formula from the left gives NaN, the
// fallback from the right end of the interval keeps the result finite where
// the neighbouring values agree.
TEST(Lerp, NaNFallbacks) {
  const std::vector<double> x{0.0, 1.0, 2.0};
  // The slope between two infinite values is inf - inf, which is NaN from either end. The result
  // can only come from the two neighbours being equal.
  const std::vector<double> y{inf, inf, 3.0};
  EXPECT_EQ(lerp(0.5, x, y), inf);
  // Here the slope is infinite but not NaN, so the formula from the left already gives 1 + 0.5 ×
  // inf = inf.
  const std::vector<double> y2{1.0, inf, 3.0};
  EXPECT_EQ(lerp(0.5, x, y2), inf);
}

// This tan takes degrees, unlike std::tan. The exact values fix the rounding of the conversion: 45
// gives just under 1, and 90 stays finite because π/2 has no exact double.
TEST(Tan, Degrees) {
  EXPECT_EQ(tan(45.0), 0.9999999999999999);
  EXPECT_EQ(tan(30.0), 0.5773502691896257);
  EXPECT_EQ(tan(0.0), 0.0);
  EXPECT_TRUE(std::isfinite(tan(90.0)));
  EXPECT_GT(tan(90.0), 1e15);
}

// The cache holds one set of arguments with its tag and result, so any change replaces the entry.
TEST(LastCall, WorksOutAgainOnlyForOtherArguments) {
  LastCall<2, 1> kept;
  int computed = 0;
  const auto get = [&](double x, double y, std::string_view tag = {}) {
    return kept.get({x, y}, tag, [&] {
      ++computed;
      return std::array<double, 1>{x + 2 * y};
    })[0];
  };
  const struct {
    const char* what;
    double x, y;
    std::string_view tag;
    double expected;
    // A running total over the rows, not a count for each row: an unchanged number means the kept
    // result was used. The order of the rows therefore matters.
    int computed;
  } cases[] = {
      {"first call", 1.0, 2.0, {}, 5.0, 1},
      {"same arguments", 1.0, 2.0, {}, 5.0, 1},
      {"second argument differs", 1.0, 3.0, {}, 7.0, 2},
      {"first argument differs", 2.0, 3.0, {}, 8.0, 3},
      {"tag differs", 2.0, 3.0, "pipe", 8.0, 4},
      {"same tag", 2.0, 3.0, "pipe", 8.0, 4},
      {"negative zero is another argument", -0.0, 3.0, "pipe", 6.0, 5},
      {"NaN", nan, 1.0, {}, nan, 6},
      {"NaN matches itself", nan, 1.0, {}, nan, 6},
  };
  for (const auto& c : cases) {
    const double got = get(c.x, c.y, c.tag);
    if (std::isnan(c.expected)) EXPECT_TRUE(std::isnan(got)) << c.what;
    else EXPECT_EQ(got, c.expected) << c.what;
    EXPECT_EQ(computed, c.computed) << c.what;
  }
}

// A failed computation must leave the cache empty. Were the new argument stored before the work
// was done, a later call with 2.0 would receive the 3.0 that belongs to 1.0. The count of 2 comes
// from the first and last calls, as the throwing one doesn't touch it.
TEST(LastCall, AFailedLookUpKeepsNothing) {
  LastCall<1, 1> kept;
  int computed = 0;
  const auto value = [&] {
    ++computed;
    return std::array<double, 1>{3.0};
  };
  EXPECT_EQ(kept.get({1.0}, {}, value)[0], 3.0);
  EXPECT_THROW(
      kept.get({2.0}, {}, []() -> std::array<double, 1> { throw NotFoundError("no chart"); }),
      NotFoundError);
  // The value of 1.0 is worked out again, not taken for the failed call's.
  EXPECT_EQ(kept.get({1.0}, {}, value)[0], 3.0);
  EXPECT_EQ(computed, 2);
}

// The sequence mixes repeats, which can use the kept value, with returns to an earlier angle,
// which must not pick up the wrong one. Comparing bits makes NaN equal to NaN and lets no rounding
// difference through.
TEST(Tan, KeptByTheRunEqualsTheTangent) {
  testing::ProjectBuilder b;
  b.section(10.0, 0.6).layer(20.0, "Sand");
  auto profile = b.build();
  for (const double angle : {30.0, 30.0, 25.0, 30.0, 0.0, 90.0, nan, nan, 45.0})
    EXPECT_EQ(std::bit_cast<std::uint64_t>(tan(*profile, angle)),
              std::bit_cast<std::uint64_t>(tan(angle)))
        << angle;
}

// Only a limit above 0 caps; 0 and negative values mean no limit, so 10 stays 10 under a limit of
// -5.
TEST(Limited, Cases) {
  EXPECT_EQ(limited(10.0, 0.0), 10.0);
  EXPECT_EQ(limited(10.0, -5.0), 10.0);
  EXPECT_EQ(limited(10.0, 5.0), 5.0);
  EXPECT_EQ(limited(3.0, 5.0), 3.0);
  EXPECT_EQ(limited(10.0, nan), 10.0);  // a missing limit never caps
}

}  // namespace
}  // namespace tarvex::engine

// ---- Helpers that read a profile ----

namespace tarvex::engine {
namespace {

using testing::ProjectBuilder;

// The same law can be evaluated at many depths of one profile, so a repeated key must not add a
// second note.
TEST(Note, RecordsEachKeyOnce) {
  ProjectBuilder b;
  b.section(10.0, 0.6).layer(20.0, "Clay");
  auto profile = b.build();
  EXPECT_TRUE(profile->laws.notes.empty());
  note(*profile, "icp_eta");
  note(*profile, "icp_eta");
  EXPECT_EQ(profile->laws.notes.keys().size(), 1u);
  EXPECT_TRUE(profile->laws.notes.contains("icp_eta"));
  note(*profile, "icp_sensitivity");
  EXPECT_EQ(profile->laws.notes.keys().size(), 2u);
}

// An angle above 0 is used as given, in any family. Without one, a positive blow count goes
// through the SPT correlation, except in clay and silt, which give 0. Rock and user-defined layers
// do take the correlation.
TEST(SandPhi, ExplicitAngleFirst) {
  const double stress = 80.0;
  const double spt = spt_friction_angle(25.0, stress);
  // Were the correlation 0 here, the rows that expect it could not be told from those that expect
  // no angle.
  ASSERT_GT(spt, 0.0);
  const struct {
    SoilFamily family;
    double phi, n60, expected;
  } cases[] = {
      {SoilFamily::sand, 32.0, 25.0, 32.0},       {SoilFamily::sand, 0.0, 25.0, spt},
      {SoilFamily::sand, 0.0, 0.0, 0.0},          {SoilFamily::sand, 0.0, -3.0, 0.0},
      {SoilFamily::clay, 0.0, 25.0, 0.0},         {SoilFamily::silt, 0.0, 25.0, 0.0},
      {SoilFamily::silt, 28.0, 25.0, 28.0},       {SoilFamily::rock, 0.0, 25.0, spt},
      {SoilFamily::user_defined, 0.0, 25.0, spt},
  };
  for (const auto& c : cases) {
    SoilState m;
    m.family = c.family;
    m.phi = c.phi;
    m.n60 = c.n60;
    EXPECT_EQ(sand_phi(m, stress), c.expected)
        << static_cast<int>(c.family) << " " << c.phi << " " << c.n60;
  }
}

// The layers span 0 to 3 m and 3 to 8 m. A depth 5e-11 past the boundary still counts as the upper
// layer, so rounding doesn't switch layers, while 3.0001 does. Depths outside the profile take the
// first or last layer.
TEST(LayerIndex, BoundaryBelongsToTheUpperLayer) {
  ProjectBuilder b;
  b.section(5.0, 0.6).layer(3.0, "Clay").layer(5.0, "Sand");
  auto profile = b.build();
  const struct {
    double z;
    std::size_t index;
  } cases[] = {{0.0, 0}, {-1.0, 0}, {3.0, 0}, {3.00000000005, 0}, {3.0001, 1}, {8.0, 1}, {9.0, 1}};
  for (const auto& c : cases) EXPECT_EQ(layer_index(*profile, c.z), c.index) << c.z;
}

TEST(LrfdFactor, LayerBelowTheDepthDecides) {
  ProjectBuilder b;
  b.section(5.0, 0.6).layer(3.0, "Clay", {{"rf_shaft", 0.6}, {"rf_tip", 0.45}}).layer(5.0, "Sand");
  b.set("capacity", "phi_shaft", 0.55).set("capacity", "phi_tip", 0.5);
  auto profile = b.build();
  EXPECT_EQ(lrfd_factor(*profile, 3.0, ResistanceKind::shaft), 0.55);
  EXPECT_EQ(lrfd_factor(*profile, 2.9, ResistanceKind::shaft), 0.6);
  EXPECT_EQ(lrfd_factor(*profile, 3.0, ResistanceKind::tip), 0.5);
  EXPECT_EQ(lrfd_factor(*profile, 2.9, ResistanceKind::tip), 0.45);
  EXPECT_EQ(lrfd_factor(*profile, 20.0, ResistanceKind::tip),
            0.5);  // below the profile: the last layer
}

// A single factor in a single layer is enough, here only the tip factor of the second one.
TEST(LayerFactors, AnyLayerFactorCounts) {
  ProjectBuilder none;
  none.section(5.0, 0.6).layer(3.0, "Clay").layer(5.0, "Sand");
  EXPECT_FALSE(layer_factors(*none.build()));
  ProjectBuilder one;
  one.section(5.0, 0.6).layer(3.0, "Clay").layer(5.0, "Sand", {{"rf_tip", 0.5}});
  EXPECT_TRUE(layer_factors(*one.build()));
}

// Both a bore and an open tip are needed. The solid section is not open even though its tip text
// says so, and a plugged pipe still counts as open.
TEST(IsOpen, BoreAndTipCondition) {
  const struct {
    bool pipe;
    const char* tip;
    bool open;
  } cases[] = {
      {true, "Open \u00b7 plugged", true},        {true, "Open \u00b7 unplugged", true},
      {true, "Open \u00b7 automatic plug", true}, {true, "Closed end", false},
      {false, "Open \u00b7 unplugged", false},
  };
  for (const auto& c : cases) {
    ProjectBuilder b;
    if (c.pipe) {
      b.section(10.0, 0.6, {{"shape", "Pipe"}, {"wall", 0.02}});
    } else {
      b.section(10.0, 0.6);
    }
    b.layer(20.0, "Sand");
    b.set("pile", "tip", c.tip);
    EXPECT_EQ(is_open(*b.build()), c.open) << c.pipe << " " << c.tip;
  }
}

// A named type decides alone: shape and material stay circular steel throughout, yet each label
// gives its own chart key.
TEST(NordlundKind, NamedTypesFollowTheChartMap) {
  for (const auto& entry : NORDLUND_KINDS) {
    Section s;
    s.kind = pile_kind_of(entry.label);
    s.shape = Shape::circular;
    s.material = PileMaterial::steel;
    EXPECT_EQ(nordlund_kind(s), entry.key) << entry.label;
  }
}

// The rows fix the order of the rules. An H shape wins over concrete, and concrete wins over a
// taper of 0.5. A tapered steel pipe becomes "monotube taper", and a circular pile of other
// material falls back to "pipe".
TEST(NordlundKind, AutomaticByShapeMaterialAndTaper) {
  const struct {
    Shape shape;
    PileMaterial material;
    double omega;
    std::string_view kind;
  } cases[] = {
      {Shape::h_section, PileMaterial::concrete, 0.0, "h"},
      {Shape::circular, PileMaterial::concrete, 0.5, "concrete"},
      {Shape::rectangular, PileMaterial::timber, 0.0, "timber"},
      {Shape::pipe, PileMaterial::steel, 0.3, "monotube taper"},
      {Shape::pipe, PileMaterial::steel, 0.0, "pipe"},
      {Shape::circular, PileMaterial::other, 0.0, "pipe"},
  };
  for (const auto& c : cases) {
    // These three kinds name no chart type, so each must lead to the same automatic choice.
    for (const PileKind kind : {PileKind::automatic, PileKind::none, PileKind::other}) {
      Section s;
      s.kind = kind;
      s.shape = c.shape;
      s.material = c.material;
      s.omega = c.omega;
      EXPECT_EQ(nordlund_kind(s), c.kind);
    }
  }
}

}  // namespace
}  // namespace tarvex::engine
