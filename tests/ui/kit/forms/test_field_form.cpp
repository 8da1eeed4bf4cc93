// The field form: groups and columns, rows and their labels, unit labels,
// label widths per column, values and loading, validation, hiding rows and
// the change callback.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>
#include <QTest>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "base/errors.h"
#include "ui/kit/forms/helpers.h"
#include "ui/kit/common/look.h"
#include "ui/kit/common/numeric_edit.h"
#include "ui/kit/common/validation_marks.h"
#include "ui/kit/forms/field_form.h"

using namespace tarvex::ui;
using tarvex::InputError;
using tarvex::base::Json;

namespace {

class Form : public ::testing::Test {
 protected:
  // Runs once before the first form is built. Several tests below measure label fonts, which
  // depend on the application's style.
  static void SetUpTestSuite() { tarvex::testing::styled_app(); }
};

// n numeric fields "f0", "f1", ... in one group.
std::vector<FieldSpec> numbered(int n, const std::string& group = "") {
  // The specs name no kind, which gives numeric editors. With an empty group they all land in the
  // one "Parameters" block.
  std::vector<FieldSpec> out;
  for (int i = 0; i < n; ++i) {
    out.push_back(
        {.key = "f" + std::to_string(i), .label = "Field " + std::to_string(i), .group = group});
  }
  return out;
}

// The group boxes (or plain blocks) of the form, top to bottom.
std::vector<QWidget*> blocks(const FieldForm& form) {
  std::vector<QWidget*> out;
  QLayout* outer = form.layout();
  for (int i = 0; i < outer->count(); ++i) {
    // The stretch at the end of the form is a spacer item without a widget, so it is skipped and
    // the result counts groups only.
    if (QWidget* w = outer->itemAt(i)->widget()) out.push_back(w);
  }
  return out;
}

// The column layouts of a block, left to right.
std::vector<QFormLayout*> columns(QWidget* block) {
  // A block with one column has the form layout directly on it. With two, the block lays out
  // holder widgets side by side, and each holder has a form layout of its own.
  if (auto* form = qobject_cast<QFormLayout*>(block->layout())) return {form};
  std::vector<QFormLayout*> out;
  QLayout* side_by_side = block->layout();
  for (int i = 0; i < side_by_side->count(); ++i) {
    if (QWidget* holder = side_by_side->itemAt(i)->widget()) {
      out.push_back(qobject_cast<QFormLayout*>(holder->layout()));
    }
  }
  return out;
}

// Counts layout rows, so a check box row that spans the whole column counts like a labelled one.
std::vector<int> rows_per_column(QWidget* block) {
  std::vector<int> out;
  for (QFormLayout* c : columns(block)) out.push_back(c->rowCount());
  return out;
}

// The column layout that holds the row label of key.
QFormLayout* column_of(const FieldForm& form, const std::string& key) {
  // value() gives nullptr for a key without a label. That covers check box fields as well as
  // unknown keys, so this helper cannot locate a check box's column.
  QLabel* label = form.field_labels().value(key);
  // A layout makes its widgets children of the widget it is set on, so the label's parent is the
  // block or the column's holder.
  return label ? qobject_cast<QFormLayout*>(label->parentWidget()->layout()) : nullptr;
}

// The unit label beside key's editor, or nullptr.
QLabel* unit_label(const FieldForm& form, const std::string& key) {
  // The key must belong to the form, because widget() gives nullptr for others. The search starts
  // at the container of this one row, so it cannot pick up another row's unit.
  return form.widget(key)->parentWidget()->findChild<QLabel*>("UnitLabel");
}

// A property that was never set is an empty QVariant and unequal to true, so a field that was
// never validated counts as unmarked.
bool marked(const QWidget* w) { return w->property("invalid") == QVariant(true); }

}  // namespace

