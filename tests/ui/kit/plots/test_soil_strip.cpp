// The soil strip: bands at the plot's pixels of each layer's top and bottom,
// through zoom and pan, either axis direction, elevations and units.
#include <gtest/gtest.h>

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>
#include <memory>
#include <vector>

#include <qcustomplot.h>

#include "base/errors.h"
#include "base/json.h"
#include "support/qt_app.h"
#include "ui/drawing/soil_strip/soil_strip.h"
#include "ui/kit/plots/plot_style.h"
#include "ui/kit/widgets/data_plot.h"

using namespace tarvex::ui;
using tarvex::base::Json;

namespace {

// Builds the parts of a project used here: the depth or elevation options, two materials "a" and
// "b", and the layers from the top down. A layer with another material id has no color or name to
// draw with.
Json project(Json layers, bool use_elevation = false, double surface = 0.0) {
  return {{"options", {{"use_elevation", use_elevation}, {"surface_elevation", surface}}},
          {"materials",
           {{{"id", "a"}, {"name", "Soft clay"}, {"color", "#E7C66B"}},
            {{"id", "b"}, {"name", "Dense sand"}, {"color", "#9FB87A"}}}},
          {"layers", std::move(layers)}};
}

Json layer(double thickness, const char* material) {
  return {{"thickness", thickness}, {"material_id", material}};
}

// A strip that records each band it paints.
class RecordingStrip : public SoilStrip {
 public:
  using SoilStrip::SoilStrip;
  // Grows with every paint event, so Scene::paint clears it first; otherwise bands of earlier
  // paints would be compared too.
  std::vector<Band> painted;
  // Counts paint events even when no band is drawn, which tells "painted nothing" from "was not
  // painted".
  int paints = 0;

 protected:
  void paintEvent(QPaintEvent* event) override {
    ++paints;
    SoilStrip::paintEvent(event);
  }
  void paint_band(QPainter& painter, const Band& band) override {
    painted.push_back(band);
    SoilStrip::paint_band(painter, band);
  }
};

// A window with the plot at the left and the strip 17 px lower than the top
// of the plot, in a box of its own, so strip and plot pixels differ.
struct Scene {
  // The strip keeps a reference to the project, so it is given the member doc and not the
  // parameter, which dies with the constructor.
  explicit Scene(Json p, std::string system = "SI") : doc(std::move(p)) {
    auto* row = new QHBoxLayout(&window);
    // Four different margins, so an offset taken from the wrong side gives a wrong pixel instead
    // of passing by chance.
    row->setContentsMargins(11, 13, 5, 7);
    plot = make_plot("q (kN)", "Depth (m)");
    row->addWidget(plot, 1);
    holder = new QWidget;
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 17, 0, 0);
    strip = new RecordingStrip(plot, doc, std::move(system));
    column->addWidget(strip);
    row->addWidget(holder);
    window.resize(700, 500);
    window.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    // The replot lays out the axis rectangle at the window's final size; before it, coordToPixel
    // would work with old pixels.
    plot->replot();
  }

  // The strip y of a plot value, worked out from the widget positions.
  int y(double value) const { return qRound(plot->yAxis->coordToPixel(value)) + shift(); }
  // The plot's y is measured in the window and the strip's in its holder, so the holder's own y is
  // added first. With both at the top margin of 13 px, this gives 13 - (13 + 17) = -17.
  int shift() const { return plot->y() - (holder->y() + strip->y()); }
  // The data area's edges: the pixels of the y range's ends.
  int upper() const {
    // The smaller pixel is the upper edge whichever way the axis runs: with depth downward it
    // belongs to the low end of the range, otherwise to the high end.
    return std::min(y(plot->yAxis->range().lower), y(plot->yAxis->range().upper));
  }
  int lower() const {
    return std::max(y(plot->yAxis->range().lower), y(plot->yAxis->range().upper));
  }

  // The bands of layers (top, bottom) in m, cut at the data area, those
  // with no height left out.
  std::vector<QRect> expected(const std::vector<std::pair<double, double>>& layers) const {
    // Each edge is rounded to a pixel before the height is taken, so neighboring bands meet
    // without a gap or an overlap.
    std::vector<QRect> out;
    for (auto [top, bottom] : layers) {
      int a = y(top), b = y(bottom);
      // With y upward a layer's top in depth has the larger pixel, so the ends are swapped before
      // they are cut.
      if (a > b) std::swap(a, b);
      a = std::max(a, upper());
      b = std::min(b, lower());
      // A layer wholly outside the view ends with b at or below a after the cuts and is left out.
      // The band starts 3 px from the left and ends 4 px before the right edge.
      if (b > a) out.push_back(QRect(3, a, SoilStrip::WIDTH - 7, b - a));
    }
    return out;
  }

