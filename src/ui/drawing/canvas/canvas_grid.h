#pragma once
// The hairline grid behind a drawing: a line every step scene units, every
// fifth one (counted from scene coordinate 0) a major line, over the exposed
// area only. With the step of one metre at 12 scene units per metre, minor
// lines mark metres and major lines every 5 m, x = 0 and y = 0 among them.
#include <QColor>
#include <QLineF>
#include <QList>
#include <QPainter>
#include <QRectF>

namespace tarvex::ui {

struct GridLines {
  QList<QLineF> minor;
  QList<QLineF> major;
  QColor minor_color;  // alpha at most MINOR_ALPHA_CAP
  QColor major_color;  // alpha at most MAJOR_ALPHA_CAP
};

inline constexpr int MINOR_ALPHA_CAP = 9;
inline constexpr int MAJOR_ALPHA_CAP = 24;
// More steps than this across the exposed area in either direction draws no
// grid at all (never a coarser one).
inline constexpr double GRID_MAX_STEPS = 400;

// The lines over exposed: vertical lines from the largest multiple of step
// not right of its left edge while x < its right edge, spanning its height;
// horizontal lines likewise. Nothing for a step that is not positive, a
// non-finite rectangle or more than GRID_MAX_STEPS steps either way. Exposed
// (-30, -30, 60, 60) with step 12 gives x = -36, -24, -12, 0, 12, 24, with
// x = 0 the only major one. The colors are the given ones, alpha capped.
GridLines grid_lines(const QRectF& exposed, double step, const QColor& minor, const QColor& major);

// Paints the lines with painter, whose world transform maps the scene to the
// device: as cosmetic hairlines under the painter's render hints, major lines
// over minor ones. The raster engine blends a thin line pixel by pixel, so a
// screen of grid lines drawn one by one takes tens of milliseconds. Under a
// transform without rotation every row of the vertical lines is alike, and
// every column of the horizontal ones: the vertical lines are painted into
// one row, copied down an image, each horizontal line's colour is laid over
// its rows, and the image is laid down at once. Where a major vertical line
// crosses a minor horizontal one, the horizontal one now lies on top.
void paint_grid(QPainter& painter, const GridLines& grid);

}  // namespace tarvex::ui
