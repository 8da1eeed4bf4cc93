// The editor forms: what form_values gives back (nothing for any unusable
// input, the stored number for an input left alone), when input_form's
// callback runs, and the refit of a BoundedDialog at every show. Run once
// under a decimal point and once under a decimal comma.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>
#include <QSpinBox>
#include <QTest>
#include <QVBoxLayout>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "support/comma_locale.h"
#include "support/qt_app.h"
#include "ui/dialogs/editors/editor_forms.h"
#include "ui/kit/common/validation_marks.h"

namespace tarvex::ui {
namespace {

using base::Json;

// Five inputs that each reach a different path: length has a unit and a lower bound just above
// zero, ratio has bounds at both ends, material is a list, count is an integer from 1 to 5, and
// missing falls back to 2.5.
std::vector<Field> fields() {
  Field choice{"material", "Material"};
  choice.kind = "choice";
  choice.choices = {{"Concrete", "Concrete"}, {"Steel", "Steel"}};
  Field count{"count", "Count", "", 1.0, 5.0};
  count.kind = "int";
  Field missing{"missing", "Missing"};
  missing.default_value = 2.5;
  return {Field{"length", "Length", "length", 1e-6}, Field{"ratio", "Ratio", "", 0.0, 1.0}, choice,
          count, missing};
}

// Chosen to sit on the edges of fields(): ratio 1.0 and count 5 equal their upper bounds, Timber
// is not among the choices, missing has no entry and id has no field. The nine decimals of length
// would show up a value reread from a rounded text.
Json data() {
  return Json{
      {"length", 0.123456789}, {"ratio", 1.0}, {"material", "Timber"}, {"count", 5}, {"id", "abc"}};
}

// The cast gives null for an input that is no line edit, so this suits length and ratio but not
// material, a combo box, or count, a spin box.
QLineEdit* line(InputForm& f, const char* key) { return qobject_cast<QLineEdit*>(f.widget(key)); }

struct ValuesCase {
  const char* name;
  std::function<void(InputForm&)> edit;
  // Cases that edit ratio or count and still pass expect 0.123456789, because their length was
  // left alone.
  std::optional<Json> expected_length;  // none: form_values gives nothing
};

TEST(EditorForms, FormValuesGivesAllOrNothing) {
  testing::qt_app();
  const bool comma = testing::comma_locale();
  const std::vector<ValuesCase> cases{
      {"left alone: the stored number", [](InputForm&) {}, Json(0.123456789)},
      {"typed back to the same number",
       [](InputForm& f) {
         // The text really changes to 7 and back, so the stored number has to return because the
         // text matches again, not because nothing was touched.
         const QString shown = line(f, "length")->text();
         line(f, "length")->setText("7");
         line(f, "length")->setText(shown);
       },
       Json(0.123456789)},
      {"a new number", [](InputForm& f) { line(f, "length")->setText("2*1,5"); }, Json(3.0)},
      {"blank", [](InputForm& f) { line(f, "length")->setText(""); }, std::nullopt},
      {"letters", [](InputForm& f) { line(f, "length")->setText("abc"); }, std::nullopt},
      {"nan", [](InputForm& f) { line(f, "length")->setText("nan"); }, std::nullopt},
      {"inf", [](InputForm& f) { line(f, "length")->setText("inf"); }, std::nullopt},
      {"blank while greyed",
       [](InputForm& f) {
         line(f, "length")->setText("");
         // Greying does not excuse a blank: there is no number to give back, so the whole form
         // gives nothing.
         line(f, "length")->setEnabled(false);
       },
       std::nullopt},
      {"upper bound is inclusive", [](InputForm& f) { line(f, "ratio")->setText("1"); },
       Json(0.123456789)},
      {"lower bound is inclusive", [](InputForm& f) { line(f, "ratio")->setText("0"); },
       Json(0.123456789)},
      {"above the bound", [](InputForm& f) { line(f, "ratio")->setText("1.5"); }, std::nullopt},
      {"above the bound while greyed",
       [](InputForm& f) {
         line(f, "ratio")->setText("1.5");
         // Unlike the blank above, 1.5 is a readable number, and the bound of 1.0 is not applied
         // to a greyed input, so the form still gives its values.
         line(f, "ratio")->setEnabled(false);
       },
       Json(0.123456789)},
      {"an integer above its bound",
       [](InputForm& f) {
         auto* spin = qobject_cast<QSpinBox*>(f.widget("count"));
         spin->setRange(0, 100);  // the box itself would stop at the bound
         spin->setValue(9);
       },
       std::nullopt},
      {"1,000: grouped under a point, a decimal under a comma",
       [](InputForm& f) { line(f, "length")->setText("1,000"); },
       comma ? std::optional<Json>(Json(1.0)) : std::nullopt},
  };
  for (const ValuesCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A new form for each case, so that no edit or mark carries over to the next.
    std::unique_ptr<InputForm> form(input_form(fields(), data(), "SI"));
    c.edit(*form);
    // Read after the edit and before form_values, so that a mark set by the typing itself is not
    // blamed on the check.
    const bool marked_before = field_marked(line(*form, "length"));
    const std::optional<Json> got = form_values(*form);
    EXPECT_EQ(field_marked(line(*form, "length")), marked_before);  // the check marks nothing
    // Has to be an assertion: with only one side filled, the lines below would dereference an
    // empty optional.
    ASSERT_EQ(got.has_value(), c.expected_length.has_value());
    if (!got) continue;
    EXPECT_TRUE(base::value_equals((*got)["length"], *c.expected_length)) << (*got)["length"];
    EXPECT_EQ((*got)["material"], "Timber");  // a choice outside the list, left alone
    EXPECT_EQ((*got)["missing"], 2.5);        // a key the data lacks: its default
    EXPECT_FALSE(got->contains("id"));
  }
}

TEST(EditorForms, NewChoiceAndTheFormsAttributes) {
  testing::qt_app();
  std::unique_ptr<InputForm> form(input_form(fields(), data(), "US"));
  EXPECT_EQ(form->tarvex_fields.size(), 5u);
  EXPECT_EQ(form->initial_data, data());
  // The data says Timber, which the list cannot show, so the initial value is the entry on
  // display. The stored Timber survives only while the box is left alone; picking index 1 below
  // replaces it with Steel.
  EXPECT_EQ(form->initial_values["material"], "Concrete");  // shown: the first entry
  qobject_cast<QComboBox*>(form->widget("material"))->setCurrentIndex(1);
  EXPECT_EQ((*form_values(*form))["material"], "Steel");
}

TEST(EditorForms, CallbackRunsPerTextChangeAndOnLeaving) {
  testing::qt_app();
  // Declared before host, so it outlives the form whose callback holds a reference to it.
  int calls = 0;
  QWidget host;
  auto* layout = new QVBoxLayout(&host);
  InputForm* form = input_form(fields(), data(), "SI", [&calls] { ++calls; });
  EXPECT_EQ(calls, 0);  // building calls nothing
  // The layout hands the form to host, which deletes it; that is why this form has no unique_ptr,
  // unlike those in the other tests.
  layout->addWidget(form);
  auto* other = new QLineEdit;
  layout->addWidget(other);
  host.show();
  QApplication::setActiveWindow(&host);
  // Focus moves between the two inputs only in an active window, and the call on leaving depends
  // on that move.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&host));
  QLineEdit* length = line(*form, "length");
  length->setFocus();
  length->clear();
  // Reset here because clear() is a text change too and would add to the count.
  calls = 0;
  QTest::keyClicks(length, "123");
  other->setFocus();  // leaving ends the editing
  // Three keys make three text changes, and losing the focus adds one: 3 + 1 = 4.
  EXPECT_EQ(calls, 4);
  calls = 0;
  qobject_cast<QComboBox*>(form->widget("material"))->setCurrentIndex(1);
  EXPECT_EQ(calls, 1);
  std::unique_ptr<InputForm> quiet(input_form(fields(), data(), "SI"));
  line(*quiet, "length")->setText("4");  // no callback: nothing connected, nothing fails
  EXPECT_EQ(calls, 1);
}

TEST(EditorForms, BoundedDialogFitsAtEveryShow) {
  testing::qt_app();
  BoundedDialog d;
  const QRect available = d.screen()->availableGeometry();
  // Two rounds, because a fit made only at the first show would pass the first and fail the
  // second.
  for (int show = 0; show < 2; ++show) {
    SCOPED_TRACE(show);
    // Larger than the screen in both directions, so the limits below can hold only if showing the
    // dialog shrinks it.
    d.resize(available.width() + 200, available.height() + 200);
    d.show();
    QTest::qWait(10);
    // The floor wins on small screens: 1920 available allows 1872, but 320 would leave 272, so 300
    // is allowed instead.
    EXPECT_LE(d.width(), std::max(300, available.width() - 48));
    EXPECT_LE(d.height(), std::max(240, available.height() - 72));
    d.hide();
  }
}

}  // namespace
}  // namespace tarvex::ui
