// Select-all on entering a field, driven by real QTest input through the
// application: clicks, drags, Tab and Shift+Tab, keys, window switches.
#include <gtest/gtest.h>

#include <memory>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFocusEvent>
#include <QLineEdit>
#include <QSpinBox>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include "ui/kit/common/select_all.h"
#include "ui/kit/tables/tables_app.h"

using namespace tarvex::ui;
using tarvex::testing::tables_app;

namespace {

QApplication& app_with_filter() {
  QApplication& app = tables_app();
  install_select_on_click(app);
  return app;
}

// One window of fields in tab order: first, value ("12.5"), spin, combo
// (editable), fixed (a non-editable combo), locked (read-only), last.
struct Form {
  QApplication& app = app_with_filter();  // before any widget
  QWidget window;
  QLineEdit* first = new QLineEdit("first");
  QLineEdit* value = new QLineEdit("12.5");
  QSpinBox* spin = new QSpinBox;
  QComboBox* combo = new QComboBox;
  QComboBox* fixed = new QComboBox;
  QLineEdit* locked = new QLineEdit("0.610");
  QLineEdit* last = new QLineEdit("last");

  Form() {
    spin->setRange(0, 1000);
    spin->setValue(250);
    combo->setEditable(true);
    combo->addItems({"Driven", "Drilled"});
    fixed->addItems({"Steel", "Concrete"});
    locked->setReadOnly(true);
    auto* v = new QVBoxLayout(&window);
    for (QWidget* w :
         std::initializer_list<QWidget*>{first, value, spin, combo, fixed, locked, last}) {
      v->addWidget(w);
    }
    window.resize(300, 300);
    window.show();
    window.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    first->setFocus();
    settle();
  }

  // Runs the deferred selections.
  static void settle() {
    QApplication::processEvents();
    QApplication::processEvents();
  }
};

QLineEdit* box_of(QSpinBox* s) { return s->findChild<QLineEdit*>(); }

// The x of the caret before character i of a line edit's text. Moves the
// caret, so it is asked before any selection is made.
int x_before(QLineEdit* le, int i) {
  const int keep = le->cursorPosition();
  le->setCursorPosition(i);
  const int x = le->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
  le->setCursorPosition(keep);
  return x;
}

}  // namespace

TEST(SelectAll, ClickIntoUnfocusedFieldSelectsAllAtRelease) {
  Form f;
  ASSERT_FALSE(f.value->hasFocus());
  const QPoint at(x_before(f.value, 2), f.value->height() / 2);
  QTest::mousePress(f.value, Qt::LeftButton, {}, at);
  Form::settle();
  EXPECT_TRUE(f.value->hasFocus());
  EXPECT_FALSE(f.value->hasSelectedText()) << "not at the press";
  QTest::mouseRelease(f.value, Qt::LeftButton, {}, at);
  Form::settle();
  EXPECT_EQ(f.value->selectedText(), "12.5");
  QTest::keyClick(f.value, '7');
  EXPECT_EQ(f.value->text(), "7");
}

TEST(SelectAll, DragKeepsTheDraggedPart) {
  Form f;
  const int y = f.value->height() / 2;
  const QPoint from(x_before(f.value, 1), y), to(x_before(f.value, 3), y);
  QTest::mousePress(f.value, Qt::LeftButton, {}, from);
  QTest::mouseMove(f.value, to);
  QTest::mouseRelease(f.value, Qt::LeftButton, {}, to);
  Form::settle();
  EXPECT_EQ(f.value->selectedText().toStdString(), "2.");
}

TEST(SelectAll, SecondClickPlacesTheCaret) {
  Form f;
  const QPoint at(x_before(f.value, 2), f.value->height() / 2);
  QTest::mouseClick(f.value, Qt::LeftButton, {}, at);
  Form::settle();
  ASSERT_EQ(f.value->selectedText(), "12.5");
  QTest::mouseClick(f.value, Qt::LeftButton, {}, at);
  Form::settle();
  EXPECT_FALSE(f.value->hasSelectedText());
  EXPECT_EQ(f.value->cursorPosition(), 2);
}

