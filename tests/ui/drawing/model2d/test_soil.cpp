// The frame and soil of the 2-D model drawing: each row of the table edits a
// small project, draws it and compares the drawing's items (or the kinds the
// row names) line by line, then checks the view where the row is about it.
#include <gtest/gtest.h>

#include <QGraphicsScene>
#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <set>
#include <vector>

#include "model_fixture.h"
#include "scene_listing.h"
#include "ui/drawing/canvas_details/canvas_details.h"
#include "ui/drawing/canvas_materials/drawing_colors.h"
#include "ui/drawing/canvas_materials/soil_texture.h"
#include "ui/drawing/label_room/label_room.h"
#include "ui/kit/common/look.h"

namespace tarvex::ui {
namespace {

using base::Json;
using testing::kind_of;
using testing::line;
using testing::Lines;
using testing::ModelTab;
using testing::num;
using testing::only;
using testing::pt;
using testing::pts;

// Keeps the order of the parts, which matters because the result is compared with the stacking
// order of the scene.
Lines join(std::initializer_list<Lines> parts) {
  Lines out;
  for (const Lines& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// These corners must stay the same as those written out in band, since the texture is made for the
// same area.
QPolygonF band_polygon(double top, double bottom) {
  return QPolygonF(
      {QPointF(24, top), QPointF(384, top), QPointF(384, bottom), QPointF(24, bottom)});
}

// The brush is built by soil_brush from the colour and the band's own top and bottom, so a band
// that is shaded over the wrong range fails even when its corners are right.
std::string band(double top, double bottom, const char* paint_color) {
  return line("polygon", pts({{24, top}, {384, top}, {384, bottom}, {24, bottom}}),
              "#a39e93 0.7 cosmetic solid",
              testing::brush_text(soil_brush(QColor(paint_color), top, bottom)), 0, "no-buttons",
              "0=geometry 12=soil");
}

// What the shared texture piece makes for this band, family and colour.
std::string texture(double top, double bottom, const char* family, const char* paint_color) {
  // The scratch scene is gone on return, so the item is turned into text before that and no
  // pointer leaves the function.
  QGraphicsScene scratch;
  return testing::item_line(
      *soil_texture(scratch, band_polygon(top, bottom), family, QColor(paint_color)));
}

// The water-table marker as the shared piece draws it.
Lines marker(double x, double y) {
  // Taking the lines from water_symbol leaves its shape free to change; the rows check that it is
  // drawn, where, and at which point of the order.
  QGraphicsScene scratch;
  water_symbol(scratch, x, y);
  return testing::scene_listing(scratch);
}

// A plated label: the plate's corner, then the text.
Lines label(const std::string& text, double x, double y, const char* step) {
  // Two lines in stacking order. Rows that compare "text" but not "rect" use element [1], the text
  // without its plate.
  return {testing::LABEL_PLATE,
          line("text", "'" + text + "' " + testing::LABEL_FONT, "none", "#4a5963", 21,
               "ignore-tf tf 4,4 @" + pt(x, y), std::string("0=") + step + " 7=true")};
}

std::string ground(double y) {
  return line("line", pt(14, y) + ">" + pt(394, y), "#716a5e 1.25 cosmetic solid", "none", 0,
              "no-buttons", "");
}

// The line starts and ends 6 px inside the ground line, and its tag under key 11 tells it from the
// other lines.
std::string water(double y) {
  return line("line", pt(20, y) + ">" + pt(388, y), "#4386a2 1.1 cosmetic custom(10,4,2,4)", "none",
              0, "no-buttons", "0=geometry 11=true");
}

// Soft clay (stored colour) and dense sand (automatic colour of index 1).
Json two_materials() {
  return Json::array({testing::material("m1", "Soft clay", "Clay", "#E7C66B"),
                      testing::material("m2", "Dense sand", "Sand", "")});
}

// The check is optional and stays an empty function when a row leaves it out, so it is tested
// before the call. It runs after the comparison and sees the tab as drawn.
struct Case {
  const char* name;
  std::function<void(Json&)> edit;
  std::set<std::string> kinds;  // compared kinds; empty: every item
  Lines expected;
  std::function<void(ModelTab&)> check = nullptr;
  bool fit = false;
};

TEST(SoilDrawing, EdgeCases) {
  testing::qt_app();  // before the scratch scenes of the expected lines
  // The free length is measured along the pile. At 30 degrees, 10 m along it are 8.66 m of depth,
  // times 12 px per metre.
  const double y30 = 10.0 * std::cos(30.0 * std::numbers::pi / 180.0) * 12.0;  // about 103.92
  const Case cases[] = {
      {"blank project with fit: its one layer drawn at once, no pile, rulers on, the fit done",
       [](Json& p) { p = model::new_project(); },
       {},
       join({{band(0, 60, "#E7C66B"), texture(0, 60, "Clay", "#E7C66B"), ground(0)},
             label("Soil 1", 30, 3, "materials")}),
       [](ModelTab& t) {
         // Must hold before the ruler is dereferenced on the next line.
         ASSERT_TRUE(t.view.elev_ruler());
         EXPECT_EQ(*t.view.elev_ruler(), (CanvasView::ElevRuler{0.0, 12.0}));
         EXPECT_EQ(t.view.ruler_unit, "m");
         EXPECT_EQ(t.win.canvas_revision, 1);
         // The fit is still queued after draw and runs in this turn; the two checks below depend
         // on it.
         ModelTab::turn();
         EXPECT_FALSE(t.win.fit_pending);
         EXPECT_FALSE(t.view.transform().isIdentity()) << "the 5 m layer is fitted to the view";
       },
       true},
      {"not blank but neither sections nor layers: nothing drawn",
       [](Json&) {},
       {},
       {},
       [](ModelTab& t) {
         // An empty drawing still counts as one: the revision goes up and the ruler is set,
         // although the scene has no items.
         EXPECT_EQ(t.win.canvas_revision, 1);
         EXPECT_FALSE(t.win.fit_pending);
         EXPECT_TRUE(t.view.elev_ruler());
       }},
      {"layers only: bands, textures, labels, ground, water; no pile",
       [](Json& p) {
         // At 12 px per metre the bands end at 36 and 60. Each texture follows its own band, while
         // the labels come after all lines because they are stacked higher. A label starts 3 px
         // below the top of its layer.
         p["materials"] = two_materials();
         p["layers"] = Json::array({testing::layer(3, "m1"), testing::layer(2, "m2")});
         p["water"] = {{"enabled", true}, {"depth", 1.0}};
       },
       {},
       join({{band(0, 36, "#E7C66B"), texture(0, 36, "Clay", "#E7C66B"), band(36, 60, "#C9A24B"),
              texture(36, 60, "Sand", "#C9A24B"), ground(0), water(12)},
             label("Soft clay", 30, 3, "materials"),
             label("Dense sand", 30, 39, "materials"),
             marker(368, 12)})},
      {"sections only: ground, water and the pile",
       [](Json& p) {
         p["sections"] = Json::array({testing::section("Circular", 10, 1.0, "P1")});
         p["water"] = {{"enabled", true}, {"depth", 2.0}};
       },
       {},
       join({{ground(0), water(24),
              line("section-rect", "198,0 12x120 idx=0", "#57616a 0.9 cosmetic solid",
                   testing::brush_text(pile_brush(198, 210, false)), 0, "hover hand",
                   "0=sections 1=0", "P1 (double-click to edit)"),
              line("line", "204,3>204,117", "#64465156 0.65 cosmetic dashdot", "none", 0,
                   "no-buttons", "")},
             marker(368, 24)})},
      {"free length 0: the ground at the pile head",
       [](Json& p) {
         p["materials"] = two_materials();
         p["layers"] = Json::array({testing::layer(1, "m1")});
       },
       {"line", "polygon"},
       {band(0, 12, "#E7C66B"), ground(0)}},
      {"free length -2 m: the ground 24 px above the head",
       [](Json& p) {
         // A negative free length puts the head below the ground, so the first layer starts above
         // y 0.
         p["materials"] = two_materials();
         p["layers"] = Json::array({testing::layer(1, "m1")});
         p["pile"]["free_length"] = -2.0;
       },
       {"line", "polygon"},
       {band(-24, -12, "#E7C66B"), ground(-24)}},
      {"free length 10 m at 30 degrees: the ground 10 cos 30 m below the head",
       [](Json& p) {
         // The soil follows the vertical depth of the ground, not the 120 px measured along the
         // battered pile.
         p["materials"] = two_materials();
         p["layers"] = Json::array({testing::layer(1, "m1")});
         p["pile"]["free_length"] = 10.0;
         p["pile"]["batter"] = 30.0;
       },
       {"line", "polygon"},
       {band(y30, y30 + 12, "#E7C66B"), ground(y30)}},
      {"2, 0 and 3 m layers: the empty one draws nothing but keeps its index",
       [](Json& p) {
         // The third layer takes the automatic colour of index 2. If the empty layer were dropped
         // before counting, its index would be 1 and the colour #C9A24B.
         p["materials"] = two_materials();
         p["layers"] = Json::array(
             {testing::layer(2, "m1"), testing::layer(0, "none"), testing::layer(3, "none")});
       },
       {"polygon", "text"},
       {band(0, 24, "#E7C66B"), band(24, 60, "#9FB87A"),
        // The labels' plates are rectangles, not compared here.
        label("Soft clay", 30, 3, "materials")[1], label("(unassigned)", 30, 27, "materials")[1]}},
      {"three 0.5 m layers from T = 24: labels at T + 3, T + 17, T + 31",
       [](Json& p) {
         // Each layer is 6 px high, so labels 3 px below the layer tops would stand at 27, 33 and
         // 39 and overlap. They are moved down to keep 14 px between them: 27, 41 and 55.
         p["materials"] = two_materials();
         p["pile"]["free_length"] = 2.0;
         p["layers"] = Json::array(
             {testing::layer(0.5, "m1"), testing::layer(0.5, "m2"), testing::layer(0.5, "m1")});
       },
       {"text"},
       {label("Soft clay", 30, 27, "materials")[1], label("Dense sand", 30, 41, "materials")[1],
        label("Soft clay", 30, 55, "materials")[1]}},
      {"colours: a blank colour by material index, an unassigned layer by its own index",
       [](Json& p) {
         // The colour of two spaces counts as blank, like the empty text. Stored colours are used
         // as they are, even when equal to an automatic one.
         p["materials"] = Json::array({testing::material("a", "A", "Clay", "#123456"),
                                       testing::material("b", "B", "Sand", "#E7C66B"),
                                       testing::material("c", "C", "Sand", "  "),
                                       testing::material("d", "D", "Silt", "")});
         p["layers"] = Json::array({testing::layer(1, "d"), testing::layer(1, "a"),
                                    testing::layer(1, "nowhere"), testing::layer(1, "c")});
         // Fills the places 4 to 9, so that the layer added next has index 10 and the automatic
         // colours start over.
         for (int i = 4; i < 10; ++i) p["layers"].push_back(testing::layer(1, "b"));
         p["layers"].push_back(testing::layer(1, "nowhere"));
       },
       {"polygon"},
       {band(0, 12, "#7FA0B5"),   // material index 3, not layer index 0
        band(12, 24, "#123456"),  // stored colour
        band(24, 36, "#9FB87A"),  // unassigned: layer index 2
        band(36, 48, "#9FB87A"),  // blank colour: material index 2, not layer index 3
        band(48, 60, "#E7C66B"), band(60, 72, "#E7C66B"), band(72, 84, "#E7C66B"),
        band(84, 96, "#E7C66B"), band(96, 108, "#E7C66B"), band(108, 120, "#E7C66B"),
        band(120, 132, "#E7C66B")}},  // unassigned, layer index 10: the first chip again
      {"two materials with one id: the later row and its index win",
       [](Json& p) {
         // The last material decides name, family and colour alike. If the first one won, the band
         // would be #111111; if its index were used with the later row, it would get the colour of
         // index 0.
         p["materials"] = Json::array({testing::material("m", "First", "Clay", "#111111"),
                                       testing::material("x", "Other", "Clay", ""),
                                       testing::material("m", "Second", "Rock", "")});
         p["layers"] = Json::array({testing::layer(4, "m")});
       },
       {"polygon", "texture", "text"},
       {band(0, 48, "#9FB87A"), texture(0, 48, "Rock", "#9FB87A"),
        label("Second", 30, 3, "materials")[1]}},
      {"water at depth 0: on the ground line, drawn after it, the marker's tip on it",
       [](Json& p) {
         // The depth counts from the ground, not from the head: a free length of 1 m puts both
         // lines at y 12. Equal positions make the order visible, ground first and water on top.
         p["materials"] = two_materials();
         p["layers"] = Json::array({testing::layer(5, "m1")});
         p["pile"]["free_length"] = 1.0;
         p["water"] = {{"enabled", true}, {"depth", 0.0}};
       },
       {"line", "polygon"},
       join({{band(12, 72, "#E7C66B"), ground(12), water(12)},
             only(marker(368, 12), {"line", "polygon"})})},
      {"a disabled water table draws nothing, whatever its depth",
       [](Json& p) {
         p["materials"] = two_materials();
         p["layers"] = Json::array({testing::layer(5, "m1")});
         p["water"] = {{"enabled", false}, {"depth", 3.0}};
       },
       {"line", "polygon"},
       {band(0, 60, "#E7C66B"), ground(0)}},
      {"US with elevations: feet, the head's elevation in feet, 3.6576 px per foot",
       [](Json& p) {
         // The surface at 100 m and the head 2 m above it give 102 m, which is 334.6457 ft. One
         // foot is 12 / 3.28084 = 3.6576 px. Both are compared as rounded texts because of the
         // conversion.
         p["materials"] = two_materials();
         p["layers"] = Json::array({testing::layer(5, "m1")});
         p["options"]["units"] = "US";
         p["options"]["use_elevation"] = true;
         p["options"]["surface_elevation"] = 100.0;
         p["pile"]["free_length"] = 2.0;
       },
       {"line"},
       {ground(24)},  // scene units stay metric
       [](ModelTab& t) {
         EXPECT_EQ(t.view.ruler_unit, "ft");
         ASSERT_TRUE(t.view.elev_ruler());
         EXPECT_EQ(num(t.view.elev_ruler()->elev0), "334.6457");
         EXPECT_EQ(num(t.view.elev_ruler()->ppm), "3.6576");
         EXPECT_FALSE(t.view.model_3d);
       }},
      {"US without elevations: the ruler reads 0 at the head",
       [](Json& p) {
         // The surface elevation is set but must have no effect here, since this row does not
         // switch elevations on.
         p["materials"] = two_materials();
         p["layers"] = Json::array({testing::layer(5, "m1")});
         p["options"]["units"] = "US";
         p["options"]["surface_elevation"] = 100.0;
         p["pile"]["free_length"] = 2.0;
       },
       {"line"},
       {ground(24)},
       [](ModelTab& t) {
         EXPECT_EQ(t.view.ruler_unit, "ft");
         // Compared without rounding, so the expected scale is written as the same division and
         // not as 3.6576.
         EXPECT_EQ(*t.view.elev_ruler(), (CanvasView::ElevRuler{0.0, 12.0 / 3.280839895013123}));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh tab for each row, which also lets the rows expect a revision of exactly 1.
    ModelTab tab;
    tab.view.model_3d = true;  // the drawing puts the view back to 2-D
    Json p = testing::bare_project();
    c.edit(p);
    tab.draw(p, c.fit);
    EXPECT_EQ(only(testing::scene_listing(tab.scene), c.kinds), c.expected);
    EXPECT_FALSE(tab.view.model_3d);
    if (c.check) c.check(tab);
  }
}

// A deep model fitted to its view brings thin layers a few pixels apart,
// while their labels keep their screen size: shown, no two layer labels meet.
TEST(SoilDrawing, LayerLabelsOfADeepModelMeetNoOther) {
  // The test measures places on screen, so it stops when the view was not shown.
  ModelTab tab;
  ASSERT_TRUE(tab.exposed);
  Json p = testing::bare_project();
  p["sections"] = Json::array({testing::section("Circular", 60.0, 0.6)});
  p["materials"] = Json::array(
      {testing::material("a", "Soft clay"), testing::material("b", "Dense sand", "Sand")});
  // Forty layers of 1.5 m reach 60 m, as deep as the pile, and make a drawing 720 px high. The two
  // materials alternate, so neighbouring labels differ in text.
  for (int i = 0; i < 40; ++i) p["layers"].push_back(testing::layer(1.5, i % 2 ? "b" : "a"));
  tab.draw(p, true);
  ModelTab::turn();  // the queued fit
  tab.view.grab();   // a paint: the labels are placed for its zoom
  // Rectangles in screen pixels: the labels ignore the zoom, so their overlap cannot be judged in
  // scene units.
  std::vector<QRectF> labels;
  for (QGraphicsItem* item : tab.scene.items(Qt::AscendingOrder))
    if (item->data(0) == QVariant(QStringLiteral("materials")))
      labels.push_back(device_rect(item, tab.view.viewportTransform()));
  // No label may be left out to make room; all forty layers keep theirs.
  ASSERT_EQ(labels.size(), 40u);
  // Sorted from top to bottom, so that comparing each label with the one before it finds the pairs
  // that stand closest.
  std::sort(labels.begin(), labels.end(),
            [](const QRectF& a, const QRectF& b) { return a.top() < b.top(); });
  // Checks that the case is a hard one. A layer is 18 px in the scene; at a zoom of 0.5 it would
  // be 9 px on screen. If layers were taller than labels, nothing would have to move and the loop
  // would prove nothing.
  ASSERT_LT(tab.view.transform().m22() * 1.5 * 12.0, labels[0].height())
      << "the layers are thinner on screen than a label";
  for (std::size_t i = 1; i < labels.size(); ++i)
    EXPECT_FALSE(labels[i].intersects(labels[i - 1])) << "labels " << i - 1 << " and " << i;
}

}  // namespace
}  // namespace tarvex::ui