// Eight fields are the least that split, and an odd count puts the extra one on the left: 9 gives
// 5 and 4. A max_columns of 0 or -1 acts as 1, and anything above 2 acts as 2.
TEST_F(Form, ColumnsBySize) {
  struct Row {
    int fields;
    int max_columns;
    std::vector<int> rows;
  };
  const Row rows[] = {
      {8, 2, {4, 4}},  {9, 2, {5, 4}}, {7, 2, {7}},  {1, 2, {1}},
      {16, 2, {8, 8}}, {8, 1, {8}},    {9, 1, {9}},  {8, 3, {4, 4}},  // 3 behaves as 2
      {9, 5, {5, 4}},  {8, 0, {8}},    {8, -1, {8}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::to_string(r.fields) + " fields, max_columns " +
                 std::to_string(r.max_columns));
    FieldForm form(numbered(r.fields), Json::object(), {.max_columns = r.max_columns});
    const auto b = blocks(form);
    ASSERT_EQ(b.size(), 1u);
    EXPECT_EQ(rows_per_column(b[0]), r.rows);
  }
}

TEST_F(Form, TwoColumnsSplitInOrder) {
  // No options are passed, so this also shows that two columns are allowed by default.
  FieldForm form(numbered(9), Json::object());
  const auto c = columns(blocks(form)[0]);
  ASSERT_EQ(c.size(), 2u);
  for (int i = 0; i < 9; ++i) {
    const std::string key = "f" + std::to_string(i);
    // Nine fields split after the fifth: f0 to f4 go left and f5 to f8 right, so filling runs down
    // a column and not across.
    EXPECT_EQ(column_of(form, key), c[i < 5 ? 0 : 1]) << key;
  }
  // Rows keep the field order inside each column.
  EXPECT_EQ(c[1]->itemAt(0, QFormLayout::LabelRole)->widget(), form.field_labels().value("f5"));
  // The right column has four rows, so row 3 is its last.
  EXPECT_EQ(c[1]->itemAt(3, QFormLayout::LabelRole)->widget(), form.field_labels().value("f8"));
}

// "A" comes back after "B" has begun, and its second field joins the first "A" block instead of
// opening another. A field without a group goes under the title "Parameters".
TEST_F(Form, GroupsInOrderOfFirstField) {
  const std::vector<FieldSpec> fields = {
      {.key = "a", .label = "A one", .group = "A"},
      {.key = "b", .label = "B one", .group = "B"},
      {.key = "c", .label = "A two", .group = "A"},
      {.key = "d", .label = "Loose"},
  };
  FieldForm form(fields, Json::object());
  const auto b = blocks(form);
  ASSERT_EQ(b.size(), 3u);
  std::vector<QString> titles;
  for (QWidget* w : b) titles.push_back(qobject_cast<QGroupBox*>(w)->title());
  EXPECT_EQ(titles, (std::vector<QString>{"A", "B", "Parameters"}));
  EXPECT_EQ(rows_per_column(b[0]), std::vector<int>{2});
  EXPECT_EQ(column_of(form, "c"), columns(b[0])[0]);
  EXPECT_EQ(column_of(form, "d"), columns(b[2])[0]);
  // Build order is group order: a, c, b, d.
  std::vector<std::string> keys;
  const Json values = form.values();
  // The keys come out in the order they were stored, not sorted, so they reveal the order in which
  // the form built its fields.
  for (const auto& [key, value] : values.items()) keys.push_back(key);
  EXPECT_EQ(keys, (std::vector<std::string>{"a", "c", "b", "d"}));

  // Turning grouping off drops the boxes and their titles but keeps one block per group, in the
  // same number.
  FieldForm plain(fields, Json::object(), {.grouped = false});
  const auto pb = blocks(plain);
  ASSERT_EQ(pb.size(), 3u);
  for (QWidget* w : pb) EXPECT_EQ(qobject_cast<QGroupBox*>(w), nullptr);
}

