// The pile prisms and the section outlines of the 3-D view: faces per
// shape, caps and the half-pixel shoulder rule, pipe bores, sizes per axis,
// batter, the light that follows the camera and the silhouettes.
#include <gtest/gtest.h>

#include <QGraphicsPathItem>
#include <cmath>
#include <limits>

#include "renderer_fixture.h"
#include "ui/drawing/canvas_materials/drawing_colors.h"
#include "ui/kit/common/look.h"

namespace tarvex::testing {
namespace {

using ui::Camera3D;
using ui::PileRenderer3D;

std::size_t count(const Frame3D& f, FaceItem kind) { return faces_of(f, kind).size(); }

// A prism has one wall per outline point, and a bore adds a second set of walls and turns both
// plain caps into rings. The 20 mm pipe wall leaves a 560 mm bore, hence 128 walls; 320 mm on each
// side exceeds the 600 mm diameter, so that pipe is drawn solid.
TEST(Prisms3D, FacesPerShape) {
  struct ShapeCase {
    std::string shape;
    ui::Params3D params;
    std::size_t walls, plain_caps, ring_caps;
  };
  const ShapeCase cases[] = {
      {"round", {{"diameter", 600}}, 64, 2, 0},
      {"rect", {{"width", 600}, {"depth", 300}}, 4, 2, 0},
      {"h", {{"flange_width", 300}, {"depth", 400}, {"flange_thickness", 20}}, 12, 2, 0},
      {"octagon", {{"width", 600}}, 8, 2, 0},
      {"user", {{"width", 600}}, 4, 2, 0},
      {"pipe", {{"diameter", 600}}, 64, 2, 0},                           // no wall: solid
      {"pipe", {{"diameter", 600}, {"wall_thickness", 20}}, 128, 0, 2},  // bore
      {"pipe", {{"diameter", 600}, {"wall_thickness", 320}}, 64, 2, 0},  // no room for a bore
  };
  for (const ShapeCase& c : cases) {
    SCOPED_TRACE(c.shape);
    Renderer3D fx;
    const Frame3D f = fx.frame(pile_record({section(c.shape, 0, 10, c.params)}));
    EXPECT_EQ(count(f, FaceItem::solid), c.walls);
    EXPECT_EQ(count(f, FaceItem::plain), c.plain_caps);
    EXPECT_EQ(count(f, FaceItem::path), c.ring_caps);
    EXPECT_EQ(f.silhouettes.size(), 1u);
  }
}

// Besides the top and tip caps, a joint gets a cap only where the upper section is wider than the
// lower by more than half a pixel. A pile that widens downwards, 500 over 1000, therefore keeps
// just two.
TEST(Prisms3D, ShoulderCapsOnlyWhereThePileNarrowsByMoreThanHalfAPixel) {
  struct CapCase {
    double upper, lower;  // diameters, mm
    std::size_t caps;
  };
  // 1000 mm is drawn 14 px wide: 970 mm is 0.42 px narrower, 960 mm 0.56 px.
  const CapCase cases[] = {{1000, 500, 3}, {500, 1000, 2}, {1000, 970, 2}, {1000, 960, 3}};
  for (const CapCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.upper << " over " << c.lower);
    Renderer3D fx;
    const Frame3D f = fx.frame(pile_record({section("round", 0, 10, {{"diameter", c.upper}}),
                                            section("round", 10, 20, {{"diameter", c.lower}})}));
    const auto caps = faces_of(f, FaceItem::plain);
    EXPECT_EQ(caps.size(), c.caps);
    const QColor under = ui::to_qcolor("#CBD0CD").darker(128);
    const QColor over = ui::to_qcolor("#CBD0CD").lighter(113);
    std::size_t dark = 0, light = 0;
    for (const Face3D* cap : caps) {
      // The caps are told apart by shade alone: those facing down are darkened and the one facing
      // up is lightened. Each comparison adds 0 or 1 to its count.
      dark += cap->brush.color() == under;
      light += cap->brush.color() == over;
      EXPECT_EQ(cap->pen.color(), ui::to_qcolor(ui::PILE_EDGE));
      EXPECT_DOUBLE_EQ(cap->pen.widthF(), 0.8);
    }
    EXPECT_EQ(light, 1u);
    // The top cap is the single light one, so the rest are the tip and, where there is one, the
    // shoulder.
    EXPECT_EQ(dark, c.caps - 1);
  }
}

// The bore is judged at each end. At the top 600 - 2 x 60 leaves 480 mm, so the cap is a ring; at
// the bottom 100 - 120 is negative, so the cap is plain and no inner walls can be drawn between
// the two ends.
TEST(Prisms3D, TaperedPipeKeepsItsTopRingAndLosesTheBoreBelow) {
  Renderer3D fx;
  const Frame3D f = fx.frame(pile_record({section(
      "pipe", 0, 10, {{"diameter", 600}, {"diameter_bottom", 100}, {"wall_thickness", 60}})}));
  EXPECT_EQ(count(f, FaceItem::solid), 64u);  // no inner wall
  const auto rings = faces_of(f, FaceItem::path);
  ASSERT_EQ(rings.size(), 1u);
  EXPECT_EQ(rings[0]->brush.color(), ui::to_qcolor("#B8C4CE").lighter(113));
  const QPainterPath& ring = std::get<QPainterPath>(rings[0]->shape);
  // With odd-even filling the inner outline cuts a hole whichever way the two outlines run; a
  // winding fill would cover the bore if both ran the same way.
  EXPECT_EQ(ring.fillRule(), Qt::OddEvenFill);
  EXPECT_EQ(ring.toSubpathPolygons().size(), 2);
  const auto plain = faces_of(f, FaceItem::plain);
  ASSERT_EQ(plain.size(), 1u);
  EXPECT_EQ(plain[0]->brush.color(), ui::to_qcolor("#B8C4CE").darker(128));
}

// A record without sections still draws its soil. Sections whose bottom is at or above their top,
// here 0 to 0 and 3 to 2, must add neither faces nor a silhouette.
TEST(Prisms3D, SectionsOfNoLengthDrawNoPileAndNoSectionsDrawNone) {
  Renderer3D fx;
  Record3D rec = soil_record({10.0});
  Frame3D f = fx.frame(rec);
  EXPECT_TRUE(f.drawn);
  EXPECT_EQ(count(f, FaceItem::solid) + count(f, FaceItem::path), 0u);
  EXPECT_TRUE(f.silhouettes.empty());

  rec.sections = {section("round", 0, 0, {{"diameter", 600}}),
                  section("round", 3, 2, {{"diameter", 600}})};
  f = fx.frame(rec);
  EXPECT_EQ(f.faces.size(), 6u);  // the soil slab only
  EXPECT_TRUE(f.silhouettes.empty());
}

// Seen from above (yaw 0, pitch 90) screen (x, y) is world (X, -Y).
QRectF top_cap_extent(const ui::Params3D& params, const std::string& shape) {
  Renderer3D fx;
  fx.r.k3d = Camera3D{0, 90};
  const Frame3D f = fx.frame(pile_record({section(shape, 0, 10, params)}));
  // The light shade picks the top cap. If none is found the empty rectangle has zero width, which
  // the 14 px checks in the caller then reject.
  for (const Face3D* cap : faces_of(f, FaceItem::plain))
    if (cap->brush.color() == ui::to_qcolor("#CBD0CD").lighter(113))
      return polygon(*cap).boundingRect();
  return {};
}

// The widest size is drawn 14 px wide whatever its millimetres, so 600 by 300 becomes 14 by 7 and
// a 500 mm round pile is 14 px as well.
TEST(Prisms3D, SizesAreReadPerAxis) {
  const QRectF rect = top_cap_extent({{"width", 600}, {"depth", 300}}, "rect");
  EXPECT_NEAR(rect.width(), 2.0 * rect.height(), 1e-9);
  EXPECT_NEAR(rect.width(), 14.0, 1e-9);
  // No size across: as wide across as along.
  const QRectF round = top_cap_extent({{"width", 500}}, "round");
  EXPECT_NEAR(round.width(), round.height(), 1e-9);
  EXPECT_NEAR(round.width(), 14.0, 1e-9);
}

// The batter angle counts only while its option is on; with it off the same 10 degrees must leave
// the pile upright, which the second pass checks.
TEST(Prisms3D, BatterLeansThePileAndKeepsCapsSquareToItsAxis) {
  for (const bool incl : {true, false}) {
    SCOPED_TRACE(incl);
    Renderer3D fx;
    fx.r.k3d = Camera3D{0, 0};  // screen (x, y) is world (X, Z)
    Record3D rec = pile_record({section("round", 0, 10, {{"diameter", 600}})});
    rec.pile_batter_angle = 10.0;
    rec.options.incl_batter_slope = incl;
    const Frame3D f = fx.frame(rec);
    const double b = incl ? 10.0 * M_PI / 180.0 : 0.0;
    EXPECT_DOUBLE_EQ(f.bat, b);
    // The 10 m pile is 120 px long along its axis, so leaning it 10 degrees moves the tip to about
    // (20.84, 118.18) and does not stretch it.
    const QPointF tip(120.0 * std::sin(b), 120.0 * std::cos(b));
    const QColor under = ui::to_qcolor("#CBD0CD").darker(128);
    std::size_t checked = 0;
    for (const Face3D* cap : faces_of(f, FaceItem::plain)) {
      if (cap->brush.color() != under) continue;
      for (const QPointF& q : polygon(*cap)) {
        // The dot product of the offset from the tip with the axis direction is zero just when the
        // point lies in the plane square to the axis. A cap left horizontal would fail this.
        EXPECT_NEAR((q.x() - tip.x()) * std::sin(b) + (q.y() - tip.y()) * std::cos(b), 0.0, 1e-9);
        ++checked;
      }
    }
    // One tip cap of 64 points must have been seen; without this count the loop could pass by
    // checking nothing.
    EXPECT_EQ(checked, 64u);
    const ui::World3D axis_tip = f.pile_point_at(120.0, 0, 0);
    EXPECT_NEAR(axis_tip.X, tip.x(), 1e-12);
    EXPECT_NEAR(axis_tip.Z, tip.y(), 1e-12);
  }
}

// The wall between outline points k and k + 1 of a 14 px round pile 10 m long.
QPolygonF wall(const Frame3D& f, const PileRenderer3D& r, std::size_t k) {
  // The far corner wraps, so wall 63 closes on point 0, but k itself must stay below 64. The
  // corners run along the top from a to b and back along the bottom, the order in which face_with
  // compares them.
  const auto pts = r.section_outline("round", 14.0, 14.0);
  const QPointF a = pts[k], b = pts[(k + 1) % pts.size()];
  const ui::Projection3D& proj = *f.proj;
  return QPolygonF({proj(f.pile_point_at(0, a.x(), a.y())).first,
                    proj(f.pile_point_at(0, b.x(), b.y())).first,
                    proj(f.pile_point_at(120, b.x(), b.y())).first,
                    proj(f.pile_point_at(120, a.x(), a.y())).first});
}

// Finds the wall with the same corners in the same order, starting from the same one; a polygon
// that is merely rotated or reversed does not match. Gives nullptr when there is none, so callers
// must check before use.
const Face3D* face_with(const Frame3D& f, const QPolygonF& poly) {
  for (const Face3D* face : faces_of(f, FaceItem::solid)) {
    const QPolygonF& p = polygon(*face);
    if (p.size() != poly.size()) continue;
    bool same = true;
    for (qsizetype i = 0; i < p.size(); ++i) same = same && near(p[i], poly[i], 1e-9);
    if (same) return face;
  }
  return nullptr;
}

// Wall k of 64 faces (k + 0.5) x 5.625 degrees, so wall 0 faces 2.8 and wall 15 faces 87.2.
// Turning the camera from 34 to 120 moves the light from 2 to 88 degrees, and the brightest wall
// has to follow.
TEST(Prisms3D, TheLitWallTurnsWithTheCamera) {
  // Light at yaw - 32: 2 degrees faces wall 0 (2.8 degrees), 88 wall 15.
  const std::pair<double, std::size_t> cases[] = {{34.0, 0}, {120.0, 15}};
  for (const auto& [yaw, lit] : cases) {
    SCOPED_TRACE(yaw);
    Renderer3D fx;
    fx.r.k3d = Camera3D{yaw, 22};
    const Frame3D f = fx.frame(pile_record({section("round", 0, 10, {{"diameter", 600}})}));
    int brightest = 0, darkest = 255;
    for (const Face3D* face : faces_of(f, FaceItem::solid)) {
      brightest = std::max(brightest, face->brush.color().value());
      darkest = std::min(darkest, face->brush.color().value());
      EXPECT_EQ(face->pen.style(), Qt::NoPen);
    }
    const Face3D* front = face_with(f, wall(f, fx.r, lit));
    // Half of the 64 walls further on is the wall facing directly away from the light.
    const Face3D* back = face_with(f, wall(f, fx.r, lit + 32));
    ASSERT_NE(front, nullptr);
    ASSERT_NE(back, nullptr);
    // In Qt a darker factor below 100 lightens, so 91 gives a shade slightly brighter than the
    // base colour.
    EXPECT_EQ(front->brush.color(), ui::to_qcolor("#CBD0CD").darker(91));
    EXPECT_EQ(front->brush.color().value(), brightest);
    EXPECT_EQ(back->brush.color().value(), darkest);
  }
}

// Four sections give three silhouettes, because the one from 5 to 5 has no length and makes no
// prism.
TEST(Prisms3D, OneSilhouettePerPrismDrawnOverTheFaces) {
  Renderer3D fx;
  Record3D rec = pile_record({section("round", 0, 5, {{"diameter", 800}}),
                              section("round", 5, 5, {{"diameter", 800}}),
                              section("rect", 5, 10, {{"width", 400}}),
                              section("h", 10, 15, {{"flange_width", 300}, {"depth", 300}})});
  const Frame3D f = fx.frame(rec);
  ASSERT_EQ(f.silhouettes.size(), 3u);
  for (const QPainterPath& s : f.silhouettes) EXPECT_FALSE(s.isEmpty());
  fx.draw(rec);
  // Ascending order is the stacking order, bottom item first, so a larger index is painted later
  // and on top.
  const QList<QGraphicsItem*> items = fx.scene.items(Qt::AscendingOrder);
  std::vector<qsizetype> outlines;
  qsizetype last_face = -1;
  for (qsizetype i = 0; i < items.size(); ++i) {
    if (dynamic_cast<ui::SolidFace*>(items[i])) last_face = i;
    auto* path = dynamic_cast<QGraphicsPathItem*>(items[i]);
    // A path item without a brush is taken as a silhouette; ring caps are filled, so they are not
    // counted.
    if (path && path->brush().style() == Qt::NoBrush) {
      outlines.push_back(i);
      EXPECT_EQ(path->pen().color(), ui::to_qcolor(ui::PILE_EDGE));
    }
  }
  // This must stop the test on a wrong count, since calling front on an empty list is undefined.
  ASSERT_EQ(outlines.size(), 3u);
  EXPECT_GT(outlines.front(), last_face);
}

// The shoelace sum is twice the signed area, +2 for the unit square in the wanted direction and -2
// for the reverse, so the clockwise input passes only if it was turned round.
TEST(Prisms3D, SubpathsRunCounterClockwiseAndSkipNonFinitePoints) {
  const QPolygonF cw({{0, 0}, {0, 1}, {1, 1}, {1, 0}});
  const QPolygonF ccw({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
  for (const QPolygonF& poly : {cw, ccw}) {
    const QList<QPolygonF> sub = PileRenderer3D::subpath(poly).toSubpathPolygons();
    ASSERT_EQ(sub.size(), 1);
    double sum = 0;
    for (qsizetype i = 0; i + 1 < sub[0].size(); ++i)
      sum += sub[0][i].x() * sub[0][i + 1].y() - sub[0][i + 1].x() * sub[0][i].y();
    EXPECT_GT(sum, 0.0);
  }
  // A polygon that already runs the right way keeps its point order.
  EXPECT_EQ(PileRenderer3D::subpath(ccw).toSubpathPolygons()[0][1], QPointF(1, 0));
  // One NaN coordinate empties the whole path, although two good points remain.
  const QPolygonF bad({{0, 0}, {1, std::numeric_limits<double>::quiet_NaN()}, {1, 1}});
  EXPECT_TRUE(PileRenderer3D::subpath(bad).isEmpty());
}

// ---- section sizes and outlines ----

TEST(Outlines3D, SizesPerAxisFromTheKeyTable) {
  // The expected pair is the size at the top and at the bottom of the section. The bottom key must
  // match the key that gave the top, so width 500 goes with width_bottom 450 and ignores
  // diameter_bottom. A missing, zero or negative bottom size means no taper, and an axis with no
  // usable key gives zeros.
  struct DimCase {
    std::string shape;
    ui::Params3D params;
    char axis;
    std::pair<double, double> size;
  };
  const DimCase cases[] = {
      {"round", {{"diameter", 600}}, 'x', {600, 600}},
      {"round", {{"diameter", 600}}, 'y', {600, 600}},
      {"round", {{"diameter", 600}, {"diameter_bottom", 400}}, 'x', {600, 400}},
      {"round", {{"diameter", 600}, {"diameter_bottom", 400}}, 'y', {600, 400}},
      {"round", {{"diameter", 600}, {"diameter_bottom", 0}}, 'x', {600, 600}},
      {"round", {{"diameter", 600}, {"diameter_bottom", -5}}, 'x', {600, 600}},
      {"round", {{"width", 500}, {"width_bottom", 450}, {"diameter_bottom", 300}}, 'x', {500, 450}},
      {"round", {{"width", 500}, {"width_bottom", 450}}, 'y', {0, 0}},
      {"rect", {{"width", 400}, {"depth", 250}}, 'x', {400, 400}},
      {"rect", {{"width", 400}, {"depth", 250}}, 'y', {250, 250}},
      {"rect", {{"width", 400}}, 'y', {400, 400}},
      {"rect", {}, 'x', {0, 0}},
      {"user", {{"width", 400}, {"depth", 250}}, 'y', {250, 250}},
      {"h", {{"flange_width", 300}, {"depth", 400}}, 'x', {300, 300}},
      {"h", {{"flange_width", 300}, {"depth", 400}}, 'y', {400, 400}},
      {"octagon", {{"diameter", 700}, {"depth", 500}}, 'y', {700, 700}},
  };
  for (const DimCase& c : cases) {
    SCOPED_TRACE(c.shape + " " + c.axis);
    const Section3D sec{0, 1, c.params, c.shape};
    EXPECT_EQ(PileRenderer3D::section_extent(sec, c.axis, c.shape), c.size);
  }
  const Section3D rect{0, 1, {{"width", 400}, {"depth", 250}, {"diameter", 900}}, "round"};
  // With no shape argument the section's own "round" is not consulted: y comes from the depth of
  // 250, not the diameter of 900.
  EXPECT_EQ(PileRenderer3D::section_extent(rect, 'y'), (std::pair{250.0, 250.0}));
}

// Size must not change the count, so that outlines of one shape at two sizes can be joined point
// by point into walls.
TEST(Outlines3D, PointCountsDependOnTheShapeOnly) {
  Renderer3D fx;
  const std::pair<std::string, std::size_t> counts[] = {{"round", 64}, {"pipe", 64}, {"octagon", 8},
                                                        {"h", 12},     {"rect", 4},  {"user", 4}};
  for (const auto& [shape, n] : counts)
    for (const double size : {0.5, 14.0, 900.0})
      EXPECT_EQ(fx.r.section_outline(shape, size, size / 2).size(), n) << shape;
}

// Without given values a 300 mm section gets a 24 mm flange (-150 + 24 = -126) and a 15 mm web,
// half of it on each side. A flange thickness of zero counts as not given.
TEST(Outlines3D, HOutlineTakesDefaultOrGivenThicknesses) {
  Renderer3D fx;
  auto h = fx.r.section_outline("h", 300, 300);
  EXPECT_TRUE(near(h[2], QPointF(150, -126)));
  EXPECT_TRUE(near(h[3], QPointF(7.5, -126)));
  const ui::Params3D zero{{"flange_thickness", 0}};
  h = fx.r.section_outline("h", 300, 300, &zero);
  EXPECT_TRUE(near(h[2], QPointF(150, -126)));
  const ui::Params3D given{{"flange_thickness", 20}, {"web_thickness", 10}};
  h = fx.r.section_outline("h", 300, 300, &given);
  EXPECT_TRUE(near(h[2], QPointF(150, -130)));
  EXPECT_TRUE(near(h[3], QPointF(5, -130)));
  EXPECT_TRUE(near(h[0], QPointF(-150, -150)));
  EXPECT_TRUE(near(h[6], QPointF(150, 150)));
}

// The arguments are full sizes, so 2 puts the octagon's corners on a circle of radius 1, the first
// at 22.5 degrees. The flats therefore lie at 0.92388, a little inside the nominal size.
TEST(Outlines3D, OctagonAndEllipsePoints) {
  Renderer3D fx;
  const auto oct = fx.r.section_outline("octagon", 2, 2);
  EXPECT_NEAR(oct[0].x(), 0.92388, 5e-6);
  EXPECT_NEAR(oct[0].y(), 0.38268, 5e-6);
  EXPECT_NEAR(oct[7].x(), 0.92388, 5e-6);  // a flat side faces +dx
  EXPECT_NEAR(oct[2].y(), 0.92388, 5e-6);  // and one faces +dy
  const auto ellipse = fx.r.section_outline("round", 2, 1);
  EXPECT_TRUE(near(ellipse[0], QPointF(1, 0)));
  // Point 16 of 64 is a quarter turn, where x is zero only to rounding, hence the tolerance.
  EXPECT_TRUE(near(ellipse[16], QPointF(0, 0.5), 1e-12));
}

}  // namespace
}  // namespace tarvex::testing
