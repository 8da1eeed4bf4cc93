/*
 * Builds a form of labelled editors from field descriptions and carries their values to and from a
 * JSON object. The constructor sorts the fields into groups, lays each group out in one or two
 * columns and passes each field to add_row, which gets an editor with its get and set functions
 * from make_widget and files them under the field's key. Reading, loading, validating and hiding
 * rows later work through those keyed tables. A snapshot taken at the end of construction lets
 * stored_value tell an untouched value from an edited one.
 */
#include "ui/kit/forms/field_form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>
#include <exception>
#include <utility>

#include "ui/kit/common/display_text.h"
#include "ui/kit/common/look.h"
#include "ui/kit/common/numeric_edit.h"

namespace tarvex::ui {

using base::Json;

namespace {

constexpr const char* DEFAULT_GROUP = "Parameters";

struct Group {
  std::string name;
  // Points into the caller's field list, so a group must not outlive that list or a change to it.
  std::vector<const FieldSpec*> fields;
};

// Groups in the order of their first fields; fields keep their order inside.
std::vector<Group> grouped_fields(const std::vector<FieldSpec>& fields) {
  std::vector<Group> groups;
  for (const FieldSpec& f : fields) {
    // The two branches differ in type, so this binds to a temporary string that lives until the
    // end of the iteration. Fields without a group join a group explicitly named "Parameters".
    const std::string& name = f.group.empty() ? DEFAULT_GROUP : f.group;
    auto it = std::find_if(groups.begin(), groups.end(),
                           [&name](const Group& g) { return g.name == name; });
    // The insertion may move the vector's storage, so the iterator is taken anew from its result
    // before the field is added.
    if (it == groups.end()) it = groups.insert(groups.end(), Group{name, {}});
    it->fields.push_back(&f);
  }
  return groups;
}

QFormLayout* new_column_layout(QWidget* holder) {
  auto* form = new QFormLayout(holder);
  form->setLabelAlignment(Qt::AlignRight);
  form->setFormAlignment(Qt::AlignLeft | Qt::AlignTop);
  // Editors keep the widths their kind gives them.
  form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
  form->setContentsMargins(10, 10, 10, 10);
  form->setHorizontalSpacing(12);
  form->setVerticalSpacing(8);
  return form;
}

QHBoxLayout* new_row_layout(QWidget* container) {
  auto* row = new QHBoxLayout(container);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(4);
  return row;
}

}  // namespace

// A build-time helper of the constructor. The widgets belong to their Qt parents; the column only
// points to them.
struct FieldForm::LayoutColumn {
  QFormLayout* form = nullptr;
  std::vector<QLabel*> labels;

