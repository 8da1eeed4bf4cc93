/*
 * Builds one path holding a grid of small soil symbols over a polygon's bounding rectangle and
 * leaves it to the clip at paint time to cut it to the polygon's shape. The key picks the symbol,
 * the layer's size sets the grid spacing, and the finished item goes to the scene. A polygon with
 * unusable coordinates yields null before anything is added.
 */
#include "ui/drawing/canvas_materials/soil_texture.h"

#include <QGraphicsScene>
#include <QPainter>
#include <QPen>
#include <algorithm>
#include <cmath>

#include "ui/drawing/canvas_materials/drawing_colors.h"
#include "ui/drawing/canvas_materials/drawing_guard.h"

namespace tarvex::ui {

namespace {

// The grid stops after this many rows, and a row after this many cells.
constexpr int MAX_ROWS = 261;
constexpr int MAX_CELLS = 261;
// The smallest cell, the cells a layer holds about, and the cells a row or
// column holds about.
constexpr double MIN_STEP = 13.0;
constexpr double LAYER_CELLS = 5000.0;
constexpr double LINE_CELLS = 240.0;
// Odd rows start this much further right (a fixed amount, not half a step).
constexpr double ODD_ROW_SHIFT = 6.5;

enum class Symbol { none, dots, slants, joint, dash };

// The first match wins, so a key with both "sand" and "clay" gets dots. The search is
// case-sensitive; soil_texture passes the key in lower case.
Symbol symbol_for(const QString& key) {
  if (key.contains(u"sand") || key.contains(u"gravel")) return Symbol::dots;
  if (key.contains(u"clay")) return Symbol::slants;
  if (key.contains(u"rock")) return Symbol::joint;
  if (key.contains(u"silt") || key.contains(u"loess")) return Symbol::dash;
  return Symbol::none;
}

void stroke(QPainterPath& path, double x0, double y0, double x1, double y1) {
  path.moveTo(x0, y0);
  path.lineTo(x1, y1);
}

// Symbols reach at most 7 right and 5.23 down from (x, y), which stays inside the smallest cell of
// 13.
void add_symbol(QPainterPath& path, Symbol symbol, double x, double y) {
  switch (symbol) {
    case Symbol::dots:
      path.addEllipse(QPointF(x, y), 0.3, 0.3);
      path.addEllipse(QPointF(x + 4, y + 5), 0.23, 0.23);
      break;
    case Symbol::slants:
      stroke(path, x, y + 3, x + 3, y);
      stroke(path, x + 2, y + 3, x + 5, y);
      break;
    case Symbol::joint:
      stroke(path, x, y, x + 7, y);
      stroke(path, x + 3, y, x + 3, y + 4);
      break;
    case Symbol::dash:
      stroke(path, x, y, x + 4, y);
      break;
    case Symbol::none:
      break;
  }
}

}  // namespace

Texture::Texture(const QPainterPath& path, const QPainterPath& clip)
    : QGraphicsPathItem(path), clip_(clip) {}

void Texture::paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) {
  guarded([&] {
    PainterSaved saved(*painter);
    // Intersecting keeps a clip already set on the painter; replacing it would let the texture
    // draw outside that.
    painter->setClipPath(clip_, Qt::IntersectClip);
    QGraphicsPathItem::paint(painter, option, widget);
  });
}

Texture* soil_texture(QGraphicsScene& scene, const QPolygonF& polygon, const QString& model_key,
                      const QColor& color) {
  const Symbol symbol = symbol_for(model_key.toLower());
  QPainterPath clip;
  clip.addPolygon(polygon);
  clip.closeSubpath();

  // Qt's bounding rectangle passes over a NaN coordinate that does not come
  // first, so every point is judged.
  for (const QPointF& p : polygon)
    if (!(std::isfinite(p.x()) && std::isfinite(p.y()))) return nullptr;
  const QRectF bounds = polygon.boundingRect();
  const double left = bounds.left(), top = bounds.top();
  const double right = bounds.right(), bottom = bounds.bottom();
  // Finite points can still span an infinite width, as from -1e308 to 1e308.
  if (!(std::isfinite(left) && std::isfinite(top) && std::isfinite(right) && std::isfinite(bottom)))
    return nullptr;

  QPainterPath path;
  const double w = bounds.width(), h = bounds.height();
  // A 2000 x 1000 layer gets step 20, about 100 x 50 cells. A 24000 x 10 layer gets 13, but its
  // step_x rises to 100 to keep 240 cells in a row.
  const double step = std::max(MIN_STEP, std::sqrt(w * h / LAYER_CELLS));
  const double step_x = std::max(step, w / LINE_CELLS);
  const double step_y = std::max(step, h / LINE_CELLS);
  if (symbol != Symbol::none) {
    double y = std::floor(top / step_y) * step_y;
    // The row count also ends the loop where coordinates are so large that adding the step no
    // longer changes y; the cell count does the same for x.
    for (int row = 0; row < MAX_ROWS && y <= bottom; ++row, y += step_y) {
      double x = std::floor(left / step_x) * step_x + (row % 2 == 1 ? ODD_ROW_SHIFT : 0.0);
      for (int cell = 0; cell < MAX_CELLS && x <= right; ++cell, x += step_x)
        add_symbol(path, symbol, x, y);
    }
  }

  QColor ink = blend(color, QColor("#71695D"), 0.55);
  // Set after the blend, which mixes alpha too, so the ink's alpha does not depend on the color
  // passed in.
  ink.setAlpha(52);
  QPen pen(ink, 0.65);
  pen.setCosmetic(true);

  auto* item = new Texture(path, clip);
  item->setPen(pen);
  item->setBrush(QBrush(ink));
  item->setAcceptedMouseButtons(Qt::NoButton);
  item->setData(DATA_MATERIAL, QStringLiteral("soil-texture"));
  scene.addItem(item);
  return item;
}

}  // namespace tarvex::ui
