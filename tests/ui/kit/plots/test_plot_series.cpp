// Filling plots: colors and marker shapes by position, marker thinning, the
// legend and its rows, one-curve additions.
#include <gtest/gtest.h>

#include <QApplication>
#include <vector>

#include "base/errors.h"
#include "support/qt_app.h"
#include "ui/kit/common/look.h"
#include "ui/kit/common/palette.h"
#include "ui/kit/plots/plot_series.h"
#include "ui/kit/plots/plot_style.h"

using namespace tarvex::ui;

namespace {

// Gives n points (i, slope * i) with x equal to the index, so the marker test can read a marker's
// index straight from its key. A count of zero gives an empty series.
QVector<QPointF> line(int n, double slope = 1.0) {
  QVector<QPointF> points;
  for (int i = 0; i < n; ++i) points << QPointF(i, slope * i);
  return points;
}

// Plottables are numbered in the order they were added, so an index here follows the drawing
// order. The cast gives null for another kind of plottable, which is why tests assert the count
// before they use the result.
QCPCurve* curve(QCustomPlot* pw, int i) { return qobject_cast<QCPCurve*>(pw->plottable(i)); }

// QCPCurve sorts its data by t and not by the key, so this walk returns the x values in drawing
// order, repeats included.
QVector<double> series_keys(QCPCurve* c) {
  QVector<double> out;
  for (auto it = c->data()->constBegin(); it != c->data()->constEnd(); ++it) out << it->key;
  return out;
}

// Returns the names in row order. A plot without a legend gives the same empty list as a legend
// without rows, so tests that must tell the two apart check the legend pointer too. A row that
// belongs to no plottable shows up as "?" instead of being dropped.
QStringList legend_rows(QCustomPlot* pw) {
  QStringList out;
  if (!pw->legend) return out;
  for (int i = 0; i < pw->legend->itemCount(); ++i) {
    auto* row = qobject_cast<QCPPlottableLegendItem*>(pw->legend->item(i));
    out << (row ? row->plottable()->name() : QString("?"));
  }
  return out;
}

// Searches the inset layout itself instead of reading pw->legend, so a legend left behind by an
// earlier redraw would still be counted.
int legends_in_data_area(QCustomPlot* pw) {
  QCPLayoutInset* inset = pw->axisRect()->insetLayout();
  int n = 0;
  for (int i = 0; i < inset->elementCount(); ++i)
    n += qobject_cast<QCPLegend*>(inset->elementAt(i)) != nullptr;
  return n;
}

// Owns the plot, so a test that stops at a failed ASSERT still frees it. Members are initialized
// in the order declared, so app must stay above pw.
struct Plot {
  ~Plot() { delete pw; }
  QApplication& app = tarvex::testing::qt_app();  // before any widget
  QCustomPlot* pw = make_plot("x", "y");
};

}  // namespace

// The empty series draws nothing but still uses up position 0. A therefore takes color 1 and the
// second shape, and B the third shape, with its own color in place of the one for its position.
TEST(PlotSeries, ColorAndShapeByPositionSkipsCounted) {
  Plot p;
  redraw_series(p.pw, {{"empty", "", {}}, {"A", "", line(3)}, {"B", "#123456", line(3)}});
  ASSERT_EQ(p.pw->plottableCount(), 2);
  QCPCurve* a = curve(p.pw, 0);
  EXPECT_EQ(a->name(), "A");
  EXPECT_EQ(a->pen().color(), to_qcolor(SERIES_COLORS[1]));
  EXPECT_EQ(a->pen().widthF(), 2.0);
  EXPECT_EQ(a->scatterStyle().shape(), QCPScatterStyle::ssTriangle);
  QCPCurve* b = curve(p.pw, 1);
  EXPECT_EQ(b->pen().color(), QColor("#123456"));
  EXPECT_EQ(b->scatterStyle().shape(), QCPScatterStyle::ssSquare);
  EXPECT_EQ(legend_rows(p.pw), QStringList({"A", "B"}));
}

