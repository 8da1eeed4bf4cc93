#pragma once
// The chosen result profile drawn beside the pile: each series becomes a
// curve along the pile axis with its values laid off across it, over a faint
// glow, with thinned markers and a dotted zero line. The caller gives the
// geometry as project_point, so the curves follow the pile wherever its view
// draws it (the 2-D drawing and the 3-D view alike).
//
// The selection record is that of ProfileLegend: null for none, else
//   {"label": title, "series": [[name, [[distance_m, value], ...], look], ...]}
// where the look is optional: {"color": "#RRGGBB", "line": "dash"} (a name of
// METHOD_LINES; solid when absent). Series i without one takes the colour
// SERIES_COLORS[i mod 6], counting skipped ones, and a solid line.
#include <QColor>
#include <QPointF>
#include <functional>

#include "base/json.h"

class QGraphicsScene;

namespace tarvex::ui {

// Item-data key of every profile item's role: "baseline", "glow", "curve" or
// "marker". The curve carries its series, exactly as it came, under
// RESULT_TAG + 1 (a base::Json pair [name, points] in a QVariant).
inline constexpr int RESULT_TAG = 7301;

// (distance along the pile from its head in m, offset across the axis in px)
// -> scene point.
using ProjectPoint = std::function<QPointF(double distance, double offset)>;

// The colour and line of series i of a record, as the curve beside the pile
// and its legend row show them. Never throws: a look it cannot read counts
// as absent.
struct SeriesLook {
  QColor color;
  Qt::PenStyle line = Qt::SolidLine;
};
SeriesLook series_look(const base::Json& series, std::size_t i);

// The look member of a series drawn in color with method line i.
base::Json look_record(std::string_view color, std::size_t line);

// Draws selection into scene; nothing for null, an empty record or an empty
// series list. The largest absolute finite value of all points (also those
// not drawn) lands at width px from the axis; all series share that scale
// (0 when every value is 0). Items, in this order, all at z 40 and accepting
// no mouse button: the baseline from project_point(0, 0) to
// project_point(length, 0), #78828A, 0.8 px dotted; then per series with a
// drawable point (finite distance and value) its glow (alpha 46, 6 px), its
// curve (1.6 px) through the drawable points, and white 5 px markers
// outlined in the series colour at z 41, of fixed screen size, on every k-th
// drawable point from the first, k = max(1, n / 18). Pens of the paths are
// cosmetic. Labels placed beside a point keep off the curves (by their
// lines) and the markers (DATA_KEEP_OFF). A record with entries but no series list, a series or point that
// is not a pair, or a value that is not a number fails with WrongTypeError, and a
// failing project_point with its own failure; items added before stay.
void draw_profile(QGraphicsScene& scene, const base::Json& selection,
                  const ProjectPoint& project_point, double width, double length);

}  // namespace tarvex::ui
