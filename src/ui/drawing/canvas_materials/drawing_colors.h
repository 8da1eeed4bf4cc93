#pragma once
// The paint box the 2-D and 3-D model drawings share, so that they agree:
// named colors, the item-data tags that label drawing items, colour mixing
// (blend) and the material brushes built on it (earth tint, soil band, pile
// section), and the aliased polygon face of the 3-D pile. Presentation only:
// nothing here knows of projects or units, and nothing keeps state.
#include <QBrush>
#include <QColor>
#include <QGraphicsPolygonItem>
#include <array>
#include <string_view>

namespace tarvex::ui {

// Colors of the drawings, "#RRGGBB" (to_qcolor of ui/common/look.h makes a QColor).
inline constexpr std::string_view GROUND = "#716A5E";     // ground-surface line
inline constexpr std::string_view WATER = "#4386A2";      // water table: line, face, symbol, label
inline constexpr std::string_view LOAD = "#98513D";       // head-load arrow for forces
inline constexpr std::string_view MOVEMENT = "#386E8D";   // head-load arrow for prescribed movement
inline constexpr std::string_view PILE_EDGE = "#57616A";  // pile outlines and edges

// Item-data keys that label drawing items; nothing reads them back. Keys 0
// and 1 (element kind and index), 7 (annotation) and 8 (axis triad) belong to
// other tags.
inline constexpr int DATA_LOAD = 10;         // load arrow: "force" or "displacement"
inline constexpr int DATA_WATER = 11;        // water line and water face: true
inline constexpr int DATA_MATERIAL = 12;     // "soil" on a soil band, "soil-texture" on a texture
inline constexpr int DATA_LOAD_FAMILY = 13;  // a further load tag, set by no drawing
// The load-step tags, in this order.
inline constexpr std::array<int, 3> LOAD_STEPS = {DATA_LOAD, DATA_WATER, DATA_LOAD_FAMILY};

// first moved the fraction amount of the way toward second, channel by
// channel, alpha included: a + (b - a) x amount with the integer difference
// first, rounded to nearest with halves to even (224.5 -> 224, 127.5 -> 128).
// An amount outside 0 to 1 is taken as the nearer end (NaN as 0), so a
// channel never leaves 0 to 255.
QColor blend(const QColor& first, const QColor& second, double amount);

// color tinted 23 % of the way toward the earth grey #B9B3A7 (alpha toward 255):
// #FFFFFF -> #EFEEEB, #000000 -> #2B2926.
QColor earth_color(const QColor& color);

// The brush of one soil band: a vertical gradient from y = top to y = bottom
// over earth_color(color) mixed with white, 50 % at the top, 36 % at a fifth
// of the way down and 22 % at the bottom. Pad spread, item coordinates.
QBrush soil_brush(const QColor& color, double top, double bottom);

// The brush of one pile section: a horizontal gradient from x = left to
// x = right through five steel (metallic) or concrete colors at 0, 0.24,
// 0.43, 0.78 and 1; brightest left of the middle, darkest at the right.
QBrush pile_brush(double left, double right, bool metallic = false);

// A polygon item painted without antialiasing. Opaque facets sharing an edge
// then leave no half-covered pixels along it, so the background never shows
// through as a seam. The painter's hints are restored after each paint.
class SolidFace : public QGraphicsPolygonItem {
 public:
  using QGraphicsPolygonItem::QGraphicsPolygonItem;
  void paint(QPainter* painter, const QStyleOptionGraphicsItem* option,
             QWidget* widget = nullptr) override;
};

}  // namespace tarvex::ui
