#include "ui/kit/common/validation_marks.h"

#include <exception>
#include <memory>

#include <QBrush>
#include <QPointer>
#include <QSignalBlocker>
#include <QStyle>
#include <QTableWidget>
#include <QVariant>
#include <QtGlobal>

#include "ui/kit/common/numeric_range.h"

namespace tarvex::ui {

bool field_marked(const QLineEdit* le) { return le->property("invalid") == QVariant(true); }

void mark_field(QLineEdit* le, bool ok) {
  const QVariant mark(!ok);
  if (le->property("invalid") == mark) return;
  le->setProperty("invalid", mark);
  // A changed dynamic property alone does not restyle the widget.
  QStyle* style = le->style();
  style->unpolish(le);
  style->polish(le);
}

namespace detail {

QColor color_value(std::string_view text) {
  return QColor(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}
QColor color_value(const char* text) { return color_value(std::string_view(text)); }
QColor color_value(const QString& text) { return QColor(text); }

void mark_cell_error(QTableWidgetItem* item, const QString& msg, const ColorLookup& paint_color) {
  // Restores the caller's blocking state, not simply "unblocked".
  const QSignalBlocker blocked(item->tableWidget());
  item->setData(CELL_ERROR_ROLE, msg);
  item->setBackground(QBrush(paint_color("error_bg")));
  item->setForeground(QBrush(paint_color("error")));
  item->setToolTip(msg);
}

}  // namespace detail

void clear_cell_error(QTableWidgetItem* item) {
  const QSignalBlocker blocked(item->tableWidget());
  item->setData(CELL_ERROR_ROLE, QVariant());
  item->setData(Qt::BackgroundRole, QVariant());
  item->setData(Qt::ForegroundRole, QVariant());
  item->setToolTip(QString());
}

namespace {

// "Value must be between 0 and 10.  Current: 12"
constexpr RefusalWords MARK_WORDS{
    .lead = "Value",
    .between = " must be between ",
    .at_least = " must be \u2265 ",
    .at_most = " must be \u2264 ",
    .no_bounds = " is not a valid number",
    .current = ".  Current: ",
};

struct FloatValidation {
  QPointer<QLineEdit> le;
  NumericRange range;
  std::function<void()> on_change;

  bool check() const {
    if (!le) return false;
    const NumericVerdict verdict = judge_number(le->text(), range);
    mark_field(le, verdict.acceptable);
    le->setToolTip(verdict_tooltip(verdict, range, MARK_WORDS));
    return verdict.acceptable;
  }

  void on_text() const {
    if (le && field_marked(le)) check();
    if (!on_change) return;
    // The caller's operation runs inside a Qt signal: nothing may escape it.
    try {
      on_change();
    } catch (const std::exception& e) {
      qWarning("Field change handler failed: %s", e.what());
    } catch (...) {
      qWarning("Field change handler failed.");
    }
  }
};

}  // namespace

std::function<bool()> attach_float_validation(QLineEdit* le, std::optional<double> lo,
                                              std::optional<double> hi, bool allow_blank,
                                              std::function<void()> on_change) {
  auto state = std::make_shared<const FloatValidation>(
      FloatValidation{le, NumericRange{lo, hi, allow_blank}, std::move(on_change)});
  QObject::connect(le, &QLineEdit::textChanged, le, [state](const QString&) { state->on_text(); });
  QObject::connect(le, &QLineEdit::editingFinished, le, [state] { state->check(); });
  return [state] { return state->check(); };
}

int run_modal(QDialog* dlg) {
  QPointer<QDialog> alive(dlg);
  // Scheduled on every way out; a dialog that deleted itself is skipped.
  struct DeleteAfterwards {
    QPointer<QDialog>& dialog;
    ~DeleteAfterwards() {
      if (dialog) dialog->deleteLater();
    }
  } delete_afterwards{alive};
  return dlg->exec();
}

}  // namespace tarvex::ui
