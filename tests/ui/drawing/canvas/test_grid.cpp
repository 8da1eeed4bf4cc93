// The metre grid as a list of lines over an exposed area, and the colors it
// is drawn in.
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cstdlib>

#include "canvas_fixture.h"
#include "ui/drawing/canvas/canvas_grid.h"

namespace tarvex::ui {
namespace {

// Calls grid_lines directly with an exposed area and a step, then sorts the returned lines by
// direction to check their places, lengths, number limit and colors. The same function is reached
// through a shown CanvasView, where the stored colors and the 3-D flag come into play. Last,
// paint_grid is compared with a plain line-by-line painter on two images. The step of 12 keeps the
// expected multiples whole numbers, so positions can be compared exactly as doubles.
constexpr double STEP = 12.0;

// A line counts as vertical when both ends share the same x. The order of the list is kept, so
// comparing the result also checks the order in which the lines were made.
std::vector<double> xs(const QList<QLineF>& lines) {
  std::vector<double> out;
  for (const QLineF& l : lines) {
    if (l.x1() == l.x2()) out.push_back(l.x1());
  }
  return out;
}

std::vector<double> ys(const QList<QLineF>& lines) {
  std::vector<double> out;
  for (const QLineF& l : lines) {
    if (l.y1() == l.y2()) out.push_back(l.y1());
  }
  return out;
}

// The expected positions are in ascending order, and an empty list means that no line of that kind
// may appear.
struct GridCase {
  const char* name;
  QRectF exposed;
  std::vector<double> minor_x, major_x, minor_y, major_y;
};

// The first line is the multiple of the step at or below the near edge: -30 / 12 = -2.5 rounds
// down to -3, giving -36. A line exactly on the far edge is left out, as y = 12 is in the second
// case. Majors are counted from 0 and not from the edge, so -120 and -60 are major.
TEST(CanvasGrid, LinesOverExposedArea) {
  const GridCase cases[] = {
      {"about the origin: only 0 is major",
       {-30, -30, 60, 60},
       {-36, -24, -12, 12, 24},
       {0},
       {-36, -24, -12, 12, 24},
       {0}},
      {"every fifth from 0",
       {0, 0, 130, 12},
       {12, 24, 36, 48, 72, 84, 96, 108},
       {0, 60, 120},
       {},
       {0}},
      {"a fractional edge starts one step before it",
       {-0.5, 13.0, 20, 20},
       {-12, 12},
       {0},
       {12, 24},
       {}},
      {"negative multiples of five are major", {-130, -61, 20, 2}, {-132}, {-120}, {-72}, {-60}},
  };
  for (const GridCase& k : cases) {
    SCOPED_TRACE(k.name);
    const GridLines g = grid_lines(k.exposed, STEP, QColor(0, 0, 0, 255), QColor(0, 0, 0, 255));
    EXPECT_EQ(xs(g.minor), k.minor_x);
    EXPECT_EQ(xs(g.major), k.major_x);
    EXPECT_EQ(ys(g.minor), k.minor_y);
    EXPECT_EQ(ys(g.major), k.major_y);
  }
}

// Lines end at the edges of the area itself, -20 to 30 and -30 to 30, not at the grid multiple -36
// where the first line may stand.
TEST(CanvasGrid, VerticalLinesSpanTheExposedHeight) {
  const GridLines g = grid_lines({-30, -20, 60, 50}, STEP, QColor(), QColor());
  for (const QLineF& l : g.minor + g.major) {
    if (l.x1() == l.x2()) {
      EXPECT_EQ(l.y1(), -20);
      EXPECT_EQ(l.y2(), 30);
    } else {
      EXPECT_EQ(l.x1(), -30);
      EXPECT_EQ(l.x2(), 30);
    }
  }
}

TEST(CanvasGrid, NoGridBeyondFourHundredSteps) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* name;
    QRectF exposed;
    double step;
    bool drawn;
  };
  // With a step of 12, 4800 is exactly 400 steps and still drawn, while 4812 is 401 and is not.
  // Near 1e18 neighboring doubles are 128 apart, so adding 12 gives the same number back; a loop
  // that advances by adding the step would never end there.
  const Case cases[] = {
      {"400 steps wide", {0, 0, 4800, 100}, STEP, true},
      {"401 steps wide", {0, 0, 4812, 100}, STEP, false},
      {"401 steps high", {0, 0, 100, 4812}, STEP, false},
      {"non-finite area", {nan, 0, 100, 100}, STEP, false},
      {"zero step", {0, 0, 100, 100}, 0.0, false},
      {"NaN step", {0, 0, 100, 100}, nan, false},
      {"far off, where adding a step moves nothing", {1e18, 1e18, 4800, 4800}, STEP, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    const GridLines g = grid_lines(k.exposed, k.step, QColor(), QColor());
    const auto n = g.minor.size() + g.major.size();
    if (k.drawn) {
      EXPECT_GT(n, 0);
      // Each direction may give 402 lines at most: 400 steps, both ends counted, and one line
      // before the edge.
      EXPECT_LE(n, 2 * 402);
    } else {
      EXPECT_EQ(n, 0);
    }
  }
}

TEST(CanvasGrid, AlphaCapped) {
  struct Case {
    int minor_alpha, major_alpha;
    int drawn_minor, drawn_major;
  };
  // Alpha is limited to 9 for minor and 24 for major lines, and a fainter color keeps its own: 15
  // becomes 9, but 5 stays 5.
  const Case cases[] = {{15, 42, 9, 24}, {255, 255, 9, 24}, {5, 20, 5, 20}};
  for (const Case& k : cases) {
    const GridLines g = grid_lines({0, 0, 24, 24}, STEP, QColor(40, 60, 80, k.minor_alpha),
                                   QColor(40, 60, 80, k.major_alpha));
    EXPECT_EQ(g.minor_color.alpha(), k.drawn_minor);
    EXPECT_EQ(g.major_color.alpha(), k.drawn_major);
    // rgb() reports full opacity whatever the alpha, so this compares red, green and blue alone.
    EXPECT_EQ(g.minor_color.rgb(), QColor(40, 60, 80).rgb());
  }
}

TEST(CanvasGrid, ViewDrawsStoredColorsAndNoneIn3D) {
  testing::ShownCanvas c;
  const QRectF area(-30, -30, 60, 60);
  GridLines g = c.view.grid_for(area);
  // One vertical and one horizontal line, both through 0; the next majors would be at -60 and 60.
  EXPECT_EQ(g.major.size(), 2);
  EXPECT_EQ(g.minor_color, QColor(40, 60, 80, 9));
  EXPECT_EQ(g.major_color, QColor(40, 60, 80, 24));
  EXPECT_EQ(c.view.grid_minor().alpha(), 15) << "the stored colour is not changed";

  c.view.model_3d = true;
  g = c.view.grid_for(area);
  EXPECT_TRUE(g.minor.isEmpty());
  EXPECT_TRUE(g.major.isEmpty());
}

}  // namespace
}  // namespace tarvex::ui

