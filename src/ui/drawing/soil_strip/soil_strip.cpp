/*
 * Paints soil layers as coloured bands whose edges stand level with their depths on a neighbouring
 * plot's vertical axis. Thicknesses are summed downward into depths, turned into plotted values,
 * sent through the axis to plot pixels and moved into strip coordinates. The bands are worked out
 * again on every paint, so the strip depends on being repainted whenever the axis moves.
 */
#include "ui/drawing/soil_strip/soil_strip.h"

#include <QHBoxLayout>
#include <QPaintEvent>
#include <QPainter>
#include <algorithm>
#include <exception>
#include <map>

#include <qcustomplot.h>

#include "base/errors.h"
#include "base/unhandled_failure.h"
#include "model/units.h"
#include "ui/drawing/canvas/canvas_overlay.h"
#include "ui/kit/widgets/data_plot.h"

namespace tarvex::ui {

namespace {

constexpr int GAP = 3;  // between the view and the strip
// Band geometry in strip pixels: 3 px margin left, 4 right; the name inset
// 5 px left and right, 2 px top and bottom.
constexpr int BAND_LEFT = 3;
constexpr int BAND_MARGINS = 7;
constexpr int FILL_ALPHA = 90;
constexpr double STRIP_OUTLINE_WIDTH = 0.7;

}  // namespace

SoilStrip::SoilStrip(QCustomPlot* plot, const base::Json& project, std::string system,
                     QWidget* parent)
    : QWidget(parent), plot(plot), project(project), system(std::move(system)) {
  setFixedWidth(WIDTH);
  setToolTip("Soil layers aligned with the depth axis");
  // Both signals are needed: a zoom or pan changes the range, while a resize can move the axis
  // pixels with the range unchanged and shows only through the replot.
  connect(plot->yAxis, qOverload<const QCPRange&>(&QCPAxis::rangeChanged), this,
          qOverload<>(&QWidget::update));
  connect(plot, &QCustomPlot::afterReplot, this, qOverload<>(&QWidget::update));
}

QPoint SoilStrip::from_plot(const QPoint& p) const {
  QWidget* common = window();
  // mapTo needs an ancestor of the plot, and the shared top-level window is one for both widgets.
  if (plot->window() == common) return mapFrom(common, plot->mapTo(common, p));
  // Two windows share no widget to map through.
  return mapFromGlobal(plot->mapToGlobal(p));
}

int SoilStrip::strip_y(double value) const {
  return from_plot(nearest_pixel(QPointF(0, plot->yAxis->coordToPixel(value)))).y();
}

// For loops over many values: the caller works out shift once instead of walking the widget tree
// for each value. Rounding comes before the shift, as in the overload above.
int SoilStrip::strip_y(double value, int shift) const {
  return nearest_pixel(plot->yAxis->coordToPixel(value)) + shift;
}

int SoilStrip::upper() const {
  const QCPRange r = plot->yAxis->range();
  // The axis may run either way, so the range's lower end can be the upper or the lower pixel row.
  return std::min(strip_y(r.lower), strip_y(r.upper));
}

int SoilStrip::lower() const {
  const QCPRange r = plot->yAxis->range();
  return std::max(strip_y(r.lower), strip_y(r.upper));
}

double SoilStrip::plotted(double depth) const { return plotted(depth, model::elevation(project)); }

double SoilStrip::plotted(double depth, const model::ElevationSetting& elevation) const {
  // With a surface elevation of 12, a depth of 3 becomes 9 before the unit conversion; without
  // elevations it stays 3.
  return model::shown(elevation.use ? elevation.surface - depth : depth, system, "length");
}

QVector<SoilStrip::Band> SoilStrip::bands() const {
  QVector<Band> out;
  const auto layers = project.find("layers");
  if (layers == project.end() || !layers->is_array() || layers->empty()) return out;
  const int top_edge = upper();
  const int bottom_edge = lower();
  // Widgets only translate: one offset maps every plot pixel row.
  const int shift = from_plot(QPoint(0, 0)).y();
  const model::ElevationSetting elevation = model::elevation(project);
  std::map<base::Json, const base::Json*> materials;
  if (const auto rows = project.find("materials"); rows != project.end() && rows->is_array()) {
    for (const base::Json& row : *rows) materials[row.at("id")] = &row;  // a later id wins
  }
  double top = 0.0;
  for (const base::Json& layer : *layers) {
    const double bottom = top + layer.at("thickness").get<double>();
    const auto found = materials.find(layer.at("material_id"));
    int a = strip_y(plotted(top, elevation), shift);
    int b = strip_y(plotted(bottom, elevation), shift);
    // Elevations fall with depth and the axis may be reversed, so the layer's top can land on the
    // larger pixel row.
    if (a > b) std::swap(a, b);
    // With edges at 20 and 420, a layer on rows 380 to 500 is cut to 380 to 420, while one on 430
    // to 500 ends with b below a and gives no band.
    a = std::max(a, top_edge);
    b = std::min(b, bottom_edge);
    if (found != materials.end() && b > a) {
      const base::Json& material = *found->second;
      Band band;
      band.rect = QRect(BAND_LEFT, a, width() - BAND_MARGINS, b - a);
      band.color = QColor(QString::fromStdString(material.at("color").get<std::string>()));
      band.name = QString::fromStdString(material.at("name").get<std::string>());
      // Judged on the cut height, so a layer mostly scrolled out of range loses its name.
      band.named = b - a > NAME_MIN_HEIGHT;
      out << band;
    }
    // Advances even when the layer gave no band, so an unknown material leaves a gap and the
    // layers below keep their depths.
    top = bottom;
  }
  return out;
}

void SoilStrip::paintEvent(QPaintEvent*) {
  // A paint handler: nothing may escape into the event loop.
  try {
    // The painter lives inside the try block, so it has ended before the handler runs.
    QPainter painter(this);
    paint_strip(painter);
  } catch (...) {
    base::handle_unhandled_failure(std::current_exception());
  }
}

void SoilStrip::paint_strip(QPainter& painter) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, true);
  const int a = upper();
  // The bands are already cut to these rows; the clip holds back their outlines, which are stroked
  // across the rectangle's edge. Intersecting keeps a clip the painter already had.
  painter.setClipRect(QRect(0, a, width(), lower() - a), Qt::IntersectClip);
  for (const Band& band : bands()) paint_band(painter, band);
  painter.restore();
}

