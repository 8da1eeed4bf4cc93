// The application-wide pass: one filter, one deferred pass per showing of a
// window, nothing consumed, and every failure of a step dropped.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDialog>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>
#include <stdexcept>

#include "support/qt_app.h"
#include "ui/kit/access/dialog_fixtures.h"
#include "ui/kit/accessibility/accessibility_pass.h"
#include "ui/kit/accessibility/accessible_names.h"

namespace tarvex::ui::accessibility {
namespace {

using testing::button_box;
using testing::default_buttons;
using testing::push;

int passes = 0;

int counting_step(QWidget* w) {
  ++passes;
  return name_widgets(w);
}

int failing_step(QWidget*) {
  ++passes;
  throw std::runtime_error("naming failed");
}

// Messages Qt or the pass print while the collector lives.
struct MessageCollector {
  static inline QStringList messages;
  QtMessageHandler previous;
  MessageCollector() {
    messages.clear();
    previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext&, const QString& text) { messages << text; });
  }
  ~MessageCollector() { qInstallMessageHandler(previous); }
};

// A hand-built dialog where Qt makes a side button its lasting default while
// showing it: the side button is the first auto-default button of the focus
// chain, and no button box claims the default for its OK. A labelled field
// waits for its name.
struct SideButtonDialog : QDialog {
  QPushButton* side;
  QLineEdit* field;
  QString clicked;
  int shown = 0;
  SideButtonDialog() {
    resize(400, 200);
    side = push(this, "Other formats…", "side", {10, 80, 120, 25});
    new QLabel("Name:", this);
    findChild<QLabel*>()->setGeometry(10, 10, 60, 23);
    field = testing::line_edit(this, {80, 10, 120, 23});
    push(this, "OK", "ok", {200, 160, 90, 25});
    push(this, "Cancel", "cancel", {300, 160, 90, 25});
    for (QPushButton* b : findChildren<QPushButton*>())
      connect(b, &QPushButton::clicked, this, [this, b] { clicked = b->objectName(); });
  }
  void showEvent(QShowEvent*) override { ++shown; }
  // The button that Enter in the field presses, once the user is in the field.
  QString enter_in_field() {
    clicked.clear();
    field->setFocus();
    QTest::keyClick(field, Qt::Key_Return);
    return clicked;
  }
};

class Pass : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::qt_app();
    install(qApp);
    set_naming_step_for_test(&counting_step);
    passes = 0;
  }
  void TearDown() override { set_naming_step_for_test(nullptr); }
  static void next_turn() { QCoreApplication::processEvents(); }
};

TEST_F(Pass, InstalledOnceAndRunOncePerShowing) {
  install(qApp);
  install(nullptr);
  EXPECT_EQ(qApp->findChildren<QObject*>("tarvex_accessibility_filter").size(), 1);

  SideButtonDialog d;
  d.show();
  ASSERT_EQ(default_buttons(d), "side") << "fixture: Qt's own choice";
  EXPECT_EQ(passes, 0) << "the pass waits for the next turn";
  EXPECT_TRUE(d.field->accessibleName().isEmpty());

  next_turn();
  EXPECT_EQ(passes, 1);
  EXPECT_EQ(d.field->accessibleName(), "Name");
  EXPECT_EQ(d.enter_in_field(), "ok");
  EXPECT_EQ(default_buttons(d), "ok");
  EXPECT_EQ(d.shown, 1) << "the Show event reached the window";
  EXPECT_TRUE(testing::save_artifact(d, "access_pass_side_button.png"));

  // Shown again after the dialog itself made the side button its default:
  // aligned again.
  d.hide();
  d.side->setDefault(true);
  d.show();
  next_turn();
  EXPECT_EQ(passes, 2);
  EXPECT_EQ(d.enter_in_field(), "ok");
}

TEST_F(Pass, AModalDialogIsPassedInItsOwnLoop) {
  SideButtonDialog d;
  QString pressed;
  // Queued before the loop starts; the pass is queued at the Show event, so the
  // inner call comes after it.
  QTimer::singleShot(0, &d, [&] {
    QTimer::singleShot(0, &d, [&] {
      pressed = d.enter_in_field();
      d.reject();
    });
  });
  d.exec();
  EXPECT_EQ(pressed, "ok");
  EXPECT_EQ(d.field->accessibleName(), "Name");
}

TEST_F(Pass, AWindowDeletedBeforeItsTurnIsSkipped) {
  MessageCollector collector;
  auto* d = new SideButtonDialog;
  d->show();
  delete d;
  next_turn();
  EXPECT_EQ(passes, 0);
  EXPECT_TRUE(MessageCollector::messages.isEmpty())
      << MessageCollector::messages.join("\n").toStdString();
}

TEST_F(Pass, WidgetsInsideAWindowStartNoPass) {
  QDialog d;
  d.resize(400, 300);
  auto* tabs = new QTabWidget(&d);
  tabs->setGeometry(0, 0, 400, 300);
  tabs->addTab(new QWidget, "Shaft");
  auto* toe = new QWidget;
  tabs->addTab(toe, "Toe");
  auto* late = testing::line_edit(&d);
  late->hide();
  d.show();
  next_turn();
  ASSERT_EQ(passes, 1);

  tabs->setCurrentWidget(toe);
  late->show();
  ASSERT_TRUE(toe->isVisible());
  next_turn();
  EXPECT_EQ(passes, 1);
}

TEST_F(Pass, NoEventIsConsumed) {
  AccessibilityFixer filter;
  QDialog window;
  QLineEdit child(&window);
  QObject plain;
  QShowEvent show;
  QHideEvent hide;
  QKeyEvent key(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QWheelEvent wheel({1, 1}, {1, 1}, {}, {0, 120}, Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                    false);
  QEvent close(QEvent::Close);
  const std::pair<QObject*, QEvent*> rows[] = {
      {&window, &show}, {&child, &show},  {&plain, &show},   {&window, &hide},
      {&child, &key},   {&child, &wheel}, {&window, &close},
  };
  for (const auto& [receiver, event] : rows)
    EXPECT_FALSE(filter.eventFilter(receiver, event)) << int(event->type());
  next_turn();  // the Show event of the window above scheduled one pass
  EXPECT_EQ(passes, 1);

  // Keys typed into a field of a passed window still arrive.
  SideButtonDialog d;
  d.show();
  next_turn();
  QTest::keyClicks(d.field, "12.5");
  EXPECT_EQ(d.field->text(), "12.5");
}

TEST_F(Pass, AFailingNamingStepLeavesQtsDefaultAndSaysNothing) {
  set_naming_step_for_test(&failing_step);
  SideButtonDialog d;
  {
    MessageCollector collector;
    d.show();
    ASSERT_EQ(default_buttons(d), "side") << "fixture: Qt's own choice";
    next_turn();
    EXPECT_EQ(passes, 1);
    EXPECT_TRUE(MessageCollector::messages.isEmpty())
        << MessageCollector::messages.join("\n").toStdString();
  }
  EXPECT_EQ(d.enter_in_field(), "side") << "the default step is skipped";
  EXPECT_TRUE(d.field->accessibleName().isEmpty());

  // The next showing tries again.
  set_naming_step_for_test(&counting_step);
  d.hide();
  d.show();
  next_turn();
  EXPECT_EQ(d.enter_in_field(), "ok");
  EXPECT_EQ(d.field->accessibleName(), "Name");
}

}  // namespace
}  // namespace tarvex::ui::accessibility
