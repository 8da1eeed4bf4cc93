#include "ui/canvas/canvas_grid.h"

#include <algorithm>
#include <cmath>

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

}  // namespace

GridLines grid_lines(const QRectF& exposed, double step, const QColor& minor, const QColor& major) {
  GridLines out{{}, {}, alpha_capped(minor, MINOR_ALPHA_CAP), alpha_capped(major, MAJOR_ALPHA_CAP)};
  const double x = exposed.x(), y = exposed.y(), w = exposed.width(), h = exposed.height();
  if (!(step > 0) || !std::isfinite(x) || !std::isfinite(y) || !std::isfinite(w) ||
      !std::isfinite(h))
    return out;
  if (w / step > GRID_MAX_STEPS || h / step > GRID_MAX_STEPS) return out;
  const double top = exposed.top(), bottom = exposed.bottom();
  const double left = exposed.left(), right = exposed.right();
  add_lines(grid_start(left, step), right, step, out,
            [&](double at) { return QLineF(at, top, at, bottom); });
  add_lines(grid_start(top, step), bottom, step, out,
            [&](double at) { return QLineF(left, at, right, at); });
  return out;
}

}  // namespace tarvex::ui
