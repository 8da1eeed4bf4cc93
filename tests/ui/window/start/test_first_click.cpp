// The first click into a text box that got its focus from the keyboard or
// the program selects the whole content, through the application's
// select-all and first-click filters as the window start installs them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QVBoxLayout>
#include <functional>
#include <memory>
#include <vector>

#include "app/window_start.h"
#include "support/qt_app.h"
#include "ui/kit/first_click/first_click.h"

namespace tarvex::ui::first_click {
namespace {

// The platform variable has to be set before create_app, because Qt reads it while the application
// is being constructed. A value already in the environment wins, so the same tests can run on a
// real display.
QApplication& started_app() {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  return app::create_app();
}

// A null line edit, a property never set and one reset to an empty QVariant all read as unmarked.
bool marked(const QLineEdit* le) { return le && le->property(MARK).toBool(); }

// The point of a line edit's text at character index i.
QPoint at_char(QLineEdit* le, int i) {
  const QString text = le->text();
  // The offset is the width of the first i characters: index 2 of "1.25" lands just after "1.",
  // index 0 at the start of the text. This holds only while the text is left-aligned and not
  // scrolled.
  const int x = le->fontMetrics().horizontalAdvance(text.left(i));
  return QPoint(le->contentsRect().left() + 2 + x, le->height() / 2);
}

// The fields start without a parent; adding them to the layout hands them to window, which deletes
// them with the form. Tab visits them in the order first, depth, count.
struct Form {
  QWidget window;
  QLineEdit* first = new QLineEdit("start");
  QLineEdit* depth = new QLineEdit("1.25");
  QSpinBox* count = new QSpinBox;

  Form() {
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(first);
    layout->addWidget(depth);
    layout->addWidget(count);
    count->setRange(0, 1000);
    count->setValue(120);
    window.show();
    // Keyboard focus only takes effect in an active window, so this wait comes before setFocus.
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    // The mouse reason leaves no mark, so each test starts from an unmarked field and a later mark
    // comes from its own Tab.
    first->setFocus(Qt::MouseFocusReason);
    QApplication::processEvents();
  }

