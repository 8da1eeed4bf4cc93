// The 3-D model view shown for real under Xvfb at 1280 x 800: each example
// and the drawing fixture (three layers, one unassigned; taper, rectangle,
// H and pipe; 10 degree batter; water) at the cameras (34, 22) and
// (120, 35), fitted as the window fits its 3-D view, and saved as
// build/artifacts/model3d-<name>-<yaw>.png for a person to look at.
// The drawing fixture on the "loads" step with an axial-force profile is
// saved as build/artifacts/model3d-loads.png. Nothing is compared by pixels.
#include <gtest/gtest.h>

#include <QGraphicsScene>
#include <QGuiApplication>
#include <QTest>
#include <QVBoxLayout>
#include <string>
#include <vector>

#include "model/reader.h"
#include "support/styled_app.h"
#include "ui/drawing/canvas/canvas_view.h"
#include "ui/drawing/model_3d/model_3d.h"
#include "ui/kit/theme/light_scheme.h"

namespace tarvex::ui {
namespace {

void shoot(const std::string& name, const base::Json& project, const std::string& step = "project",
           const base::Json& profile = base::Json(),
           const std::vector<Camera3D>& cameras = {Camera3D{34, 22}, Camera3D{120, 35}},
           bool with_yaw = true) {
  for (const Camera3D camera : cameras) {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    QGraphicsScene scene;
    auto* view = new CanvasView(&scene, &window);
    view->setBackgroundBrush(LIGHT.color("canvas"));
    layout->addWidget(view);
    window.resize(1280, 800);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    draw_model_3d(scene, project, camera, view, step, profile);
    EXPECT_FALSE(scene.items().isEmpty()) << name;
    view->fit_now();
    QTest::qWait(50);
    const QImage shot = window.grab().toImage();
    ASSERT_FALSE(shot.isNull());
    const std::string file =
        "model3d-" + name +
        (with_yaw ? "-" + std::to_string(static_cast<int>(camera.yaw)) : std::string()) + ".png";
    EXPECT_TRUE(shot.save(testing::artifact_path(QString::fromStdString(file))));
  }
}

TEST(Model3dShot, ExamplesAndFixture) {
  testing::styled_app();
  if (QGuiApplication::platformName() == "offscreen")
    GTEST_SKIP() << "the pictures need a display (they run under Xvfb)";
  for (const char* example : {"driven", "drilled", "downdrag"}) {
    SCOPED_TRACE(example);
    shoot(example,
          model::load_project(std::string(TARVEX_SOURCE_DIR "/examples/") + example + ".tvxp"));
  }
  shoot("drawing", model::load_project(TARVEX_TEST_DATA "/ui/drawing.tvxp"));
}

// An axial force falling from the head load to a tenth of it at the tip.
base::Json axial_force(double head, double length) {
  base::Json points = base::Json::array();
  for (int i = 0; i <= 40; ++i) {
    const double d = length * i / 40.0;
    points.push_back(base::Json::array({d, head * (1.0 - 0.9 * d / length)}));
  }
  return {{"label", "Axial force (kN)"},
          {"series", base::Json::array({base::Json::array({"Service", points})})}};
}

TEST(Model3dShot, LoadsStepWithProfile) {
  testing::styled_app();
  if (QGuiApplication::platformName() == "offscreen")
    GTEST_SKIP() << "the pictures need a display (they run under Xvfb)";
  shoot("loads", model::load_project(TARVEX_TEST_DATA "/ui/drawing.tvxp"), "loads",
        axial_force(1500.0, 21.0), {Camera3D{34, 22}}, false);
}

}  // namespace
}  // namespace tarvex::ui