  std::vector<QRect> paint() {
    strip->painted.clear();
    // repaint paints before it returns, while update would only queue the event and leave the list
    // empty here. It needs a visible strip, which the constructor ensures.
    strip->repaint();
    std::vector<QRect> out;
    for (const SoilStrip::Band& band : strip->painted) out.push_back(band.rect);
    return out;
  }

  // Members are destroyed in reverse order: the window goes first and takes plot and strip with
  // it, while doc, which the strip refers to, is still alive.
  QApplication& app = tarvex::testing::qt_app();  // before any widget
  Json doc;
  QWidget window;
  QCustomPlot* plot = nullptr;
  QWidget* holder = nullptr;
  RecordingStrip* strip = nullptr;
};

}  // namespace

TEST(SoilStrip, BandsFollowTheDepthAxisThroughZoomAndPan) {
  for (bool downward : {true, false}) {
    Scene s(project({layer(5, "a"), layer(10, "b"), layer(3, "nowhere"), layer(7, "a")}));
    s.plot->yAxis->setRangeReversed(downward);
    s.plot->yAxis->setRange(0, 30);
    s.plot->replot();
    // If strip and plot had the same origin, a strip that ignored the offset would pass as well.
    ASSERT_NE(s.shift(), 0);
    // The layer from 15 to 18 m has an unknown material. It is not drawn but still pushes the next
    // one down to 18 m.
    const std::vector<std::pair<double, double>> drawn = {{0, 5}, {5, 15}, {18, 25}};
    EXPECT_EQ(s.paint(), s.expected(drawn)) << downward;
    ASSERT_EQ(s.strip->painted.size(), 3u);  // the unknown material leaves a gap
    EXPECT_EQ(s.strip->painted[0].name, "Soft clay");
    EXPECT_EQ(s.strip->painted[1].color, QColor("#9FB87A"));

    // Each end moves halfway toward 10: 10 - 10 * 0.5 = 5 and 10 + 20 * 0.5 = 20. No replot
    // follows, so the strip must read the range itself.
    s.plot->yAxis->scaleRange(0.5, 10);  // zoom in: 5 .. 20
    EXPECT_EQ(s.paint(), s.expected(drawn)) << downward;
    EXPECT_EQ(s.strip->painted.size(), 2u) << "the layer ending at 5 m has left the view";

    s.plot->yAxis->moveRange(-3.5);  // pan: 1.5 .. 16.5, the first layer cut at its edge
    EXPECT_EQ(s.paint(), s.expected(drawn)) << downward;
    ASSERT_EQ(s.strip->painted.size(), 2u);
    EXPECT_EQ(s.strip->painted[0].rect.height(), std::abs(s.y(5) - s.y(1.5)));
    EXPECT_EQ(s.strip->bands().size(), 2);
  }
}

TEST(SoilStrip, RepaintsOnRangeChangeAndReplot) {
  Scene s(project({layer(5, "a")}));
  // Runs the paints still waiting from the window's opening, so that they are not taken for an
  // answer to the range change.
  QApplication::processEvents();
  int before = s.strip->paints;
  s.plot->yAxis->setRange(0, 12);
  QApplication::processEvents();
  EXPECT_GT(s.strip->paints, before);
  before = s.strip->paints;
  s.plot->replot();
  QApplication::processEvents();
  EXPECT_GT(s.strip->paints, before);
}

TEST(SoilStrip, ElevationsAndUnits) {
  const double ft = 3.280839895013123;
  struct Case {
    bool use;
    std::string system;
    double top, bottom;  // the plot values of the 5 m layer
  };
  // The 5 m layer under a surface at 100 m spans elevations 100 to 95, so its top has the larger
  // value. Without elevations the surface must be ignored, although 100 is passed in every case.
  const Case cases[] = {{true, "US", 100 * ft, 95 * ft},
                        {false, "US", 0, 5 * ft},
                        {true, "SI", 100, 95},
                        {false, "SI", 0, 5}};
  for (const Case& c : cases) {
    Scene s(project({layer(5, "a")}, c.use, 100.0), c.system);
    EXPECT_DOUBLE_EQ(s.strip->plotted(0), c.top);
    EXPECT_DOUBLE_EQ(s.strip->plotted(5), c.bottom);
    s.plot->yAxis->setRangeReversed(!c.use);
    // The 20 units added at each side keep the band clear of the edges, so its full height is
    // compared.
    s.plot->yAxis->setRange(std::min(c.top, c.bottom) - 20, std::max(c.top, c.bottom) + 20);
    EXPECT_EQ(s.paint(), s.expected({{c.top, c.bottom}})) << c.system << c.use;
  }
  EXPECT_NEAR(100 * ft, 328.08, 0.005);
  EXPECT_NEAR(95 * ft, 311.68, 0.005);
  EXPECT_NEAR(5 * ft, 16.40, 0.005);
}

