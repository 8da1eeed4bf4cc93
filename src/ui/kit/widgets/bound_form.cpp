#include "ui/kit/widgets/bound_form.h"

#include <QLineEdit>
#include <QStyle>
#include <QVariant>
#include <cmath>
#include <exception>
#include <optional>
#include <utility>

#include "base/errors.h"
#include "ui/kit/common/numbers.h"
#include "ui/kit/common/numeric_edit.h"

namespace tarvex::ui {

using base::Json;

namespace {

// One field description being read; null members read as absent.
struct Description {
  const Json& d;
  std::string key;  // the field's key, for messages; empty until read

  const Json* given(std::string_view member) const {
    const Json* v = base::find_member(d, member);
    return v && !v->is_null() ? v : nullptr;
  }

  [[noreturn]] void wrong(std::string_view member, const char* what) const {
    const std::string field = key.empty() ? "a form field" : "the form field " + key;
    throw WrongTypeError("The \"" + std::string(member) + "\" of " + field + " must be " + what + ".");
  }

  std::string required_text(std::string_view member) const {
    const Json* v = given(member);
    if (!v) throw NotFoundError("A form field needs a \"" + std::string(member) + "\".");
    if (!v->is_string()) wrong(member, "a text");
    return v->get<std::string>();
  }

  std::string text(std::string_view member) const {
    const Json* v = given(member);
    if (!v) return {};
    if (!v->is_string()) wrong(member, "a text");
    return v->get<std::string>();
  }

  std::optional<double> number(std::string_view member) const {
    const Json* v = given(member);
    if (!v) return std::nullopt;
    if (!v->is_number()) wrong(member, "a number");
    return v->get<double>();
  }

  std::vector<std::pair<Json, std::string>> choices() const {
    std::vector<std::pair<Json, std::string>> out;
    const Json* list = given("choices");
    if (!list) return out;
    if (!list->is_array()) wrong("choices", "a list");
    for (const Json& c : *list) {
      if (c.is_array() && c.size() == 2) {
        out.emplace_back(c[0], choice_text(c[1]));
      } else {
        out.emplace_back(c, choice_text(c));
      }
    }
    return out;
  }

  // How a choice value reads in its list: a text as written, a real as the
  // window shows numbers, anything else in its JSON form.
  static std::string choice_text(const Json& v) {
    if (v.is_string()) return v.get<std::string>();
    if (v.is_number_float()) return fmt_num(v.get<double>());
    return v.dump();
  }
};

FieldSpec field_spec(const Json& description) {
  if (!description.is_object()) throw WrongTypeError("A form field must be described by a mapping.");
  Description d{description, {}};
  // A field of the vocabulary starts from its record; what is given wins.
  const std::string pattern = d.text("field");
  FieldSpec f = pattern.empty() ? FieldSpec{} : spec_of(pattern);
  if (pattern.empty() || d.given("key")) f.key = d.required_text("key");
  d.key = f.key;
  if (pattern.empty() || d.given("label")) f.label = d.required_text("label");
  if (pattern.empty() || d.given("unit") || d.given("suffix")) {
    f.unit = d.text("unit");
    if (f.unit.empty()) f.unit = d.text("suffix");
  }
  if (pattern.empty() || d.given("lo")) f.lo = d.number("lo");
  if (pattern.empty() || d.given("hi")) f.hi = d.number("hi");
  if (d.given("choices")) f.choices = d.choices();
  if (!f.choices.empty()) {
    f.kind = "choice";
  } else if (d.given("kind")) {
    f.kind = d.text("kind");
  }
  f.hint = d.text("tip");
  f.default_value = 0;
  f.group = "";
  return f;
}

std::vector<FieldSpec> field_specs(const Json& data, const std::vector<Json>& fields) {
  if (!data.is_object()) throw WrongTypeError("A bound form needs a mapping of values.");
  std::vector<FieldSpec> out;
  out.reserve(fields.size());
  for (const Json& d : fields) out.push_back(field_spec(d));
  return out;
}

// Sets the "invalid" property that store keeps on every editor, and gives
// the editor its style again when its look changes, so that the stylesheet
// draws a refused number red at once and the field's own check later finds
// the mark in place. No property and false look alike: the first store of a
// fresh form restyles nothing, which keeps its first keystroke quick.
void set_mark(QWidget* w, bool ok) {
  const bool refused = !ok;
  const QVariant old = w->property("invalid");
  if (old == QVariant(refused)) return;
  w->setProperty("invalid", refused);
  if ((old == QVariant(true)) == refused) return;
  QStyle* style = w->style();
  style->unpolish(w);
  style->polish(w);
}

}  // namespace

BoundForm::BoundForm(Json& data_, std::vector<Json> fields_, const std::string& system,
                     std::function<void()> changed_)
    : FieldForm(field_specs(data_, fields_), data_,
                {.system = system,
                 .grouped = false,
                 .on_change = [this] { store(); },
                 .add_stretch = false}),
      data(data_),
      fields(std::move(fields_)),
      changed(changed_ ? std::move(changed_) : [] {}),
      editors(widgets_) {
  for (const auto& [key, editor] : editors) {
    editor->setObjectName(QString::fromStdString("input_" + key));
    // Every keystroke stores, not only the end of editing.
    if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
      connect(edit, &QLineEdit::textChanged, this, [this] { store_from_signal(); });
    }
  }
}

BoundForm::~BoundForm() {
  for (const auto& [key, editor] : editors) editor->disconnect(this);
}

bool BoundForm::accept_form(QWidget* w, const Json& value) {
  if (value.is_null()) return false;
  if (value.is_number_float() && !std::isfinite(value.get<double>())) return false;
  auto* numeric = dynamic_cast<NumericLineEdit*>(w);
  return !numeric || !numeric->isEnabled() || numeric->validate_value(false);
}

void BoundForm::store() {
  const Json current = values();
  for (const auto& [key, value] : current.items()) {
    QWidget* editor = editors.value(key);
    const bool ok = accept_form(editor, value);
    set_mark(editor, ok);
    if (!ok) continue;  // data keeps the last accepted value
    // An editor that still reads its first value writes back the stored
    // value exactly, not the rounded number it shows.
    data[key] = stored_value(key, value);
  }
  changed();
}

bool BoundForm::valid() {
  store();
  for (const auto& [key, editor] : editors) {
    auto* numeric = dynamic_cast<NumericLineEdit*>(editor);
    if (numeric && numeric->isEnabled()) numeric->validate_value(true);
  }
  for (const auto& [key, editor] : editors) {
    if (editor->isEnabled() && editor->property("invalid") == QVariant(true)) return false;
  }
  return true;
}

void BoundForm::store_from_signal() {
  // Runs inside a Qt signal: nothing may escape it.
  try {
    store();
  } catch (const std::exception& e) {
    qWarning("Form change handler failed: %s", e.what());
  } catch (...) {
    qWarning("Form change handler failed.");
  }
}

}  // namespace tarvex::ui
