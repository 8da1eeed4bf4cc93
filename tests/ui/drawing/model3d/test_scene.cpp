// The scene of the 3-D view: reset, length fallbacks, width boost and block
// size, ground slope, soil slabs and their labels, the water plane and the
// far-to-near painting order.
#include <gtest/gtest.h>

#include <QGraphicsLineItem>
#include <QGraphicsPolygonItem>
#include <cmath>
#include <set>

#include "renderer_fixture.h"
#include "ui/drawing/canvas_materials/drawing_colors.h"
#include "ui/kit/common/look.h"

namespace tarvex::testing {
namespace {

using ui::Camera3D;

// Bottom-most item first, so a higher index is painted later and lies on top. Without the argument
// Qt returns the reverse order.
std::vector<QGraphicsItem*> in_order(QGraphicsScene& scene) {
  const QList<QGraphicsItem*> items = scene.items(Qt::AscendingOrder);
  return {items.begin(), items.end()};
}

// The record has a drawable 5 m layer, so the blank flag alone empties the scene. The view still
// enters 3-D mode, where it has no elevation ruler.
TEST(Scene3D, BlankRecordClearsTheSceneAndSwitchesTheRulersOff) {
  Renderer3D fx;
  fx.scene.addRect(0, 0, 10, 10);
  Record3D rec = soil_record({5.0});
  rec.blank = true;
  fx.draw(rec);
  EXPECT_TRUE(fx.scene.items().isEmpty());
  EXPECT_TRUE(fx.view.model_3d);
  EXPECT_FALSE(fx.view.elev_ruler().has_value());
}

TEST(Scene3D, LengthFallsBackToSectionsThenSoil) {
  Renderer3D fx;
  Record3D rec = pile_record({section("round", 0, 10, {{"diameter", 600}}),
                              section("round", 10, 15, {{"diameter", 600}})});
  // With no total given, the length is taken from the bottom of the deepest section, 15 m. At 12
  // px per metre the tip lies at 180, since Z grows downward.
  rec.pile_total_length = 0.0;
  Frame3D f = fx.frame(rec);
  EXPECT_TRUE(f.drawn);
  EXPECT_DOUBLE_EQ(f.total_len, 15.0);
  EXPECT_DOUBLE_EQ(f.tip_z, 180.0);

  // Neither a pile length nor sections are left, so the layer thicknesses are summed: 8 + 12 = 20.
  rec = soil_record({8.0, 12.0});
  f = fx.frame(rec);
  EXPECT_DOUBLE_EQ(f.total_len, 20.0);

  // Every fallback gives zero here. The frame reports that it was not drawn, and drawing still
  // clears what was on the scene.
  rec = soil_record({0.0});
  EXPECT_FALSE(fx.frame(rec).drawn);
  fx.scene.addRect(0, 0, 10, 10);
  fx.draw(rec);
  EXPECT_TRUE(fx.scene.items().isEmpty());
}

// One section with its size under the given key, in mm or inches according to units; boost is the
// widening factor and pw the drawn width in pixels.
struct BoostCase {
  std::string units;
  std::string key;
  double size;
  double boost, pw;
};

// Thin piles are widened to 14 px. 600 mm is 0.6 m or 7.2 px, so the boost is 14 / 7.2; 24 in is
// 0.6096 m or 7.3152 px. 2000 mm already gives 24 px and keeps boost 1. A zero size cannot be
// scaled, so it gets 12 px and boost 1.
TEST(Scene3D, WidestSectionSetsBoostAndDrawnWidth) {
  const BoostCase cases[] = {
      {"SI", "diameter", 600, 14.0 / 7.2, 14.0},
      {"SI", "diameter", 2000, 1.0, 24.0},
      {"US", "width", 24, 14.0 / 7.3152, 14.0},
      {"SI", "diameter", 0, 1.0, 12.0},
  };
  for (const BoostCase& c : cases) {
    SCOPED_TRACE(c.units + " " + c.key + " " + std::to_string(c.size));
    Renderer3D fx;
    Record3D rec = pile_record({section("round", 0, 10, {{c.key, c.size}})});
    rec.options.units = c.units;
    const Frame3D f = fx.frame(rec);
    EXPECT_NEAR(f.boost, c.boost, 1e-12);
    EXPECT_NEAR(f.pw, c.pw, 1e-12);
  }
}

TEST(Scene3D, BlockHalfWidthFollowsPileLengthOrWidth) {
  Renderer3D fx;
  // The half-width is the larger of 0.38 times the pile length and 3.5 times the drawn width, in
  // pixels. For 30 m that is 0.38 * 360 = 136.8; for 1 m the length gives just 4.56, so 3.5 * 14 =
  // 49 applies.
  EXPECT_NEAR(fx.frame(pile_record({section("round", 0, 30, {{"diameter", 600}})})).B, 136.8, 1e-9);
  EXPECT_NEAR(fx.frame(pile_record({section("round", 0, 1, {{"diameter", 600}})})).B, 49.0, 1e-9);
  // No size at all: pw 12, so the block is still 42 wide each way.
  EXPECT_NEAR(fx.frame(pile_record({section("round", 0, 1, {})})).B, 42.0, 1e-9);
}

// Seen from the side at yaw 0, screen (x, y) is world (X, Z).
TEST(Scene3D, GroundSlopeIsClampedReversedOrIgnored) {
  struct SlopeCase {
    double angle;
    bool incl;
    bool in_direction;
    double tan;
  };
  // The angle is held within 60 degrees either way, so 75 counts as 60 and -75 as -60. Without
  // incl the ground is level. A slope against the loading direction changes sign, which turns -30
  // into +30.
  const SlopeCase cases[] = {
      {75, true, true, std::tan(60.0 * M_PI / 180.0)},
      {75, false, true, 0.0},
      {-30, true, false, std::tan(30.0 * M_PI / 180.0)},
      {-75, true, true, -std::tan(60.0 * M_PI / 180.0)},
  };
  for (const SlopeCase& c : cases) {
    SCOPED_TRACE(c.angle);
    Renderer3D fx;
    fx.r.k3d = Camera3D{0, 0};
    Record3D rec = soil_record({10.0});
    // Puts the ground 2 m, or 24 px, below the pile head, which is where Z is 0.
    rec.pile_head_above_ground = 2.0;
    rec.ground_slope_angle = c.angle;
    rec.options.incl_batter_slope = c.incl;
    rec.slope_in_direction_of_loading = c.in_direction;
    const Frame3D f = fx.frame(rec);
    ASSERT_EQ(f.ground.size(), 4u);
    EXPECT_NEAR(f.tan_slp, c.tan, 1e-12);
    const double B = f.B;
    // The first ground edge runs from X = -B to X = B. A positive tangent puts its far end lower
    // on the screen, because y grows downward.
    EXPECT_TRUE(near(f.ground[0].p1(), QPointF(-B, 24.0 - c.tan * B), 1e-9));
    EXPECT_TRUE(near(f.ground[0].p2(), QPointF(B, 24.0 + c.tan * B), 1e-9));
  }
}

// All four corners of a face at one depth: seen from the side, one height.
bool level_face_at(const Frame3D& f, double y) {
  // The side walls span two heights in this view, so a match has to be a top or bottom face.
  return std::any_of(f.faces.begin(), f.faces.end(), [&](const Face3D& face) {
    const QPolygonF& p = polygon(face);
    return std::all_of(p.begin(), p.end(),
                       [&](const QPointF& q) { return std::abs(q.y() - y) < 1e-9; });
  });
}

TEST(Scene3D, EmptyLayersAreSkippedButKeepTheirNumbers) {
  Renderer3D fx;
  fx.r.k3d = Camera3D{0, 0};
  Frame3D f = fx.frame(soil_record({3.0, 0.0, 4.0}));
  // The layer of zero thickness adds no face and no label, yet the next one is still called L3.
  EXPECT_EQ(f.faces.size(), 11u);  // five faces, then six with the bottom
  ASSERT_EQ(f.soil_labels.size(), 2u);
  EXPECT_EQ(f.soil_labels[0].text, QStringLiteral("L1 \u00b7 Soil 1"));
  EXPECT_EQ(f.soil_labels[1].text, QStringLiteral("L3 \u00b7 Soil 3"));
  // 3 + 4 = 7 m of soil at 12 px per metre ends at 84.
  EXPECT_TRUE(level_face_at(f, 84.0));  // the bottom of the third layer

  // The bottom face belongs to the last layer of the list. Here that layer is empty and skipped,
  // so both drawn layers have five faces. The face at 36 is the top of the second layer, 3 m down.
  f = fx.frame(soil_record({3.0, 4.0, 0.0}));
  EXPECT_EQ(f.faces.size(), 10u);
  EXPECT_TRUE(level_face_at(f, 36.0));
  EXPECT_FALSE(level_face_at(f, 84.0));  // the last drawn layer has no bottom face
}

TEST(Scene3D, OneLayerGivesSixTranslucentFacesAndFourGroundLines) {
  Renderer3D fx;
  fx.draw(soil_record({5.0}));
  int faces = 0;
  int lines = 0;
  // A multiset, because several faces share an alpha and their order does not matter here.
  std::multiset<int> alphas;
  const QColor edge(91, 94, 87, 70);
  for (QGraphicsItem* item : model_items(fx.scene)) {
    if (auto* face = dynamic_cast<ui::TranslucentFace*>(item)) {
      ++faces;
      alphas.insert(face->brush().color().alpha());
      EXPECT_EQ(face->pen().color(), edge);
      EXPECT_DOUBLE_EQ(face->pen().widthF(), 0.65);
      // A cosmetic pen keeps its width in pixels at any zoom.
      EXPECT_TRUE(face->pen().isCosmetic());
    } else if (auto* line = dynamic_cast<QGraphicsLineItem*>(item)) {
      ++lines;
      EXPECT_EQ(line->pen().color(), ui::to_qcolor(ui::GROUND));
      EXPECT_TRUE(line->pen().isCosmetic());
    } else {
      // An item of another kind fails the test, so the counts below cover everything model_items
      // returns.
      ADD_FAILURE() << "unexpected item of type " << item->type();
    }
  }
  EXPECT_EQ(faces, 6);
  EXPECT_EQ(lines, 4);
  // 48 is one pair of opposite walls, 40 the other pair and the bottom, 54 the top.
  EXPECT_EQ(alphas, (std::multiset<int>{48, 48, 40, 40, 54, 40}));
}

TEST(Scene3D, LayerWithoutAValidSoilTakesItsPositionsColor) {
  Renderer3D fx;
  fx.r.k3d = Camera3D{0, 90};  // from above: the top face is the whole block
  Record3D rec = soil_record({5.0, 5.0});
  // Points past the end of the soils. The added soil must not be used as a substitute: the layer
  // reads as unassigned and takes the chip of its own position, 1.
  rec.layers[1].soil_idx = 5;
  rec.soils.push_back({"Third", std::string("#102030")});
  const Frame3D f = fx.frame(rec);
  ASSERT_EQ(f.soil_labels.size(), 2u);
  EXPECT_EQ(f.soil_labels[1].text, QStringLiteral("L2 \u00b7 (unassigned)"));
  const QColor chip = ui::earth_color(ui::to_qcolor(ui::SOIL_CHIPS[1]));
  // A top face is recognised by its color: the layer's color lightened by 115 percent, with alpha
  // 54.
  QColor top = chip.lighter(115);
  top.setAlpha(54);
  const bool found = std::any_of(f.faces.begin(), f.faces.end(),
                                 [&](const Face3D& face) { return face.brush.color() == top; });
  EXPECT_TRUE(found);
}

TEST(Scene3D, WaterPlaneIsTaggedAndOnlyWhenSet) {
  Renderer3D fx;
  Record3D rec = soil_record({5.0});
  fx.draw(rec);
  // An item that was never tagged returns an invalid QVariant for the key.
  for (QGraphicsItem* item : fx.scene.items()) EXPECT_FALSE(item->data(ui::DATA_WATER).isValid());
  EXPECT_FALSE(fx.frame(rec).water_poly.has_value());

  // Depth 0 is a real water level at the ground, unlike an unset depth, so a test for a nonzero
  // value would lose the plane.
  rec.water_table_depth = 0.0;
  const Frame3D f = fx.frame(rec);
  ASSERT_TRUE(f.water_poly.has_value());
  // At depth 0 the plane is the ground outline.
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(near((*f.water_poly)[i], f.ground[i].p1(), 1e-9));
  fx.draw(rec);
  int tagged = 0;
  for (QGraphicsItem* item : fx.scene.items()) {
    if (item->data(ui::DATA_WATER) != QVariant(true)) continue;
    ++tagged;
    auto* poly = dynamic_cast<QGraphicsPolygonItem*>(item);
    ASSERT_NE(poly, nullptr);
    // The painted polygon equals the one from a separate frame call, so the same record and camera
    // give the same geometry.
    EXPECT_EQ(poly->polygon(), *f.water_poly);
    EXPECT_EQ(poly->brush().color(), QColor(0x43, 0x86, 0xA2, 26));
  }
  EXPECT_EQ(tagged, 1);
}

// The water plane at the ground has the very depth of the first layer's top
// face, which was collected first and so lies beneath it.
TEST(Scene3D, FacesOfEqualDepthKeepTheirCollectionOrder) {
  Renderer3D fx;
  Record3D rec = soil_record({5.0});
  rec.water_table_depth = 0.0;
  fx.draw(rec);
  const std::vector<QGraphicsItem*> items = in_order(fx.scene);
  // Rebuilds the top face's color to find it among the items; the water plane is found by its tag.
  QColor top = ui::earth_color(ui::to_qcolor(ui::SOIL_CHIPS[0])).lighter(115);
  top.setAlpha(54);
  std::ptrdiff_t top_at = -1, water_at = -1;
  for (std::size_t i = 0; i < items.size(); ++i) {
    auto* poly = dynamic_cast<QGraphicsPolygonItem*>(items[i]);
    if (!poly) continue;
    if (poly->data(ui::DATA_WATER) == QVariant(true)) water_at = static_cast<std::ptrdiff_t>(i);
    if (poly->brush().color() == top) top_at = static_cast<std::ptrdiff_t>(i);
  }
  ASSERT_GE(top_at, 0);
  // Directly above, with nothing between. A sort that did not keep equal depths in order could put
  // the water under the soil.
  EXPECT_EQ(water_at, top_at + 1);
}

TEST(Scene3D, PaintsOneSlabFarToNear) {
  Renderer3D fx;
  Record3D rec = soil_record({5.0});  // 60 px thick
  // Chosen so that 0.38 * 12 * length is 100, which makes the block half-width a round 100 px. The
  // 5 m layer does not set the length, because a given pile length comes first.
  rec.pile_total_length = 100.0 / (0.38 * 12.0);
  const Frame3D f = fx.frame(rec);
  ASSERT_NEAR(f.B, 100.0, 1e-9);
  // A greater depth is farther away and painted earlier. The opposite walls lie evenly about the
  // slab's middle at 11.24: 88.11 with -65.63, and 63.09 with -40.61. The top is at 0 and the
  // bottom, seen from above, at 22.48.
  const double depths[] = {88.11, 63.09, 22.48, 0.00, -40.61, -65.63};
  const int alphas[] = {48, 40, 40, 54, 40, 48};
  ASSERT_EQ(f.faces.size(), 6u);
  for (std::size_t i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(f.faces[i].depth, depths[i], 0.005);
    EXPECT_EQ(f.faces[i].brush.color().alpha(), alphas[i]);
  }
  ASSERT_EQ(f.soil_labels.size(), 1u);
  EXPECT_NEAR(f.soil_labels[0].anchor.x(), 138.82, 0.005);
  // The label hangs on the block's corner at X = Y = 100, halfway down the 60 px slab. The
  // projection returns a pair whose first part is the screen point.
  const QPointF corner = (*f.proj)(100.0, 100.0, 30.0).first;
  EXPECT_TRUE(near(f.soil_labels[0].anchor, corner, 1e-9));
}

}  // namespace
}  // namespace tarvex::testing