  // Lines the labels up: each gets the widest text of the column, measured
  // in its own font once the stylesheet is in force, plus 6, at most
  // CAP_LABEL. Columns and groups are measured on their own.
  void fit_labels() const {
    int widest = 0;
    for (QLabel* label : labels) {
      label->ensurePolished();
      widest = std::max(widest, label->fontMetrics().horizontalAdvance(label->text()));
    }
    // A widest text of 90 px gives 96, unless CAP_LABEL is lower. Longer labels then wrap, since
    // fl turns word wrap on.
    const int width = std::min(widest + 6, CAP_LABEL);
    for (QLabel* label : labels) label->setMinimumWidth(width);
  }
};

FieldForm::FieldForm(const std::vector<FieldSpec>& fields, const Json& params, FormOptions options,
                     QWidget* parent)
    : QWidget(parent), on_change_(std::move(options.on_change)) {
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(8);

  for (const Group& group : grouped_fields(fields)) {
    // Made inside the form at once, so that a stylesheet of the form or of
    // its window already counts when the labels are measured.
    QWidget* container = options.grouped
                             ? new QGroupBox(display_text(QString::fromStdString(group.name)), this)
                             : new QWidget(this);
    const int count = static_cast<int>(group.fields.size());
    // A max_columns above 2 still gives two columns.
    const bool two_columns = count >= TWO_COLUMNS_MIN && options.max_columns >= 2;

    std::vector<LayoutColumn> columns;
    if (!two_columns) {
      columns.push_back({new_column_layout(container), {}});
    } else {
      auto* side_by_side = new QHBoxLayout(container);
      side_by_side->setContentsMargins(0, 0, 0, 0);
      side_by_side->setSpacing(14);
      for (int i = 0; i < 2; ++i) {
        auto* holder = new QWidget(container);
        columns.push_back({new_column_layout(holder), {}});
        side_by_side->addWidget(holder, 0, Qt::AlignTop);
      }
      side_by_side->addStretch(1);  // keeps the columns packed to the left
    }

    // The left column takes the extra row of an odd count.
    const int split = two_columns ? (count + 1) / 2 : count;
    // Seven fields in two columns give a split of 4: indexes 0 to 3 go left, 4 to 6 right. With
    // one column the split equals the count, so the index stays 0.
    for (int i = 0; i < count; ++i) {
      const FieldSpec& f = *group.fields[i];
      const Json* given = base::find_member(params, f.key);
      add_row(f, given ? *given : f.default_value, options.system, two_columns,
              columns[i < split ? 0 : 1]);
    }
    // Measured only after the rows are in, because addRow has by then given the labels the parent
    // whose stylesheet sets their font.
    for (const LayoutColumn& column : columns) {
      if (!column.labels.empty()) column.fit_labels();
    }
    outer->addWidget(container);
  }
  if (options.add_stretch) outer->addStretch();
  // Must come last, as it reads all editors back. It gets params without the defaults filled in,
  // so a field shown from its default has no stored value to return to.
  keep_as_unchanged(params);
}

// Pairs what the editors read back with the data they were filled from; the two can differ where
// an editor rounds. Call it only while the editors show shown_values, or stored_value would return
// data that does not belong to the value on display.
void FieldForm::keep_as_unchanged(const Json& shown_values) {
  initial_values = values();
  initial_data = shown_values.is_object() ? shown_values : Json::object();
}

// If 0.123456 was stored and its editor read back 0.12, a value of 0.12 returns 0.123456, so an
// untouched field loses no digits, while 0.13 returns 0.13. A key missing from either snapshot
// returns value itself.
Json FieldForm::stored_value(std::string_view key, const Json& value) const {
  const Json* initial = base::find_member(initial_values, key);
  const Json* stored = base::find_member(initial_data, key);
  return initial && stored && base::value_equals(value, *initial) ? *stored : value;
}

FieldForm::~FieldForm() {
  // The child editors are deleted by the QWidget base, after this class's members are gone. A
  // signal sent then, such as editingFinished on losing focus, would reach changed() with
  // on_change_ already destroyed.
  for (const auto& [key, editor] : widgets_)
    if (editor) editor->disconnect(this);
}

void FieldForm::add_row(const FieldSpec& f, const Json& value, const std::string& system,
                        bool two_columns, LayoutColumn& column) {
  FieldEditor editor = make_widget(f, value, system);
  QWidget* w = editor.widget;
  if (two_columns) {
    // Fields stay at their size hint, which for a combo box can grow with its entries. The upper
    // limit keeps a long entry from pushing the second column away.
    if (auto* box = qobject_cast<QComboBox*>(w)) {
      box->setMinimumWidth(130);
      box->setMaximumWidth(200);
    }
  }
  getters_.store(f.key, std::move(editor.get));
  setters_.store(f.key, std::move(editor.set));
  widgets_.store(f.key, w);
  // Found by its field, as a form bound to a draft names its editors.
  if (w->objectName().isEmpty()) w->setObjectName(QString::fromStdString("input_" + f.key));
  if (!f.hint.empty()) w->setToolTip(QString::fromStdString(f.hint));
  const QString unit = unit_suffix(system, f.unit);

  if (f.kind == "bool") {
    // The check box carries its label itself, across the whole row.
    auto* box = static_cast<QCheckBox*>(w);
    box->setText(display_text(QString::fromStdString(f.label)));
    auto* container = new QWidget;
    container->setMinimumHeight(FIELD_H);
    auto* row = new_row_layout(container);
    row->addWidget(box);
    row->addStretch();
    column.form->addRow(container);
    conts_.store(f.key, container);
    wire(w, f.kind);
    return;
  }

  auto* container = new QWidget;
  auto* row = new_row_layout(container);
  row->addWidget(w);
  if (!unit.isEmpty() && (f.kind == "float" || f.kind == "int")) {
    auto* unit_label = new QLabel(unit);
    unit_label->setObjectName("UnitLabel");
    row->addWidget(unit_label);
  }
  row->addStretch();
  QLabel* label = fl(f);
  column.form->addRow(label, container);
  column.labels.push_back(label);
  labels_.store(f.key, label);
  conts_.store(f.key, container);
  wire(w, f.kind);
}

QLabel* FieldForm::fl(const FieldSpec& f) {
  QString text = QString::fromStdString(f.label);
  // "p-y" must never break at its hyphen.
  text.replace("p-y", QStringLiteral("p\u2011y"));
  auto* label = new QLabel(text + ":");
  label->setObjectName("FieldLabel");
  label->setWordWrap(true);
  return label;
}

void FieldForm::wire(QWidget* w, const std::string& /*kind*/) {
  // Without a handler at construction nothing is connected.
  if (!on_change_) return;
  auto call = [this] { changed(); };
  if (auto* box = qobject_cast<QCheckBox*>(w)) {
    connect(box, &QCheckBox::toggled, this, call);
  } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
    connect(combo, &QComboBox::currentIndexChanged, this, call);
  } else if (auto* spin = qobject_cast<QSpinBox*>(w)) {
    connect(spin, &QSpinBox::valueChanged, this, call);
  } else if (auto* dspin = qobject_cast<QDoubleSpinBox*>(w)) {
    connect(dspin, &QDoubleSpinBox::valueChanged, this, call);
  } else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
    // A line edit reports when editing finishes, not at each keystroke. The signals above also
    // fire when the program sets a new value, unless they are blocked.
    connect(edit, &QLineEdit::editingFinished, this, call);
  }
}

