// A canvas view shown for real under Xvfb: a small pile-and-soil scene with
// the metre grid, rulers in feet, the origin marker, the hover read-out and a
// profile legend, saved as build/artifacts/canvas.png for a person to look
// at. Nothing is compared by pixels.
#include <gtest/gtest.h>

#include <QGraphicsRectItem>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTest>

#include "support/styled_app.h"
#include "ui/drawing/canvas/canvas_view.h"
#include "ui/drawing/canvas_results/profile_legend.h"
#include "ui/kit/common/look.h"

namespace tarvex::ui {
namespace {

constexpr double FEET_PER_METER = 3.280839895013123;

TEST(CanvasShot, GridRulersMarkerReadoutAndLegend) {
  tarvex::testing::styled_app();
  if (QGuiApplication::platformName() == "offscreen")
    GTEST_SKIP() << "the picture needs a display (it runs under Xvfb)";

  QGraphicsScene scene;
  CanvasView view(&scene);
  view.setBackgroundBrush(LIGHT.color("canvas"));
  const double m = CanvasView::PX_PER_M;
  // Two soil layers below the ground at 2 m under the pile head, and the pile.
  scene.addRect(-10 * m, 2 * m, 20 * m, 6 * m, QPen(Qt::NoPen), QColor(to_qcolor(soil_chip(0))));
  scene.addRect(-10 * m, 8 * m, 20 * m, 10 * m, QPen(Qt::NoPen), QColor(to_qcolor(soil_chip(3))));
  scene.addRect(-0.3 * m, 0, 0.6 * m, 15 * m, QPen(to_qcolor(C_CONCRETE_LINE)),
                QColor(to_qcolor(C_CONCRETE)));

  // Rulers in feet with the pile head at elevation 12.5 m.
  view.ruler_unit = "ft";
  view.set_elev_ruler(12.5 * FEET_PER_METER, m / FEET_PER_METER);

  ProfileLegend* legend = new ProfileLegend(&view);
  legend->set_selection(base::Json{
      {"label", "Axial force (kN)"},
      {"series",
       base::Json::array({base::Json::array({"Compression", base::Json::array({
                                                                base::Json::array({0.0, 1200.0}),
                                                                base::Json::array({15.0, 310.5}),
                                                            })}),
                          base::Json::array({"Uplift", base::Json::array({
                                                           base::Json::array({0.0, -800.0}),
                                                           base::Json::array({15.0, -95.25}),
                                                       })})})}});

  view.resize(760, 560);
  view.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
  view.home_view();
  view.scale(1.6, 1.6);
  view.centerOn(QPointF(3 * m, 7 * m));
  legend->place(120);
  view.show_readout("El. 27.37 ft", QPointF(420, 260));
  QTest::qWait(200);

  QScreen* screen = QGuiApplication::primaryScreen();
  ASSERT_NE(screen, nullptr);
  const QImage shot = screen->grabWindow(view.winId()).toImage();
  ASSERT_FALSE(shot.isNull());
  EXPECT_TRUE(shot.save(tarvex::testing::artifact_path("canvas.png")));
}

}  // namespace
}  // namespace tarvex::ui
