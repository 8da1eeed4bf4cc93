#pragma once
// Entering a text field selects its whole text, so the first keystroke
// replaces the old value instead of adding to it. One application event filter
// covers every line edit, spin box and editable combo box of every window:
//   - a click into a field that had no focus selects all at the mouse release,
//     unless the click itself selected something (a drag, a double click);
//   - Tab, Shift+Tab, a shortcut or the program moving the focus in selects
//     all on the next turn of the event loop;
//   - the window becoming active again selects all unless the text was edited;
//   - a click into the focused field places the caret as usual;
//   - a key typed before a pending select-all runs cancels it, so a field
//     opened by a key (a table cell's editor) keeps every key typed.
// The filter never consumes an event. GUI thread only.
#include <QObject>

class QCoreApplication;
class QEvent;
class QLineEdit;

namespace tarvex::ui {

// Dynamic property of a line edit: while true, the next mouse release on it
// selects its whole text (unset counts as false). The focus-in rule below
// raises it; the first-click rule of the forms raises it too, on a field that
// got its focus from the keyboard or the program.
inline constexpr const char* SELECT_AFTER_CLICK = "select_after_click";

// The filter. It holds no state; the marker lives on each line edit.
class ClickFilter : public QObject {
 public:
  // The text box of a watched object: the object itself when it is a line
  // edit; the inner line edit of a spin box or an editable combo box, whose
  // focus events arrive at the box itself; otherwise none (a non-editable
  // combo box, any other object, and a widget whose destruction has begun,
  // which no longer casts to its class).
  static QLineEdit* box_of(QObject* watched);
  // selectAll on le at the next turn of the event loop; skipped when le is
  // destroyed before then, or when a key is typed into it before then.
  static void select_all_later(QLineEdit* le);
  // Drops the pending select-all of le, if any: a key was typed.
  static void cancel_select_all(QLineEdit* le);

  // Tests the event type first; anything that goes wrong while a widget
  // vanishes lets the event pass. Always false.
  bool eventFilter(QObject* watched, QEvent* event) noexcept override;

 private:
  // The rules proper; always false.
  bool filter_event(QObject* watched, QEvent* event);
};

// Installs the one filter on app. It has no parent: the process-wide slot
// keeps it alive for good, and makes any later call (also with another
// application object) do nothing. The window start calls it right after
// setting the stylesheet.
void install_select_on_click(QCoreApplication& app);

// The installed filter; none before the first installation.
const ClickFilter* click_filter();

}  // namespace tarvex::ui