void FieldForm::changed() {
  // Runs inside a Qt signal: nothing may escape it.
  try {
    if (on_change_) on_change_();
  } catch (const std::exception& e) {
    qWarning("Form change handler failed: %s", e.what());
  } catch (...) {
    qWarning("Form change handler failed.");
  }
}

QWidget* FieldForm::widget(std::string_view key) const { return widgets_.value(key); }

// Changes only what is seen: a hidden row still counts in values() and validate(). A check box row
// has no entry in labels_, as its text hides with the container.
bool FieldForm::set_row_visible(std::string_view key, bool visible) {
  if (!widgets_.contains(key)) return false;
  if (QLabel* label = labels_.value(key)) label->setVisible(visible);
  if (QWidget* container = conts_.value(key)) container->setVisible(visible);
  return true;
}

Json FieldForm::values() const {
  Json out = Json::object();
  for (const auto& [key, get] : getters_) out[key] = get();
  return out;
}

bool FieldForm::validate(bool mark) {
  bool ok = true;
  for (const auto& [key, w] : widgets_) {
    auto* edit = dynamic_cast<NumericLineEdit*>(w);
    // A disabled input does not apply now and must not hold the dialog up.
    if (!edit || !edit->isEnabled()) continue;
    // No early exit, so with mark set one pass reaches all wrong numeric inputs, not just the
    // first.
    if (!edit->validate_value(mark)) ok = false;
  }
  return ok;
}

// Keys missing from params leave their editors as they are, and keys without an editor are
// ignored. The snapshot of keep_as_unchanged is not renewed here.
void FieldForm::load(const Json& params) {
  for (const auto& [key, set] : setters_) {
    if (const Json* v = base::find_member(params, key)) set(*v);
  }
}

}  // namespace tarvex::ui
