/*
 * Checks the geometry and stiffness of a single pile span, from the JSON row up to its integrals
 * over a stretch of pile. section_properties turns a row and a start distance into a Section; the
 * later tests query that Section at a point or between two distances. Expected values are
 * literals, closed forms or an independent numerical integration, so they do not repeat the code
 * under test. Throughout, distances are clipped to the span, tapers keep their wall thickness, and
 * a point query returns a section that no longer varies.
 */
#include <cmath>
#include <numbers>

#include <gtest/gtest.h>
#include <boost/math/quadrature/gauss_kronrod.hpp>

#include "engine/profile/section.h"
#include "projects.h"

namespace tarvex::engine {
namespace {

using base::Json;
using fixtures::circular;
using fixtures::pipe;
constexpr double PI = std::numbers::pi;

// Compares field by field with exact equality, since clamped queries must give identical results
// and not merely close ones. A field added to Section goes unnoticed here until it is listed too.
void expect_same(const Section& a, const Section& b) {
  EXPECT_EQ(a.start, b.start);
  EXPECT_EQ(a.end, b.end);
  EXPECT_EQ(a.area, b.area);
  EXPECT_EQ(a.perimeter, b.perimeter);
  EXPECT_EQ(a.base, b.base);
  EXPECT_EQ(a.annulus, b.annulus);
  EXPECT_EQ(a.diameter, b.diameter);
  EXPECT_EQ(a.inner, b.inner);
  EXPECT_EQ(a.ea, b.ea);
  EXPECT_EQ(a.weight, b.weight);
  EXPECT_EQ(a.material, b.material);
  EXPECT_EQ(a.shape, b.shape);
  EXPECT_EQ(a.ea_end, b.ea_end);
  EXPECT_EQ(a.diameter_end, b.diameter_end);
  EXPECT_EQ(a.wall, b.wall);
  EXPECT_EQ(a.omega, b.omega);
  EXPECT_EQ(a.kind, b.kind);
}

TEST(SectionProperties, CircularRow) {
  const Section s = section_properties(circular(10, 0.6), 2.0);
  EXPECT_EQ(s.start, 2.0);
  EXPECT_EQ(s.end, 12.0);
  EXPECT_EQ(s.area, 0.2827433388230814);
  EXPECT_EQ(s.base, 0.2827433388230814);
  EXPECT_EQ(s.annulus, 0.2827433388230814);
  EXPECT_EQ(s.perimeter, 1.8849555921538759);
  EXPECT_EQ(s.inner, 0.0);
  EXPECT_EQ(s.diameter, 0.6);
  // The modulus is given in MPa; the factor 1000 turns it into kPa, so EA comes out in kN.
  EXPECT_EQ(s.ea, 0.2827433388230814 * 30000.0 * 1000.0);
  EXPECT_EQ(s.weight, 24.0);
  EXPECT_EQ(s.material, PileMaterial::concrete);
  EXPECT_EQ(s.shape, Shape::circular);
  EXPECT_EQ(s.kind, PileKind::automatic);
  EXPECT_EQ(s.wall, 0.0);
  EXPECT_FALSE(s.tapered());
}

// The bore is 0.6 - 2 x 0.0125 = 0.575. Area and annulus count the steel alone, while base is the
// full outer circle.
TEST(SectionProperties, PipeRow) {
  const Section s = section_properties(pipe(10, 0.6, 0.0125));
  EXPECT_EQ(s.inner, 0.575);
  EXPECT_EQ(s.area, 0.023071071049800076);
  EXPECT_EQ(s.annulus, 0.023071071049800076);
  EXPECT_EQ(s.base, 0.2827433388230814);
  EXPECT_EQ(s.wall, 0.0125);
  EXPECT_EQ(s.shape, Shape::pipe);
  EXPECT_EQ(s.material, PileMaterial::steel);
}

TEST(SectionProperties, RectangularRow) {
  Json row = circular(10, 0.4);
  row["shape"] = "Rectangular";
  row["width"] = 0.3;
  const Section s = section_properties(row);
  EXPECT_EQ(s.area, 0.12);
  EXPECT_EQ(s.base, 0.12);
  EXPECT_EQ(s.perimeter, 1.4);
  // Equivalent diameter of a circle with the same perimeter: 1.4 / pi. Matching the area instead
  // would give about 0.39.
  EXPECT_EQ(s.diameter, 0.44563384065730693);
  EXPECT_EQ(s.inner, 0.0);
}

TEST(SectionProperties, HAndUserDefinedRows) {
  Json row = circular(12, 0.0);
  row["shape"] = "H section";
  row["area"] = 0.0142;
  row["perimeter"] = 1.23;
  Section s = section_properties(row);
  EXPECT_EQ(s.area, 0.0142);
  EXPECT_EQ(s.base, 0.0142);  // no base_area: the area serves
  EXPECT_EQ(s.annulus, 0.0142);
  EXPECT_EQ(s.perimeter, 1.23);
  EXPECT_EQ(s.diameter, 1.23 / PI);
  row["base_area"] = 0.09;
  // A row without this key is PileKind::none, which differs from the automatic kind that the
  // fixture row produces.
  row.erase("nordlund_type");
  s = section_properties(row);
  EXPECT_EQ(s.base, 0.09);
  EXPECT_EQ(s.annulus, 0.0142);
  EXPECT_EQ(s.kind, PileKind::none);
  row["shape"] = "User defined";
  // With no perimeter to work from, the diameter falls back to the circle whose area equals the
  // base: sqrt(4 x 0.09 / pi), about 0.339.
  row["perimeter"] = 0.0;
  s = section_properties(row);
  EXPECT_EQ(s.shape, Shape::user_defined);
  EXPECT_EQ(s.diameter, std::sqrt(4 * 0.09 / PI));  // circle of the toe area
}

// These shapes may still carry a bottom diameter in their row. It must not create a taper, which
// would alter areas and stiffness along the span.
TEST(SectionProperties, BottomDiameterIgnoredOffRoundShapes) {
  for (const char* shape : {"Rectangular", "H section", "User defined"}) {
    Json row = circular(10, 0.4);
    row["shape"] = shape;
    row["width"] = 0.3;
    row["area"] = 0.1;
    row["perimeter"] = 1.2;
    row["diameter_bottom"] = 0.2;
    const Section s = section_properties(row);
    EXPECT_EQ(s.diameter_end, 0.0) << shape;
    EXPECT_FALSE(s.tapered()) << shape;
    EXPECT_EQ(s.omega, 0.0) << shape;
  }
}

Json tapered_circle() {
  Json row = circular(10, 0.6);
  row["diameter_bottom"] = 0.3;
  return row;
}

TEST(SectionProperties, TaperAngleAndFrustumVolume) {
  const Section s = section_properties(tapered_circle());
  EXPECT_TRUE(s.tapered());
  // The angle is measured on the radius, in degrees: atan(0.15 / 10) = 0.859.
  EXPECT_EQ(s.omega, 0.8593722436446808);
  // Frustum volume, pi/4 L (d0^2 + d0 d1 + d1^2) / 3. Multiplying the mean diameter's area by the
  // length would come out smaller.
  const double frustum = PI / 4 * 10 * (0.36 + 0.18 + 0.09) / 3;
  EXPECT_NEAR(s.volume(0, 10), 1.6493361431346416, 1e-15);
  EXPECT_NEAR(frustum, s.volume(0, 10), 1e-15);
}

// A span that widens downwards still varies, so tapered() is true, but its angle is held at 0 and
// never negative.
TEST(SectionProperties, WideningSpanHasNoTaperAngle) {
  Json row = circular(10, 0.3);
  row["diameter_bottom"] = 0.6;
  const Section s = section_properties(row);
  EXPECT_TRUE(s.tapered());
  EXPECT_EQ(s.omega, 0.0);
}

// A bottom diameter equal to the top one is stored, yet tapered() compares the two and reports a
// uniform span.
TEST(SectionProperties, EqualBottomDiameterIsKeptButNotTapered) {
  Json row = circular(10, 0.6);
  row["diameter_bottom"] = 0.6;
  const Section s = section_properties(row);
  EXPECT_EQ(s.diameter_end, 0.6);
  EXPECT_FALSE(s.tapered());
}

TEST(SectionCompliance, UniformSpanClosedForms) {
  const Section constant = section_properties(circular(10, 0.6));
  EXPECT_NEAR(constant.compliance(0, 10), 1.17892550438441e-06, 1e-14 * 1.17892550438441e-06);
  EXPECT_EQ(constant.compliance(0, 10), 10 / constant.ea);
  Json row = circular(10, 0.6);
  row["modulus_bottom"] = 20000.0;
  const Section graded = section_properties(row);
  // For a linear modulus the integral of 1/EA is L ln(E0 / E1) / (A (E0 - E1)); with 30000 and
  // 20000 MPa that is 10 ln 1.5 / (0.28274 x 10^7) = 1.434e-6.
  EXPECT_NEAR(graded.compliance(0, 10), 1.434039471260091e-06, 1e-14 * 1.434039471260091e-06);
}

// 1/EA of a tapered span integrated independently of the section code:
// adaptive Gauss-Kronrod over the geometry itself.
double reference_compliance(double d0, double d1, double wall, double e0, double e1, double length,
                            double a, double b) {
  auto inverse_ea = [&](double x) {
    const double t = x / length;
    const double d = d0 + (d1 - d0) * t;
    // The wall stays constant while the outer diameter shrinks, so the bore narrows with it; a
    // wall of 0 stands for a solid section.
    const double bore = wall > 0 ? d - 2 * wall : 0.0;
    const double area = PI * (d * d - bore * bore) / 4;
    return 1.0 / (area * (e0 + (e1 - e0) * t) * 1000.0);
  };
  return boost::math::quadrature::gauss_kronrod<double, 61>::integrate(inverse_ea, a, b, 15, 1e-14);
}

// Each case repeats the geometry as plain numbers, so the reference takes nothing from the Section
// it is checking.
TEST(SectionCompliance, TaperedSpanAgainstHighOrderQuadrature) {
  struct Case {
    Json row;
    double d0, d1, wall, e0, e1, a, b;
  };
  Json graded_pipe = pipe(10, 0.6, 0.02, 200000.0);
  graded_pipe["diameter_bottom"] = 0.3;
  graded_pipe["modulus_bottom"] = 150000.0;
  const Case cases[] = {
      {tapered_circle(), 0.6, 0.3, 0.0, 30000.0, 30000.0, 0, 10},
      {tapered_circle(), 0.6, 0.3, 0.0, 30000.0, 30000.0, 2.5, 7},
      {graded_pipe, 0.6, 0.3, 0.02, 200000.0, 150000.0, 0, 10},
      {graded_pipe, 0.6, 0.3, 0.02, 200000.0, 150000.0, -3, 4},
  };
  for (const Case& c : cases) {
    const Section s = section_properties(c.row);
    // The reference integral does not clip by itself, so the interval is cut to the span here: -3
    // to 4 becomes 0 to 4, as compliance() has to do internally.
    const double expected = reference_compliance(c.d0, c.d1, c.wall, c.e0, c.e1, 10,
                                                 std::max(c.a, 0.0), std::min(c.b, 10.0));
    EXPECT_NEAR(s.compliance(c.a, c.b), expected, 1e-7 * expected) << c.a << " " << c.b;
    // The top stiffness alone would be far off.
    EXPECT_GT(std::fabs((std::min(c.b, 10.0) - std::max(c.a, 0.0)) / s.ea - expected),
              1e-3 * expected);
  }
}

// Intervals that only touch an end, run backwards or have no length give exactly 0, so callers can
// pass any interval to each span and add up the results. Otherwise just the overlap counts: 0 to 7
// covers 2 m of this span, and -1 to 6 covers 1 m.
TEST(SectionIntervals, MissedOrReversedGiveZeroAndOverlapCounts) {
  const Section s = section_properties(circular(10, 0.6), 5.0);  // 5 to 15 m
  for (auto [a, b] : {std::pair{0.0, 5.0}, {15.0, 20.0}, {12.0, 8.0}, {7.0, 7.0}}) {
    EXPECT_EQ(s.compliance(a, b), 0.0);
    EXPECT_EQ(s.volume(a, b), 0.0);
    EXPECT_EQ(s.displaced_volume(a, b, true), 0.0);
  }
  EXPECT_DOUBLE_EQ(s.volume(0, 7), 2 * s.area);
  EXPECT_DOUBLE_EQ(s.volume(13, 40), 2 * s.area);
  EXPECT_DOUBLE_EQ(s.compliance(13, 40), 2 / s.ea);
  EXPECT_DOUBLE_EQ(s.displaced_volume(-1, 6, false), s.area);
}

// Beyond its ends a span keeps its end values instead of extrapolating, which could drive a
// tapered diameter below zero.
TEST(SectionAtPoint, ValuesHoldBeyondTheEnds) {
  Json row = pipe(10, 0.6, 0.02, 200000.0);
  row["diameter_bottom"] = 0.4;
  row["modulus_bottom"] = 100000.0;
  const Section s = section_properties(row);
  EXPECT_EQ(s.ea_at(-5), s.ea_at(0));
  EXPECT_EQ(s.ea_at(25), s.ea_at(10));
  EXPECT_EQ(s.area_at(-1), s.area_at(0));
  EXPECT_EQ(s.gross_at(11), s.gross_at(10));
  expect_same(s.at(-2), s.at(0));
  expect_same(s.at(12), s.at(10));
  // At the bottom: the bottom geometry with the wall kept, and the bottom modulus.
  const Section bottom = s.at(10);
  EXPECT_DOUBLE_EQ(bottom.diameter, 0.4);
  // The wall of 0.02 is kept at the bottom, so the bore is 0.4 - 0.04 = 0.36.
  EXPECT_DOUBLE_EQ(bottom.inner, 0.36);
  EXPECT_DOUBLE_EQ(bottom.area, PI * (0.16 - 0.36 * 0.36) / 4);
  EXPECT_EQ(bottom.annulus, bottom.area);
  EXPECT_DOUBLE_EQ(bottom.base, PI * 0.16 / 4);
  EXPECT_DOUBLE_EQ(bottom.perimeter, PI * 0.4);
  EXPECT_DOUBLE_EQ(bottom.ea, bottom.area * 100000.0 * 1000.0);
  // The end values are cleared because the result describes one point; left in place, a second
  // query on it would vary again. The taper angle, the span limits and the wall are carried over.
  EXPECT_EQ(bottom.ea_end, 0.0);
  EXPECT_EQ(bottom.diameter_end, 0.0);
  EXPECT_EQ(bottom.omega, s.omega);
  EXPECT_EQ(bottom.start, s.start);
  EXPECT_EQ(bottom.end, s.end);
  EXPECT_EQ(bottom.wall, s.wall);
  EXPECT_FALSE(bottom.tapered());
}

TEST(SectionAtPoint, UniformSpanReturnsItselfGradedReturnsInterpolatedCopy) {
  const Section uniform = section_properties(circular(10, 0.6));
  expect_same(uniform.at(4.0), uniform);
  Json row = circular(10, 0.6);
  row["modulus_bottom"] = 20000.0;
  const Section graded = section_properties(row);
  const Section mid = graded.at(2.5);
  EXPECT_EQ(mid.ea_end, 0.0);
  // 2.5 m is a quarter of the way down, so the modulus has gone from 30000 to 27500 MPa. The area
  // is unchanged because only the modulus varies.
  EXPECT_EQ(mid.ea, graded.ea + (graded.ea_end - graded.ea) * 0.25);
  EXPECT_EQ(mid.area, graded.area);
  EXPECT_DOUBLE_EQ(graded.ea_end / graded.area, 20000.0 * 1000.0);
}

// The flag selects between the gross outline and the material area. For a solid section the two
// are equal, so it makes no difference there.
TEST(SectionDisplacedArea, ClosedPipeDisplacesItsGrossArea) {
  const Section p = section_properties(pipe(10, 0.6, 0.0125));
  EXPECT_EQ(p.displaced_area(3, true), p.base);
  EXPECT_EQ(p.displaced_area(3, false), p.area);
  const Section c = section_properties(circular(10, 0.6));
  EXPECT_EQ(c.displaced_area(3, true), c.area);
  EXPECT_DOUBLE_EQ(p.displaced_volume(0, 10, true), 10 * p.base);
  EXPECT_DOUBLE_EQ(p.displaced_volume(0, 10, false), 10 * p.area);
}

}  // namespace
}  // namespace tarvex::engine