  // Tab from the first field to the next one, then let the queued
  // select-all run.
  void tab() {
    // The key goes to whichever widget has the focus now, so two calls walk from first through
    // depth to count.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QApplication::processEvents();
  }
};

TEST(FirstClick, TabThenClickThenTypingReplacesTheValue) {
  started_app();
  Form f;
  f.tab();
  ASSERT_TRUE(f.depth->hasFocus());
  EXPECT_TRUE(marked(f.depth));
  // The click places the caret first; the release selects everything again.
  QTest::mouseClick(f.depth, Qt::LeftButton, {}, at_char(f.depth, 2));
  QApplication::processEvents();
  EXPECT_EQ(f.depth->selectedText(), "1.25");
  QTest::keyClick(f.depth, Qt::Key_5);
  // A caret left after "1." would have given "1.525"; "5" alone shows that the whole value was
  // selected.
  EXPECT_EQ(f.depth->text(), "5");
  EXPECT_FALSE(marked(f.depth));
}

TEST(FirstClick, TypingFirstLeavesALaterClickToPlaceTheCaret) {
  started_app();
  Form f;
  f.tab();
  QTest::keyClick(f.depth, Qt::Key_7);  // replaces the selected value
  EXPECT_EQ(f.depth->text(), "7");
  // Typing uses up the mark. If it stayed, the click below would select "7" and the next key would
  // give "1" instead of "17".
  EXPECT_FALSE(marked(f.depth));
  QTest::mouseClick(f.depth, Qt::LeftButton, {}, at_char(f.depth, 0));
  QApplication::processEvents();
  EXPECT_FALSE(f.depth->hasSelectedText());
  QTest::keyClick(f.depth, Qt::Key_1);
  EXPECT_EQ(f.depth->text(), "17");
}

TEST(FirstClick, ADragKeepsThePartItSelected) {
  started_app();
  Form f;
  f.depth->setText("123456");
  f.tab();
  const QPoint from = at_char(f.depth, 1), to = at_char(f.depth, 4);
  // The edit itself turns the two points back into character indexes, so the expected text follows
  // its rounding. With a = 1 and b = 4 the drag selects "234".
  const int a = f.depth->cursorPositionAt(from), b = f.depth->cursorPositionAt(to);
  ASSERT_LT(a, b);
  // The drag must cover fewer than all six characters, or a kept part could not be told from a
  // select-all.
  ASSERT_LT(b - a, 6);
  QTest::mousePress(f.depth, Qt::LeftButton, {}, from);
  QTest::mouseMove(f.depth, to);
  QTest::mouseRelease(f.depth, Qt::LeftButton, {}, to);
  QApplication::processEvents();
  EXPECT_EQ(f.depth->selectedText(), QString("123456").mid(a, b - a));
  EXPECT_FALSE(marked(f.depth));
}

TEST(FirstClick, TheSpinBoxsInnerLineEditIsMarkedAndSelected) {
  started_app();
  Form f;
  f.tab();
  f.tab();
  ASSERT_TRUE(f.count->hasFocus());
  // The spin box holds the focus, but the mark sits on the line edit inside it, and the click has
  // to be sent there too.
  auto* inner = f.count->findChild<QLineEdit*>();
  ASSERT_NE(inner, nullptr);
  EXPECT_TRUE(marked(inner));
  QTest::mouseClick(inner, Qt::LeftButton, {}, at_char(inner, 1));
  QApplication::processEvents();
  EXPECT_EQ(inner->selectedText(), "120");
  QTest::keyClick(inner, Qt::Key_9);
  EXPECT_EQ(f.count->text(), "9");
}

TEST(FirstClick, ATabPageMovingTheFocusMarksItsField) {
  started_app();
  QTabWidget tabs;
  auto* one = new QLineEdit("one");
  auto* two = new QLineEdit("0.40");
  tabs.addTab(one, "Shaft");
  tabs.addTab(two, "Toe");
  tabs.show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&tabs));
  one->setFocus(Qt::MouseFocusReason);
  QApplication::processEvents();
  tabs.setCurrentIndex(1);  // the focus moves silently to the page's field
  QApplication::processEvents();
  ASSERT_TRUE(two->hasFocus());
  EXPECT_TRUE(marked(two));
  QTest::mouseClick(two, Qt::LeftButton, {}, at_char(two, 3));
  QApplication::processEvents();
  EXPECT_EQ(two->selectedText(), "0.40");
}