TEST_F(Form, AmpersandsAreShown) {
  const std::vector<FieldSpec> fields = {
      {.key = "x", .label = "Skin & toe", .group = "Modifiers & Factors"},
      {.key = "y", .label = "Plug & cap", .kind = "bool", .group = "Modifiers & Factors"},
  };
  FieldForm form(fields, Json::object());
  // Qt takes a single "&" in a group box title or a check box text as the mark of a shortcut key
  // and hides it. Doubled, it appears once.
  EXPECT_EQ(qobject_cast<QGroupBox*>(blocks(form)[0])->title(), "Modifiers && Factors");
  EXPECT_EQ(static_cast<QCheckBox*>(form.widget("y"))->text(), "Plug && cap");
  EXPECT_EQ(form.field_labels().value("x")->text(), "Skin & toe:");  // a label shows "&" as it is
}

// U+2011 is a hyphen that does not allow a line break, so "p-y" stays whole when the wrapping
// label breaks its text. Each lower-case "p-y" is replaced, while "P-Y" keeps its plain hyphen.
TEST_F(Form, RowLabels) {
  struct Row {
    const char* label;
    QString shown;
  };
  const Row rows[] = {
      {"Unit weight", "Unit weight:"},
      {"p-y curve", QString::fromUtf8("p\u2011y curve:")},
      {"Use p-y and p-y springs", QString::fromUtf8("Use p\u2011y and p\u2011y springs:")},
      {"P-Y", "P-Y:"},
      {"", ":"},
  };
  for (const Row& r : rows) {
    QLabel* label = FieldForm::fl({.key = "k", .label = r.label});
    // fl() is called without a form here, so no layout takes the label and the test has to delete
    // it.
    std::unique_ptr<QLabel> owned(label);
    EXPECT_EQ(label->text(), r.shown);
    EXPECT_EQ(label->objectName(), "FieldLabel");
    EXPECT_TRUE(label->wordWrap());
  }
}

TEST_F(Form, LabelWidthsPerColumn) {
  // Wide enough to exceed CAP_LABEL, so the cap is reached wherever this label is measured.
  const std::string long_label(120, 'W');
  std::vector<FieldSpec> fields = numbered(10, "Two columns");
  fields[0].label = "Ultimate side resistance factor";  // left column's widest
  fields[6].label = "Z";                                // right column's labels are short
  // The eleventh field of the group, which makes the split six and five and puts this check box in
  // the right column. Its long text must not count there: otherwise the right column would reach
  // the cap and could not be narrower than the left.
  fields.push_back({.key = "b", .label = long_label, .kind = "bool", .group = "Two columns"});
  // A group of two fields stays in one column, so the short label below must share the width of
  // this one.
  fields.push_back({.key = "long", .label = long_label, .group = "Other"});
  fields.push_back({.key = "short", .label = "E", .group = "Other"});
  FieldForm form(fields, Json::object());

  // Every label of a column gets the column's widest text plus 6, at most 250.
  auto expected = [&](const std::vector<std::string>& keys) {
    int widest = 0;
    for (const std::string& k : keys) {
      QLabel* l = form.field_labels().value(k);
      // Polishing applies the stylesheet's font. Measured before that, the text could get a width
      // that differs from the one the form worked out.
      l->ensurePolished();
      widest = std::max(widest, l->fontMetrics().horizontalAdvance(l->text()));
    }
    // The colon is part of the label's text and so is already in the measured width; the 6 comes
    // on top before the cap.
    return std::min(widest + 6, CAP_LABEL);
  };
  const std::vector<std::string> left = {"f0", "f1", "f2", "f3", "f4", "f5"};
  const std::vector<std::string> right = {"f6", "f7", "f8", "f9"};  // and the check box
  const int left_w = expected(left);
  const int right_w = expected(right);
  EXPECT_LT(right_w, left_w);  // the columns are measured apart
  for (const auto& k : left) EXPECT_EQ(form.field_labels().value(k)->minimumWidth(), left_w) << k;
  for (const auto& k : right) EXPECT_EQ(form.field_labels().value(k)->minimumWidth(), right_w) << k;
  EXPECT_EQ(form.field_labels().value("b"), nullptr);  // a check box row has no label
  // A long label caps its column.
  EXPECT_EQ(form.field_labels().value("long")->minimumWidth(), CAP_LABEL);
  // The label "E" needs little room itself, but the widest label sets the width for the whole
  // column.
  EXPECT_EQ(form.field_labels().value("short")->minimumWidth(), CAP_LABEL);
}

