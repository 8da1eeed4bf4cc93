// The legend goes to the corner with the fewest points, and never over the
// data: another corner, or under the axes.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <cmath>
#include <limits>

#include "support/qt_app.h"
#include "ui/kit/plots/legend_place.h"
#include "ui/kit/plots/plot_series.h"
#include "ui/kit/plots/plot_style.h"

using namespace tarvex::ui;

namespace {

SeriesList one(const QVector<QPointF>& points) { return {{"s", "", points}}; }

}  // namespace

TEST(EmptiestCorner, Cases) {
  struct Case {
    const char* edge;
    SeriesList series;
    bool reversed;
    std::optional<Corner> expected;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const Case cases[] = {
      {"no points", {{"a", "", {}}, {"b", "", {}}}, false, std::nullopt},
      {"points fill right-top", one({{0, 0}, {10, 10}, {9, 9}, {10, 9}}), false, Corner::left_top},
      {"one x: all count left, right-top wins", one({{1, 0}, {1, 5}, {1, 10}}), false,
       Corner::right_top},
      {"one y: all count bottom", one({{0, 5}, {10, 5}}), false, Corner::right_top},
      {"one y, y downward: all count top", one({{0, 5}, {10, 5}}), true, Corner::right_bottom},
      {"all in the middle bands: a four-way tie", one({{5, 0}, {5, 10}, {0, 5}, {10, 5}}), false,
       Corner::right_top},
      {"left-top and right-bottom tie, right-top fuller", one({{0, 0}, {10, 10}, {5, 5}}), false,
       Corner::left_top},
      {"y downward: small y is the top", one({{10, 0}, {10, 1}, {0, 10}}), true, Corner::left_top},
      {"y upward: small y is the bottom", one({{10, 0}, {10, 1}, {0, 10}}), false,
       Corner::right_top},
      {"points of every series count",
       {{"a", "", {{0, 10}}}, {"b", "", {{10, 10}, {0, 0}}}},
       false,
       Corner::right_bottom},
      {"a NaN point counts for no corner", one({{nan, nan}, {0, 10}, {10, 10}, {0, 0}}), false,
       Corner::right_bottom},
  };
  for (const Case& c : cases)
    EXPECT_EQ(emptiest_corner(c.series, c.reversed), c.expected) << c.edge;
}

TEST(CornerCounts, RegionBoundsIncluded) {
  // u = 0.55 and v = 0.7 are in the right-top region; 0.45 and 0.3 in left-bottom.
  const SeriesList s = one({{0, 0}, {100, 100}, {55, 70}, {45, 30}, {50, 50}});
  const std::array<long long, 4> content = corner_counts(s, false);
  EXPECT_EQ(content, (std::array<long long, 4>{2, 0, 0, 2}));
}

namespace {

// The legend's rectangle against the data rectangle, after the deferred
// placement and a replot.
struct Placed {
  QRect legend, area;
};

Placed place(QCustomPlot* pw, const SeriesList& series) {
  redraw_series(pw, series);
  QApplication::processEvents();
  pw->replot();
  return {pw->legend->outerRect(), pw->axisRect()->rect()};
}

}  // namespace

TEST(LegendPlacement, TenPixelsInsideTheChosenCorner) {
  tarvex::testing::qt_app();
  QCustomPlot* pw = make_plot("x", "y");
  pw->resize(600, 400);
  pw->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(pw));

  // Points along the top right: the legend goes to the left top.
  Placed p = place(pw, one({{8, 9}, {9, 9}, {10, 10}, {0, 0}}));
  EXPECT_NEAR(p.legend.left() - p.area.left(), 10, 1);
  EXPECT_NEAR(p.legend.top() - p.area.top(), 10, 1);

  // Points at the top: the legend goes to the right bottom.
  p = place(pw, one({{0, 10}, {10, 10}, {0, 0}}));
  EXPECT_NEAR(p.area.right() - p.legend.right(), 10, 1);
  EXPECT_NEAR(p.area.bottom() - p.legend.bottom(), 10, 1);

  // The same points with y downward: the top is now where y is small.
  pw->yAxis->setRangeReversed(true);
  p = place(pw, one({{0, 10}, {10, 10}, {0, 0}}));
  EXPECT_NEAR(p.area.right() - p.legend.right(), 10, 1);
  EXPECT_NEAR(p.legend.top() - p.area.top(), 10, 1);
  delete pw;
}

