// The input line's recall: Up and Down over the remembered lines, repeats,
// and keys that reach the line edit.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QTest>

#include "support/qt_app.h"
#include "ui/window/command_line/command_input.h"

namespace tarvex::ui {
namespace {

class Recall : public ::testing::Test {
 protected:
  // The application comes first: a widget needs it.
  Recall() : app_((testing::qt_app(), 0)) {}
  int app_;
  CommandInput line;
};

// Whether the line edit consumed a key press (the base line edit ignores Up
// and Down, so they travel on to the parent).
bool consumed(CommandInput& line, Qt::Key key) {
  QKeyEvent ev(QEvent::KeyPress, key, Qt::NoModifier);
  QApplication::sendEvent(&line, &ev);
  return ev.isAccepted();
}

TEST_F(Recall, EmptyHistoryLeavesTheKeysToTheLineEdit) {
  line.setText("abc");
  EXPECT_FALSE(consumed(line, Qt::Key_Up));
  EXPECT_FALSE(consumed(line, Qt::Key_Down));
  EXPECT_EQ(line.text(), "abc");
  EXPECT_EQ(line.input_line, 0u);
  line.remember("x");
  EXPECT_TRUE(consumed(line, Qt::Key_Up));
  EXPECT_EQ(line.text(), "x");
}

TEST_F(Recall, WalkUpAndDown) {
  line.remember("help");
  line.remember("run");
  ASSERT_EQ(line.input_line, 2u);
  struct Step {
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    const char* text;
    std::size_t i;
  };
  const std::vector<Step> walk{
      {Qt::Key_Up, Qt::NoModifier, "run", 1},    {Qt::Key_Up, Qt::NoModifier, "help", 0},
      {Qt::Key_Up, Qt::NoModifier, "help", 0},   {Qt::Key_Down, Qt::NoModifier, "run", 1},
      {Qt::Key_Down, Qt::NoModifier, "", 2},     {Qt::Key_Down, Qt::NoModifier, "", 2},
      {Qt::Key_Up, Qt::ShiftModifier, "run", 1}, {Qt::Key_Up, Qt::ControlModifier, "help", 0},
  };
  for (const Step& s : walk) {
    QTest::keyClick(&line, s.key, s.mods);
    EXPECT_EQ(line.text(), s.text);
    EXPECT_EQ(line.input_line, s.i);
  }
}

TEST_F(Recall, AnEditedRecallIsReplacedByTheNextKey) {
  line.remember("help");
  line.remember("run");
  QTest::keyClick(&line, Qt::Key_Up);
  QTest::keyClicks(&line, " now");
  EXPECT_EQ(line.text(), "run now");
  QTest::keyClick(&line, Qt::Key_Up);
  EXPECT_EQ(line.text(), "help");
  EXPECT_EQ(line.history, (std::vector<QString>{"help", "run"}));
}

TEST_F(Recall, OnlyAnImmediateRepeatIsDropped) {
  struct Case {
    std::vector<QString> entered;
    std::vector<QString> kept;
  };
  const std::vector<Case> cases{
      {{"help", "help"}, {"help"}},
      {{"help", "run", "help"}, {"help", "run", "help"}},
      {{"help", ""}, {"help"}},
  };
  for (const Case& c : cases) {
    CommandInput fresh;
    for (const QString& t : c.entered) {
      fresh.input_line = 0;  // wherever the position was, remember moves it past the newest
      fresh.remember(t);
      EXPECT_EQ(fresh.input_line, fresh.history.size());
    }
    EXPECT_EQ(fresh.history, c.kept);
  }
}

}  // namespace
}  // namespace tarvex::ui