TEST_F(Form, LabelWidthsFollowTheStylesheetFont) {
  const std::vector<FieldSpec> fields = {{.key = "a", .label = "Friction angle"}};
  FieldForm plain(fields, Json::object());
  QWidget dialog;
  dialog.setStyleSheet("QLabel#FieldLabel { font-size: 30px; }");
  // The parent is handed to the constructor, so its stylesheet already applies while the form
  // measures its labels. The dialog owns the form and deletes it.
  auto* big = new FieldForm(fields, Json::object(), {}, &dialog);
  QLabel* big_label = big->field_labels().value("a");
  EXPECT_EQ(big_label->font().pixelSize(), 30);
  // Written without the cap, so the text at 30 pixels has to stay below CAP_LABEL for this to
  // hold.
  EXPECT_EQ(big_label->minimumWidth(),
            big_label->fontMetrics().horizontalAdvance(big_label->text()) + 6);
  EXPECT_GT(big_label->minimumWidth(), plain.field_labels().value("a")->minimumWidth());
}

TEST_F(Form, ComboWidthsByColumns) {
  // Fills up with n - 1 numeric fields, so the combo box is the last of n and n alone decides
  // whether the group splits.
  auto with_combo = [](int n) {
    std::vector<FieldSpec> fields = numbered(n - 1);
    fields.push_back({.key = "c", .label = "Method", .kind = "choice", .choices = {{1, "One"}}});
    return fields;
  };
  struct Row {
    int fields;
    int max_columns;
    int min, max;
  };
  // The number of columns decides, not the number of fields: eight fields split and get the narrow
  // limits, but the same eight held to one column keep the editor's own 180 and 320.
  const Row rows[] = {{8, 2, 130, 200}, {7, 2, 180, 320}, {8, 1, 180, 320}};
  for (const Row& r : rows) {
    FieldForm form(with_combo(r.fields), Json::object(), {.max_columns = r.max_columns});
    QWidget* combo = form.widget("c");
    EXPECT_EQ(combo->minimumWidth(), r.min) << r.fields;
    EXPECT_EQ(combo->maximumWidth(), r.max) << r.fields;
  }
}

// A unit label needs both a unit and one of the two number kinds. The system option picks its
// text, so a length reads "ft" for US.
TEST_F(Form, UnitLabelsBesideNumbers) {
  struct Row {
    const char* kind;
    const char* unit;
    const char* system;
    QString shown;  // empty: no unit label
  };
  const Row rows[] = {
      {"float", "length", "US", "ft"},
      {"float", "stress", "SI", "kPa"},
      {"int", "\u00b0", "SI", QString::fromUtf8("\u00b0")},
      {"float", "", "SI", ""},
      {"text", "length", "SI", ""},
      {"choice", "length", "SI", ""},
      {"number", "length", "SI", ""},  // a numeric editor, but only "float" and "int" get units
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.kind) + " " + r.unit);
    FieldForm form({{.key = "k", .label = "K", .unit = r.unit, .kind = r.kind}}, Json::object(),
                   {.system = r.system});
    QLabel* unit = unit_label(form, "k");
    if (r.shown.isEmpty()) {
      EXPECT_EQ(unit, nullptr);
    } else {
      ASSERT_NE(unit, nullptr);
      EXPECT_EQ(unit->text(), r.shown);
      // Right after the editor in its row.
      auto* row = qobject_cast<QHBoxLayout*>(form.widget("k")->parentWidget()->layout());
      // The two share the row's horizontal layout, and the unit takes the very next place, with no
      // item in between.
      EXPECT_EQ(row->indexOf(unit), row->indexOf(form.widget("k")) + 1);
    }
  }
}

