#include "ui/drawing/canvas/canvas_grid.h"

#include <QImage>
#include <QPen>
#include <QTransform>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "ui/drawing/canvas/canvas_view.h"

namespace tarvex::ui {

namespace {

QColor alpha_capped(QColor c, int cap) {
  c.setAlpha(std::min(c.alpha(), cap));
  return c;
}

// The largest multiple of step not above edge, for a positive step.
double grid_start(double edge, double step) {
  double rem = std::fmod(edge, step);
  if (rem < 0) rem += step;  // the remainder in [0, step)
  return std::trunc(edge - rem);
}

// Lines at start, start + step, ... while below end, sorted by their index
// (position / step) into every fifth and the rest. The count is bounded
// because far from 0 adding a step may no longer move a coordinate.
template <class MakeLine>
void add_lines(double start, double end, double step, GridLines& out, MakeLine make_line) {
  const double first = std::nearbyint(start / step);
  const int most = int(GRID_MAX_STEPS) + 2;
  double at = start;
  for (int n = 0; n < most && at < end; ++n, at += step) {
    const double index = first + n;
    (std::fmod(index, 5.0) == 0.0 ? out.major : out.minor).append(make_line(at));
  }
}

QPen hairline(const QColor& paint_color) {
  QPen pen(paint_color);
  pen.setWidthF(0);
  pen.setCosmetic(true);
  return pen;
}

}  // namespace

GridLines grid_lines(const QRectF& exposed, double step, const QColor& minor, const QColor& major) {
  GridLines out{{}, {}, alpha_capped(minor, MINOR_ALPHA_CAP), alpha_capped(major, MAJOR_ALPHA_CAP)};
  if (!(step > 0) || !CanvasView::finite_rect(exposed)) return out;
  if (exposed.width() / step > GRID_MAX_STEPS || exposed.height() / step > GRID_MAX_STEPS)
    return out;
  const double top = exposed.top(), bottom = exposed.bottom();
  const double left = exposed.left(), right = exposed.right();
  add_lines(grid_start(left, step), right, step, out,
            [&](double at) { return QLineF(at, top, at, bottom); });
  add_lines(grid_start(top, step), bottom, step, out,
            [&](double at) { return QLineF(left, at, right, at); });
  return out;
}

void paint_grid(QPainter& painter, const GridLines& grid) {
  if (grid.minor.isEmpty() && grid.major.isEmpty()) return;
  auto line_by_line = [&] {
    painter.setPen(hairline(grid.minor_color));
    painter.drawLines(grid.minor);
    painter.setPen(hairline(grid.major_color));
    painter.drawLines(grid.major);
  };
  const QTransform to_device = painter.worldTransform();
  if (to_device.type() > QTransform::TxScale) return line_by_line();  // rotated or sheared

  // Device positions of the lines, and the device area they cover.
  struct Lines {
    std::vector<double> at;
    QColor paint_color;
  };
  Lines across[2][2];  // [vertical][major]
  QRectF span;
  for (int major = 0; major < 2; ++major) {
    const QList<QLineF>& lines = major ? grid.major : grid.minor;
    for (const QLineF& l : lines) {
      const QLineF d = to_device.map(l);
      span |= QRectF(d.p1(), d.p2()).normalized();
      const bool vertical = l.x1() == l.x2();
      across[vertical][major].at.push_back(vertical ? d.x1() : d.y1());
    }
    across[0][major].paint_color = across[1][major].paint_color =
        major ? grid.major_color : grid.minor_color;
  }
  // An area no screen has (a painter on some other device): as lines.
  constexpr double LARGEST_AREA = 1 << 15;
  const bool usable = span.left() > -LARGEST_AREA && span.right() < LARGEST_AREA &&
                      span.top() > -LARGEST_AREA && span.bottom() < LARGEST_AREA;
  if (!usable) return line_by_line();
  const QRect area(QPoint(int(std::floor(span.left())) - 1, int(std::floor(span.top())) - 1),
                   QPoint(int(std::ceil(span.right())) + 1, int(std::ceil(span.bottom())) + 1));
  const qreal dpr = painter.device() ? painter.device()->devicePixelRatio() : 1.0;

  // The lines of one direction drawn across a strip one logical pixel deep,
  // past both of its sides: every device pixel along the strip then holds
  // what each pixel of those lines' rows (or columns) holds.
  auto strip = [&](bool vertical) {
    const QSize logical = vertical ? QSize(area.width(), 1) : QSize(1, area.height());
    QImage out((QSizeF(logical) * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
    out.setDevicePixelRatio(dpr);
    out.fill(Qt::transparent);
    QPainter p(&out);
    p.setRenderHints(painter.renderHints());
    for (const Lines& kind : across[vertical]) {  // minor, then major over it
      p.setPen(hairline(kind.paint_color));
      for (double at : kind.at) {
        const double a = at - (vertical ? area.left() : area.top());
        p.drawLine(vertical ? QLineF(a, -1, a, 2) : QLineF(-1, a, 2, a));
      }
    }
    return out;
  };
  const QImage columns = strip(true);  // one row of the vertical lines
  const QImage rows = strip(false);    // one column of the horizontal lines

  // The vertical lines' row copied down the area, each horizontal line's
  // colour laid over its rows, then the whole laid down at once.
  QImage full(columns.width(), rows.height(), QImage::Format_ARGB32_Premultiplied);
  const auto bytes = std::size_t(columns.bytesPerLine());
  for (int r = 0; r < full.height(); ++r)
    std::memcpy(full.scanLine(r), columns.constScanLine(0), bytes);
  {
    QPainter p(&full);
    for (int r = 0; r < full.height(); ++r) {
      const QRgb over = reinterpret_cast<const QRgb*>(rows.constScanLine(r))[0];
      if (qAlpha(over) != 0)
        p.fillRect(QRect(0, r, full.width(), 1), QColor::fromRgba(qUnpremultiply(over)));
    }
  }
  full.setDevicePixelRatio(dpr);

  painter.save();
  painter.resetTransform();
  painter.drawImage(area.topLeft(), full);
  painter.restore();
}

}  // namespace tarvex::ui
