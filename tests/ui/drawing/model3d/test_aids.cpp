// The reading aids of the 3-D view: layer labels and leaders, the water
// marker and text, the axis triad, the load arrow, the result profile and
// the pile head and tip labels. Positions come from the frame; the items are
// checked against it and against the order they are drawn in.
#include <gtest/gtest.h>

#include <QGraphicsPolygonItem>
#include <QGraphicsRectItem>
#include <QGraphicsSimpleTextItem>
#include <QRegularExpression>
#include <cmath>
#include <limits>

#include "model/examples.h"
#include "renderer_fixture.h"
#include "support/comma_locale.h"
#include "ui/drawing/canvas_materials/drawing_colors.h"
#include "ui/drawing/canvas_materials/load_arrow_glyph.h"
#include "ui/drawing/canvas_results/result_profile.h"
#include "ui/kit/common/look.h"

namespace tarvex::testing {
namespace {

using base::Json;
using ui::Camera3D;
using ui::Projection3D;

constexpr double NA_N = std::numeric_limits<double>::quiet_NaN();

// Top-level annotation texts in stacking order, which for equal z is the
// order they were added in.
std::vector<QGraphicsSimpleTextItem*> texts(const QGraphicsScene& scene) {
  // Texts with a parent are skipped, which leaves out the triad letters, since they are children
  // of the triad anchor. Several tests index this list by position, so the ascending order
  // matters.
  std::vector<QGraphicsSimpleTextItem*> out;
  for (QGraphicsItem* item : scene.items(Qt::AscendingOrder))
    if (auto* t = dynamic_cast<QGraphicsSimpleTextItem*>(item);
        t && !t->parentItem() && t->data(ui::DATA_ANNOTATION).toBool())
      out.push_back(t);
  return out;
}

// Matches the whole text exactly and returns null when nothing matches, so a caller has to check
// the result before using it.
QGraphicsSimpleTextItem* text_item(const QGraphicsScene& scene, const QString& text) {
  for (auto* t : texts(scene))
    if (t->text() == text) return t;
  return nullptr;
}

// A leader is recognised by its pen colour alone. model_items() in the fixture header uses the
// same colour to leave leaders out, so a new leader colour has to be changed in both places.
// Ascending order lets the result be compared index by index with the labels of the frame.
std::vector<QGraphicsLineItem*> leaders(const QGraphicsScene& scene) {
  std::vector<QGraphicsLineItem*> out;
  for (QGraphicsItem* item : scene.items(Qt::AscendingOrder))
    if (auto* l = dynamic_cast<QGraphicsLineItem*>(item);
        l && l->pen().color() == QColor("#9AA4A6"))
      out.push_back(l);
  return out;
}

// Finds arrows by type, topmost first, unlike the two helpers above. The tests use just the count
// and the first entry, so the order does not matter to them.
std::vector<ui::LoadArrow*> arrows(const QGraphicsScene& scene) {
  std::vector<ui::LoadArrow*> out;
  for (QGraphicsItem* item : scene.items())
    if (auto* a = dynamic_cast<ui::LoadArrow*>(item)) out.push_back(a);
  return out;
}

// An item without the tag yields an empty string, which matches neither "baseline" nor "curve".
// The result is null when no item has the role.
QGraphicsItem* with_role(const QGraphicsScene& scene, const char* role) {
  for (QGraphicsItem* item : scene.items())
    if (item->data(ui::RESULT_TAG).toString() == role) return item;
  return nullptr;
}

// ---- layer labels ---------------------------------------------------------------

struct LabelCase {
  // One row of the label table. An empty camera means the default Camera3D, and the expected texts
  // leave out layers that get no label.
  const char* name;
  Record3D rec;
  Camera3D camera;
  std::vector<QString> texts;
};

// Works on its own copy of the record, so the table can derive a bad index from a good record in
// one expression.
Record3D with_soil_idx(Record3D rec, std::size_t layer, std::optional<std::int64_t> idx) {
  rec.layers[layer].soil_idx = idx;
  return rec;
}

// Checks the stacking rule first on the planned frame and then on the drawn items. A label sits
// level with its anchor unless that is less than 14 below the previous label. Anchors at y 100,
// 105 and 120 would give labels at 100, 114 and 128, since each push carries on to the next label.
TEST(Aids3D, LayerLabelsArePushedDownInLayerOrder) {
  // A layer of zero thickness gets no label but still uses up its number, so the third layer stays
  // L3. With two soils the valid indices are 0 and 1, so 2 is the first one past the end; it and
  // -1 must read as unassigned, not index the soil list.
  const std::vector<LabelCase> cases = {
      {"one layer", soil_record({5.0}), {}, {"L1 \u00b7 Soil 1"}},
      // Mid-depths 5 px apart at pitch 0: the second label 14 below the first.
      {"close anchors",
       soil_record({0.5, 1.0 / 3.0}),
       {0, 0},
       {"L1 \u00b7 Soil 1", "L2 \u00b7 Soil 2"}},
      {"zero second layer",
       soil_record({2.0, 0.0, 3.0}),
       {},
       {"L1 \u00b7 Soil 1", "L3 \u00b7 Soil 3"}},
      {"missing soil",
       with_soil_idx(soil_record({2.0, 3.0}), 0, std::nullopt),
       {},
       {"L1 \u00b7 (unassigned)", "L2 \u00b7 Soil 2"}},
      {"soil index too large",
       with_soil_idx(soil_record({2.0, 3.0}), 1, 2),
       {},
       {"L1 \u00b7 Soil 1", "L2 \u00b7 (unassigned)"}},
      {"negative soil index",
       with_soil_idx(soil_record({2.0, 3.0}), 1, -1),
       {},
       {"L1 \u00b7 Soil 1", "L2 \u00b7 (unassigned)"}},
  };
  for (const LabelCase& c : cases) {
    SCOPED_TRACE(c.name);
    Renderer3D fx;
    fx.r.k3d = c.camera;
    const Frame3D f = fx.frame(c.rec);
    ASSERT_EQ(f.labels.size(), c.texts.size());
    // Far above any anchor, so the maximum below picks the first label's own anchor and that label
    // is not pushed.
    double last = -1e9;
    for (std::size_t i = 0; i < f.labels.size(); ++i) {
      const auto& l = f.labels[i];
      EXPECT_EQ(l.text, c.texts[i]);
      EXPECT_EQ(l.anchor, f.soil_labels[i].anchor);
      const double y = std::max(l.anchor.y(), last + 14.0);
      EXPECT_EQ(l.leader, QLineF(l.anchor.x() + 3.0, l.anchor.y(), l.anchor.x() + 14.0, y));
      EXPECT_EQ(l.text_at, QPointF(l.anchor.x() + 15.0, y - 6.0));
      last = y;
    }
    // The first label is level with its anchor: a flat leader 11 long.
    EXPECT_EQ(f.labels[0].leader.dy(), 0.0);
    EXPECT_EQ(f.labels[0].leader.dx(), 11.0);

    fx.draw(c.rec);
    // The planned labels are now compared with the items in the scene. The counts are asserted
    // first because the loop indexes both lists.
    const auto drawn = leaders(fx.scene);
    ASSERT_EQ(drawn.size(), f.labels.size());
    // Layer labels are added before the other texts, so the first entries pair with f.labels. The
    // size check is "at least" because other annotation texts may follow them.
    const auto t = texts(fx.scene);
    ASSERT_GE(t.size(), f.labels.size());
    for (std::size_t i = 0; i < f.labels.size(); ++i) {
      EXPECT_EQ(drawn[i]->line(), f.labels[i].leader);
      // An item that accepts no mouse button lets a press go through to what lies beneath it, so a
      // leader does not block picking a layer.
      EXPECT_EQ(drawn[i]->acceptedMouseButtons(), Qt::NoButton);
      EXPECT_TRUE(drawn[i]->pen().isCosmetic());
      EXPECT_DOUBLE_EQ(drawn[i]->pen().widthF(), 0.7);
      EXPECT_EQ(t[i]->text(), f.labels[i].text);
      EXPECT_EQ(t[i]->pos(), f.labels[i].text_at);
      EXPECT_EQ(t[i]->brush().color(), QColor("#647079"));
      EXPECT_EQ(t[i]->font().pointSize(), 7);
    }
  }
}

TEST(Aids3D, CloseAnchorsPushTheSecondLabelDownWithASlantedLeader) {
  Renderer3D fx;
  fx.r.k3d = Camera3D{0, 0};
  const Frame3D f = fx.frame(soil_record({0.5, 1.0 / 3.0}));
  ASSERT_EQ(f.labels.size(), 2u);
  EXPECT_NEAR(f.labels[1].anchor.y() - f.labels[0].anchor.y(), 5.0, 1e-9);
  EXPECT_EQ(f.labels[1].leader.p2().y(), f.labels[0].anchor.y() + 14.0);
  EXPECT_GT(f.labels[1].leader.dy(), 8.0);  // runs down from its anchor
}

TEST(Aids3D, ThinLayersStackIntoAColumnBelowTheBlock) {
  Renderer3D fx;
  // Neighbouring mid-depths are 0.1 m apart, at most 1.2 px on screen, far below the spacing of
  // 14. Each label after the first is therefore placed from the one before it, giving 11 steps of
  // 14 = 154 px.
  const Frame3D f = fx.frame(soil_record(std::vector<double>(12, 0.1)));
  ASSERT_EQ(f.labels.size(), 12u);
  for (std::size_t i = 1; i < f.labels.size(); ++i)
    EXPECT_EQ(f.labels[i].leader.p2().y(), f.labels[i - 1].leader.p2().y() + 14.0);
  // The block is 1.2 m deep (about 13 px on screen), the column 154 px.
  double bottom = -1e9;
  // Scene y grows downward, so the largest y is the lowest point of the block. polygon() throws if
  // a face holds another kind of shape, so this loop relies on soil faces being polygons.
  for (const auto& face : f.faces)
    for (const QPointF& p : polygon(face)) bottom = std::max(bottom, p.y());
  EXPECT_GT(f.labels.back().leader.p2().y(), bottom);
}

TEST(Aids3D, ZoomKeepsTextSizeWhileLeadersScale) {
  Renderer3D fx;
  fx.view.resize(800, 600);
  fx.draw(soil_record({4.0, 6.0}));
  auto* label = texts(fx.scene).front();
  ASSERT_TRUE(label->flags() & QGraphicsItem::ItemIgnoresTransformations);
  const QLineF leader = leaders(fx.scene).front()->line();
  // mapFromScene returns whole viewport pixels, so both measured lengths carry rounding. That is
  // why the comparison after the zoom allows 1.5 px and not a tiny tolerance.
  auto screen_length = [&] {
    return QLineF(fx.view.mapFromScene(leader.p1()), fx.view.mapFromScene(leader.p2())).length();
  };
  // A text that ignores transformations cannot be measured with mapFromScene. deviceTransform
  // takes the flag into account and gives the size the text really has on screen.
  auto text_width = [&] {
    return label->deviceTransform(fx.view.viewportTransform())
        .mapRect(label->boundingRect())
        .width();
  };
  const double len0 = screen_length(), width0 = text_width();
  fx.view.scale(3.0, 3.0);
  EXPECT_NEAR(screen_length(), 3.0 * len0, 1.5);
  EXPECT_DOUBLE_EQ(text_width(), width0);
}

// ---- water marker ------------------------------------------------------------------

Json project_with(double water_depth, bool elevations) {
  // The surface elevation is always set to 100 but counts only when elevations are switched on. A
  // depth of 2.5 then reads as 100 - 2.5 = 97.5.
  Json p = model::example_project("driven");
  p["water"]["enabled"] = true;
  p["water"]["depth"] = water_depth;
  p["options"]["use_elevation"] = elevations;
  p["options"]["surface_elevation"] = 100.0;
  return p;
}

TEST(Aids3D, WaterMarkerSitsAtTheLeftmostCornerWithItsText) {
  struct Case {
    const char* name;
    Json p;
    QString text;
  };
  // Only the unit system changes; the stored depth stays 2.5 m and is converted for display, 2.5 /
  // 0.3048 = 8.2021 ft.
  Json us = project_with(2.5, false);
  us["options"]["units"] = "US";
  const std::vector<Case> cases = {
      {"depth in m", project_with(2.5, false), "GWT \u00b7 2.5 m"},
      {"depth in ft", us, "GWT \u00b7 8.2021 ft"},
      {"elevation", project_with(2.5, true), "GWT \u00b7 El. 97.5 m"},
      {"at the ground", project_with(0.0, false), "GWT \u00b7 0 m"},
  };
  // In a comma locale the expected text is adapted by replacing a point that stands between two
  // digits. "El. 97.5" becomes "El. 97,5", and the point after "El" is kept because no digit comes
  // before it.
  const bool comma = comma_locale();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The texts above use the decimal point; the display one stands in.
    const QString text =
        comma ? QString(c.text).replace(QRegularExpression(R"((\d)\.(\d))"), "\\1,\\2") : c.text;
    Renderer3D fx;
    ui::draw_model_3d(fx.scene, c.p, Camera3D{}, &fx.view);
    // draw_model_3d is handed the scene and not fx.r, so the frame has to come from the renderer
    // that belongs to the scene. Asking fx.r would describe a different record.
    ui::Model3D* r = ui::family_renderer(fx.scene);
    const Frame3D f = r->frame_3d();
    ASSERT_TRUE(f.water_mark && f.water_poly);
    // Finds the corner with the smallest x. The strict comparison keeps the first corner when two
    // have the same x, so the renderer has to settle a tie the same way for the exact check below
    // to hold.
    QPointF left = f.water_poly->at(0);
    for (const QPointF& p : *f.water_poly)
      if (p.x() < left.x()) left = p;
    EXPECT_EQ(f.water_mark->anchor, left);
    EXPECT_EQ(f.water_mark->text_at, left - QPointF(60.0, 17.0));
    EXPECT_EQ(f.water_mark->text, text);
    auto* t = text_item(fx.scene, text);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->pos(), f.water_mark->text_at);
    EXPECT_EQ(t->brush().color(), ui::to_qcolor(ui::WATER));
    // The marker: a triangle whose tip touches the level at the anchor.
    int markers = 0;
    for (QGraphicsItem* item : fx.scene.items())
      if (auto* tri = dynamic_cast<QGraphicsPolygonItem*>(item);
          tri && tri->zValue() == 40.0 && tri->pos() == f.water_mark->anchor)
        ++markers;
    EXPECT_EQ(markers, 1);
  }
}

