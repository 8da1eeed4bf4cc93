/*
 * Turns a pile record into a projected 3D picture: a translucent soil block, a water plane and the
 * pile as shaded prisms. frame_3d computes it without touching the scene: scales first, then
 * widths, batter and slope, then the faces, which the steps collect through a shared Pass and
 * which are sorted from far to near. draw_3d clears the scene, asks for a frame and turns it into
 * graphics items, with outlines, labels, triad and result curves after the faces. Depth z runs
 * downward from the pile head; sizes across the pile may be enlarged, while lengths along it keep
 * their own scale.
 */
#include "ui/drawing/renderer_3d/renderer_3d.h"

#include <QGraphicsLineItem>
#include <QGraphicsPathItem>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <numbers>

#include "model/choices.h"
#include "ui/drawing/canvas/canvas_view.h"
#include "ui/drawing/canvas_details/canvas_details.h"
#include "ui/drawing/canvas_materials/drawing_colors.h"
#include "ui/drawing/canvas_rules/drawing_rules.h"
#include "ui/drawing/label_room/label_room.h"
#include "ui/kit/common/look.h"
#include "ui/kit/common/numbers.h"

namespace tarvex::ui {

namespace {

constexpr double PI = std::numbers::pi;

// The block's corners in plan, in the order every ring of them runs.
constexpr std::array<std::pair<int, int>, 4> CORNERS = {{{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}};

double radians(double degrees) { return degrees * PI / 180.0; }

// A cosmetic pen keeps its width in screen pixels at any zoom, so a 0.8 line stays thin when the
// view is enlarged.
QPen cosmetic(const QColor& paint_color, double width) {
  QPen pen(paint_color, width);
  pen.setCosmetic(true);
  return pen;
}

QColor with_opacity(QColor paint_color, int alpha) {
  paint_color.setAlpha(alpha);
  return paint_color;
}

// A missing key reads as 0.0, so absent and zero are the same to the callers, which test the value
// and then use a fallback.
double param(const Params3D& prm, std::string_view key) {
  const auto it = prm.find(key);
  return it == prm.end() ? 0.0 : it->second;
}

// The state one drawing pass shares between its steps: the scales, the
// camera and the face list the steps collect into.
struct Pass {
  // The references point into the renderer and frame of the caller, so a Pass must not outlive the
  // frame_3d call that made it.
  const PileRenderer3D& renderer;
  Frame3D& f;
  const Projection3D& proj;

  // Depth of the ground-parallel plane through the axis at depth z0, at x.
  double slope_z(double x, double z0) const { return z0 + x * f.tan_slp; }

  // Projects the corners, stores the face and returns its screen polygon. The sort key is the mean
  // depth of the corners: depths 10, 10, 30 and 30 give 20. pts must not be empty, since the sum
  // is divided by its size.
  QPolygonF add(const std::vector<World3D>& pts, const QPen& pen, const QBrush& brush,
                FaceItem item, bool water = false) {
    QPolygonF poly;
    poly.reserve(static_cast<qsizetype>(pts.size()));
    double sum = 0.0;
    for (const World3D& p : pts) {
      const auto [screen, depth] = proj(p);
      poly.append(screen);
      sum += depth;
    }
    f.faces.push_back({sum / static_cast<double>(pts.size()), poly, pen, brush, item, water});
    return poly;
  }

  // The path is already in screen coordinates and has no depths left to average, so the caller
  // supplies one.
  void add_path(double depth, const QPainterPath& path, const QPen& pen, const QBrush& brush) {
    f.faces.push_back({depth, path, pen, brush, FaceItem::path, false});
  }
};

// An opaque pen-less facet is painted without antialiasing; so are only
// the pile's walls.
FaceItem polygon_item(const QPen& pen, const QBrush& brush) {
  return brush.color().alpha() == 255 && pen.style() == Qt::NoPen ? FaceItem::solid
                                                                  : FaceItem::plain;
}

// ---- scales and extents -------------------------------------------------

// False when there is nothing to draw (no length at all).
bool scales(const PileRenderer3D& r, Frame3D& f) {
  const Record3D& rec = r.proj;
  f.px = r.length_px();
  f.width_px = CanvasView::PX_PER_M;
  f.total_len = rec.pile_total_length;
  // The recorded length wins; without it the section lengths are summed, and without those the
  // layer thicknesses, so a project with soil alone still gets a block to draw.
  if (f.total_len <= 0.0) {
    f.total_len = 0.0;
    for (const Section3D& s : rec.sections) f.total_len += param(s.params, "length");
  }
  if (f.total_len <= 0.0) {
    f.total_len = 0.0;
    for (const Layer3D& l : rec.layers) f.total_len += l.thickness;
  }
  if (f.total_len <= 0.0) return false;
  // z is 0 at the pile head and grows downward, so a head above the ground gives a positive
  // ground_z.
  f.ground_z = rec.pile_head_above_ground * f.px;
  f.tip_z = f.total_len * f.px;
  return true;
}

void widths_and_block(const Record3D& rec, Frame3D& f) {
  f.to_m = model::spells(rec.options.units, model::UnitSystem::si) ? 0.001 : 0.0254;
  double largest = 0.0;
  for (const Section3D& s : rec.sections) {
    double dims = 0.0;
    for (std::string_view key : {"diameter", "width", "depth", "flange_width"})
      dims = std::max(dims, param(s.params, key));
    const double size_px = dims * f.to_m * f.width_px;
    if (size_px > 0.0) largest = std::max(largest, size_px);
  }
  // A thin pile is enlarged until its widest section measures 14 px: a largest width of 7 px gives
  // boost 2 and pw 14, while 20 px keeps boost 1 and pw 20. With no width given, boost is 1 and pw
  // is 12.
  f.boost = largest > 0.0 ? std::max(1.0, 14.0 / largest) : 1.0;
  f.pw = std::max(6.0, largest > 0.0 ? largest * f.boost : 12.0);
  // B is half the block's side, as the corners lie at plus and minus B. With pw 14 and tip_z 400
  // the choice is between 49 and 152, so B is 152.
  f.B = std::max(3.5 * f.pw, 0.38 * std::max(f.tip_z, 1.0));
}

// Both angles are zero when the option is off. A positive slope makes the ground deeper toward
// positive x, and its sign flips when the slope is not in the direction of loading.
void batter_and_slope(const Record3D& rec, Frame3D& f) {
  const bool incl = rec.options.incl_batter_slope;
  f.bat = incl ? radians(rec.pile_batter_angle) : 0.0;
  double slp = incl ? rec.ground_slope_angle : 0.0;
  if (!rec.slope_in_direction_of_loading) slp = -slp;
  // The clamp keeps the tangent within about 1.73 either way; toward 90 degrees it would grow
  // without bound and slope_z would throw the block's corners far off.
  f.tan_slp = std::tan(radians(std::clamp(slp, -60.0, 60.0)));
}

// ---- soil block and water plane -----------------------------------------

void soil_slabs(Pass& pass) {
  Frame3D& f = pass.f;
  const Record3D& rec = pass.renderer.proj;
  const QPen fine_pen = cosmetic(QColor(91, 94, 87, 70), 0.65);
  const double B = f.B;
  // cum is the thickness stacked so far, so layers of 2 and 3 span 0 to 2 and 2 to 5 below the
  // ground.
  double cum = 0.0;
  const auto count = static_cast<std::int64_t>(rec.layers.size());
  for (std::int64_t i = 0; i < count; ++i) {
    const Layer3D& layer = rec.layers[static_cast<std::size_t>(i)];
    const double t = layer.thickness;
    // Zero, negative and NaN thicknesses are skipped, yet i still advances, so the labels keep
    // their row numbers: after a skipped first layer the next one is still L2.
    if (!(t > 0.0)) continue;
    const double zt = f.ground_z + cum * f.px;
    const double zb = f.ground_z + (cum + t) * f.px;
    cum += t;

    // soil stays null for a missing, negative or too large index. The layer then takes a colour by
    // its own position in the list and the name "(unassigned)".
    const Soil3D* soil = nullptr;
    if (layer.soil_idx && *layer.soil_idx >= 0 &&
        *layer.soil_idx < static_cast<std::int64_t>(rec.soils.size()))
      soil = &rec.soils[static_cast<std::size_t>(*layer.soil_idx)];
    const std::string paint_color =
        soil
            ? soil_color(soil->color ? std::optional<std::string_view>(*soil->color) : std::nullopt,
                         *layer.soil_idx)
            : std::string(soil_chip(static_cast<std::size_t>(i)));
    const QColor base_color = earth_color(QColor(QString::fromStdString(paint_color)));
    const QColor content = with_opacity(base_color, 40);
    const QColor above = with_opacity(base_color.lighter(115), 54);
    const QBrush side_y(with_opacity(content.darker(100), 48));
    const QBrush side_x(with_opacity(content.darker(104), 40));

    // Corners are given as signs and scaled by B. slope_z shifts top and bottom equally at one x,
    // so a slab keeps its vertical thickness under a sloping ground.
    auto corner = [&](int sx, int sy, bool bottom) {
      const double X = sx * B;
      return World3D{X, sy * B, pass.slope_z(X, bottom ? zb : zt)};
    };
    pass.add(
        {corner(-1, -1, false), corner(1, -1, false), corner(1, -1, true), corner(-1, -1, true)},
        fine_pen, side_y, FaceItem::plain);
    pass.add({corner(1, -1, false), corner(1, 1, false), corner(1, 1, true), corner(1, -1, true)},
             fine_pen, side_x, FaceItem::plain);
    pass.add({corner(1, 1, false), corner(-1, 1, false), corner(-1, 1, true), corner(1, 1, true)},
             fine_pen, side_y, FaceItem::plain);
    pass.add(
        {corner(-1, 1, false), corner(-1, -1, false), corner(-1, -1, true), corner(-1, 1, true)},
        fine_pen, side_x, FaceItem::plain);
    pass.add(
        {corner(-1, -1, false), corner(1, -1, false), corner(1, 1, false), corner(-1, 1, false)},
        fine_pen, QBrush(above), FaceItem::plain);
    // An inner underside coincides with the top face of the layer below, and drawing it too would
    // lay two translucent fills over each other in one plane.
    if (i == count - 1)
      pass.add({corner(-1, -1, true), corner(1, -1, true), corner(1, 1, true), corner(-1, 1, true)},
               fine_pen, QBrush(content), FaceItem::plain);

    // The label sits at the block edge farthest right on screen, mid-layer.
    const double mid = (zt + zb) / 2.0;
    // The first corner fills the optional, so it holds a value when it is read after the loop. On
    // a tie the earlier corner stays.
    std::optional<QPointF> anchor;
    for (const auto& [sx, sy] : CORNERS) {
      const double X = sx * B;
      const QPointF p = pass.proj(X, sy * B, pass.slope_z(X, mid)).first;
      if (!anchor || p.x() > anchor->x()) anchor = p;
    }
    const QString name = soil ? soil->name : QStringLiteral("(unassigned)");
    f.soil_labels.push_back({*anchor, QStringLiteral("L%1 \u00b7 %2").arg(i + 1).arg(name)});
  }
}

// The water depth counts from the ground surface, not from the pile head, and the plane runs
// parallel to the ground. Without a water table water_poly stays empty, and water_mark then adds
// no label either.
void water_plane(Pass& pass) {
  Frame3D& f = pass.f;
  f.wt = pass.renderer.proj.water_table_depth;
  if (!f.wt) return;
  const double wz = f.ground_z + *f.wt * f.px;
  const double B = f.B;
  std::vector<World3D> pts;
  for (const auto& [sx, sy] : CORNERS) pts.push_back({sx * B, sy * B, pass.slope_z(sx * B, wz)});
  const QColor water = to_qcolor(WATER);
  f.water_poly =
      pass.add(pts, cosmetic(water, 0.9), QBrush(with_opacity(water, 26)), FaceItem::plain, true);
}

// ---- pile prisms ----------------------------------------------------------

struct PileSection {
  // z0 and z1 are distances along the pile axis; the other four are full widths at the upper (0)
  // and lower (1) end, all in drawing px. prm points into the record, which must outlive the
  // prisms.
  double z0, z1;
  std::string shape_code;
  double lx0, ly0, lx1, ly1;
  const Params3D* prm;
};

// Builds the pile in two rounds: draw sizes the sections first and only then calls prism for walls
// and caps, because the lower cap of a section depends on the section below it. Faces reach the
// frame through pass_, outlines through silhouettes.
class Pile {
 public:
  explicit Pile(Pass& pass)
      : pass_(pass),
        f_(pass.f),
        yaw_(pass.f.camera.yaw),
        concrete_(to_qcolor("#CBD0CD")),
        steel_(to_qcolor("#B8C4CE")),
        ppen_(cosmetic(to_qcolor(PILE_EDGE), 0.8)),
        no_pen_(Qt::NoPen) {}

  void draw() {
    const PileRenderer3D& r = pass_.renderer;
    // boost applies to sizes across the pile only. z0 and z1 use px alone, so an enlarged pile
    // still ends at its depth.
    const double scale = f_.to_m * f_.width_px * f_.boost;
    std::vector<PileSection> prisms;
    for (const Section3D& sec : r.proj.sections) {
      const double z0 = sec.top * f_.px;
      const double z1 = sec.bottom * f_.px;
      if (!(z1 > z0)) continue;
      std::string shape_code = r.section_shape(sec);
      const auto [ax, bx] = PileRenderer3D::section_extent(sec, 'x', shape_code);
      const auto [ay, by] = PileRenderer3D::section_extent(sec, 'y', shape_code);
      double lx0 = ax * scale, lx1 = bx * scale, ly0 = ay * scale, ly1 = by * scale;
      // The order matters, as a later fallback reads what an earlier one has set: a section
      // without any size and with pw 14 becomes 14 by 14 at both ends.
      if (lx0 == 0.0) lx0 = f_.pw;
      if (lx1 == 0.0) lx1 = lx0;
      if (ly0 == 0.0) ly0 = lx0;
      if (ly1 == 0.0) ly1 = ly0;
      prisms.push_back({z0, z1, std::move(shape_code), lx0, ly0, lx1, ly1, &sec.params});
    }
    for (std::size_t i = 0; i < prisms.size(); ++i) {
      const PileSection& s = prisms[i];
      const bool top = i == 0;
      // The lower end is closed at the tip and where a wider section sits on a narrower one and
      // leaves a ledge: 30 px on 20 px gets a cap, 20 on 20 does not. The 0.5 px slack keeps tiny
      // differences from adding one.
      const bool bottom =
          i + 1 == prisms.size() ||
          std::max(s.lx1, s.ly1) > std::max(prisms[i + 1].lx0, prisms[i + 1].ly0) + 0.5;
      prism(s, top, bottom);
    }
  }

 private:
  std::optional<std::vector<QPointF>> inner_outline(std::string_view shape_code, double lx,
                                                    double ly, const Params3D& prm) const {
    if (shape_code != "pipe") return std::nullopt;
    // The wall takes the same scale as the widths, boost included, so the bore keeps its
    // proportion: a width of 20 px with a wall of 3 px leaves 14 px. A wall that is missing or
    // fills the section yields no bore, and cap then draws a full face.
    const double t = param(prm, "wall_thickness") * f_.to_m * f_.width_px * f_.boost;
    if (!(t > 0.0)) return std::nullopt;
    const double ix = lx - 2.0 * t;
    const double iy = ly - 2.0 * t;
    if (!(ix > 0.0) || !(iy > 0.0)) return std::nullopt;
    return pass_.renderer.section_outline("pipe", ix, iy, &prm);
  }

  QPolygonF ring(double z, const std::vector<QPointF>& ring_points) const {
    QPolygonF poly;
    poly.reserve(static_cast<qsizetype>(ring_points.size()));
    for (const QPointF& d : ring_points)
      poly.append(pass_.proj(f_.pile_point_at(z, d.x(), d.y())).first);
    return poly;
  }

  // A full face goes in as an ordinary polygon. One with a bore has to be a path, because a single
  // ring of points cannot hold a hole.
  void cap(double z, const std::vector<QPointF>& ring_points,
           const std::optional<std::vector<QPointF>>& inner, const QColor& face_color) {
    const QBrush brush(face_color);
    if (!inner) {
      std::vector<World3D> pts;
      pts.reserve(ring_points.size());
      for (const QPointF& d : ring_points) pts.push_back(f_.pile_point_at(z, d.x(), d.y()));
      pass_.add(pts, ppen_, brush, polygon_item(ppen_, brush));
      return;
    }
    QPainterPath path;
    // Both rings run in the same direction, so a winding fill would cover the bore; odd-even
    // leaves it open.
    path.setFillRule(Qt::OddEvenFill);
    path.addPolygon(ring(z, ring_points));
    path.closeSubpath();
    path.addPolygon(ring(z, *inner));
    path.closeSubpath();
    // The depth of the pile axis at this end stands for the whole ring.
    pass_.add_path(pass_.proj(f_.pile_point_at(z, 0.0, 0.0)).second, path, ppen_, brush);
  }

  // Joins two outlines with one four-cornered facet per edge. pb is indexed by the size of pa, so
  // both need the same number of points, which section_outline gives for one shape code. path_out,
  // when given, gathers the facets for the silhouette.
  void wall(const PileSection& s, const QColor& base, const std::vector<QPointF>& pa,
            const std::vector<QPointF>& pb, double lightness, QPainterPath* path_out) {
    const std::size_t n = pa.size();
    // The light direction derives from the camera's yaw, so the facet colours belong to one view
    // and have to be worked out again when the camera turns.
    const double light = radians(yaw_ - 32.0);
    for (std::size_t k = 0; k < n; ++k) {
      const std::size_t k1 = (k + 1) % n;
      // The direction from the axis to the middle of the edge stands in for the facet's normal.
      // nrm then runs from 1 toward the light to -1 away from it.
      const QPointF a0 = pa[k], a1 = pa[k1], b0 = pb[k], b1 = pb[k1];
      const double nrm =
          std::cos(std::atan2((a0.y() + a1.y()) / 2.0, (a0.x() + a1.x()) / 2.0) - light);
      // QColor::darker lightens below 100: at lightness 1 a facet toward the light gets 91 and one
      // away from it 141. The bore passes -0.55, which swaps the sides and softens the contrast,
      // giving 129 and 102.
      const double shade = 116.0 - 25.0 * nrm * lightness;
      // A non-finite shade would make no colour: the middle tone instead.
      const int factor = std::isfinite(shade) ? static_cast<int>(shade) : 116;
      const QBrush brush(base.darker(factor));
      const QPolygonF poly = pass_.add(
          {f_.pile_point_at(s.z0, a0.x(), a0.y()), f_.pile_point_at(s.z0, a1.x(), a1.y()),
           f_.pile_point_at(s.z1, b1.x(), b1.y()), f_.pile_point_at(s.z1, b0.x(), b0.y())},
          no_pen_, brush, polygon_item(no_pen_, brush));
      if (path_out) path_out->addPath(PileRenderer3D::subpath(poly));
    }
  }

  void prism(const PileSection& s, bool cap_top, bool cap_bottom) {
    const PileRenderer3D& r = pass_.renderer;
    const QColor base = s.shape_code == "h" || s.shape_code == "pipe" ? steel_ : concrete_;
    // section_outline combines the plate thicknesses with widths in px, so they are scaled too, in
    // a copy that leaves the record in its own units.
    Params3D profile_params = *s.prm;
    const double scale = f_.to_m * f_.width_px * f_.boost;
    for (const char* key : {"flange_thickness", "web_thickness"}) {
      const auto it = profile_params.find(std::string_view(key));
      if (it != profile_params.end()) it->second *= scale;
    }
    const std::vector<QPointF> above =
        r.section_outline(s.shape_code, s.lx0, s.ly0, &profile_params);
    const std::vector<QPointF> at_bottom =
        r.section_outline(s.shape_code, s.lx1, s.ly1, &profile_params);
    // inner_outline scales the wall thickness itself, so it gets the record's own values.
    const auto top_outline = inner_outline(s.shape_code, s.lx0, s.ly0, *s.prm);
    const auto bottom_outline = inner_outline(s.shape_code, s.lx1, s.ly1, *s.prm);
    QPainterPath path_out;
    path_out.setFillRule(Qt::WindingFill);
    wall(s, base, above, at_bottom, 1.0, &path_out);
    // The bore's walls need an inner outline at both ends. They stay out of path_out, since the
    // outer walls alone bound the silhouette.
    if (top_outline && bottom_outline) wall(s, base, *top_outline, *bottom_outline, -0.55, nullptr);
    // The facets overlap on screen, and simplified merges them into one outline. This relies on
    // the winding fill set above and on subpath giving the facets one common direction.
    f_.silhouettes.push_back(path_out.simplified());
    if (cap_top) cap(s.z0, above, top_outline, base.lighter(113));
    if (cap_bottom) cap(s.z1, at_bottom, bottom_outline, base.darker(128));
  }

  Pass& pass_;
  Frame3D& f_;
  double yaw_;
  QColor concrete_;
  QColor steel_;
  QPen ppen_;
  QPen no_pen_;
};

// ---- section outline tables -------------------------------------------------

struct DimKeys {
  std::string_view shape;
  std::vector<std::string_view> x;
  std::vector<std::string_view> y;
};

// Keys stand in order of priority, as section_extent takes the first with a positive value. The
// "rect" row must stay: DIMENSION_KEYS falls back to it for an unknown shape and dereferences the
// result.
const std::vector<DimKeys>& dim_keys() {
  static const std::vector<DimKeys> table = {
      {"round", {"diameter", "width"}, {"diameter", "depth"}},
      {"pipe", {"diameter", "width"}, {"diameter", "depth"}},
      {"octagon", {"width", "diameter"}, {"width", "diameter", "depth"}},
      {"rect", {"width", "diameter"}, {"depth", "width", "diameter"}},
      {"h", {"flange_width", "width"}, {"depth", "diameter"}},
  };
  return table;
}

// ---- reading aids --------------------------------------------------------------

constexpr double LAYER_LABEL_STEP = 14.0;  // least vertical step between layer labels
constexpr int AID_POINTS = 7;
constexpr std::string_view LABEL_COLOR = "#647079";
constexpr std::string_view LEADER_COLOR = "#9AA4A6";
constexpr double LEADER_WIDTH = 0.7;
constexpr double TEXT_GAP = 4.0;  // screen px between a moved text and its point

// Labels are only ever pushed down, in layer order, never sideways.
void layer_labels(Frame3D& f) {
  // The start value leaves the first label at its own anchor. Anchors at y 100, 105 and 130 give
  // labels at 100, 114 and 130: the second is pushed down, the third already has room.
  double last_y = -1e9;
  for (const SoilLabel3D& s : f.soil_labels) {
    const QPointF a = s.anchor;
    const double label_y = std::max(a.y(), last_y + LAYER_LABEL_STEP);
    f.labels.push_back({a, QLineF(a.x() + 3.0, a.y(), a.x() + 14.0, label_y),
                        QPointF(a.x() + 15.0, label_y - 6.0), s.text});
    last_y = label_y;
  }
}

void water_mark(const PileRenderer3D& r, Frame3D& f) {
  // water_plane sets both values, so it has to run first. The mark goes to the plane's leftmost
  // corner, away from the layer labels at the rightmost one.
  if (!f.wt || !f.water_poly) return;
  QPointF anchor = f.water_poly->front();
  for (const QPointF& p : *f.water_poly)
    if (p.x() < anchor.x()) anchor = p;
  const std::string text = water_label(
      r.axial_project, *f.wt, [&r](double m) { return r.fd(m); }, r.units("depth").toStdString());
  f.water_mark = WaterMark3D{anchor, QPointF(anchor.x() - 60.0, anchor.y() - 17.0),
                             QString::fromStdString(text)};
}

// Both ends go through pile_point_at, so the labels follow a battered pile. The anchor is kept
// beside the text position because draw_3d needs the offset between the two.
void pile_labels(const PileRenderer3D& r, Frame3D& f) {
  const Projection3D& proj = *f.proj;
  const QPointF header_text = proj(f.pile_point_at(0.0, 0.0, 0.0)).first;
  f.head_label = {QPointF(header_text.x() + 30.0, header_text.y() - 8.0),
                  QStringLiteral("Pile head (z = 0)"), header_text};
  const QPointF tip = proj(f.pile_point_at(f.tip_z, 0.0, 0.0)).first;
  f.tip_label = {QPointF(tip.x() + 8.0, tip.y() - 4.0),
                 QStringLiteral("Tip (%1 %2)")
                     .arg(QString::fromStdString(fmt_num(r.fd(f.total_len))), r.units("depth")),
                 tip};
}

}  // namespace

// ---- camera -------------------------------------------------------------------

Projection3D::Projection3D(double yaw_deg, double pitch_deg)
    : cy_(std::cos(radians(yaw_deg))),
      sy_(std::sin(radians(yaw_deg))),
      cp_(std::cos(radians(pitch_deg))),
      sp_(std::sin(radians(pitch_deg))) {}

Projection3D PileRenderer3D::camera_3d_step(double yaw_deg, double pitch_deg) {
  return Projection3D(yaw_deg, pitch_deg);
}

// Turns a point of the upright pile about its head by the batter angle, in the x-z plane; dy is
// untouched. With no batter the result is (dx, dy, s); at 30 degrees the axis point s = 100 lands
// at x 50, z 86.6.
World3D Frame3D::pile_point_at(double s, double dx, double dy) const {
  const double sb = std::sin(bat);
  const double cb = std::cos(bat);
  return {s * sb + dx * cb, dy, s * cb - dx * sb};
}

// The same mapping as pile_point_at with sine and cosine worked out once. They are captured by
// value, so the function does not depend on the frame's lifetime; both formulas must change
// together or the load and curves leave the pile.
PilePoint3D Frame3D::pile_point() const {
  const double sb = std::sin(bat);
  const double cb = std::cos(bat);
  return [sb, cb](double s, double dx, double dy) {
    return World3D{s * sb + dx * cb, dy, s * cb - dx * sb};
  };
}

// ---- axis triad --------------------------------------------------------------------

TriadPlan3D PileRenderer3D::triad_plan(const Projection3D& proj, double B, double ground_z) {
  TriadPlan3D t;
  // Twelve candidate spots, the four corner directions at 1.12, 1.6 and 2.4 times B, nearest ring
  // first. The first spot is the default anchor, and triad_3d hands the whole list to
  // offer_places.
  for (double reach : {1.12, 1.6, 2.4})
    for (const auto& [sx, sy] :
         {std::pair{-1.0, -1.0}, std::pair{1.0, -1.0}, std::pair{-1.0, 1.0}, std::pair{1.0, 1.0}})
      t.places.push_back(proj(sx * reach * B, sy * reach * B, ground_z).first);
  t.anchor = t.places.front();
  // Subtracting the projected origin leaves only the screen direction of an axis.
  const QPointF o = proj(0.0, 0.0, 0.0).first;
  const std::array<World3D, 3> dirs = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
  for (std::size_t i = 0; i < dirs.size(); ++i) {
    const QPointF v = proj(dirs[i]).first - o;
    const double n = std::hypot(v.x(), v.y());
    // The other axes are stretched to TRIAD_PX, so foreshortening does not change their length. A
    // skipped axis keeps its empty entry, which triad_3d passes over; dividing by its near-zero
    // length would give no usable direction.
    if (n < 1e-9) continue;  // end-on: the axis points at the viewer
    t.ends[i] = v / n * TRIAD_PX;
  }
  return t;
}

void PileRenderer3D::triad_3d(QGraphicsScene& sc, const Projection3D& proj, double B,
                              double ground_z) {
  const TriadPlan3D plan = triad_plan(proj, B, ground_z);
  // The empty rect shows nothing itself. It is the parent of the lines, heads and letters, so
  // moving it moves the whole triad; the scene takes ownership of it and it owns its children.
  auto* anchor = new QGraphicsRectItem(QRectF(0, 0, 0, 0));
  anchor->setPen(Qt::NoPen);
  anchor->setFlag(IGNORE_TF);
  anchor->setPos(plan.anchor);
  offer_places(anchor, plan.places);
  mark_aid(anchor, DATA_TRIAD);
  sc.addItem(anchor);
  triad_ref = {anchor};
  QFont font = ui_font(AID_POINTS);
  font.setBold(true);
  for (std::size_t i = 0; i < plan.ends.size(); ++i) {
    if (!plan.ends[i]) continue;
    const auto& [name, color_text] = AXIS_COLOR[i];
    const QColor paint_color = to_qcolor(color_text);
    const QPen pen = cosmetic(paint_color, 1.6);
    const double ux = plan.ends[i]->x(), uy = plan.ends[i]->y();
    const double kx = ux / TRIAD_PX, ky = uy / TRIAD_PX;

    auto* line = new QGraphicsLineItem(0.0, 0.0, ux, uy, anchor);
    line->setPen(pen);
    triad_ref.push_back(mark_aid(line, DATA_TRIAD));

    // (kx, ky) is the unit direction, and (-ky, kx) is square to it. The head's tip is the line's
    // end and its base lies 6.5 back and 2.6 to either side; for an axis along x the base points
    // are (ux - 6.5, 2.6) and (ux - 6.5, -2.6).
    const QPolygonF head({QPointF(ux, uy),
                          QPointF(ux - 6.5 * kx - 2.6 * ky, uy - 6.5 * ky + 2.6 * kx),
                          QPointF(ux - 6.5 * kx + 2.6 * ky, uy - 6.5 * ky - 2.6 * kx)});
    auto* tri = new QGraphicsPolygonItem(head, anchor);
    tri->setPen(pen);
    tri->setBrush(QBrush(paint_color));
    triad_ref.push_back(mark_aid(tri, DATA_TRIAD));

    auto* letter = new QGraphicsSimpleTextItem(QString(QChar(name)), anchor);
    letter->setFont(font);
    letter->setBrush(paint_color);
    const QRectF box = letter->boundingRect();
    // Centres the letter 7 units beyond the arrow tip, whichever way the axis points.
    letter->setPos(ux + 7.0 * kx - box.width() / 2.0, uy + 7.0 * ky - box.height() / 2.0);
    triad_ref.push_back(mark_aid(letter, DATA_TRIAD));
  }
}

// ---- section sizes and outlines --------------------------------------------------

const std::vector<std::string_view>& PileRenderer3D::DIMENSION_KEYS(std::string_view shape_code,
                                                                    char axis) {
  const std::vector<DimKeys>& table = dim_keys();
  auto it = std::find_if(table.begin(), table.end(),
                         [&](const DimKeys& row) { return row.shape == shape_code; });
  if (it == table.end())
    it = std::find_if(table.begin(), table.end(),
                      [](const DimKeys& row) { return row.shape == "rect"; });
  return axis == 'y' ? it->y : it->x;
}

// The first key with a positive upper size decides both ends, so the lower size comes from the
// same key's "_bottom" partner. A diameter of 600 with diameter_bottom 400 gives {600, 400},
// without it {600, 600}. With no positive key the result is {0, 0}, which Pile::draw replaces by
// pw.
std::pair<double, double> PileRenderer3D::section_extent(const Section3D& sec, char axis,
                                                         std::string_view shape_code) {
  for (std::string_view key : DIMENSION_KEYS(shape_code, axis)) {
    const double top = param(sec.params, key);
    if (!(top > 0.0)) continue;
    const double bottom = param(sec.params, std::string(key) + "_bottom");
    return {top, bottom > 0.0 ? bottom : top};
  }
  return {0.0, 0.0};
}

std::vector<QPointF> PileRenderer3D::section_outline(std::string_view shape_code, double lx,
                                                     double ly, const Params3D* prm) const {
  // The outline is centred on the pile axis, and lx and ly are full widths. The number of points
  // depends on the shape alone, which lets wall pair the upper and lower outlines point by point.
  std::vector<QPointF> pts;
  if (shape_code == "round" || shape_code == "pipe") {
    pts.reserve(ROUND_POINTS);
    for (int i = 0; i < ROUND_POINTS; ++i) {
      const double a = 2.0 * PI * i / ROUND_POINTS;
      pts.emplace_back(lx / 2.0 * std::cos(a), ly / 2.0 * std::sin(a));
    }
  } else if (shape_code == "octagon") {
    for (int i = 0; i < 8; ++i) {
      // Starting at 22.5 degrees puts flat sides, not corners, square to x and y. The corners lie
      // on the ellipse of widths lx and ly.
      const double a = PI / 8.0 + 2.0 * PI * i / 8.0;
      pts.emplace_back(lx / 2.0 * std::cos(a), ly / 2.0 * std::sin(a));
    }
  } else if (shape_code == "h") {
    const Params3D none;
    const Params3D& p = prm ? *prm : none;
    // Thicknesses must be in the unit of lx. Missing ones are derived from it: an lx of 200 gives
    // flanges of 16 and a web of 10, and the 1e-6 floor keeps them above zero.
    double tf = param(p, "flange_thickness");
    if (tf == 0.0) tf = std::max(0.08 * lx, 1e-6);
    double tw = param(p, "web_thickness");
    if (tw == 0.0) tw = std::max(0.05 * lx, 1e-6);
    const double b = lx / 2.0, h = ly / 2.0, t = tw / 2.0;
    // Twelve points in one closed run around both flanges and the web; the flanges span x and the
    // web runs along y.
    pts = {{-b, -h}, {b, -h}, {b, -h + tf}, {t, -h + tf}, {t, h - tf},   {b, h - tf},
           {b, h},   {-b, h}, {-b, h - tf}, {-t, h - tf}, {-t, -h + tf}, {-b, -h + tf}};
  } else {
    pts = {
        {-lx / 2.0, -ly / 2.0}, {lx / 2.0, -ly / 2.0}, {lx / 2.0, ly / 2.0}, {-lx / 2.0, ly / 2.0}};
  }
  return pts;
}

QPainterPath PileRenderer3D::subpath(const QPolygonF& poly) {
  QPainterPath path;
  // One non-finite corner makes the facet an empty path, so it adds nothing to the silhouette.
  for (const QPointF& p : poly)
    if (!std::isfinite(p.x()) || !std::isfinite(p.y())) return path;
  // sum is twice the signed area, and its sign tells the direction: the corners (0,0), (1,0),
  // (1,1), (0,1) give 2, the reverse order -2. Negative ones are reversed, because facets of
  // opposite direction would cancel under the winding fill and leave holes where front and back
  // walls overlap.
  double sum = 0.0;
  const qsizetype n = poly.size();
  for (qsizetype i = 0; i < n; ++i) {
    const QPointF& a = poly[i];
    const QPointF& b = poly[(i + 1) % n];
    sum += a.x() * b.y() - b.x() * a.y();
  }
  QPolygonF ordered = poly;
  if (sum < 0.0) std::reverse(ordered.begin(), ordered.end());
  path.addPolygon(ordered);
  path.closeSubpath();
  return path;
}

// ---- the drawing pass ---------------------------------------------------------------

Frame3D PileRenderer3D::frame_3d() const {
  Frame3D f;
  if (proj.blank) return f;
  // An early return leaves drawn unset, and draw_3d then adds no items. The order that follows is
  // fixed: widths_and_block needs tip_z and width_px from scales, and the faces need B, the batter
  // and the slope.
  if (!scales(*this, f)) return f;
  f.camera = k3d ? *k3d : Camera3D{K3D_YAW0, K3D_PITCH0};
  f.proj.emplace(camera_3d_step(f.camera.yaw, f.camera.pitch));
  widths_and_block(proj, f);
  batter_and_slope(proj, f);

  Pass pass{*this, f, *f.proj};
  soil_slabs(pass);
  water_plane(pass);
  Pile(pass).draw();

  // Larger depths come first, so nearer faces paint over farther ones. The sort is stable: at
  // equal depth soil, water and pile keep the order in which they were added, with the pile on
  // top.
  std::stable_sort(f.faces.begin(), f.faces.end(),
                   [](const Face3D& a, const Face3D& b) { return a.depth > b.depth; });

  const double B = f.B;
  // The first corner is repeated at the end, so four steps close the ground outline.
  const std::array<std::pair<int, int>, 5> ring = {{{-1, -1}, {1, -1}, {1, 1}, {-1, 1}, {-1, -1}}};
  for (std::size_t i = 0; i + 1 < ring.size(); ++i) {
    const double xa = ring[i].first * B, xb = ring[i + 1].first * B;
    const QPointF a = (*f.proj)(xa, ring[i].second * B, pass.slope_z(xa, f.ground_z)).first;
    const QPointF b = (*f.proj)(xb, ring[i + 1].second * B, pass.slope_z(xb, f.ground_z)).first;
    f.ground.emplace_back(a, b);
  }

  // These two read what the steps above left in the frame: soil_labels from soil_slabs and
  // water_poly from water_plane.
  layer_labels(f);
  water_mark(*this, f);
  f.triad = triad_plan(*f.proj, f.B, f.ground_z);
  const PilePoint3D point = f.pile_point();
  f.arrow = load_plan(*f.proj, point, f.tip_z);
  f.profile = internal_force_plan(*f.proj, point, f.B);
  pile_labels(*this, f);
  f.drawn = true;
  return f;
}

void PileRenderer3D::draw_3d() {
  // clear deletes the items of the previous pass. It and the view's switch to 3D come before the
  // frame is computed, so they also take effect when there is nothing to draw.
  scene->clear();
  if (view) {
    view->model_3d = true;
    view->set_elev_ruler(std::nullopt);
  }
  const Frame3D f = frame_3d();
  if (!f.drawn) return;

  // Items of equal z-value stack in the order they are added, so this loop must keep the sorted
  // order of the faces.
  for (const Face3D& face : f.faces) {
    QGraphicsItem* item = nullptr;
    if (const auto* path = std::get_if<QPainterPath>(&face.shape)) {
      item = scene->addPath(*path, face.pen, face.brush);
    } else {
      const QPolygonF& poly = std::get<QPolygonF>(face.shape);
      QAbstractGraphicsShapeItem* shape = nullptr;
      if (face.item == FaceItem::solid) shape = new SolidFace(poly);
      else shape = new TranslucentFace(poly);
      shape->setPen(face.pen);
      shape->setBrush(face.brush);
      scene->addItem(shape);
      item = shape;
    }
    if (face.water) item->setData(DATA_WATER, true);
  }
  const QPen ppen = cosmetic(to_qcolor(PILE_EDGE), 0.8);
  // Added after the faces, the pile's outline stays visible through the soil in front of it.
  for (const QPainterPath& outline : f.silhouettes)
    if (!outline.isEmpty()) scene->addPath(outline, ppen, Qt::NoBrush);
  const QPen gpen = cosmetic(to_qcolor(GROUND), 1.0);
  for (const QLineF& line : f.ground) scene->addLine(line, gpen);

  const QPen label_pen = cosmetic(to_qcolor(LEADER_COLOR), LEADER_WIDTH);
  const QColor label_color = to_qcolor(LABEL_COLOR);
  for (const LayerLabel3D& l : f.labels) {
    not_clickable(scene->addLine(l.leader, label_pen));
    halo_text(*scene, l.text, ui_font(AID_POINTS), label_color, l.text_at.x(), l.text_at.y());
  }
  // The water, head and tip texts stay beside what they name at every zoom,
  // off the view's switches, the symbols and the result curves.
  const auto beside = [](QGraphicsItem* label, const QPointF& anchor, const QPointF& at) {
    place_beside(label, anchor, at - anchor, TEXT_GAP);
  };
  if (f.water_mark) {
    water_symbol(*scene, f.water_mark->anchor.x(), f.water_mark->anchor.y());
    beside(halo_text(*scene, f.water_mark->text, ui_font(AID_POINTS), to_qcolor(WATER),
                     f.water_mark->text_at.x(), f.water_mark->text_at.y()),
           f.water_mark->anchor, f.water_mark->text_at);
  }
  triad_3d(*scene, *f.proj, f.B, f.ground_z);
  const PilePoint3D point = f.pile_point();
  draw_load_3d(*scene, proj, f.px, *f.proj, point, f.B, f.tip_z);
  draw_internal_force_3d(*scene, *f.proj, point, f.tip_z, f.B);
  const QFont f7 = ui_font(AID_POINTS);
  const QColor dim = to_qcolor(C_DIMENSION);
  for (const PlacedText3D* text : {&f.head_label, &f.tip_label})
    beside(halo_text(*scene, text->text, f7, dim, text->at.x(), text->at.y()), text->anchor,
           text->at);
  if (view) view->viewport()->update();
}

// The fill goes without antialiasing, because blended edges of adjoining translucent faces would
// show as seams; the outline is then drawn smooth on its own. save and restore keep the changed
// hint, pen and brush from reaching the next item.
void TranslucentFace::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
  painter->save();
  painter->setRenderHint(QPainter::Antialiasing, false);
  painter->setPen(Qt::NoPen);
  painter->setBrush(brush());
  painter->drawPolygon(polygon());
  painter->setRenderHint(QPainter::Antialiasing, true);
  painter->setPen(pen());
  painter->setBrush(Qt::NoBrush);
  painter->drawPolygon(polygon());
  painter->restore();
}

}  // namespace tarvex::ui
