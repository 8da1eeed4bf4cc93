// The data plot: its empty note, its drawn state and its size.
#include <gtest/gtest.h>

#include <QLayout>

#include <qcustomplot.h>

#include "support/qt_app.h"
#include "ui/kit/common/look.h"
#include "ui/kit/widgets/data_plot.h"

using namespace tarvex::ui;

namespace {

// Returns the x values of the first plottable, which must exist and be a QCPCurve. A curve keeps
// its points in the order of its parameter, not sorted by key, so the result follows the drawn
// line.
QVector<double> keys(QCustomPlot* pw) {
  QVector<double> out;
  auto* c = qobject_cast<QCPCurve*>(pw->plottable(0));
  for (auto it = c->data()->constBegin(); it != c->data()->constEnd(); ++it) out << it->key;
  return out;
}

}  // namespace

TEST(DataPlot, EmptyShowsTheNoteUnderAnEmptyPlotWithTheXAxisOnTop) {
  tarvex::testing::qt_app();
  DataPlot dp("Load (kN)", "Settlement (mm)");
  EXPECT_EQ(dp.note->text(), "No analysis results");
  EXPECT_EQ(dp.note->objectName(), "Caption");
  EXPECT_EQ(dp.note->alignment(), Qt::AlignCenter);
  // isHidden is asked because the widget is never shown: isVisible would be false whether or not
  // the note had been hidden.
  EXPECT_FALSE(dp.note->isHidden());
  EXPECT_EQ(dp.plot->plottableCount(), 0);
  EXPECT_EQ(dp.plot->legend, nullptr);
  EXPECT_TRUE(dp.points.isEmpty());
  // The upper axis carries the numbers and the label, while the lower one is switched off.
  EXPECT_TRUE(dp.plot->xAxis2->tickLabels());
  EXPECT_EQ(dp.plot->xAxis2->label(), "Load (kN)");
  EXPECT_FALSE(dp.plot->xAxis->visible());
  EXPECT_EQ(dp.plot->yAxis->label(), "Settlement (mm)");
  // The plot over the note.
  EXPECT_EQ(dp.layout()->itemAt(0)->widget(), dp.plot);
  EXPECT_EQ(dp.layout()->itemAt(1)->widget(), dp.note);
  EXPECT_EQ(dp.layout()->spacing(), 4);

  DataPlot worded("x", "y", {}, "Nothing to draw");
  EXPECT_EQ(worded.note->text(), "Nothing to draw");
  EXPECT_EQ(worded.empty, "Nothing to draw");
}

TEST(DataPlot, PointsAreDrawnAtOnce) {
  tarvex::testing::qt_app();
  DataPlot dp("Load (kN)", "Settlement (mm)", {{0, 0}, {100, 1.5}, {200, 4}});
  EXPECT_TRUE(dp.note->isHidden());
  ASSERT_EQ(dp.plot->plottableCount(), 1);
  // The single curve is named after the y label and takes the first series colour.
  EXPECT_EQ(dp.plot->plottable(0)->name(), "Settlement (mm)");
  EXPECT_EQ(dp.plot->plottable(0)->pen().color(), to_qcolor(SERIES_COLORS[0]));
  EXPECT_EQ(keys(dp.plot), QVector<double>({0, 100, 200}));
  EXPECT_EQ(dp.plot->legend, nullptr);
  EXPECT_EQ(dp.points.size(), 3);
}

TEST(DataPlot, EmptyAfterDataShowsTheOwnersNote) {
  tarvex::testing::qt_app();
  DataPlot dp("x", "y", {{0, 0}, {1, 1}});
  // The plot takes ownership of the item on construction, so nothing deletes it here. Setting
  // empty points has to remove it along with the curve.
  new QCPItemText(dp.plot);  // an owner's item
  // Set before the points are emptied: set_points brings the note back but must not write the
  // default text over the owner's.
  dp.note->setText("The analysis failed.");
  dp.set_points({});
  EXPECT_EQ(dp.plot->plottableCount(), 0);
  EXPECT_EQ(dp.plot->itemCount(), 0);
  EXPECT_EQ(dp.plot->legend, nullptr);
  EXPECT_FALSE(dp.note->isHidden());
  EXPECT_EQ(dp.note->text(), "The analysis failed.");
  EXPECT_TRUE(dp.points.isEmpty());
}

TEST(DataPlot, KeepsItsOwnCopyOfThePoints) {
  tarvex::testing::qt_app();
  QVector<QPointF> mine = {{1, 2}, {3, 4}};
  DataPlot dp("x", "y");
  dp.set_points(mine);
  // Overwriting and appending are both tried; neither 99 nor 5 may turn up in the stored points or
  // the drawn curve.
  mine[0] = QPointF(99, 99);
  mine << QPointF(5, 6);
  EXPECT_EQ(dp.points, QVector<QPointF>({{1, 2}, {3, 4}}));
  EXPECT_EQ(keys(dp.plot), QVector<double>({1, 3}));
}

TEST(DataPlot, HintGivesTheSizeAndStopsHeightForWidth) {
  tarvex::testing::qt_app();
  // The hint replaces the layout's size and turns off height for width, which the wrapped note
  // would otherwise bring in. The minimum of 300 by 180 holds with or without a hint.
  DataPlot hinted("x", "y", {}, "No analysis results", nullptr, QSize(420, 300));
  EXPECT_EQ(hinted.sizeHint(), QSize(420, 300));
  EXPECT_FALSE(hinted.hasHeightForWidth());
  EXPECT_EQ(hinted.minimumSize(), QSize(300, 180));

  DataPlot plain("x", "y");
  EXPECT_EQ(plain.sizeHint(), plain.layout()->totalSizeHint());
  EXPECT_TRUE(plain.hasHeightForWidth());  // the wrapped note
  EXPECT_EQ(plain.minimumSize(), QSize(300, 180));
}
