// Nordlund shaft and Thurman toe in sand: the chart look-ups, the volume a
// section displaces, the stress cap of the toe and the designer overrides.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "base/errors.h"
#include "engine/laws/charts.h"
#include "engine/laws/fhwa.h"
#include "engine/laws/helpers.h"
#include "fixtures.h"

namespace tarvex::engine {
namespace {

using testing::point;
using testing::ProjectBuilder;
using testing::state;

constexpr double FT2 = 0.09290304;  // m² per ft²
constexpr double DEG = std::numbers::pi / 180.0;

struct KdCase {
  double phi, omega, v, kd;
};

TEST(NordlundKd, ReadsTheTaperThenTheVolume) {
  const KdCase cases[] = {
      {25, 0.0, 0.1, 0.7},     // first knot of both axes
      {40, 0.0, 10.0, 4.3},    // last volume
      {30, 0.05, 1.0, 1.279},  // halfway between ω 0 and 0.1
      {35, 0.0, 5.5, 2.05},    // halfway between V 1 and 10: linear, not logarithmic
      {25, 3.0, 1.0, 4.11},    // beyond the last ω the last row holds
      {30, 2.5, 10.0, 6.494},  // the 30-degree chart ends at 1.9
      {40, 0.0, 0.01, 1.7},    // below the first volume
      {35, 1.0, 100.0, 10.18},
  };
  for (const KdCase& c : cases)
    EXPECT_NEAR(nordlund_kd(c.phi, c.omega, c.v), c.kd, 1e-12)
        << c.phi << " " << c.omega << " " << c.v;
}

TEST(NordlundKd, OnlyTheChartAnglesHaveACharts) {
  EXPECT_THROW(nordlund_kd(32.5, 0.0, 1.0), NotFoundError);
  EXPECT_THROW(nordlund_kd(45.0, 0.0, 1.0), NotFoundError);
}

TEST(Nordlund, KdBetweenTheChartsAndBeyondThem) {
  const double volume = 1.0 * FT2;  // 1 ft³/ft
  // Below 25 degrees the charts give nothing.
  EXPECT_EQ(nordlund(24.9, volume, "pipe").kd, 0.0);
  // Linear in φ between two charts.
  EXPECT_NEAR(nordlund(32.5, volume, "pipe").kd, (1.15 + 1.75) / 2, 1e-12);
  EXPECT_NEAR(nordlund(32.5, volume, "pipe", 0.0, 0.25).kd,
              (nordlund_kd(30, 0.25, 1.0) + nordlund_kd(35, 0.25, 1.0)) / 2, 1e-12);
  // At a chart's own angle its values unchanged.
  EXPECT_NEAR(nordlund(35.0, volume, "pipe").kd, 1.75, 1e-12);
  EXPECT_NEAR(nordlund(25.0, volume, "pipe").kd, 0.85, 1e-12);
  // From 40 degrees on the 40-degree chart, no extrapolation.
  EXPECT_NEAR(nordlund(43.0, volume, "pipe").kd, 3.0, 1e-12);
  EXPECT_NEAR(nordlund(40.0, volume, "pipe").kd, 3.0, 1e-12);
  // A NaN angle reads no chart.
  EXPECT_EQ(nordlund(std::nan(""), volume, "pipe").kd, 0.0);
}

TEST(Nordlund, RatioFromTheChartOfTheKind) {
  struct Case {
    const char* kind;
    double v, ratio;
  };
  const Case cases[] = {
      {"pipe", 0.1, 0.342},  // below the first knot
      {"h", 0.05, 0.727},    // the H-pile's own knots start at 0.08
      {"h", 1.0, 0.98},      // and end at 0.6
      {"timber", 0.46, (0.466 + 0.527) / 2},
      {"concrete", 1.9, 0.914},
      {"raymond step", 1.0, 0.873},
      {"monotube taper", 3.0, 1.062},
  };
  for (const Case& c : cases) {
    const Nordlund n = nordlund(30.0, c.v * FT2, c.kind);
    EXPECT_NEAR(n.delta, c.ratio * 30.0, 1e-9) << c.kind << " " << c.v;
  }
  EXPECT_THROW(nordlund(30.0, 0.1, "square"), NotFoundError);
}

TEST(Nordlund, CfFirstInPhiThenInRatio) {
  // φ 32 between the 30 and 34 rows, δ/φ 0.7 between the 0.6 and 0.8 columns.
  EXPECT_NEAR(nordlund(32.0, 0.1, "pipe", 22.4).cf, (0.795 + 0.93) / 2, 1e-12);
  // An entered δ: δ/φ = 0.8 and δ itself comes back.
  const Nordlund entered = nordlund(35.0, 0.1, "pipe", 28.0);
  EXPECT_NEAR(entered.delta, 28.0, 1e-12);
  EXPECT_NEAR(entered.cf, 0.92 + (0.9 - 0.92) / 4, 1e-12);
  // δ/φ exactly 1.2: the 1.2 column; just above it the "beyond" values.
  EXPECT_NEAR(nordlund(30.0, 0.1, "pipe", 36.0).cf, 1.03, 1e-12);
  EXPECT_NEAR(nordlund(30.0, 0.1, "pipe", 37.0).cf, 1.06, 1e-12);
  // Raymond uniform taper at 1.9 ft³/ft reads δ/φ 1.27 from its chart.
  const Nordlund raymond = nordlund(30.0, 1.9 * FT2, "raymond uniform");
  EXPECT_NEAR(raymond.delta / 30.0, 1.27, 1e-12);
  EXPECT_NEAR(raymond.cf, 1.06, 1e-12);
  // φ beyond the Cf rows holds the last row.
  EXPECT_NEAR(nordlund(48.0, 0.1, "pipe", 48.0).cf, 1.0, 1e-12);
}

TEST(FhwaTip, ChartsAtTheirEndsAndBetween) {
  struct Case {
    double phi, ratio, nq, alpha_t, q_limit_tsf;
  };
  const Case cases[] = {
      // φ 0: every chart at its first knot.
      {0.0, 40.0, 4.8, 0.256 + (0.177 - 0.256) * 10 / 15, 6.66},
      {30.0, 25.0, 30.0, 0.55, 6.66},
      {30.0, 0.0, 30.0, 0.58, 6.66},   // tip above the ground: the ratio-20 curve
      {30.0, 60.0, 30.0, 0.49, 6.66},  // beyond 45: the ratio-45 curve
      {43.0, 20.0, 265.0 + 210.0 * 0.2, 0.78 + 0.02 * 0.2, 318.8 + 50.0 * 0.4},
      {45.0, 30.0, 475.0, 0.8, 368.8},  // q_L holds its 43.75-degree value
      {36.0, 45.0, 64.0 + 34.0 * 0.4, 0.66 + 0.04 * 2 / 3, 53.8 + 27.5 * 0.8},
  };
  for (const Case& c : cases) {
    const FhwaTip tip = fhwa_tip(c.phi, c.ratio);
    EXPECT_NEAR(tip.nq, c.nq, 1e-12 * c.nq) << c.phi;
    EXPECT_NEAR(tip.alpha_t, c.alpha_t, 1e-12) << c.phi << " " << c.ratio;
    EXPECT_NEAR(tip.q_limit, c.q_limit_tsf * TSF, 1e-12 * c.q_limit_tsf * TSF) << c.phi;
  }
}

// fs of the Nordlund law with the chart values of `n`.
double nordlund_fs(const Nordlund& n, double stress, double omega = 0.0) {
  return n.kd * n.cf * stress * std::sin((n.delta + omega) * DEG) / std::cos(omega * DEG);
}

class FhwaSand : public ::testing::Test {
 protected:
  SoilState sand = state(SoilFamily::sand);
};

// The displaced volume per metre is the section's own gross area (its steel
// alone for an open pipe that does not plug), worked out here by hand.
TEST_F(FhwaSand, DisplacedVolumeIsTheSectionsOwnArea) {
  const double pi = std::numbers::pi;
  const Json pipe{{"shape", "Pipe"}, {"wall", 0.025}, {"material", "Steel"}};
  struct Case {
    const char* name;
    double diameter;
    Json fields;
    const char* tip;
    const char* kind;
    double volume;  // m³/m
  };
  const Case cases[] = {
      {"circle 0.5 m", 0.5, Json::object(), "Closed end", "concrete", pi / 4 * 0.25},
      {"pipe 1 m plugged", 1.0, pipe, "Open \u00b7 plugged", "pipe", pi / 4 * 1.0},
      {"pipe 1 m unplugged", 1.0, pipe, "Open \u00b7 unplugged", "pipe",
       pi / 4 * (1.0 - 0.95 * 0.95)},
      {"pipe 1 m on automatic plug", 1.0, pipe, "Open \u00b7 automatic plug", "pipe",
       pi / 4 * (1.0 - 0.95 * 0.95)},
      {"square 0.45 m", 0.45, {{"shape", "Rectangular"}, {"width", 0.45}}, "Closed end",
       "concrete", 0.45 * 0.45},  // 0.2025, not π/4 of the equal-perimeter 0.573 m
      {"rectangle 0.4 x 0.3 m", 0.4, {{"shape", "Rectangular"}, {"width", 0.3}}, "Closed end",
       "concrete", 0.4 * 0.3},
  };
  for (const Case& c : cases) {
    auto profile = ProjectBuilder()
                       .section(20.0, c.diameter, c.fields)
                       .layer(30.0, "Sand", {{"phi", 35.0}})
                       .set("pile", "tip", c.tip)
                       .build();
    LawPoint pt = point(*profile, "FHWA", 5.0, sand);
    pt.phi = 35.0;
    pt.stress = 100.0;
    const double fs = fhwa_sand(pt).fs;
    EXPECT_NEAR(fs, nordlund_fs(nordlund(35.0, c.volume, c.kind), 100.0), 1e-9 * fs) << c.name;
  }
  // The fault this guards against: a square read as the circle of its perimeter.
  auto square = ProjectBuilder()
                    .section(20.0, 0.45, {{"shape", "Rectangular"}, {"width", 0.45}})
                    .layer(30.0, "Sand", {{"phi", 35.0}})
                    .build();
  LawPoint pt = point(*square, "FHWA", 5.0, sand);
  pt.phi = 35.0;
  pt.stress = 100.0;
  const double circle = pi / 4 * pt.sec.diameter * pt.sec.diameter;
  EXPECT_NEAR(circle, 0.2578, 1e-4);
  EXPECT_NE(fhwa_sand(pt).fs, nordlund_fs(nordlund(35.0, circle, "concrete"), 100.0));
}

TEST_F(FhwaSand, HPileKeepsItsBaseWhenPlugged) {
  auto profile = ProjectBuilder()
                     .section(20.0, 0.3,
                              {{"shape", "H section"},
                               {"area", 0.01},
                               {"perimeter", 1.2},
                               {"base_area", 0.09},
                               {"material", "Steel"}})
                     .layer(30.0, "Sand")
                     .build();
  LawPoint pt = point(*profile, "FHWA", 5.0, sand);
  pt.phi = 32.0;
  pt.stress = 80.0;
  EXPECT_EQ(fhwa_sand(pt).fs, nordlund_fs(nordlund(32.0, 0.09, "h"), 80.0));
}

TEST_F(FhwaSand, ToeStressCappedShaftStressNot) {
  auto profile = ProjectBuilder().section(20.0, 0.5).layer(30.0, "Sand").build();
  LawPoint pt = point(*profile, "FHWA", 15.0, sand);
  pt.phi = 35.0;
  pt.stress = 220.0;
  sand.fhwa_tip_limit = 1e9;
  const double ratio = 20.0 / 0.5;  // embedded length over toe width
  const FhwaTip tip = fhwa_tip(35.0, ratio);
  const Resistance r = fhwa_sand(pt);
  EXPECT_EQ(r.qb, 150.0 * tip.nq * tip.alpha_t);
  EXPECT_EQ(r.fs, nordlund_fs(nordlund(35.0, pt.sec.base, "concrete"), 220.0));

  // An entered limit caps the toe; without it the chart's limit does.
  sand.fhwa_tip_limit = 5000.0;
  EXPECT_EQ(fhwa_sand(pt).qb, 5000.0);
  sand.fhwa_tip_limit = 0.0;
  EXPECT_EQ(fhwa_sand(pt).qb, tip.q_limit);
  EXPECT_LT(tip.q_limit, 150.0 * tip.nq * tip.alpha_t);
}

TEST_F(FhwaSand, EnteredCoefficientsReplaceTheCharts) {
  auto profile = ProjectBuilder().section(20.0, 0.5).layer(30.0, "Sand").build();
  LawPoint pt = point(*profile, "FHWA", 10.0, sand);
  pt.stress = 100.0;

  // Below the charts' 25 degrees the shaft is 0 unless Kd is entered.
  pt.phi = 24.9;
  EXPECT_EQ(fhwa_sand(pt).fs, 0.0);
  sand.nordlund_k = 1.2;
  const Nordlund chart = nordlund(24.9, pt.sec.base, "concrete");
  EXPECT_EQ(fhwa_sand(pt).fs, 1.2 * chart.cf * 100.0 * std::sin(chart.delta * DEG) / std::cos(0.0));
  sand.nordlund_cf = 0.5;
  sand.delta = 20.0;
  EXPECT_NEAR(fhwa_sand(pt).fs, 1.2 * 0.5 * 100.0 * std::sin(20.0 * DEG), 1e-12);

  // Toe factors: N'q 10, αt 0.5, limit unchanged.
  sand.fhwa_nq = 10.0;
  sand.fhwa_alpha_tip = 0.5;
  EXPECT_EQ(fhwa_sand(pt).qb, 100.0 * 10.0 * 0.5);
}

TEST_F(FhwaSand, NoAngleNoShaftButAToe) {
  auto profile = ProjectBuilder().section(20.0, 0.5).layer(30.0, "Sand").build();
  LawPoint pt = point(*profile, "FHWA", 10.0, sand);
  pt.phi = 0.0;
  pt.stress = 100.0;
  const Resistance r = fhwa_sand(pt);
  EXPECT_EQ(r.fs, 0.0);
  const double alpha_t = 0.256 + (0.177 - 0.256) * 10 / 15;  // ratio 40
  EXPECT_NEAR(r.qb, 100.0 * 4.8 * alpha_t, 1e-9);
}

TEST_F(FhwaSand, TipAboveTheGroundReadsTheRatio20Curve) {
  auto profile = ProjectBuilder()
                     .section(20.0, 0.5)
                     .layer(30.0, "Sand")
                     .set("pile", "free_length", 5.0)
                     .build();
  // Penetration 3 m: the tip is 2 m above the ground.
  LawPoint pt = point(*profile, "FHWA", 0.0, sand, 3.0);
  ASSERT_LT(pt.depth, 0.0);
  pt.phi = 30.0;
  pt.stress = 50.0;
  sand.fhwa_tip_limit = 1e9;
  EXPECT_NEAR(fhwa_sand(pt).qb, 50.0 * 30.0 * 0.58, 1e-9);
}

TEST_F(FhwaSand, TaperedMonotubeReadsItsTaper) {
  // A 1-degree taper over 10 m: 0.5 m to 0.5 - 2 tan(1°) × 10 m.
  const double bottom = 0.5 - 2 * std::tan(1.0 * DEG) * 10.0;
  auto profile = ProjectBuilder()
                     .section(10.0, 0.5, {{"diameter_bottom", bottom}, {"material", "Steel"}})
                     .layer(30.0, "Sand")
                     .build();
  LawPoint pt = point(*profile, "FHWA", 5.0, sand);
  ASSERT_NEAR(pt.sec.omega, 1.0, 1e-12);
  ASSERT_EQ(nordlund_kind(pt.sec), "monotube taper");
  pt.phi = 33.0;
  pt.stress = 90.0;
  const Nordlund n = nordlund(33.0, pt.sec.base, "monotube taper", 0.0, pt.sec.omega);
  EXPECT_EQ(n.kd, nordlund_kd(30, pt.sec.omega, pt.sec.base / FT2) +
                      (nordlund_kd(35, pt.sec.omega, pt.sec.base / FT2) -
                       nordlund_kd(30, pt.sec.omega, pt.sec.base / FT2)) *
                          3.0 / 5);
  EXPECT_NEAR(
      fhwa_sand(pt).fs,
      n.kd * n.cf * 90.0 * std::sin((n.delta + pt.sec.omega) * DEG) / std::cos(pt.sec.omega * DEG),
      1e-12);
}

}  // namespace
}  // namespace tarvex::engine
