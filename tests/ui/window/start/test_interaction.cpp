// The wheel-focus filter and the Alt-only mnemonics, installed by the real
// application set-up and driven by spontaneous events, as the window system
// delivers them.
#include <gtest/gtest.h>

#include <QtTest/qtestspontaneevent.h>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QSpinBox>
#include <QStyle>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <vector>

#include "app/application.h"
#include "app/window_start.h"
#include "support/qt_app.h"
#include "ui/window/interaction/interaction.h"

namespace tarvex::ui {
namespace {

// The style the application object started on, before the set-up.
QString g_first_style;

// An application that starts on the "Windows" style, as under a desktop's
// QT_STYLE_OVERRIDE, then set up by the window start's create_app.
QApplication& interaction_app() {
  static QApplication& app = []() -> QApplication& {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_STYLE_OVERRIDE", "Windows");
    static int argc = 1;
    static char arg0[] = "tarvex-test";
    static char* argv[] = {arg0, nullptr};
    auto* created = new app::Application(argc, argv);
    g_first_style = created->style()->objectName();
    return app::create_app();
  }();
  return app;
}

// One notch of the wheel over the middle of target, delivered as the window
// system delivers it: spontaneous, to the window, which hands it to the
// widget under the pointer (and, for a box with the wheel focus policy, gives
// that box the focus first).
void turn_wheel(QWidget* target, int notches = 1) {
  const QPointF local(target->width() / 2.0, target->height() / 2.0);
  QWidget* top = target->window();
  const QPointF in_window = target->mapTo(top, local);
  QWheelEvent wheel(in_window, target->mapToGlobal(local), QPoint(), QPoint(0, 120 * notches),
                    Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  QSpontaneKeyEvent::setSpontaneous(&wheel);
  QApplication::instance()->notify(top->windowHandle(), &wheel);
}

// A spin box kind the filter knows only through its base class.
class UnitSpinBox : public QDoubleSpinBox {};

struct WheelForm {
  QWidget window;
  QComboBox* combo = new QComboBox;
  QSpinBox* spin = new QSpinBox;
  QDoubleSpinBox* dspin = new QDoubleSpinBox;
  UnitSpinBox* unit = new UnitSpinBox;
  QDateEdit* date = new QDateEdit(QDate(2024, 5, 10));
  QLineEdit* line = new QLineEdit("abc");
  QLineEdit* parking = new QLineEdit;  // holds the focus away from the boxes

  WheelForm() {
    auto* layout = new QVBoxLayout(&window);
    combo->addItems({"API", "USACE", "FHWA", "NGI"});
    combo->setCurrentIndex(1);
    spin->setRange(0, 100);
    spin->setValue(50);
    dspin->setRange(0, 100);
    dspin->setValue(5.0);
    unit->setRange(0, 100);
    unit->setValue(7.0);
    for (QWidget* w : std::vector<QWidget*>{combo, spin, dspin, unit, date, line, parking})
      layout->addWidget(w);
    window.show();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
  }

  void focus(QWidget* w) {
    w->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
  }
};

TEST(WheelFocus, UnfocusedBoxesKeepTheirValuesFocusedOnesChange) {
  interaction_app();
  WheelForm f;
  struct Case {
    const char* name;
    QWidget* box;
    std::function<QString()> value;
  };
  const std::vector<Case> cases = {
      {"combo", f.combo, [&] { return f.combo->currentText(); }},
      {"spin", f.spin, [&] { return QString::number(f.spin->value()); }},
      {"double spin", f.dspin, [&] { return QString::number(f.dspin->value()); }},
      {"double spin subclass", f.unit, [&] { return QString::number(f.unit->value()); }},
  };
  for (const Case& c : cases) {
    f.focus(f.parking);
    const QString before = c.value();
    turn_wheel(c.box, -1);
    QApplication::processEvents();
    EXPECT_EQ(c.value(), before) << c.name << " changed without focus";
    EXPECT_FALSE(c.box->hasFocus()) << c.name << " took the focus from the wheel";

    f.focus(c.box);
    turn_wheel(c.box, -1);
    QApplication::processEvents();
    EXPECT_NE(c.value(), before) << c.name << " ignored the wheel while focused";
  }
}

TEST(WheelFocus, OtherWidgetsReceiveTheWheelUnchanged) {
  interaction_app();
  WheelForm f;
  f.focus(f.parking);
  // A date edit is a spin box kind the rule leaves alone: the wheel reaches it
  // (it takes the focus from the wheel and steps its date).
  const QDate before = f.date->date();
  turn_wheel(f.date, 1);
  QApplication::processEvents();
  EXPECT_NE(f.date->date(), before);

  // A line edit sees the event itself: nothing consumed it on the way.
  struct Seen : QObject {
    int wheels = 0;
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::Wheel) ++wheels;
      return false;
    }
  } seen;
  f.line->installEventFilter(&seen);
  turn_wheel(f.line, 1);
  EXPECT_EQ(seen.wheels, 1);
  EXPECT_EQ(f.line->text(), "abc");
}

TEST(WheelFocus, AWheelSentToAnUnfocusedBoxItselfIsConsumedToo) {
  interaction_app();
  WheelForm f;
  f.focus(f.parking);
  const QPointF local(f.spin->width() / 2.0, f.spin->height() / 2.0);
  QWheelEvent wheel(local, f.spin->mapToGlobal(local), QPoint(), QPoint(0, 120), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(f.spin, &wheel);
  EXPECT_EQ(f.spin->value(), 50);
  f.focus(f.spin);
  QApplication::sendEvent(f.spin, &wheel);
  EXPECT_EQ(f.spin->value(), 51);
}

// Counts the paints of a widget.
struct PaintCounter : QObject {
  int paints = 0;
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) ++paints;
    return false;
  }
};

