// Plots as users meet them: a depth plot with its legend, markers and the
// soil strip beside it, a data plot still empty and one drawn, and a summary
// table. Shown for real under Xvfb and saved as build/artifacts/plots.png for
// a person to look at; nothing is compared by pixels. Offscreen it skips
// itself.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGridLayout>
#include <QTest>
#include <cmath>

#include <qcustomplot.h>

#include "base/json.h"
#include "support/styled_app.h"
#include "ui/drawing/soil_strip/soil_strip.h"
#include "ui/kit/plots/plot_series.h"
#include "ui/kit/plots/plot_style.h"
#include "ui/kit/result_style/result_style.h"
#include "ui/kit/widgets/caption.h"
#include "ui/kit/widgets/data_plot.h"
#include "ui/kit/widgets/summary_table.h"

using namespace tarvex::ui;
using tarvex::base::Json;

TEST(PlotsPicture, DepthPlotDataPlotsAndTable) {
  tarvex::testing::styled_app();
  if (QGuiApplication::platformName() == "offscreen")
    GTEST_SKIP() << "the picture needs a display (it runs under Xvfb)";

  const Json project = {{"options", {{"use_elevation", false}, {"surface_elevation", 0.0}}},
                        {"materials",
                         {{{"id", "c"}, {"name", "Soft clay"}, {"color", "#E7C66B"}},
                          {{"id", "s"}, {"name", "Dense sand"}, {"color", "#9FB87A"}},
                          {{"id", "g"}, {"name", "Gravel <coarse>"}, {"color", "#7FA0B5"}}}},
                        {"layers",
                         {{{"thickness", 6.0}, {"material_id", "c"}},
                          {{"thickness", 1.2}, {"material_id", "g"}},
                          {{"thickness", 11.0}, {"material_id", "s"}},
                          {{"thickness", 9.0}, {"material_id", "c"}}}}};

  // Capacity against depth: three curves, one long enough to be thinned.
  SeriesList capacity;
  QVector<QPointF> shaft, tip, total;
  for (int i = 0; i <= 250; ++i) {
    const double z = 25.0 * i / 250;
    const double s = 40 * z + 1.5 * z * z;
    const double t = 300 + 900 * (1 - std::exp(-z / 8));
    shaft << QPointF(s, z);
    total << QPointF(s + t, z);
    if (i % 25 == 0) tip << QPointF(t, z);
  }
  capacity.push_back({"Shaft (API)", "", shaft});
  capacity.push_back({"Tip (API)", "", tip});
  capacity.push_back({"Total <API>", "", total});
  QCustomPlot* depth = make_plot("Capacity (kN)", "Penetration (m)", "Static capacity");
  redraw_series(depth, capacity);
  x_axis_top(depth);
  depth->yAxis->setRangeReversed(true);
  depth->setMinimumSize(460, 560);
  SoilStripPanel* panel = with_soil_strip(depth, project, "SI");

  auto* empty = new DataPlot("Load (kN)", "Settlement (mm)");
  QVector<QPointF> curve;
  for (int i = 0; i <= 40; ++i) {
    const double q = 100.0 * i;
    curve << QPointF(q, 0.002 * q + 2e-7 * q * q);
  }
  auto* drawn = new DataPlot("Load (kN)", "Settlement (mm)", curve, "No analysis results", nullptr,
                             QSize(420, 260));
  drawn->plot->yAxis->setRangeReversed(true);
  drawn->plot->replot();

  QTableWidget* table =
      summary_table({"Check", "Value", "Result"}, {{"Pile length", "27.2 m", "OK"},
                                                   {"Layers below the toe", 1, "OK"},
                                                   {"Water table", 2.5, "Above the toe"}});

  QWidget window;
  window.setWindowTitle("Plots");
  auto* grid = new QGridLayout(&window);
  grid->addWidget(panel, 0, 0, 3, 1);
  grid->addWidget(empty, 0, 1);
  grid->addWidget(drawn, 1, 1);
  grid->addWidget(table, 2, 1);
  grid->addWidget(caption("Depth plot with legend and soil strip; an empty and a drawn data "
                          "plot; a summary table."),
                  3, 0, 1, 2);
  window.resize(1100, 820);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  QTest::qWait(100);  // legend placements and queued replots
  depth->replot();
  QTest::qWait(50);

  EXPECT_EQ(depth->plottableCount(), 5);  // the total curve's markers on their own
  EXPECT_NE(depth->legend, nullptr);
  EXPECT_EQ(panel->soil_strip->bands().size(), 4);
  EXPECT_FALSE(empty->note->isHidden());
  EXPECT_TRUE(drawn->note->isHidden());
  EXPECT_TRUE(window.grab().save(tarvex::testing::artifact_path("plots.png")));
}
