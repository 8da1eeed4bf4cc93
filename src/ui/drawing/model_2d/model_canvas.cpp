#include "ui/drawing/model_2d/model_canvas.h"

#include <QGraphicsItemGroup>
#include <QGraphicsScene>
#include <QTimer>
#include <algorithm>
#include <unordered_set>

#include "model/geometry.h"
#include "model/units.h"
#include "ui/drawing/canvas/canvas_view.h"
#include "ui/drawing/canvas_materials/drawing_guard.h"
#include "ui/drawing/model_2d/model_frame.h"
#include "ui/drawing/model_2d/project_fields.h"

namespace tarvex::ui {

namespace {

using base::Json;
namespace f = model_fields;

// The fit's margin: this share of the drawing's longer side on every side,
// and 28 px more at the top.
constexpr double FIT_PAD_SHARE = 0.18;
constexpr double FIT_PAD_TOP = 28.0;

bool is_empty(const Json& p) {
  return f::table(p, "sections", "the project").empty() &&
         f::table(p, "layers", "the project").empty();
}

// Rulers on in every drawing: the elevation of the pile head (0 without
// elevations, so the ruler reads levels below the head) and display units.
void set_up_view(CanvasView& view, const Json& p) {
  const std::string system =
      f::text(f::member(p, "options", "the project"), "units", "the options block").toStdString();
  view.model_3d = false;
  view.ruler_unit = QString::fromStdString(model::unit_label(system, "length"));
  const model::ElevationSetting elevation = model::elevation(p);
  const double vertical_free = model::head_elevation_above_ground(p);
  const double elev0 =
      elevation.use ? model::shown(elevation.surface + vertical_free, system, "length") : 0.0;
  view.set_elev_ruler(elev0, CanvasView::PX_PER_M / model::factor(system, "length"));
}

// Groups what was drawn after the soil and turns it about the pile head.
// Only top-level items join (a label's plate stays with its label), in the
// order they were drawn, so the turned pile stacks as the upright one does:
// joints, axis and tip glyph over the bodies.
void turn_pile(ModelCanvasHost& win, const std::unordered_set<QGraphicsItem*>& before,
               double batter, double pile_x) {
  QList<QGraphicsItem*> items;
  for (QGraphicsItem* item : win.scene->items(Qt::AscendingOrder)) {
    if (!item->parentItem() && !before.count(item)) items.append(item);
  }
  if (items.isEmpty()) return;
  // Items of one z stack in insertion order, so ascending stacking order is
  // drawing order among them; z decides between the others anyway.
  QGraphicsItemGroup* group = win.scene->createItemGroup(items);
  win.pile_group = group;
  // A group takes its children's events by default: the bodies would not light.
  group->setHandlesChildEvents(false);
  group->setTransformOriginPoint(pile_x, 0.0);
  group->setRotation(-batter);  // clockwise on screen is positive: the tip swings to +x
}

// Queued once per drawing while a fit is owed; only the newest drawing's
// fit runs, and it settles the debt even when there is nothing to fit.
void queue_fit(ModelCanvasHost& win) {
  const int revision = win.canvas_revision;
  QTimer::singleShot(0, win.view, [&win, revision] {
    guarded([&] {
      if (revision != win.canvas_revision) return;
      win.fit_pending = false;
      const QRectF r = win.scene->itemsBoundingRect();
      if (r.isEmpty()) return;
      const double pad = std::max(r.width(), r.height()) * FIT_PAD_SHARE;
      win.view->fit_rect(r.adjusted(-pad, -pad - FIT_PAD_TOP, pad, pad));
    });
  });
}

// The view, if any, repaints the new drawing and fits it when a fit is owed.
void repaint_shown(ModelCanvasHost& win) {
  if (!win.view) return;
  win.view->viewport()->update();
  if (win.fit_pending) queue_fit(win);
}

}  // namespace

void draw_model(ModelCanvasHost& win, const Json& p, bool fit) {
  QGraphicsScene& scene = *win.scene;
  CanvasView* view = win.view;
  scene.clear();  // the previous batter group included
  win.pile_group = nullptr;
  ++win.canvas_revision;
  if (fit) win.fit_pending = true;

  if (view) set_up_view(*view, p);
  const double vertical_free = model::head_elevation_above_ground(p);

  if (is_empty(p)) {
    // The owed fit stays owed for the next drawing that has something.
    if (fit && view) view->home_view();
    return;
  }

  ModelFrame frame;
  frame.ground = vertical_free * frame.px;
  draw_soil(scene, p, frame);
  // A blank project shows its soil at once; its pile has no size yet.
  if (base::flag(p, "_blank")) {
    repaint_shown(win);
    return;
  }
  const QList<QGraphicsItem*> soil = scene.items();
  const std::unordered_set<QGraphicsItem*> before(soil.begin(), soil.end());

  draw_pile(scene, p, win, frame);
  const double batter = f::number(f::member(p, "pile", "the project"), "batter", "the pile block");
  if (batter != 0.0) turn_pile(win, before, batter, frame.pile_x);
  repaint_shown(win);
}

std::optional<int> section_at(const QGraphicsScene& scene, const QPointF& pos) {
  for (const QGraphicsItem* item : scene.items(pos)) {
    if (item->data(0) == QVariant(QStringLiteral("sections"))) return item->data(1).toInt();
  }
  return std::nullopt;
}

void arm_section_editing(ModelCanvasHost& win) {
  win.view->on_double_click = [&win](const QPointF& pos) {
    const std::optional<int> index = section_at(*win.scene, pos);
    if (index && win.on_edit_section) win.on_edit_section(*index);
  };
}

}  // namespace tarvex::ui
