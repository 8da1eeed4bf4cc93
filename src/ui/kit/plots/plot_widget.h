#pragma once
// The x-y plotting widget as every plot of the program starts: QCustomPlot
// with the defaults that a plot gets before any styling.
//
// Roles: the plot area is the QCustomPlot itself; the view box is its axis
// rect (the data rectangle; "y downward" is a reversed left axis); the legend
// is a QCPLegend in the axis rect's inset layout; data items are QCPCurves,
// which draw their points in the order given.
//
// The top and right axes mirror the bottom and left ones (range, direction
// and scale type), so their ticks and grid lines fall on the same places. The
// wheel zooms, dragging pans, and the right button opens the plot's menu.
// GUI thread only.
#include <QPen>

#include <qcustomplot.h>

namespace tarvex::ui {

// A new parentless plot with the program's defaults: antialiasing on (lines
// drawn segment by segment), the
// panel background, axes, ticks and axis texts in the text colour, wheel zoom
// and drag pan, no legend (QCustomPlot's hidden default legend is removed, so
// "the plot has a legend" means one that the kit made), curves added to no
// legend on their own, every axis with a PlotTicker of the widget's own label
// rule and labels drawn as written, top and right axes following, an empty
// view-box frame and the plot menu (plot_menu.h).
QCustomPlot* new_plot_widget();

// The border around the data rectangle, drawn above the axes. No pen until
// the style gives it one.
class PlotFrame : public QCPLayerable {
  Q_OBJECT

 public:
  explicit PlotFrame(QCustomPlot* plot);

  QPen pen() const { return pen_; }
  void set_pen(const QPen& pen) { pen_ = pen; }

 protected:
  void applyDefaultAntialiasingHint(QCPPainter* painter) const override;
  void draw(QCPPainter* painter) override;

 private:
  QPen pen_ = Qt::NoPen;
};

// The plot's view-box frame, made on first use (also on a QCustomPlot that
// new_plot_widget did not make).
PlotFrame* view_box_frame(QCustomPlot* pw);

// Copies range, direction and scale type of the bottom axis to the top axis
// and of the left axis to the right axis. Runs before every replot and on
// every range change of the bottom and left axes.
void sync_mirror_axes(QCustomPlot* pw);

// Fits the bottom and left axes to every visible curve, with 2 % of each span
// added on both sides (in decades on a logarithmic axis), and queues a
// replot. An axis without finite data keeps its range.
void show_all(QCustomPlot* pw);

}  // namespace tarvex::ui
