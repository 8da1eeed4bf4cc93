#pragma once
// The legend goes where it covers no data. First choice is the corner of the
// data where it covers the fewest points: each point is placed in the extents
// of all points (u, v from 0 to 1, v growing toward the top of the screen, so
// y growing downward flips it); a corner region is 45 % of the width by 30 %
// of the height: right u >= 0.55, left u <= 0.45, top v >= 0.7, bottom
// v <= 0.3. A point in the middle bands, or with a coordinate that is not a
// number, counts for no corner. Then, on the plot as laid out, the legend's
// own rectangle in that corner must not meet a line or a point of the data;
// the other corners are tried in Corner order, and when the legend meets the
// data in every corner it stands under the plot, outside the axes. GUI thread
// only.
#include <QRectF>
#include <array>
#include <optional>

#include <qcustomplot.h>

#include "ui/kit/plots/plot_series.h"

namespace tarvex::ui {

// In the order tried: the fewest points wins, the earlier one on a tie.
enum class Corner { right_top, left_top, right_bottom, left_bottom };

// The points of every series in each corner, in Corner order.
std::array<long long, 4> corner_counts(const SeriesList& series, bool reversed);

// The corner with the fewest points, or none when the series hold no point.
std::optional<Corner> emptiest_corner(const SeriesList& series, bool reversed);

// Whether a line of a series or one of its points, in pixels of the plot as
// laid out, meets the rectangle. A NaN point breaks the line.
bool meets_data(const QCustomPlot* pi, const SeriesList& series, const QRectF& area);

// Moves the plot's legend LEGEND_INSET px inside both edges of the first
// corner where it covers no data, or under the axes when there is none.
// Nothing happens without a legend or without points, and nothing that fails
// on the way leaves the call: the placement is cosmetic.
void place_legend(QCustomPlot* pi, const SeriesList& series);

// Places the legend once the plot is laid out (on the next turn of the event
// loop) and again whenever the plot is shown or resized, for these series;
// a later call replaces the series.
void keep_legend_placed(QCustomPlot* pi, const SeriesList& series);

}  // namespace tarvex::ui