TEST_F(Form, CheckBoxRow) {
  FieldForm form({{.key = "plug", .label = "Plugged toe", .kind = "bool"}}, {{"plug", true}});
  auto* box = qobject_cast<QCheckBox*>(form.widget("plug"));
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(box->isChecked());
  EXPECT_EQ(box->text(), "Plugged toe");
  // The box sits in a container at least FIELD_H high, so its row does not shrink to the height of
  // the box itself.
  EXPECT_EQ(box->parentWidget()->minimumHeight(), FIELD_H);
  QFormLayout* column = columns(blocks(form)[0])[0];
  // The container spans the label and field places together, and the text on the box serves as the
  // row's label.
  EXPECT_EQ(column->itemAt(0, QFormLayout::SpanningRole)->widget(), box->parentWidget());
  EXPECT_EQ(form.field_labels().value("plug"), nullptr);
}

// A key that is present wins even when its value is null: "null" stays empty and reads null, while
// "missing" takes its default 5. That default is an integer but comes back as 5.0, because a
// numeric editor reads floats.
TEST_F(Form, StartValuesAndHints) {
  const std::vector<FieldSpec> fields = {
      {.key = "given", .label = "Given", .default_value = 5},
      {.key = "missing", .label = "Missing", .default_value = 5},
      {.key = "null", .label = "Null", .default_value = 5},
      {.key = "method",
       .label = "Method",
       .kind = "choice",
       .hint = "How the side resistance is found",
       .default_value = "b",
       .choices = {{"a", "Alpha"}, {"b", "Beta"}}},
      {.key = "name", .label = "Name", .kind = "text", .hint = "Shown in the report"},
  };
  FieldForm form(fields, {{"given", 2.5}, {"null", nullptr}, {"other", 1}});
  const Json values = form.values();
  EXPECT_EQ(values["given"], Json(2.5));
  EXPECT_EQ(values["missing"], Json(5.0));
  EXPECT_TRUE(values["null"].is_null());
  EXPECT_EQ(values["method"], Json("b"));
  EXPECT_EQ(values["name"], Json("0"));  // the record's default 0, as text
  EXPECT_FALSE(values.contains("other"));
  EXPECT_EQ(form.widget("name")->toolTip(), "Shown in the report");
  auto* combo = static_cast<QComboBox*>(form.widget("method"));
  // The hint replaces the tooltip "Beta" that the editor gave itself when it was made.
  EXPECT_EQ(combo->toolTip(), "How the side resistance is found");
  combo->setCurrentIndex(0);  // the hint gives way to the current text
  EXPECT_EQ(combo->toolTip(), "Alpha");
  EXPECT_EQ(form.widget("absent"), nullptr);
}

// Disabled fields are skipped, but hidden ones are still tested: an empty field in a hidden row
// fails the form and gets its mark. Passing false for the mark gives the same answer without
// marking anything.
TEST_F(Form, Validate) {
  struct Row {
    const char* edge;
    const char* text;
    bool enabled;
    bool visible;
    bool mark;
    bool ok;
    bool marked_after;
  };
  const Row rows[] = {
      {"empty, enabled", "", true, true, true, false, true},
      {"empty, disabled", "", false, true, true, true, false},
      {"empty, hidden row", "", true, false, true, false, true},
      {"empty, without mark", "", true, true, false, false, false},
      {"above hi", "101", true, true, true, false, true},
      {"within", "2*3", true, true, true, true, false},
      {"a word, disabled", "abc", false, true, true, true, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.edge);
    const std::vector<FieldSpec> fields = {
        {.key = "x", .label = "X", .lo = 0.0, .hi = 100.0},
        {.key = "good", .label = "Good", .lo = 0.0, .hi = 100.0},
        {.key = "t", .label = "T", .kind = "text"},
        {.key = "n", .label = "N", .kind = "int"},
    };
    // "x" gets no value here because each row writes its own text below. The empty "t" is given on
    // purpose, to show that an empty text field passes.
    FieldForm form(fields, {{"good", 4}, {"t", ""}});
    auto* x = static_cast<QLineEdit*>(form.widget("x"));
    x->setText(r.text);
    x->setEnabled(r.enabled);
    // Hiding leaves the editor enabled, which is why the hidden row is still tested.
    form.set_row_visible("x", r.visible);
    EXPECT_EQ(form.validate(r.mark), r.ok);
    EXPECT_EQ(marked(x), r.marked_after);
    EXPECT_EQ(x->text(), r.text);  // never rewritten
    EXPECT_FALSE(marked(form.widget("good")));
    EXPECT_FALSE(marked(form.widget("t")));  // plain text is never tested
  }
}

