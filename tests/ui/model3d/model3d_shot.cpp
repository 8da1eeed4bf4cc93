// The 3-D model view shown for real under Xvfb at 1280 x 800: each example
// and the drawing fixture (three layers, one unassigned; taper, rectangle,
// H and pipe; 10 degree batter; water) at the cameras (34, 22) and
// (120, 35), fitted as the window fits its 3-D view, and saved as
// build/artifacts/model3d-<name>-<yaw>.png for a person to look at.
// Nothing is compared by pixels.
#include <gtest/gtest.h>

#include <QGraphicsScene>
#include <QGuiApplication>
#include <QTest>
#include <QVBoxLayout>

#include "model/reader.h"
#include "support/styled_app.h"
#include "ui/canvas/canvas_view.h"
#include "ui/model_3d/model_3d.h"
#include "ui/theme/light_scheme.h"

namespace tarvex::ui {
namespace {

void shoot(const std::string& name, const base::Json& project) {
  for (const Camera3D camera : {Camera3D{34, 22}, Camera3D{120, 35}}) {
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
    draw_model_3d(scene, project, camera, view);
    EXPECT_FALSE(scene.items().isEmpty()) << name;
    view->fit_now();
    QTest::qWait(50);
    const QImage shot = window.grab().toImage();
    ASSERT_FALSE(shot.isNull());
    const std::string file =
        "model3d-" + name + "-" + std::to_string(static_cast<int>(camera.yaw)) + ".png";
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

}  // namespace
}  // namespace tarvex::ui
