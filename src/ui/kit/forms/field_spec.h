#pragma once
// One input field of a dialog, described as data (FieldSpec), and the editor
// that every form makes for it (make_widget): the same widget, size and
// reading for a kind of field wherever it appears. Values are already in
// display units; editors format, read and store them and convert nothing.
//
// A field value is a JSON value: null (no value), a boolean, an integer, a
// real or a text. Integers and reals stay apart. Where a value is taken as a
// truth value, null, false, zero and the empty text are false and everything
// else is true (base::truthy; a non-empty text is true whatever it says).
// GUI thread only.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <QMetaType>
#include <QString>
#include <QWidget>

#include "base/json.h"
#include "model/vocabulary.h"
#include "ui/kit/common/numeric_range.h"

namespace tarvex::ui {

struct FieldSpec {
  std::string key;    // key of the value in the caller's mapping
  std::string label;  // row label
  // A quantity key of the unit table ("length", "stress", ...) or a literal
  // unit text ("°"); empty for none.
  std::string unit = {};
  std::optional<double> lo = std::nullopt;  // inclusive lower bound; none: open
  std::optional<double> hi = std::nullopt;  // inclusive upper bound; none: open
  // "bool", "choice", "int", "text", compared exactly; any other text is a
  // number field.
  std::string kind = "float";
  std::string group = {};        // title of the field's group; empty: the form's default group
  std::string hint = {};         // tooltip of the editor; empty for none
  base::Json default_value = 0;  // shown when the caller's mapping lacks the key
  // Kind "choice": (stored value, shown text) in display order.
  std::vector<std::pair<base::Json, std::string>> choices = {};
  // The field's record in the project vocabulary, or null: a number is then
  // judged by its record's range, in the field's display unit, with the
  // record's sentence; in_use adds what a shown field the analysis reads
  // must hold (the record's in_use_minimum).
  const model::FieldRecord* record = nullptr;
  bool in_use = false;
};

// The field of pattern as its vocabulary record describes it: its key,
// label, unit, kind ("bool", "int", "float", "text", "choice" with the
// choices shown as stored), default and the record itself, in use. A form
// words a label its own way by changing label afterwards. NotFoundError for
// a pattern without a record.
FieldSpec spec_of(std::string_view pattern);

// The judge of a number a field shows in system's units by its record: the
// display value converted back and judged by model::refusal, which names
// the field label where one is given (the form's own wording).
NumberRefusal field_refusal(const model::FieldRecord& record, std::string_view system, bool in_use,
                            std::string label = {});

using FieldGetter = std::function<base::Json()>;
using FieldSetter = std::function<void(const base::Json&)>;

// The editor of one field with a getter of the value it holds now and a
// setter that shows a new value. Both refer to the editor and may be used
// only while it exists. A setter changes the editor as a program change: the
// editor's change signals fire as usual.
struct FieldEditor {
  QWidget* widget = nullptr;
  FieldGetter get;
  FieldSetter set;
};

// The text shown beside a field's editor: empty for no unit, the unit
// table's label for a quantity key ("ft" for "US" and "length", the SI label
// for any system other than "US"), any other unit text unchanged.
QString unit_suffix(std::string_view system, std::string_view unit_key);

// The editor of f, made without a parent and showing value:
//   "bool"    QCheckBox without text; value as a truth value.
//   "choice"  QComboBox, 180 to 320 px wide, one item per choice with the
//             value as item data (a base::Json); the item whose value equals
//             value (base::value_equals: 20 finds 20.0, "20" does not)
//             becomes current, else the first item stays current. Its tooltip
//             follows the current text. Getter: the current item's value,
//             null without items.
//   "int"     QSpinBox without buttons over lo..hi (0..1,000,000 when open).
//             Getter: an integer. An unconvertible initial value is ignored;
//             the setter throws InputError for one (a false value shows 0).
//   "text"    QLineEdit 220 to 320 px wide; getter: the text as typed.
//   numeric   NumericLineEdit, 120 px, with lo and hi, no blank. It shows
//             fmt_num of a number and a text unchanged; its getter reads the
//             text (arithmetic allowed) as a real, null when blank or
//             unreadable, also when out of range.
FieldEditor make_widget(const FieldSpec& f, const base::Json& value, std::string_view system);

}  // namespace tarvex::ui

Q_DECLARE_METATYPE(tarvex::base::Json)