TEST(PlotSeries, HollowMarkerInTheSeriesColor) {
  Plot p;
  redraw_series(p.pw, {{"A", "", line(5)}});
  const QCPScatterStyle style = curve(p.pw, 0)->scatterStyle();
  EXPECT_EQ(style.shape(), QCPScatterStyle::ssTriangleInverted);
  EXPECT_EQ(style.size(), 7);
  EXPECT_EQ(style.brush().color(), LIGHT.color("panel"));
  EXPECT_EQ(style.pen().color(), to_qcolor(SERIES_COLORS[0]));
  EXPECT_DOUBLE_EQ(style.pen().widthF(), 1.4);
  EXPECT_TRUE(style.pen().isCosmetic());
}

// A short series carries its markers on its own curve. A longer one is split into a line with the
// name and a second, unnamed curve that holds a marker at every step-th point.
TEST(PlotSeries, MarkerThinning) {
  struct Case {
    int n;
    int items;    // curves drawn for the series
    int markers;  // points carrying a marker
  };
  // The step is the whole part of n / MARKER_TARGET, and these counts fit a target of 26. At 77
  // the step is 2 and gives 39 markers; at 78 it becomes 3 and gives 26; at 1000 it is 38, and
  // points 0 to 988 give 27. At 27 the curves are split although the step is still 1.
  const Case cases[] = {{26, 1, 26}, {27, 2, 27}, {52, 2, 26},
                        {77, 2, 39}, {78, 2, 26}, {1000, 2, 27}};
  for (const Case& c : cases) {
    Plot p;
    redraw_series(p.pw, {{"s", "", line(c.n)}});
    ASSERT_EQ(p.pw->plottableCount(), c.items) << c.n;
    QCPCurve* named = curve(p.pw, 0);
    EXPECT_EQ(named->dataCount(), c.n);
    EXPECT_EQ(named->name(), "s");
    if (c.items == 1) {
      EXPECT_EQ(named->scatterStyle().shape(), QCPScatterStyle::ssTriangleInverted) << c.n;
      continue;
    }
    EXPECT_TRUE(named->scatterStyle().isNone()) << c.n;  // the legend sample shows the line only
    QCPCurve* marks = curve(p.pw, 1);
    EXPECT_EQ(marks->dataCount(), c.markers) << c.n;
    EXPECT_EQ(marks->lineStyle(), QCPCurve::lsNone);
    EXPECT_EQ(marks->name(), "");
    // Keys equal indexes here, so this proves that the markers start at the first point and keep
    // an even step.
    const QVector<double> at = series_keys(marks);
    const int step = c.n / MARKER_TARGET;
    for (qsizetype i = 0; i < at.size(); ++i) EXPECT_EQ(at[i], double(i * step)) << c.n;
    EXPECT_EQ(legend_rows(p.pw), QStringList({"s"})) << c.n;
  }
}

TEST(PlotSeries, OnePoint) {
  Plot p;
  redraw_series(p.pw, {{"one", "", {QPointF(2, 3)}}});
  ASSERT_EQ(p.pw->plottableCount(), 1);
  EXPECT_EQ(curve(p.pw, 0)->dataCount(), 1);
  EXPECT_FALSE(curve(p.pw, 0)->scatterStyle().isNone());

  // The third argument turns the markers off. The single point then has neither line nor marker to
  // show, yet its curve and its legend row stay.
  redraw_series(p.pw, {{"one", "", {QPointF(2, 3)}}}, false);
  ASSERT_EQ(p.pw->plottableCount(), 1);
  EXPECT_TRUE(curve(p.pw, 0)->scatterStyle().isNone());
  EXPECT_EQ(legend_rows(p.pw), QStringList({"one"}));
}

