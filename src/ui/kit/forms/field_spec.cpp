#include "ui/kit/forms/field_spec.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QVariant>
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

#include "base/ascii.h"
#include "base/errors.h"
#include "base/numtext.h"
#include "base/unicode_space.h"
#include "model/units.h"
#include "ui/kit/common/numbers.h"
#include "ui/kit/common/numeric_edit.h"

namespace tarvex::ui {

using base::Json;

QString unit_suffix(std::string_view system, std::string_view unit_key) {
  if (unit_key.empty()) return {};
  return QString::fromStdString(model::unit_label(system, unit_key));
}

namespace {

constexpr int INT_LO = 0;          // spin box bounds when a field leaves them open
constexpr int INT_HI = 1'000'000;  // inclusive: 1,000,000 itself is accepted

// x clamped into int's range, then truncated toward zero; x finite. Casting a
// double beyond that range (1e300) to int is undefined, hence the clamp.
int truncated(double x) {
  return static_cast<int>(std::clamp(x, double(INT_MIN), double(INT_MAX)));
}

// A spin box bound: open or not finite gives the fallback.
int int_bound(const std::optional<double>& bound, int fallback) {
  if (!bound || !std::isfinite(*bound)) return fallback;
  return truncated(*bound);
}

// The whole number of a text: one optional sign and decimal digits, white
// space around them allowed ("  12 ", "-3"); saturates at int's range.
std::optional<int> whole_number_text(std::string_view text) {
  text = base::trim_space(text);
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (text.empty()) return std::nullopt;
  long long n = 0;
  constexpr long long CAP = static_cast<long long>(INT_MAX) + 1;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    n = std::min(CAP, n * 10 + (c - '0'));
  }
  if (negative) n = -n;
  return static_cast<int>(std::clamp<long long>(n, INT_MIN, INT_MAX));
}

// v as the spin box's integer: a truth value as 0 or 1, a number truncated
// toward zero, a text holding a whole decimal number; none for anything else
// (null, other texts, NaN, infinities).
std::optional<int> whole_number_of(const Json& v) {
  switch (v.type()) {
    case Json::value_t::boolean:
      return v.get<bool>() ? 1 : 0;
    case Json::value_t::number_integer:
      return static_cast<int>(std::clamp<std::int64_t>(v.get<std::int64_t>(), INT_MIN, INT_MAX));
    case Json::value_t::number_unsigned:
      return static_cast<int>(std::min<std::uint64_t>(v.get<std::uint64_t>(), INT_MAX));
    case Json::value_t::number_float: {
      const double x = v.get<double>();
      if (!std::isfinite(x)) return std::nullopt;
      return truncated(x);
    }
    case Json::value_t::string:
      return whole_number_text(v.get_ref<const std::string&>());
    default:
      return std::nullopt;
  }
}

// The text a text field shows: a text unchanged, null as nothing, a real in
// its shortest form, anything else in its JSON form ("12", "true").
QString field_text(const Json& v) {
  if (v.is_null()) return {};
  if (v.is_string()) return QString::fromStdString(v.get<std::string>());
  if (v.is_number_float()) return QString::fromStdString(base::shortest(v.get<double>()));
  return QString::fromStdString(v.dump());
}

// The text a numeric field shows: a number in the display format, a truth
// value as 1 or 0, null as nothing, a text unchanged ("12.50" keeps its zero).
QString numeric_text(const Json& v) {
  if (v.is_null()) return {};
  if (v.is_boolean()) return v.get<bool>() ? "1" : "0";
  if (v.is_number()) {
    return QString::fromStdString(fmt_num(v.get<double>()));
  }
  if (v.is_string()) return QString::fromStdString(v.get<std::string>());
  return QString::fromStdString(v.dump());
}

// The first item whose value equals v, or -1.
int find_choice(const QComboBox* box, const Json& v) {
  for (int i = 0; i < box->count(); ++i) {
    const QVariant data = box->itemData(i);
    if (data.canConvert<Json>() && base::value_equals(data.value<Json>(), v)) return i;
  }
  return -1;
}

FieldEditor bool_editor(const Json& value) {
  auto* box = new QCheckBox;
  box->setChecked(base::truthy(value));
  return {box, [box] { return Json(box->isChecked()); },
          [box](const Json& v) { box->setChecked(base::truthy(v)); }};
}

FieldEditor choice_editor(const FieldSpec& f, const Json& value) {
  auto* box = new QComboBox;
  for (const auto& [stored, shown] : f.choices) {
    box->addItem(QString::fromStdString(shown), QVariant::fromValue(stored));
  }
  if (const int i = find_choice(box, value); i >= 0) box->setCurrentIndex(i);
  box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  box->setMinimumWidth(180);
  box->setMaximumWidth(320);
  box->setToolTip(box->currentText());
  // A caller's tooltip (a field's hint) stays until the selection changes.
  QObject::connect(box, &QComboBox::currentTextChanged, box, &QWidget::setToolTip);
  auto get = [box] {
    const int i = box->currentIndex();
    if (i < 0) return Json();
    const QVariant data = box->itemData(i);
    return data.canConvert<Json>() ? data.value<Json>() : Json();
  };
  auto set = [box](const Json& v) {
    if (const int i = find_choice(box, v); i >= 0) box->setCurrentIndex(i);
  };
  return {box, get, set};
}

FieldEditor int_editor(const FieldSpec& f, const Json& value) {
  auto* box = new QSpinBox;
  box->setRange(int_bound(f.lo, INT_LO), int_bound(f.hi, INT_HI));
  box->setButtonSymbols(QAbstractSpinBox::NoButtons);
  box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  if (const auto n = whole_number_of(value)) box->setValue(*n);
  auto set = [box](const Json& v) {
    if (!base::truthy(v)) {
      box->setValue(0);
      return;
    }
    const auto n = whole_number_of(v);
    if (!n) throw InputError("Not a whole number: " + field_text(v).toStdString());
    box->setValue(*n);
  };
  return {box, [box] { return Json(box->value()); }, set};
}

FieldEditor text_editor(const Json& value) {
  auto* edit = new QLineEdit;
  edit->setText(field_text(value));
  edit->setMinimumWidth(220);
  edit->setMaximumWidth(320);
  return {edit, [edit] { return Json(edit->text().toStdString()); },
          [edit](const Json& v) { edit->setText(field_text(v)); }};
}

FieldEditor numeric_editor(const FieldSpec& f, const Json& value, std::string_view system) {
  NumericRange range{.lo = f.lo, .hi = f.hi, .allow_blank = false};
  if (f.record != nullptr) range.refusal = field_refusal(*f.record, system, f.in_use, f.label);
  auto* edit = new NumericLineEdit(numeric_text(value), nullptr, range);
  edit->setFixedWidth(120);
  auto get = [edit] {
    const std::optional<double> x = edit->numeric_value();
    if (!x) return Json();
    return Json(*x);
  };
  auto set = [edit](const Json& v) { edit->setText(numeric_text(v)); };
  return {edit, get, set};
}

}  // namespace

