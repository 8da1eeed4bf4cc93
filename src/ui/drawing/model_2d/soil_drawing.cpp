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

constexpr std::string_view kBandEdge = "#A39E93";
constexpr double kBandEdgeWidth = 0.7;
constexpr double kGroundWidth = 1.25;
constexpr double kWaterWidth = 1.1;
constexpr double kGroundOverhang = 10.0;  // beyond the column on each side
constexpr double kWaterOverhang = 4.0;
constexpr double kMarkerInset = 16.0;  // water-table marker, from the column's right edge
constexpr double kLabelInset = 6.0;    // label's left edge, from the column's left edge
constexpr double kLabelDrop = 3.0;     // label below its layer's top
constexpr double kLabelStep = 14.0;    // at least this far below the previous label
// The first label is never pushed down by a previous one.
constexpr double kNoLabelYet = -1000000000.0;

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
      throw TypeError("The color of a soil material must be a text.");
    Material m{index++, color.is_null() ? std::nullopt : std::optional(color.get<std::string>()),
               f::text(row, "name", "a soil material"),
               f::text(row, "family", "a soil material", true)};
    mats.insert_or_assign(f::member(row, "id", "a soil material"), std::move(m));
  }
  return mats;
}

void draw_layers(QGraphicsScene& scene, const Json& p, const ModelFrame& frame) {
  const std::map<Json, Material> mats = material_map(p);
  const QPen thin = cosmetic_pen(to_qcolor(kBandEdge), kBandEdgeWidth);
  const QFont font = ui_font(kLabelPoints);
  const QColor label_color = to_qcolor(C_DIMENSION);
  const double px = frame.px;
  double depth = 0.0;
  double last_label = kNoLabelYet;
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

    const double y = std::max(top + kLabelDrop, last_label + kLabelStep);
    auto* label = halo_text(scene, material ? material->name : QStringLiteral("(unassigned)"), font,
                            label_color, frame.soil_x + kLabelInset, y);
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
  QPen pen = cosmetic_pen(to_qcolor(WATER), kWaterWidth);
  pen.setDashPattern({10, 4, 2, 4});  // long dash, gap, short dash, gap
  QGraphicsLineItem* line = scene.addLine(
      frame.soil_x - kWaterOverhang, yw, frame.soil_x + frame.soil_width + kWaterOverhang, yw, pen);
  line->setData(DATA_WATER, true);
  line->setData(0, "geometry");
  not_clickable(line);
  wt_symbol(scene, frame.soil_x + frame.soil_width - kMarkerInset, yw);
}

}  // namespace

void draw_soil(QGraphicsScene& scene, const Json& p, const ModelFrame& frame) {
  draw_layers(scene, p, frame);
  not_clickable(scene.addLine(frame.soil_x - kGroundOverhang, frame.ground,
                              frame.soil_x + frame.soil_width + kGroundOverhang, frame.ground,
                              cosmetic_pen(to_qcolor(GROUND), kGroundWidth)));
  draw_water(scene, p, frame);
}

}  // namespace tarvex::ui