// Colors repeat after six series and shapes after ten, so the two cycles drift apart: position 10
// is back at the first shape but takes color 10 - 6 = 4.
TEST(PlotSeries, SeventhAndEleventhSeriesWrapAround) {
  Plot p;
  SeriesList series;
  for (int i = 0; i < 11; ++i) series.push_back({QString("s%1").arg(i), "", line(3, i)});
  redraw_series(p.pw, series);
  ASSERT_EQ(p.pw->plottableCount(), 11);
  QCPCurve* seventh = curve(p.pw, 6);
  EXPECT_EQ(seventh->pen().color(), to_qcolor(SERIES_COLORS[0]));
  EXPECT_EQ(seventh->scatterStyle().shape(), QCPScatterStyle::ssCustom);
  // A closed path counts its start, the lines to the other corners and the closing line: 1 + 5 + 1
  // = 7 for six corners, 6 for five.
  EXPECT_EQ(seventh->scatterStyle().customPath().elementCount(), 7);         // six corners, closed
  EXPECT_EQ(curve(p.pw, 5)->scatterStyle().customPath().elementCount(), 6);  // pentagon
  EXPECT_EQ(curve(p.pw, 7)->scatterStyle().shape(), QCPScatterStyle::ssStar);
  EXPECT_EQ(curve(p.pw, 8)->scatterStyle().shape(), QCPScatterStyle::ssCross);
  EXPECT_EQ(curve(p.pw, 9)->scatterStyle().shape(), QCPScatterStyle::ssPlus);
  QCPCurve* eleventh = curve(p.pw, 10);
  EXPECT_EQ(eleventh->scatterStyle().shape(), QCPScatterStyle::ssTriangleInverted);
  EXPECT_EQ(eleventh->pen().color(), to_qcolor(SERIES_COLORS[4]));
}

TEST(PlotSeries, PointsDrawnInTheOrderGiven) {
  Plot p;
  // A load test loops back: x rises, then falls.
  const QVector<QPointF> loop = {{0, 0}, {5, 1}, {10, 2}, {4, 3}, {0, 4}};
  // A plottable that sorts by x would return 0, 0, 4, 5, 10 here and draw a zigzag instead of the
  // loop.
  redraw_series(p.pw, {{"loop", "", loop}});
  EXPECT_EQ(series_keys(curve(p.pw, 0)), QVector<double>({0, 5, 10, 4, 0}));
}

TEST(PlotSeries, NamesShownAsTyped) {
  Plot p;
  redraw_series(
      p.pw,
      {{"Clay < 5 m", "", line(3)}, {"<b>Pier</b>", "", line(3)}, {std::nullopt, "", line(3)}});
  // The rows hold the raw text with no escapes, and the series without a name gets no row.
  EXPECT_EQ(legend_rows(p.pw), QStringList({"Clay < 5 m", "<b>Pier</b>"}));
}

TEST(PlotSeries, LegendLook) {
  Plot p;
  redraw_series(p.pw, {{"A", "", line(3)}});
  QCPLegend* legend = p.pw->legend;
  ASSERT_NE(legend, nullptr);
  EXPECT_EQ(legend->brush().color(), QColor(255, 255, 255, 232));
  EXPECT_EQ(legend->borderPen().color(), LIGHT.color("border"));
  EXPECT_EQ(legend->borderPen().width(), 1);
  ASSERT_EQ(legend->itemCount(), 1);
  const QFont font = legend->item(0)->font();
  EXPECT_EQ(font.families().value(0), "Segoe UI");
  EXPECT_EQ(font.pointSize(), 9);
  EXPECT_FALSE(font.bold());
}

TEST(PlotSeries, ThreeRedrawsLeaveOneLegend) {
  Plot p;
  redraw_series(p.pw, {{"first", "", line(3)}});
  // No events run between the redraws, so the placement left by each earlier call is still waiting
  // when its legend is replaced. The checks are made before and after those placements run.
  redraw_series(p.pw, {{"second", "", line(3)}});
  redraw_series(p.pw, {{"third", "", line(3)}, {"fourth", "", line(3)}});
  EXPECT_EQ(legends_in_data_area(p.pw), 1);
  EXPECT_EQ(legend_rows(p.pw), QStringList({"third", "fourth"}));
  QApplication::processEvents();  // the three placements run
  EXPECT_EQ(legends_in_data_area(p.pw), 1);

  // The fourth argument asks for no legend: the existing one must leave the layout as well, and
  // pw->legend must become null.
  redraw_series(p.pw, {{"fifth", "", line(3)}}, true, false);
  EXPECT_EQ(p.pw->legend, nullptr);
  EXPECT_EQ(legends_in_data_area(p.pw), 0);
  EXPECT_EQ(p.pw->plottableCount(), 1);
}

