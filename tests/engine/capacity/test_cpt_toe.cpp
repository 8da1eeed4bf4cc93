// Toe halves, their integral and window, the internal friction of entering
// soil and the final-length unit friction of the CPT grid.
#include <cmath>
#include <numbers>
#include <vector>

#include <gtest/gtest.h>

#include "cpt_fixtures.h"

namespace tarvex::engine {
namespace {

using namespace cpt_testing;

class CptToe : public ::testing::Test {
 protected:
  void SetUp() override { reset_fake(); }
};

// A 0.6 m pipe (wall 20 mm) 10 m long in 30 m of clay, a sounding whose qc
// changes at every metre so that each element's middle is distinct.
ProjectBuilder pipe_pile(const char* family = "Clay") {
  ProjectBuilder b = cpt_project();
  b.pipe(10.0, 0.6, 0.02).layer(30.0, family, {{"su_top", 40.0}, {"su_bottom", 100.0}});
  std::vector<std::pair<double, double>> rows;
  for (int i = 0; i <= 30; ++i) rows.emplace_back(i, 1.0 + 0.5 * i + (i % 2) * 2.0);
  b.cpt(rows);
  b.set("pile", "tip", "Open · automatic plug");
  return b;
}

const ToeKind KINDS[] = {ToeKind::unit, ToeKind::plugged, ToeKind::annulus};

TEST_F(CptToe, IntegralAtAndAboveTheSurfaceIsZero) {
  auto pr = pipe_pile().build();
  CptGrid g(*pr, Method::icp, &fake_law);
  for (const ToeKind kind : KINDS)
    for (const double z : {0.0, -1e-15, -0.5, -20.0}) EXPECT_EQ(g.integral(kind, z), 0.0) << z;
}

TEST_F(CptToe, IntegralOfWholeAndPartialElements) {
  ProjectBuilder b = pipe_pile();
  b.set("capacity", "increment", 0.4);
  auto pr = b.build();
  for (const Method method : {Method::icp, Method::ngi}) {
    CptGrid g(*pr, method, &fake_law);
    for (const ToeKind kind : KINDS) {
      double whole = 0.0;
      for (int k = 1; k <= 6; ++k) {
        whole = whole + (g.half_value(kind, 2 * k - 1) + g.half_value(kind, 2 * k)) / 2 * g.dz;
        const double z = k * g.dz;
        EXPECT_EQ(g.integral(kind, z), whole) << method << " k " << k;
        // Within 1e-12 m of an element's bottom: whole elements only.
        EXPECT_EQ(g.integral(kind, z - 5e-13), whole) << method << " k " << k;
        EXPECT_EQ(g.integral(kind, z + 5e-13), whole) << method << " k " << k;
        // Half-way into the next element: the ramp from its top value.
        const double a0 = g.half_value(kind, 2 * k + 1), a1 = g.half_value(kind, 2 * k + 2);
        const double ramp = (a0 + (a0 + a1) / 2) / 2 * (g.dz / 2);
        EXPECT_NEAR(g.integral(kind, z + g.dz / 2), whole + ramp, 1e-12 * (whole + ramp));
      }
    }
  }
}

// The halves of element k sit at its top and bottom depth and both read the
// soil and cone resistance of its middle; the top half of element 1 sits at 1e-9 m.
TEST_F(CptToe, HalvesOfAnElement) {
  auto pr = pipe_pile().build();
  CptGrid g(*pr, Method::fugro, &fake_law);
  struct Case {
    std::int64_t k;
    bool bottom;
    double z;
  };
  const Case cases[] = {
      {1, false, 1e-9}, {1, true, 1.0}, {4, false, 3.0}, {4, true, 4.0}, {12, true, 12.0}};
  for (const Case& c : cases) {
    fake().calls.clear();
    const double v = g.element_unit(c.k, false, c.bottom);
    ASSERT_EQ(fake().calls.size(), 1u) << c.k;
    const Call& call = fake().calls[0];
    EXPECT_EQ(call.z, c.z);
    EXPECT_EQ(call.length, pr->length);
    EXPECT_EQ(call.qc, g.increment_qc(g.mid(c.k)));
    EXPECT_EQ(call.su, g.soil(g.mid(c.k)).su);
    EXPECT_EQ(v, 0.1 * call.qc + c.z);
    // Memoised.
    fake().calls.clear();
    EXPECT_EQ(g.element_unit(c.k, false, c.bottom), v);
    EXPECT_TRUE(fake().calls.empty());
  }
  EXPECT_EQ(g.half_value(ToeKind::unit, 7), g.element_unit(4, false, false));
  EXPECT_EQ(g.half_value(ToeKind::unit, 8), g.element_unit(4, false, true));
}

TEST_F(CptToe, WindowNearTheSurfaceOfAConstantProfile) {
  fake().qb_const = 500.0;
  for (const double increment : {1.0, 0.25}) {
    ProjectBuilder b = pipe_pile();
    b.set("capacity", "tip_average", 1.5).set("capacity", "increment", increment);
    auto pr = b.build();
    CptGrid g(*pr, Method::uwa, &fake_law);
    const double w = g.w;
    ASSERT_NEAR(w, 0.9, 1e-15);
    for (const double d : {0.0, 0.2, 0.45, 0.9 - 1e-6}) {
      const double expected = 500.0 * (d + w) / (2 * w);
      EXPECT_NEAR(g.window(ToeKind::unit, d), expected, 1e-12 * expected) << increment << " " << d;
    }
    EXPECT_NEAR(g.window(ToeKind::unit, 0.0), 250.0, 1e-12);
    // Deeper, the whole window lies in the soil; below the tip it reads the
    // elements below the tip.
    for (const double d : {0.9, 3.3, 10.0})
      EXPECT_NEAR(g.window(ToeKind::unit, d), 500.0, 1e-10) << d;
  }
}

TEST_F(CptToe, AnnulusOfABottomHalfIsTheNextElements) {
  auto pr = pipe_pile().build();
  CptGrid g(*pr, Method::icp, &fake_law);
  const double annulus = g.toe.annulus;
  ASSERT_GT(annulus, 0.0);
  for (std::int64_t k = 1; k <= 5; ++k) {
    EXPECT_EQ(g.half_value(ToeKind::annulus, 2 * k - 1), g.increment_qc(g.mid(k)) * annulus);
    EXPECT_EQ(g.half_value(ToeKind::annulus, 2 * k), g.increment_qc(g.mid(k + 1)) * annulus);
    EXPECT_NE(g.increment_qc(g.mid(k)), g.increment_qc(g.mid(k + 1)));
  }
}

// ICP keeps at least the annulus in every plugged half; the others do not.
TEST_F(CptToe, IcpPluggedHalfRaisedToTheAnnulus) {
  fake().qb_const = 1.0;
  auto pr = pipe_pile("Sand").build();
  CptGrid icp(*pr, Method::icp, &fake_law);
  CptGrid fugro(*pr, Method::fugro, &fake_law);
  for (std::int64_t i = 1; i <= 8; ++i) {
    EXPECT_EQ(icp.half_value(ToeKind::plugged, i), icp.half_value(ToeKind::annulus, i)) << i;
    EXPECT_EQ(fugro.half_value(ToeKind::plugged, i), 1.0 * fugro.toe.base) << i;
  }
  // With a plugged unit above the annulus ICP keeps its own value.
  fake().qb_const = 1e5;
  CptGrid strong(*pr, Method::icp, &fake_law);
  EXPECT_EQ(strong.half_value(ToeKind::plugged, 3), 1e5 * strong.toe.base);
}

TEST_F(CptToe, PluggedUnitOfClay) {
  struct Case {
    const char* method;
    double tip_limit;
    const char* clay_toe;
    bool nine_su;
  };
  const Case cases[] = {
      {"NGI", 0.0, "Undrained", true},    {"NGI", 300.0, "Undrained", true},
      {"NGI", 0.0, "Drained", true},      {"ICP", 0.0, "Undrained", false},
      {"Fugro", 0.0, "Undrained", false}, {"UWA", 300.0, "Undrained", false},
  };
  for (const Case& c : cases) {
    ProjectBuilder b = cpt_project();
    b.pipe(10.0, 0.6, 0.02)
        .layer(30.0, "Clay", {{"su_top", 40.0}, {"su_bottom", 100.0}, {"tip_limit", c.tip_limit}});
    b.set("capacity", "clay_toe", c.clay_toe).set("pile", "tip", "Open · automatic plug");
    auto pr = b.build();
    CptGrid g(*pr, method_of(c.method), &fake_law);
    for (std::int64_t k : {1, 5}) {
      const double su = g.soil(g.mid(k)).su;
      const double unplugged = g.element_unit(k, false, true);
      const double plugged = g.element_unit(k, true, true);
      EXPECT_EQ(unplugged, 0.1 * g.increment_qc(g.mid(k)) + k * g.dz);
      if (c.nine_su) {
        const double nine = 9 * su;
        EXPECT_EQ(plugged, c.tip_limit > 0 ? std::min(nine, c.tip_limit) : nine) << c.method;
      } else {
        EXPECT_EQ(plugged, unplugged) << c.method;
      }
    }
  }
  // Outside clay NGI takes the law's value.
  auto sand = pipe_pile("Sand").build();
  CptGrid g(*sand, Method::ngi, &fake_law);
  EXPECT_EQ(g.element_unit(3, true, false), g.element_unit(3, false, false));
}

TEST_F(CptToe, AnnulusFactor) {
  struct Case {
    const char* method;
    const char* family;
    const char* clay_toe;
    double factor;
  };
  const Case cases[] = {
      {"ICP", "Clay", "Drained", 1.6},   {"Fugro", "Clay", "Drained", 1.6},
      {"UWA", "Clay", "Drained", 1.6},   {"NGI", "Clay", "Drained", 1.0},
      {"ICP", "Clay", "Undrained", 1.0}, {"ICP", "Sand", "Drained", 1.0},
      {"UWA", "Silt", "Drained", 1.0},
  };
  for (const Case& c : cases) {
    ProjectBuilder b = pipe_pile(c.family);
    b.set("capacity", "clay_toe", c.clay_toe);
    auto pr = b.build();
    CptGrid g(*pr, method_of(c.method), &fake_law);
    EXPECT_EQ(g.annulus_factor(2.5), c.factor) << c.method << " " << c.family << " " << c.clay_toe;
    EXPECT_EQ(g.half_value(ToeKind::annulus, 3),
              g.increment_qc(g.mid(2)) * g.toe.annulus * c.factor);
  }
}

// The internal friction of the surface element: the top value is 0, so a
// soil other than clay gets half its bottom node's friction (three times for
// NGI), clay under ICP, Fugro or UWA nothing.
TEST_F(CptToe, SurfaceSegment) {
  struct Case {
    const char* method;
    const char* family;
    double factor;  // on units[1] / 2, or 0
  };
  const Case cases[] = {
      {"ICP", "Sand", 1.0}, {"UWA", "Silt", 1.0},   {"NGI", "Sand", 3.0},
      {"ICP", "Clay", 0.0}, {"Fugro", "Clay", 0.0},
  };
  for (const Case& c : cases) {
    auto pr = pipe_pile(c.family).build();
    CptGrid g(*pr, method_of(c.method), &fake_law);
    EXPECT_EQ(g.top_value(1), 0.0);
    const double perimeter = std::numbers::pi * g.toe.inner;
    const double expected = g.units[1] / 2 * c.factor * perimeter * g.dz / pr->cos;
    EXPECT_NEAR(g.segments()[1], expected, 1e-12 * expected) << c.method << " " << c.family;
    EXPECT_EQ(g.segments()[0], 0.0);
    EXPECT_EQ(g.segments().size(), g.nodes.size());
  }
}

TEST_F(CptToe, DeeperSegmentsUseTheTopValueOfTheElement) {
  auto pr = pipe_pile("Sand").build();
  CptGrid g(*pr, Method::uwa, &fake_law);
  const double perimeter = std::numbers::pi * g.toe.inner;
  fake().calls.clear();
  const double top = g.top_value(4);
  ASSERT_EQ(fake().calls.size(), 1u);
  // At the element's top node, with its own middle's soil and qc, the laws'
  // own fatigue.
  EXPECT_EQ(fake().calls[0].z, 3.0);
  EXPECT_EQ(fake().calls[0].qc, g.increment_qc(g.mid(4)));
  EXPECT_FALSE(fake().calls[0].h.has_value());
  const double expected = (top + g.units[4]) / 2 * perimeter * 1.0;
  EXPECT_NEAR(g.segments()[4], expected, 1e-12 * expected);
  // Clay under ICP: the top value alone.
  auto clay = pipe_pile("Clay").build();
  CptGrid c(*clay, Method::icp, &fake_law);
  EXPECT_NEAR(c.segments()[4], c.top_value(4) * perimeter, 1e-12 * c.segments()[4]);
}

// NGI's internal friction in clay by the strength ratio psi = su / stress at
// the element's bottom node; stress there is 18 kPa/m x 2 m = 36 kPa.
TEST_F(CptToe, NgiClayInternalRanges) {
  struct Case {
    double su, pi, expected;
  };
  const double sur = 5.0;
  const double floor30 = 0.06 * std::pow(18.0, 0.33) * 36.0;
  const Case cases[] = {
      {72.0, 30.0, 0.5 * std::pow(2.0, -0.3) * sur},                     // psi 2
      {36.0, 30.0, std::max(floor30, 0.5 * sur)},                        // psi 1: middle range
      {9.0, 30.0, std::max(floor30, 0.32 * std::pow(20.0, 0.3) * sur)},  // psi 0.25: middle
      {8.99, 30.0, 0.08 * std::pow(20.0, 0.3) * 36.0 * sur / 8.99},      // under 0.25: no floor
      {18.0, 5.0,
       std::max(0.0,
                (0.32 * std::pow(2.0, 0.3) +
                 (0.5 * std::pow(0.5, -0.3) - 0.32 * std::pow(2.0, 0.3)) * (0.5 - 0.25) / 0.75) *
                    sur)},  // PI at least 12
      {8.0, 5.0, 0.0},      // pi below 10 in the normally consolidated range
      {0.0, 30.0, 0.0},     // no strength
  };
  for (const Case& c : cases) {
    ProjectBuilder b = cpt_project();
    b.pipe(10.0, 0.6, 0.02)
        .layer(30.0, "Clay",
               {{"su_top", c.su}, {"su_bottom", c.su}, {"su_remolded", sur}, {"pi", c.pi}});
    auto pr = b.build();
    ASSERT_NEAR(pr->stress(2.0), 36.0, 1e-12);
    CptGrid g(*pr, Method::ngi, &fake_law);
    EXPECT_NEAR(g.ngi_clay_internal(2), c.expected, 1e-12 * std::max(1.0, c.expected))
        << c.su << " " << c.pi;
  }
  EXPECT_GT(floor30, 0.5 * sur);  // the middle range really takes its floor here
}

TEST_F(CptToe, SegmentSharesTheElementRate) {
  ProjectBuilder b = pipe_pile("Sand");
  b.set("capacity", "increment", 0.8);  // the last element is 0.4 m
  auto pr = b.build();
  CptGrid g(*pr, Method::icp, &fake_law);
  const std::vector<double>& seg = g.segments();
  ASSERT_EQ(g.nodes.size(), 14u);
  const double dz = g.dz;
  EXPECT_EQ(g.segment(0.0, 0.0), 0.0);
  EXPECT_EQ(g.segment(0.0, 0.5e-9 * dz), 0.0);
  EXPECT_EQ(g.segment(-1.0, -0.5), 0.0);
  EXPECT_NEAR(g.segment(dz, 2 * dz), seg[2], 1e-14 * seg[2]);
  EXPECT_NEAR(g.segment(0.0, dz), seg[1], 1e-14 * seg[1]);
  EXPECT_NEAR(g.segment(2 * dz, 2.5 * dz), seg[3] / 2, 1e-12 * seg[3]);
  // The last, short element at its own rate; depths below the last node too.
  EXPECT_NEAR(g.segment(10.0 - 0.4, 10.0), seg[13], 1e-12 * seg[13]);
  EXPECT_NEAR(g.segment(10.0, 10.2), seg[13] * 0.5, 1e-12 * seg[13]);
}

TEST_F(CptToe, UnitFrictionOfTheFinalPile) {
  auto pr = pipe_pile("Sand").build();
  CptGrid g(*pr, Method::fugro, &fake_law);
  EXPECT_EQ(g.unit_friction(-1.0), g.units.front());
  EXPECT_EQ(g.unit_friction(10.0), g.units.back());
  EXPECT_EQ(g.unit_friction(25.0), g.units.back());
  EXPECT_EQ(g.unit_friction(3.0), g.units[3]);
  EXPECT_NEAR(g.unit_friction(3.25), 0.75 * g.units[3] + 0.25 * g.units[4], 1e-12 * g.units[4]);
}

}  // namespace
}  // namespace tarvex::engine
