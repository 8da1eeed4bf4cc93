// The drawings' paint box: colour mixing, the earth tint, the soil-band and
// pile-section gradients and the aliased 3-D face.
#include <gtest/gtest.h>

#include <QGraphicsScene>
#include <QImage>
#include <QLinearGradient>
#include <QStyleOptionGraphicsItem>
#include <cmath>
#include <vector>

#include "recording_painter.h"
#include "support/qt_app.h"
#include "ui/drawing/canvas_materials/drawing_colors.h"

namespace tarvex::ui {
namespace {

struct Rgba {
  int r, g, b, a;
  bool operator==(const Rgba&) const = default;
};
Rgba rgba(const QColor& c) { return {c.red(), c.green(), c.blue(), c.alpha()}; }
std::ostream& operator<<(std::ostream& os, const Rgba& c) {
  return os << "(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")";
}

TEST(Blend, Channels) {
  struct Case {
    QColor first, second;
    double amount;
    Rgba want;
    const char* edge;
  };
  const Case cases[] = {
      {QColor("#123456"), QColor("#ABCDEF"), 0.0, {0x12, 0x34, 0x56, 255}, "amount 0: first"},
      {QColor("#123456"), QColor("#ABCDEF"), 1.0, {0xAB, 0xCD, 0xEF, 255}, "amount 1: second"},
      {QColor(200, 10, 90, 40), QColor(3, 250, 7, 220), 1.0, {3, 250, 7, 220}, "alpha too"},
      {QColor("#000000"), QColor("#010101"), 0.5, {0, 0, 0, 255}, "0.5 goes to even 0"},
      {QColor("#010101"), QColor("#020202"), 0.5, {2, 2, 2, 255}, "1.5 goes to even 2"},
      {QColor(10, 20, 30, 0), QColor("#FFFFFF"), 0.5, {132, 138, 142, 128}, "alpha mixed"},
      {QColor("#FFFFFF"), QColor("#000000"), 0.25, {191, 191, 191, 255}, "downward difference"},
      {QColor("#123456"), QColor("#ABCDEF"), std::nan(""), {0x12, 0x34, 0x56, 255}, "NaN: first"},
      {QColor("#123456"), QColor("#ABCDEF"), 3.0, {0xAB, 0xCD, 0xEF, 255}, "beyond 1: second"},
  };
  for (const Case& c : cases) EXPECT_EQ(rgba(blend(c.first, c.second, c.amount)), c.want) << c.edge;
  // Color texts go in as colors.
  EXPECT_EQ(rgba(blend("#000000", "#FFFFFF", 1.0)), (Rgba{255, 255, 255, 255}));
}

TEST(Blend, EarthTint) {
  struct Case {
    const char* color;
    const char* want;
  };
  const Case cases[] = {
      {"#B9B3A7", "#b9b3a7"},  // the earth grey is its own tint
      {"#FFFFFF", "#efeeeb"},
      {"#000000", "#2b2926"},
      {"#E7C66B", "#dcc279"},
  };
  for (const Case& c : cases) EXPECT_EQ(earth_color(QColor(c.color)).name(), c.want) << c.color;
  // A translucent colour moves 23 % of the way toward opaque: 0 + 255 x 0.23 = 58.65.
  EXPECT_EQ(earth_color(QColor(0, 0, 0, 0)).alpha(), 59);
}

// The stops of a brush's linear gradient as (position, #rrggbb), and its ends.
struct Gradient {
  std::vector<std::pair<double, QString>> stops;
  QPointF start, stop;
};
Gradient gradient_of(const QBrush& brush) {
  Gradient out;
  const auto* g = static_cast<const QLinearGradient*>(brush.gradient());
  if (brush.style() != Qt::LinearGradientPattern || !g) {
    ADD_FAILURE() << "not a linear gradient";
    return out;
  }
  for (const QGradientStop& s : g->stops()) out.stops.emplace_back(s.first, s.second.name());
  out.start = g->start();
  out.stop = g->finalStop();
  EXPECT_EQ(g->spread(), QGradient::PadSpread);
  EXPECT_EQ(g->coordinateMode(), QGradient::LogicalMode);
  return out;
}

TEST(SoilBrush, StopsWhateverTheBand) {
  // Base #DCC279; green of the first stop is 224.5 before rounding: 224 (E0).
  const std::vector<std::pair<double, QString>> want = {
      {0.0, "#eee0bc"}, {0.2, "#e9d8a9"}, {1.0, "#e4cf96"}};
  const std::pair<double, double> bands[] = {{0, 120}, {-36.5, 250.25}, {1e6, 1e6 + 12}};
  for (auto [top, bottom] : bands) {
    const Gradient g = gradient_of(soil_brush(QColor("#E7C66B"), top, bottom));
    EXPECT_EQ(g.stops, want) << top;
    EXPECT_EQ(g.start.y(), top);
    EXPECT_EQ(g.stop.y(), bottom);
    EXPECT_EQ(g.start.x(), g.stop.x());  // vertical
  }
}

TEST(PileBrush, SteelAndConcrete) {
  const std::vector<double> positions = {0, 0.24, 0.43, 0.78, 1};
  const std::vector<QString> steel = {"#6f7f8b", "#bcc6cc", "#e6ecef", "#8d9ba5", "#64737e"};
  const std::vector<QString> concrete = {"#8e9699", "#cfd2d0", "#e4e5df", "#bcc1be", "#8d9696"};
  struct Case {
    double left, right;
    bool metallic;
    const std::vector<QString>& colors;
  };
  const Case cases[] = {
      {-3.6, 3.6, true, steel},
      {-3.6, 3.6, false, concrete},
      {10, -2, false, concrete},  // reversed: the same stops run from right to left
      {10, -2, true, steel},
  };
  for (const Case& c : cases) {
    const Gradient g = gradient_of(pile_brush(c.left, c.right, c.metallic));
    ASSERT_EQ(g.stops.size(), 5u);
    for (std::size_t i = 0; i < 5; ++i) {
      EXPECT_DOUBLE_EQ(g.stops[i].first, positions[i]);
      EXPECT_EQ(g.stops[i].second, c.colors[i]) << i;
    }
    EXPECT_EQ(g.start, QPointF(c.left, 0.0));
    EXPECT_EQ(g.stop, QPointF(c.right, 0.0));
  }
  // Concrete by default.
  EXPECT_EQ(gradient_of(pile_brush(0, 1)).stops.front().second, "#8e9699");
}

TEST(SolidFace, PaintsAliasedAndRestoresTheHint) {
  testing::qt_app();
  SolidFace face(QPolygonF({QPointF(0, 0), QPointF(10, 0), QPointF(0, 10)}));
  face.setBrush(QColor("#8D9BA5"));
  face.setPen(Qt::NoPen);
  testing::RecordingDevice device;
  QPainter painter(&device);
  painter.setRenderHint(QPainter::Antialiasing, true);
  QStyleOptionGraphicsItem option;
  face.paint(&painter, &option, nullptr);
  EXPECT_TRUE(painter.testRenderHint(QPainter::Antialiasing));
  ASSERT_EQ(device.drawn().size(), 1u);
  const testing::Drawn& d = device.drawn()[0];
  EXPECT_EQ(d.kind, testing::Drawn::Kind::polygon);
  EXPECT_EQ(d.points, face.polygon());
  EXPECT_FALSE(d.antialiased);
  EXPECT_EQ(d.brush.color().name(), "#8d9ba5");
}

// Two opaque faces split a square along its diagonal and are painted as the
// view paints, antialiased. Returns the pixels inside the square that are not
// the faces' colour.
int seam_pixels(bool solid) {
  QGraphicsScene scene;
  const QPolygonF upper({QPointF(0, 0), QPointF(40, 0), QPointF(0, 40)});
  const QPolygonF lower({QPointF(40, 0), QPointF(40, 40), QPointF(0, 40)});
  for (const QPolygonF& poly : {upper, lower}) {
    QGraphicsPolygonItem* item = solid ? new SolidFace(poly) : new QGraphicsPolygonItem(poly);
    item->setBrush(QColor("#B5462E"));
    item->setPen(Qt::NoPen);
    scene.addItem(item);
  }
  QImage image(40, 40, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing, true);
  scene.render(&painter, QRectF(0, 0, 40, 40), QRectF(0, 0, 40, 40));
  painter.end();
  int seams = 0;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 40; ++x) seams += image.pixelColor(x, y) != QColor("#B5462E");
  return seams;
}

TEST(SolidFace, SharedEdgeWithoutSeam) {
  testing::qt_app();
  EXPECT_EQ(seam_pixels(true), 0);
  // The same faces as plain polygon items let the background through.
  EXPECT_GT(seam_pixels(false), 0);
}

}  // namespace
}  // namespace tarvex::ui
