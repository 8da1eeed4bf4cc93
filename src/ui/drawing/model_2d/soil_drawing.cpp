// The soil half of the 2-D model drawing: layer bands with texture and
// name, the ground line and the water table.
#include <QGraphicsLineItem>
#include <QGraphicsPolygonItem>
#include <QGraphicsScene>
#include <QPen>
#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "ui/drawing/canvas_details/canvas_details.h"
#include "ui/drawing/canvas_materials/drawing_colors.h"
#include "ui/drawing/canvas_materials/soil_texture.h"
#include "ui/drawing/canvas_rules/drawing_rules.h"
#include "ui/drawing/label_room/label_room.h"
#include "ui/drawing/model_2d/model_frame.h"
#include "ui/drawing/model_2d/project_fields.h"
#include "ui/kit/common/look.h"

namespace tarvex::ui {

namespace {

using base::Json;
namespace f = model_fields;

constexpr std::string_view BAND_EDGE = "#A39E93";
constexpr double BAND_EDGE_WIDTH = 0.7;
constexpr double GROUND_WIDTH = 1.25;
constexpr double WATER_WIDTH = 1.1;
constexpr double GROUND_OVERHANG = 10.0;  // beyond the column on each side
constexpr double WATER_OVERHANG = 4.0;
constexpr double MARKER_INSET = 16.0;  // water-table marker, from the column's right edge
constexpr double LABEL_INSET = 6.0;    // label's left edge, from the column's left edge
constexpr double LABEL_DROP = 3.0;     // label below its layer's top
constexpr double LABEL_STEP = 14.0;    // at least this far below the previous label
// The first label is never pushed down by a previous one.
constexpr double NO_LABEL_YET = -1000000000.0;

// A soil material as its layers are drawn: its row position (for the
// automatic colour) and the three fields the drawing shows.
struct Material {
  std::int64_t index;
  std::optional<std::string> color;  // none: null, the automatic colour
  QString name;
  QString family;
};

// A material id to its material; of two rows with one id the later wins.
// Keys are the stored ids as they are (any kind, numbers by value).
std::map<Json, Material> material_map(const Json& p) {
  std::map<Json, Material> mats;
  std::int64_t index = 0;
  for (const Json& row : f::table(p, "materials", "the project")) {
    const Json& color = f::member(row, "color", "a soil material");
    if (!color.is_null() && !color.is_string())
      throw WrongTypeError("The color of a soil material must be a text.");
    Material m{index++, color.is_null() ? std::nullopt : std::optional(color.get<std::string>()),
               f::text(row, "name", "a soil material"),
               f::text(row, "family", "a soil material", true)};
    mats.insert_or_assign(f::member(row, "id", "a soil material"), std::move(m));
  }
  return mats;
}

void draw_layers(QGraphicsScene& scene, const Json& p, const ModelFrame& frame) {
  const std::map<Json, Material> mats = material_map(p);
  const QPen thin = cosmetic_pen(to_qcolor(BAND_EDGE), BAND_EDGE_WIDTH);
  const QFont font = ui_font(LABEL_POINTS);
  const QColor label_color = to_qcolor(C_DIMENSION);
  const double px = frame.px;
  double depth = 0.0;
  double last_label = NO_LABEL_YET;
  std::int64_t i = 0;
  for (const Json& row : f::table(p, "layers", "the project")) {
    const std::int64_t layer_index = i++;
    const double top = frame.ground + depth * px;
    depth += f::number(row, "thickness", "a soil layer");
    const double bottom = frame.ground + depth * px;
    // A thickness of 0 or less draws nothing; a negative one still raises
    // the next layer's top.
    if (!(bottom > top)) continue;

    const Json& material_id = f::member(row, "material_id", "a soil layer");
    const auto found = mats.find(material_id);
    const Material* material = found == mats.end() ? nullptr : &found->second;
    const QColor color(QString::fromStdString(material
                                                  ? soil_color(material->color, material->index)
                                                  : soil_color(std::nullopt, layer_index)));

    const QPolygonF polygon(
        {QPointF(frame.soil_x, top), QPointF(frame.soil_x + frame.soil_width, top),
         QPointF(frame.soil_x + frame.soil_width, bottom), QPointF(frame.soil_x, bottom)});
    QGraphicsPolygonItem* band = scene.addPolygon(polygon, thin, soil_brush(color, top, bottom));
    band->setData(DATA_MATERIAL, "soil");
    band->setData(0, "geometry");
    not_clickable(band);
    soil_texture(scene, polygon, material ? material->family : QString(), color);

    const double y = std::max(top + LABEL_DROP, last_label + LABEL_STEP);
    auto* label = halo_text(scene, material ? material->name : QStringLiteral("(unassigned)"), font,
                            label_color, frame.soil_x + LABEL_INSET, y);
    label->setData(0, "materials");
    // The view pushes it further down where, at its zoom, it would still
    // meet the label above.
    stack_label(label, y);
    last_label = y;
  }
}

void draw_water(QGraphicsScene& scene, const Json& p, const ModelFrame& frame) {
  const Json& water = f::member(p, "water", "the project");
  if (!base::truthy(f::member(water, "enabled", "the water table"))) return;
  const double yw = frame.ground + f::number(water, "depth", "the water table") * frame.px;
  QPen pen = cosmetic_pen(to_qcolor(WATER), WATER_WIDTH);
  pen.setDashPattern({10, 4, 2, 4});  // long dash, gap, short dash, gap
  QGraphicsLineItem* line = scene.addLine(
      frame.soil_x - WATER_OVERHANG, yw, frame.soil_x + frame.soil_width + WATER_OVERHANG, yw, pen);
  line->setData(DATA_WATER, true);
  line->setData(0, "geometry");
  not_clickable(line);
  water_symbol(scene, frame.soil_x + frame.soil_width - MARKER_INSET, yw);
}

}  // namespace

void draw_soil(QGraphicsScene& scene, const Json& p, const ModelFrame& frame) {
  draw_layers(scene, p, frame);
  not_clickable(scene.addLine(frame.soil_x - GROUND_OVERHANG, frame.ground,
                              frame.soil_x + frame.soil_width + GROUND_OVERHANG, frame.ground,
                              cosmetic_pen(to_qcolor(GROUND), GROUND_WIDTH)));
  draw_water(scene, p, frame);
}

}  // namespace tarvex::ui
