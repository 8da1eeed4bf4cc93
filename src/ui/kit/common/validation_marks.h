#pragma once
// How the window shows a wrong input, the same way everywhere.
//
// A line edit is marked through its dynamic property "invalid", which the
// application stylesheet draws as a red border on a pale red field. A table
// cell is marked with the error colors of a colour mapping, a tooltip and its
// message under CELL_ERROR_ROLE. On top of the field mark: live validation of
// a plain line edit that must hold a number, and a modal run of a dialog that
// then schedules the dialog's deletion. GUI thread only.
#include <concepts>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include <QColor>
#include <QDialog>
#include <QLineEdit>
#include <QString>
#include <QTableWidgetItem>

#include "base/errors.h"

namespace tarvex::ui {

// Item data role holding the message of a table cell in error.
inline constexpr int CELL_ERROR_ROLE = 329;

// True while the line edit carries the error mark ("invalid" is true).
bool field_marked(const QLineEdit* le);

// Sets "invalid" to !ok and re-polishes le so the stylesheet draws the new
// state; does nothing when the property already holds that value (a field
// never marked has no property, so its first call always goes on). Cheap
// enough for every keystroke.
void mark_field(QLineEdit* le, bool ok);

namespace detail {
QColor color_value(std::string_view text);
QColor color_value(const char* text);
QColor color_value(const QString& text);
inline QColor color_value(const QColor& paint_color) { return paint_color; }

// The colour under key in a mapping of colour texts (std::map, QMap ...).
template <class Mapping>
QColor mapped_color(const Mapping& pal, const char* key) {
  const auto it = pal.find(key);
  if (it == pal.end()) throw NotFoundError("The colour mapping has no " + std::string(key) + ".");
  if constexpr (requires { it->second; }) {
    return color_value(it->second);
  } else {
    return color_value(it.value());
  }
}

using ColorLookup = std::function<QColor(const char* key)>;
void mark_cell_error(QTableWidgetItem* item, const QString& msg, const ColorLookup& paint_color);
}  // namespace detail

// Marks a table cell as refused: msg under CELL_ERROR_ROLE and as tooltip,
// background pal["error_bg"], text colour pal["error"]. The cell's table, if
// any, has its signals blocked meanwhile (marking is no edit of the value: no
// itemChanged) and gets back its earlier blocking state on every path, also
// when pal lacks a key (NotFoundError).
template <class Mapping>
void mark_cell_error(QTableWidgetItem* item, const QString& msg, const Mapping& pal) {
  detail::mark_cell_error(item, msg,
                          [&pal](const char* key) { return detail::mapped_color(pal, key); });
}

// Removes the mark of mark_cell_error, under the same signal blocking: no
// error message, no background or text colour of the cell's own (also one it
// had before it was marked), an empty tooltip.
void clear_cell_error(QTableWidgetItem* item);

// Live validation of a plain line edit that must hold a number within the
// optional inclusive bounds. Returns check, which judges the trimmed text
// (blank when allowed, else to_float, ambiguous_number and the bounds), marks the
// field, sets its tooltip ("Value must be between 0 and 10.  Current: 12") and
// returns the verdict. check runs when editing finishes; while the field is
// marked it also runs at every text change, so the mark clears as soon as the
// text is acceptable. on_change runs after every change of the text, typed or
// set by the program. Nothing is checked now. The handlers end with le; check
// called after that answers false.
std::function<bool()> attach_float_validation(QLineEdit* le, std::optional<double> lo = {},
                                              std::optional<double> hi = {},
                                              bool allow_blank = false,
                                              std::function<void()> on_change = {});

// Runs dlg modally and returns exec's result code. Afterwards the dialog is
// scheduled for deletion: the caller can still read its fields now, and it is
// gone after the next turn of the event loop. A dialog that deleted itself
// during the run is skipped.
int run_modal(QDialog* dlg);

}  // namespace tarvex::ui
