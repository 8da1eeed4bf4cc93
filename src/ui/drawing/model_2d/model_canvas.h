#pragma once
// The 2-D side view of a whole project: soil layers with their colors,
// textures and names, the ground line and the water table, then the pile
// section by section (taper, joints, pipe tip), its axis, the head-load
// arrow, the chosen result profile and the batter rotation, fitted to the
// view when asked.
//
// Scene coordinates: 12 scene px per metre (CanvasView::PX_PER_M) on both
// axes, y downward, the pile head at y 0 on the pile axis x 204, the soil
// column from x 24 to 384, the ground surface at y = (height of the pile head
// above the ground, m) x 12 and a soil depth z at that y plus z x 12. The
// scale never depends on units or project size; the fit does the rest.
//
// The drawing sets no z values of its own: items stack in the order they are
// added, and only the shared drawing pieces raise theirs (labels 21, load
// arrow 30, water-table marker 40). Decorations over the pile accept no mouse
// buttons so that hover and double-clicks reach the section body beneath,
// which carries item data 0 = "sections" and 1 = its row index.
//
// GUI thread only; no state between drawings beyond the host's fields.
#include <QPointF>
#include <functional>
#include <optional>
#include <string>

#include "base/json.h"

class QGraphicsItemGroup;
class QGraphicsScene;

namespace tarvex::ui {

class CanvasView;

// What draw_model draws into and the little it remembers between drawings.
// The main window holds one for its 2-D tab; a report figure makes one with
// current_step "project" and no view (no load arrow, no profile, no rulers,
// no fit). A fit queued by
// draw_model refers to the record, so the record must outlive its view's
// event-loop turn: keep it as long as the view (the timer dies with the view).
struct ModelCanvasHost {
  QGraphicsScene* scene = nullptr;  // cleared and filled by every drawing
  CanvasView* view = nullptr;       // a view on scene; null: the scene alone
  std::string current_step;         // workflow step key: "project", "loads", ...
  base::Json result_profile;        // the chosen profile record, null for none
  // The group of a battered pile, nullptr for an upright one; a handle only,
  // owned by the scene and gone at the next drawing.
  QGraphicsItemGroup* pile_group = nullptr;
  int canvas_revision = 0;   // drawings so far, blank ones included
  bool fit_pending = false;  // a fit of the view is owed
  // Run with a section's row index when that section is double-clicked in
  // the view (see arm_section_editing); empty: nothing happens.
  std::function<void(int index)> on_edit_section;
};

// Draws project p (stored units) into win.scene. Raises canvas_revision;
// with fit true a fit becomes owed (fit_pending), and while one is owed the
// drawing queues it for the next turn of the event loop, where only the
// newest drawing's fit runs. A blank project (_blank set, or no sections and
// no layers) draws nothing and queues no fit.
//
// Nothing is validated here: callers draw complete documents that passed the
// geometry guard. A missing field fails with NotFoundError, a value of the
// wrong kind with WrongTypeError, leaving what was drawn so far in the scene.
void draw_model(ModelCanvasHost& win, const base::Json& p, bool fit = false);

// The row index of the pile section drawn at scene point pos: item data 1 of
// the topmost item there whose item data 0 is "sections"; none over soil,
// water, labels, the tip or empty space.
std::optional<int> section_at(const QGraphicsScene& scene, const QPointF& pos);

// Routes a left double-click in win.view to win.on_edit_section with the
// index of the section under it (section_at); elsewhere it does nothing.
void arm_section_editing(ModelCanvasHost& win);

}  // namespace tarvex::ui
