// Result profiles beside the pile: scale, items and their order, colors by
// series position, thinned markers and the points left undrawn.
#include <gtest/gtest.h>

#include <QGraphicsEllipseItem>
#include <QGraphicsPathItem>
#include <QGraphicsScene>
#include <cmath>
#include <limits>
#include <vector>

#include "base/errors.h"
#include "scene_fixture.h"
#include "ui/drawing/canvas_results/result_profile.h"

namespace tarvex::ui {
namespace {

using base::Json;

constexpr double INF = std::numeric_limits<double>::infinity();
constexpr double NA_N = std::numeric_limits<double>::quiet_NaN();

// The 2-D drawing's mapping: distances down the scene at 12 units per metre,
// offsets to the right of an axis at x = 100.
QPointF along_2d(double d, double o) { return QPointF(100 + o, d * 12); }

// Gives the form the drawing reads: the name, then a list of [distance, value] pairs, distance
// first.
Json series(const std::string& name, std::vector<std::pair<double, double>> points) {
  // Starts as an empty array, since a default Json is null. A series without points then still
  // carries a list, which the skipped-series case relies on.
  Json p = Json::array();
  for (auto [d, v] : points) p.push_back(Json::array({d, v}));
  return Json::array({name, p});
}

Json record(std::vector<Json> all) {
  Json s = Json::array();
  for (Json& one : all) s.push_back(std::move(one));
  return Json{{"label", "Axial force (kN)"}, {"series", s}};
}

// A fresh scene for one drawing. The defaults fix the numbers used below: the peak value lies 72
// units from the axis, and a length of 20 ends the baseline at y = 20 x 12 = 240.
struct ProfileScene : testing::SceneFixture {
  // Bottom item first, so an index in this list is the place in the painting order.
  // QGraphicsScene::items() without an argument lists the topmost first.
  QList<QGraphicsItem*> items() const { return scene.items(Qt::AscendingOrder); }
  void draw(const Json& selection, double width = 72, double length = 20) {
    draw_profile(scene, selection, along_2d, width, length);
  }
};

// The tag slot names the part an item plays. The next slot, RESULT_TAG + 1, carries the series
// itself and is set on the curve but not on the glow.
QString role(const QGraphicsItem* item) { return item->data(RESULT_TAG).toString(); }

// Moves and lines are one path element each, so for these straight-line paths the elements are
// exactly the corners. A curved path would add its control points.
std::vector<QPointF> vertices(const QGraphicsPathItem* item) {
  std::vector<QPointF> out;
  const QPainterPath& p = item->path();
  for (int i = 0; i < p.elementCount(); ++i) out.emplace_back(p.elementAt(i).x, p.elementAt(i).y);
  return out;
}

// A null selection, an empty object and an empty series list draw nothing at all, not even the
// baseline. An object that has other keys but lacks "series" is an error instead, see
// MalformedRecordsFail.
TEST(DrawProfile, NothingWithoutSeries) {
  const Json nothing[] = {Json(), Json::object(), Json{{"label", "x"}, {"series", Json::array()}}};
  for (const Json& selection : nothing) {
    ProfileScene f;
    f.draw(selection);
    EXPECT_TRUE(f.scene.items().isEmpty()) << selection.dump();
  }
}

TEST(DrawProfile, OneSeriesItemsInOrder) {
  ProfileScene f;
  const Json one = series("LC 1", {{0, 0}, {10, 50}, {20, -100}});
  f.draw(record({one}));
  const QList<QGraphicsItem*> items = f.items();
  ASSERT_EQ(items.size(), 6);
  const QString roles[] = {"baseline", "glow", "curve", "marker", "marker", "marker"};
  // The first three items share z 40, where Qt stacks by order of insertion: the glow must be
  // added before the curve to lie under it. Markers at 41 stay above both.
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(role(items[i]), roles[i]) << i;
    EXPECT_EQ(items[i]->zValue(), i < 3 ? 40.0 : 41.0) << i;
    // With no accepted button, an item receives no mouse press of its own.
    EXPECT_EQ(items[i]->acceptedMouseButtons(), Qt::NoButton) << i;
  }

