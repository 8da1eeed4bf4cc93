#pragma once
// The fixed frame of the 2-D model drawing and the two halves that draw into
// it: the soil column (layers, ground line, water table) and the pile with
// everything that turns with it. Both halves add items to the scene in
// stacking order and set no z values of their own.
#include <QPen>

#include "base/json.h"
#include "ui/drawing/canvas/canvas_view.h"

class QGraphicsScene;

namespace tarvex::ui {

struct ModelCanvasHost;

struct ModelFrame {
  static constexpr double px = CanvasView::PX_PER_M;  // scene px per metre
  static constexpr double soil_x = 24.0;              // left edge of the soil column
  static constexpr double soil_width = 360.0;
  static constexpr double pile_x = soil_x + soil_width / 2;  // pile axis, 204
  double ground = 0.0;  // y of the ground surface: head height above it x px
};

// A pen whose width is in screen pixels at every zoom, as every pen of the
// drawing is.
inline QPen cosmetic_pen(const QColor& paint_color, double width,
                         Qt::PenStyle style = Qt::SolidLine) {
  QPen pen(paint_color, width, style);
  pen.setCosmetic(true);
  return pen;
}

// Point size of the layer and tip labels (the UI font stack, ui_font).
inline constexpr int LABEL_POINTS = 7;

// Layers from the ground surface down (band, texture, label each), then the
// ground line, then the water line and its marker when the water table is
// enabled.
void draw_soil(QGraphicsScene& scene, const base::Json& p, const ModelFrame& frame);

// The pile sections from the head down, the tip glyph and label of a pipe,
// the pile axis, the load arrow of win.current_step and win.result_profile.
void draw_pile(QGraphicsScene& scene, const base::Json& p, const ModelCanvasHost& win,
               const ModelFrame& frame);

}  // namespace tarvex::ui
