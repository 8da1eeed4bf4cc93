#include "ui/dialogs/editors/editor_forms.h"

#include <QLineEdit>
#include <QShowEvent>
#include <QTimer>
#include <cmath>

#include "ui/kit/common/numeric_edit.h"
#include "ui/kit/dialog_fit/dialog_bounds.h"
#include "ui/kit/tables/slot_boundary.h"

namespace tarvex::ui {

using base::Json;

namespace {

// The window a dialog of parent is placed over: parent's own window while it
// shows, else the nearest shown window above it. A section editor opened from
// the drawing has a never-shown step dialog as its parent, whose place and
// size mean nothing; centered on that, the editor lands in the screen's corner.
QWidget* shown_window_of(QWidget* parent) {
  for (QWidget* w = parent ? parent->window() : nullptr; w;
       w = w->parentWidget() ? w->parentWidget()->window() : nullptr) {
    if (w->isVisible()) return w;
  }
  return nullptr;
}

}  // namespace

void BoundedDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  QWidget* parent = parentWidget();
  if (!event->spontaneous() && parent && !parent->window()->isVisible() &&
      !testAttribute(Qt::WA_Moved)) {
    // QDialog placed it over its hidden parent just now: over the window the
    // user sees instead (the screen's middle when none shows).
    adjustPosition(shown_window_of(parent));
    setAttribute(Qt::WA_Moved, false);  // not a place the user chose
  }
  grow_to_contents();
}

void BoundedDialog::grow_to_contents() {
  if (!isVisible()) return;
  QTimer::singleShot(0, this, [this] { at_slot_boundary([&] { fit_dialog_to_contents(this); }); });
}

InputForm::InputForm(const std::vector<Field>& fields, const Json& data, FormOptions options)
    : FieldForm(fields, data, std::move(options)), tarvex_fields(fields) {}

InputForm* input_form(const std::vector<Field>& fields, const Json& data, const std::string& system,
                      std::function<void()> callback, bool add_stretch) {
  FormOptions options;
  options.system = system;
  options.grouped = false;
  options.add_stretch = add_stretch;
  options.on_change = callback;
  auto* form = new InputForm(fields, data, std::move(options));
  if (callback) {
    // Connected after building, so building calls nothing.
    for (const auto& [key, widget] : form->widgets())
      if (auto* le = qobject_cast<QLineEdit*>(widget))
        QObject::connect(le, &QLineEdit::textChanged, form,
                         [callback](const QString&) { at_slot_boundary([&] { callback(); }); });
  }
  return form;
}

std::optional<Json> form_values(const InputForm& form) {
  Json vals = form.values();
  for (const auto& [key, value] : vals.items()) {
    if (value.is_null()) return std::nullopt;
    if (value.is_number_float() && !std::isfinite(value.get<double>())) return std::nullopt;
  }
  for (const Field& f : form.tarvex_fields) {
    const QWidget* editor = form.widget(f.key);
    auto found = vals.find(f.key);
    if (!editor || !editor->isEnabled() || found == vals.end() || !found->is_number()) continue;
    const double v = found->get<double>();
    if ((f.lo && v < *f.lo) || (f.hi && v > *f.hi)) return std::nullopt;
  }
  for (const auto& [key, widget] : form.widgets())
    if (auto* numeric = dynamic_cast<NumericLineEdit*>(widget))
      if (numeric->isEnabled() && !numeric->validate_value(false)) return std::nullopt;
  for (auto& [key, value] : vals.items()) value = form.stored_value(key, value);
  return vals;
}

std::optional<UnusableInput> first_unusable(const InputForm& form) {
  const Json vals = form.values();
  for (const Field& f : form.tarvex_fields) {
    QWidget* editor = form.widget(f.key);
    const auto found = vals.find(f.key);
    if (!editor || found == vals.end()) continue;
    const Json& value = *found;
    auto* numeric = dynamic_cast<NumericLineEdit*>(editor);
    bool unusable =
        value.is_null() || (value.is_number_float() && !std::isfinite(value.get<double>()));
    if (!unusable && editor->isEnabled() && value.is_number()) {
      const double v = value.get<double>();
      unusable = (f.lo && v < *f.lo) || (f.hi && v > *f.hi);
    }
    if (!unusable && numeric && numeric->isEnabled()) unusable = !numeric->validate_value(false);
    if (!unusable) continue;
    QString reason;
    if (numeric) {
      numeric->validate_value(true);
      reason = numeric->toolTip();
    }
    if (reason.isEmpty()) reason = QStringLiteral("Enter a valid number.");
    return UnusableInput{editor, QString::fromStdString(f.label), reason};
  }
  return std::nullopt;
}

QString numeric_refusal(const UnusableInput& input, const QString& tab) {
  QString out = "Correct the numeric input: " + input.label;
  if (!tab.isEmpty()) out += " on the " + tab + " tab";
  return out + ". " + input.reason;
}

}  // namespace tarvex::ui
