/*
 * Turns a project document into the record the 3-D renderer draws from, and works out the load
 * arrow and the result profile that go with it. draw_model_3d fills a new Model3D, builds its
 * record with record_3d, draws, and only then replaces the renderer the scene held before. The
 * load and profile methods read axial_project, current_step and result_profile from the object, so
 * these must be set before draw_3d runs.
 */
#include "ui/drawing/model_3d/model_3d.h"

#include <QGraphicsScene>
#include <QVariant>
#include <map>

#include "base/errors.h"
#include "model/geometry.h"
#include "model/units.h"
#include "ui/drawing/canvas/canvas_view.h"
#include "ui/drawing/canvas_materials/drawing_colors.h"
#include "ui/drawing/canvas_materials/load_arrow_glyph.h"
#include "ui/drawing/canvas_results/result_profile.h"
#include "ui/drawing/canvas_rules/drawing_rules.h"
#include "ui/drawing/model_2d/project_fields.h"
#include "ui/kit/common/look.h"

namespace tarvex::ui {

namespace {

using base::Json;
namespace f = model_fields;

// Written by draw_model_3d and read by family_renderer; both must use the same name.
constexpr const char* RENDERER_PROPERTY = "family_renderer";
constexpr double ARROW_TAIL = 62.0;     // px before the anchor along the axis: the tail
constexpr double ARROW_NEAR = 8.0;      // px before it: the head
constexpr double PROFILE_SHARE = 0.55;  // peak offset as a share of the block half-width

std::string shape_code(const QString& shape) {
  // Static, so the table is built once, on the first call. "User defined" shares the code of
  // "Circular", so the code alone does not tell the two apart.
  static const std::map<QString, std::string> codes = {{"Circular", "round"},
                                                       {"Pipe", "pipe"},
                                                       {"Rectangular", "rect"},
                                                       {"H section", "h"},
                                                       {"User defined", "round"}};
  const auto it = codes.find(shape);
  if (it == codes.end())
    throw NotFoundError("A pile section has the shape \"" + shape.toStdString() +
                      "\", which cannot be drawn.");
  return it->second;
}

// Converts one row. The length keeps its unit and is added to top, the depth where the section
// above ended; the cross-section sizes are multiplied by 1000, so a stored 0.6 becomes 600.
Section3D section_record(const Json& row, double top) {
  constexpr std::string_view owner = "a pile section";
  const double length = f::number(row, "length", owner);
  const double diameter = f::number(row, "diameter", owner) * 1000.0;
  const double width = f::number(row, "width", owner) * 1000.0;
  const double wall = f::number(row, "wall", owner) * 1000.0;
  // A section without a bottom diameter is prismatic.
  const double bottom =
      row.is_object() && row.contains("diameter_bottom") && !row["diameter_bottom"].is_null()
          ? f::number(row, "diameter_bottom", owner) * 1000.0
          : 0.0;
  Section3D s;
  s.top = top;
  s.bottom = top + length;
  // The same parameter names are filled for every shape: diameter doubles as depth, width as
  // flange width, and the one wall value serves as wall, flange and web thickness.
  s.params = {{"length", length},       {"diameter", diameter},     {"diameter_bottom", bottom},
              {"width", width},         {"depth", diameter},        {"flange_width", width},
              {"wall_thickness", wall}, {"flange_thickness", wall}, {"web_thickness", wall}};
  s.shape = shape_code(f::text(row, "shape", owner));
  return s;
}

}  // namespace

Model3D::~Model3D() = default;

double Model3D::length_px() const { return CanvasView::PX_PER_M; }

double Model3D::fd(double meters) const { return model::shown(meters, system, "length"); }

QString Model3D::units(std::string_view key) const {
  // A depth is labelled as a length; other keys are passed on unchanged.
  return QString::fromStdString(model::unit_label(system, key == "depth" ? "length" : key));
}

std::string Model3D::section_shape(const Section3D& section) const { return section.shape; }

std::optional<ArrowPlan3D> Model3D::load_plan(const Projection3D& proj,
                                              const PilePoint3D& pile_point_at, double tip) const {
  const ArrowRule rule = load_arrow(axial_project, current_step);
  if (!rule.draw) return std::nullopt;
  // The ends are measured along the axis from this anchor. With tip at 500, displacement control
  // puts them at 438 and 492; otherwise the anchor is the head at 0 and they lie at -62 and -8.
  const double anchor = rule.displacement ? tip : 0.0;
  ArrowPlan3D arrow{proj(pile_point_at(anchor - ARROW_TAIL, 0.0, 0.0)).first,
                    proj(pile_point_at(anchor - ARROW_NEAR, 0.0, 0.0)).first, rule.displacement};
  // The arrow keeps its place on the axis and only its direction turns, so an upward one starts at
  // the end nearer the anchor.
  if (rule.upward) std::swap(arrow.start, arrow.end);
  return arrow;
}

ProfilePlan3D Model3D::internal_force_plan(const Projection3D& proj,
                                           const PilePoint3D& pile_point_at, double span) const {
  ProfilePlan3D plan;
  const double px = length_px();
  // Captured by value because the function is returned inside the plan and a reference to the
  // arguments could dangle. The depth d is in metres and is scaled here, while the offset o is
  // already in pixels.
  plan.point = [proj, pile_point_at, px](double d, double o) {
    return proj(pile_point_at(d * px, o, 0.0)).first;
  };
  // A span of 100 puts the peak 55 from the axis.
  plan.width = span * PROFILE_SHARE;
  // Without a chosen profile nothing is drawn, and the project's sections
  // need not be read.
  if (!result_profile.is_null() && !result_profile.empty())
    for (const Json& row : f::table(axial_project, "sections", "the project"))
      plan.length += f::number(row, "length", "a pile section");
  return plan;
}

// The record and the scale passed in are ignored: the arrow follows from axial_project and
// current_step through load_plan.
void Model3D::draw_load_3d(QGraphicsScene& sc, const Record3D&, double, const Projection3D& proj,
                           const PilePoint3D& pile_point_at, double, double tip) {
  const auto arrow = load_plan(proj, pile_point_at, tip);
  if (!arrow) return;
  // The scene takes ownership of the added item.
  sc.addItem(new LoadArrow(arrow->start, arrow->end,
                           to_qcolor(arrow->displacement ? MOVEMENT : LOAD), arrow->displacement));
}

void Model3D::draw_internal_force_3d(QGraphicsScene& sc, const Projection3D& proj,
                                     const PilePoint3D& pile_point_at, double, double span) {
  const ProfilePlan3D plan = internal_force_plan(proj, pile_point_at, span);
  draw_profile(sc, result_profile, plan.point, plan.width, plan.length);
}

// Sections are stacked from depth 0: lengths 4 and 6 give 0 to 4 and 4 to 10. Materials have to be
// read before layers, because a layer refers to its soil by position in rec.soils.
Record3D record_3d(const Json& p) {
  constexpr std::string_view project = "the project";
  Record3D rec;
  // Fixed, whatever display units the project has chosen; those reach the texts through
  // Model3D::system.
  rec.options.units = "SI";
  rec.options.incl_batter_slope = true;

  double top = 0.0;
  for (const Json& row : f::table(p, "sections", project)) {
    rec.sections.push_back(section_record(row, top));
    top = rec.sections.back().bottom;
  }

  // Of two materials with one id, the later is the one a layer refers to.
  std::map<Json, std::int64_t> positions;
  std::int64_t index = 0;
  for (const Json& row : f::table(p, "materials", project)) {
    constexpr std::string_view owner = "a soil material";
    // The index rises for each row, repeated ids included, and so matches the row's place in
    // rec.soils: ids 7, 8, 7 map 7 to 2 and 8 to 1.
    positions.insert_or_assign(f::member(row, "id", owner), index++);
    const Json& color = f::member(row, "color", owner);
    if (!color.is_null() && !color.is_string())
      throw WrongTypeError("The color of a soil material must be a text.");
    rec.soils.push_back({f::text(row, "name", owner),
                         color.is_null() ? std::nullopt : std::optional(color.get<std::string>())});
  }
  for (const Json& row : f::table(p, "layers", project)) {
    constexpr std::string_view owner = "a soil layer";
    Layer3D layer;
    layer.thickness = f::number(row, "thickness", owner);
    const auto it = positions.find(f::member(row, "material_id", owner));
    // An id that matches no material is no error; soil_idx then keeps its default. A layer without
    // the material_id key still throws.
    if (it != positions.end()) layer.soil_idx = it->second;
    rec.layers.push_back(layer);
  }

  // Here top is the bottom of the last section, or 0 when there are no sections.
  rec.pile_total_length = top;
  rec.pile_head_above_ground = model::head_elevation_above_ground(p);
  rec.pile_batter_angle = f::number(f::member(p, "pile", project), "batter", "the pile block");
  rec.ground_slope_angle = 0.0;
  const Json& water = f::member(p, "water", project);
  const Json& enabled = f::member(water, "enabled", "the water block");
  // Stricter than f::number, which takes booleans and numbers alike: a stored 1 is refused here.
  if (!enabled.is_boolean())
    throw WrongTypeError("The water table's enabled flag must be true or false.");
  // Read only when the water table is on, so a disabled one may lack its depth.
  if (enabled.get<bool>()) rec.water_table_depth = f::number(water, "depth", "the water block");
  rec.blank = base::flag(p, "_blank");
  return rec;
}

void draw_model_3d(QGraphicsScene& scene, const Json& p, Camera3D camera, CanvasView* view,
                   const std::string& step, const Json& result_profile) {
  // Held by the unique_ptr until the last line, so an exception while reading or drawing frees it
  // and leaves the earlier renderer registered on the scene.
  auto renderer = std::make_unique<Model3D>();
  renderer->scene = &scene;
  renderer->view = view;
  renderer->system =
      f::text(f::member(p, "options", "the project"), "units", "the options block").toStdString();
  renderer->k3d = camera;
  renderer->axial_project = p;
  renderer->current_step = step;
  renderer->result_profile = result_profile;
  renderer->proj = record_3d(p);
  renderer->draw_3d();

  // Has to come before setProperty, since the old renderer is found through that property. On a
  // first drawing this deletes nullptr, which does nothing.
  delete family_renderer(scene);
  renderer->setParent(&scene);
  // Ownership passed to the scene with setParent, so release() must let go or the renderer would
  // be deleted twice. It is stored as QObject*, the type family_renderer asks for.
  scene.setProperty(RENDERER_PROPERTY, QVariant::fromValue<QObject*>(renderer.release()));
}

Model3D* family_renderer(const QGraphicsScene& scene) {
  // Only a renderer the scene still owns: one deleted by hand is gone from
  // its children, and the property would name freed memory.
  QObject* stored = scene.property(RENDERER_PROPERTY).value<QObject*>();
  if (!stored || !scene.children().contains(stored)) return nullptr;
  // Gives nullptr when the stored object is a child of the scene but not a Model3D.
  return dynamic_cast<Model3D*>(stored);
}

}  // namespace tarvex::ui
