// The Load–settlement page: head load against head movement for the computed
// curve, the load cases and the measured test, over their tables.
#include "ui/results/settlement_page.h"

#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>

#include <qcustomplot.h>

#include "ui/kit/plots/plot_series.h"
#include "ui/kit/widgets/caption.h"
#include "ui/kit/widgets/data_plot.h"
#include "ui/results/case_downdrag.h"
#include "ui/results/results_widget.h"

namespace tarvex::ui {

using base::Json;

void SettlementPage::build() {
  QVBoxLayout* layout = view.page(SETTLEMENT_PAGE, *this);
  settlement_plot =
      new DataPlot(view.axis("Head movement", "movement"), view.axis("Head load", "force"));
  settlement_plot->setObjectName("settlement_plot");

  SeriesList series;
  series.push_back({QString("Computed"), QString(),
                    view.points(rows_of(*result, "load_settlement"), "head_movement", "movement",
                                "head_load", "force")});
  series.push_back(
      {QString("Load cases"), QString(),
       view.points(rows_of(*result, "cases"), "head_movement", "movement", "head_load", "force")});
  const Json& measured = rows_of(*result, "load_test");
  if (!measured.empty()) {
    QVector<QPointF> drawn = view.points(measured, "movement", "movement", "load", "force");
    // The test is stored as magnitudes; under uplift it plots beside the
    // computed curve, which then runs negative.
    if (uplift_loading(win.project())) {
      for (QPointF& point : drawn) point = -point;
    }
    series.push_back({QString("Measured"), QString(), drawn});
  }
  redraw_series(settlement_plot->plot, series, true, true);
  settlement_plot->note->hide();

  settlement_tables = new QTabWidget;
  settlement_tables->setObjectName("settlement_tables");
  settlement_tables->addTab(view.grid("settlement"), "Computed");
  settlement_tables->addTab(view.grid("cases"), "Load cases");
  const std::vector<CaseDowndrag> downdrag = case_downdrag(*result);
  if (!downdrag.empty())
    settlement_tables->addTab(case_downdrag_table(downdrag, system, surface), "Neutral plane");
  if (tables.contains("sweep-cases"))
    settlement_tables->addTab(view.grid("sweep-cases"), "Tip steps");
  if (tables.contains("measured")) settlement_tables->addTab(view.grid("measured"), "Measured");
  view.split(layout, settlement_plot, settlement_tables);
  // Under the graph too: the tables stand behind a tab of their own.
  if (!downdrag.empty()) {
    QLabel* lines = caption(case_downdrag_lines(downdrag, system, surface));
    lines->setObjectName("case_downdrag_lines");
    layout->addWidget(lines);
  }
}

}  // namespace tarvex::ui