  // Baseline: dotted #78828A 0.8 px from the head to the length, no fill.
  auto* baseline = static_cast<QGraphicsPathItem*>(items[0]);
  // Offset 0 puts both ends on the axis at x = 100.
  EXPECT_EQ(vertices(baseline), (std::vector<QPointF>{{100, 0}, {100, 240}}));
  EXPECT_EQ(baseline->pen().color(), QColor("#78828A"));
  EXPECT_DOUBLE_EQ(baseline->pen().widthF(), 0.8);
  EXPECT_TRUE(baseline->pen().isCosmetic());
  EXPECT_EQ(baseline->pen().style(), Qt::DotLine);
  EXPECT_EQ(baseline->brush().style(), Qt::NoBrush);

  // Peak 100 at 72 px: offsets 0, 36 and -72.
  const std::vector<QPointF> drawn = {{100, 0}, {136, 120}, {28, 240}};
  auto* glow = static_cast<QGraphicsPathItem*>(items[1]);
  auto* curve = static_cast<QGraphicsPathItem*>(items[2]);
  EXPECT_EQ(vertices(glow), drawn);
  EXPECT_EQ(vertices(curve), drawn);
  // The curve's own colour at alpha 46, in a wider pen, over the same vertices.
  EXPECT_EQ(glow->pen().color(), QColor(0x0A, 0x4D, 0x8C, 46));
  EXPECT_DOUBLE_EQ(glow->pen().widthF(), 6.0);
  EXPECT_EQ(curve->pen().color(), QColor("#0A4D8C"));
  EXPECT_DOUBLE_EQ(curve->pen().widthF(), 1.6);
  for (auto* path : {glow, curve}) {
    EXPECT_TRUE(path->pen().isCosmetic());
    EXPECT_EQ(path->pen().style(), Qt::SolidLine);
    EXPECT_EQ(path->brush().style(), Qt::NoBrush);
  }
  // The curve carries its whole series as given, so the values can be read back from the item. The
  // glow has no such data.
  EXPECT_EQ(curve->data(RESULT_TAG + 1).value<Json>(), one);
  EXPECT_FALSE(glow->data(RESULT_TAG + 1).isValid());

  // A marker's place is its pos() and its rectangle is centred on the item's own origin. As it
  // ignores transformations, it stays 5 px wide at any zoom and still sits on its point; a place
  // written into the rectangle would drift off when the view is scaled.
  for (int i = 0; i < 3; ++i) {
    auto* marker = dynamic_cast<QGraphicsEllipseItem*>(items[3 + i]);
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker->pos(), drawn[i]);
    EXPECT_EQ(marker->rect(), QRectF(-2.5, -2.5, 5, 5));
    EXPECT_EQ(marker->pen(), QPen(QColor("#0A4D8C")));
    // The pen needs no cosmetic flag, because the ignored transformation already keeps its width
    // constant.
    EXPECT_FALSE(marker->pen().isCosmetic());
    EXPECT_EQ(marker->brush(), QBrush(QColor("white")));
    EXPECT_TRUE(marker->flags() & QGraphicsItem::ItemIgnoresTransformations);
  }
}

TEST(DrawProfile, MarkersThinned) {
  struct Case {
    int n;
    std::size_t markers, step;
  };
  // The cases fit a step of n / 18 rounded down, but at least 1: 35 / 18 gives 1 and keeps all 35
  // markers, 36 / 18 gives 2 and leaves 18, 53 still has step 2 and 27 markers, 54 / 18 gives 3
  // and leaves 18.
  const Case cases[] = {{1, 1, 1}, {35, 35, 1}, {36, 18, 2}, {40, 20, 2}, {53, 27, 2}, {54, 18, 3}};
  for (const Case& c : cases) {
    ProfileScene f;
    std::vector<std::pair<double, double>> points;
    for (int i = 0; i < c.n; ++i) points.emplace_back(i * 0.5, 10.0 + i);
    f.draw(record({series("S", points)}));
    std::vector<QPointF> at;
    for (QGraphicsItem* item : f.items())
      if (role(item) == "marker") at.push_back(item->pos());
    ASSERT_EQ(at.size(), c.markers) << c.n;
    // Marker k belongs to point k x step. The first point is therefore marked in each case, but
    // the last may not be: of 36 points the last marker is on index 34, not 35.
    for (std::size_t k = 0; k < at.size(); ++k)
      EXPECT_DOUBLE_EQ(at[k].y(), points[k * c.step].first * 12) << c.n << " marker " << k;
  }
}