TEST(Aids3D, WaterAtDepthZeroMarksTheGroundCornerLeftmostOnScreen) {
  Renderer3D fx;
  // With the head 1.5 m above ground, the ground does not lie at z = 0. The water depth counts
  // from the ground, so at depth 0 the marker must land on a ground corner and not at the level of
  // the pile head.
  Record3D rec = soil_record({5.0});
  rec.pile_head_above_ground = 1.5;
  rec.water_table_depth = 0.0;
  const Frame3D f = fx.frame(rec);
  ASSERT_TRUE(f.water_mark);
  QPointF left = f.ground.front().p1();
  for (const QLineF& g : f.ground)
    if (g.p1().x() < left.x()) left = g.p1();
  EXPECT_EQ(f.water_mark->anchor, left);
}

// Checks the absence three ways: in the frame, among the texts and among the polygons. The triad's
// arrowheads are polygons too, so the last loop tells a marker by its pen colour and not by its
// type.
TEST(Aids3D, NoWaterTableNoMarkerNoText) {
  Renderer3D fx;
  Json p = model::example_project("driven");
  p["water"]["enabled"] = false;
  ui::draw_model_3d(fx.scene, p, Camera3D{}, &fx.view);
  EXPECT_FALSE(ui::family_renderer(fx.scene)->frame_3d().water_mark);
  for (auto* t : texts(fx.scene)) EXPECT_FALSE(t->text().startsWith("GWT"));
  for (QGraphicsItem* item : fx.scene.items())
    if (auto* tri = dynamic_cast<QGraphicsPolygonItem*>(item)) {
      EXPECT_NE(tri->pen().color(), ui::to_qcolor(ui::WATER)) << "a water marker";
    }
}

