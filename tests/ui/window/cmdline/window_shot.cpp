// The Command Line window shown for real under Xvfb beside the model views:
// its placement for several view sizes, closing it by its close request and
// by Escape, and build/artifacts/command-line.png for a person to look at.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QAction>
#include <QGuiApplication>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>
#include <fstream>

#include "base/json.h"
#include "model/examples.h"
#include "panel_widgets.h"
#include "script/command_history.h"
#include "support/qt_app.h"
#include "support/styled_app.h"
#include "support/user_env.h"
#include "ui/window/command_line/command_input.h"
#include "ui/window/command_line/command_panel.h"
#include "ui/window/command_line/command_window.h"
#include "ui/window/main_window/main_window.h"
#include "ui/window/window/window_widgets.h"

namespace tarvex::ui {
namespace {

// Each test gets a user environment of its own and runs with command history switched on; TearDown
// puts the global switch back to the value SetUp found.
class CommandLineWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::styled_app();
    if (QGuiApplication::platformName() == "offscreen")
      GTEST_SKIP() << "placement needs a window system (it runs under Xvfb)";
    // exchange stores true and hands back the old value in one step, which is what TearDown later
    // restores.
    was_on_ = script::history::ENABLED.exchange(true);
  }
  void TearDown() override { script::history::ENABLED = was_on_; }

  // Shows the Command Line with the model views at width x height.
  static void show_for(MainWindow& w, int width, int height) {
    // A fixed size forces the layout to give the views exactly this size, so the expected numbers
    // do not depend on the screen.
    w.model_area()->setFixedSize(width, height);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    // Hiding first makes the next call a real change from hidden to shown, whatever state the
    // window started in.
    w.set_command_line_shown(false);
    w.set_command_line_shown(true);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(testing::command_line(w)));
  }

  testing::ScratchUserEnvironment env_;
  bool was_on_ = false;
};

TEST_F(CommandLineWindow, WidthAndHeightFollowTheModelViews) {
  struct Case {
    int view_w, view_h, width, height;
  };
  // The numbers fit half the view's width held between 280 and 380: 1001 gives 380, 641 gives 320,
  // 501 would give 250 and so gets 280, 701 gives 350. The height is one less than the view's, but
  // at least 220: 150 gives 220.
  for (const Case c : {Case{1001, 600, 380, 599}, Case{641, 600, 320, 599},
                       Case{501, 600, 280, 599}, Case{701, 150, 350, 220}}) {
    MainWindow w(model::example_project("driven"));
    show_for(w, c.view_w, c.view_h);
    QTest::qWait(50);
    const QRect g = testing::command_line(w)->geometry();
    const QPoint tl = w.model_area()->mapToGlobal(QPoint(0, 0));
    const QPoint br = w.model_area()->mapToGlobal(QPoint(c.view_w - 1, c.view_h - 1));
    // Confirms that the view really got the requested width; without that the comparisons below
    // would mean nothing.
    ASSERT_EQ(br.x() - tl.x(), c.view_w - 1);
    EXPECT_EQ(g.width(), c.width) << c.view_w;
    EXPECT_EQ(g.height(), c.height) << c.view_h;
    EXPECT_EQ(g.top(), tl.y());
    // QRect::right() is the last column inside the rectangle, left + width - 1, so both sides of
    // the comparison are pixel positions.
    EXPECT_EQ(g.right(), br.x() - 1);  // the client area ends one pixel inside the view
  }
}

TEST_F(CommandLineWindow, CloseAndEscapeHideItAndTheLogSurvives) {
  MainWindow w(model::example_project("driven"));
  show_for(w, 900, 600);
  // The pointer is kept to show after reopening that the same panel came back, not a new one with
  // a copied log.
  CommandPanel* panel = testing::command_line(w)->panel;
  panel->write("kept line");
  // The toggle button and the menu action must both follow a close that did not come through
  // either of them.
  testing::command_line(w)->close();
  EXPECT_FALSE(testing::command_toggle(w)->isChecked());
  EXPECT_FALSE(testing::action(w, "command_action")->isChecked());
  EXPECT_FALSE(testing::command_line(w)->isVisible());
  w.set_command_line_shown(true);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(testing::command_line(w)));
  EXPECT_EQ(testing::command_line(w)->panel, panel);
  EXPECT_TRUE(command_log(*panel)->toPlainText().contains("kept line"));
  // The key goes straight to the input widget, so the test does not depend on which window has the
  // focus.
  QTest::keyClick(command_input(*panel), Qt::Key_Escape);
  EXPECT_FALSE(testing::command_toggle(w)->isChecked());
  EXPECT_FALSE(testing::action(w, "command_action")->isChecked());
  EXPECT_FALSE(testing::command_line(w)->isVisible());
  EXPECT_TRUE(command_log(*panel)->toPlainText().contains("kept line"));
}

TEST_F(CommandLineWindow, Picture) {
  MainWindow w(model::example_project("driven"));
  show_for(w, 900, 600);
  CommandPanel& p = *testing::command_line(w)->panel;
  command_input(p)->setText("info");
  QTest::keyClick(command_input(p), Qt::Key_Return);
  command_input(p)->setText("edit loads 9 load=1");
  QTest::keyClick(command_input(p), Qt::Key_Return);
  // A process id other than this one's makes the record another program's entry, which the log
  // heads with source, time and process.
  const base::Json other{{"t", "2026-12-18 10:11:12"},
                         {"pid", ::getpid() + 1},
                         {"src", "mcp"},
                         {"cmd", "check"},
                         {"ok", true},
                         {"out", "The input is complete: no findings."}};
  // The temporary stream closes at the end of the statement, so the line is on disk before
  // show_history reads the file. Append mode keeps the records already there.
  std::ofstream(script::history::file_path(), std::ios::app) << other.dump() << "\n";
  p.show_history();
  EXPECT_TRUE(command_log(p)->toPlainText().contains(
      QString("[MCP 10:11:12 \u00b7 process %1] check").arg(::getpid() + 1)));
  QTest::qWait(100);
  EXPECT_TRUE(testing::command_line(w)->grab().save(testing::artifact_path("command-line.png")));
}

}  // namespace
}  // namespace tarvex::ui