TEST(PlotSeries, EmptyListEmptyLegendAtTopRight) {
  Plot p;
  redraw_series(p.pw, {});
  EXPECT_EQ(p.pw->plottableCount(), 0);
  ASSERT_NE(p.pw->legend, nullptr);
  EXPECT_EQ(p.pw->legend->itemCount(), 0);
  // Placement is deferred to the event loop, so the alignment can be read only after this. With no
  // points to count, the legend takes the top right.
  QApplication::processEvents();
  QCPLayoutInset* inset = p.pw->axisRect()->insetLayout();
  EXPECT_EQ(inset->insetAlignment(0), Qt::AlignRight | Qt::AlignTop);
}

TEST(PlotSeries, RedrawClearsOwnersItems) {
  Plot p;
  // The plot owns its items and plottables, so nothing here needs a delete. The redraw removes
  // what others added too: one item and the two curves of add_curve.
  new QCPItemText(p.pw);
  add_curve(p.pw, {0, 1}, {0, 1});
  redraw_series(p.pw, {{"A", "", line(2)}});
  EXPECT_EQ(p.pw->itemCount(), 0);
  EXPECT_EQ(p.pw->plottableCount(), 1);
}

TEST(PlotSeries, AxesFittedToTheData) {
  Plot p;
  redraw_series(p.pw, {{"A", "", {{100, -50}, {300, 50}}}});
  EXPECT_LT(p.pw->xAxis->range().lower, 100);
  EXPECT_GT(p.pw->xAxis->range().upper, 300);
  EXPECT_LT(p.pw->yAxis->range().lower, -50);
  EXPECT_GT(p.pw->yAxis->range().upper, 50);
}

TEST(AddCurve, MarkersOnASeparateCurve) {
  Plot p;
  // Unlike redraw_series, add_curve puts markers on a curve of their own even for ten points.
  // Marker number 12 wraps around the ten shapes to 2, the square.
  add_curve(p.pw, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, "", 2, "c", 12);
  ASSERT_EQ(p.pw->plottableCount(), 2);
  EXPECT_EQ(curve(p.pw, 0)->pen().color(), to_qcolor(SERIES_COLORS[0]));
  EXPECT_TRUE(curve(p.pw, 0)->scatterStyle().isNone());
  EXPECT_EQ(curve(p.pw, 1)->dataCount(), 10);
  EXPECT_EQ(curve(p.pw, 1)->scatterStyle().shape(), QCPScatterStyle::ssSquare);
  EXPECT_EQ(p.pw->legend, nullptr);  // add_curve makes no legend

  // A negative number wraps from the end, so -1 is shape 9, the plus. A plain % would leave it at
  // -1.
  add_curve(p.pw, {0, 1}, {1, 0}, "#B5462E", 3, std::nullopt, -1);
  EXPECT_EQ(curve(p.pw, 2)->pen().widthF(), 3.0);
  EXPECT_EQ(curve(p.pw, 2)->pen().color(), QColor("#B5462E"));
  EXPECT_EQ(curve(p.pw, 3)->scatterStyle().shape(), QCPScatterStyle::ssPlus);

  // An empty list still adds the line curve, which brings the total from 4 to 5.
  add_curve(p.pw, {}, {}, "", 2, "none", 0);  // no points: no markers
  EXPECT_EQ(p.pw->plottableCount(), 5);
}

TEST(AddCurve, ThinnedLikeTheFillAndJoinsAnExistingLegend) {
  Plot p;
  redraw_series(p.pw, {{"A", "", line(3)}});
  QVector<double> xs;
  for (int i = 0; i < 1000; ++i) xs << i;
  // The fill left one curve, so the new line is number 1 and its markers number 2. The marker
  // curve must add no row of its own.
  add_curve(p.pw, xs, xs, "", 2, "test", 3);
  EXPECT_EQ(curve(p.pw, 2)->dataCount(), 27);
  EXPECT_EQ(legend_rows(p.pw), QStringList({"A", "test"}));
  add_curve(p.pw, {0}, {0});  // unnamed: no row
  EXPECT_EQ(legend_rows(p.pw), QStringList({"A", "test"}));
  EXPECT_EQ(p.pw->legend->item(1)->font().pointSize(), 9);
}

TEST(AddCurve, ListsOfDifferentLengthsRefused) {
  Plot p;
  // The lengths must be checked before anything is added, so that a refused call leaves the plot
  // as it was.
  EXPECT_THROW(add_curve(p.pw, {0, 1}, {0}), tarvex::InputError);
  EXPECT_EQ(p.pw->plottableCount(), 0);
}