// ---- pile head and tip labels ---------------------------------------------------------

TEST(Aids3D, HeadAndTipLabelsGiveThePileLengthInDisplayUnits) {
  // The example pile is 20 m long, and 20 / 0.3048 = 65.6168 ft. Under a comma locale just the
  // decimal sign of that text changes.
  const bool comma = comma_locale();
  for (const char* system : {"SI", "US"}) {
    SCOPED_TRACE(system);
    Renderer3D fx;
    Json p = model::example_project("driven");
    p["options"]["units"] = system;
    ui::draw_model_3d(fx.scene, p, Camera3D{}, &fx.view);
    const Frame3D f = ui::family_renderer(fx.scene)->frame_3d();
    const QString tip = std::string(system) == "SI" ? QStringLiteral("Tip (20 m)")
                                                    : (comma ? QStringLiteral("Tip (65,6168 ft)")
                                                             : QStringLiteral("Tip (65.6168 ft)"));
    EXPECT_EQ(f.tip_label.text, tip);
    EXPECT_EQ(f.head_label.text, "Pile head (z = 0)");
    // The expected positions are projected afresh from yaw 34 and pitch 22, the default camera. At
    // 12 px per metre the 20 m tip lies at z = 240. The label offsets are added after projection,
    // so they are screen offsets and do not turn with the camera.
    const Projection3D proj = ui::PileRenderer3D::camera_3d_step(34, 22);
    EXPECT_EQ(f.head_label.at, proj(0, 0, 0).first + QPointF(30, -8));
    EXPECT_EQ(f.tip_label.at, proj(0, 0, 240).first + QPointF(8, -4));

    const auto t = texts(fx.scene);
    // Without this check, size() - 2 would wrap round to a huge unsigned index when fewer than two
    // texts were drawn.
    ASSERT_GE(t.size(), 2u);
    EXPECT_EQ(t[t.size() - 2]->text(), f.head_label.text);  // the last two drawn
    EXPECT_EQ(t.back()->text(), tip);
    EXPECT_EQ(t.back()->pos(), f.tip_label.at);
    EXPECT_EQ(t.back()->brush().color(), ui::to_qcolor(ui::C_DIMENSION));
  }
}

