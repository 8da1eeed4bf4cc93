/*
 * Paints a small side view of a pile draft: stacked section bodies with a shaded right edge, joint
 * lines and a labelled depth axis. pile_view checks the draft and turns its rows into sections
 * with running depths, and pile_preview_layout turns those into pixel geometry without painting
 * anything. PilePreview::pile_layout runs that layout on the owner's current view, a second time
 * if the labels need more room, and paintEvent draws the result. Depth and width have separate
 * scales, so the picture does not keep the pile's true proportions.
 */
#include "ui/drawing/pile_preview/pile_preview.h"

#include <QBrush>
#include <QFont>
#include <QFontMetricsF>
#include <QPaintEvent>
#include <QPainter>
#include <QPen>
#include <algorithm>
#include <array>
#include <cmath>
#include <exception>
#include <optional>
#include <string>

#include "base/errors.h"
#include "base/numtext.h"
#include "base/unhandled_failure.h"
#include "base/unicode_space.h"
#include "model/choices.h"
#include "model/units.h"
#include "ui/kit/common/numbers.h"

namespace tarvex::ui {

namespace {

constexpr double METERS_PER_MM = 0.001;
constexpr double METERS_PER_INCH = 0.0254;

// Frame and title.
const QColor BACKGROUND(0xFF, 0xFF, 0xFF);
const QColor BORDER(0xAB, 0xAD, 0xB3);
const QColor TITLE_TEXT(0x25, 0x30, 0x3A);
const QColor EMPTY_TEXT(0x6F, 0x7B, 0x85);
constexpr double TITLE_TOP = 5;
constexpr double TITLE_HEIGHT = 18;

// Drawing.
constexpr double BOX_LEFT = 10;   // free at the left of the box
constexpr double BOX_RIGHT = 10;  // gap between the box and the axis column
constexpr double AXIS_GAP = 16;   // box's right edge to the axis line
constexpr double TICK_LENGTH = 4;
constexpr double LABEL_GAP = 6;  // axis line to the label box
constexpr double LABEL_HEIGHT = 16;
constexpr double LABEL_END_ROOM = 3;  // label's end to the frame
// pile_preview_layout's default column, written before the class.
static_assert(PilePreview::AXIS_WIDTH == 44);
constexpr double LABEL_SPACING = 11;  // least distance between labelled boundaries
constexpr double SHADE_SHARE = 0.22;  // of the drawn width at each end
constexpr double SHADE_MIN = 2.0;     // px
constexpr double PREVIEW_OUTLINE_WIDTH = 1.2;
constexpr double PREVIEW_JOINT_WIDTH = 1.6;

// Parameters that can set the drawn width; largest_width takes the greatest of them.
constexpr std::array<const char*, 4> WIDTH_KEYS{"diameter", "width", "depth", "flange_width"};

// Missing, null and empty text count alike: size_value reads them as 0, and largest_width falls
// back from such a bottom value to the top one.
bool absent(const base::Json* v) {
  return v == nullptr || v->is_null() ||
         (v->is_string() && v->get_ref<const std::string&>().empty());
}

// The pointer leads into params and is valid only while params lives unchanged. Anything but an
// object yields nullptr.
const base::Json* find_param(const base::Json& params, const std::string& key) {
  if (!params.is_object()) return nullptr;
  const auto it = params.find(key);
  return it == params.end() ? nullptr : &*it;
}

// A size value as a number, or nothing when it is to be skipped.
std::optional<double> size_value(const base::Json* v) {
  if (absent(v)) return 0.0;
  double x = 0.0;
  if (v->is_boolean()) {
    x = v->get<bool>() ? 1.0 : 0.0;
  } else if (v->is_number()) {
    x = v->get<double>();
  } else if (v->is_string()) {
    // Surrounding space is dropped before parsing; text that does not parse is skipped, not
    // reported.
    if (!base::parse_double(base::trim_space(v->get_ref<const std::string&>()), x))
      return std::nullopt;
  } else {
    return std::nullopt;
  }
  // An infinite width would become the maximum in pile_preview_layout and bring the horizontal
  // scale down to 0 for all sections.
  if (!std::isfinite(x)) return std::nullopt;
  return x;
}

// Row n (from 1) of the draft's sections must hold key.
const base::Json& required_cell(const base::Json& row, std::size_t n, const char* key) {
  // The row must already be an object, which pile_view checks first; n serves only the message.
  const auto it = row.find(key);
  if (it == row.end()) throw NotFoundError("Section " + std::to_string(n) + " has no " + key + ".");
  return *it;
}

}  // namespace

// Stacks the rows downwards from 0: lengths 3 and 5 give sections 0 to 3 and 3 to 8. A missing
// list or cell is a NotFoundError and a wrong kind a WrongTypeError, while an empty list gives a
// view without sections.
PileView pile_view(const base::Json& draft, std::string_view units) {
  PileView view;
  view.units = std::string(units);
  if (!draft.is_object() || !draft.contains("sections"))
    throw NotFoundError("The draft has no sections.");
  // Indexing a const Json requires the key to exist, which the check above ensures.
  const base::Json& rows = draft["sections"];
  if (!rows.is_array()) throw WrongTypeError("The draft's sections are not a list.");
  double top = 0.0;
  std::size_t n = 0;
  for (const base::Json& row : rows) {
    ++n;
    if (!row.is_object()) throw WrongTypeError("Section " + std::to_string(n) + " is not a record.");
    const base::Json& length = required_cell(row, n, "length");
    const base::Json& diameter = required_cell(row, n, "diameter");
    const base::Json& shape = required_cell(row, n, "shape");
    // Length must be a number because the running depth is built from it. Diameter and width are
    // stored as they come, and size_value interprets them during layout.
    if (!length.is_number())
      throw WrongTypeError("The length of section " + std::to_string(n) + " is not a number.");
    PileViewSection sec;
    sec.top = top;
    sec.bottom = top + length.get<double>();
    sec.params["length"] = length;
    sec.params["diameter"] = diameter;
    // Width is demanded only for the two shapes that use it. For round shapes a bottom diameter is
    // optional and kept only as a positive number; otherwise largest_width uses the top diameter
    // at both ends. A shape outside these four carries just length and diameter.
    if (model::spells(shape, model::Shape::rectangular) ||
        model::spells(shape, model::Shape::h_section)) {
      sec.params["width"] = required_cell(row, n, "width");
    } else if (model::spells(shape, model::Shape::circular) ||
               model::spells(shape, model::Shape::pipe)) {
      const auto bottom = row.find("diameter_bottom");
      if (bottom != row.end() && bottom->is_number() && bottom->get<double>() > 0)
        sec.params["diameter_bottom"] = *bottom;
    }
    top = sec.bottom;
    view.sections.push_back(std::move(sec));
  }
  return view;
}

// Widest readable size at one end, or 0 when there is none. A diameter of 600 with a
// diameter_bottom of 400 gives 600 at the top and 400 at the bottom.
double largest_width(const PileViewSection& sec, bool at_bottom) {
  double largest = 0.0;
  for (const char* key : WIDTH_KEYS) {
    const base::Json* v =
        at_bottom ? find_param(sec.params, std::string(key) + "_bottom") : nullptr;
    // Only an absent bottom value falls back to the top one. A bottom that is present but
    // unreadable is skipped, and a 0 counts as 0.
    if (absent(v)) v = find_param(sec.params, key);
    const std::optional<double> x = size_value(v);
    if (x && *x > largest) largest = *x;
  }
  return largest;
}

double section_width(const PileViewSection& sec, bool at_bottom) {
  return largest_width(sec, at_bottom);
}

// Factor from the view's size unit to metres: 600 mm gives 0.6 under SI, and any other system is
// read as inches, so 24 gives 0.6096.
double unit_to_meters_for(const PileView& view) {
  return model::spells(view.units, model::UnitSystem::si) ? METERS_PER_MM : METERS_PER_INCH;
}

// Depends on the widget's size alone, so paintEvent can draw the frame before it reads any pile
// data. One pixel comes off each dimension to keep the right and bottom border lines inside the
// widget: 196 by 250 gives 195 by 249.
PilePreviewFrame pile_preview_frame(QSize size) {
  PilePreviewFrame f;
  f.r = QRectF(0, 0, size.width() - 1, size.height() - 1);
  f.title_box = QRectF(f.r.left(), f.r.top() + TITLE_TOP, f.r.width(), TITLE_HEIGHT);
  return f;
}

// The axis column takes its width from the box, so a larger axis_width narrows the pile but leaves
// all vertical positions as they are.
PilePreviewLayout pile_preview_layout(QSize size, const PileView& view, double axis_width) {
  PilePreviewLayout out;
  out.frame = pile_preview_frame(size);
  const QRectF& r = out.frame.r;

  double section_length = 0.0;
  for (const PileViewSection& s : view.sections)
    section_length = std::max(section_length, s.bottom);
  // Protects the division for sy below. Sections whose bottoms never get past 0 count as empty
  // too, and the result then carries just the frame.
  if (view.sections.empty() || !(section_length > 0)) return out;
  out.empty = false;

  const QRectF box_rect(r.left() + BOX_LEFT, r.top() + PilePreview::MARGIN_TOP,
                        r.width() - BOX_LEFT - BOX_RIGHT - axis_width,
                        r.height() - PilePreview::MARGIN_TOP - PilePreview::MARGIN_BOTTOM);
  out.box_rect = box_rect;
  // Pixels per unit of length: a box 200 px high and a pile 10 long give 20.
  const double sy = box_rect.height() / section_length;
  out.sy = sy;

  const double f = unit_to_meters_for(view);
  // Runs parallel to view.sections, as top and bottom width in metres; the body and joint loops
  // index both together.
  std::vector<std::pair<double, double>> width_m;
  width_m.reserve(view.sections.size());
  double max_m = 0.0;
  for (const PileViewSection& s : view.sections) {
    const double top = section_width(s) * f;
    const double bottom = section_width(s, true) * f;
    width_m.emplace_back(top, bottom);
    max_m = std::max({max_m, top, bottom});
  }
  // The widest end fills WIDTH_FRACTION of the box. When no width is known the scale is 0, which
  // avoids dividing by zero, and px_width gives each end the minimum width.
  const double sx = max_m > 0 ? box_rect.width() * PilePreview::WIDTH_FRACTION / max_m : 0.0;
  out.sx = sx;
  const double cx = box_rect.left() + box_rect.width() / 2;
  out.cx = cx;
  const auto px_width = [sx](double m) {
    return m > 0 ? std::max(PilePreview::MIN_WIDTH_PX, m * sx) : PilePreview::MIN_WIDTH_PX;
  };
  const auto y_at = [&](double d) { return box_rect.top() + d * sy; };

  out.bodies.reserve(view.sections.size());
  out.shades.reserve(view.sections.size());
  for (std::size_t i = 0; i < view.sections.size(); ++i) {
    const double y0 = y_at(view.sections[i].top);
    const double y1 = y_at(view.sections[i].bottom);
    const double wt = px_width(width_m[i].first);
    const double wb = px_width(width_m[i].second);
    out.bodies.push_back(
        QPolygonF({{cx - wt / 2, y0}, {cx + wt / 2, y0}, {cx + wb / 2, y1}, {cx - wb / 2, y1}}));
    // A strip along the right edge that follows the taper. Each end is 22 % of its own width but
    // at least 2 px: 100 px gives 22, and 8 px would give 1.76 and so gets 2.
    out.shades.push_back(QPolygonF({{cx + wt / 2 - std::max(SHADE_MIN, SHADE_SHARE * wt), y0},
                                    {cx + wt / 2, y0},
                                    {cx + wb / 2, y1},
                                    {cx + wb / 2 - std::max(SHADE_MIN, SHADE_SHARE * wb), y1}}));
  }
  for (std::size_t i = 0; i + 1 < view.sections.size(); ++i) {
    const double y = y_at(view.sections[i].bottom);
    // The bottom of the upper section meets the top of the lower one here, and the line spans the
    // wider of the two. A single section has no joint.
    const double w = std::max(px_width(width_m[i].second), px_width(width_m[i + 1].first));
    out.joints.emplace_back(cx - w / 2, y, cx + w / 2, y);
  }

  const double x = box_rect.left() + box_rect.width() + AXIS_GAP;
  out.axis = QLineF(x, box_rect.top(), x, box_rect.top() + box_rect.height());
  std::vector<double> bounds{0.0};
  for (const PileViewSection& s : view.sections) bounds.push_back(s.bottom);
  std::vector<double> used;
  for (const double d : bounds) {
    const double y = y_at(d);
    // Boundaries are tried from the top down against all labels kept so far, so depth 0 is always
    // labelled. At 0, 8 and 15 px the middle one loses both tick and label; the pile's lower end
    // can lose them the same way.
    const bool crowded = std::any_of(used.begin(), used.end(),
                                     [y](double t) { return std::abs(y - t) < LABEL_SPACING; });
    if (crowded) continue;
    used.push_back(y);
    out.ticks.emplace_back(x, y, x + TICK_LENGTH, y);
    out.labels.push_back(
        {QRectF(x + LABEL_GAP, y - LABEL_HEIGHT / 2, axis_width - LABEL_GAP, LABEL_HEIGHT),
         QString::fromStdString(fmt_num(d))});
  }
  return out;
}

// Keeps a pointer to owner, which must outlive the widget because each layout asks it for the
// current pile.
PilePreview::PilePreview(const PilePreviewOwner& owner, QWidget* parent)
    : QWidget(parent), win(&owner) {
  setObjectName(QStringLiteral("PilePreview"));
  setMinimumSize(196, 250);
}

double PilePreview::unit_to_meters() const { return unit_to_meters_for(win->proj()); }

PilePreviewLayout PilePreview::pile_layout() const {
  // Fetched once, so both layout passes work on the same pile.
  const PileView view = win->proj();
  // The first pass finds out which labels there are. Which ones survive crowding depends on
  // vertical positions alone, so a wider column yields the same texts and a third pass is never
  // needed.
  PilePreviewLayout lay = pile_preview_layout(size(), view, AXIS_WIDTH);
  const QFontMetricsF metrics(font());
  double widest = 0.0;
  for (const PilePreviewLayout::Label& label : lay.labels)
    widest = std::max(widest, metrics.horizontalAdvance(label.text));
  // The labels start AXIS_GAP - BOX_RIGHT beyond the column's left edge.
  const double needed = (AXIS_GAP - BOX_RIGHT) + LABEL_GAP + widest + LABEL_END_ROOM;
  // The fixed parts add up to 6 + 6 + 3 = 15 px, so the column grows once the widest label passes
  // 29 px.
  if (needed > AXIS_WIDTH) lay = pile_preview_layout(size(), view, needed);
  return lay;
}

void PilePreview::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing, true);
  // Exceptions must not travel out through Qt's event handling, so reading the pile and painting
  // both happen inside this block.
  try {
    const PilePreviewFrame frame = pile_preview_frame(size());
    p.fillRect(frame.r, BACKGROUND);
    p.setPen(QPen(BORDER, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(frame.r);

    QFont font = this->font();
    font.setBold(true);
    p.setFont(font);
    p.setPen(TITLE_TEXT);
    p.drawText(frame.title_box, Qt::AlignHCenter | Qt::AlignVCenter, TITLE);
    font.setBold(false);
    p.setFont(font);

    // The owner's view is read only now: when it fails, the frame and title stay.
    const PilePreviewLayout lay = pile_layout();
    if (lay.empty) {
      p.setPen(EMPTY_TEXT);
      p.drawText(frame.r, Qt::AlignHCenter | Qt::AlignVCenter, EMPTY_SENTENCE);
      return;
    }

    const QPen outline_pen(OUTLINE, PREVIEW_OUTLINE_WIDTH);
    for (std::size_t i = 0; i < lay.bodies.size(); ++i) {
      p.setPen(outline_pen);
      p.setBrush(FILL);
      p.drawPolygon(lay.bodies[i]);
      // No pen, or the strip would get an outline of its own inside the body.
      p.setPen(Qt::NoPen);
      p.setBrush(EDGE_FILL);
      p.drawPolygon(lay.shades[i]);
    }

    // Drawn after all bodies, since the fill of the section below would otherwise cover the lower
    // half of the line.
    p.setPen(QPen(JOINT, PREVIEW_JOINT_WIDTH));
    p.setBrush(Qt::NoBrush);
    for (const QLineF& joint : lay.joints) p.drawLine(joint);

    p.setPen(QPen(AXIS, 1));
    p.drawLine(lay.axis);
    for (const QLineF& tick : lay.ticks) p.drawLine(tick);
    for (const PilePreviewLayout::Label& label : lay.labels)
      p.drawText(label.box, Qt::AlignLeft | Qt::AlignVCenter, label.text);
  } catch (...) {
    base::handle_unhandled_failure(std::current_exception());
  }
}

}  // namespace tarvex::ui
