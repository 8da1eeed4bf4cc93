// The legend goes to the corner with the fewest points.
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
