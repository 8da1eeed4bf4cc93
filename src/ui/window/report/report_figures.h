#pragma once
// Selected model and result images shared by report preview and export.
//
// report_figures turns the figure choices of a report (model2d, model3d,
// charts and chart:<id>) into the report's figures: each a title and a PNG
// picture, with a note under a thinned chart, or in place of a model that
// cannot be drawn. Images are drawn offscreen from the project and its
// current result, in the project's display units, and kept in a cache that
// belongs to the caller (the main window keeps one). The cache holds until
// the project outside its report choices, or the result, changes; toggling
// choices redraws nothing.
//
// GUI thread only: a model is drawn from a scene alone, a chart from
// widgets that are never shown and are gone before its figure returns. The
// cache has no lock; callers never run two calls at once.
#include <QImage>
#include <QPicture>
#include <QSize>
#include <QString>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/json.h"
#include "report/builder.h"
#include "ui/window/report/figure_cache.h"
#include "ui/kit/plots/plot_series.h"

class QCustomPlot;
class QCPPainter;
class QWidget;

namespace tarvex::ui {

// The most curves one chart shows; a note under a thinned chart says so.
inline constexpr std::size_t MAX_SERIES = 12;

// Image sizes in pixels: models, charts, and charts with the soil column.
inline constexpr int MODEL_IMAGE_W = 900;
inline constexpr int MODEL_IMAGE_H = 660;
inline constexpr int CHART_W = 900;
inline constexpr int CHART_H = 620;
inline constexpr int STRIP_CHART_W = 1000;
// A chart is laid out at 1 / CHART_TEXT_SCALE of its image size and drawn at
// CHART_TEXT_SCALE image pixels per pixel. A report fits an image to the
// 17 cm (480 pt) of an A4 page: its smallest text, the 8 pt tick labels,
// then reads 9.1 pt on paper (8.2 pt beside the soil column) instead of 5.7.
inline constexpr double CHART_TEXT_SCALE = 1.6;

// One result chart, built afresh on every call from the result.
struct ChartEntry {
  std::string title;      // "Capacity", "Load–settlement", ...
  std::string id;         // its choice is "chart:" + id
  QString x_label;        // "Capacity (kN)"
  QString y_label;        // "Depth (m)", "Elevation (ft)", "Head load (kip)"
  bool inverted = false;  // a profile along the pile: depth grows downward
  SeriesList series;      // display units
};

// The charts the result has data for, in the order they are placed. The
// project gives the units, the elevation display, the reference method and
// the loading direction. A missing field of a listed record fails with
// NotFoundError, a value of the wrong kind with WrongTypeError.
std::vector<ChartEntry> chart_entries(const base::Json& project, const base::Json& result);

// The series kept of n: all when n <= MAX_SERIES, else MAX_SERIES indices
// spread evenly from 0 to n - 1 (i (n - 1) / 11 rounded, for i = 0 .. 11).
std::vector<std::size_t> spread_series(std::size_t n);

// The widget a chart figure is drawn from, never shown: the plot of the
// given series (x axis on top, fitted, legend off the data, y axis reversed
// for a profile shown in depths) at CHART_W x CHART_H image pixels, or, for
// the capacity and unit shaft charts, a panel of that plot and the project's
// soil column at STRIP_CHART_W x CHART_H; both laid out at 1 /
// CHART_TEXT_SCALE of that. The caller owns it.
struct ChartView {
  std::unique_ptr<QWidget> widget;
  QCustomPlot* plot = nullptr;  // inside widget
  QSize image;                  // the image it is drawn at, in pixels
};
ChartView chart_view(const ChartEntry& entry, const SeriesList& series, const base::Json& project);

// PNG pixels per pixel of a figure's size. A report prints a figure at most
// 7.9 in wide (the HTML's 760 px), so its PNG has some 340 ppi or more
// wherever it is printed; the PDF paints its drawing instead.
inline constexpr int FIGURE_PIXEL_RATIO = 3;

// Paints a chart view on painter at view.image pixels, about
// CHART_TEXT_SCALE of them per pixel of the widget (exactly the widths'
// ratio), as vectors: the plot as it prints itself to a vector file, the
// soil column beside it as it paints itself.
void paint_chart(const ChartView& view, QCPPainter& painter);

// What paint draws on size pixels over white, recorded: the picture, its
// bounding rectangle (0, 0) to size, and its data (QPicture::data).
struct FigureDrawing {
  QPicture picture;
  std::string data;
};
FigureDrawing figure_drawing(QSize size, const std::function<void(QCPPainter&)>& paint);

// A drawing of size pixels played on an image FIGURE_PIXEL_RATIO times as
// large each way.
QImage drawing_image(const QPicture& picture, QSize size);

// The legend of a t-z curve at depth (m): the shown depth, or "El. " and the
// shown elevation (surface minus depth) when use; five significant digits,
// the display decimal point, a blank and the length unit: "12.5 m",
// "El. 87.5 m".
std::string curve_label(double depth, std::string_view system, bool use, double surface);

// The figures for selection, from project and result (null: no current
// result), in their order (2-D model, 3-D model, the charts), through cache.
// Nothing is drawn, and the cache is not touched, when none of model2d,
// model3d and charts is chosen. Drawing
// starts Qt's drawing threads first, and each figure is drawn only with
// report::FIGURE_MEMORY to spare: too little memory, or an image or painter
// that cannot be had, fails with report::NOT_ENOUGH_MEMORY (an SystemError).
// Failures of drawing, plotting or encoding pass to the caller; fragments
// made before the failure stay cached. progress (empty: none) is told the
// figures done and their count before each figure and after the last; stop
// (empty: never) is asked after it, and true stops the drawing with
// AnalysisCancelled("Stopped.").
using FigureProgress = std::function<void(int done, int count)>;
std::vector<report::Figure> report_figures(const base::Json& project,
                                           const std::shared_ptr<const base::Json>& result,
                                           const base::Json& selection, FigureCache& cache,
                                           const std::function<bool()>& stop = {},
                                           const FigureProgress& progress = {});

}  // namespace tarvex::ui
