// Where the window's satellites appear on a 1920 x 1080 desk, offscreen: the
// section editor opened by double-clicking the pile, and the 2D/3D switch
// beside the shown Command Line.
#include <QApplication>
#include <QButtonGroup>
#include <QDialog>
#include <QFrame>
#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QScreen>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <optional>

#include "model/examples.h"
#include "ui/drawing/canvas/canvas_view.h"
#include "ui/window/command_line/command_window.h"
#include "ui/window/main_window/main_window.h"
#include "ui/window/window/window_widgets.h"
#include "window_fixture.h"

namespace tarvex::ui {
namespace {

// A desk as large as a common monitor instead of the offscreen 800 x 600,
// on which a dialog larger than half the screen could not be placed at all.
class Placement : public testing::WindowTest {
 protected:
  void SetUp() override {
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (platform.isEmpty() || platform == "offscreen")
      qputenv("QT_QPA_PLATFORM",
              "offscreen:configfile=" TARVEX_TEST_DATA "/ui/screen-1920x1080.json");
    testing::WindowTest::SetUp();
  }
};

// The center_point of the first item of section row 0 in the 2-D scene.
std::optional<QPointF> first_section(const MainWindow& w) {
  for (QGraphicsItem* item : testing::view_2d(w)->scene()->items())
    if (item->data(0) == QVariant(QStringLiteral("sections")) && item->data(1) == 0)
      return item->sceneBoundingRect().center();
  return std::nullopt;
}

TEST_F(Placement, SectionEditorFromTheDrawingOpensOverTheWindow) {
  MainWindow w(model::example_project("driven"));
  const QRect desk = w.screen()->availableGeometry();
  ASSERT_GE(desk.width(), 1900) << "the desk of the configured screen";
  // Well away from the desk's top-left corner, where a dialog placed over
  // nothing lands.
  w.setGeometry(desk.x() + 760, desk.y() + 300, 1000, 700);
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  QTest::qWait(50);  // the drawing's first fit
  const std::optional<QPointF> at = first_section(w);
  ASSERT_TRUE(at.has_value());

  // The editor runs modally: it is read and closed from the event loop,
  // once its fit to the screen (on the turn after its show) has run.
  QString title;
  QRect frame;
  int ticks = 0;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* editor = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!editor || ++ticks < 3) return;
    title = editor->windowTitle();
    frame = editor->frameGeometry();
    editor->reject();
  });
  poll.start(30);
  testing::view_2d(w)->on_double_click(*at);  // as the view delivers it, from the event loop
  poll.stop();

  ASSERT_FALSE(frame.isNull()) << "no section editor opened";
  EXPECT_TRUE(title.contains("Section")) << title.toStdString();
  EXPECT_TRUE(desk.contains(frame)) << "title bar and all on the desk";
  // Centred over the window as over the Pile Sections dialog; Qt's placement
  // allows for a frame it cannot measure before showing: up to 10 px to the
  // left and 40 px up.
  const QPoint center_point = w.frameGeometry().center();
  EXPECT_LE(std::abs(frame.center().x() - center_point.x()), 12) << frame.x();
  EXPECT_LE(std::abs(frame.center().y() - center_point.y()), 42) << frame.y();
  EXPECT_TRUE(w.document().undo_stack().empty()) << "cancelled: nothing changed";
}

TEST_F(Placement, SwitchStaysLeftOfTheShownCommandLine) {
  MainWindow w(model::example_project("driven"));
  const QRect desk = w.screen()->availableGeometry();
  w.setGeometry(desk.x() + 100, desk.y() + 80, 1400, 800);
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  CanvasView* canvas = testing::view_2d(w);
  QFrame* box = testing::switch_box(*canvas);
  const int alone = box->x();
  EXPECT_EQ(alone, canvas->width() - box->width() - 12);

  const auto switch_on_desk = [&] { return QRect(canvas->mapToGlobal(box->pos()), box->size()); };
  testing::command_toggle(w)->setChecked(true);
  CommandWindow* command_line = testing::command_line(w);
  ASSERT_NE(command_line, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(command_line));
  QTest::qWait(50);
  const QRect cmd = command_line->frameGeometry();
  ASSERT_TRUE(cmd.intersects(QRect(canvas->mapToGlobal(QPoint(alone, box->y())), box->size())))
      << "the Command Line lies where the switch would be";
  EXPECT_FALSE(switch_on_desk().intersects(cmd));
  EXPECT_TRUE(box->isVisible());
  EXPECT_GE(box->x(), 0);
  EXPECT_EQ(switch_on_desk().right() + 1 + 12, cmd.left()) << "12 px left of it";

  // The 3-D view's switch too, once it shows.
  testing::switch_button(*canvas, 1)->click();
  CanvasView* canvas3d = testing::view_3d(w);
  QFrame* box3d = testing::switch_box(*canvas3d);
  EXPECT_TRUE(box3d->isVisible());
  EXPECT_FALSE(QRect(canvas3d->mapToGlobal(box3d->pos()), box3d->size()).intersects(cmd));
  testing::switch_button(*canvas3d, 0)->click();

  // The window resized: the Command Line follows the views, the switch follows it.
  w.resize(1200, 760);
  QTest::qWait(50);
  EXPECT_FALSE(switch_on_desk().intersects(command_line->frameGeometry()));

  // Hidden, the switch goes back to the right edge.
  testing::command_toggle(w)->setChecked(false);
  EXPECT_EQ(box->x(), canvas->width() - box->width() - 12);
}

}  // namespace
}  // namespace tarvex::ui