TEST(SelectAll, KeyBetweenFocusAndReleaseCancels) {
  Form f;
  const QPoint at(x_before(f.value, 2), f.value->height() / 2);
  QTest::mousePress(f.value, Qt::LeftButton, {}, at);
  QTest::keyClick(f.value, Qt::Key_Shift);
  QTest::mouseRelease(f.value, Qt::LeftButton, {}, at);
  Form::settle();
  EXPECT_FALSE(f.value->hasSelectedText());
}

TEST(SelectAll, KeyboardAndProgramFocusSelectAll) {
  Form f;
  // Tab from the field before the spin box.
  f.value->setFocus();
  Form::settle();
  QTest::keyClick(f.value, Qt::Key_Tab);
  Form::settle();
  ASSERT_TRUE(f.spin->hasFocus());
  EXPECT_EQ(box_of(f.spin)->selectedText(), "250");

  // Shift+Tab from the field after the editable combo box (the non-editable
  // one sits between: Shift+Tab twice).
  f.locked->setFocus();
  Form::settle();
  QTest::keyClick(f.locked, Qt::Key_Backtab);
  Form::settle();
  ASSERT_TRUE(f.fixed->hasFocus());
  QTest::keyClick(f.fixed, Qt::Key_Backtab);
  Form::settle();
  ASSERT_TRUE(f.combo->hasFocus());
  EXPECT_EQ(f.combo->lineEdit()->selectedText(), "Driven");

  // Focus moved by the program, which Qt itself never selects on.
  struct Target {
    QWidget* widget;
    QLineEdit* box;
    const char* text;
  };
  for (const Target& t : {Target{f.value, f.value, "12.5"}, Target{f.spin, box_of(f.spin), "250"},
                          Target{f.combo, f.combo->lineEdit(), "Driven"}}) {
    SCOPED_TRACE(t.text);
    f.first->setFocus();
    Form::settle();
    t.box->deselect();
    t.widget->setFocus(Qt::OtherFocusReason);
    Form::settle();
    EXPECT_EQ(t.box->selectedText(), t.text);
  }
}

TEST(SelectAll, ReadOnlyFieldAndFixedComboAreLeftAlone) {
  Form f;
  const QPoint at(x_before(f.locked, 2), f.locked->height() / 2);
  QTest::mouseClick(f.locked, Qt::LeftButton, {}, at);
  Form::settle();
  EXPECT_TRUE(f.locked->hasFocus());
  EXPECT_FALSE(f.locked->hasSelectedText());
  EXPECT_FALSE(f.locked->property(SELECT_AFTER_CLICK).toBool());
  f.first->setFocus();
  Form::settle();
  f.locked->setFocus(Qt::OtherFocusReason);
  Form::settle();
  EXPECT_FALSE(f.locked->hasSelectedText());

  EXPECT_EQ(ClickFilter::box_of(f.fixed), nullptr);
  EXPECT_EQ(ClickFilter::box_of(f.combo), f.combo->lineEdit());
  EXPECT_EQ(ClickFilter::box_of(f.spin), box_of(f.spin));
  EXPECT_EQ(ClickFilter::box_of(f.value), f.value);
  EXPECT_EQ(ClickFilter::box_of(&f.window), nullptr);
  EXPECT_EQ(ClickFilter::box_of(nullptr), nullptr);
}

