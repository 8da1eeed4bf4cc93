#pragma once
// The single-line numeric field of the window. To layouts, forms and code that
// reads or sets its text it is an ordinary QLineEdit; in addition it knows an
// optional inclusive range and whether it may stay blank, reads its number
// through to_float, and checks itself when editing finishes: a refused text
// gets the error mark ("invalid") and a tooltip saying what is expected. The
// mark is never set while the user types, and drops as soon as the text
// becomes acceptable. Entering the field by Tab, Backtab or a shortcut selects
// its whole text, so that typing replaces the value (unless a key was typed
// first: the key that opened a cell editor stays). GUI thread only.
#include <charconv>
#include <concepts>
#include <optional>
#include <string>
#include <utility>

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QString>

#include "ui/kit/common/numeric_range.h"

namespace tarvex::ui {

// A field's initial content: none, text (used unchanged; callers pass display
// text made by fmt_num), an integer (its digits) or a double (its shortest
// text that reads back: "0.1", "200000.0", "1e-05", "1e+16").
class InitialValue {
 public:
  InitialValue() = default;
  InitialValue(std::nullopt_t) {}
  InitialValue(QString text) : text_(std::move(text)) {}
  InitialValue(const char* text) : text_(text ? QString::fromUtf8(text) : QString()) {}
  InitialValue(const std::string& text) : text_(QString::fromStdString(text)) {}
  InitialValue(double value);
  template <std::integral T>
  requires(!std::same_as<T, bool>) InitialValue(T value) {
    char buf[24];
    text_ = QString::fromLatin1(buf, std::to_chars(buf, buf + sizeof buf, value).ptr - buf);
  }

  const QString& text() const { return text_; }

 private:
  QString text_;
};

class NumericLineEdit : public QLineEdit {
 public:
  // The range is given by name: NumericLineEdit("5", parent, {.lo = 0, .hi = 10}).
  // No check runs here, and the field sets no size of its own.
  explicit NumericLineEdit(InitialValue value = {}, QWidget* parent = nullptr,
                           NumericRange range = {});
  // A template, so that a literal 0 is the value 0 and not a null parent.
  template <std::derived_from<QWidget> W>
  explicit NumericLineEdit(W* parent, NumericRange range = {})
      : NumericLineEdit(InitialValue(), parent, range) {}

  // Replaces all three settings (a setting left out goes back to its default)
  // and returns the field. Runs no check: mark and tooltip stay as they are.
  NumericLineEdit& configure_range(std::optional<double> lo_ = {}, std::optional<double> hi_ = {},
                                   bool allow_blank_ = false);

  // The limits its refusal tells instead of the range's (NumericRange's
  // told_lo, told_hi); set after configure_range, which forgets them.
  NumericLineEdit& tell_limits(std::optional<double> lo_, std::optional<double> hi_);

  // The field's number: none for blank text when blanks are allowed, else
  // to_float of the text with default_value. Checks neither range nor grouping.
  std::optional<double> numeric_value(std::optional<double> default_value = std::nullopt) const;

  // Whether the text is acceptable; with mark, also shows the verdict: the
  // error mark and a tooltip ("Enter between 0 and 100. Current value: abc",
  // the ambiguity message, or empty when acceptable).
  bool validate_value(bool mark = true);

  const std::optional<double>& num_lo() const { return range_.lo; }
  const std::optional<double>& num_hi() const { return range_.hi; }
  bool num_allow_blank() const { return range_.allow_blank; }

 protected:
  void focusInEvent(QFocusEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  // Text changes clear a mark once the text is acceptable; they never set one.
  void clear_error_when_valid();

  NumericRange range_;
};

}  // namespace tarvex::ui
