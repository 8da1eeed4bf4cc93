#pragma once
// Filling the plots: every series a 2 px line through its points in the
// order given (nothing sorted or filtered), with sparse hollow markers, a
// legend of the named series where it covers no data (legend_place.h), and
// the axes fitted to the data. GUI thread only.
#include <QPointF>
#include <QString>
#include <QVector>
#include <array>
#include <optional>
#include <vector>

#include <qcustomplot.h>

namespace tarvex::ui {

// One entry of a series list. Its position in the list picks its default
// colour and its marker shape, whether or not it is drawn.
struct Series {
  std::optional<QString> name;  // legend row; none: no row
  QString color;                // "#RRGGBB"; empty: SERIES_COLORS[position % 6]
  QVector<QPointF> data;        // (x, y) in order; empty: not drawn; a NaN breaks the line
  Qt::PenStyle line = Qt::SolidLine;
};
using SeriesList = std::vector<Series>;

// The marker shapes in the order series take them (series i: i % 10).
// Pentagon and hexagon are drawn from paths of the kit.
enum class MarkerShape {
  triangle_down,
  triangle_up,
  square,
  diamond,
  circle,
  pentagon,
  hexagon,
  star,
  cross,  // a plus turned by 45 degrees
  plus,
};
inline constexpr std::array<MarkerShape, 10> SERIES_SYMBOLS = {
    MarkerShape::triangle_down, MarkerShape::triangle_up, MarkerShape::square,
    MarkerShape::diamond,       MarkerShape::circle,      MarkerShape::pentagon,
    MarkerShape::hexagon,       MarkerShape::star,        MarkerShape::cross,
    MarkerShape::plus};

// Markers aimed at on a long series: above it only every (n / 26)-th point
// carries one, so a series shows 26 to 51 markers.
inline constexpr int MARKER_TARGET = 26;

inline constexpr int LINE_WIDTH = 2;
inline constexpr double MARKER_SIZE = 7;
inline constexpr double MARKER_PEN_WIDTH = 1.4;
inline constexpr int LEGEND_INSET = 10;  // px from both edges of its corner
inline constexpr int LEGEND_ALPHA = 232;
inline constexpr int PT_LEGEND = 9;

// The marker of shape at MARKER_SIZE: filled with the panel colour so it
// reads hollow, outlined in colour at MARKER_PEN_WIDTH px whatever the zoom.
QCPScatterStyle marker_style(MarkerShape shape, const QColor& color);
// The shape of symbol number i, i taken modulo 10 (-1 gives the plus).
MarkerShape series_symbol(int i);

// Clears every curve and item of the plot and its legend, then plot_series.
// Returns pw.
QCustomPlot* redraw_series(QCustomPlot* pw, const SeriesList& series, bool markers = true,
                           bool legend = true);

// Draws the list on a plot without a legend: with legend on, first a legend
// at the top-right corner of the data (white at alpha LEGEND_ALPHA, border
// frame, PT_LEGEND labels); then each series with points as a line (named
// when the entry has a name) and, with markers on, its markers: on the line
// itself up to MARKER_TARGET points, above that on a second unnamed curve
// through every (n / MARKER_TARGET)-th point from the first. Then the legend
// font is pinned, the axes are fitted to the data (show_all) and, with legend
// on, keep_legend_placed keeps the legend off the data from the next turn of
// the event loop on. Returns pw.
QCustomPlot* plot_series(QCustomPlot* pw, const SeriesList& series, bool markers = true,
                         bool legend = true);

// Sets every legend row's text to the PT_LEGEND UI font. Without a legend
// nothing happens.
void pin_legend_font(QCustomPlot* pi);

// One more curve on the plot: colour (default SERIES_COLORS[0]), width px,
// and a legend row only when it has a name and the plot already has a
// legend; with symbol_index, markers of that shape on a separate unnamed
// curve through every max(1, n / MARKER_TARGET)-th point. The legend font is
// pinned and the axes fitted. xs and ys of different lengths throw
// InputError. Returns pw.
QCustomPlot* add_curve(QCustomPlot* pw, const QVector<double>& xs, const QVector<double>& ys,
                       const QString& color = QString(), int width = LINE_WIDTH,
                       const std::optional<QString>& name = std::nullopt,
                       std::optional<int> symbol_index = std::nullopt);

// A compact plot for under an input table: make_plot with the titles, y
// growing downward when invert_y, height to height + 90 px high, no menu.
QCustomPlot* make_profile_plot(const QString& xlabel = QString(), const QString& ylabel = QString(),
                               bool invert_y = true, int height = 165);

}  // namespace tarvex::ui
