#pragma once
// A 2-D model tab for a drawing test: a shown canvas view of a fixed size
// over its own scene, the host record draw_model draws into, and small
// projects to draw.
#include <QCoreApplication>
#include <QEventLoop>
#include <QGraphicsScene>
#include <QTest>

#include "model/project.h"
#include "support/qt_app.h"
#include "ui/drawing/canvas/canvas_view.h"
#include "ui/drawing/model_2d/model_canvas.h"

namespace tarvex::testing {

using base::Json;

struct ModelTab {
  explicit ModelTab(std::string step = "project") {
    view.setFrameShape(QFrame::NoFrame);
    view.resize(640, 480);
    view.show();
    exposed = QTest::qWaitForWindowExposed(&view);
    win.scene = &scene;
    win.view = &view;
    win.current_step = std::move(step);
  }
  void draw(const Json& p, bool fit = false) { ui::draw_model(win, p, fit); }
  // Lets the event loop turn, so queued zero-delay fits run.
  static void turn() {
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents);
  }

  struct AppFirst {
    AppFirst() { qt_app(); }
  } app_first;  // before any widget or scene
  QGraphicsScene scene;
  ui::CanvasView view{&scene};
  ui::ModelCanvasHost win;
  bool exposed = false;
};

// A material row of a given id, name, soil kind and colour.
inline Json material(const std::string& id, const std::string& name,
                     const std::string& family = "Clay", const std::string& color = "") {
  Json m = model::material();
  m["id"] = id;
  m["name"] = name;
  m["family"] = family;
  m["color"] = color;
  return m;
}

inline Json layer(double thickness, const std::string& material_id) {
  return Json{{"thickness", thickness}, {"material_id", material_id}};
}

// A section row; diameter, width, wall and diameter_bottom in m.
inline Json section(const std::string& shape, double length, double diameter,
                    const std::string& name = "S", double width = 0.0, double wall = 0.0,
                    double diameter_bottom = 0.0) {
  Json s = model::section();
  s["shape"] = shape;
  s["name"] = name;
  s["length"] = length;
  s["diameter"] = diameter;
  s["width"] = width;
  s["wall"] = wall;
  s["diameter_bottom"] = diameter_bottom;
  return s;
}

// A new project without water, sections or layers, SI, no elevations.
inline Json bare_project() {
  Json p = model::new_project();
  p["_blank"] = false;
  p["sections"] = Json::array();
  p["layers"] = Json::array();
  p["materials"] = Json::array();
  p["water"]["enabled"] = false;
  p["pile"]["free_length"] = 0.0;
  p["pile"]["batter"] = 0.0;
  return p;
}

}  // namespace tarvex::testing