TEST(Aids3D, BatteredPileLabelsFollowTheTiltedAxis) {
  Renderer3D fx;
  Record3D rec = pile_record({section("round", 0.0, 10.0, {{"diameter", 600.0}})});
  rec.pile_batter_angle = 20.0;
  const Frame3D f = fx.frame(rec);
  // The batter tilts the axis in the X-Z plane. The tip, 10 m or 120 px along the axis, lands at X
  // = 120 sin 20 = 41.0 and Z = 120 cos 20 = 112.8.
  const double b = 20.0 * std::numbers::pi / 180.0;
  const Projection3D proj = ui::PileRenderer3D::camera_3d_step(34, 22);
  const QPointF tip = proj(120.0 * std::sin(b), 0.0, 120.0 * std::cos(b)).first;
  EXPECT_NEAR(f.tip_label.at.x(), tip.x() + 8.0, 1e-9);
  EXPECT_NEAR(f.tip_label.at.y(), tip.y() - 4.0, 1e-9);
  // The axis leans about 34 px to the side on screen (41 px in X).
  EXPECT_GT((f.tip_label.at.x() - 8.0) - (f.head_label.at.x() - 30.0), 30.0);
}

// ---- axis triad -----------------------------------------------------------------------

TEST(Aids3D, TriadArmsAtTheDefaultCamera) {
  // An arm is the projected direction of its axis stretched to 32 px. For X the projected
  // direction is (cos 34, sin 34 sin 22) = (0.829, 0.209) with length 0.855, and scaling it to 32
  // gives (31.02, 7.84).
  const auto t =
      ui::PileRenderer3D::triad_plan(ui::PileRenderer3D::camera_3d_step(34, 22), 50.0, 0.0);
  const std::array<QPointF, 3> want = {QPointF(31.02, 7.84), QPointF(27.98, -15.54),
                                       QPointF(0.0, 32.0)};
  // The expected ends are rounded to two decimals, hence the tolerance of 0.005. The length of 32
  // is exact by construction and is held to 1e-12.
  for (std::size_t i = 0; i < 3; ++i) {
    ASSERT_TRUE(t.ends[i]);
    EXPECT_NEAR(t.ends[i]->x(), want[i].x(), 0.005);
    EXPECT_NEAR(t.ends[i]->y(), want[i].y(), 0.005);
    EXPECT_NEAR(std::hypot(t.ends[i]->x(), t.ends[i]->y()), 32.0, 1e-12);
  }
}