TEST(DrawProfile, InfiniteDistanceMidSeries) {
  ProfileScene f;
  // A point without a finite distance has no place in the scene. The curve runs straight from the
  // point before it to the point after it, without a break.
  const Json one = series("LC 1", {{0, 10}, {INF, -200}, {20, 100}});
  f.draw(record({one}));
  const QList<QGraphicsItem*> items = f.items();
  ASSERT_EQ(items.size(), 5);  // baseline, glow, curve, two markers
  auto* curve = static_cast<QGraphicsPathItem*>(items[2]);
  // The undrawn point still sets the peak (200): offsets 3.6 and 36.
  EXPECT_EQ(vertices(curve), (std::vector<QPointF>{{103.6, 0}, {136, 240}}));
  EXPECT_EQ(role(items[3]), "marker");
  EXPECT_EQ(items[4]->pos(), QPointF(136, 240));
  EXPECT_EQ(curve->data(RESULT_TAG + 1).value<Json>(), one);  // all three points
}

// The colour follows a series' position in the record, not the number of curves drawn so far.
// Otherwise a series would change colour when one before it has nothing to draw.
TEST(DrawProfile, SeriesColorsCountSkippedSeries) {
  struct Case {
    std::vector<Json> series;
    std::vector<QColor> curves;
    const char* edge;
  };
  // In the first two rows B is at position 1 and takes the second colour although it is the only
  // curve. In the last row there are six colours, so position 6 wraps: 6 mod 6 = 0.
  const Case cases[] = {
      {{series("empty", {}), series("B", {{0, 1}, {1, 2}})}, {"#B5462E"}, "no points"},
      {{series("off", {{INF, 5}, {NA_N, 1}}), series("B", {{0, 1}})},
       {"#B5462E"},
       "no finite distance"},
      {{series("1", {{0, 1}}), series("2", {{0, 1}}), series("3", {{0, 1}}), series("4", {{0, 1}}),
        series("5", {{0, 1}}), series("6", {{0, 1}}), series("7", {{0, 1}})},
       {"#0A4D8C", "#B5462E", "#2E7D52", "#C8821A", "#7A4FB5", "#1873CF", "#0A4D8C"},
       "the seventh takes the first colour"},
  };
  for (const Case& c : cases) {
    ProfileScene f;
    f.draw(record(c.series));
    // Comparing the whole list also checks the number of curves, so a skipped series must leave no
    // curve item behind.
    std::vector<QColor> curves;
    for (QGraphicsItem* item : f.items())
      if (role(item) == "curve")
        curves.push_back(static_cast<QGraphicsPathItem*>(item)->pen().color());
    EXPECT_EQ(curves, c.curves) << c.edge;
  }
}

// A series with a look of its own (a combined capacity's part) keeps it
// beside the pile: the chart's colour and the method's line; the glow stays
// solid. A look that cannot be read counts as none.
TEST(DrawProfile, ASeriesLookGivesItsColorAndLine) {
  // The look is an optional third entry after the name and the points.
  Json shaft = series("Shaft", {{0, 1}, {10, 2}});
  shaft.push_back(Json{{"color", "#30343B"}, {"line", "dash"}});
  // Both parts of this look are unreadable. The colour falls back to the one for position 1 and
  // the line to solid, without an error.
  Json odd = series("Odd", {{0, 1}, {10, 3}});
  odd.push_back(Json{{"color", "not a colour"}, {"line", "zigzag"}});
  ProfileScene f;
  f.draw(record({shaft, odd}));
  std::vector<QPen> curves, glows;
  for (QGraphicsItem* item : f.items()) {
    if (role(item) == "curve") curves.push_back(static_cast<QGraphicsPathItem*>(item)->pen());
    if (role(item) == "glow") glows.push_back(static_cast<QGraphicsPathItem*>(item)->pen());
  }
  ASSERT_EQ(curves.size(), 2u);
  EXPECT_EQ(curves[0].color(), QColor("#30343B"));
  EXPECT_EQ(curves[0].style(), Qt::DashLine);
  EXPECT_EQ(glows[0].style(), Qt::SolidLine);
  EXPECT_EQ(curves[1].color(), QColor("#B5462E"));  // its position's colour
  EXPECT_EQ(curves[1].style(), Qt::SolidLine);
  // The second argument is the series' position. The stored look wins over the colour of position
  // 0.
  const SeriesLook look = series_look(shaft, 0);
  EXPECT_EQ(look.color, QColor("#30343B"));
  EXPECT_EQ(look.line, Qt::DashLine);
  // look_record writes the same color and line form that a series carries as its third entry.
  EXPECT_EQ(look_record("#2863AD", 6), (Json{{"color", "#2863AD"}, {"line", "dash"}}));
}