TEST(FirstClick, MarksOnlyTextBoxesFocusedByKeyboardOrProgram) {
  started_app();
  QWidget window;
  auto* layout = new QVBoxLayout(&window);
  auto* line = new QLineEdit("x");
  auto* read_only = new QLineEdit("fixed");
  read_only->setReadOnly(true);
  auto* spin = new QSpinBox;
  auto* editable = new QComboBox;
  editable->setEditable(true);
  auto* plain = new QComboBox;
  plain->addItem("API");
  auto* check = new QCheckBox("Plugged");
  auto* table = new QTableWidget(1, 1);
  // Its parent is the table's viewport, as for a real cell editor, so it stays out of the layout.
  auto* cell_editor = new QLineEdit(table->viewport());
  for (QWidget* w : std::vector<QWidget*>{line, read_only, spin, editable, plain, check, table})
    layout->addWidget(w);

  struct Case {
    const char* name;
    QWidget* target;
    Qt::FocusReason reason;
    QLineEdit* box;  // where a mark would go
    bool expect_mark;
  };
  // A missing inner edit would be null here; the assertion at the top of the loop catches it.
  QLineEdit* spin_edit = spin->findChild<QLineEdit*>();
  const std::vector<Case> cases = {
      {"Tab", line, Qt::TabFocusReason, line, true},
      {"Backtab", line, Qt::BacktabFocusReason, line, true},
      {"shortcut", line, Qt::ShortcutFocusReason, line, true},
      {"program", line, Qt::OtherFocusReason, line, true},
      {"mouse", line, Qt::MouseFocusReason, line, false},
      {"popup", line, Qt::PopupFocusReason, line, false},
      {"activation", line, Qt::ActiveWindowFocusReason, line, false},
      {"menu bar", line, Qt::MenuBarFocusReason, line, false},
      {"spin box", spin, Qt::TabFocusReason, spin_edit, true},
      {"editable combo", editable, Qt::TabFocusReason, editable->lineEdit(), true},
      {"read-only field", read_only, Qt::TabFocusReason, read_only, false},
      {"cell editor", cell_editor, Qt::OtherFocusReason, cell_editor, false},
  };
  // The filter is called directly and the events are never delivered, so the outcome depends on
  // the reason given and not on where the focus really is.
  FirstClickBlock block;
  for (const Case& c : cases) {
    ASSERT_NE(c.box, nullptr) << c.name;
    // Several cases share one line edit. Without this reset the mark from "program" would still be
    // there when "mouse" expects none.
    c.box->setProperty(MARK, QVariant());
    QFocusEvent focus(QEvent::FocusIn, c.reason);
    EXPECT_FALSE(block.eventFilter(c.target, &focus)) << c.name << ": an event was consumed";
    EXPECT_EQ(marked(c.box), c.expect_mark) << c.name;
  }
  // Widgets without a text box get nothing, and nothing else is marked.
  for (QWidget* w : std::vector<QWidget*>{plain, check}) {
    QFocusEvent focus(QEvent::FocusIn, Qt::TabFocusReason);
    EXPECT_FALSE(block.eventFilter(w, &focus));
    EXPECT_EQ(text_box(w), nullptr);
    // Stricter than marked(): even a property set to false would fail here.
    EXPECT_FALSE(w->property(MARK).isValid());
  }
  // Another event type with a focus reason's look does nothing.
  line->setProperty(MARK, QVariant());
  // The Tab reason does mark this same field on FocusIn, so the event type alone makes the
  // difference.
  QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
  EXPECT_FALSE(block.eventFilter(line, &out));
  EXPECT_FALSE(marked(line));
}

TEST(FirstClick, ItemViewTestStartsAtTheParentAndStopsAtTheWindow) {
  started_app();
  QWidget window;
  auto* table = new QTableWidget(1, 1, &window);
  auto* in_cell = new QLineEdit(table->viewport());
  // The walk goes from the edit to the viewport and then to the table, which is an item view
  // inside a window.
  EXPECT_TRUE(in_item_view(in_cell));
  EXPECT_FALSE(in_item_view(table));  // the widget itself is not tested
  // A view that is itself the window is not tested either.
  QTableWidget lone(1, 1);
  // Without a parent the table is its own window, so the walk ends on reaching it, before testing
  // its type.
  EXPECT_FALSE(in_item_view(new QLineEdit(lone.viewport())));
  // A dialog opened from a view is a window of its own: the walk stops there.
  auto* dialog = new QWidget(table, Qt::Dialog);
  // The table is still an ancestor through the dialog; only the dialog being a window keeps it
  // from counting.
  auto* field = new QLineEdit(dialog);
  EXPECT_FALSE(in_item_view(field));
  EXPECT_FALSE(in_item_view(nullptr));
}

TEST(FirstClick, InstalledOncePerApplication) {
  QApplication& app = started_app();
  QObject* block = app.property(APP_PROPERTY).value<QObject*>();
  ASSERT_NE(block, nullptr);
  // Being a child of the application, the filter is deleted along with it.
  EXPECT_EQ(block->parent(), &app);
  // A repeated install must keep the filter recorded in the property.
  install(app);
  EXPECT_EQ(app.property(APP_PROPERTY).value<QObject*>(), block);
  int blocks = 0;
  // Counting the children also finds a second filter that was added without being recorded in the
  // property.
  for (QObject* child : app.children()) blocks += dynamic_cast<FirstClickBlock*>(child) ? 1 : 0;
  EXPECT_EQ(blocks, 1);
}

}  // namespace
}  // namespace tarvex::ui::first_click