void SoilStrip::paint_band(QPainter& painter, const Band& band) {
  QColor fill = band.color;
  fill.setAlpha(FILL_ALPHA);
  painter.fillRect(band.rect, fill);
  // Without a brush drawRect only strokes, so the translucent fill is not covered by a second one.
  painter.setBrush(Qt::NoBrush);
  painter.setPen(QPen(QColor("#748391"), STRIP_OUTLINE_WIDTH));
  painter.drawRect(band.rect);
  painter.setPen(QColor("#243541"));
  if (band.named)
    painter.drawText(band.rect.adjusted(5, 2, -5, -2), Qt::AlignCenter | Qt::TextWordWrap,
                     band.name);
}

SoilStripPanel* with_soil_strip(QWidget* view, const base::Json& project,
                                const std::string& system) {
  QCustomPlot* plot = nullptr;
  if (auto* data_plot = qobject_cast<DataPlot*>(view)) plot = data_plot->plot;
  else plot = qobject_cast<QCustomPlot*>(view);
  // Thrown before the panel exists, so a wrong or null view leaves nothing allocated and keeps its
  // parent.
  if (!plot) throw WrongTypeError("A soil strip stands beside a data plot or a plotting widget.");
  auto* panel = new SoilStripPanel;
  auto* layout = new QHBoxLayout(panel);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(GAP);
  // The stretch gives the view all spare width beside the fixed-width strip; adding it also makes
  // the panel its parent.
  layout->addWidget(view, 1);
  panel->soil_strip = new SoilStrip(plot, project, system, panel);
  layout->addWidget(panel->soil_strip);
  return panel;
}

}  // namespace tarvex::ui
