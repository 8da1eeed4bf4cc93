#pragma once
// One application-wide event filter that, one event-loop turn after any window
// is shown, names its unnamed controls (name_widgets) and, for a dialog, aligns its
// Enter-key default button (fix_default_button). No window has to ask for it,
// and a window shown again is passed again. The filter never consumes an event.
#include <QObject>

class QCoreApplication;
class QEvent;
class QWidget;

namespace tarvex::ui::accessibility {

// The filter. It keeps no state; the application owns it (it is the
// application's child named "tarvex_accessibility_filter"), since a filter that nobody holds
// would stop working without a sign.
class AccessibilityFixer : public QObject {
 public:
  using QObject::QObject;

  // Schedules a pass for a window's Show event; returns false for every event.
  bool eventFilter(QObject* obj, QEvent* ev) override;

  // Runs the two steps on one window; null does nothing. Every failure is
  // dropped: the window stays as far as the steps got and its next showing tries
  // again. A failure while naming skips the default step.
  static void fix_widget(QWidget* w);
};

// Installs the filter on the application once; later calls and a null
// application do nothing.
void install(QCoreApplication* app);

// Tests replace the naming step (to see its failures dropped, or to count
// passes); null restores name_widgets.
using NamingStep = int (*)(QWidget*);
void set_naming_step_for_test(NamingStep step);

}  // namespace tarvex::ui::accessibility
