#include "ui/kit/plots/legend_place.h"

#include <QEvent>
#include <QLineF>
#include <QPointer>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <vector>

#include "base/unhandled_failure.h"
#include "ui/kit/common/segment_meets.h"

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

// The legend's rectangle in a corner of the axes, LEGEND_INSET px inside.
QRectF corner_rect(const QRect& axes, const QSize& size, Corner corner) {
  const bool right = corner == Corner::right_top || corner == Corner::right_bottom;
  const bool top = corner == Corner::right_top || corner == Corner::left_top;
  const double x =
      right ? axes.right() + 1 - LEGEND_INSET - size.width() : axes.left() + LEGEND_INSET;
  const double y =
      top ? axes.top() + LEGEND_INSET : axes.bottom() + 1 - LEGEND_INSET - size.height();
  return QRectF(x, y, size.width(), size.height());
}

// Lays the plot out at its present size, as the next replot would: a plot on
// a page not shown yet, or drawn for a report, has had no replot at its size.
void lay_out(QCustomPlot* pi) {
  pi->setViewport(pi->rect());
  QCPLayoutGrid* layout = pi->plotLayout();
  layout->setOuterRect(pi->viewport());
  layout->update(QCPLayoutElement::upPreparation);
  layout->update(QCPLayoutElement::upMargins);
  layout->update(QCPLayoutElement::upLayout);
}

// Puts the legend into the axes' inset layout at a corner, or into a row of
// its own under the axes.
void put_legend(QCustomPlot* pi, QCPLegend* legend, std::optional<Corner> corner) {
  QCPLayoutInset* inset = pi->axisRect()->insetLayout();
  QCPLayoutGrid* main = pi->plotLayout();
  const bool outside = legend->layout() == main;
  if (corner) {
    if (outside) {
      main->take(legend);
      main->simplify();
      inset->addElement(legend, alignment_of(*corner));
    }
    for (int i = 0; i < inset->elementCount(); ++i) {
      if (inset->elementAt(i) != legend) continue;
      inset->setInsetPlacement(i, QCPLayoutInset::ipBorderAligned);
      inset->setInsetAlignment(i, alignment_of(*corner));
    }
    return;
  }
  if (!outside) {
    inset->take(legend);
    const int row = main->rowCount();
    main->addElement(row, 0, legend);
    main->setRowStretchFactor(row, 0.001);
  }
  // Rows across the plot's width, as many entries to a row as fit.
  int widest = 1;
  for (int i = 0; i < legend->itemCount(); ++i)
    if (QCPAbstractLegendItem* item = legend->item(i))
      widest = std::max(widest, item->minimumOuterSizeHint().width());
  const QMargins edge = legend->margins();
  const int room = pi->viewport().width() - edge.left() - edge.right();
  legend->setWrap(
      std::max(1, (room + legend->columnSpacing()) / (widest + legend->columnSpacing())));
  legend->setFillOrder(QCPLayoutGrid::foColumnsFirst, true);  // the entries laid out anew
}

// Runs place_legend for its series on the next turn of the event loop and
// at every later show or resize of its plot.
class LegendKeeper : public QObject {
 public:
  LegendKeeper(QCustomPlot* pi, SeriesList series)
      : QObject(pi), plot_(pi), series_(std::move(series)) {
    setObjectName(QStringLiteral("legend_keeper"));
    pi->installEventFilter(this);
    schedule();
  }
  void set_series(SeriesList series) {
    series_ = std::move(series);
    schedule();
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == plot_ && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
      schedule();
    return false;
  }

 private:
  void schedule() {
    if (pending_) return;
    pending_ = true;
    QTimer::singleShot(0, this, [this] {
      pending_ = false;
      try {
        if (plot_) place_legend(plot_, series_);
      } catch (...) {
        base::handle_unhandled_failure(std::current_exception());
      }
    });
  }

  QPointer<QCustomPlot> plot_;
  SeriesList series_;
  bool pending_ = false;
};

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

bool meets_data(const QCustomPlot* pi, const SeriesList& series, const QRectF& area) {
  const QCPAxis* x = pi->xAxis;
  const QCPAxis* y = pi->yAxis;
  for (const Series& s : series) {
    std::optional<QPointF> last;
    for (const QPointF& p : s.data) {
      if (!std::isfinite(p.x()) || !std::isfinite(p.y())) {
        last.reset();  // a break in the line
        continue;
      }
      const QPointF at(x->coordToPixel(p.x()), y->coordToPixel(p.y()));
      if (last ? segment_meets(QLineF(*last, at), area) : area.contains(at)) return true;
      last = at;
    }
  }
  return false;
}

void place_legend(QCustomPlot* pi, const SeriesList& series) {
  // The placement is cosmetic: whatever fails leaves the legend where it is.
  try {
    if (!pi || !pi->legend) return;
    QCPLegend* legend = pi->legend;
    const std::optional<Corner> first = emptiest_corner(series, pi->yAxis->rangeReversed());
    if (!first) return;
    // Judged with the legend inside the axes, as it would stand there.
    put_legend(pi, legend, *first);
    lay_out(pi);
    const QRect axes = pi->axisRect()->rect();
    const QSize size = legend->minimumOuterSizeHint();
    std::optional<Corner> chosen;
    if (axes.width() > 0 && axes.height() > 0) {
      std::vector<Corner> order{*first};
      for (Corner c :
           {Corner::right_top, Corner::left_top, Corner::right_bottom, Corner::left_bottom})
        if (c != *first) order.push_back(c);
      for (Corner c : order) {
        if (!meets_data(pi, series, corner_rect(axes, size, c))) {
          chosen = c;
          break;
        }
      }
    } else {
      chosen = first;  // not laid out at any size yet: the counts alone
    }
    put_legend(pi, legend, chosen);
    pi->replot(QCustomPlot::rpQueuedReplot);
  } catch (const std::exception&) {
  }
}

void keep_legend_placed(QCustomPlot* pi, const SeriesList& series) {
  if (auto* keeper = dynamic_cast<LegendKeeper*>(
          pi->findChild<QObject*>(QStringLiteral("legend_keeper"), Qt::FindDirectChildrenOnly))) {
    keeper->set_series(series);
    return;
  }
  new LegendKeeper(pi, series);
}

}  // namespace tarvex::ui