void press_alt(QWidget* target) {
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Alt, Qt::AltModifier);
  QSpontaneKeyEvent::setSpontaneous(&press);
  QApplication::instance()->notify(target, &press);
  QKeyEvent release(QEvent::KeyRelease, Qt::Key_Alt, Qt::NoModifier);
  QSpontaneKeyEvent::setSpontaneous(&release);
  QApplication::instance()->notify(target, &release);
}

TEST(Mnemonics, FirstAltTurnsUnderlinesOnAndRepaintsOnce) {
  QApplication& app = interaction_app();
  ASSERT_NE(installed_mnemonic_style(), nullptr);
  QMainWindow first;
  first.menuBar()->addMenu("&File");
  QLabel second("other window");
  first.show();
  second.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&first));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&second));
  QTest::qWait(50);

  ASSERT_FALSE(MnemonicStyle::show) << "another test pressed Alt first";
  EXPECT_EQ(app.style()->styleHint(QStyle::SH_UnderlineShortcut, nullptr, first.menuBar()), 0);

  PaintCounter first_paints, second_paints;
  first.installEventFilter(&first_paints);
  second.installEventFilter(&second_paints);
  press_alt(&first);
  QTest::qWait(50);
  EXPECT_EQ(app.style()->styleHint(QStyle::SH_UnderlineShortcut, nullptr, first.menuBar()), 1);
  // Every top-level window repaints, the one without the key press too.
  EXPECT_EQ(first_paints.paints, 1);
  EXPECT_EQ(second_paints.paints, 1);

  // A menu made afterwards is underlined as well.
  QMenu later("&Edit");
  EXPECT_EQ(later.style()->styleHint(QStyle::SH_UnderlineShortcut, nullptr, &later), 1);

  press_alt(&first);
  press_alt(&second);
  QTest::qWait(50);
  EXPECT_EQ(first_paints.paints, 1) << "a later Alt repainted";
  EXPECT_EQ(second_paints.paints, 1) << "a later Alt repainted";
  EXPECT_EQ(app.style()->styleHint(QStyle::SH_UnderlineShortcut, nullptr, first.menuBar()), 1);
}

TEST(Mnemonics, TheStyleWrapsTheLooksStyleNotTheDesktops) {
  QApplication& app = interaction_app();
  // The application started on the overriding style; the look replaced it by
  // Fusion before the proxy wrapped it.
  ASSERT_EQ(g_first_style.toLower(), "windows");
  const MnemonicStyle* style = installed_mnemonic_style();
  ASSERT_NE(style, nullptr);
  ASSERT_NE(style->baseStyle(), nullptr);
  EXPECT_EQ(style->baseStyle()->objectName().toLower(), "fusion");
  // The stylesheet stays on top of it.
  EXPECT_FALSE(app.styleSheet().isEmpty());
  // A second installation changes nothing.
  install_mnemonic_style();
  EXPECT_EQ(installed_mnemonic_style(), style);
}

TEST(Mnemonics, BeforeTheApplicationExistsNothingIsInstalled) {
  if (QCoreApplication::instance()) GTEST_SKIP() << "needs a process of its own (ctest runs one)";
  install_mnemonic_style();
  EXPECT_EQ(installed_mnemonic_style(), nullptr);
  interaction_app();  // a later call still installs
  EXPECT_NE(installed_mnemonic_style(), nullptr);
}

TEST(Mnemonics, WithoutABaseStyleTheSwitchStillAnswers) {
  // What the installation makes when the factory knows no style by the name.
  MnemonicStyle bare;
  const bool was = MnemonicStyle::show;
  MnemonicStyle::show = false;
  EXPECT_EQ(bare.styleHint(QStyle::SH_UnderlineShortcut), 0);
  MnemonicStyle::show = true;
  EXPECT_EQ(bare.styleHint(QStyle::SH_UnderlineShortcut), 1);
  MnemonicStyle::show = was;
}

std::vector<QWidget*> g_title_bar_calls;
void record_title_bar(QWidget* w) noexcept { g_title_bar_calls.push_back(w); }

TEST(TitleBar, EveryShowingOfAWindowNoneForAChild) {
  interaction_app();
  set_title_bar_step_for_test(&record_title_bar);
  g_title_bar_calls.clear();
  QWidget parent;
  auto* dialog = new QDialog(&parent);
  auto* child = new QLabel("child", &parent);
  child->hide();
  parent.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
  child->show();
  dialog->show();
  dialog->hide();
  dialog->show();
  QApplication::processEvents();
  set_title_bar_step_for_test(nullptr);
  const std::vector<QWidget*> expected{&parent, dialog, dialog};
  EXPECT_EQ(g_title_bar_calls, expected);
}

TEST(WheelFilter, InstalledOnceAsAChildOfTheApplication) {
  QApplication& app = interaction_app();
  auto* filter = app.property(app::WHEEL_FILTER_PROPERTY).value<QObject*>();
  ASSERT_NE(filter, nullptr);
  EXPECT_EQ(filter->parent(), &app);
  EXPECT_NE(dynamic_cast<WheelFocusFilter*>(filter), nullptr);
  app::create_app();
  EXPECT_EQ(app.property(app::WHEEL_FILTER_PROPERTY).value<QObject*>(), filter);
  int filters = 0;
  for (QObject* child : app.children()) filters += dynamic_cast<WheelFocusFilter*>(child) ? 1 : 0;
  EXPECT_EQ(filters, 1);
}

}  // namespace
}  // namespace tarvex::ui
