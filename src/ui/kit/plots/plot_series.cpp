#include "ui/kit/plots/plot_series.h"

#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <numbers>

#include "base/errors.h"
#include "ui/kit/common/look.h"
#include "ui/kit/common/palette.h"
#include "ui/kit/plots/legend_place.h"
#include "ui/kit/plots/plot_style.h"
#include "ui/kit/plots/plot_widget.h"

namespace tarvex::ui {

namespace {

// A regular polygon with a corner at the top, for a marker of size 6: the
// widget scales custom marker paths by size / 6.
QPainterPath polygon_path(int corners) {
  constexpr double radius = 3.0;
  QPainterPath path;
  for (int k = 0; k < corners; ++k) {
    const double a = -std::numbers::pi / 2 + 2 * std::numbers::pi * k / corners;
    const QPointF p(radius * std::cos(a), radius * std::sin(a));
    if (k == 0) path.moveTo(p);
    else path.lineTo(p);
  }
  path.closeSubpath();
  return path;
}

QCPScatterStyle::ScatterShape builtin_shape(MarkerShape shape) {
  switch (shape) {
    case MarkerShape::triangle_down:
      return QCPScatterStyle::ssTriangleInverted;
    case MarkerShape::triangle_up:
      return QCPScatterStyle::ssTriangle;
    case MarkerShape::square:
      return QCPScatterStyle::ssSquare;
    case MarkerShape::diamond:
      return QCPScatterStyle::ssDiamond;
    case MarkerShape::circle:
      return QCPScatterStyle::ssCircle;
    case MarkerShape::star:
      return QCPScatterStyle::ssStar;
    case MarkerShape::cross:
      return QCPScatterStyle::ssCross;
    case MarkerShape::plus:
      return QCPScatterStyle::ssPlus;
    case MarkerShape::pentagon:
    case MarkerShape::hexagon:
      break;
  }
  return QCPScatterStyle::ssCustom;
}

// A curve through the points, in order, on the bottom and left axes. Without
// a line pen it draws its markers only. Named curves join the plot's legend
// when it has one.
QCPCurve* add_item(QCustomPlot* pw, const QVector<double>& xs, const QVector<double>& ys,
                   const std::optional<QPen>& line, const std::optional<QString>& name,
                   const std::optional<QCPScatterStyle>& markers) {
  auto* curve = new QCPCurve(pw->xAxis, pw->yAxis);
  curve->setData(xs, ys);
  if (line) {
    curve->setPen(*line);
  } else {
    curve->setLineStyle(QCPCurve::lsNone);
    curve->setPen(Qt::NoPen);
  }
  if (markers) curve->setScatterStyle(*markers);
  curve->removeFromLegend();
  if (name) {
    curve->setName(*name);
    if (pw->legend) curve->addToLegend(pw->legend);
  }
  return curve;
}

// Every step-th point from the first.
void every(const QVector<double>& xs, const QVector<double>& ys, qsizetype step,
           QVector<double>& sx, QVector<double>& sy) {
  sx.reserve(xs.size() / step + 1);
  sy.reserve(xs.size() / step + 1);
  for (qsizetype i = 0; i < xs.size(); i += step) {
    sx << xs[i];
    sy << ys[i];
  }
}

QPen line_pen(const QColor& color, double width) {
  QPen pen(color, width);
  pen.setCosmetic(true);
  return pen;
}

void remove_legend(QCustomPlot* pw) {
  // A layout element leaves its layout when deleted, and the plot forgets a
  // deleted legend; a legend that stood under the axes leaves its row empty.
  const bool outside = pw->legend && pw->legend->layout() == pw->plotLayout();
  delete pw->legend;
  pw->legend = nullptr;
  if (outside) pw->plotLayout()->simplify();
}

void add_legend(QCustomPlot* pw) {
  auto* legend = new QCPLegend;
  QCPLayoutInset* inset = pw->axisRect()->insetLayout();
  inset->addElement(legend, Qt::AlignRight | Qt::AlignTop);
  inset->setMargins(QMargins(LEGEND_INSET, LEGEND_INSET, LEGEND_INSET, LEGEND_INSET));
  legend->setLayer("legend");
  pw->legend = legend;
  legend->setBrush(QColor(255, 255, 255, LEGEND_ALPHA));
  legend->setBorderPen(QPen(LIGHT.color("border"), 1));
  legend->setTextColor(LIGHT.color("text"));
  legend->setFont(axis_font(PT_LEGEND));
}

}  // namespace

MarkerShape series_symbol(int i) {
  const int n = int(SERIES_SYMBOLS.size());
  return SERIES_SYMBOLS[std::size_t(((i % n) + n) % n)];
}

QCPScatterStyle marker_style(MarkerShape shape, const QColor& color) {
  const QPen pen = line_pen(color, MARKER_PEN_WIDTH);
  const QBrush fill(LIGHT.color("panel"));
  const QCPScatterStyle::ScatterShape builtin = builtin_shape(shape);
  if (builtin != QCPScatterStyle::ssCustom) return QCPScatterStyle(builtin, pen, fill, MARKER_SIZE);
  return QCPScatterStyle(polygon_path(shape == MarkerShape::pentagon ? 5 : 6), pen, fill,
                         MARKER_SIZE);
}

QCustomPlot* redraw_series(QCustomPlot* pw, const SeriesList& series, bool markers, bool legend) {
  pw->clearPlottables();
  pw->clearItems();
  remove_legend(pw);
  return plot_series(pw, series, markers, legend);
}

QCustomPlot* plot_series(QCustomPlot* pw, const SeriesList& series, bool markers, bool legend) {
  if (legend) {
    // The series matter more than their legend: a legend that cannot be
    // made is left out.
    try {
      remove_legend(pw);
      add_legend(pw);
    } catch (const Error&) {
    }
  }
  for (std::size_t i = 0; i < series.size(); ++i) {
    const Series& entry = series[i];
    if (entry.data.isEmpty()) continue;
    const QColor color(entry.color.isEmpty() ? to_qcolor(series_color(i)) : QColor(entry.color));
    QVector<double> xs, ys;
    xs.reserve(entry.data.size());
    ys.reserve(entry.data.size());
    for (const QPointF& p : entry.data) {
      xs << p.x();
      ys << p.y();
    }
    QPen pen = line_pen(color, LINE_WIDTH);
    pen.setStyle(entry.line);
    if (!markers) {
      add_item(pw, xs, ys, pen, entry.name, std::nullopt);
      continue;
    }
    const QCPScatterStyle style =
        marker_style(series_symbol(int(i % SERIES_SYMBOLS.size())), color);
    const qsizetype n = xs.size();
    if (n <= MARKER_TARGET) {
      add_item(pw, xs, ys, pen, entry.name, style);
    } else {
      add_item(pw, xs, ys, pen, entry.name, std::nullopt);
      QVector<double> mx, my;
      every(xs, ys, n / MARKER_TARGET, mx, my);
      add_item(pw, mx, my, std::nullopt, std::nullopt, style);
    }
  }
  pin_legend_font(pw);
  // Queued before the replot that show_all queues, so the legend is in its
  // place when that one replot draws.
  if (legend) keep_legend_placed(pw, series);
  show_all(pw);
  return pw;
}

void pin_legend_font(QCustomPlot* pi) {
  QCPLegend* legend = pi->legend;
  if (!legend) return;
  for (int i = 0; i < legend->itemCount(); ++i) {
    if (QCPAbstractLegendItem* row = legend->item(i)) row->setFont(axis_font(PT_LEGEND));
  }
}

QCustomPlot* add_curve(QCustomPlot* pw, const QVector<double>& xs, const QVector<double>& ys,
                       const QString& color, int width, const std::optional<QString>& name,
                       std::optional<int> symbol_index) {
  if (xs.size() != ys.size()) throw InputError("A curve needs as many y values as x values.");
  const QColor c(color.isEmpty() ? to_qcolor(SERIES_COLORS[0]) : QColor(color));
  add_item(pw, xs, ys, line_pen(c, width), name, std::nullopt);
  const qsizetype n = xs.size();
  if (symbol_index && n >= 1) {
    QVector<double> mx, my;
    every(xs, ys, std::max<qsizetype>(1, n / MARKER_TARGET), mx, my);
    add_item(pw, mx, my, std::nullopt, std::nullopt, marker_style(series_symbol(*symbol_index), c));
  }
  pin_legend_font(pw);
  show_all(pw);
  return pw;
}

QCustomPlot* make_profile_plot(const QString& xlabel, const QString& ylabel, bool invert_y,
                               int height) {
  QCustomPlot* pw = make_plot(xlabel, ylabel);
  pw->yAxis->setRangeReversed(invert_y);
  pw->setMinimumHeight(height);
  pw->setMaximumHeight(height + 90);
  pw->setContextMenuPolicy(Qt::PreventContextMenu);
  return pw;
}

}  // namespace tarvex::ui
