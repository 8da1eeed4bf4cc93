// The overlay of the canvas view: rulers, ruler corner, origin marker and
// the hover read-out, painted in viewport pixels over the scene.
#include "ui/drawing/canvas/canvas_overlay.h"

#include <QFontMetrics>
#include <QGraphicsScene>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QPolygonF>
#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "ui/drawing/canvas/canvas_view.h"
#include "ui/drawing/label_room/label_room.h"
#include "ui/kit/common/numbers.h"

namespace tarvex::ui {

namespace {

constexpr double RULER_TARGET = 8;  // wanted major intervals across a ruler
// Ticks this far past the viewport's far edge are left out: their labels (at
// most 34 px either side of the tick) can no longer reach into view.
constexpr double FAR_SIDE = 40;

// Top ruler label box: as wide as its text, centered on its tick,
// RULER_TOP - 5 high. Left ruler label box: from x 0, RULER_LEFT - 11 wide,
// 14 high, centered on its tick, so it ends 2 px before a major tick starts.
// Either is moved inside its strip where the corner or the edge would cut it.
constexpr int LEFT_LABEL_HALF_HEIGHT = 7;

// Origin marker, in pixels: arrow shaft, head length and head half-width.
constexpr double SHAFT = 30.0;
constexpr double HEAD = 7.0;
constexpr double HEAD_HALF = 2.5;
constexpr double CIRCLE = 4.0;
const char* const X_COLOR = "#C0392B";
const char* const Y_COLOR = "#1E8449";
const char* const CIRCLE_COLOR = "#3A4750";
// Baselines of the letters X and Y from the marker's origin.
const QPointF X_TEXT(28, 14);
const QPointF Y_TEXT(-14, -26);

// Read-out offsets from the pointer, and the inset it keeps from the edges.
constexpr double READOUT_RIGHT = 14;
constexpr double READOUT_ABOVE = 8;
constexpr double READOUT_BELOW = 16;
constexpr double READOUT_INSET = 2;

}  // namespace

int whole_pixel(double v) {
  if (!std::isfinite(v)) return 0;
  return int(std::clamp(v, -1e9, 1e9));
}

int nearest_pixel(double v) { return std::isfinite(v) ? qRound(std::clamp(v, -1e9, 1e9)) : 0; }

QPoint nearest_pixel(const QPointF& p) {
  return QPoint(nearest_pixel(p.x()), nearest_pixel(p.y()));
}

double CanvasView::nice_step(double rng, double target) {
  if (!(rng > 0)) return 1.0;
  const double raw = rng / target;
  const double mag = std::pow(10.0, std::floor(std::log10(raw)));
  for (double mlt : {1.0, 2.0, 5.0, 10.0}) {
    if (raw <= mlt * mag) return mlt * mag;  // a tie takes the smaller multiple
  }
  return 10.0 * mag;  // only through rounding of the logarithm
}

QString CanvasView::fmt_ruler(double v, double step) {
  const bool whole = std::isfinite(step) && step >= 1.0 && std::floor(step) == step;
  return QString::fromStdString(whole ? fmt_num(v) : fmt_num(v, ".2f"));
}

RulerTicks ruler_ticks(double lo, double hi, const std::function<double(double)>& pos_of,
                       double from, double to) {
  RulerTicks out;
  out.step = CanvasView::nice_step(hi - lo, RULER_TARGET);
  const double minor = out.step / MINORS_PER_MAJOR;
  // Each value is a product, never a running sum, so k = 0 reads exactly 0.
  // Where k passes 2^53 a counting loop would never end, hence the cap.
  const double k0 = std::floor(lo / minor);
  const double count = std::ceil(hi / minor) - k0 + 1;
  if (!(count >= 1 && count <= MAX_RULER_TICKS)) return out;
  out.ticks.reserve(std::size_t(count));
  for (int i = 0; i < int(count); ++i) {
    const double k = k0 + i;
    const double value = k * minor;
    const double pos = pos_of(value);
    if (!(pos >= from && pos < to)) continue;
    const bool major = std::fmod(k, MINORS_PER_MAJOR) == 0.0;
    out.ticks.push_back({value, nearest_pixel(pos), major,
                         major ? CanvasView::fmt_ruler(value, out.step) : QString()});
  }
  return out;
}

int label_start(int pos, int text_width, int lo, int hi) {
  const int start = pos - text_width / 2;
  return std::max(lo, std::min(start, hi - text_width));
}

std::optional<QPoint> origin_marker_at(const QPointF& origin, const QSize& viewport) {
  const double x = origin.x(), y = origin.y();
  const bool near = x >= -MARKER_MARGIN && x <= viewport.width() + MARKER_MARGIN &&
                    y >= -MARKER_MARGIN && y <= viewport.height() + MARKER_MARGIN;
  if (!near) return std::nullopt;
  return nearest_pixel(origin);
}

QRect origin_marker_box(const QPoint& at, const QFontMetrics& bold) {
  const double ox = at.x(), oy = at.y();
  const QRectF x_letter = QRectF(bold.boundingRect(QStringLiteral("X"))).translated(X_TEXT + at);
  const QRectF y_letter = QRectF(bold.boundingRect(QStringLiteral("Y"))).translated(Y_TEXT + at);
  const QRectF arrows(QPointF(ox - std::max(CIRCLE, HEAD_HALF), oy - SHAFT - HEAD),
                      QPointF(ox + SHAFT + HEAD, oy + std::max(CIRCLE, HEAD_HALF)));
  return (arrows | x_letter | y_letter).toAlignedRect();
}

QPoint readout_position(const QPointF& pointer, const QSize& label, const QSize& viewport) {
  const double w = label.width(), h = label.height();
  const double vw = viewport.width(), vh = viewport.height();
  double x = pointer.x() + READOUT_RIGHT;
  double y = pointer.y() - h - READOUT_ABOVE;
  if (x + w > vw) x = pointer.x() - w - READOUT_RIGHT;
  if (x < 0) x = READOUT_INSET;
  if (y < 0) y = pointer.y() + READOUT_BELOW;
  if (y + h > vh) y = std::max(READOUT_INSET, vh - h - READOUT_INSET);
  return QPoint(whole_pixel(x), whole_pixel(y));
}

std::optional<CanvasView::ElevRuler> CanvasView::overlay_ruler() const {
  if (!elev_ruler_ || lock_fit_ || !finite_view()) return std::nullopt;
  const ElevRuler r = *elev_ruler_;
  if (!std::isfinite(r.elev0) || !std::isfinite(r.ppm) || !(r.ppm > 0)) return std::nullopt;
  return r;
}

RulerTicks CanvasView::top_ruler_ticks(const ElevRuler& ruler) const {
  const int w = viewport()->width();
  const double xl = mapToScene(QPoint(RULER_LEFT, RULER_TOP)).x() / ruler.ppm;
  const double xr = mapToScene(QPoint(w, RULER_TOP)).x() / ruler.ppm;
  const QTransform to_view = viewportTransform();
  return ruler_ticks(
      std::min(xl, xr), std::max(xl, xr),
      [&](double v) { return to_view.map(QPointF(v * ruler.ppm, 0.0)).x(); }, RULER_LEFT,
      w + FAR_SIDE);
}

RulerTicks CanvasView::left_ruler_ticks(const ElevRuler& ruler) const {
  const int h = viewport()->height();
  const double top_edit = ruler.elev0 - mapToScene(QPoint(RULER_LEFT, RULER_TOP)).y() / ruler.ppm;
  const double bottom_edit = ruler.elev0 - mapToScene(QPoint(RULER_LEFT, h)).y() / ruler.ppm;
  const QTransform to_view = viewportTransform();
  return ruler_ticks(
      std::min(top_edit, bottom_edit), std::max(top_edit, bottom_edit),
      [&](double v) { return to_view.map(QPointF(0.0, (ruler.elev0 - v) * ruler.ppm)).y(); },
      RULER_TOP, h + FAR_SIDE);
}

std::vector<RulerLabel> CanvasView::top_ruler_labels(const ElevRuler& ruler) const {
  const QFontMetrics metrics(axis_font());
  const int w = viewport()->width();
  std::vector<RulerLabel> out;
  for (const RulerTick& t : top_ruler_ticks(ruler).ticks) {
    if (!t.major) continue;
    const int width = metrics.horizontalAdvance(t.label) + 2;
    const int x = label_start(t.pos, width, RULER_LEFT + 2, w - 1);
    out.push_back({QRect(x, 0, width, RULER_TOP - 5), t.label});
  }
  return out;
}

std::vector<RulerLabel> CanvasView::left_ruler_labels(const ElevRuler& ruler) const {
  const int h = viewport()->height();
  std::vector<RulerLabel> out;
  for (const RulerTick& t : left_ruler_ticks(ruler).ticks) {
    if (!t.major) continue;  // labels stay horizontal
    const int height = 2 * LEFT_LABEL_HALF_HEIGHT;
    const int y = label_start(t.pos, height, RULER_TOP + 1, h);
    out.push_back({QRect(0, y, RULER_LEFT - 11, height), t.label});
  }
  return out;
}

std::optional<QPoint> CanvasView::origin_marker(const ElevRuler& ruler) const {
  return origin_marker_at(viewportTransform().map(QPointF(0.0, ruler.elev0 * ruler.ppm)),
                          viewport()->size());
}

void CanvasView::draw_origin_marker(QPainter& p, double elev0, double ppm) const {
  const std::optional<QPoint> at = origin_marker({elev0, ppm});
  if (!at) return;
  const double ox = at->x(), oy = at->y();
  p.setRenderHint(QPainter::Antialiasing, true);

  const QColor x_color(X_COLOR), y_color(Y_COLOR);
  p.setPen(QPen(x_color, 1.6));
  p.drawLine(QPointF(ox, oy), QPointF(ox + SHAFT, oy));
  p.setPen(Qt::NoPen);
  p.setBrush(x_color);
  p.drawPolygon(QPolygonF({QPointF(ox + SHAFT + HEAD, oy), QPointF(ox + SHAFT, oy - HEAD_HALF),
                           QPointF(ox + SHAFT, oy + HEAD_HALF)}));

  p.setPen(QPen(y_color, 1.6));  // pointing up the screen
  p.drawLine(QPointF(ox, oy), QPointF(ox, oy - SHAFT));
  p.setPen(Qt::NoPen);
  p.setBrush(y_color);
  p.drawPolygon(QPolygonF({QPointF(ox, oy - SHAFT - HEAD), QPointF(ox - HEAD_HALF, oy - SHAFT),
                           QPointF(ox + HEAD_HALF, oy - SHAFT)}));

  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(QColor(CIRCLE_COLOR), 1.3));
  p.drawEllipse(QPointF(ox, oy), CIRCLE, CIRCLE);

