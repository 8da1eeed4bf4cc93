#include "ui/kit/plots/plot_widget.h"

#include <cmath>

#include "ui/kit/common/palette.h"
#include "ui/kit/plots/plot_menu.h"
#include "ui/kit/plots/tick_labels.h"

namespace tarvex::ui {

namespace {

// Share of an axis span added on each side by show_all, so markers on the
// outermost points are not cut by the frame.
constexpr double SHOW_ALL_PADDING = 0.02;

void follow(QCPAxis* leader, QCPAxis* mirror) {
  if (mirror->scaleType() != leader->scaleType()) mirror->setScaleType(leader->scaleType());
  if (mirror->rangeReversed() != leader->rangeReversed())
    mirror->setRangeReversed(leader->rangeReversed());
  mirror->setRange(leader->range());
}

void pad(QCPAxis* axis) {
  QCPRange r = axis->range();
  if (axis->scaleType() == QCPAxis::stLogarithmic) {
    if (!(r.lower > 0 && r.upper > 0)) return;
    const double f = std::pow(r.upper / r.lower, SHOW_ALL_PADDING);
    if (std::isfinite(f)) axis->setRange(r.lower / f, r.upper * f);
  } else {
    const double d = r.size() * SHOW_ALL_PADDING;
    if (std::isfinite(d)) axis->setRange(r.lower - d, r.upper + d);
  }
}

// Whether a visible curve on the axis has a finite coordinate along it.
bool has_data(QCPAxis* axis) {
  const QCP::SignDomain domain = axis->scaleType() == QCPAxis::stLogarithmic
                                     ? (axis->range().upper < 0 ? QCP::sdNegative : QCP::sdPositive)
                                     : QCP::sdBoth;
  for (QCPAbstractPlottable* p : axis->plottables()) {
    if (!p->realVisibility()) continue;
    bool found = false;
    if (p->keyAxis() == axis) p->getKeyRange(found, domain);
    else p->getValueRange(found, domain);
    if (found) return true;
  }
  return false;
}

}  // namespace

QCustomPlot* new_plot_widget() {
  auto* pw = new QCustomPlot;
  const QColor text = LIGHT.color("text");
  pw->setAntialiasedElements(QCP::aeAll);
  // Curves are drawn segment by segment: stroking a 10,000-point polyline
  // with its joins costs half as much again, for no visible gain at 2 px.
  // Vector output (PDF) keeps the polylines.
  pw->setPlottingHint(QCP::phFastPolylines, true);
  pw->setBackground(LIGHT.color("panel"));
  pw->setInteractions(QCP::iRangeDrag | QCP::iRangeZoom);
  pw->setAutoAddPlottableToLegend(false);
  if (pw->legend) {
    if (QCPLayout* holder = pw->legend->layout())
      holder->remove(pw->legend);  // deletes it; the plot forgets it
    else delete pw->legend;
  }
  for (QCPAxis* axis : pw->axisRect()->axes()) {
    axis->setBasePen(QPen(text, 1));
    axis->setTickPen(QPen(text, 1));
    axis->setSubTickPen(QPen(text, 1));
    axis->setTickLabelColor(text);
    axis->setLabelColor(text);
    axis->setNumberFormat("g");  // labels as the ticker writes them, no "·10^" rendering
    axis->setTicker(QSharedPointer<PlotTicker>::create());
  }
  QObject::connect(pw->xAxis, qOverload<const QCPRange&>(&QCPAxis::rangeChanged), pw,
                   [pw] { sync_mirror_axes(pw); });
  QObject::connect(pw->yAxis, qOverload<const QCPRange&>(&QCPAxis::rangeChanged), pw,
                   [pw] { sync_mirror_axes(pw); });
  QObject::connect(pw, &QCustomPlot::beforeReplot, pw, [pw] { sync_mirror_axes(pw); });
  view_box_frame(pw);
  install_plot_menu(pw);
  return pw;
}

PlotFrame::PlotFrame(QCustomPlot* plot) : QCPLayerable(plot, "axes") {}

void PlotFrame::applyDefaultAntialiasingHint(QCPPainter* painter) const {
  applyAntialiasingHint(painter, mAntialiased, QCP::aeAxes);
}

void PlotFrame::draw(QCPPainter* painter) {
  if (pen_.style() == Qt::NoPen || !mParentPlot->axisRect()) return;
  const QRect r = mParentPlot->axisRect()->rect();
  painter->setPen(pen_);
  painter->setBrush(Qt::NoBrush);
  // Half a pixel in, so a 1 px line covers whole pixels along the edges.
  painter->drawRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5));
}

PlotFrame* view_box_frame(QCustomPlot* pw) {
  if (auto* frame = pw->findChild<PlotFrame*>(QString(), Qt::FindDirectChildrenOnly)) return frame;
  return new PlotFrame(pw);
}

void sync_mirror_axes(QCustomPlot* pw) {
  QCPAxisRect* rect = pw->axisRect();
  if (!rect) return;
  QCPAxis* bottom = rect->axis(QCPAxis::atBottom);
  QCPAxis* top = rect->axis(QCPAxis::atTop);
  QCPAxis* left = rect->axis(QCPAxis::atLeft);
  QCPAxis* right = rect->axis(QCPAxis::atRight);
  if (bottom && top) follow(bottom, top);
  if (left && right) follow(left, right);
}

void show_all(QCustomPlot* pw) {
  for (QCPAxis* axis : {pw->xAxis, pw->yAxis}) {
    if (axis && has_data(axis)) {
      axis->rescale(true);
      pad(axis);
    }
  }
  pw->replot(QCustomPlot::rpQueuedReplot);
}

}  // namespace tarvex::ui
