// The 2-D model tab shown for real under Xvfb at 1280 x 800: each example
// and the drawing fixture (three layers, one unassigned; taper, rectangle,
// H and open plugged pipe; 10 degree batter; a head load; an axial force
// profile), drawn with a fit and saved as build/artifacts/model2d-<name>.png
// for a person to look at, with a close-up of the fixture's lower pile as
// model2d-drawing-close.png. Nothing is compared by pixels.
#include <gtest/gtest.h>

#include <QGraphicsItemGroup>
#include <QGraphicsScene>
#include <QGuiApplication>
#include <QTest>
#include <QVBoxLayout>
#include <cmath>

#include "model/reader.h"
#include "support/styled_app.h"
#include "ui/drawing/canvas/canvas_view.h"
#include "ui/drawing/canvas_results/profile_legend.h"
#include "ui/drawing/model_2d/model_canvas.h"
#include "ui/kit/theme/light_scheme.h"

namespace tarvex::ui {
namespace {

using base::Json;

// Axial force falling off along a 21 m pile from a 1500 kN head load.
Json axial_force_profile() {
  Json points = Json::array();
  for (int i = 0; i <= 42; ++i) {
    const double d = i * 0.5;
    points.push_back(Json::array({d, 1500.0 * (1.0 - 0.7 * std::pow(d / 21.0, 1.4))}));
  }
  return {{"label", "Axial force (kN)"},
          {"series", Json::array({Json::array({"Service", points})})}};
}

// close_up: after the fit, zoom 5 times onto the pile's lower half, where
// the joints, the taper's end and the tip glyph can be seen.
void shoot(const std::string& name, const Json& project, const Json& profile,
           bool close_up = false) {
  QWidget window;
  auto* layout = new QVBoxLayout(&window);
  layout->setContentsMargins(0, 0, 0, 0);
  QGraphicsScene scene;
  auto* view = new CanvasView(&scene, &window);
  view->setBackgroundBrush(LIGHT.color("canvas"));
  layout->addWidget(view);
  ModelCanvasHost win;
  win.scene = &scene;
  win.view = view;
  win.current_step = "loads";
  win.result_profile = profile;
  auto* legend = new ProfileLegend(view);
  legend->set_selection(profile);

  window.resize(1280, 800);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  legend->place(0);
  draw_model(win, project, true);
  QTest::qWait(100);  // the queued fit, then a paint
  EXPECT_FALSE(win.fit_pending) << name;
  if (close_up && win.pile_group) {
    view->setTransform(QTransform::fromScale(5, 5));
    view->centerOn(win.pile_group->mapToScene(QPointF(204, 190)));
    QTest::qWait(50);
  }

  const QImage shot = window.grab().toImage();
  ASSERT_FALSE(shot.isNull());
  EXPECT_TRUE(
      shot.save(testing::artifact_path(QString::fromStdString("model2d-" + name + ".png"))));
}

TEST(Model2dShot, ExamplesAndFixture) {
  testing::styled_app();
  if (QGuiApplication::platformName() == "offscreen")
    GTEST_SKIP() << "the pictures need a display (they run under Xvfb)";
  for (const char* example : {"driven", "drilled", "downdrag"}) {
    SCOPED_TRACE(example);
    shoot(example,
          model::load_project(std::string(TARVEX_SOURCE_DIR "/examples/") + example + ".tvxp"),
          Json());
  }
  const Json fixture = model::load_project(TARVEX_TEST_DATA "/ui/drawing.tvxp");
  shoot("drawing", fixture, axial_force_profile());
  shoot("drawing-close", fixture, axial_force_profile(), true);
}

}  // namespace
}  // namespace tarvex::ui