// The triad has one anchor and three items per drawn axis, so 1 + 3 x 3 = 10. At yaw 90 and pitch
// 0 the X axis points straight along the line of sight and projects to a point. It has no
// direction to draw, its end is empty and 1 + 2 x 3 = 7 items remain.
TEST(Aids3D, TriadItemsAndEndOnAxis) {
  struct Case {
    Camera3D camera;
    std::size_t items;
    bool x_drawn;
  };
  for (const Case& c : {Case{{34, 22}, 10, true}, Case{{90, 0}, 7, false}}) {
    SCOPED_TRACE(c.items);
    Renderer3D fx;
    fx.r.k3d = c.camera;
    const Record3D rec = soil_record({6.0});
    const Frame3D f = fx.frame(rec);
    fx.draw(rec);
    ASSERT_EQ(fx.r.triad_ref.size(), c.items);
    EXPECT_EQ(f.triad.ends[0].has_value(), c.x_drawn);
    if (!c.x_drawn) {
      EXPECT_NEAR(f.triad.ends[1]->x(), 32.0, 1e-9);
      EXPECT_NEAR(f.triad.ends[1]->y(), 0.0, 1e-9);
      EXPECT_NEAR(f.triad.ends[2]->x(), 0.0, 1e-9);
      EXPECT_NEAR(f.triad.ends[2]->y(), 32.0, 1e-9);
    }
    // The anchor is an empty rectangle without a pen, so it shows nothing itself. It gives the
    // triad its scene position and carries the flag that keeps its children at a fixed pixel size.
    auto* anchor = dynamic_cast<QGraphicsRectItem*>(fx.r.triad_ref[0]);
    ASSERT_NE(anchor, nullptr);
    EXPECT_TRUE(anchor->rect().isNull());
    EXPECT_EQ(anchor->pen().style(), Qt::NoPen);
    EXPECT_TRUE(anchor->flags() & QGraphicsItem::ItemIgnoresTransformations);
    // The anchor stands at ground level, 1.12 B out along both -X and -Y, and therefore moves on
    // screen with the camera.
    const QPointF corner = ui::PileRenderer3D::camera_3d_step(c.camera.yaw, c.camera.pitch)(
                               -1.12 * f.B, -1.12 * f.B, f.ground_z)
                               .first;
    EXPECT_EQ(anchor->pos(), corner);
    EXPECT_EQ(f.triad.anchor, corner);

    // k walks through triad_ref, starting behind the anchor at index 0. A drawn axis takes three
    // places in the order line, head, letter. A skipped axis takes none, so k must not advance for
    // it.
    std::size_t k = 1;
    for (std::size_t axis = 0; axis < 3; ++axis) {
      if (!f.triad.ends[axis]) continue;
      const QColor paint_color(
          QString::fromUtf8(ui::PileRenderer3D::AXIS_COLOR[axis].second.data(),
                            ui::PileRenderer3D::AXIS_COLOR[axis].second.size()));
      const QPointF end = *f.triad.ends[axis];
      auto* line = dynamic_cast<QGraphicsLineItem*>(fx.r.triad_ref[k]);
      auto* head = dynamic_cast<QGraphicsPolygonItem*>(fx.r.triad_ref[k + 1]);
      auto* letter = dynamic_cast<QGraphicsSimpleTextItem*>(fx.r.triad_ref[k + 2]);
      ASSERT_TRUE(line && head && letter);
      // The children must not ignore transformations themselves, because they already follow the
      // anchor, which does.
      for (QGraphicsItem* item :
           {static_cast<QGraphicsItem*>(line), static_cast<QGraphicsItem*>(head),
            static_cast<QGraphicsItem*>(letter)}) {
        EXPECT_EQ(item->parentItem(), anchor);
        EXPECT_TRUE(item->data(ui::DATA_TRIAD).toBool());
        EXPECT_FALSE(item->flags() & QGraphicsItem::ItemIgnoresTransformations);
      }
      EXPECT_EQ(line->line(), QLineF(QPointF(0, 0), end));
      EXPECT_EQ(line->pen().color(), paint_color);
      EXPECT_DOUBLE_EQ(line->pen().widthF(), 1.6);
      EXPECT_TRUE(line->pen().isCosmetic());
      const QPolygonF tri = head->polygon();
      ASSERT_EQ(tri.size(), 3);
      EXPECT_EQ(tri[0], end);
      // The arrowhead has its tip at the end of the arm. The middle of its base lies 6.5 px behind
      // the tip, and the base is 5.2 px wide.
      const QPointF base_mid = (tri[1] + tri[2]) / 2.0;
      EXPECT_NEAR(QLineF(end, base_mid).length(), 6.5, 1e-9);
      EXPECT_NEAR(QLineF(tri[1], tri[2]).length(), 5.2, 1e-9);
      EXPECT_EQ(head->brush().color(), paint_color);
      EXPECT_EQ(letter->text(), QString(QChar(ui::PileRenderer3D::AXIS_COLOR[axis].first)));
      EXPECT_TRUE(letter->font().bold());
      EXPECT_EQ(letter->font().pointSize(), 7);
      const QPointF center_point = letter->pos() + letter->boundingRect().center();
      // The arm is 32 long, so end / 32 is a unit vector and the letter is centred 7 px beyond the
      // tip. An arm ending at (0, 32) puts the letter's centre at (0, 39).
      const QPointF want = end + end / 32.0 * 7.0;
      EXPECT_NEAR(center_point.x(), want.x(), 1e-9);
      EXPECT_NEAR(center_point.y(), want.y(), 1e-9);
      k += 3;
    }
    // Confirms that the walk covered the whole list and no extra item follows the last letter.
    EXPECT_EQ(k, c.items);
  }
}