namespace tarvex::ui {
namespace {

// The grid painted the fast way against the same lines drawn one by one, on
// a white image through the given world transform. Returns the largest
// difference of any channel of any pixel.
int largest_difference(const QTransform& world, qreal dpr, bool antialiased) {
  const QSize size(300, 200);
  auto canvas = [&] {
    QImage img((QSizeF(size) * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(dpr);
    img.fill(Qt::white);
    return img;
  };
  // The image area mapped back to scene units, so the grid fills the picture at any zoom; world
  // must be invertible.
  const QRectF exposed = world.inverted().mapRect(QRectF(QPointF(0, 0), QSizeF(size)));
  const GridLines g = grid_lines(exposed, STEP, QColor(40, 60, 80, 9), QColor(40, 60, 80, 24));
  // Without lines both images would stay white and match trivially.
  EXPECT_FALSE(g.minor.isEmpty());

  QImage fast = canvas(), plain = canvas();
  {
    // The inner block ends the painter before the pixels are read.
    QPainter p(&fast);
    p.setRenderHint(QPainter::Antialiasing, antialiased);
    p.setWorldTransform(world);
    paint_grid(p, g);
  }
  {
    QPainter p(&plain);
    p.setRenderHint(QPainter::Antialiasing, antialiased);
    p.setWorldTransform(world);
    // Minor lines go first, since translucent colors blend differently in another order.
    for (const auto& [lines, paint_color] :
         {std::pair{&g.minor, g.minor_color}, {&g.major, g.major_color}}) {
      QPen pen(paint_color);
      // Width 0 with a cosmetic pen stays one pixel wide under any world transform.
      pen.setWidthF(0);
      pen.setCosmetic(true);
      p.setPen(pen);
      for (const QLineF& l : *lines) p.drawLine(l);
    }
  }
  int worst = 0;
  // Height and width count device pixels, so a ratio of 2 compares 600 x 400 of them.
  for (int y = 0; y < fast.height(); ++y) {
    for (int x = 0; x < fast.width(); ++x) {
      const QRgb a = fast.pixel(x, y), b = plain.pixel(x, y);
      worst = std::max({worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                        std::abs(qBlue(a) - qBlue(b))});
    }
  }
  return worst;
}

TEST(CanvasGrid, FastPaintingMatchesLineByLine) {
  testing::qt_app();
  struct Case {
    const char* name;
    QTransform world;
    qreal dpr;
    bool antialiased;
  };
  const Case cases[] = {
      {"base scale, whole pixels", QTransform::fromTranslate(40, 30), 1, true},
      {"zoomed, fractional pixels", QTransform(1.7, 0, 0, 1.7, 13.3, 7.6), 1, true},
      {"zoomed out, aliased", QTransform(0.4, 0, 0, 0.4, 5.5, 2.25), 1, false},
      {"twice the device pixels", QTransform(1.18, 0, 0, 1.18, 3.1, 4.9), 2, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // Two levels of 255 at most: the crossings of lines, blended in another
    // order, and the rounding of translucent colors.
    EXPECT_LE(largest_difference(k.world, k.dpr, k.antialiased), 2);
  }
}

}  // namespace
}  // namespace tarvex::ui
