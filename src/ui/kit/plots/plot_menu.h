#pragma once
// The plot's right-click menu: "Show all" fits the axes to the data and
// "Export image…" saves the plot as a PNG picture. The menu is the plot's
// child, made once, so it goes with the plot. GUI thread only.
#include <QString>

class QCustomPlot;
class QMenu;

namespace tarvex::ui {

inline constexpr char EXPORT_IMAGE_TITLE[] = "Export image";

// Gives the plot its menu (object name "PlotMenu") and shows it at a right
// click; a plot that has it keeps the one it has. Returns the menu.
QMenu* install_plot_menu(QCustomPlot* pw);

// The plot's menu, or null when it has none.
QMenu* plot_menu(QCustomPlot* pw);

// Writes the plot as it shows now to the PNG file that path names, after
// export_target has completed the name (".png" appended when missing) and
// asked before replacing an existing file; the file is replaced whole or not
// at all. Returns the path written, or an empty text when the user declined.
// A failure to write throws the file error with its sentence.
QString export_plot_image(QCustomPlot* pw, const QString& path);

// The "Export image…" entry: asks for the file, writes it, and shows a
// failure in a warning box. Never throws.
void export_plot_image_interactive(QCustomPlot* pw);

}  // namespace tarvex::ui