TEST(Aids3D, TriadKeepsItsPixelsUnderZoomAndPanAndPaintsNothingItself) {
  Renderer3D fx;
  fx.view.resize(600, 400);
  fx.draw(soil_record({6.0}));
  auto* anchor = fx.r.triad_ref[0];
  // Index 1 is the line of the X axis, because the default camera draws that axis and its items
  // come right after the anchor.
  auto* x_line = dynamic_cast<QGraphicsLineItem*>(fx.r.triad_ref[1]);
  ASSERT_NE(x_line, nullptr);
  // Measures the arm in viewport pixels without rounding. deviceTransform is needed because the
  // line sits under an anchor that ignores the view's scaling.
  auto on_screen = [&] {
    const QTransform t = x_line->deviceTransform(fx.view.viewportTransform());
    return QLineF(t.map(x_line->line().p1()), t.map(x_line->line().p2()));
  };
  const QPointF anchor_scene = anchor->scenePos();
  const QLineF before = on_screen();
  EXPECT_NEAR(before.length(), 32.0, 1e-9);
  fx.view.scale(2.5, 2.5);
  fx.view.translate(40, -25);
  const QLineF after = on_screen();
  EXPECT_NEAR(after.length(), 32.0, 1e-9);
  EXPECT_NEAR(after.dx(), before.dx(), 1e-9);
  EXPECT_NEAR(after.dy(), before.dy(), 1e-9);
  EXPECT_EQ(anchor->scenePos(), anchor_scene);
  // mapFromScene rounds to whole pixels, so the start of the arm is rounded in the same way before
  // the two are compared.
  EXPECT_EQ(fx.view.mapFromScene(anchor_scene), after.p1().toPoint());
}

// Drawing again must remove the earlier items and refill triad_ref. The pointer search shows that
// the marked items in the scene are the ones listed. The count of 10 includes the anchor, so the
// anchor has to carry the triad mark as well.
TEST(Aids3D, TwoDrawingsLeaveOnlyTheSecondTriad) {
  Renderer3D fx;
  fx.draw(soil_record({6.0}));
  fx.draw(soil_record({6.0}));
  ASSERT_EQ(fx.r.triad_ref.size(), 10u);
  int in_scene = 0;
  for (QGraphicsItem* item : fx.scene.items())
    if (item->data(ui::DATA_TRIAD).toBool()) {
      ++in_scene;
      EXPECT_NE(std::find(fx.r.triad_ref.begin(), fx.r.triad_ref.end(), item),
                fx.r.triad_ref.end());
    }
  EXPECT_EQ(in_scene, 10);
}

// ---- load arrow -------------------------------------------------------------------------

Json loads_project(const std::string& direction, double first_load, bool movement = false) {
  // The first load is zero and the second carries the value, so an arrow rule that looked just at
  // the first load would draw nothing. The value is written both as load and as tip movement, and
  // the control setting decides which of them counts.
  Json p = model::example_project("driven");
  p["water"]["enabled"] = false;
  p["loading"]["direction"] = direction;
  p["loading"]["control"] = movement ? "Tip movement" : "Head load";
  p["loads"] =
      Json::array({Json{{"name", "A"}, {"load", 0.0}, {"tip_movement", 0.0}},
                   Json{{"name", "B"}, {"load", first_load}, {"tip_movement", first_load}}});
  return p;
}