  p.setFont(marker_font());
  p.setPen(x_color);
  p.drawText(X_TEXT + QPointF(ox, oy), QStringLiteral("X"));
  p.setPen(y_color);
  p.drawText(Y_TEXT + QPointF(ox, oy), QStringLiteral("Y"));
}

QFont CanvasView::marker_font() const {
  QFont bold = axis_font();
  bold.setBold(true);
  return bold;
}

QVector<QRectF> CanvasView::labels_keep_clear() const {
  QVector<QRectF> out;
  if (const std::optional<ElevRuler> ruler = overlay_ruler())
    if (const std::optional<QPoint> at = origin_marker(*ruler))
      out.push_back(origin_marker_box(*at, QFontMetrics(marker_font())));
  for (const QPointer<QWidget>& w : keep_clear_widgets_)
    if (w && w->isVisible()) out.push_back(QRectF(w->geometry().translated(-viewport()->pos())));
  return out;
}

void CanvasView::keep_labels_clear_of(QWidget* over_view) { keep_clear_widgets_.push_back(over_view); }

void CanvasView::paintEvent(QPaintEvent* event) {
  // Labels and aids keep their screen size while the zoom changes the room
  // between them: placed for this zoom before they are painted. A move
  // repaints once more; the second pass finds everything in place.
  if (QGraphicsScene* shown = scene()) {
    try {
      arrange_annotations(*shown, viewportTransform(), labels_keep_clear(),
                          QRectF(viewport()->rect()));
    } catch (...) {
      // Placement is cosmetic; the paint goes on.
    }
  }
  QGraphicsView::paintEvent(event);
  const std::optional<ElevRuler> ruler = overlay_ruler();
  if (!ruler) return;

  const int w = viewport()->width(), h = viewport()->height();
  QPainter p(viewport());
  draw_origin_marker(p, ruler->elev0, ruler->ppm);  // the strips then cover what lies under them

  p.fillRect(QRect(0, 0, w, RULER_TOP), ruler_bg);
  p.fillRect(QRect(0, 0, RULER_LEFT, h), ruler_bg);
  const QPen line(ruler_line, 1);
  const QPen text(ruler_text, 1);
  p.setPen(line);
  p.drawLine(0, RULER_TOP, w, RULER_TOP);
  p.drawLine(RULER_LEFT, 0, RULER_LEFT, h);
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setFont(axis_font());

  p.setPen(line);
  for (const RulerTick& t : top_ruler_ticks(*ruler).ticks)
    p.drawLine(t.pos, RULER_TOP - (t.major ? MAJOR_TICK : MINOR_TICK), t.pos, RULER_TOP);
  for (const RulerTick& t : left_ruler_ticks(*ruler).ticks)
    p.drawLine(RULER_LEFT - (t.major ? MAJOR_TICK : MINOR_TICK), t.pos, RULER_LEFT, t.pos);
  p.setPen(text);
  for (const RulerLabel& l : top_ruler_labels(*ruler))
    p.drawText(l.box, Qt::AlignHCenter | Qt::AlignVCenter, l.text);
  for (const RulerLabel& l : left_ruler_labels(*ruler))
    p.drawText(l.box, Qt::AlignRight | Qt::AlignVCenter, l.text);

  // Corner: covers labels that ran into it, then the unit label.
  p.fillRect(QRect(0, 0, RULER_LEFT, RULER_TOP), ruler_bg);
  p.setPen(line);
  p.drawLine(0, RULER_TOP, RULER_LEFT, RULER_TOP);
  p.drawLine(RULER_LEFT, 0, RULER_LEFT, RULER_TOP);
  p.setPen(text);
  p.drawText(QRect(0, 0, RULER_LEFT - 4, RULER_TOP), Qt::AlignRight | Qt::AlignVCenter, ruler_unit);
}

void CanvasView::show_readout(const QString& text, const QPointF& view_pos) {
  readout_->setText(text);
  readout_->adjustSize();
  readout_->move(readout_position(view_pos, readout_->size(), viewport()->size()));
  readout_->show();
  readout_->raise();
}

void CanvasView::hide_readout() { readout_->hide(); }

}  // namespace tarvex::ui
