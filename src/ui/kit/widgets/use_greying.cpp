/*
 * Switches form inputs between editable and greyed. apply_use looks up each editor's reason and
 * hands it to set_used, which keeps the original tooltip on the widget itself, so calls can be
 * repeated in any order.
 */
#include "ui/kit/widgets/use_greying.h"

#include <QComboBox>
#include <QVariant>

#include "ui/kit/widgets/plain_tip.h"

namespace tarvex::ui {

namespace {
constexpr const char* TIP_USED = "tip_used";
}  // namespace

void set_used(QWidget* widget, const std::optional<QString>& reason, QLabel* label) {
  // Must run before setToolTip below, or a reason would be kept as the original. An empty tooltip
  // is still a valid QVariant, so it too is stored only once.
  if (!widget->property(TIP_USED).isValid()) widget->setProperty(TIP_USED, widget->toolTip());
  const bool used = !reason.has_value();
  widget->setEnabled(used);
  QString tip;
  if (!used) {
    tip = *reason;
  } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
    tip = combo->currentText();  // choice editors show their current choice
  } else {
    tip = widget->property(TIP_USED).toString();
  }
  widget->setToolTip(plain_tip(tip));
  if (label) {
    label->setEnabled(used);
    label->setToolTip(used ? QString() : plain_tip(*reason));
  }
}

void apply_use(const FieldForm& form, const UnusedReasons& unused) {
  for (const auto& [key, editor] : form.widgets()) {
    const auto it = unused.find(key);
    // A key without a label yields a null pointer, which set_used accepts.
    set_used(editor, it == unused.end() ? std::nullopt : std::optional<QString>(it->second),
             form.field_labels().value(key));
  }
}

}  // namespace tarvex::ui