// The check does not stop at the first bad field: "f0" fails, and "f2" is still reached and
// marked.
TEST_F(Form, ValidateMarksEveryBadField) {
  FieldForm form(numbered(4), {{"f0", "abc"}, {"f1", 1}, {"f2", ""}, {"f3", "2,5"}});
  EXPECT_FALSE(form.validate());
  EXPECT_TRUE(marked(form.widget("f0")));
  EXPECT_FALSE(marked(form.widget("f1")));
  EXPECT_TRUE(marked(form.widget("f2")));
  // "2,5" reads as 2.5, so the comma does not make the field bad.
  EXPECT_FALSE(marked(form.widget("f3")));
  EXPECT_EQ(static_cast<QLineEdit*>(form.widget("f0"))->text(), "abc");
  // Once the texts are good, the marks go.
  form.load({{"f0", 3}, {"f2", 4}});
  // load() gave new texts to "f0" and "f2" only; "f1" and "f3" kept theirs. The marks are looked
  // at after this second run, which judges each field anew.
  EXPECT_TRUE(form.validate());
  for (const char* k : {"f0", "f1", "f2", "f3"}) EXPECT_FALSE(marked(form.widget(k))) << k;
}

// Hiding covers the whole row: label, editor and unit. An unknown or empty key gives false and
// changes nothing.
TEST_F(Form, SetRowVisible) {
  const std::vector<FieldSpec> fields = {
      {.key = "x", .label = "X", .unit = "length"},
      {.key = "b", .label = "B", .kind = "bool"},
  };
  FieldForm form(fields, Json::object());
  // isVisible() is false for any widget whose window is not shown, so without this call every
  // expectation of a visible row would fail.
  form.show();
  QWidget* x = form.widget("x");
  QLabel* x_label = form.field_labels().value("x");
  // A check box has no separate label, so its container is what has to disappear.
  QWidget* b_row = form.widget("b")->parentWidget();
  struct Row {
    const char* key;
    bool visible;
    bool result;
    bool x_shown, b_shown;
  };
  const Row rows[] = {
      {"x", false, true, false, true}, {"x", true, true, true, true},
      {"b", false, true, true, false}, {"nope", false, false, true, false},
      {"b", true, true, true, true},   {"", false, false, true, true},
  };
  // The rows act on one form in turn, and each starts from the state the last one left. So "nope"
  // finds "b" still hidden from the step before.
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.key) + (r.visible ? " shown" : " hidden"));
    EXPECT_EQ(form.set_row_visible(r.key, r.visible), r.result);
    EXPECT_EQ(x_label->isVisible(), r.x_shown);
    EXPECT_EQ(x->isVisible(), r.x_shown);
    EXPECT_EQ(unit_label(form, "x")->isVisible(), r.x_shown);
    EXPECT_EQ(b_row->isVisible(), r.b_shown);
    EXPECT_TRUE(x->isEnabled());  // hiding is not greying
    EXPECT_TRUE(x_label->isEnabled());
  }
}

namespace {

// One field of each kind, in an order that tests rely on: LoadLeavesTheIntegerErrorToTheCaller
// needs "b" to come before "n". The list is built at the first call and then shared.
const std::vector<FieldSpec>& every_kind() {
  static const std::vector<FieldSpec> fields = {
      {.key = "b", .label = "B", .kind = "bool"},
      {.key = "c", .label = "C", .kind = "choice", .choices = {{1, "One"}, {2, "Two"}}},
      {.key = "n", .label = "N", .kind = "int"},
      {.key = "x", .label = "X"},
      {.key = "t", .label = "T", .kind = "text"},
  };
  return fields;
}

// Holds a value for every key of every_kind(), already in the type its getter returns, so it can
// be compared directly with values().
const Json START = {{"b", false}, {"c", 1}, {"n", 3}, {"x", 1.5}, {"t", "a"}};

}  // namespace

