// The Command Line window shown for real under Xvfb beside the model views:
// its placement for several view sizes, closing it by its close request and
// by Escape, and build/artifacts/command-line.png for a person to look at.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QAction>
#include <QGuiApplication>
#include <QTextEdit>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <fstream>

#include "base/json.h"
#include "model/examples.h"
#include "panel_test_hook.h"
#include "script/command_history.h"
#include "support/qt_app.h"
#include "support/styled_app.h"
#include "support/user_env.h"
#include "ui/window/command_line/command_input.h"
#include "ui/window/command_line/command_panel.h"
#include "ui/window/command_line/command_window.h"
#include "ui/window/main_window/main_window.h"
#include "ui/window/window/window_test_hook.h"

namespace tarvex::ui {
namespace {

class CommandLineWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::styled_app();
    if (QGuiApplication::platformName() == "offscreen")
      GTEST_SKIP() << "placement needs a window system (it runs under Xvfb)";
    was_on_ = script::history::ENABLED.exchange(true);
  }
  void TearDown() override { script::history::ENABLED = was_on_; }

  // Shows the Command Line with the model views at width x height.
  static void show_for(MainWindow& w, int width, int height) {
    window_parts(w).workspace_tabs->setFixedSize(width, height);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    window_parts(w).command_toggle->setChecked(false);
    window_parts(w).command_toggle->setChecked(true);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_parts(w).command_line_window));
  }

  testing::ScratchUserEnvironment env_;
  bool was_on_ = false;
};

TEST_F(CommandLineWindow, WidthAndHeightFollowTheModelViews) {
  struct Case {
    int view_w, view_h, width, height;
  };
  for (const Case c : {Case{1001, 600, 380, 599}, Case{641, 600, 320, 599},
                       Case{501, 600, 280, 599}, Case{701, 150, 350, 220}}) {
    MainWindow w(model::example_project("driven"));
    show_for(w, c.view_w, c.view_h);
    QTest::qWait(50);
    const QRect g = window_parts(w).command_line_window->geometry();
    const QPoint tl = window_parts(w).workspace_tabs->mapToGlobal(QPoint(0, 0));
    const QPoint br =
        window_parts(w).workspace_tabs->mapToGlobal(QPoint(c.view_w - 1, c.view_h - 1));
    ASSERT_EQ(br.x() - tl.x(), c.view_w - 1);
    EXPECT_EQ(g.width(), c.width) << c.view_w;
    EXPECT_EQ(g.height(), c.height) << c.view_h;
    EXPECT_EQ(g.top(), tl.y());
    EXPECT_EQ(g.right(), br.x() - 1);  // the client area ends one pixel inside the view
  }
}

TEST_F(CommandLineWindow, CloseAndEscapeHideItAndTheLogSurvives) {
  MainWindow w(model::example_project("driven"));
  show_for(w, 900, 600);
  CommandPanel* panel = window_parts(w).command_line_window->panel;
  panel->write("kept line");
  window_parts(w).command_line_window->close();
  EXPECT_FALSE(window_parts(w).command_toggle->isChecked());
  EXPECT_FALSE(window_parts(w).command_action->isChecked());
  EXPECT_FALSE(window_parts(w).command_line_window->isVisible());
  window_parts(w).command_toggle->setChecked(true);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window_parts(w).command_line_window));
  EXPECT_EQ(window_parts(w).command_line_window->panel, panel);
  EXPECT_TRUE(CommandPanelTestHook::log(*panel)->toPlainText().contains("kept line"));
  QTest::keyClick(CommandPanelTestHook::input(*panel), Qt::Key_Escape);
  EXPECT_FALSE(window_parts(w).command_toggle->isChecked());
  EXPECT_FALSE(window_parts(w).command_action->isChecked());
  EXPECT_FALSE(window_parts(w).command_line_window->isVisible());
  EXPECT_TRUE(CommandPanelTestHook::log(*panel)->toPlainText().contains("kept line"));
}

TEST_F(CommandLineWindow, Picture) {
  MainWindow w(model::example_project("driven"));
  show_for(w, 900, 600);
  CommandPanel& p = *window_parts(w).command_line_window->panel;
  CommandPanelTestHook::input(p)->setText("info");
  QTest::keyClick(CommandPanelTestHook::input(p), Qt::Key_Return);
  CommandPanelTestHook::input(p)->setText("edit loads 9 load=1");
  QTest::keyClick(CommandPanelTestHook::input(p), Qt::Key_Return);
  const base::Json other{{"t", "2026-12-18 10:11:12"},
                         {"pid", ::getpid() + 1},
                         {"src", "mcp"},
                         {"cmd", "check"},
                         {"ok", true},
                         {"out", "The input is complete: no findings."}};
  std::ofstream(script::history::file_path(), std::ios::app) << other.dump() << "\n";
  p.show_history();
  EXPECT_TRUE(CommandPanelTestHook::log(p)->toPlainText().contains(
      QString("[MCP 10:11:12 \u00b7 process %1] check").arg(::getpid() + 1)));
  QTest::qWait(100);
  EXPECT_TRUE(
      window_parts(w).command_line_window->grab().save(testing::artifact_path("command-line.png")));
}

}  // namespace
}  // namespace tarvex::ui
