// The 3-D drawing entry: the renderer record built from a project (sizes in
// mm, shape codes, soil positions, water), the adapter's hooks, and what a
// call leaves on the scene (the renderer, its own view, nothing on failure).
#include <gtest/gtest.h>

#include <QGraphicsRectItem>
#include <QPointer>
#include <cmath>

#include "base/errors.h"
#include "model/project.h"
#include "renderer_fixture.h"
#include "ui/drawing/canvas_materials/drawing_colors.h"

namespace tarvex::testing {
namespace {

using base::Json;
using ui::Camera3D;

// Starts from the model's default row and overwrites five keys. The sizes are in metres.
// diameter_bottom is erased, so a section is untapered unless the test sets that key itself. width
// and wall stay present even at 0, so a test of a missing key has to erase it.
Json section_row(const std::string& shape, double length, double diameter, double width = 0.0,
                 double wall = 0.0) {
  Json s = model::section();
  s["shape"] = shape;
  s["length"] = length;
  s["diameter"] = diameter;
  s["width"] = width;
  s["wall"] = wall;
  s.erase("diameter_bottom");
  return s;
}

// color is taken as Json rather than as a string so that a test can pass null as well as text.
Json material_row(const std::string& id, const std::string& name, const Json& color) {
  Json m = model::material();
  m["id"] = id;
  m["name"] = name;
  m["color"] = color;
  return m;
}

// A drawable metric project with nothing in it. _blank has to be false, since a blank project
// leaves the scene empty whatever layers it holds. Water, free length and batter are zeroed so
// that a test sees just the values it sets.
Json project() {
  Json p = model::new_project();
  p["_blank"] = false;
  p["sections"] = Json::array();
  p["layers"] = Json::array();
  p["materials"] = Json::array();
  p["water"]["enabled"] = false;
  p["pile"]["free_length"] = 0.0;
  p["pile"]["batter"] = 0.0;
  return p;
}

// One section of each shape, laid end to end. "User defined" shares the code "round" with
// "Circular".
TEST(Record3D, SectionsTurnIntoMillimeterParamsAndShapeCodes) {
  Json p = project();
  Json taper = section_row("Circular", 4.0, 0.6);
  taper["diameter_bottom"] = 0.4;
  p["sections"] = Json::array(
      {taper, section_row("Pipe", 6.0, 0.9, 0.0, 0.02), section_row("Rectangular", 2.5, 0.3, 0.5),
       section_row("H section", 3.0, 0.35, 0.3, 0.015), section_row("User defined", 1.0, 0.2)});
  const Record3D rec = ui::record_3d(p);
  ASSERT_EQ(rec.sections.size(), 5u);
  const char* codes[] = {"round", "pipe", "rect", "h", "round"};
  // Each top is the sum of the lengths before it: 4, 4 + 6 = 10, 10 + 2.5 = 12.5, 12.5 + 3 = 15.5.
  // The last section adds 1 and ends at 16.5, which is also the pile length.
  const double tops[] = {0.0, 4.0, 10.0, 12.5, 15.5};
  for (std::size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(rec.sections[i].shape, codes[i]);
    EXPECT_DOUBLE_EQ(rec.sections[i].top, tops[i]);
  }
  EXPECT_DOUBLE_EQ(rec.sections[4].bottom, 16.5);
  EXPECT_DOUBLE_EQ(rec.pile_total_length, 16.5);
  EXPECT_EQ(rec.options.units, "SI");
  EXPECT_TRUE(rec.options.incl_batter_slope);

  // An H section repeats its sizes under several names: diameter 0.35 m becomes 350 as both
  // diameter and depth, width also serves as flange_width, and the wall fills three thicknesses.
  // The length alone stays in metres.
  const ui::Params3D h = rec.sections[3].params;
  EXPECT_DOUBLE_EQ(h.at("length"), 3.0);
  EXPECT_DOUBLE_EQ(h.at("diameter"), 350.0);
  EXPECT_DOUBLE_EQ(h.at("depth"), 350.0);
  EXPECT_DOUBLE_EQ(h.at("width"), 300.0);
  EXPECT_DOUBLE_EQ(h.at("flange_width"), 300.0);
  EXPECT_DOUBLE_EQ(h.at("wall_thickness"), 15.0);
  EXPECT_DOUBLE_EQ(h.at("flange_thickness"), 15.0);
  EXPECT_DOUBLE_EQ(h.at("web_thickness"), 15.0);
  // The erased key comes through as 0.0 instead of being left out, so at() does not throw for an
  // untapered section.
  EXPECT_DOUBLE_EQ(h.at("diameter_bottom"), 0.0);
  // The nine keys read above are the whole map; a key added to the record has to be added here
  // too.
  EXPECT_EQ(h.size(), 9u);
  EXPECT_DOUBLE_EQ(rec.sections[0].params.at("diameter_bottom"), 400.0);
}

TEST(Record3D, UnknownShapeFailsBeforeTheSceneIsTouched) {
  Renderer3D fx;
  // Stands for an earlier drawing. It must survive the failed call, which shows that the record is
  // built before the scene is cleared.
  auto* keep = fx.scene.addRect(0, 0, 5, 5);
  Json p = project();
  p["sections"] = Json::array({section_row("Octagonal", 5.0, 0.5)});
  EXPECT_THROW(ui::draw_model_3d(fx.scene, p, Camera3D{}, &fx.view), NotFoundError);
  ASSERT_EQ(fx.scene.items().size(), 1);
  EXPECT_EQ(fx.scene.items()[0], keep);
  EXPECT_EQ(ui::family_renderer(fx.scene), nullptr);

  // Now the shape is known but a size key is gone. That raises the same error and again leaves the
  // scene as it was.
  p["sections"] = Json::array({section_row("Pipe", 5.0, 0.5)});
  p["sections"][0].erase("wall");
  EXPECT_THROW(ui::draw_model_3d(fx.scene, p, Camera3D{}, &fx.view), NotFoundError);
  EXPECT_EQ(fx.scene.items().size(), 1);
}

// Id "a" occurs at positions 0 and 2, and the later one wins, so the first layer gets index 2. An
// id without a match gives no index, but the layer keeps its thickness.
TEST(Record3D, LayersFindTheLastMaterialOfTheirId) {
  Json p = project();
  p["materials"] = Json::array({material_row("a", "First A", ""), material_row("b", "B", "#102030"),
                                material_row("a", "Second A", nullptr)});
  p["layers"] = Json::array({Json{{"thickness", 2.0}, {"material_id", "a"}},
                             Json{{"thickness", 3.0}, {"material_id", "b"}},
                             Json{{"thickness", 4.0}, {"material_id", "zzz"}}});
  const Record3D rec = ui::record_3d(p);
  ASSERT_EQ(rec.layers.size(), 3u);
  EXPECT_EQ(rec.layers[0].soil_idx, std::optional<std::int64_t>(2));
  EXPECT_EQ(rec.layers[1].soil_idx, std::optional<std::int64_t>(1));
  EXPECT_FALSE(rec.layers[2].soil_idx.has_value());
  EXPECT_DOUBLE_EQ(rec.layers[2].thickness, 4.0);
  ASSERT_EQ(rec.soils.size(), 3u);
  EXPECT_EQ(rec.soils[1].name, "B");
  EXPECT_EQ(rec.soils[1].color, std::optional<std::string>("#102030"));
  EXPECT_FALSE(rec.soils[2].color.has_value());

  // Drawn: the unmatched layer is the third, unassigned.
  Renderer3D fx;
  // The record goes straight into the renderer, past draw_model_3d, so the labels checked here
  // come from the same layers as above.
  fx.r.proj = rec;
  const Frame3D f = fx.r.frame_3d();
  ASSERT_EQ(f.soil_labels.size(), 3u);
  EXPECT_EQ(f.soil_labels[0].text, QStringLiteral("L1 \u00b7 Second A"));
  EXPECT_EQ(f.soil_labels[2].text, QStringLiteral("L3 \u00b7 (unassigned)"));
}

TEST(Record3D, WaterOnlyWhenEnabledAndPileHeadFromTheBatter) {
  Json p = project();
  // The depth is set while water is still off, so a depth alone must not bring up a water table.
  p["water"]["depth"] = 3.5;
  EXPECT_FALSE(ui::record_3d(p).water_table_depth.has_value());
  p["water"]["enabled"] = true;
  EXPECT_EQ(ui::record_3d(p).water_table_depth, std::optional<double>(3.5));

  p["pile"]["batter"] = 20.0;
  p["pile"]["free_length"] = 2.0;
  const Record3D rec = ui::record_3d(p);
  EXPECT_DOUBLE_EQ(rec.pile_batter_angle, 20.0);
  // The free length runs along the pile, so a batter lowers the head: 2 m at 20 degrees stands
  // about 1.879 m above ground.
  EXPECT_NEAR(rec.pile_head_above_ground, 2.0 * std::cos(20.0 * M_PI / 180.0), 1e-12);
  // The batter tilts the pile and leaves the ground level.
  EXPECT_DOUBLE_EQ(rec.ground_slope_angle, 0.0);
  EXPECT_FALSE(rec.blank);
}

TEST(Record3D, HooksFollowTheDisplayUnits) {
  ui::Model3D r;
  // Twelve pixels stand for one metre; the pixel values in the scene tests rest on this scale.
  EXPECT_DOUBLE_EQ(r.length_px(), 12.0);
  EXPECT_DOUBLE_EQ(r.fd(2.5), 2.5);
  EXPECT_EQ(r.units("depth"), "m");
  EXPECT_EQ(r.units("diameter"), "mm");
  r.system = "US";
  // fd() takes metres and returns the display length, here 1 / 0.3048 feet. Under SI the value
  // passes unchanged.
  EXPECT_DOUBLE_EQ(r.fd(1.0), 3.280839895013123);
  EXPECT_EQ(r.units("depth"), "ft");
  EXPECT_EQ(r.units("length"), r.units("depth"));
  EXPECT_EQ(r.units("diameter"), "in");
  // A name that is not a known quantity is returned as it is.
  EXPECT_EQ(r.units("%"), "%");
  EXPECT_EQ(r.section_shape(Section3D{0, 1, {}, "h"}), "h");
}

// The units option does not touch the stored numbers, so both projects give equal params and the
// record reports SI. The choice of US travels separately, in the renderer's system field.
TEST(Record3D, UsProjectGivesTheSameRecordAndItsOwnSystem) {
  Json p = project();
  p["sections"] = Json::array({section_row("Circular", 10.0, 0.6)});
  Json us = p;
  us["options"]["units"] = "US";
  const Record3D a = ui::record_3d(p), b = ui::record_3d(us);
  EXPECT_EQ(a.sections[0].params, b.sections[0].params);
  EXPECT_EQ(b.options.units, "SI");
  Renderer3D fx;
  ui::draw_model_3d(fx.scene, us, Camera3D{}, &fx.view);
  ASSERT_NE(ui::family_renderer(fx.scene), nullptr);
  EXPECT_EQ(ui::family_renderer(fx.scene)->system, "US");
}

TEST(Record3D, EntryKeepsItsRendererOnTheSceneAndReplacesIt) {
  Renderer3D fx;
  Json p = project();
  p["sections"] = Json::array({section_row("Circular", 10.0, 0.6)});
  p["layers"] = Json::array({Json{{"thickness", 12.0}, {"material_id", "x"}}});
  ui::draw_model_3d(fx.scene, p, Camera3D{50, 30}, &fx.view, "loads");
  // A QPointer turns null when its object is destroyed, which lets the test see the second call
  // delete the first renderer.
  QPointer<ui::Model3D> first = ui::family_renderer(fx.scene);
  ASSERT_TRUE(first);
  // As a child of the scene, the renderer is deleted along with it.
  EXPECT_EQ(first->parent(), &fx.scene);
  EXPECT_EQ(first->view, &fx.view);
  EXPECT_EQ(first->k3d, (Camera3D{50, 30}));
  EXPECT_EQ(first->current_step, "loads");
  EXPECT_TRUE(fx.view.model_3d);
  const qsizetype items = fx.scene.items().size();
  EXPECT_EQ(model_items(fx.scene).size(),
            6u + 64 + 2 + 1 + 4);  // slab, walls, caps, outline, ground

  // Same project and camera, but no step given, so the step falls back to "project". The equal
  // item count shows that the old drawing was replaced and not added to.
  ui::draw_model_3d(fx.scene, p, Camera3D{50, 30}, &fx.view);
  EXPECT_TRUE(first.isNull());
  ASSERT_NE(ui::family_renderer(fx.scene), nullptr);
  EXPECT_EQ(ui::family_renderer(fx.scene)->current_step, "project");
  EXPECT_EQ(fx.scene.items().size(), items);

  // A renderer deleted by its scene's owner is not handed out, nor deleted twice.
  delete ui::family_renderer(fx.scene);
  // The lookup must notice the deletion and return null; a stale pointer would make the next draw
  // delete the renderer a second time.
  EXPECT_EQ(ui::family_renderer(fx.scene), nullptr);
  ui::draw_model_3d(fx.scene, p, Camera3D{50, 30}, &fx.view);
  EXPECT_NE(ui::family_renderer(fx.scene), nullptr);
}

// A report figure draws the scene alone: no view is made, and the caller's
// views are left as they were.
TEST(Record3D, WithoutAViewTheSceneAloneIsDrawn) {
  Renderer3D fx;
  // Set to false beforehand, so that a call which wrongly switched the view to 3-D would show up
  // below.
  fx.view.model_3d = false;
  Json p = project();
  p["layers"] = Json::array({Json{{"thickness", 12.0}, {"material_id", "x"}}});
  // Counted before the call: a view created on the side would raise the number, even if it were
  // never shown.
  const qsizetype widgets = QApplication::allWidgets().size();
  ui::draw_model_3d(fx.scene, p, Camera3D{});
  ui::Model3D* r = ui::family_renderer(fx.scene);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->view, nullptr);
  EXPECT_EQ(QApplication::allWidgets().size(), widgets);
  // The scene still has the fixture's view attached, yet the renderer must not pick it up by
  // itself.
  EXPECT_EQ(fx.scene.views(), QList<QGraphicsView*>{&fx.view});
  EXPECT_FALSE(fx.view.model_3d);  // the caller's view is left alone
  // Layers without sections: soil drawn, no pile.
  EXPECT_EQ(model_items(fx.scene).size(), 6u + 4);
}

// Two separate reasons for an empty scene: a project that is not blank but has neither sections
// nor layers, and a blank one whose layer would otherwise be drawn.
TEST(Record3D, BlankOrEmptyProjectsLeaveTheSceneEmpty) {
  Renderer3D fx;
  Json p = project();
  ui::draw_model_3d(fx.scene, p, Camera3D{}, &fx.view);
  EXPECT_TRUE(fx.scene.items().isEmpty());
  p["layers"] = Json::array({Json{{"thickness", 12.0}, {"material_id", "x"}}});
  p["_blank"] = true;
  ui::draw_model_3d(fx.scene, p, Camera3D{}, &fx.view);
  EXPECT_TRUE(fx.scene.items().isEmpty());
  // The renderer is kept even when it draws nothing, and its record carries the blank flag.
  EXPECT_TRUE(ui::family_renderer(fx.scene)->proj.blank);
}

}  // namespace
}  // namespace tarvex::testing
