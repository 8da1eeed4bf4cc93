#pragma once
// Which push button Enter presses in a dialog. Qt makes the first auto-default
// button of the focus chain the default while a dialog without an explicit
// default is shown, and that is often a side button ("Other formats…"). These
// functions pick the button that confirms the dialog and make it the default,
// or clear every default where the dialog has nothing Enter should press.
// Auto-default flags are never changed, so Enter on a focused button still
// presses that button. GUI thread only; nothing is kept between calls.
#include <QList>
#include <QString>
#include <optional>

class QAbstractButton;
class QDialog;
class QPushButton;
class QWidget;

namespace tarvex::ui::accessibility {

// Texts of a main button, in priority order, compared after button_text.
inline constexpr const char* MAIN_BUTTON_TEXTS[] = {"OK", "Apply", "=", "Find Next"};
// Texts of a close button, of equal rank.
inline constexpr const char* CLOSE_TEXTS[] = {"Close", "Close Window"};

// The button's text with every "&" removed and trimmed: "&&Save && Close " gives
// "Save  Close" (a literal ampersand leaves its two neighbouring blanks).
QString button_text(const QAbstractButton* b);

// The push buttons of d that may become its default: descendants whose window is
// d itself and that are visible relative to d, in depth-first child order.
// Disabled buttons count; buttons of a nested dialog do not.
QList<QPushButton*> candidate_buttons(const QDialog* d);

// True when d holds a field where Enter could be pressed: a visible, enabled line
// edit or text edit that is not read-only, or any visible, enabled spin box (read
// only or not), of d's own window. The inner line edit makes an editable combo
// box count.
bool has_input_field(const QDialog* d);

// The button that confirms d, or null: an accept, yes or apply button of the
// first visible button box that has one; else "OK", "Apply", "=", "Find Next" by
// text (the text's rank outranks the button's place); else, when d has no input
// field, its first "Close" or "Close Window" button. given_buttons is the candidate list
// when the caller has it already.
QPushButton* main_button(const QDialog* d,
                         const std::optional<QList<QPushButton*>>& given_buttons = std::nullopt);

// Makes the main button of a dialog its default and returns its cleaned text;
// where there is no main button that may take Enter, clears every other default
// and returns "". Message boxes, file, input and progress dialogs, widgets that
// are not dialogs and dialogs without visible push buttons are left alone ("").
QString fix_default_button(QWidget* d);

}  // namespace tarvex::ui::accessibility
