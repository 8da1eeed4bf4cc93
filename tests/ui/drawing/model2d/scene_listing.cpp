/*
 * Turns the items of a graphics scene into text that a test can compare line by line. The listing
 * walks the scene from the bottom up and joins eight fields for each item: the kind and geometry
 * found by trying casts, then pen, brush, z, flags, data and tooltip. The small writers for
 * numbers, points, pens and brushes serve both these lines and the expected ones a test builds, so
 * a format change there moves both sides, while expected lines spelled out as literals need
 * editing by hand. The scene is only read, and no state is kept between calls.
 */
#include "scene_listing.h"

#include <QCursor>
#include <QFont>
#include <QGraphicsEllipseItem>
#include <QGraphicsItemGroup>
#include <QGraphicsLineItem>
#include <QGraphicsPathItem>
#include <QGraphicsPolygonItem>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QLinearGradient>
#include <QPainterPath>

#include "base/numtext.h"
#include "ui/drawing/canvas_details/canvas_details.h"
#include "ui/drawing/canvas_materials/load_arrow_glyph.h"
#include "ui/drawing/canvas_materials/soil_texture.h"
#include "ui/drawing/canvas_results/result_profile.h"

namespace tarvex::testing {

namespace {

// Alpha is written only when the colour is not opaque, and then it comes first: white with alpha
// 185 gives "#b9ffffff", opaque white "#ffffff".
std::string color_text(const QColor& c) {
  return (c.alpha() == 255 ? c.name(QColor::HexRgb) : c.name(QColor::HexArgb)).toStdString();
}

std::string rect_text(const QRectF& r) {
  return pt(r.x(), r.y()) + " " + num(r.width()) + "x" + num(r.height());
}

std::string polygon_text(const QPolygonF& polygon) {
  std::string out;
  for (const QPointF& p : polygon) out += (out.empty() ? "" : " ") + pt(p.x(), p.y());
  return out;
}

// A cubic curve takes three path elements, its two control points and its end, and each is written
// with C: a curve from 0,0 to 2,2 may read "M0,0 C1,0 C2,1 C2,2".
std::string path_text(const QPainterPath& path) {
  std::string out;
  for (int i = 0; i < path.elementCount(); ++i) {
    const QPainterPath::Element e = path.elementAt(i);
    out += (i ? " " : "") +
           std::string(e.isMoveTo()   ? "M"
                       : e.isLineTo() ? "L"
                                      : "C") +
           pt(e.x, e.y);
  }
  return out;
}

std::string style_text(const QPen& pen) {
  switch (pen.style()) {
    case Qt::SolidLine:
      return "solid";
    case Qt::DashLine:
      return "dash";
    case Qt::DotLine:
      return "dot";
    case Qt::DashDotLine:
      return "dashdot";
    case Qt::DashDotDotLine:
      return "dashdotdot";
    // Qt gives the dash lengths in units of the pen width, so the same pattern reads alike at any
    // width: "custom(4,2)".
    case Qt::CustomDashLine: {
      std::string out = "custom(";
      const QList<qreal> pattern = pen.dashPattern();
      for (int i = 0; i < pattern.size(); ++i) out += (i ? "," : "") + num(pattern[i]);
      return out + ")";
    }
    default:
      return "other";
  }
}

// The kind and geometry of an item; the most specific class first.
std::pair<std::string, std::string> shape_of(const QGraphicsItem& item) {
  using namespace tarvex::ui;
  if (auto* s = dynamic_cast<const SectionRect*>(&item))
    return {"section-rect", rect_text(s->rect()) + " idx=" + std::to_string(s->idx())};
  if (auto* s = dynamic_cast<const SectionPoly*>(&item))
    return {"section-poly", polygon_text(s->polygon()) + " idx=" + std::to_string(s->idx())};
  // Only the presence of strokes is told, so their exact course can change without changing the
  // line; the clip outline is compared in full.
  if (auto* t = dynamic_cast<const Texture*>(&item))
    return {"texture", "clip " + polygon_text(t->clip().toFillPolygon()) + " strokes " +
                           (t->path().isEmpty() ? "none" : "some")};
  if (auto* a = dynamic_cast<const LoadArrow*>(&item))
    return {"arrow", pt(a->line().x1(), a->line().y1()) + ">" + pt(a->line().x2(), a->line().y2())};
  // The rotation is listed here because Qt keeps it apart from the item's transform(), which the
  // tf flag reads.
  if (auto* g = dynamic_cast<const QGraphicsItemGroup*>(&item))
    return {"group", "origin " + pt(g->transformOriginPoint().x(), g->transformOriginPoint().y()) +
                         " rotation " + num(g->rotation()) +
                         (g->handlesChildEvents() ? " handles-child-events" : "")};
  // The size is the requested one in points; a font sized in pixels would read "-1pt".
  if (auto* t = dynamic_cast<const QGraphicsSimpleTextItem*>(&item)) {
    const QFont font = t->font();
    return {"text", "'" + t->text().toStdString() + "' " + font.families().join(",").toStdString() +
                        " " + num(font.pointSizeF()) + "pt"};
  }
  if (auto* r = dynamic_cast<const QGraphicsRectItem*>(&item)) {
    // A label's plate is sized from the text's metrics: its corner only.
    if (dynamic_cast<const QGraphicsSimpleTextItem*>(item.parentItem()))
      return {"rect", "corner " + pt(r->rect().x(), r->rect().y())};
    return {"rect", rect_text(r->rect())};
  }
  if (auto* p = dynamic_cast<const QGraphicsPolygonItem*>(&item))
    return {"polygon", polygon_text(p->polygon())};
  if (auto* l = dynamic_cast<const QGraphicsLineItem*>(&item))
    return {"line", pt(l->line().x1(), l->line().y1()) + ">" + pt(l->line().x2(), l->line().y2())};
  if (auto* e = dynamic_cast<const QGraphicsEllipseItem*>(&item))
    return {"ellipse", rect_text(e->rect())};
  if (auto* p = dynamic_cast<const QGraphicsPathItem*>(&item))
    return {"path", path_text(p->path())};
  // An item of another class still gets its line, so it shows up in a comparison instead of
  // dropping out.
  return {"item", ""};
}

std::string flags_text(const QGraphicsItem& item) {
  std::string out;
  auto add = [&](bool on, const char* name) {
    if (on) out += (out.empty() ? "" : " ") + std::string(name);
  };
  add(item.acceptedMouseButtons() == Qt::NoButton, "no-buttons");
  add(item.acceptHoverEvents(), "hover");
  add(item.hasCursor() && item.cursor().shape() == Qt::PointingHandCursor, "hand");
  add(item.flags() & QGraphicsItem::ItemIgnoresTransformations, "ignore-tf");
  add(item.flags() & QGraphicsItem::ItemStacksBehindParent, "behind-parent");
  // Looks at the direct parent only: a plate whose parent is a text item is not marked, even when
  // that text is in a group.
  add(dynamic_cast<const QGraphicsItemGroup*>(item.parentItem()) != nullptr, "in-group");
  const QTransform tf = item.transform();
  // Only the offsets are written, so a transform that merely scales would read "tf 0,0".
  if (!tf.isIdentity()) out += (out.empty() ? "tf " : " tf ") + pt(tf.dx(), tf.dy());
  if (item.pos() != QPointF())
    out += (out.empty() ? "@" : " @") + pt(item.pos().x(), item.pos().y());
  return out;
}

std::string data_text(const QGraphicsItem& item) {
  std::string out;
  // The fixed key order keeps lines comparable whatever order the data was set in. An unset key
  // gives an invalid QVariant and is left out, while a stored false or 0 is listed.
  for (int key : {0, 1, ui::DATA_ANNOTATION, 8, 10, 11, 12, 13, ui::RESULT_TAG}) {
    const QVariant v = item.data(key);
    if (v.isValid())
      out += (out.empty() ? "" : " ") + std::to_string(key) + "=" + v.toString().toStdString();
  }
  // For this key only the presence is listed, not the value.
  if (item.data(ui::RESULT_TAG + 1).isValid())
    out += (out.empty() ? "" : " ") + std::to_string(ui::RESULT_TAG + 1) + "=series";
  return out;
}

}  // namespace

// Adding 0.0 turns negative zero into plain zero, so a coordinate computed as -0.0 reads "0" and
// not "-0".
std::string num(double v) { return base::format_g(v + 0.0, 7); }

std::string pt(double x, double y) { return num(x) + "," + num(y); }

std::string pts(std::initializer_list<QPointF> points) {
  return polygon_text(QPolygonF(QList<QPointF>(points)));
}

std::string pen_text(const QPen& pen) {
  // Tested first because a pen without a line still carries a colour and a width, which would
  // otherwise be listed.
  if (pen.style() == Qt::NoPen) return "none";
  return color_text(pen.color()) + " " + num(pen.widthF()) +
         (pen.isCosmetic() ? " cosmetic " : " ") + style_text(pen);
}

std::string brush_text(const QBrush& brush) {
  if (brush.style() == Qt::NoBrush) return "none";
  if (brush.style() == Qt::SolidPattern) return color_text(brush.color());
  if (brush.style() == Qt::LinearGradientPattern) {
    // The style checked above guarantees that the gradient is a linear one, which makes the static
    // cast valid.
    const auto* g = static_cast<const QLinearGradient*>(brush.gradient());
    std::string out = "linear " + pt(g->start().x(), g->start().y()) + ">" +
                      pt(g->finalStop().x(), g->finalStop().y());
    for (const QGradientStop& stop : g->stops())
      out += " " + num(stop.first) + ":" + color_text(stop.second);
    return out;
  }
  return "other";
}

// Empty fields keep their separators, so the fields stay in fixed places and a line without a
// tooltip ends in " | ".
std::string line(const std::string& kind, const std::string& geometry, const std::string& pen,
                 const std::string& brush, double z, const std::string& flags,
                 const std::string& data, const std::string& tooltip) {
  return kind + " | " + geometry + " | " + pen + " | " + brush + " | " + num(z) + " | " + flags +
         " | " + data + " | " + tooltip;
}

std::string item_line(const QGraphicsItem& item) {
  const auto [kind, geometry] = shape_of(item);
  // Items that have neither pen nor brush, such as groups, keep these defaults and list "none" for
  // both.
  QPen pen(Qt::NoPen);
  QBrush brush;
  if (auto* shape = dynamic_cast<const QAbstractGraphicsShapeItem*>(&item)) {
    pen = shape->pen();
    brush = shape->brush();
  } else if (auto* l = dynamic_cast<const QGraphicsLineItem*>(&item)) {
    // A line item is not a QAbstractGraphicsShapeItem, so its pen is fetched separately and its
    // brush stays "none".
    pen = l->pen();
  }
  return line(kind, geometry, pen_text(pen), brush_text(brush), item.zValue(), flags_text(item),
              data_text(item), item.toolTip().toStdString());
}

// Without a separator find gives npos, and the whole text is returned.
std::string kind_of(const std::string& line) { return line.substr(0, line.find(" | ")); }

Lines only(const Lines& listing, const std::set<std::string>& kinds) {
  if (kinds.empty()) return listing;
  Lines out;
  for (const std::string& l : listing)
    if (kinds.count(kind_of(l))) out.push_back(l);
  return out;
}

Lines scene_listing(const QGraphicsScene& scene) {
  Lines out;
  // Ascending order must be asked for, since Qt lists the topmost item first by default.
  for (const QGraphicsItem* item : scene.items(Qt::AscendingOrder)) out.push_back(item_line(*item));
  return out;
}

QPen cosmetic(const char* paint_color, double width, Qt::PenStyle style) {
  QPen pen(QColor(paint_color), width, style);
  // Makes the width hold in device pixels at any zoom, and puts the word "cosmetic" into the pen's
  // text.
  pen.setCosmetic(true);
  return pen;
}

}  // namespace tarvex::testing