FieldSpec spec_of(std::string_view pattern) {
  const model::FieldRecord& r = model::field(pattern);
  FieldSpec f{std::string(r.key()), r.label, r.unit};
  f.default_value = r.fallback;
  f.record = &r;
  f.in_use = true;
  switch (r.kind) {
    case model::FieldKind::flag:
      f.kind = "bool";
      break;
    case model::FieldKind::integer:
      // A spin box holds its range itself.
      f.kind = "int";
      f.lo = r.range.lo;
      f.hi = r.range.hi;
      break;
    case model::FieldKind::text:
      f.kind = "text";
      break;
    case model::FieldKind::choice:
      f.kind = "choice";
      for (const std::string& c : r.choices) f.choices.emplace_back(Json(c), c);
      break;
    default:
      f.kind = "float";
  }
  return f;
}

NumberRefusal field_refusal(const model::FieldRecord& record, std::string_view system, bool in_use,
                            std::string label) {
  return [&record, system = std::string(system), in_use, label = std::move(label)](double shown) {
    const double stored = record.converts() ? shown / model::factor(system, record.unit) : shown;
    std::optional<std::string> refused =
        model::refusal(record, Json(stored), system, model::FieldPlace{{}, in_use, label});
    // A record's own sentence that names no number ("... within the
    // embedded pile.") is followed by the limit to type.
    const std::string& sentence = record.range.sentence;
    if (refused && *refused == sentence &&
        std::none_of(sentence.begin(), sentence.end(), base::is_ascii_digit))
      if (const std::string limits = model::range_words(record, system); !limits.empty())
        *refused +=
            (limits.rfind("greater", 0) == 0 || limits.rfind("below", 0) == 0 ? " Enter a value "
                                                                              : " Enter ") +
            limits + ".";
    return refused;
  };
}

FieldEditor make_widget(const FieldSpec& f, const Json& value, std::string_view system) {
  if (f.kind == "bool") return bool_editor(value);
  if (f.kind == "choice") return choice_editor(f, value);
  if (f.kind == "int") return int_editor(f, value);
  if (f.kind == "text") return text_editor(value);
  return numeric_editor(f, value, system);
}

}  // namespace tarvex::ui
