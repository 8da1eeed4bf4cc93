#pragma once
// Soil textures: a light scatter of geological symbols over one soil layer,
// chosen by the soil kind of its material (dots for sand and gravel, slanted
// strokes for clay, bedding dashes with joints for rock, short dashes for silt
// and loess), in a faint shade of the layer's colour. All symbols of a layer
// form one path in one item, which clips its own painting to the layer's
// outline; nothing is cut geometrically.
//
// Scene units throughout (y grows downward); only the 0.65 px pen is cosmetic.
#include <QColor>
#include <QGraphicsPathItem>
#include <QPainterPath>
#include <QPolygonF>
#include <QString>

class QGraphicsScene;

namespace tarvex::ui {

// A path item that paints clipped to a closed outline (intersected with any
// clip already set). Built complete; never changed.
class Texture : public QGraphicsPathItem {
 public:
  Texture(const QPainterPath& path, const QPainterPath& clip);
  const QPainterPath& clip() const { return clip_; }
  void paint(QPainter* painter, const QStyleOptionGraphicsItem* option,
             QWidget* widget = nullptr) override;

 private:
  QPainterPath clip_;
};

// Adds the texture of one layer to scene and returns it: the symbols of the
// soil kind named in model_key (any letter case; the first of sand or gravel,
// clay, rock, silt or loess that occurs in it decides, so "silty clay" gets
// clay strokes), on a grid anchored at whole multiples of its steps in scene
// coordinates, odd rows shifted 6.5 units right. The steps grow with the
// layer so that it holds about 5000 cells and a row or a column about 240:
// step = max(13, sqrt(w h / 5000)), step_x = max(step, w / 240), step_y =
// max(step, h / 240). At most 261 rows of at most 261 cells are laid, so that
// far from the origin, where adding a step no longer moves a coordinate, the
// grid still ends. A key naming no kind (empty, a null text, "User defined")
// gives an item with an empty path. The item has the pen and brush of ink
// (color blended 55 % toward #71695D, alpha 52; the pen 0.65 px cosmetic),
// accepts no mouse button and carries DATA_MATERIAL = "soil-texture".
// A polygon whose bounds are not finite adds nothing and gives nullptr.
Texture* soil_texture(QGraphicsScene& scene, const QPolygonF& polygon, const QString& model_key,
                      const QColor& color);

}  // namespace tarvex::ui
