#include "ui/kit/plots/legend_place.h"

#include <exception>
#include <limits>

namespace tarvex::ui {

namespace {

struct Extent {
  double lo = std::numeric_limits<double>::infinity();
  double hi = -std::numeric_limits<double>::infinity();
  void add(double v) {
    if (v < lo) lo = v;
    if (v > hi) hi = v;
  }
  // The span, or 1 when all values are equal.
  double span() const { return hi - lo == 0 ? 1.0 : hi - lo; }
};

Qt::Alignment alignment_of(Corner corner) {
  switch (corner) {
    case Corner::right_top:
      return Qt::AlignRight | Qt::AlignTop;
    case Corner::left_top:
      return Qt::AlignLeft | Qt::AlignTop;
    case Corner::right_bottom:
      return Qt::AlignRight | Qt::AlignBottom;
    case Corner::left_bottom:
      return Qt::AlignLeft | Qt::AlignBottom;
  }
  return Qt::AlignRight | Qt::AlignTop;
}

}  // namespace

std::array<long long, 4> corner_counts(const SeriesList& series, bool reversed) {
  Extent ex, ey;
  for (const Series& s : series) {
    for (const QPointF& p : s.data) {
      ex.add(p.x());
      ey.add(p.y());
    }
  }
  const double x0 = ex.lo, sx = ex.span(), y0 = ey.lo, sy = ey.span();
  std::array<long long, 4> content{};
  for (const Series& s : series) {
    for (const QPointF& p : s.data) {
      const double u = (p.x() - x0) / sx;
      double v = (p.y() - y0) / sy;
      if (reversed) v = 1 - v;
      const bool right = u >= 0.55, on_left = u <= 0.45;
      const bool above = v >= 0.7, at_bottom = v <= 0.3;
      content[0] += right && above;
      content[1] += on_left && above;
      content[2] += right && at_bottom;
      content[3] += on_left && at_bottom;
    }
  }
  return content;
}

std::optional<Corner> emptiest_corner(const SeriesList& series, bool reversed) {
  bool any = false;
  for (const Series& s : series) any = any || !s.data.isEmpty();
  if (!any) return std::nullopt;
  const std::array<long long, 4> content = corner_counts(series, reversed);
  int best = 0;
  for (int i = 1; i < 4; ++i) {
    if (content[i] < content[best]) best = i;
  }
  return static_cast<Corner>(best);
}

void place_legend(QCustomPlot* pi, const SeriesList& series) {
  // The placement is cosmetic: whatever fails leaves the legend where it is.
  try {
    if (!pi || !pi->legend) return;
    auto* inset = qobject_cast<QCPLayoutInset*>(pi->legend->layout());
    if (!inset) return;
    const std::optional<Corner> corner = emptiest_corner(series, pi->yAxis->rangeReversed());
    if (!corner) return;
    for (int i = 0; i < inset->elementCount(); ++i) {
      if (inset->elementAt(i) != pi->legend) continue;
      inset->setInsetPlacement(i, QCPLayoutInset::ipBorderAligned);
      inset->setInsetAlignment(i, alignment_of(*corner));
      pi->replot(QCustomPlot::rpQueuedReplot);
      return;
    }
  } catch (const std::exception&) {
  }
}

}  // namespace tarvex::ui
