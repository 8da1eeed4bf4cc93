#pragma once
// Where the parts of the canvas overlay go, in viewport pixels: the ticks and
// labels of one ruler, the origin marker and the hover read-out. Pure
// functions of numbers; the view paints what they give.
//
// Positions are judged in doubles before they become whole pixels, so a
// far-off tick or marker (the zoom has no bound) is dropped instead of
// overflowing an integer.
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QSize>
#include <QString>

class QFontMetrics;
#include <functional>
#include <optional>
#include <vector>

namespace tarvex::ui {

// Major ticks are MAJOR_TICK long, minor ones MINOR_TICK; a major interval
// holds MINORS_PER_MAJOR minor ones.
inline constexpr int MAJOR_TICK = 9;
inline constexpr int MINOR_TICK = 4;
inline constexpr double MINORS_PER_MAJOR = 5.0;
// A ruler paints at most this many ticks. The step keeps a ruler near 42, so
// more only happens where the reading range is too fine for doubles.
inline constexpr double MAX_RULER_TICKS = 64;
// The marker is drawn while its origin lies at most this far outside the viewport.
inline constexpr double MARKER_MARGIN = 60;

struct RulerTick {
  double value;   // the reading, k * minor step
  int pos;        // viewport pixel along the ruler
  bool major;     // k is a multiple of 5
  QString label;  // major ticks only: the label text
};

struct RulerTicks {
  double step = 1.0;  // the major step
  std::vector<RulerTick> ticks;
};

// The ticks of a ruler showing readings lo..hi: step = CanvasView::nice_step
// of hi - lo, minor = step / 5, a tick at k * minor for every whole k from
// floor(lo / minor) to ceil(hi / minor). pos_of gives a reading's viewport
// pixel; ticks before `from` (the strip border) or from `to` on are left out.
// Nothing when there would be more than MAX_RULER_TICKS or the count is not
// finite. 0..16 gives step 2 and 41 ticks, 9 of them labelled 0, 2, ... 16.
RulerTicks ruler_ticks(double lo, double hi, const std::function<double(double)>& pos_of,
                       double from, double to);

// A ruler label and the rectangle it is drawn in, in viewport pixels.
struct RulerLabel {
  QRect box;
  QString text;
};

// The box of a label text_width px wide centred on pos along a ruler whose
// labels may run from lo to hi (exclusive): moved inside where it would run
// out, so that neither the ruler corner nor the viewport's edge cuts it.
// Returns the box's start. A label wider than the span starts at lo.
int label_start(int pos, int text_width, int lo, int hi);

// v truncated toward zero to a whole pixel, far-off values held within
// +-1e9 and non-finite ones read as 0, so that no cast overflows.
int whole_pixel(double v);
// The nearest whole pixel (halves upward, as QPointF::toPoint), under the
// same bounds.
int nearest_pixel(double v);
QPoint nearest_pixel(const QPointF& p);

// The whole-pixel origin of the marker when origin lies within MARKER_MARGIN
// of a viewport of the given size (bounds included), else none.
std::optional<QPoint> origin_marker_at(const QPointF& origin, const QSize& viewport);

// The rectangle the origin marker at `at` covers with its arrows, circle and
// the letters X and Y (drawn in the bold axis font whose metrics are given).
QRect origin_marker_box(const QPoint& at, const QFontMetrics& bold);

// Top-left corner of a read-out label of the given size for the pointer at
// pointer in a viewport of the given size: 14 px right of the pointer with its
// bottom 8 px above it; left of the pointer when it would pass the right
// edge, then x = 2 when still left of 0; 16 px below the pointer when above
// the top, then the larger of 2 and the bottom edge less the height less 2
// when past the bottom. 400 x 300, label 80 x 20, pointer (100, 100): (114, 72).
QPoint readout_position(const QPointF& pointer, const QSize& label, const QSize& viewport);

}  // namespace tarvex::ui
