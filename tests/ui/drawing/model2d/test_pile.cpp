// The pile half of the 2-D model drawing: drawn widths, skipped rows, taper,
// pipe tips, the load arrows, the result profile and the batter group. Each
// row of the table draws a small project without soil and compares the
// items of the kinds it names, line by line, in stacking order.
#include <gtest/gtest.h>

#include <QFrame>
#include <QGraphicsItemGroup>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <cmath>
#include <functional>
#include <numbers>
#include <set>
#include <utility>
#include <vector>

#include "model_fixture.h"
#include "scene_listing.h"
#include "ui/drawing/label_obstacles.h"
#include "ui/drawing/canvas_materials/drawing_colors.h"

namespace tarvex::ui {
namespace {

using base::Json;
using testing::kind_of;
using testing::line;
using testing::Lines;
using testing::ModelTab;
using testing::only;
using testing::pt;
using testing::pts;
using testing::section;

// Pen texts are compared whole, so a changed colour, width, style or cosmetic flag fails the rows
// that list such an item. Cosmetic pens keep their width in screen pixels at every zoom, as Qt
// defines them.
const std::string OUTLINE = "#57616a 0.9 cosmetic solid";
const std::string JOINT = "#57616a 0.8 cosmetic solid";
// Eight digits instead of six: the first two are the alpha, so the axis is drawn see-through over
// the bodies.
const std::string AXIS = "#64465156 0.65 cosmetic dashdot";

// The expected fill comes from pile_brush itself. The rows therefore check which edges and which
// metallic flag the drawing passes, not the colours inside the brush; a new shade there needs no
// change here.
std::string brush(double left, double right, bool metallic) {
  return testing::brush_text(pile_brush(left, right, metallic));
}

// A section body of width w on the axis x 204, from top to bottom.
std::string body(int idx, double top, double bottom, double w, const std::string& name = "S",
                 bool metallic = false) {
  // The rectangle is written as its top left corner and its size, centred on x 204. body(0, 0,
  // 120, 12) gives "198,0 12x120 idx=0". The idx is the row's place in the sections table, and it
  // must equal the value under data key 1.
  return line("section-rect",
              pt(204 - w / 2, top) + " " + testing::num(w) + "x" + testing::num(bottom - top) +
                  " idx=" + std::to_string(idx),
              OUTLINE, brush(204 - w / 2, 204 + w / 2, metallic), 0, "hover hand",
              "0=sections 1=" + std::to_string(idx), name + " (double-click to edit)");
}

// The corners run clockwise from the top left. The brush spans the top width w even when the foot
// is wider: with w 5 and low 10 it runs from 201.5 to 206.5, while the foot reaches from 199 to
// 209. The metallic flag is fixed to false, which suits the circular rows that use this helper.
std::string tapered(int idx, double top, double bottom, double w, double low) {
  return line("section-poly",
              pts({{204 - w / 2, top},
                   {204 + w / 2, top},
                   {204 + low / 2, bottom},
                   {204 - low / 2, bottom}}) +
                  " idx=" + std::to_string(idx),
              OUTLINE, brush(204 - w / 2, 204 + w / 2, false), 0, "hover hand",
              "0=sections 1=" + std::to_string(idx), "S (double-click to edit)");
}

// A joint lies at the top of a section and takes that section's width, not the width of the one
// above. In the expected lists it follows the body it belongs to, because the lists are in
// stacking order.
std::string joint(double y, double w) {
  return line("line", pt(204 - w / 2, y) + ">" + pt(204 + w / 2, y), JOINT, "none", 0, "no-buttons",
              "");
}

// The axis stops 3 px short of both ends, so a tip at y 120 gives a line from 3 to 117. Its start
// does not depend on which row is the first one drawn.
std::string axis(double tip) {
  return line("line", pt(204, 3) + ">" + pt(204, tip - 3), AXIS, "none", 0, "no-buttons", "");
}

// The line sticks out 1.5 px on each side. A tip 12 px wide has half 6, so the plate runs from x
// 196.5 to 211.5.
std::string plate(double y, double half) {
  return line("line", pt(204 - half - 1.5, y) + ">" + pt(204 + half + 1.5, y),
              "#57616a 2.6 cosmetic solid", "none", 0, "no-buttons", "0=pile_tip",
              "Pile tip: Closed end");
}

// The open end: the inside between walls of drawn thickness wall, h px high.
std::string open_end(double y, double half, double wall, double h, const char* fill,
                     const std::string& tip_condition) {
  // The rectangle stands on the tip and reaches up into the pipe, which is why its top is y - h.
  // With y 120, half 6, wall 1 and h 12 it starts at 199,108 and measures 10x12.
  return line(
      "rect",
      pt(204 - half + wall, y - h) + " " + testing::num(2 * (half - wall)) + "x" + testing::num(h),
      "none", fill, 0, "no-buttons", "0=pile_tip", "Pile tip: " + tip_condition);
}

// The rows of the table leave the free length as the bare project has it, so the ground passes
// through the pile head at y 0. It is a plain line and shows up wherever the compared kinds
// include "line".
const std::string GROUND =
    line("line", "14,0>394,0", "#716a5e 1.25 cosmetic solid", "none", 0, "no-buttons", "");

// The anchor is 5 px right of the tip's edge and 2 px below the tip: for half 6 and y 120 that is
// 215,122. The text ignores the view's transform, so it keeps its screen size while the anchor
// moves with the drawing.
std::string tip_label(const std::string& tip_condition, double y, double half) {
  return line("text", "'" + tip_condition + "' " + testing::LABEL_FONT, "none", "#4a5963", 21,
              "ignore-tf tf 4,4 @" + pt(204 + half + 5, y + 2), "0=pile_tip 7=true");
}

// The second point is the arrow's head, so swapping the two points turns the expected direction
// round. The flag changes pen, dash and the tag under key 10 together.
std::string arrow(double x1, double y1, double x2, double y2, bool movement) {
  return line("arrow", pt(x1, y1) + ">" + pt(x2, y2),
              movement ? "#386e8d 2.6 cosmetic dash" : "#98513d 2.6 cosmetic solid", "none", 30,
              "no-buttons", movement ? "10=displacement" : "10=force");
}

// The 0.0 fills the second side, which a pipe does not use, so that the wall lands in the right
// argument.
Json pipe(double length, double diameter, double wall) {
  return section("Pipe", length, diameter, "S", 0.0, wall);
}

// The project is taken by value and handed back, so callers must assign the result. Just the keys
// "loading" and "loads" are replaced; sections may be set before or after the call.
Json loaded(Json p, const char* control, const char* direction, double load, double movement) {
  p["loading"] = {{"control", control}, {"direction", direction}};
  p["loads"] = Json::array({{{"name", "LC 1"}, {"load", load}, {"tip_movement", movement}}});
  return p;
}

// A row gives its edit of the bare project, the kinds to compare and the expected lines. Items of
// other kinds are ignored, so a row stays valid when an unrelated part of the drawing changes. The
// step stands last with a default, so that rows not concerned with arrows can leave it out.
struct PileCase {
  const char* name;
  std::function<void(Json&)> edit;
  std::set<std::string> kinds;
  Lines expected;
  const char* step = "project";
};

const std::set<std::string> BODIES = {"section-rect", "section-poly"};
// Joints, the axis, a tip plate and the ground are all of kind "line", so a row using this set has
// to list GROUND first.
const std::set<std::string> PILE = {"section-rect", "section-poly", "line"};
// "rect" covers both the open end and the plate behind a label, so rows with a tip label must also
// expect testing::LABEL_PLATE.
const std::set<std::string> TIP = {"section-rect", "rect", "line", "text"};

// The scale is 12 px per metre with the head at y 0, so a 10 m section ends at y 120 and a 1.0 m
// diameter is 12 px wide. Every row gets its own tab and project, and the rows can be reordered or
// run alone.
TEST(PileDrawing, EdgeCases) {
  // A 0.5 m diameter is 6 px at 12 px per metre. When the widest section stays below 10 px, all
  // widths grow by the factor that brings that one to 10.
  const double boost = 10.0 / 6.0;
  const PileCase cases[] = {
      {"0.5 m alone: boosted to 10 px",
       [](Json& p) { p["sections"] = Json::array({section("Circular", 10, 0.5)}); },
       BODIES,
       {body(0, 0, 120, 10)}},
      {"0.5 m over 0.2 and 0.05 m: one boost of 10/6 for all, then the 2.5 px floor",
       [](Json& p) {
         // The boost is one factor for the pile, so proportions survive: 0.2 m is 2.4 px and
         // becomes 4. The last row shows the floor being applied after the boost: 0.05 m is 0.6
         // px, grows to 1, and is then raised to 2.5.
         p["sections"] = Json::array({section("Circular", 5, 0.5), section("Circular", 5, 0.2),
                                      section("Circular", 5, 0.05)});
       },
       PILE,
       {GROUND, body(0, 0, 60, 10), body(1, 60, 120, 2.4 * boost), joint(60, 2.4 * boost),
        body(2, 120, 180, 2.5), joint(120, 2.5), axis(180)}},
      {"1.0 m: kept at 12 px",
       [](Json& p) { p["sections"] = Json::array({section("Circular", 10, 1.0)}); },
       BODIES,
       {body(0, 0, 120, 12)}},
      {"all User defined: no boost, 12 px",
       [](Json& p) {
         // The diameters 0.3 and 2.0 would give 3.6 and 24 px. Both are ignored for this type, so
         // neither may influence the width.
         p["sections"] =
             Json::array({section("User defined", 5, 0.3), section("User defined", 5, 2.0)});
       },
       BODIES,
       {body(0, 0, 60, 12), body(1, 60, 120, 12)}},
      {"rectangle 0.4 x 0.6 drawn 0.6 m wide, an H section by its larger side, steel-look",
       [](Json& p) {
         // The 1.0 m row is already 12 px wide and keeps the boost out of play. The other widths
         // then follow directly: 0.6 m is 7.2 px and 0.35 m is 4.2 px.
         p["sections"] =
             Json::array({section("Circular", 5, 1.0), section("Rectangular", 5, 0.4, "S", 0.6),
                          section("H section", 5, 0.35, "S", 0.3)});
       },
       BODIES,
       {body(0, 0, 60, 12), body(1, 60, 120, 7.2), body(2, 120, 180, 4.2, "S", true)}},
      {"a zero-length row between two: no body, no joint, indices kept",
       [](Json& p) {
         // The third body keeps idx=2 although it is the second one drawn. The idx leads back to
         // the row in the table, so renumbering the drawn bodies would point to the wrong section.
         p["sections"] = Json::array({section("Circular", 5, 1.0), section("Circular", 0, 1.0),
                                      section("Circular", 5, 1.0)});
       },
       PILE,
       {GROUND, body(0, 0, 60, 12), body(2, 60, 120, 12), joint(60, 12), axis(120)}},
      {"row 0 of length 0: the next section from the head, with a joint at y 0",
       [](Json& p) {
         // A length of -3 is skipped just like 0 and must not move the next section up. The joint
         // depends on the row not being row 0, not on a body having been drawn above it.
         p["sections"] = Json::array({section("Circular", 0, 1.0), section("Circular", -3, 1.0),
                                      section("Circular", 5, 1.0)});
       },
       PILE,
       {GROUND, body(2, 0, 60, 12), joint(0, 12), axis(60)}},
      {"taper 0.8 to 0.4 m: half the top width at the bottom",
       [](Json& p) { p["sections"] = Json::array({section("Circular", 10, 0.8, "S", 0, 0, 0.4)}); },
       BODIES,
       {tapered(0, 0, 120, 10, 5)}},
      {"taper widening 0.4 to 0.8 m, and to almost nothing: the 2 px floor",
       [](Json& p) {
         // The widest top width is 9.6 px, which sets the factor 10 / 9.6 for both rows. The first
         // section goes from 5 to 10 px. The second starts at 10, and its 0.01 m foot would be
         // 0.125 px, so the floor makes it 2.
         p["sections"] = Json::array({section("Circular", 5, 0.4, "S", 0, 0, 0.8),
                                      section("Circular", 5, 0.8, "S", 0, 0, 0.01)});
       },
       BODIES,
       {tapered(0, 0, 60, 4.8 * 10 / 9.6, 4.8 * 10 / 9.6 * 2), tapered(1, 60, 120, 10, 2)}},
      {"no taper without a diameter, nor for a rectangle or an H section",
       [](Json& p) {
         // Each row has a bottom diameter of 0.4 m that must be ignored, hence plain rectangles.
         // The first has no top diameter to taper from and is drawn at 12 px.
         p["sections"] = Json::array({section("Circular", 5, 0.0, "S", 0, 0, 0.4),
                                      section("Rectangular", 5, 1.0, "S", 1.0, 0, 0.4),
                                      section("H section", 5, 1.0, "S", 0.5, 0, 0.4)});
       },
       BODIES,
       {body(0, 0, 60, 12), body(1, 60, 120, 12), body(2, 120, 180, 12, "S", true)}},
      {"pipe, closed end: a plate 3 px wider than the tip, its label beside",
       [](Json& p) {
         // The last section's type decides about the tip glyph, so a single pipe is enough. The
         // plate is stacked before the axis and the label after both.
         p["sections"] = Json::array({pipe(10, 1.0, 0.02)});
         p["pile"]["tip"] = "Closed end";
       },
       TIP,
       {GROUND, body(0, 0, 120, 12, "S", true), plate(120, 6), axis(120), testing::LABEL_PLATE,
        tip_label("Closed end", 120, 6)}},
      {"pipe without a tip entry: a closed end",
       [](Json& p) {
         // The key is removed rather than set to an empty text: a missing tip entry is accepted
         // and drawn as "Closed end", label included.
         p["sections"] = Json::array({pipe(10, 1.0, 0.02)});
         p["pile"].erase("tip");
       },
       {"line", "text"},
       {GROUND, plate(120, 6), axis(120), tip_label("Closed end", 120, 6)}},
      {"pipe, open unplugged: white between walls floored at 1 px, 12 px high",
       [](Json& p) {
         // A wall of 0.02 m is 0.24 px and would not be visible, so it is drawn 1 px thick. The
         // inside is then 12 - 2 = 10 px wide.
         p["sections"] = Json::array({pipe(10, 1.0, 0.02)});
         p["pile"]["tip"] = "Open \u00b7 unplugged";
       },
       TIP,
       {GROUND, body(0, 0, 120, 12, "S", true),
        open_end(120, 6, 1, 12, "#ffffff", "Open \u00b7 unplugged"), axis(120),
        testing::LABEL_PLATE, tip_label("Open \u00b7 unplugged", 120, 6)}},
      {"pipe, open plugged: a soil plug, a thick wall capped at 0.4 of the half width",
       [](Json& p) {
         // A wall of 0.5 m is 6 px, as much as the half width, and would leave no inside. Capped
         // at 0.4 x 6 = 2.4 px, it leaves 12 - 4.8 = 7.2 px for the plug.
         p["sections"] = Json::array({pipe(10, 1.0, 0.5)});
         p["pile"]["tip"] = "Open \u00b7 plugged";
       },
       {"rect"},
       {open_end(120, 6, 2.4, 12, "#b89b6a", "Open \u00b7 plugged"), testing::LABEL_PLATE}},
      {"pipe, open automatic plug: a soil plug; wall 0.05 m is 0.6 px, floored",
       [](Json& p) {
         p["sections"] = Json::array({pipe(10, 1.0, 0.05)});
         p["pile"]["tip"] = "Open \u00b7 automatic plug";
       },
       {"rect"},
       {open_end(120, 6, 1, 12, "#b89b6a", "Open \u00b7 automatic plug"), testing::LABEL_PLATE}},
      {"pipe, a condition of no known name: an open end with a soil plug",
       [](Json& p) {
         // Here the wall is 1.2 px, between the 1 px floor and the 2.4 px cap, and is used as it
         // is. The unknown text is shown unchanged in tooltip and label.
         p["sections"] = Json::array({pipe(10, 1.0, 0.1)});
         p["pile"]["tip"] = "Sealed";
       },
       {"rect", "text"},
       {open_end(120, 6, 1.2, 12, "#b89b6a", "Sealed"), testing::LABEL_PLATE,
        tip_label("Sealed", 120, 6)}},
      {"plug height kept between 6 and 14 px: a 2 m pipe and a tapered one",
       [](Json& p) {
         // The tip takes the bottom width of the last section. That section is 24 px wide at its
         // top, but its 0.05 m foot is 0.6 px and is raised to the 2 px floor, so the height comes
         // out at its lower limit.
         p["sections"] = Json::array({pipe(5, 2.0, 0.2), pipe(5, 2.0, 0.2)});
         p["sections"][1]["diameter_bottom"] = 0.05;  // 2 px at the tip
         p["pile"]["tip"] = "Open \u00b7 plugged";
       },
       {"rect"},
       // low 2 px: half 1, wall max(1, min(4.8, 0.4)) = 1, so no width; h 6.
       {open_end(120, 1, 1, 6, "#b89b6a", "Open \u00b7 plugged"), testing::LABEL_PLATE}},
      {"no glyph and no label below a Circular or an H section",
       [](Json& p) {
         // A pipe higher up does not count. The tip text is set on purpose, so the empty result
         // shows that the last section's type alone suppresses glyph and label.
         p["sections"] = Json::array({pipe(5, 1.0, 0.02), section("Circular", 5, 1.0)});
         p["pile"]["tip"] = "Open \u00b7 plugged";
       },
       {"rect", "text"},
       {}},
      {"no glyph below an H section either",
       [](Json& p) {
         p["sections"] = Json::array({pipe(5, 1.0, 0.02), section("H section", 5, 1.0, "S", 1.0)});
       },
       {"rect", "text"},
       {}},
      {"head load on the loads step: down onto the head",
       [](Json& p) {
         // The arrow is 54 px long and its point stops 8 px above the head, so it does not touch
         // the body.
         p = loaded(p, "Head load", "Compression", 800, 0);
         p["sections"] = Json::array({section("Circular", 10, 1.0)});
       },
       {"arrow"},
       {arrow(204, -62, 204, -8, false)},
       "loads"},
      {"uplift: up from the head",
       [](Json& p) {
         // The same two points as for compression, in the opposite order; the load itself stays
         // positive and the direction text turns the arrow.
         p = loaded(p, "Head load", "Uplift", 800, 0);
         p["sections"] = Json::array({section("Circular", 10, 1.0)});
       },
       {"arrow"},
       {arrow(204, -8, 204, -62, false)},
       "analysis"},
      {"tip movement: dashed beside the tip, the widest drawn width plus 12 px off the axis",
       [](Json& p) {
         // The offset uses the widest section, here the lower one: 1.5 m is 18 px, plus 12 gives x
         // 234. The arrow ends 8 px above the tip at y 120.
         p = loaded(p, "Tip movement", "Compression", 0, 0.01);
         p["sections"] = Json::array({section("Circular", 5, 1.0), section("Circular", 5, 1.5)});
       },
       {"arrow"},
       {arrow(204 + 18 + 12, 58, 204 + 18 + 12, 112, true)},
       "load_test"},
      {"tip movement upward",
       [](Json& p) {
         // With the direction "Signed" the sign of the movement decides, so -0.01 points up. The
         // widest width is 12 px here, which puts the arrow at x 228.
         p = loaded(p, "Tip movement", "Signed", 0, -0.01);
         p["sections"] = Json::array({section("Circular", 10, 1.0)});
       },
       {"arrow"},
       {arrow(228, 112, 228, 58, true)},
       "loads"},
      {"no arrow on the project step, nor without a pile",
       [](Json& p) {
         // Load and pile are those of the head load row; the step falls back to "project", and
         // that is what keeps the arrow away.
         p = loaded(p, "Head load", "Compression", 800, 0);
         p["sections"] = Json::array({section("Circular", 10, 1.0)});
       },
       {"arrow"},
       {}},
  };
  for (const PileCase& c : cases) {
    SCOPED_TRACE(c.name);
    ModelTab tab(c.step);
    Json p = testing::bare_project();
    c.edit(p);
    tab.draw(p);
    // The filter keeps the stacking order, so the comparison fails on a wrong order as well as on
    // a wrong item.
    EXPECT_EQ(only(testing::scene_listing(tab.scene), c.kinds), c.expected);
    EXPECT_EQ(tab.win.pile_group, nullptr);  // upright
  }
}

// The layer gives the drawing something to show although the section row has no length. The load
// and the "loads" step would otherwise call for an arrow, but there is no drawn head to put it on.
TEST(PileDrawing, NoArrowWithoutASectionDrawn) {
  ModelTab tab("loads");
  Json p = loaded(testing::bare_project(), "Head load", "Compression", 800, 0);
  p["materials"] = Json::array({testing::material("m", "Clay")});
  p["layers"] = Json::array({testing::layer(5, "m")});
  p["sections"] = Json::array({section("Circular", 0, 1.0)});
  tab.draw(p);
  EXPECT_EQ(only(testing::scene_listing(tab.scene), {"arrow", "section-rect"}), Lines{});
}

// One series of three points, the largest magnitude 200: at 72 px.
Json three_point_profile() {
  // A series is its name followed by pairs of depth and value. At 72 px for 200 the scale is 0.36
  // px per kN, so 100, -200 and 50 lie 36 px right, 72 px left and 18 px right of the axis: x 240,
  // 132 and 222.
  return {
      {"label", "Axial force (kN)"},
      {"series", Json::array({Json::array(
                     {"LC 1", Json::array({Json::array({0.0, 100.0}), Json::array({5.0, -200.0}),
                                           Json::array({10.0, 50.0})})})})}};
}

// Just the curve carries the series tag under key 7302; the baseline and the glow beneath the
// curve are told apart by their role.
std::string profile_path(const std::string& geometry, const std::string& pen,
                         const std::string& role) {
  return line("path", geometry, pen, "none", 40, "no-buttons",
              "7301=" + role + (role == "curve" ? " 7302=series" : ""));
}

// The curve takes its depths from the profile, not from the sections, so both rows expect the same
// curve while the baseline differs.
TEST(PileDrawing, ProfileAt72PxAlongEveryRow) {
  struct Row {
    const char* name;
    Json sections;
    std::string baseline;
  };
  const Row rows[] = {
      // A skipped row still counts for the baseline's length.
      {"rows of 6, 0 and 4 m",
       Json::array(
           {section("Circular", 6, 1.0), section("Circular", 0, 1.0), section("Circular", 4, 1.0)}),
       "M204,0 L204,120"},
      {"no sections: a baseline of length 0", Json::array(),
       "M204,0"},  // a path drops a line to where it already stands
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    ModelTab tab;
    // The profile belongs to the window and is read while drawing, so it has to be set before
    // draw.
    tab.win.result_profile = three_point_profile();
    Json p = testing::bare_project();
    p["materials"] = Json::array({testing::material("m", "Clay")});
    p["layers"] = Json::array({testing::layer(12, "m")});
    p["sections"] = r.sections;
    tab.draw(p);
    EXPECT_EQ(
        only(testing::scene_listing(tab.scene), {"path"}),
        (Lines{profile_path(r.baseline, "#78828a 0.8 cosmetic dot", "baseline"),
               profile_path("M240,0 L132,60 L222,120", "#2e0a4d8c 6 cosmetic solid", "glow"),
               profile_path("M240,0 L132,60 L222,120", "#0a4d8c 1.6 cosmetic solid", "curve")}));
  }
}

// The upright round comes first and shows that no group is made at 0 degrees. The battered rounds
// then check the rotation, the members and the place of the tip for both signs.
TEST(PileDrawing, BatterTurnsThePileAboutItsHead) {
  // A 10 m closed pipe of two sections under a head load, with soil and water.
  Json p = loaded(testing::bare_project(), "Head load", "Compression", 800, 0);
  p["materials"] = Json::array({testing::material("m", "Clay")});
  p["layers"] = Json::array({testing::layer(15, "m")});
  p["water"] = {{"enabled", true}, {"depth", 2.0}};
  p["sections"] = Json::array({pipe(5, 1.0, 0.02), pipe(5, 1.0, 0.02)});
  p["pile"]["tip"] = "Closed end";

  struct Row {
    double batter;
    bool grouped;
  };
  for (const Row& r : {Row{0.0, false}, Row{10.0, true}, Row{-10.0, true}}) {
    SCOPED_TRACE(r.batter);
    ModelTab tab("loads");
    // The project is shared by the rounds, and the batter is the one value overwritten in each.
    p["pile"]["batter"] = r.batter;
    tab.draw(p);
    ASSERT_EQ(tab.win.pile_group != nullptr, r.grouped);
    if (!r.grouped) continue;

    QGraphicsItemGroup* group = tab.win.pile_group;
    // Qt turns clockwise for positive angles because y points down. A positive batter must move
    // the tip to the right, which is anticlockwise, hence the minus sign. The origin has to be the
    // head, or the head would move as well.
    EXPECT_EQ(testing::item_line(*group),
              line("group", "origin 204,0 rotation " + testing::num(-r.batter), "none", "none", 0,
                   "", ""));
    // The members stack as the upright pile does: bodies, joint, tip plate
    // and axis in drawing order at z 0, then the tip label and the arrow.
    Lines members;
    for (QGraphicsItem* child : group->childItems())
      members.push_back(kind_of(testing::item_line(*child)));
    EXPECT_EQ(members,
              (Lines{"section-rect", "section-rect", "line", "line", "line", "text", "arrow"}));
    // Soil, ground and water stay out of the group.
    for (QGraphicsItem* item : tab.scene.items()) {
      // Key 12 marks soil and key 11 the water table. A parent would mean that the item turns with
      // the pile.
      if (item->data(12).isValid() || item->data(11).isValid()) {
        EXPECT_EQ(item->parentItem(), nullptr) << testing::item_line(*item);
      }
    }
    // The tip swings about the head, towards +x for a positive batter.
    const double a = r.batter * std::numbers::pi / 180.0;
    const QPointF tip = group->mapToScene(QPointF(204, 120));
    // For 10 degrees the tip moves from 204,120 to about 224.84,118.18; for -10 degrees x is about
    // 183.16 and y is the same.
    EXPECT_NEAR(tip.x(), 204 + 120 * std::sin(a), 1e-9);
    EXPECT_NEAR(tip.y(), 120 * std::cos(a), 1e-9);
    EXPECT_EQ(group->mapToScene(QPointF(204, 0)), QPointF(204, 0));
  }
}

// The tip's label stands beside the tip at every zoom and pan, never under
// the view's switch, on the tip's own glyph or on a result curve, upright
// and battered; one place brings the switch onto its own place. (A curve
// ends at the tip's depth, above the label's own place.)
TEST(PileDrawing, TheTipLabelKeepsOffTheSwitchTheGlyphAndTheCurves) {
  Json p = testing::bare_project();
  p["materials"] = Json::array({testing::material("m", "Clay")});
  p["layers"] = Json::array({testing::layer(15, "m")});
  p["sections"] = Json::array({pipe(10, 1.0, 0.02)});
  p["pile"]["tip"] = "Open plugged";
  // A capacity growing with depth: the curve ends farthest out, by the tip.
  const Json capacity = Json::parse(R"json({"label": "Total capacity (kN)", "series":
      [["API", [[0.0, 0.0], [5.0, 400.0], [10.0, 1500.0]]]]})json");
  // Collected over both batters and all view positions, and examined once after the loops.
  std::set<std::string> in_own_place;  // what stood in the label's own place
  for (const double batter : {0.0, 10.0}) {
    SCOPED_TRACE(batter);
    ModelTab tab;
    // The frame is a child of the view yet lives on the stack, so it must be declared after tab.
    // It is then destroyed first and leaves its parent; the other way round the view would delete
    // an object it did not allocate.
    QFrame toggle(&tab.view);  // where the window puts its 2D/3D switch
    toggle.setGeometry(560, 8, 66, 27);
    toggle.show();
    tab.view.keep_labels_clear_of(&toggle);
    tab.win.result_profile = capacity;
    p["pile"]["batter"] = batter;
    tab.draw(p);
    const std::vector<QGraphicsSimpleTextItem*> labels = testing::placed_labels(tab.scene);
    // An assertion, not an expectation, because front() on an empty list is undefined.
    ASSERT_EQ(labels.size(), 1u);
    QGraphicsSimpleTextItem* tip = labels.front();
    EXPECT_EQ(tip->text(), "Open plugged");
    CanvasView& view = tab.view;
    const std::vector<std::pair<const char*, std::function<void()>>> places{
        {"fitted", [&] { view.fit_now(); }},
        {"its place under the switch",
         [&] {
           // Each arrangement starts from a fresh fit, so the zooms do not add up.
           view.fit_now();
           view.scale(2.0, 2.0);
           // The distance in screen pixels from the label's preferred place to the middle of the
           // switch. It is measured after scaling, since the zoom changes where that place falls
           // on screen.
           const QPointF move = QRectF(toggle.geometry()).center() -
                                wanted_rect(tip, view.viewportTransform()).center();
           // Moving the view's centre by -move shifts the picture by +move. Dividing by m11 turns
           // pixels into scene units: at a zoom of 4, a label 100 px left of the switch needs the
           // centre 25 units further left.
           view.centerOn(view.mapToScene(view.viewport()->rect().center()) -
                         move / view.transform().m11());
         }},
        {"zoomed far out", [&] {
           // The drawing shrinks to 0.4 of its fitted size while the label keeps its own, so pile,
           // glyph and curve crowd around it.
           view.fit_now();
           view.scale(0.4, 0.4);
           view.centerOn(tab.scene.itemsBoundingRect().center());
         }}};
    for (const auto& [name, arrange] : places) {
      SCOPED_TRACE(name);
      arrange();
      view.grab();  // a paint places the label for its zoom
      in_own_place.insert(testing::expect_clear_beside(view, toggle, tip));
    }
  }
  // Guards the test itself: if no arrangement had put the switch on the label's own place, the
  // checks above would pass without trying that case.
  EXPECT_TRUE(in_own_place.count("switch")) << "the switch never came in the way";
}

}  // namespace
}  // namespace tarvex::ui
