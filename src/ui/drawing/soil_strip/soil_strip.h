#pragma once
// The project's soil layers as a narrow column beside a plot whose y axis is
// depth (or elevation): each layer's band spans exactly the plot's y pixels
// of its top and bottom, and follows every pan and zoom. The strip only reads
// the project and the plot, afresh at every paint.
//
// The plot's y coordinate is the shown depth below the ground surface in the
// display length unit of the system (m or ft), or, when the project shows
// elevations, the shown elevation (surface elevation minus depth); the axis
// may run either way. Plot pixels reach the strip through the two widgets'
// common window (QWidget::mapTo), not through screen coordinates, so the
// strip lines up in a window, in a report figure that is never shown and on
// platforms that give no global positions. GUI thread only.
#include <QColor>
#include <QRect>
#include <QString>
#include <QVector>
#include <QWidget>
#include <string>

#include "base/json.h"
#include "model/units.h"

class QCustomPlot;
class QPainter;

namespace tarvex::ui {

class SoilStrip : public QWidget {
  Q_OBJECT

 public:
  static constexpr int WIDTH = 108;
  // Bands taller than this many pixels carry the material's name.
  static constexpr int NAME_MIN_HEIGHT = 22;

  // One layer as painted: its rectangle in strip pixels, the material's
  // colour and name, and whether the name fits.
  struct Band {
    QRect rect;
    QColor color;
    QString name;
    bool named = false;
  };

  // plot and project are referred to, never copied: both must outlive the
  // strip. Fixed WIDTH wide, with the tooltip "Soil layers aligned with the
  // depth axis"; repaints on every range change of the plot's y axis and
  // after every replot.
  SoilStrip(QCustomPlot* plot, const base::Json& project, std::string system,
            QWidget* parent = nullptr);

  // The plot's y value of a stored depth (m below the ground surface).
  double plotted(double depth) const;
  // The strip y (whole pixels) of a y value of the plot.
  int strip_y(double value) const;
  // The strip y of the data area's top and bottom edges: the plot's pixels of
  // its y range's ends, so that a layer ending where the range ends keeps
  // no sliver of a band.
  int upper() const;
  int lower() const;

  // The layers as they are painted now, from the surface down: a layer whose
  // material_id names no material, or that lies wholly outside the data
  // area, is left out (the ones below keep their depths); a layer crossing
  // an edge of the data area is cut there.
  QVector<Band> bands() const;

  // Paints the strip, as it paints itself, on painter in strip coordinates
  // (a report figure's drawing paints it so).
  void paint_strip(QPainter& painter);

  QCustomPlot* const plot;
  const base::Json& project;
  const std::string system;

 protected:
  void paintEvent(QPaintEvent* event) override;
  // Paints one band: filled with its colour at alpha 90, outlined #748391
  // 0.7 px, and its name centered and wrapped in #243541 when it is named.
  virtual void paint_band(QPainter& painter, const Band& band);

 private:
  // A point of the plot's widget in strip coordinates.
  QPoint from_plot(const QPoint& p) const;
  double plotted(double depth, const model::ElevationSetting& elevation) const;
  // strip_y with the plot-to-strip offset of from_plot already known.
  int strip_y(double value, int shift) const;
};

// A panel with the view at the left (stretch 1), a 3 px gap and a SoilStrip
// following the view's plotting widget at the right.
class SoilStripPanel : public QWidget {
  Q_OBJECT

 public:
  SoilStrip* soil_strip = nullptr;
};

// Puts view (a DataPlot, whose plot the strip follows, or a QCustomPlot) and
// a strip of the project's layers side by side in a new parentless panel,
// margins 0, spacing 3. The caller places the panel where it would have
// placed the view. Any other view throws WrongTypeError.
SoilStripPanel* with_soil_strip(QWidget* view, const base::Json& project,
                                const std::string& system);

}  // namespace tarvex::ui