TEST(SelectAll, WindowReactivationSelectsOnlyUnmodifiedText) {
  Form f;
  QWidget other;
  other.resize(100, 100);
  other.show();
  const QPoint at(x_before(f.value, 2), f.value->height() / 2);

  struct Case {
    const char* name;
    bool edit;
    const char* selected;
  };
  for (const Case& c : {Case{"unmodified", false, "12.5"}, Case{"modified", true, ""}}) {
    SCOPED_TRACE(c.name);
    f.value->setText("12.5");  // clears the modified flag
    f.first->setFocus();
    Form::settle();
    // Click in, then click again so that nothing is selected.
    QTest::mouseClick(f.value, Qt::LeftButton, {}, at);
    Form::settle();
    QTest::mouseClick(f.value, Qt::LeftButton, {}, at);
    Form::settle();
    if (c.edit) {
      QTest::keyClick(f.value, Qt::Key_Backspace);
      QTest::keyClick(f.value, '9');
      ASSERT_TRUE(f.value->isModified());
    }
    ASSERT_FALSE(f.value->hasSelectedText());

    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    f.window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f.window));
    Form::settle();
    ASSERT_TRUE(f.value->hasFocus());
    EXPECT_EQ(f.value->selectedText(), c.selected);
  }
}

TEST(SelectAll, FieldGoneBeforeTheNextTurn) {
  Form f;
  auto dialog = std::make_unique<QDialog>();
  auto* field = new QLineEdit("3.5", dialog.get());
  dialog->show();
  dialog->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
  field->setFocus(Qt::OtherFocusReason);  // schedules its selection
  dialog.reset();                         // closed before the next turn
  f.window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&f.window));
  f.value->setFocus(Qt::OtherFocusReason);
  Form::settle();  // the dialog's selection finds nothing; the window's runs
  EXPECT_EQ(f.value->selectedText(), "12.5");
}

namespace {

// Records what the select-all rules see of a line edit whose destruction has
// begun: the focus-out Qt sends while destroying a focused widget.
class DyingProbe : public QObject {
 public:
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (e->type() == QEvent::FocusOut && watched == target) {
      ++focus_outs;
      box = ClickFilter::box_of(watched);
    }
    return false;
  }
  QObject* target = nullptr;
  int focus_outs = 0;
  QLineEdit* box = nullptr;
};

}  // namespace

TEST(SelectAll, WidgetBeingDestroyedIsNoLineEdit) {
  Form f;
  DyingProbe probe;
  auto* doomed = new QLineEdit("1.0", &f.window);
  doomed->show();
  doomed->setFocus();
  Form::settle();
  ASSERT_TRUE(doomed->hasFocus());
  probe.target = doomed;
  doomed->installEventFilter(&probe);
  delete doomed;
  ASSERT_EQ(probe.focus_outs, 1);
  EXPECT_EQ(probe.box, nullptr);
}

namespace {

// An application filter installed after the select-all filter runs before it
// (Qt runs the last installed first); it records whether a mouse focus-in had
// already been marked when it saw it.
class OrderProbe : public QObject {
 public:
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (e->type() == QEvent::FocusIn && watched == target &&
        static_cast<QFocusEvent*>(e)->reason() == Qt::MouseFocusReason) {
      ++seen;
      marked_before_me = target->property(SELECT_AFTER_CLICK).toBool();
    }
    return false;
  }
  QLineEdit* target = nullptr;
  int seen = 0;
  bool marked_before_me = false;
};

}  // namespace

TEST(SelectAll, SecondInstallationDoesNothing) {
  Form f;
  const ClickFilter* installed = click_filter();
  ASSERT_NE(installed, nullptr);
  OrderProbe probe;
  probe.target = f.value;
  QApplication::instance()->installEventFilter(&probe);

  // Another installation would put a filter in front of the probe again.
  install_select_on_click(*QApplication::instance());
  EXPECT_EQ(click_filter(), installed);
  EXPECT_EQ(installed->parent(), nullptr);

  f.value->setProperty(SELECT_AFTER_CLICK, false);
  QTest::mouseClick(f.value, Qt::LeftButton, {}, QPoint(4, f.value->height() / 2));
  Form::settle();
  QApplication::instance()->removeEventFilter(&probe);
  ASSERT_EQ(probe.seen, 1);
  EXPECT_FALSE(probe.marked_before_me);
  EXPECT_EQ(f.value->selectedText(), "12.5");  // the one filter still works
}