// Check box, choice and spin box signal changes made by code as well, so a full load makes three
// calls for five fields. The line editors report through editingFinished, which setting a text
// does not emit. Loading a value equal to the current one signals nothing: 3.9 is cut to 3, which
// the spin box already holds.
TEST_F(Form, LoadReachesTheCallbackThroughSignalEditors) {
  struct Row {
    const char* edge;
    Json params;
    int calls;
    Json values;
  };
  const Row rows[] = {
      {"every editor changes",
       {{"b", true}, {"c", 2}, {"n", 9}, {"x", 7}, {"t", "z"}},
       3,
       {{"b", true}, {"c", 2}, {"n", 9}, {"x", 7.0}, {"t", "z"}}},
      {"same values", START, 0, START},
      {"text and number only",
       {{"x", 2}, {"t", "q"}},
       0,
       {{"b", false}, {"c", 1}, {"n", 3}, {"x", 2.0}, {"t", "q"}}},
      {"check box only", {{"b", 1}}, 1, {{"b", true}, {"c", 1}, {"n", 3}, {"x", 1.5}, {"t", "a"}}},
      {"choice not offered", {{"c", 5}}, 0, START},
      {"spin box keeps its value", {{"n", 3.9}}, 0, START},
      {"unknown keys", {{"zz", 1}}, 0, START},
      {"not a mapping", Json::array({1, 2}), 0, START},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.edge);
    int calls = 0;
    // The counter is not reset after construction, so filling in the start values must not call
    // back either.
    FieldForm form(every_kind(), START, {.on_change = [&calls] { ++calls; }});
    form.load(r.params);
    EXPECT_EQ(calls, r.calls);
    EXPECT_EQ(form.values(), r.values);
  }
}

TEST_F(Form, LoadLeavesTheIntegerErrorToTheCaller) {
  FieldForm form(every_kind(), START);
  // The setter of "n" refuses "12.5" and load() lets its InputError through. Nothing is rolled
  // back, so a caller that catches it has a partly loaded form.
  EXPECT_THROW(form.load({{"b", true}, {"n", "12.5"}, {"t", "later"}}), InputError);
  EXPECT_EQ(form.values()["b"], Json(true));  // fields before it are loaded
  EXPECT_EQ(form.values()["n"], Json(3));
}

TEST_F(Form, WiredOnlyWithACallback) {
  // disconnect answers whether the signal had any receiver.
  auto connected = [](QWidget* w, const char* signal) {
    // The call removes the connections it finds, so a second question about the same signal would
    // answer false. Each row therefore builds new forms.
    return QObject::disconnect(w, signal, nullptr, nullptr);
  };
  struct Row {
    const char* key;
    const char* signal;
  };
  const Row rows[] = {
      {"b", SIGNAL(toggled(bool))},
      {"c", SIGNAL(currentIndexChanged(int))},
      {"n", SIGNAL(valueChanged(int))},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.key);
    FieldForm quiet(every_kind(), START);
    FieldForm wired(every_kind(), START, {.on_change = [] {}});
    // A choice updates its tooltip even in a form without a callback, see StartValuesAndHints.
    // This row therefore also requires that the update does not hang on currentIndexChanged(int).
    EXPECT_FALSE(connected(quiet.widget(r.key), r.signal));
    EXPECT_TRUE(connected(wired.widget(r.key), r.signal));
  }
  // Text editors are heard when editing ends, never at every key.
  FieldForm wired(every_kind(), START, {.on_change = [] {}});
  EXPECT_FALSE(connected(wired.widget("t"), SIGNAL(textChanged(QString))));
  EXPECT_FALSE(connected(wired.widget("t"), SIGNAL(textEdited(QString))));
  EXPECT_TRUE(connected(wired.widget("t"), SIGNAL(editingFinished())));
}

