// Soil textures: the symbol of each soil kind, the grid the symbols lie on,
// the item's pen, brush and tag, and the clip its paint keeps to.
#include <gtest/gtest.h>

#include <QGraphicsScene>
#include <QStyleOptionGraphicsItem>
#include <cmath>
#include <limits>
#include <map>
#include <vector>

#include "recording_painter.h"
#include "scene_fixture.h"
#include "ui/drawing/canvas_materials/drawing_colors.h"
#include "ui/drawing/canvas_materials/soil_texture.h"

namespace tarvex::ui {
namespace {

QPolygonF band(double left, double top, double right, double bottom) {
  return QPolygonF(QRectF(QPointF(left, top), QPointF(right, bottom)));
}

struct Element {
  char kind;  // 'm' move, 'l' line, 'c' curve
  QPointF at;
};
std::vector<Element> elements(const QPainterPath& path) {
  std::vector<Element> out;
  for (int i = 0; i < path.elementCount(); ++i) {
    const QPainterPath::Element e = path.elementAt(i);
    out.push_back({e.isMoveTo() ? 'm' : e.isLineTo() ? 'l' : 'c', QPointF(e.x, e.y)});
  }
  return out;
}

// The strokes of a path as pairs of points (every subpath a move and a line).
std::vector<QLineF> strokes(const QPainterPath& path) {
  std::vector<QLineF> out;
  const std::vector<Element> e = elements(path);
  for (std::size_t i = 0; i + 1 < e.size(); i += 2) {
    EXPECT_EQ(e[i].kind, 'm');
    EXPECT_EQ(e[i + 1].kind, 'l');
    out.emplace_back(e[i].at, e[i + 1].at);
  }
  return out;
}

using Fixture = testing::SceneFixture;

TEST(SoilTexture, SymbolOfEachKind) {
  // One cell at (0, 0): the band is smaller than a step.
  using Lines = std::vector<QLineF>;
  const Lines clay = {{0, 3, 3, 0}, {2, 3, 5, 0}};
  const Lines rock = {{0, 0, 7, 0}, {3, 0, 3, 4}};
  const Lines silt = {{0, 0, 4, 0}};
  struct Case {
    const char* key;
    Lines want;  // empty: dots or nothing
    bool dots;
  };
  const Case cases[] = {
      {"Sand", {}, true},
      {"GRAVEL", {}, true},
      {"sandy gravel", {}, true},
      {"Clayey sand", {}, true},  // sand is looked for before clay
      {"Clay", clay, false},
      {"silty CLAY", clay, false},  // clay before silt
      {"Rock", rock, false},
      {"Silt", silt, false},
      {"Loess", silt, false},
      {"User defined", {}, false},
      {"", {}, false},
  };
  for (const Case& c : cases) {
    Fixture f;
    Texture* t = soil_texture(f.scene, band(0, 0, 1, 1), c.key, QColor("#9FB87A"));
    ASSERT_NE(t, nullptr) << c.key;
    EXPECT_EQ(t->data(DATA_MATERIAL).toString(), "soil-texture") << c.key;
    EXPECT_EQ(t->scene(), &f.scene);
    const QPainterPath& path = t->path();
    if (c.dots) {
      const QList<QPolygonF> subpaths = path.toSubpathPolygons();
      ASSERT_EQ(subpaths.size(), 2) << c.key;
      const QRectF big = subpaths[0].boundingRect(), small = subpaths[1].boundingRect();
      EXPECT_NEAR(big.center().x(), 0, 1e-9);
      EXPECT_NEAR(big.center().y(), 0, 1e-9);
      EXPECT_NEAR(big.width(), 0.6, 1e-9);
      EXPECT_NEAR(small.center().x(), 4, 1e-9);
      EXPECT_NEAR(small.center().y(), 5, 1e-9);
      EXPECT_NEAR(small.width(), 0.46, 1e-9);
      EXPECT_TRUE(subpaths[0].isClosed());
    } else {
      EXPECT_EQ(strokes(path), c.want) << c.key;
    }
  }
}

TEST(SoilTexture, NullKeyGivesAnEmptyTaggedItem) {
  Fixture f;
  Texture* t = soil_texture(f.scene, band(0, 0, 360, 120), QString(), QColor("#E7C66B"));
  ASSERT_NE(t, nullptr);
  EXPECT_TRUE(t->path().isEmpty());
  EXPECT_EQ(t->data(DATA_MATERIAL).toString(), "soil-texture");
  EXPECT_EQ(f.scene.items().size(), 1);
}

TEST(SoilTexture, ItemLook) {
  Fixture f;
  Texture* t = soil_texture(f.scene, band(0, 0, 50, 50), "Sand", QColor("#E7C66B"));
  ASSERT_NE(t, nullptr);
  // #E7C66B 55 % toward #71695D: 166.1, 146.85, 99.3; then alpha 52.
  const QColor ink(166, 147, 99, 52);
  EXPECT_EQ(t->pen().color(), ink);
  EXPECT_DOUBLE_EQ(t->pen().widthF(), 0.65);
  EXPECT_TRUE(t->pen().isCosmetic());
  EXPECT_EQ(t->pen().style(), Qt::SolidLine);
  EXPECT_EQ(t->brush().color(), ink);
  EXPECT_EQ(t->brush().style(), Qt::SolidPattern);
  EXPECT_EQ(t->acceptedMouseButtons(), Qt::NoButton);
  EXPECT_EQ(t->flags(), QGraphicsItem::GraphicsItemFlags());
  EXPECT_EQ(t->zValue(), 0.0);
  EXPECT_EQ(t->pos(), QPointF(0, 0));
  // The clip is the band, closed.
  EXPECT_EQ(t->clip().boundingRect(), QRectF(0, 0, 50, 50));
  EXPECT_TRUE(t->clip().contains(QPointF(25, 25)));
}

// The grid's cells, from the dashes of silt (one per cell, starting at it).
std::map<double, std::vector<double>> rows_of(const Texture& t) {
  std::map<double, std::vector<double>> rows;
  for (const QLineF& s : strokes(t.path())) rows[s.p1().y()].push_back(s.p1().x());
  return rows;
}

TEST(SoilTexture, GridOfABand) {
  struct Case {
    QPolygonF polygon;
    std::size_t rows, cells_even, cells_odd;
    double first_y, first_x, step_x, step_y;
    const char* edge;
  };
  const Case cases[] = {
      {band(0, 0, 360, 120), 10, 28, 28, 0, 0, 13, 13, "the smallest step, 280 cells"},
      {band(-8, 100, 352, 250), 13, 29, 28, 91, -13, 13, 13, "anchored on whole steps"},
      {band(0, 0, 360, 7200), 241, 16, 16, 0, 0, std::sqrt(360.0 * 7200 / 5000), 30,
       "a tall band: 240 rows at most, rows of 16"},
  };
  for (const Case& c : cases) {
    Fixture f;
    Texture* t = soil_texture(f.scene, c.polygon, "silt", QColor("#C2B280"));
    ASSERT_NE(t, nullptr);
    const auto rows = rows_of(*t);
    ASSERT_EQ(rows.size(), c.rows) << c.edge;
    std::size_t r = 0;
    for (const auto& [y, xs] : rows) {
      EXPECT_NEAR(y, c.first_y + c.step_y * r, 1e-9) << c.edge << " row " << r;
      const bool odd = r % 2 == 1;
      ASSERT_EQ(xs.size(), odd ? c.cells_odd : c.cells_even) << c.edge << " row " << r;
      for (std::size_t k = 0; k < xs.size(); ++k)
        EXPECT_NEAR(xs[k], c.first_x + (odd ? 6.5 : 0.0) + c.step_x * k, 1e-9)
            << c.edge << " row " << r << " cell " << k;
      ++r;
    }
  }
}

TEST(SoilTexture, TotalCellsOfTheSmallBand) {
  Fixture f;
  Texture* t = soil_texture(f.scene, band(0, 0, 360, 120), "Silt", QColor("#C2B280"));
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(strokes(t->path()).size(), 280u);
  // Odd rows end at 357.5, within the band; the bounding rectangle is the
  // unclipped symbols': 4 units past the last dash.
  EXPECT_EQ(t->path().boundingRect(), QRectF(0, 0, 361.5, 117));
}

TEST(SoilTexture, NonFiniteBoundsAddNothing) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const QPolygonF polygons[] = {
      QPolygonF({QPointF(0, 0), QPointF(inf, 0), QPointF(0, 10)}),
      QPolygonF({QPointF(0, 0), QPointF(10, -inf), QPointF(0, 10)}),
      QPolygonF({QPointF(0, 0), QPointF(nan, 0), QPointF(0, 10)}),
      QPolygonF({QPointF(0, nan), QPointF(10, 0), QPointF(0, 10)}),
      QPolygonF({QPointF(0, 0), QPointF(10, 0), QPointF(0, nan)}),  // not the first point
  };
  for (const QPolygonF& p : polygons) {
    Fixture f;
    EXPECT_EQ(soil_texture(f.scene, p, "Clay", QColor("#E7C66B")), nullptr);
    EXPECT_TRUE(f.scene.items().isEmpty());
  }
}

TEST(SoilTexture, FarFromTheOriginTheGridStillEnds) {
  // Where a step no longer moves x (or y) the caps end the rows and the grid.
  // Far out a dash may fall onto its own start, and beyond 1e128 a path takes
  // no point at all; the joint of rock runs down from y and stays near 0.
  struct Case {
    double x, y;
    bool symbols_kept;
  };
  const Case cases[] = {{1e17, 0, true},
                        {1e18, 0, true},
                        {1e300, 0, false},
                        {0, 1e300, false},
                        {-1e300, 1e300, false}};
  for (const Case& c : cases) {
    Fixture f;
    Texture* t =
        soil_texture(f.scene, band(c.x, c.y, c.x + 360, c.y + 120), "Rock", QColor("#C2B280"));
    ASSERT_NE(t, nullptr) << c.x << ", " << c.y;
    EXPECT_EQ(t->data(DATA_MATERIAL).toString(), "soil-texture");
    EXPECT_EQ(!t->path().isEmpty(), c.symbols_kept) << c.x << ", " << c.y;
    EXPECT_LE(t->path().elementCount(), 4 * 261 * 261);
  }
}

TEST(SoilTexture, PaintKeepsToTheBand) {
  Fixture f;
  const QPolygonF polygon = band(0, 0, 100, 40);
  Texture* t = soil_texture(f.scene, polygon, "Rock", QColor("#A0816A"));
  ASSERT_NE(t, nullptr);
  QStyleOptionGraphicsItem option;
  struct Case {
    bool clip_before;
    QRectF want_clip;
  };
  const Case cases[] = {
      {false, QRectF(0, 0, 100, 40)},  // the band alone
      {true, QRectF(50, 0, 50, 40)},   // narrows a clip already set, never widens it
  };
  for (const Case& c : cases) {
    testing::RecordingDevice device;
    QPainter painter(&device);
    if (c.clip_before) painter.setClipRect(QRectF(50, -100, 500, 500));
    t->paint(&painter, &option, nullptr);
    ASSERT_EQ(device.drawn().size(), 1u);
    const testing::Drawn& d = device.drawn()[0];
    EXPECT_EQ(d.kind, testing::Drawn::Kind::path);
    EXPECT_EQ(d.path, t->path());
    EXPECT_TRUE(d.clipped);
    EXPECT_EQ(d.clip.boundingRect(), c.want_clip);
    EXPECT_EQ(d.pen, t->pen());
    // Restored afterwards.
    EXPECT_EQ(painter.hasClipping(), c.clip_before);
  }
}

}  // namespace
}  // namespace tarvex::ui
