/*
 * Moves the title and numbers of a plot's x axis from the bottom edge to the top, copying the
 * bottom title as it stands at the call.
 */
#include "ui/kit/result_style/result_style.h"

#include <qcustomplot.h>

#include "ui/kit/common/palette.h"
#include "ui/kit/plots/plot_style.h"

namespace tarvex::ui {

void x_axis_top(QCustomPlot* pw) {
  QCPAxisRect* area = pw->axisRect();
  QCPAxis* bottom = area->axis(QCPAxis::atBottom);
  QCPAxis* top = area->axis(QCPAxis::atTop);
  top->setLabel(bottom->label());
  top->setLabelFont(axis_font(PT_AXIS_TITLE, true));
  top->setTickLabels(true);
  top->setTickLabelFont(axis_font(PT_TICK, true));
  top->setNumberFormat("g");
  const QColor text = LIGHT.color("text");
  top->setTickLabelColor(text);
  top->setLabelColor(text);
  top->setVisible(true);
  // Though hidden, the bottom axis still leads: in plots from new_plot_widget, sync_mirror_axes
  // copies its range to the top axis.
  bottom->setVisible(false);
}

}  // namespace tarvex::ui