TEST(Aids3D, LoadArrowFollowsTheArrowRule) {
  struct Case {
    const char* name;
    Json p;
    std::string step;
    bool drawn;
    bool up;
    bool movement;
  };
  Json capacity = loads_project("Compression", 800.0);
  // Capacity mode suppresses the arrow even on the "loads" step, where the same loads would
  // otherwise show one.
  capacity["options"]["mode"] = "capacity";
  const std::vector<Case> cases = {
      {"report step", loads_project("Compression", 800.0), "project", false, false, false},
      {"capacity", capacity, "loads", false, false, false},
      {"all zero", loads_project("Compression", 0.0), "loads", false, false, false},
      {"compression", loads_project("Compression", 800.0), "loads", true, false, false},
      {"uplift", loads_project("Uplift", 800.0), "analysis", true, true, false},
      {"signed negative", loads_project("Signed", -800.0), "loads", true, true, false},
      {"signed positive", loads_project("Signed", 800.0), "load_test", true, false, false},
      {"tip movement", loads_project("Compression", 0.01, true), "loads", true, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Renderer3D fx;
    ui::draw_model_3d(fx.scene, c.p, Camera3D{}, &fx.view, c.step);
    const Frame3D f = ui::family_renderer(fx.scene)->frame_3d();
    const auto drawn = arrows(fx.scene);
    ASSERT_EQ(drawn.size(), c.drawn ? 1u : 0u);
    EXPECT_EQ(f.arrow.has_value(), c.drawn);
    // Nothing more to compare here: f.arrow is empty, and reading it would be undefined behaviour.
    if (!c.drawn) continue;
    const Projection3D proj = ui::PileRenderer3D::camera_3d_step(34, 22);
    // A load acts at the pile head, z = 0, and a prescribed movement at the tip.
    const double anchor = c.movement ? f.tip_z : 0.0;
    // The arrow runs along the axis from 62 to 8 px above its anchor point. For a head load that
    // is z = -62 to -8, so the arrowhead stops 8 px short of the pile. An upward arrow covers the
    // same stretch with its ends swapped.
    QPointF far = proj(0, 0, anchor - 62.0).first, close = proj(0, 0, anchor - 8.0).first;
    if (c.up) std::swap(far, close);
    EXPECT_EQ(f.arrow->start, far);
    EXPECT_EQ(f.arrow->end, close);
    EXPECT_EQ(drawn[0]->line(), QLineF(far, close));
    EXPECT_EQ(drawn[0]->pen().color(), ui::to_qcolor(c.movement ? ui::MOVEMENT : ui::LOAD));
    EXPECT_EQ(drawn[0]->pen().style(), c.movement ? Qt::DashLine : Qt::SolidLine);
  }
}

TEST(Aids3D, BatteredArrowAndProfileLieOnTheTiltedAxis) {
  Json p = loads_project("Compression", 800.0);
  p["pile"]["batter"] = 15.0;
  const Json profile = {
      {"label", "Axial force"},
      {"series", Json::array({Json::array(
                     {"N", Json::array({Json::array({0.0, 800.0}), Json::array({20.0, 0.0})})})})}};
  Renderer3D fx;
  ui::draw_model_3d(fx.scene, p, Camera3D{}, &fx.view, "loads", profile);
  const Frame3D f = ui::family_renderer(fx.scene)->frame_3d();
  // A point s px along the tilted axis is (s sin b, 0, s cos b). The tail of the arrow is at s =
  // -62, which is X = -16.0 and Z = -59.9 at 15 degrees.
  const double b = 15.0 * std::numbers::pi / 180.0;
  const Projection3D proj = ui::PileRenderer3D::camera_3d_step(34, 22);
  ASSERT_TRUE(f.arrow);
  const QPointF far = proj(-62.0 * std::sin(b), 0, -62.0 * std::cos(b)).first;
  EXPECT_NEAR(f.arrow->start.x(), far.x(), 1e-9);
  EXPECT_NEAR(f.arrow->start.y(), far.y(), 1e-9);
  // A point of the profile: 10 m down the axis, 20 px off it toward +X.
  const QPointF q = f.profile.point(10.0, 20.0);
  // The offset is square to the axis, along (cos b, 0, -sin b). That gives X = 31.1 + 19.3 = 50.4
  // and Z = 115.9 - 5.2 = 110.7.
  const QPointF want =
      proj(120.0 * std::sin(b) + 20.0 * std::cos(b), 0, 120.0 * std::cos(b) - 20.0 * std::sin(b))
          .first;
  EXPECT_NEAR(q.x(), want.x(), 1e-9);
  EXPECT_NEAR(q.y(), want.y(), 1e-9);
}

// ---- result profile -------------------------------------------------------------------

Json profile_of(const Json& points) {
  // A series is an array of its name and its [depth, value] points. Json::array is spelled out
  // because a plain brace list made up of string-led pairs would turn into an object.
  return {{"label", "Axial force (kN)"},
          {"series", Json::array({Json::array({"Service", points})})}};
}

// An empty profile and one without series draw nothing, while a profile of zeros still gets its
// baseline and a curve lying on it.
TEST(Aids3D, ProfileBesideThePile) {
  const Json p = loads_project("Compression", 800.0);
  struct Case {
    const char* name;
    Json profile;
    bool drawn;
  };
  const std::vector<Case> cases = {
      {"none", Json(), false},
      {"no series", Json{{"label", "x"}, {"series", Json::array()}}, false},
      {"all zero", profile_of(Json::array({Json::array({0.0, 0.0}), Json::array({20.0, 0.0})})),
       true},
      {"peak",
       profile_of(Json::array(
           {Json::array({0.0, 400.0}), Json::array({5.0, -800.0}), Json::array({20.0, 0.0})})),
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Renderer3D fx;
    ui::draw_model_3d(fx.scene, p, Camera3D{}, &fx.view, "loads", c.profile);
    const Frame3D f = ui::family_renderer(fx.scene)->frame_3d();
    // The width is part of the frame even when no profile is drawn, so this check comes before the
    // skip.
    EXPECT_EQ(f.profile.width, 0.55 * f.B);
    EXPECT_EQ(with_role(fx.scene, "baseline") != nullptr, c.drawn);
    EXPECT_EQ(arrows(fx.scene).size(), 1u);  // the arrow stays either way
    if (!c.drawn) continue;
    EXPECT_EQ(f.profile.length, 20.0);
    auto* curve = dynamic_cast<QGraphicsPathItem*>(with_role(fx.scene, "curve"));
    ASSERT_NE(curve, nullptr);
    const QPainterPath path = curve->path();
    // Read after the skip above, because the undrawn profiles have no first series to index.
    const auto pts = c.profile["series"][0][1];
    ASSERT_EQ(path.elementCount(), static_cast<int>(pts.size()));
    // The scale comes from the largest absolute value, 800 here, although the point itself is
    // -800. The offsets are then 400 / 800 = half the width, minus the full width, and 0. With a
    // peak of zero the division is avoided and the offset stays 0.
    const double peak = std::string(c.name) == "peak" ? 800.0 : 0.0;
    for (int i = 0; i < path.elementCount(); ++i) {
      const double d = pts[i][0].get<double>(), v = pts[i][1].get<double>();
      const double offset = peak > 0.0 ? v * f.profile.width / peak : 0.0;
      const QPointF want = f.profile.point(d, offset);
      EXPECT_NEAR(path.elementAt(i).x, want.x(), 1e-9);
      EXPECT_NEAR(path.elementAt(i).y, want.y(), 1e-9);
      if (peak == 0.0) {
        EXPECT_EQ(want, f.profile.point(d, 0.0));  // on the baseline
      }
    }
    if (peak > 0.0) {
      // The peak lies 0.55 B from the axis, toward -X for a negative value.
      const QPointF axis = f.profile.point(5.0, 0.0);
      EXPECT_NEAR(QLineF(axis, f.profile.point(5.0, -0.55 * f.B)).length(),
                  QLineF(axis, QPointF(path.elementAt(1).x, path.elementAt(1).y)).length(), 1e-9);
    }
  }
}

// One point has no finite depth and another no finite value. Both are dropped, and the two good
// points at 0 and 10 m remain as the two elements of the path.
TEST(Aids3D, NonFinitePointsAreLeftOut) {
  Renderer3D fx;
  const Json pts = Json::array({Json::array({0.0, 100.0}), Json::array({NA_N, 50.0}),
                                Json::array({5.0, NA_N}), Json::array({10.0, 20.0})});
  ui::draw_model_3d(fx.scene, loads_project("Compression", 800.0), Camera3D{}, &fx.view, "loads",
                    profile_of(pts));
  auto* curve = dynamic_cast<QGraphicsPathItem*>(with_role(fx.scene, "curve"));
  ASSERT_NE(curve, nullptr);
  EXPECT_EQ(curve->path().elementCount(), 2);
}

// ---- order ------------------------------------------------------------------------------

TEST(Aids3D, AidsAreAddedInTheirOrderAfterTheModel) {
  Json p = loads_project("Compression", 800.0);
  p["water"]["enabled"] = true;
  const Json profile =
      profile_of(Json::array({Json::array({0.0, 800.0}), Json::array({20.0, 100.0})}));
  Renderer3D fx;
  ui::draw_model_3d(fx.scene, p, Camera3D{}, &fx.view, "loads", profile);
  // At z 0, in the order added: the model, then the leaders, then the triad.
  const auto all = fx.scene.items(Qt::AscendingOrder);
  // -1 stands for "not found". A missing anchor therefore fails the last comparison, because a
  // leader index is at least 0 by then.
  qsizetype last_model = -1, first_leader = -1, last_leader = -1, anchor = -1;
  const auto model = model_items(fx.scene);
  const auto lead = leaders(fx.scene);
  for (qsizetype i = 0; i < all.size(); ++i) {
    QGraphicsItem* item = all[i];
    // Insertion order decides the stacking only among items of equal z, so raised items are left
    // out of this comparison.
    if (item->zValue() != 0.0) continue;
    if (std::find(model.begin(), model.end(), item) != model.end()) last_model = i;
    if (std::find(lead.begin(), lead.end(), item) != lead.end()) {
      if (first_leader < 0) first_leader = i;
      last_leader = i;
    }
    if (item == ui::family_renderer(fx.scene)->triad_ref[0]) anchor = i;
  }
  ASSERT_GE(first_leader, 0);
  EXPECT_LT(last_model, first_leader);
  EXPECT_LT(last_leader, anchor);
  // The texts: layer labels, the water text, then the head and the tip.
  const auto t = texts(fx.scene);
  // Two layer labels, one water text, and the head and tip labels. The exact count also guards the
  // indexing that follows.
  ASSERT_EQ(t.size(), 2u + 1 + 2);
  EXPECT_TRUE(t[0]->text().startsWith("L1"));
  EXPECT_TRUE(t[1]->text().startsWith("L2"));
  EXPECT_TRUE(t[2]->text().startsWith("GWT"));
  EXPECT_EQ(t[3]->text(), "Pile head (z = 0)");
  EXPECT_TRUE(t[4]->text().startsWith("Tip"));
  // At z 40 the water marker comes before the profile.
  bool seen_profile = false;
  for (QGraphicsItem* item : all) {
    if (item->zValue() != 40.0) continue;
    const bool is_profile = item->data(ui::RESULT_TAG).isValid();
    if (is_profile) seen_profile = true;
    else EXPECT_FALSE(seen_profile) << "a water marker after the profile";
  }
  // Without this the loop would pass just as well if no profile had been drawn.
  EXPECT_TRUE(seen_profile);
}

}  // namespace
}  // namespace tarvex::testing