TEST(SoilStrip, NamesFrom23Pixels) {
  Scene s(project({layer(22, "a"), layer(23, "b")}));
  const int h = s.plot->axisRect()->height();
  ASSERT_GT(h, 60);
  s.plot->yAxis->setRangeReversed(true);
  // At this scale thickness in metres equals height in pixels, so the layers land on both sides of
  // the limit. They end at 45 m, so a data area above 60 px cuts neither.
  s.plot->yAxis->setRange(0, h);  // one pixel per metre
  s.paint();
  ASSERT_EQ(s.strip->painted.size(), 2u);
  EXPECT_EQ(s.strip->painted[0].rect.height(), 22);
  EXPECT_FALSE(s.strip->painted[0].named);
  EXPECT_EQ(s.strip->painted[1].rect.height(), 23);
  EXPECT_TRUE(s.strip->painted[1].named);
}

TEST(SoilStrip, NoLayersNothingPainted) {
  Scene s(project(Json::array()));
  EXPECT_TRUE(s.paint().empty());
  EXPECT_TRUE(s.strip->bands().isEmpty());
  EXPECT_GT(s.strip->paints, 0);
}

TEST(SoilStrip, LaterMaterialRowWins) {
  Json p = project({layer(5, "a")});
  // Two rows now share the id "a"; both name and color must come from the later one.
  p["materials"].push_back({{"id", "a"}, {"name", "Stiff clay"}, {"color", "#112233"}});
  Scene s(std::move(p));
  s.plot->yAxis->setRange(0, 10);
  s.paint();
  ASSERT_EQ(s.strip->painted.size(), 1u);
  EXPECT_EQ(s.strip->painted[0].name, "Stiff clay");
  EXPECT_EQ(s.strip->painted[0].color, QColor("#112233"));
}

TEST(SoilStrip, WidthAndTooltip) {
  Scene s(project({layer(5, "a")}));
  EXPECT_EQ(s.strip->width(), 108);
  EXPECT_EQ(s.strip->minimumWidth(), 108);
  EXPECT_EQ(s.strip->maximumWidth(), 108);
  EXPECT_EQ(s.strip->toolTip(), "Soil layers aligned with the depth axis");
}

TEST(WithSoilStrip, FollowsTheDataPlotsPlotOrThePlotItself) {
  tarvex::testing::qt_app();
  const Json p = project({layer(5, "a")});
  auto* dp = new DataPlot("q (kN)", "Depth (m)");
  // The panel takes the widget over, so the smart pointer frees both. It is declared after p
  // because the strip holds the address of p, and so is destroyed before it.
  std::unique_ptr<SoilStripPanel> panel(with_soil_strip(dp, p, "SI"));
  ASSERT_NE(panel->soil_strip, nullptr);
  EXPECT_EQ(panel->soil_strip->plot, dp->plot);
  EXPECT_EQ(panel->soil_strip->parent(), panel.get());
  EXPECT_EQ(&panel->soil_strip->project, &p);
  auto* row = qobject_cast<QHBoxLayout*>(panel->layout());
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->spacing(), 3);
  EXPECT_EQ(row->contentsMargins(), QMargins(0, 0, 0, 0));
  ASSERT_EQ(row->count(), 2);
  EXPECT_EQ(row->itemAt(0)->widget(), dp);
  // The plot takes all the extra width, while the strip keeps its own.
  EXPECT_EQ(row->stretch(0), 1);
  EXPECT_EQ(row->itemAt(1)->widget(), panel->soil_strip);
  EXPECT_EQ(row->stretch(1), 0);

  QCustomPlot* pw = make_plot();
  std::unique_ptr<SoilStripPanel> direct(with_soil_strip(pw, p, "US"));
  EXPECT_EQ(direct->soil_strip->plot, pw);
  EXPECT_EQ(direct->soil_strip->system, "US");

  QLabel other;
  // The label is on the stack, so the call must refuse it before making it a child of a panel,
  // which would delete it.
  EXPECT_THROW(with_soil_strip(&other, p, "SI"), tarvex::WrongTypeError);
}
