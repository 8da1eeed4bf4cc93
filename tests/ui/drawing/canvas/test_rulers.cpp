// The rulers, the origin marker and the hover read-out of the canvas view.
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QLabel>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "canvas_fixture.h"
#include "ui/drawing/canvas/canvas_overlay.h"
#include "ui/kit/common/look.h"
#include "ui/kit/common/numbers.h"

namespace tarvex::ui {
namespace {

using testing::ShownCanvas;

// NaN fails every ordered comparison, so a check written as "x <= 0" alone would let it through;
// the tests below pass it in as range, position and setting.
constexpr double RULER_NAN = std::numeric_limits<double>::quiet_NaN();
constexpr double INF = std::numeric_limits<double>::infinity();

// "600.00" in the display decimal point of this process.
QString decimal(const char* whole, const char* fraction) {
  return QString::fromStdString(std::string(whole) + dec_point() + fraction);
}

TEST(CanvasRulers, NiceStep) {
  struct Case {
    double rng;
    double step;
  };
  // The range is divided by a target of 8 steps and rounded up to the next 1, 2 or 5 times a power
  // of ten. So 17 / 8 = 2.125 gives 5, 81 / 8 = 10.125 gives 20 and 0.02 / 8 = 0.0025 gives 0.005.
  // An exact hit stays: 40 / 8 is 5.
  const Case cases[] = {
      {0, 1.0}, {-3, 1.0}, {RULER_NAN, 1.0},  // nothing to divide
      {16, 2},                                // raw exactly 2: the tie takes 2
      {17, 5},  {40, 5},   {80, 10},         {81, 20},      {100, 20},    {1234, 200},  {7, 1.0},
      {3, 0.5}, {1, 0.2},  {0.05, 0.01},     {0.02, 0.005}, {8e-6, 1e-6}, {1e-6, 2e-7},
  };
  for (const Case& k : cases) {
    EXPECT_EQ(CanvasView::nice_step(k.rng), k.step) << "range " << k.rng;
  }
  // 10 / 2 = 5 is taken as it is; the default target would give 10 / 8 = 1.25 and so 2.
  EXPECT_EQ(CanvasView::nice_step(10, 2), 5) << "another target";
}

// A ruler whose reading v sits at viewport pixel origin + v * scale.
std::function<double(double)> linear(double origin, double scale) {
  return [=](double v) { return origin + v * scale; };
}

// Collects the labels of the major ticks in the order of the ticks; minor ticks carry no label.
std::vector<QString> labels(const RulerTicks& r) {
  std::vector<QString> out;
  for (const RulerTick& t : r.ticks) {
    if (t.major) out.push_back(t.label);
  }
  return out;
}

TEST(CanvasRulers, TicksOfAVisibleRange) {
  const RulerTicks r = ruler_ticks(0, 16, linear(46, 20), 46, 1e6);
  EXPECT_EQ(r.step, 2);
  // A major step of 2 has five minor steps of 0.4, and 16 / 0.4 = 40 intervals have 41 ends.
  ASSERT_EQ(r.ticks.size(), 41u);
  EXPECT_EQ(labels(r), (std::vector<QString>{"0", "2", "4", "6", "8", "10", "12", "14", "16"}));
  for (std::size_t i = 0; i < r.ticks.size(); ++i) {
    // Compared exactly: a running sum of 0.4 would drift away from the product in the last digits.
    // The index can stand for the tick's multiple because the range starts at 0.
    EXPECT_EQ(r.ticks[i].value, double(i) * 0.4) << "a product, never a running sum";
    EXPECT_EQ(r.ticks[i].pos, qRound(46 + r.ticks[i].value * 20));
    EXPECT_EQ(r.ticks[i].major, i % 5 == 0);
    EXPECT_EQ(r.ticks[i].label.isEmpty(), !r.ticks[i].major);
  }
}

TEST(CanvasRulers, NegativeReadingsAndMajorIndices) {
  // 3.2 / 8 = 0.4 rounds up to 0.5, with minor ticks every 0.1. A tick is major when its multiple
  // of the minor step divides by 5, not by its place in the list: the ticks begin near multiple
  // -43, and the first major is -40, which reads -4.00.
  const RulerTicks r = ruler_ticks(-4.3, -1.1, linear(500, 10), 0, 1e6);
  EXPECT_EQ(r.step, 0.5);
  EXPECT_EQ(labels(r),
            (std::vector<QString>{decimal("-4", "00"), decimal("-3", "50"), decimal("-3", "00"),
                                  decimal("-2", "50"), decimal("-2", "00"), decimal("-1", "50")}));
}

TEST(CanvasRulers, DeepZoomFarFromZero) {
  // A millionth of a unit near 600: k is near 1.5e10, beyond 32 bits.
  const RulerTicks r = ruler_ticks(600, 600.000001, linear(-6e8, 1e6), -1e9, 1e9);
  EXPECT_EQ(r.step, 2e-07);
  // The range holds about 0.000001 / 0.00000004 = 25 minor steps; the lower bound leaves room for
  // rounding at either end.
  ASSERT_GE(r.ticks.size(), 20u);
  EXPECT_NEAR(r.ticks.front().value / 4e-08, 1.5e10, 1);
  for (const QString& label : labels(r)) EXPECT_EQ(label, decimal("600", "00"));
}

TEST(CanvasRulers, TickCountCapAndFarPositions) {
  struct Case {
    const char* name;
    double lo, hi;
    std::function<double(double)> pos_of;
    std::size_t ticks;
  };
  // The first case exceeds the cap of 64 ticks and gives none at all rather than a cut-off set.
  // For the far positions the pixel limits are -100 and 1000: reading 0 lands at 0 and stays,
  // while the next tick, 0.4, lands at 4e299 and is dropped before it could become an int.
  const Case cases[] = {
      // One unit in the last place at 1e42: its k values are so far beyond
      // 2^53 that floor and ceil land 65 ticks apart.
      {"range too fine for doubles", 1e42, std::nextafter(1e42, INF), linear(0, 0), 0},
      {"non-finite range", RULER_NAN, 5, linear(0, 1), 0},
      {"infinite reading", -INF, 5, linear(0, 1), 0},
      {"positions far off", 0, 16, linear(0, 1e300), 1},  // only 0 stays near
      {"NaN positions", 0, 16, [](double) { return RULER_NAN; }, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    EXPECT_EQ(ruler_ticks(k.lo, k.hi, k.pos_of, -100, 1000).ticks.size(), k.ticks);
  }
}

TEST(CanvasRulers, TickInsideTheStripIsSkipped) {
  // Readings 0..2 at x = 45 + 10 v: the tick of 0 lands at 45, left of the border.
  const RulerTicks r = ruler_ticks(0, 2, linear(45, 10), RULER_LEFT, 1000);
  // front() below needs at least one tick.
  ASSERT_FALSE(r.ticks.empty());
  // 2 / 8 = 0.25 gives a step of 0.5 and minor ticks of 0.1, each 1 px apart at this scale.
  // Reading 0 falls on pixel 45 and is skipped; 0.1 falls on 46 and becomes the first tick.
  EXPECT_NE(r.ticks.front().value, 0.0);
  EXPECT_GE(r.ticks.front().pos, RULER_LEFT);
  const RulerTicks shifted = ruler_ticks(0, 2, linear(46, 10), RULER_LEFT, 1000);
  EXPECT_EQ(shifted.ticks.front().value, 0.0);
  EXPECT_EQ(shifted.ticks.front().pos, 46) << "on the border it stays";
}

TEST(CanvasRulers, ViewRulersReadDisplayUnits) {
  ShownCanvas c(400, 300);
  // Elevation 12.5 at scene y 0 and 12 px per unit: the reading at y is 12.5 - y / 12, so 12 sits
  // at y 6 and 0 at y 150.
  c.view.set_elev_ruler(12.5, 12.0);
  c.view.resetTransform();
  c.view.centerOn(QPointF(150, 100));  // scene y = 0 near the top, 150 below it
  const auto ruler = c.view.overlay_ruler();
  ASSERT_TRUE(ruler.has_value());

  const RulerTicks left = c.view.left_ruler_ticks(*ruler);
  EXPECT_EQ(left.step, 5);
  // Exact comparison works because the step is 5 and the minor step 1, so the readings are whole
  // numbers.
  auto pos_of = [&](double reading) -> std::optional<int> {
    for (const RulerTick& t : left.ticks) {
      if (t.value == reading) return t.pos;
    }
    return std::nullopt;
  };
  const int y0 = qRound(c.view.viewportTransform().map(QPointF(0, 0)).y());
  const int y150 = qRound(c.view.viewportTransform().map(QPointF(0, 150)).y());
  ASSERT_TRUE(pos_of(12).has_value());
  EXPECT_EQ(*pos_of(12), y0 + 6) << "12.5 at scene y 0, so 12 half a metre below";
  ASSERT_TRUE(pos_of(0).has_value());
  EXPECT_EQ(*pos_of(0), y150) << "0 at scene y 150";
  for (const RulerTick& t : left.ticks) EXPECT_GE(t.pos, RULER_TOP);

  const auto marker = c.view.origin_marker(*ruler);
  ASSERT_TRUE(marker.has_value());
  EXPECT_EQ(marker->y(), y150) << "the marker sits where both rulers read 0";

  const RulerTicks top = c.view.top_ruler_ticks(*ruler);
  for (const RulerTick& t : top.ticks) {
    EXPECT_GE(t.pos, RULER_LEFT);
    EXPECT_EQ(t.pos, qRound(c.view.viewportTransform().map(QPointF(t.value * 12.0, 0)).x()));
  }
  // 29.5 / 8 is about 3.7, which rounds up to 5.
  EXPECT_EQ(top.step, 5) << "the 354 px of drawing area span 29.5 m";
}

TEST(CanvasRulers, ElevationsFallBelowTheHead) {
  ShownCanvas c(400, 300);
  c.view.set_elev_ruler(0.0, 12.0);
  c.view.resetTransform();
  c.view.centerOn(QPointF(150, 120));  // scene y 0 some 30 px down the viewport
  const RulerTicks left = c.view.left_ruler_ticks(*c.view.overlay_ruler());
  std::vector<QString> shown = labels(left);
  // Guards the read of the second label from the end below.
  ASSERT_GE(shown.size(), 3u);
  // Scene y 0 is 30 px down and the strip takes 20, so less than one unit above 0 is in view and
  // no +5 can follow.
  EXPECT_EQ(shown.back(), "0") << "ascending readings: 0 at the top of the drawing";
  EXPECT_EQ(shown[shown.size() - 2], "-5");
}

TEST(CanvasRulers, LabelStartKeepsALabelInsideItsRuler) {
  const struct {
    // Centred means pos - width / 2, then limited at the far edge and last at the near one. 395 -
    // 10 = 385 would end at 405, so it moves to 380. At width 500 the far limit gives 400 - 500 =
    // -100, and the near limit then brings it to 48: the start of a long label wins over its end.
    int pos, width, lo, hi, start;
    const char* edge;
  } cases[] = {
      {100, 20, 48, 400, 90, "room on both sides: centred"},
      {50, 20, 48, 400, 48, "would run into the corner"},
      {395, 20, 48, 400, 380, "would run off the far edge"},
      {100, 500, 48, 400, 48, "wider than the ruler: from its start"},
  };
  for (const auto& c : cases) EXPECT_EQ(label_start(c.pos, c.width, c.lo, c.hi), c.start) << c.edge;
}

// The labels at both ends of each ruler are whole inside it: a "-20" next to
// the corner read "0" once the corner covered its first characters.
TEST(CanvasRulers, EndLabelsStandWholeInsideTheirRuler) {
  ShownCanvas c(400, 300);
  c.view.set_elev_ruler(0.0, 12.0);
  c.view.resetTransform();
  const QFontMetrics metrics(axis_font());
  for (int beside : {2, 6}) {  // px between the corner and the tick of -20
    SCOPED_TRACE(beside);
    const double half = c.view.viewport()->width() / 2.0;
    // Reading -20 is scene x -240. Centring on this x puts it half a viewport left of the middle,
    // corrected to pixel RULER_LEFT + beside.
    c.view.centerOn(QPointF(-20.0 * 12.0 + half - (RULER_LEFT + beside), 120));
    const auto ruler = c.view.overlay_ruler();
    ASSERT_TRUE(ruler.has_value());
    bool at_corner = false;
    // One pixel of slack for rounding. If -20 were not there, the checks on its label would be
    // about another one.
    for (const RulerTick& t : c.view.top_ruler_ticks(*ruler).ticks)
      at_corner |= t.value == -20.0 && t.major && t.pos <= RULER_LEFT + beside + 1;
    ASSERT_TRUE(at_corner) << "the view does not show -20 beside the corner";
    const std::vector<RulerLabel> top = c.view.top_ruler_labels(*ruler);
    ASSERT_FALSE(top.empty());
    EXPECT_EQ(top.front().text, "-20");
    const int width = c.view.viewport()->width();
    for (const RulerLabel& l : top) {
      SCOPED_TRACE(l.text.toStdString());
      EXPECT_GT(l.box.left(), RULER_LEFT) << "in the corner";
      EXPECT_LE(l.box.right(), width) << "past the edge";
      // A box narrower than the text in the ruler's font would cut characters off even when it
      // lies in the right place.
      EXPECT_GE(l.box.width(), metrics.horizontalAdvance(l.text));
    }
    // Labels moved away from an edge must not run into their neighbour.
    for (std::size_t i = 1; i < top.size(); ++i)
      EXPECT_FALSE(top[i].box.intersects(top[i - 1].box)) << top[i].text.toStdString();
  }
  // Uses the view as the last pass of the loop left it.
  const std::vector<RulerLabel> left = c.view.left_ruler_labels(*c.view.overlay_ruler());
  ASSERT_FALSE(left.empty());
  for (const RulerLabel& l : left) {
    EXPECT_GT(l.box.top(), RULER_TOP) << l.text.toStdString();
    EXPECT_LE(l.box.bottom(), c.view.viewport()->height()) << l.text.toStdString();
    EXPECT_GE(l.box.width(), metrics.horizontalAdvance(l.text)) << l.text.toStdString();
  }
  for (std::size_t i = 1; i < left.size(); ++i)
    EXPECT_FALSE(left[i].box.intersects(left[i - 1].box)) << left[i].text.toStdString();
}

TEST(CanvasRulers, OverlayOnlyUnderFiniteSettings) {
  struct Case {
    const char* name;
    std::optional<double> elev0;
    double ppm;
    bool lock;
    bool nan_view;
    bool painted;
  };
  // The overlay needs a finite elevation, a finite px-per-unit above zero, a finite transform and
  // no fit lock; each case from "rulers off" on breaks one of these.
  const Case cases[] = {
      {"metres", 0.0, 12.0, false, false, true},
      {"feet", 25.4, 12.0 / 3.280839895013123, false, false, true},
      {"rulers off", std::nullopt, 12.0, false, false, false},
      {"fit lock", 0.0, 12.0, true, false, false},
      {"non-finite transform", 0.0, 12.0, false, true, false},
      {"NaN elev0", RULER_NAN, 12.0, false, false, false},
      {"infinite ppm", 0.0, INF, false, false, false},
      {"zero ppm", 0.0, 0.0, false, false, false},
      {"negative ppm", 0.0, -12.0, false, false, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    ShownCanvas c;
    c.view.set_elev_ruler(k.elev0, k.ppm);
    if (k.lock) c.view.set_lock_fit(true);
    // Puts NaN into the vertical scale.
    if (k.nan_view) c.view.setTransform(QTransform(1, 0, 0, RULER_NAN, 0, 0));
    EXPECT_EQ(c.view.overlay_ruler().has_value(), k.painted);
    // repaint paints at once instead of posting an update, so a paint that fails or hangs does so
    // inside this case.
    c.view.viewport()->repaint();  // paints, with or without the overlay
  }
}

TEST(CanvasRulers, PaintReturnsAfterThreeHundredZoomSteps) {
  ShownCanvas c(400, 300);
  c.scene.addRect(0, 0, 120, 600);
  // 1.18 to the power of 300 is about 3.7e21. At that scale neighbouring doubles are many pixels
  // apart, and a tick loop without a cap might not end.
  for (int i = 0; i < 300; ++i) testing::send_wheel(c.viewport(), {230, 170}, {0, 120});
  EXPECT_GT(c.view.transform().m11(), 1e21);
  c.view.viewport()->repaint();
  const auto ruler = c.view.overlay_ruler();
  // At this zoom the overlay may be left out or drawn; when it is drawn, the tick cap must hold.
  if (ruler) {
    EXPECT_LE(c.view.top_ruler_ticks(*ruler).ticks.size(), 64u);
    EXPECT_LE(c.view.left_ruler_ticks(*ruler).ticks.size(), 64u);
  }
}

TEST(CanvasRulers, OriginMarkerWithinSixtyPixels) {
  const QSize vp(400, 300);
  struct Case {
    QPointF origin;
    bool drawn;
  };
  // The 60 px margin counts on all four sides and includes its limit: x from -60 to 460 and y from
  // -60 to 360 for this 400 by 300 viewport. NaN and huge positions give no marker.
  const Case cases[] = {
      {{200, 150}, true},        {{-60, 150}, true},    {{-61, 150}, false},   {{460, 150}, true},
      {{461, 150}, false},       {{200, -60}, true},    {{200, -60.5}, false}, {{200, 360}, true},
      {{200, 361}, false},       {{200, 330}, true},  // 30 px below: the arrow's tip shows
      {{RULER_NAN, 150}, false}, {{1e300, 150}, false}, {{10, 10}, true},  // under the strips
  };
  for (const Case& k : cases) {
    const auto at = origin_marker_at(k.origin, vp);
    EXPECT_EQ(at.has_value(), k.drawn) << k.origin.x() << ", " << k.origin.y();
    if (at) {
      EXPECT_EQ(*at, k.origin.toPoint());
    }
  }
}

// The sizes and the pointer position that go in, and the label's top left corner that must come
// out.
struct ReadoutCase {
  QSize viewport;
  QSize label;
  QPointF pointer;
  QPoint placed;
};

// Right of the pointer is x + 14, above it y - 8 - height: (100, 100) gives (114, 72). When 350 +
// 14 + 80 passes 400, the label flips to 350 - 14 - 80 = 256. Above the top edge it goes to y +
// 16, so 10 gives 26. In the last case neither side fits and the label is held 2 px from the edge:
// x 2, and y 30 - 20 - 2 = 8.
const ReadoutCase READOUT_CASES[] = {
    {{400, 300}, {80, 20}, {100, 100}, {114, 72}},  // right of and above the pointer
    {{400, 300}, {80, 20}, {350, 100}, {256, 72}},  // past the right edge: left of it
    {{400, 300}, {80, 20}, {50, 10}, {64, 26}},     // above the top: below the pointer
    {{400, 300}, {80, 20}, {390, 5}, {296, 21}},    // both
    {{400, 300}, {80, 20}, {200, 295}, {214, 267}},
    {{320, 30}, {300, 20}, {30, 5}, {2, 8}},  // too big either way: pinned
};

TEST(CanvasReadout, Placement) {
  for (const ReadoutCase& k : READOUT_CASES) {
    EXPECT_EQ(readout_position(k.pointer, k.label, k.viewport), k.placed)
        << k.pointer.x() << ", " << k.pointer.y();
  }
}

TEST(CanvasReadout, ShownBesideThePointer) {
  for (const ReadoutCase& k : READOUT_CASES) {
    SCOPED_TRACE(::testing::Message() << k.pointer.x() << ", " << k.pointer.y());
    ShownCanvas c(k.viewport.width(), k.viewport.height());
    // Placement works with the viewport's size, so a frame or scroll bar taking room would make
    // the expected places wrong.
    ASSERT_EQ(c.viewport()->size(), k.viewport);
    // Fixes the size so that the text and the platform's font have no say in where the label goes.
    c.view.readout()->setFixedSize(k.label);
    c.view.show_readout("El. 12.50 m", k.pointer);
    EXPECT_TRUE(c.view.readout()->isVisible());
    EXPECT_EQ(c.view.readout()->text(), "El. 12.50 m");
    EXPECT_EQ(c.view.readout()->pos(), k.placed);
    c.view.hide_readout();
    EXPECT_FALSE(c.view.readout()->isVisible());
    EXPECT_EQ(c.view.readout()->pos(), k.placed) << "hiding keeps text and place";
  }
}

TEST(CanvasReadout, ShowsTextLiterally) {
  ShownCanvas c;
  c.view.show_readout("<b>x</b> & y", {100, 100});
  // Text such as "<b>x</b>" must appear as typed and not turn bold.
  EXPECT_EQ(c.view.readout()->textFormat(), Qt::PlainText);
}

}  // namespace
}  // namespace tarvex::ui
