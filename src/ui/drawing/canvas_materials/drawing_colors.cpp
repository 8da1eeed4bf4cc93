/*
 * Every tint here runs through blend, which clamps the fraction and mixes each channel with
 * mix_channel. soil_brush first pulls the color toward the earth grey and then lightens that
 * result, while pile_brush reads fixed stops from a table. SolidFace stands apart and changes how
 * a polygon is painted, not its color.
 */
#include "ui/drawing/canvas_materials/drawing_colors.h"

#include <QLinearGradient>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "ui/drawing/canvas_materials/drawing_guard.h"

namespace tarvex::ui {

namespace {

// a + (b - a) x amount in this order, rounded half to even (the default
// rounding mode of nearbyint). amount lies in [0, 1], so the result lies
// between a and b and converts safely.
int mix_channel(int a, int b, double amount) {
  return static_cast<int>(std::nearbyint(a + (b - a) * amount));
}

struct Stop {
  double position;
  const char* steel;
  const char* concrete;
};
constexpr std::array<Stop, 5> PILE_STOPS = {{
    {0.0, "#6F7F8B", "#8E9699"},
    {0.24, "#BCC6CC", "#CFD2D0"},
    {0.43, "#E6ECEF", "#E4E5DF"},
    {0.78, "#8D9BA5", "#BCC1BE"},
    {1.0, "#64737E", "#8D9696"},
}};

}  // namespace

QColor blend(const QColor& first, const QColor& second, double amount) {
  // The negated test is also true for NaN, which amount <= 0.0 would let through to the integer
  // conversion.
  amount = !(amount > 0.0) ? 0.0 : std::min(amount, 1.0);
  return QColor(mix_channel(first.red(), second.red(), amount),
                mix_channel(first.green(), second.green(), amount),
                mix_channel(first.blue(), second.blue(), amount),
                mix_channel(first.alpha(), second.alpha(), amount));
}

QColor earth_color(const QColor& color) { return blend(color, QColor("#B9B3A7"), 0.23); }

QBrush soil_brush(const QColor& color, double top, double bottom) {
  const QColor base = earth_color(color);
  const QColor white("#FFFFFF");
  QLinearGradient gradient(0.0, top, 0.0, bottom);
  // For a base channel of 100 the stops come to 178 (177.5 rounded to even), 156 and 134, so the
  // band darkens downward.
  gradient.setColorAt(0.0, blend(base, white, 0.5));
  gradient.setColorAt(0.2, blend(base, white, 0.36));
  gradient.setColorAt(1.0, blend(base, white, 0.22));
  return QBrush(gradient);
}

QBrush pile_brush(double left, double right, bool metallic) {
  QLinearGradient gradient(left, 0.0, right, 0.0);
  for (const Stop& stop : PILE_STOPS)
    gradient.setColorAt(stop.position, QColor(metallic ? stop.steel : stop.concrete));
  return QBrush(gradient);
}

void SolidFace::paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) {
  guarded([&] {
    // Saved before the hint changes; the destructor restores the painter even when the base paint
    // throws.
    PainterSaved saved(*painter);
    painter->setRenderHint(QPainter::Antialiasing, false);
    QGraphicsPolygonItem::paint(painter, option, widget);
  });
}

}  // namespace tarvex::ui
