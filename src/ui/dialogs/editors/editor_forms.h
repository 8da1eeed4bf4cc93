#pragma once
// What the input editor dialogs share: a dialog base that refits itself to
// its screen at every show (BoundedDialog), the field record of an editor
// form (Field), the form built over one dictionary of display-unit values
// (input_form) and its one checked read (form_values), which gives back
// every stored number the user left alone exactly as it was. GUI thread only.
#include <QDialog>
#include <QString>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/json.h"
#include "ui/kit/forms/field_form.h"
#include "ui/kit/forms/field_spec.h"

class QShowEvent;

namespace tarvex::ui {

class BoundedDialog : public QDialog {
 public:
  using QDialog::QDialog;

 protected:
  // After the base's show handling, a fit to the screen on the next turn of
  // the event loop; at every show, not only the first.
  void showEvent(QShowEvent* event) override;
  // For contents that grew while the dialog shows (another type's inputs, a
  // hint shown): on the next turn of the event loop, once the layout has
  // settled, the dialog grows to them within its screen, as at its show. It
  // never shrinks. Nothing while it is hidden.
  void grow_to_contents();
};

// One input of an editor form, written positionally as key, label, unit,
// lo, hi, with the rest by name.
using Field = FieldSpec;

// A form of input_form: the form with what it was built from.
class InputForm : public FieldForm {
 public:
  InputForm(const std::vector<Field>& fields, const base::Json& data, FormOptions options);

  std::vector<Field> tarvex_fields;
};

// A form without parent over data (display units of system): one untitled
// block, no stretch unless asked. callback runs after every change of an
// input: each change of a line edit's text, the end of its editing, and each
// change of a list, spin box or check box; never while the form is built.
InputForm* input_form(const std::vector<Field>& fields, const base::Json& data,
                      const std::string& system, std::function<void()> callback = {},
                      bool add_stretch = false);

// The form's values by key, or none when any input is unusable: a blank,
// unreadable or non-finite number (greyed or not), a number outside its
// inclusive bounds in an enabled input, or an enabled numeric editor whose
// own check fails (checked without marking it). A value still equal to its
// initial one comes back as the stored value it was built from.
std::optional<base::Json> form_values(const InputForm& form);

// The first input, in field order, that makes form_values refuse the form:
// its editor, its label and why, in the numeric field's words ("Enter at
// least 1e-06. Current value: 0"); its numeric editor is marked. None when
// every input is usable.
struct UnusableInput {
  QWidget* editor = nullptr;
  QString label;
  QString reason;
};
std::optional<UnusableInput> first_unusable(const InputForm& form);

// The refusal that names it: "Correct the numeric input: Length on the
// Dimensions tab. Enter at least 1e-06. Current value: 0" (no tab: without
// " on the ... tab").
QString numeric_refusal(const UnusableInput& input, const QString& tab = QString());

}  // namespace tarvex::ui
