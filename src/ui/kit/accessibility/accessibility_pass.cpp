#include "ui/kit/accessibility/accessibility_pass.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include "ui/kit/accessibility/accessible_names.h"
#include "ui/kit/accessibility/default_button.h"

namespace tarvex::ui::accessibility {

namespace {

constexpr const char* FILTER_NAME = "tarvex_accessibility_filter";

NamingStep naming_step = &name_widgets;

}  // namespace

void set_naming_step_for_test(NamingStep step) { naming_step = step ? step : &name_widgets; }

bool AccessibilityFixer::eventFilter(QObject* obj, QEvent* ev) {
  // The type first: every other event costs this one comparison.
  if (ev->type() != QEvent::Show || !obj->isWidgetType()) return false;
  auto* w = static_cast<QWidget*>(obj);
  if (!w->isWindow()) return false;
  try {
    // By the next turn Qt has laid the window out and picked its own default
    // button; the guard empties if the window is destroyed before then.
    QTimer::singleShot(0, this, [guard = QPointer<QWidget>(w)] { fix_widget(guard.data()); });
  } catch (...) {
    // Nothing may leave an event filter; this showing goes without a pass.
  }
  return false;
}

void AccessibilityFixer::fix_widget(QWidget* w) {
  if (!w) return;
  // Failures are dropped without a word: a window half named or with Qt's own
  // default button still works, and its next showing tries again.
  try {
    naming_step(w);
  } catch (...) {
    return;
  }
  try {
    fix_default_button(w);
  } catch (...) {
  }
}

void install(QCoreApplication* app) {
  if (!app || app->findChild<QObject*>(FILTER_NAME, Qt::FindDirectChildrenOnly)) return;
  auto* filter = new AccessibilityFixer(app);
  filter->setObjectName(FILTER_NAME);
  app->installEventFilter(filter);
}

}  // namespace tarvex::ui::accessibility
