#include "ui/kit/common/numeric_edit.h"

#include <QKeyEvent>

#include "base/numtext.h"
#include "ui/kit/common/numbers.h"
#include "ui/kit/common/select_all.h"
#include "ui/kit/common/validation_marks.h"

namespace tarvex::ui {

InitialValue::InitialValue(double value) : text_(QString::fromStdString(base::shortest(value))) {}

NumericLineEdit::NumericLineEdit(InitialValue value, QWidget* parent, NumericRange range)
    : QLineEdit(parent), range_(range) {
  setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  if (!value.text().isEmpty()) setText(value.text());
  connect(this, &QLineEdit::editingFinished, this, [this] { validate_value(true); });
  connect(this, &QLineEdit::textChanged, this, [this] { clear_error_when_valid(); });
}

NumericLineEdit& NumericLineEdit::configure_range(std::optional<double> lo_,
                                                  std::optional<double> hi_, bool allow_blank_) {
  range_ = NumericRange{lo_, hi_, allow_blank_};
  return *this;
}

NumericLineEdit& NumericLineEdit::tell_limits(std::optional<double> lo_,
                                              std::optional<double> hi_) {
  range_.told_lo = lo_;
  range_.told_hi = hi_;
  return *this;
}

std::optional<double> NumericLineEdit::numeric_value(std::optional<double> default_value) const {
  const QString text = this->text().trimmed();
  if (text.isEmpty() && range_.allow_blank) return std::nullopt;
  return to_float(text.toStdString(), default_value);
}

namespace {

// "Enter between 0 and 100. Current value: abc"
constexpr RefusalWords EDIT_WORDS{
    .lead = "Enter ",
    .between = "between ",
    .at_least = "at least ",
    .at_most = "at most ",
    .no_bounds = "a valid number",
    .current = ". Current value: ",
};

}  // namespace

bool NumericLineEdit::validate_value(bool mark) {
  const NumericVerdict verdict = judge_number(text(), range_);
  if (!mark) return verdict.acceptable;
  mark_field(this, verdict.acceptable);
  setToolTip(verdict_tooltip(verdict, range_, EDIT_WORDS));
  return verdict.acceptable;
}

void NumericLineEdit::focusInEvent(QFocusEvent* event) {
  QLineEdit::focusInEvent(event);
  const Qt::FocusReason reason = event->reason();
  if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
      reason == Qt::ShortcutFocusReason) {
    // After the focus event is fully handled; skipped if the field is gone
    // or a key is typed first.
    ClickFilter::select_all_later(this);
  }
}

void NumericLineEdit::keyPressEvent(QKeyEvent* event) {
  // Also where the application's filter is not installed.
  ClickFilter::cancel_select_all(this);
  QLineEdit::keyPressEvent(event);
}

void NumericLineEdit::clear_error_when_valid() {
  if (!field_marked(this)) return;
  if (!validate_value(false)) return;
  mark_field(this, true);
  setToolTip(QString());
}

}  // namespace tarvex::ui
