// The real start on the driven example under Xvfb, with a window manager when
// one is installed (openbox), as a new user meets it: the screen left as
// build/artifacts/main-window.png, then the section editor opened by
// double-clicking the pile (section-editor-double-click.png) and the Command
// Line beside the 2D/3D switch (command-line-switch.png), for a person to
// look at.
#include <gtest/gtest.h>

#include <QApplication>
#include <QButtonGroup>
#include <QDialog>
#include <QFrame>
#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <iostream>
#include <optional>

#include "app/window_start.h"
#include "support/qt_app.h"
#include "support/user_env.h"
#include "support/window_manager.h"
#include "ui/drawing/canvas/canvas_view.h"
#include "ui/window/command_line/command_window.h"
#include "ui/window/main_window/main_window.h"
#include "ui/window/window/window_widgets.h"

namespace tarvex::app {
namespace {

bool save_screen(ui::MainWindow& w, const QString& name) {
  const QPixmap screen = w.screen()->grabWindow(0);
  return !screen.isNull() && screen.save(testing::artifact_path(name));
}

std::optional<QPointF> first_section(const ui::MainWindow& w) {
  for (QGraphicsItem* item : w.model_view()->scene()->items())
    if (item->data(0) == QVariant(QStringLiteral("sections")) && item->data(1) == 0)
      return item->sceneBoundingRect().center();
  return std::nullopt;
}

// Double-clicks the pile's first section and pictures the editor that opens;
// its frame (title bar included) as the window manager placed it.
QRect section_editor_shot(ui::MainWindow& w) {
  const std::optional<QPointF> at = first_section(w);
  EXPECT_TRUE(at.has_value());
  if (!at) return {};
  QRect frame;
  int ticks = 0;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* editor = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!editor || ++ticks < 12) return;  // shown, fitted and framed
    frame = editor->frameGeometry();
    EXPECT_TRUE(save_screen(w, "section-editor-double-click.png"));
    editor->reject();
  });
  poll.start(50);
  w.model_view()->on_double_click(*at);
  poll.stop();
  return frame;
}

TEST(StartShot, DrivenExampleMaximised) {
  if (qgetenv("QT_QPA_PLATFORM") != "xcb" || qEnvironmentVariableIsEmpty("DISPLAY"))
    GTEST_SKIP() << "the picture needs a display (it runs under Xvfb)";
  testing::ScratchUserEnvironment user;
  testing::WindowManager manager;
  if (!manager.running()) std::cerr << "no window manager (openbox): windows without frames\n";
  Options options;
  options.project = TARVEX_EXAMPLES "/driven.tvxp";
  bool shot = false;
  WindowStartHooks hooks;
  hooks.after_first_turn = [&](ui::MainWindow& w) {
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&w));
    QTest::qWait(300);  // the window manager's maximising, then a paint
    EXPECT_TRUE(w.isMaximized());
    EXPECT_EQ(w.current_file(), *options.project);
    EXPECT_GT(w.model_view()->scene()->items().size(), 10);
    shot = save_screen(w, "main-window.png");

    const QRect desk = w.screen()->geometry();
    const QRect editor = section_editor_shot(w);
    EXPECT_FALSE(editor.isNull()) << "no section editor opened";
    EXPECT_TRUE(desk.contains(editor)) << "title bar and all on the screen";
    EXPECT_TRUE(w.frameGeometry().contains(editor.center()));

    w.set_command_line_shown(true);
    ui::CommandWindow* command_line = testing::command_line(w);
    ASSERT_NE(command_line, nullptr);
    EXPECT_TRUE(QTest::qWaitForWindowExposed(command_line));
    QTest::qWait(400);  // framed by the window manager, then painted
    // The 2D/3D switch of the 2-D view.
    const QFrame* switch_box = testing::switch_box(*w.model_view());
    ASSERT_NE(switch_box, nullptr);
    const QRect box(w.model_view()->mapToGlobal(switch_box->pos()), switch_box->size());
    EXPECT_TRUE(switch_box->isVisible());
    EXPECT_FALSE(box.intersects(command_line->frameGeometry()));
    EXPECT_TRUE(save_screen(w, "command-line-switch.png"));
  };
  EXPECT_EQ(window_main(options, hooks), 0);
  EXPECT_TRUE(shot);
}

}  // namespace
}  // namespace tarvex::app
