// A pan scrolls the viewport; the overlay must not be carried along with the
// scrolled pixels. The backing store after a pan must equal a full repaint.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>

#include "canvas_fixture.h"

namespace tarvex::ui {
namespace {

// What the window system holds for the view's window now, without painting.
QImage on_screen(QWidget& window) {
  QScreen* screen = window.screen();
  return screen->grabWindow(window.winId()).toImage();
}

TEST(CanvasScroll, PanLeavesNoShiftedOverlay) {
  testing::ShownCanvas c(400, 300);
  ASSERT_TRUE(c.exposed);
  c.scene.addRect(-40, -30, 240, 180, QPen(Qt::black), QBrush(QColor("#E7C66B")));
  c.view.set_elev_ruler(12.5, 12.0);
  c.view.resetTransform();
  c.view.centerOn(80, 60);
  QCoreApplication::processEvents();

  // A diagonal drag in small steps, each one a scroll of painted pixels.
  testing::send_mouse(c.viewport(), QEvent::MouseButtonPress, {200, 150}, Qt::LeftButton,
                      Qt::LeftButton);
  for (int i = 1; i <= 6; ++i) {
    testing::send_mouse(c.viewport(), QEvent::MouseMove, {200.0 + 7 * i, 150.0 + 5 * i},
                        Qt::NoButton, Qt::LeftButton);
    QCoreApplication::processEvents();
  }
  testing::send_mouse(c.viewport(), QEvent::MouseButtonRelease, {242, 180}, Qt::LeftButton,
                      Qt::NoButton);
  QCoreApplication::processEvents();
  const QImage after_pan = on_screen(c.view);
  ASSERT_FALSE(after_pan.isNull());

  c.view.viewport()->repaint();
  QCoreApplication::processEvents();
  const QImage repainted = on_screen(c.view);
  EXPECT_TRUE(after_pan == repainted);
  if (after_pan != repainted) after_pan.save(testing::artifact_path("canvas-scroll-after-pan.png"));
  repainted.save(testing::artifact_path("canvas-offscreen.png"));
}

}  // namespace
}  // namespace tarvex::ui
