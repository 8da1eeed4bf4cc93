// The pile half of the 2-D model drawing: section bodies with taper and
// joints, the tip of a pipe pile, the axis, the load arrow and the result
// profile.
#include <QBrush>
#include <QGraphicsLineItem>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QPen>
#include <algorithm>
#include <optional>
#include <vector>

#include "model/choices.h"
#include "ui/drawing/canvas_details/canvas_details.h"
#include "ui/drawing/canvas_materials/drawing_colors.h"
#include "ui/drawing/canvas_materials/load_arrow_glyph.h"
#include "ui/drawing/canvas_results/result_profile.h"
#include "ui/drawing/canvas_rules/drawing_rules.h"
#include "ui/drawing/label_room/label_room.h"
#include "ui/drawing/model_2d/model_canvas.h"
#include "ui/drawing/model_2d/model_frame.h"
#include "ui/drawing/model_2d/project_fields.h"
#include "ui/kit/common/look.h"
#include "ui/kit/widgets/plain_tip.h"

namespace tarvex::ui {

namespace {

using base::Json;
namespace f = model_fields;

// Widths, scene px.
constexpr double SLENDER_WIDTH = 10.0;  // the widest section is drawn at least this wide
constexpr double MIN_SECTION_WIDTH = 2.5;  // floor of every other section
constexpr double PLAIN_WIDTH = 12.0;    // a section without a width ("User defined")
constexpr double MIN_TAPER_END = 2.0;   // floor of a taper's lower end
// Pens, screen px.
constexpr double OUTLINE_WIDTH = 0.9;
constexpr double JOINT_WIDTH = 0.8;
constexpr double PLATE_WIDTH = 2.6;
constexpr double AXIS_WIDTH = 0.65;
// Tip glyphs, scene px.
constexpr double PLATE_OVERHANG = 1.5;
constexpr double WALL_SHARE = 0.4;  // drawn wall at most this share of the half width
constexpr double MIN_WALL = 1.0;
constexpr double MIN_PLUG = 6.0, MAX_PLUG = 14.0;
constexpr std::string_view EMPTY_PIPE = "#FFFFFF";
constexpr std::string_view SOIL_PLUG = "#B89B6A";
constexpr double TIP_LABEL_GAP = 5.0, TIP_LABEL_DROP = 2.0;
// The axis stops short of the head and of the tip.
constexpr double AXIS_INSET = 3.0;
// Load arrow: 54 px long, ending 8 px above its level; beside the tip it
// stands the largest drawn width plus 12 px off the axis.
constexpr double ARROW_FAR = 62.0, ARROW_NEAR = 8.0;
constexpr double ARROW_BESIDE = 12.0;
// Largest absolute profile value, scene px from the axis.
constexpr double PROFILE_WIDTH = 72.0;

// Whether a text read for drawing is the stored spelling of value.
template <class E>
bool spells(const QString& text, E value) {
  return spells(text.toStdString(), value);
}

// One row of the sections table as drawn, stored units.
struct Section {
  QString shape;
  QString name;
  double length, diameter, width, wall, diameter_bottom;
};

std::vector<Section> read_sections(const Json& p) {
  std::vector<Section> out;
  for (const Json& row : f::table(p, "sections", "the project")) {
    const Json* bottom = row.is_object() ? base::find_member(row, "diameter_bottom") : nullptr;
    out.push_back(
        {f::text(row, "shape", "a pile section"), f::text(row, "name", "a pile section"),
         f::number(row, "length", "a pile section"), f::number(row, "diameter", "a pile section"),
         f::number(row, "width", "a pile section"), f::number(row, "wall", "a pile section"),
         bottom ? f::number(row, "diameter_bottom", "a pile section") : 0.0});
  }
  return out;
}

bool is_round(const Section& s) {
  return spells(s.shape, model::Shape::circular) || spells(s.shape, model::Shape::pipe);
}

// Width in m before the drawing's magnification: none for "User defined",
// the larger side of a rectangle or H section, the diameter otherwise.
double raw_width(const Section& s) {
  if (spells(s.shape, model::Shape::user_defined)) return 0.0;
  if (spells(s.shape, model::Shape::rectangular) || spells(s.shape, model::Shape::h_section))
    return std::max(s.diameter, s.width);
  return s.diameter;
}

struct Widths {
  std::vector<double> drawn;  // one per row, skipped rows included
  double boost = 1.0;         // common magnification of a slender pile
};

// Every section magnified alike so the widest is at least 10 px; then a
// floor of 2.5 px, and 12 px for a section without a width.
Widths drawn_widths(const std::vector<Section>& sections, double px) {
  Widths w;
  double largest = 0.0;
  for (const Section& s : sections) largest = std::max(largest, raw_width(s) * px);
  if (largest > 0.0) w.boost = std::max(1.0, SLENDER_WIDTH / largest);
  for (const Section& s : sections) {
    const double raw = raw_width(s) * px;
    w.drawn.push_back(raw > 0.0 ? std::max(MIN_SECTION_WIDTH, raw * w.boost) : PLAIN_WIDTH);
  }
  return w;
}

// The lowest drawn section, as its tip glyph needs it.
struct TipEnd {
  double width;  // drawn width at its lower end
  double wall;   // wall thickness, scene px, magnified like the width
  QString shape;
};

struct PileEnd {
  double tip_y = 0.0;  // y of the pile tip; 0 when no section was drawn
  std::optional<TipEnd> tip;
};

PileEnd draw_sections(QGraphicsScene& scene, const std::vector<Section>& sections,
                      const Widths& widths, double pile_x, double px) {
  const QPen outline = cosmetic_pen(to_qcolor(PILE_EDGE), OUTLINE_WIDTH);
  PileEnd end;
  double& top = end.tip_y;
  for (std::size_t i = 0; i < sections.size(); ++i) {
    const Section& s = sections[i];
    const double w = widths.drawn[i];
    const double bottom = top + s.length * px;
    // A length of 0 or less draws nothing; the next row starts here.
    if (!(bottom > top)) continue;

    const bool metallic =
        spells(s.shape, model::Shape::pipe) || spells(s.shape, model::Shape::h_section);
    const QBrush brush = pile_brush(pile_x - w / 2, pile_x + w / 2, metallic);
    const double lower_diameter = is_round(s) ? s.diameter_bottom : 0.0;
    double low = w;
    QAbstractGraphicsShapeItem* body = nullptr;
    const int index = static_cast<int>(i);
    if (lower_diameter > 0.0 && s.diameter > 0.0) {
      // The true ratio of the diameters, widening too; only the 2 px floor.
      low = std::max(MIN_TAPER_END, w * lower_diameter / s.diameter);
      auto* poly = new SectionPoly(
          QPolygonF({QPointF(pile_x - w / 2, top), QPointF(pile_x + w / 2, top),
                     QPointF(pile_x + low / 2, bottom), QPointF(pile_x - low / 2, bottom)}));
      poly->highlight(index, brush, outline);
      body = poly;
    } else {
      auto* rect = new SectionRect(QRectF(pile_x - w / 2, top, w, bottom - top));
      rect->highlight(index, brush, outline);
      body = rect;
    }
    body->setPen(outline);
    body->setBrush(brush);
    body->setData(0, "sections");
    body->setData(1, index);
    body->setToolTip(plain_tip(s.name + " (double-click to edit)"));
    scene.addItem(body);

    // By row index: a row after skipped ones still gets its joint, at the
    // head when row 0 was skipped. As wide as the lower section.
    if (i != 0)
      not_clickable(scene.addLine(pile_x - w / 2, top, pile_x + w / 2, top,
                                  cosmetic_pen(to_qcolor(PILE_EDGE), JOINT_WIDTH)));

    end.tip = TipEnd{low, s.wall * px * widths.boost, s.shape};
    top = bottom;
  }
  return end;
}

// The closed plate or the open end of a pipe pile, and its condition
// written beside the tip. Other shapes get neither.
void draw_pipe_tip(QGraphicsScene& scene, const Json& p, const PileEnd& end, double pile_x) {
  if (!(end.tip_y > 0.0) || !end.tip || !spells(end.tip->shape, model::Shape::pipe)) return;
  const Json& pile = f::member(p, "pile", "the project");
  const QString tip_condition = base::find_member(pile, "tip")
                                    ? f::text(pile, "tip", "the pile block")
                                    : QStringLiteral("Closed end");
  const double top = end.tip_y;
  const double half = end.tip->width / 2;

  QGraphicsItem* glyph = nullptr;
  if (spells(tip_condition, model::TipCondition::closed)) {
    glyph = scene.addLine(pile_x - half - PLATE_OVERHANG, top, pile_x + half + PLATE_OVERHANG, top,
                          cosmetic_pen(to_qcolor(PILE_EDGE), PLATE_WIDTH));
  } else {
    // Any other condition is an open end: the inside of the pipe between its
    // walls over the lowest h px, white when empty, else a soil plug.
    const double wall = std::max(MIN_WALL, std::min(end.tip->wall, half * WALL_SHARE));
    const double h = std::min(std::max(end.tip->width, MIN_PLUG), MAX_PLUG);
    const std::string_view content =
        spells(tip_condition, model::TipCondition::open_unplugged) ? EMPTY_PIPE : SOIL_PLUG;
    glyph = scene.addRect(QRectF(pile_x - half + wall, top - h, 2 * (half - wall), h), Qt::NoPen,
                          QBrush(to_qcolor(content)));
  }
  glyph->setToolTip(plain_tip("Pile tip: " + tip_condition));
  glyph->setData(0, "pile_tip");
  keep_labels_off(not_clickable(glyph), KeepOff::box);

  auto* label = halo_text(scene, tip_condition, ui_font(LABEL_POINTS), to_qcolor(C_DIMENSION),
                          pile_x + half + TIP_LABEL_GAP, top + TIP_LABEL_DROP);
  label->setData(0, "pile_tip");
  // Beside the tip at every zoom, clear of the view's switches and of a
  // result curve that comes close to the tip.
  place_beside(label, QPointF(pile_x + half, top), QPointF(TIP_LABEL_GAP, TIP_LABEL_DROP),
               TIP_LABEL_GAP);
}

void draw_axis(QGraphicsScene& scene, double tip_y, double pile_x) {
  if (!(tip_y > 0.0)) return;
  not_clickable(scene.addLine(pile_x, AXIS_INSET, pile_x, tip_y - AXIS_INSET,
                              cosmetic_pen(QColor(70, 81, 86, 100), AXIS_WIDTH, Qt::DashDotLine)));
}

// On the head under load control; beside the tip, dashed, under tip-movement
// control. Only on the steps and loadings load_arrow allows.
void draw_load_arrow(QGraphicsScene& scene, const Json& p, const ModelCanvasHost& win,
                     const PileEnd& end, const Widths& widths, double pile_x) {
  if (!(end.tip_y > 0.0)) return;
  const ArrowRule rule = load_arrow(p, win.current_step);
  if (!rule.draw) return;
  double x = pile_x, y = 0.0;
  if (rule.displacement) {
    const double widest = widths.drawn.empty()
                              ? PLAIN_WIDTH
                              : *std::max_element(widths.drawn.begin(), widths.drawn.end());
    x = pile_x + widest + ARROW_BESIDE;
    y = end.tip_y;
  }
  QPointF a(x, y - ARROW_FAR), b(x, y - ARROW_NEAR);
  if (rule.upward) std::swap(a, b);
  scene.addItem(
      new LoadArrow(a, b, to_qcolor(rule.displacement ? MOVEMENT : LOAD), rule.displacement));
}

}  // namespace

void draw_pile(QGraphicsScene& scene, const Json& p, const ModelCanvasHost& win,
               const ModelFrame& frame) {
  const double px = frame.px, pile_x = frame.pile_x;
  const std::vector<Section> sections = read_sections(p);
  const Widths widths = drawn_widths(sections, px);
  const PileEnd end = draw_sections(scene, sections, widths, pile_x, px);
  draw_pipe_tip(scene, p, end, pile_x);
  draw_axis(scene, end.tip_y, pile_x);
  draw_load_arrow(scene, p, win, end, widths, pile_x);

  // Along every row, skipped ones too, summed in table order.
  double length = 0.0;
  for (const Section& s : sections) length += s.length;
  draw_profile(
      scene, win.result_profile,
      [&](double distance, double offset) { return QPointF(pile_x + offset, distance * px); },
      PROFILE_WIDTH, length);
}

}  // namespace tarvex::ui
