/*
 * Draws one section row as a flat figure centred on the scene origin and fits the view to it. Each
 * redraw reads the row afresh, hands rows that give no figure to show_empty, and otherwise builds
 * outline, axis line and scene rectangle in that order. The order counts, because the axis line is
 * measured from the outline already in the scene and the rectangle from both.
 */
#include "ui/drawing/section_preview/section_preview.h"

#include <QBrush>
#include <QGraphicsScene>
#include <QPen>
#include <QPolygonF>
#include <cmath>
#include <string>
#include <string_view>

#include "model/choices.h"
#include "ui/kit/common/look.h"

namespace tarvex::ui {

namespace {

constexpr double SECTION_OUTLINE_WIDTH = 1.6;  // screen pixels
constexpr double CENTER_OVERHANG = 10;  // scene units beyond the section on each side
// The schematic H section: flange and web thickness as shares of the depth,
// and the flange width of a section typed without one.
constexpr double FLANGE_SHARE = 0.05;
constexpr double WEB_SHARE = 0.03;
constexpr double DEFAULT_FLANGE_SHARE = 0.66;

// A length of the row: 0 when missing, not a number, or not finite.
double number_at(const base::Json& row, const char* key) {
  if (!row.is_object()) return 0.0;
  const auto it = row.find(key);
  if (it == row.end() || !it->is_number()) return 0.0;
  const double v = it->get<double>();
  return std::isfinite(v) ? v : 0.0;
}

QPen section_pen(std::string_view paint_color, double width, Qt::PenStyle style = Qt::SolidLine) {
  QPen pen(to_qcolor(paint_color));
  pen.setWidthF(width);
  pen.setStyle(style);
  // A cosmetic pen ignores the view's scale, so the line weight is the same for small and large
  // sections.
  pen.setCosmetic(true);
  return pen;
}

// The twelve corners of an H lying with its flanges at the top and bottom.
QPolygonF h_outline(double w, double d) {
  // With d = 400 the flanges are 20 thick and the web 12, so the web runs from y = -180 to y =
  // 180.
  const double tf = FLANGE_SHARE * d;
  const double tw = WEB_SHARE * d;
  const double xl = -w / 2, xr = w / 2, wl = -tw / 2, wr = tw / 2, yt = -d / 2, yb = d / 2;
  return QPolygonF({{xl, yt},
                    {xr, yt},
                    {xr, yt + tf},
                    {wr, yt + tf},
                    {wr, yb - tf},
                    {xr, yb - tf},
                    {xr, yb},
                    {xl, yb},
                    {xl, yb - tf},
                    {wl, yb - tf},
                    {wl, yt + tf},
                    {xl, yt + tf}});
}

}  // namespace

SectionPreview::SectionPreview(base::Json& row) : data(&row) { redraw(); }

void SectionPreview::redraw() {
  const base::Json& p = *data;
  const std::string shape = base::text_or(p, "shape");
  const double d = number_at(p, "diameter");
  // Tested before the sizes, so a diameter still held by the row does not bring up a figure.
  if (model::spells(shape, model::Shape::user_defined)) {
    show_empty(USER_DEFINED_SENTENCE);
    return;
  }
  if (!(d > 0) ||
      (model::spells(shape, model::Shape::rectangular) && !(number_at(p, "width") > 0))) {
    show_empty();
    return;
  }
  surface_scene->clear();

  const QPen outline = section_pen(C_CONCRETE_LINE, SECTION_OUTLINE_WIDTH);
  const bool steel = model::spells(shape, model::Shape::pipe) ||
                     model::spells(shape, model::Shape::h_section) ||
                     model::spells(base::text_or(p, "material"), model::PileMaterial::steel);
  const QBrush fill(to_qcolor(steel ? C_STEEL : C_CONCRETE));

  if (model::spells(shape, model::Shape::circular) || model::spells(shape, model::Shape::pipe)) {
    surface_scene->addEllipse(-d / 2, -d / 2, d, d, outline, fill);
    const double wall = model::spells(shape, model::Shape::pipe) ? number_at(p, "wall") : 0.0;
    // The bore is a second disc painted over the first, so it must be added after it. With d = 300
    // a wall of 10 gives a bore of 280; a wall of 150 would leave none and is skipped.
    if (wall > 0 && wall < d / 2) {
      const double inner = d - 2 * wall;
      surface_scene->addEllipse(-inner / 2, -inner / 2, inner, inner, outline,
                                QBrush(to_qcolor(C_VOID)));
    }
  } else if (model::spells(shape, model::Shape::rectangular)) {
    const double w = number_at(p, "width");
    surface_scene->addRect(-w / 2, -d / 2, w, d, outline, fill);
  } else {
    const double width = number_at(p, "width");
    surface_scene->addPolygon(h_outline(width == 0 ? DEFAULT_FLANGE_SHARE * d : width, d), outline,
                              fill);
  }

  const QRectF bounds = surface_scene->itemsBoundingRect();
  surface_scene->addLine(bounds.left() - CENTER_OVERHANG, 0, bounds.right() + CENTER_OVERHANG, 0,
                         section_pen(C_PILE, 1.0, Qt::DashDotLine));
  // Set anew on each redraw, since a scene's automatic rectangle grows but does not shrink and
  // would keep the extent of a larger section drawn earlier.
  surface_scene->setSceneRect(surface_scene->itemsBoundingRect());
  fit_view();
}

}  // namespace tarvex::ui
