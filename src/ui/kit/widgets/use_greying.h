#pragma once
// Greying of the inputs that the analysis does not read with the current
// settings. A greyed input is disabled and tells why in its tooltip; when a
// setting makes the analysis read it again it comes back editable with the
// tooltip it had before it was first greyed. The value it holds is never
// touched, so a greyed input keeps its stored value. Colors come from the
// stylesheet's disabled look. GUI thread only.
#include <QLabel>
#include <QString>
#include <QWidget>
#include <map>
#include <optional>
#include <string>

#include "ui/kit/forms/field_form.h"

namespace tarvex::ui {

// Field key -> why the analysis does not read that input now.
using UnusedReasons = std::map<std::string, QString, std::less<>>;

// Greys widget with reason as its tooltip (any text, an empty one included),
// or makes it used again when reason is none. The widget's tooltip before the
// first call is kept in its dynamic property "tip_used" and never replaced;
// a used widget gets it back, except a combo box, which shows its current
// choice. A given label is enabled or disabled with the widget and gets the
// reason as tooltip, or none when used (its own earlier tooltip is not kept).
// Every tooltip passes through plain_tip.
void set_used(QWidget* widget, const std::optional<QString>& reason = std::nullopt,
              QLabel* label = nullptr);

// set_used for every editor of form, in the form's order, with its row label
// and the reason that unused gives for its key (none: used). Keys the form
// lacks are ignored.
void apply_use(const FieldForm& form, const UnusedReasons& unused);

}  // namespace tarvex::ui
