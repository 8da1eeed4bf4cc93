#pragma once
// The one look of every x-y plot of the window and the report figures: a
// white plot with a grey frame around the data, a grey dash-dot grid, bold
// axis titles and tick numbers, and left and bottom tick labels written as
// plain decimals. Colors are read from LIGHT at each call. GUI thread only.
#include <QColor>
#include <QFont>
#include <QPen>
#include <QString>
#include <optional>

#include <qcustomplot.h>

namespace tarvex::ui {

// Grid opacity on a scale of 0 to 255 (0.55 of full).
inline constexpr int GRID_ALPHA = 140;
// Point sizes of tick numbers, axis titles and the plot title.
inline constexpr int PT_TICK = 8;
inline constexpr int PT_AXIS_TITLE = 9;
inline constexpr int PT_PLOT_TITLE = 10;

// The pen of the left and bottom axes and of their grid lines: RGB 120, 130,
// 138, 1 px, dash 7, gap 3, dot 1, gap 3.
QPen grid_pen();
// The frame pen: border_strong, 1 px, solid; the top and right axes and the
// border around the data.
QPen frame_pen();

// The UI font stack ("Segoe UI" first) at pt points, bold when bold. A new
// font on every call.
QFont axis_font(int pt, bool bold = false);

// A new parentless plot (new_plot_widget) styled by style_plot, whose menus
// go with it (remove_shared_menu). Empty texts set no title.
QCustomPlot* make_plot(const QString& xlabel = QString(), const QString& ylabel = QString(),
                       const QString& title = QString());

// Gives pw the look: panel background; grid lines for x and y at GRID_ALPHA
// on every shown axis, each in its own axis pen; left and bottom axes in
// grid_pen with bold PT_TICK tick numbers in the text colour and the
// plain-decimal rule; top and right axes shown without numbers in
// frame_pen; axis titles (bold PT_AXIS_TITLE) and the plot title
// (PT_PLOT_TITLE, text colour) only when given; the frame around the data in
// frame_pen; the plot menu left on. Styling again wraps a second
// plain-decimal rule around the first, which changes no label.
QCustomPlot* style_plot(QCustomPlot* pw, const QString& xlabel = QString(),
                        const QString& ylabel = QString(), const QString& title = QString());

// Deletes the plot's menus, those it has, when the plot is destroyed; a menu
// already gone is passed over.
void remove_shared_menu(QCustomPlot* pw);

// New bottom and left axis titles in the title look; an empty text leaves
// that title as it was. The top axis is not touched: a plot whose x axis is
// on top calls x_axis_top again afterwards.
void set_axis_labels(QCustomPlot* pw, const QString& xlabel, const QString& ylabel);

// A series name made safe for a legend that reads rich text: "&" -> "&amp;"
// first, then "<" -> "&lt;" and ">" -> "&gt;"; quotes stay. The plot legend
// draws names as plain text and takes them as typed; this is for texts that
// go to a rich-text label.
QString legend_name(const QString& name);
// No name stays no name.
std::optional<QString> legend_name(const std::optional<QString>& name);

}  // namespace tarvex::ui
