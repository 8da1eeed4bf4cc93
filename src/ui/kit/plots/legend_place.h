#pragma once
// The legend goes into the corner of the data where it covers the fewest
// points. Each point is placed in the extents of all points (u, v from 0 to
// 1, v growing toward the top of the screen, so y growing downward flips
// it); a corner region is 45 % of the width by 30 % of the height: right
// u >= 0.55, left u <= 0.45, top v >= 0.7, bottom v <= 0.3. A point in the
// middle bands, or with a coordinate that is not a number, counts for no
// corner. GUI thread only.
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

// Moves the plot's legend LEGEND_INSET px inside both edges of the emptiest
// corner (reversed: the left axis is reversed). Nothing happens without a
// legend, without points, or when anything fails on the way; never throws.
void place_legend(QCustomPlot* pi, const SeriesList& series);

}  // namespace tarvex::ui
