#pragma once
// The 3-D drawing of a project: draw_model_3d turns the project document
// into the renderer record (lengths in m, section sizes in mm, the shape
// codes of the renderer) and lets a new Model3D redraw the scene with it.
// Model3D supplies the renderer's hooks: the scale, the display lengths and
// units of the texts, and the shape code of a section. GUI thread only.
#include <QObject>
#include <QString>
#include <memory>
#include <string>

#include "base/json.h"
#include "ui/drawing/renderer_3d/renderer_3d.h"

class QGraphicsScene;

namespace tarvex::ui {

// The axial renderer. A QObject so that the scene it drew can own it (the
// scene property "family_renderer" names it).
class Model3D : public QObject, public PileRenderer3D {
 public:
  explicit Model3D(QObject* parent = nullptr) : QObject(parent) {}
  ~Model3D() override;

  double length_px() const override;
  double fd(double meters) const override;
  QString units(std::string_view key) const override;
  std::string section_shape(const Section3D& section) const override;
  // The arrow load_arrow asks for on current_step: 62 to 8 px before the
  // head along the axis, or before the tip, dashed, under tip-movement
  // control; reversed when the load points up.
  std::optional<ArrowPlan3D> load_plan(const Projection3D& proj, const PilePoint3D& pile_point_at,
                                       double tip) const override;
  // Offsets in the batter's plane, the peak 0.55 span from the axis, the
  // baseline as long as the project's sections (read only when a profile is
  // chosen).
  ProfilePlan3D internal_force_plan(const Projection3D& proj, const PilePoint3D& pile_point_at,
                                    double span) const override;
  void draw_load_3d(QGraphicsScene& sc, const Record3D& p, double px, const Projection3D& proj,
                    const PilePoint3D& pile_point_at, double span, double tip) override;
  void draw_internal_force_3d(QGraphicsScene& sc, const Projection3D& proj,
                              const PilePoint3D& pile_point_at, double tip, double span) override;

  std::string system = "SI";  // the project's display units, "SI" or "US"
  std::string current_step = "project";
  base::Json result_profile;  // null: none
};

// The renderer record of project p (stored units). NotFoundError for a
// missing field or a section shape outside "Circular", "Pipe",
// "Rectangular", "H section" and "User defined"; WrongTypeError for a value of
// the wrong kind.
Record3D record_3d(const base::Json& p);

// Draws p into scene with camera, on view (none: the scene alone, as a
// report figure is drawn). The record is built before the scene is
// touched, so a project that cannot be read leaves the scene as it was.
// Afterwards the scene owns the renderer under its property
// "family_renderer"; the renderer of an earlier call is deleted. The view's
// zoom and center_point are left alone.
void draw_model_3d(QGraphicsScene& scene, const base::Json& p, Camera3D camera,
                   CanvasView* view = nullptr, const std::string& step = "project",
                   const base::Json& result_profile = base::Json());

// The renderer the last draw_model_3d left on scene, or nullptr.
Model3D* family_renderer(const QGraphicsScene& scene);

}  // namespace tarvex::ui