// The peak is 0 here, and dividing by it would give 0 / 0 = NaN. The offsets have to come out as 0
// instead, so that the vertices and markers lie at x = 100.
TEST(DrawProfile, AllZerosLieOnTheBaseline) {
  ProfileScene f;
  f.draw(record({series("Z", {{0, 0}, {5, 0}, {20, 0}})}));
  for (QGraphicsItem* item : f.items()) {
    // Markers are ellipse items placed by pos(); the other roles are path items. The role has to
    // be checked before the cast below.
    if (role(item) == "marker") {
      EXPECT_EQ(item->pos().x(), 100.0);
    } else {
      for (const QPointF& p : vertices(static_cast<QGraphicsPathItem*>(item)))
        EXPECT_EQ(p.x(), 100.0) << role(item).toStdString();
    }
  }
}

TEST(DrawProfile, OnePointAndZeroLength) {
  ProfileScene f;
  // A single value is its own peak, so 5 lies at the full 72: x = 172. The distance 20 is beyond
  // the length 0 and is drawn all the same, at y = 240.
  f.draw(record({series("Tip", {{20, 5}})}), 72, 0);
  const QList<QGraphicsItem*> items = f.items();
  ASSERT_EQ(items.size(), 4);
  // A line to the point it starts from adds nothing to a path.
  EXPECT_EQ(vertices(static_cast<QGraphicsPathItem*>(items[0])), (std::vector<QPointF>{{100, 0}}));
  // One point makes a path of a single move; the curve item is still added and keeps its place
  // before the marker.
  EXPECT_EQ(vertices(static_cast<QGraphicsPathItem*>(items[2])),
            (std::vector<QPointF>{{172, 240}}));
  EXPECT_EQ(items[3]->pos(), QPointF(172, 240));
}

TEST(DrawProfile, NonFiniteValuesLeftOutOfThePeak) {
  // A NaN or infinite value is neither drawn nor counted: the peak stays 50.
  for (double odd : {NA_N, INF, -INF}) {
    ProfileScene f;
    // With the peak at 50, 25 gives 25 / 50 x 72 = 36 and -50 gives -72. This differs from a point
    // with an infinite distance, whose finite value still counts toward the peak.
    f.draw(record({series("A", {{0, 25}, {10, odd}, {20, -50}})}));
    const QList<QGraphicsItem*> items = f.items();
    // Guards the index 2 below; the number of markers is not checked here.
    ASSERT_GE(items.size(), 3);
    EXPECT_EQ(vertices(static_cast<QGraphicsPathItem*>(items[2])),
              (std::vector<QPointF>{{136, 0}, {28, 240}}))
        << odd;
  }
}

TEST(DrawProfile, MalformedRecordsFail) {
  struct Case {
    Json selection;
    bool lookup;  // else a WrongTypeError
  };
  // A missing key is a lookup error; a value of the wrong kind, a point with too few numbers and a
  // number given as text are type errors. Json::array is spelled out because a braced list of
  // pairs that start with a text would become an object.
  const Case cases[] = {
      {Json{{"label", "x"}}, true},
      {Json{{"series", "none"}}, false},
      {Json{{"series", Json::array({"not a pair"})}}, false},
      {Json{{"series", Json::array({Json::array({"A", Json::array({Json::array({1})})})})}}, false},
      {Json{{"series", Json::array({Json::array({"A", Json::array({Json::array({1, "5"})})})})}},
       false},
  };
  for (const Case& c : cases) {
    ProfileScene f;
    if (c.lookup) EXPECT_THROW(f.draw(c.selection), NotFoundError) << c.selection.dump();
    else EXPECT_THROW(f.draw(c.selection), WrongTypeError) << c.selection.dump();
  }
}

}  // namespace
}  // namespace tarvex::ui