TEST(LegendPlacement, ThePlotClosedFirst) {
  tarvex::testing::qt_app();
  QCustomPlot* closed = make_plot();
  QCustomPlot* open = make_plot();
  redraw_series(closed, one({{0, 0}, {10, 10}}));
  redraw_series(open, one({{0, 0}, {10, 10}}));
  delete closed;  // before its deferred placement runs
  QApplication::processEvents();
  // The other plot's placement ran in the same turn of the event loop.
  QCPLayoutInset* inset = open->axisRect()->insetLayout();
  EXPECT_EQ(inset->insetAlignment(0), Qt::AlignLeft | Qt::AlignTop);
  delete open;
}

TEST(LegendPlacement, LegendGoneBeforeThePlacementRuns) {
  tarvex::testing::qt_app();
  QCustomPlot* pw = make_plot();
  redraw_series(pw, one({{0, 0}, {1, 1}}));
  redraw_series(pw, one({{0, 0}, {1, 1}}), true, false);  // no legend now
  QApplication::processEvents();
  EXPECT_EQ(pw->legend, nullptr);
  place_legend(pw, one({{0, 0}}));  // called directly: nothing to do, nothing thrown
  delete pw;
}

namespace {

// A shown 600 x 400 plot of the series, its legend placed.
QCustomPlot* placed_plot(const SeriesList& series, bool reversed = false) {
  tarvex::testing::qt_app();
  QCustomPlot* pw = make_plot("x", "y");
  pw->resize(600, 400);
  pw->yAxis->setRangeReversed(reversed);
  pw->show();
  EXPECT_TRUE(QTest::qWaitForWindowExposed(pw));
  redraw_series(pw, series);
  QApplication::processEvents();
  pw->replot();
  return pw;
}

bool legend_inside(QCustomPlot* pw) {
  return pw->legend->layout() == pw->axisRect()->insetLayout();
}

}  // namespace

// The corner with the fewest points may still be crossed by a line between
// points that count for no corner: the legend goes to a corner that no line
// reaches.
TEST(LegendPlacement, NeverOverALine) {
  const SeriesList series{
      {"A series with a name as long as a legend row can be", "", {{0, 0}, {10, 10}}},
      // From the left edge's middle band to the top edge's: no corner point,
      // yet the line runs through the left top.
      {"Another series with a long name", "", {{0, 6.9}, {4.6, 10}}},
  };
  ASSERT_EQ(emptiest_corner(series, false), Corner::left_top);
  QCustomPlot* pw = placed_plot(series);
  ASSERT_TRUE(legend_inside(pw));
  const QRect legend = pw->legend->outerRect();
  const QRect area = pw->axisRect()->rect();
  // The counts' corner would cover the second line.
  ASSERT_TRUE(meets_data(pw, series, QRect(area.topLeft() + QPoint(10, 10), legend.size())));
  EXPECT_FALSE(meets_data(pw, series, legend));
  EXPECT_GT(legend.center().x(), pw->axisRect()->rect().center().x()) << "not the left top";
  delete pw;
}

// Lines through every corner leave the legend no room on the data: it
// stands under the axes.
TEST(LegendPlacement, UnderTheAxesWhenEveryCornerHoldsData) {
  const SeriesList cross{{"a", "", {{0, 0}, {10, 10}}},
                         {"b", "", {{0, 10}, {10, 0}}},
                         {"c", "", {{0, 9.5}, {10, 9.5}}},
                         {"d", "", {{0, 0.5}, {10, 0.5}}}};
  QCustomPlot* pw = placed_plot(cross);
  EXPECT_FALSE(legend_inside(pw));
  EXPECT_EQ(pw->legend->layout(), pw->plotLayout());
  EXPECT_GE(pw->legend->outerRect().top(), pw->axisRect()->outerRect().bottom());

  // Redrawn with room in a corner, it comes back inside; the row under the
  // axes goes with it.
  redraw_series(pw, one({{0, 0}, {10, 10}}));
  QApplication::processEvents();
  EXPECT_TRUE(legend_inside(pw));
  EXPECT_EQ(pw->plotLayout()->rowCount(), 1);
  delete pw;
}

// A plot laid out again (a page shown later, a resized dialog) places its
// legend again for its new size.
TEST(LegendPlacement, AgainAfterAResize) {
  const SeriesList diagonal = one({{0, 0}, {10, 10}});
  QCustomPlot* pw = placed_plot(diagonal);
  pw->resize(300, 900);
  QApplication::processEvents();
  pw->replot();
  ASSERT_TRUE(legend_inside(pw));
  EXPECT_FALSE(meets_data(pw, diagonal, pw->legend->outerRect()));
  delete pw;
}