// For line editors the callback waits for the end of editing, so an owner sees the finished "42"
// and not the "4" on the way.
TEST_F(Form, TypingReportsWhenEditingEnds) {
  int calls = 0;
  FieldForm form(every_kind(), START, {.on_change = [&calls] { ++calls; }});
  for (const char* key : {"x", "t"}) {
    SCOPED_TRACE(key);
    calls = 0;
    auto* edit = static_cast<QLineEdit*>(form.widget(key));
    // Emptying the editor by code is not reported either, so the count is still 0 after the keys.
    edit->clear();
    QTest::keyClicks(edit, "42");
    EXPECT_EQ(calls, 0);
    // Return makes a line edit emit editingFinished, the signal the form listens to for these two
    // kinds.
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(calls, 1);
  }
  EXPECT_EQ(form.values()["x"], Json(42.0));
  EXPECT_EQ(form.values()["t"], Json("42"));
  calls = 0;
  // A single digit makes a single value change, and no Return is needed.
  QTest::keyClicks(form.widget("n"), "7");
  EXPECT_EQ(calls, 1);  // a spin box reports each value change
}

// Closing a form shown as its own window takes the focus from an editor
// being edited, which ends its editing while the form is destroyed: nothing
// may reach the owner's callback then.
TEST_F(Form, ClosingAShownFormCallsNothingBack) {
  int calls = 0;
  auto form = std::make_unique<FieldForm>(every_kind(), START,
                                          FormOptions{.on_change = [&calls] { ++calls; }});
  form->show();
  // Only an active window gives its editor real focus. Without it, destroying the form would end
  // no editing and the last check would pass without testing anything.
  ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  auto* edit = static_cast<QLineEdit*>(form->widget("x"));
  edit->setFocus();
  edit->clear();
  QTest::keyClicks(edit, "42");
  EXPECT_EQ(calls, 0);
  // The unfinished "42" is still in the focused editor at this point. The counter was declared
  // before the form and outlives it, so a late call would be counted.
  form.reset();
  EXPECT_EQ(calls, 0);
}

// Qt runs receivers in the order they were connected. The form connects while it is constructed,
// so its callback comes before whatever an owner connects afterwards.
TEST_F(Form, OwnersConnectionsRunAfterTheForms) {
  std::vector<std::string> order;
  FieldForm form(every_kind(), START, {.on_change = [&order] { order.push_back("form"); }});
  QObject::connect(static_cast<QCheckBox*>(form.widget("b")), &QCheckBox::toggled,
                   [&order] { order.push_back("owner"); });
  form.load({{"b", true}});
  EXPECT_EQ(order, (std::vector<std::string>{"form", "owner"}));
}

// The form has to catch what its callback throws: Qt does not support exceptions that pass through
// signal delivery, and one escaping here would also cut load() short. Both the check box and the
// choice change, which gives the two calls.
TEST_F(Form, CallbackFailureStaysInside) {
  int calls = 0;
  FieldForm form(every_kind(), START, {.on_change = [&calls] {
                   ++calls;
                   throw InputError("broken owner");
                 }});
  EXPECT_NO_THROW(form.load({{"b", true}, {"c", 2}}));
  EXPECT_EQ(calls, 2);  // the walk went on after the first failure
  EXPECT_EQ(form.values()["c"], Json(2));
}

TEST_F(Form, StretchAndOuterLayout) {
  FieldForm with(numbered(2), Json::object());
  FieldForm without(numbered(2), Json::object(), {.add_stretch = false});
  QLayout* l = with.layout();
  EXPECT_EQ(l->contentsMargins(), QMargins(0, 0, 0, 0));
  EXPECT_EQ(l->spacing(), 8);
  // The stretch is the last item of the outer layout and takes up spare height below the blocks.
  // Without the option the last item is a block, and the count is one lower.
  EXPECT_NE(l->itemAt(l->count() - 1)->spacerItem(), nullptr);
  EXPECT_EQ(without.layout()->itemAt(without.layout()->count() - 1)->spacerItem(), nullptr);
  EXPECT_EQ(l->count(), without.layout()->count() + 1);
}
