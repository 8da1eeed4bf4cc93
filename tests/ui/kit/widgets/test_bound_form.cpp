// BoundForm: fields from descriptions, stores at every keystroke and change,
// the exact write-back of untouched values, refusals, disabled editors and
// the verdict for OK.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QSpinBox>
#include <QTest>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/errors.h"
#include "support/grouped_refusal.h"
#include "ui/kit/common/numbers.h"
#include "ui/kit/common/numeric_edit.h"
#include "ui/kit/forms/helpers.h"
#include "ui/kit/numbers/default_locale.h"
#include "ui/kit/widgets/bound_form.h"

namespace tarvex::ui {
namespace {

using base::Json;
using tarvex::testing::with_dec_point;

class Bound : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { tarvex::testing::styled_app(); }

  int calls = 0;
  std::function<void()> count() {
    return [this] { ++calls; };
  }
};

QLineEdit* line_edit(const BoundForm& form, const char* key) {
  return qobject_cast<QLineEdit*>(form.widget(key));
}

// A choice list of (stored, shown) text pairs. Written as nested braces, two
// text pairs would make a JSON object instead.
Json pairs(std::initializer_list<std::pair<const char*, const char*>> list) {
  Json out = Json::array();
  for (const auto& [stored, shown] : list) out.push_back(Json::array({stored, shown}));
  return out;
}

bool invalid(const QWidget* w) { return w->property("invalid") == QVariant(true); }

// Replaces the field's text by typing, one key at a time.
void retype(QLineEdit* edit, const char* text) {
  edit->selectAll();
  QTest::keyClicks(edit, text);
}

// The unit label beside the editor of key, or "" when it has none.
QString unit_text(const BoundForm& form, const char* key) {
  auto* unit = form.widget(key)->parentWidget()->findChild<QLabel*>("UnitLabel");
  return unit ? unit->text() : QString();
}

TEST_F(Bound, EditorsFromDescriptions) {
  Json data = {{"soil", "Sand"}, {"method", "api"}, {"k", 1.0},     {"plug", true},
               {"n", 40},        {"name", "Pier"},  {"ratio", 2.5}, {"nodes", 2}};
  const std::vector<Json> fields = {
      // bare choices become (value, value) whatever the kind says
      {{"key", "soil"}, {"label", "Soil"}, {"choices", {"Clay", "Sand"}}, {"kind", "float"}},
      {{"key", "method"},
       {"label", "Method"},
       {"choices", pairs({{"api", "API"}, {"fhwa", "FHWA"}})}},
      // an empty choice list without kind is a number
      {{"key", "k"}, {"label", "K"}, {"choices", Json::array()}},
      {{"key", "plug"}, {"label", "Plugged"}, {"kind", "bool"}},
      {{"key", "n"}, {"label", "Segments"}, {"kind", "int"}, {"lo", 1}, {"hi", 500}},
      {{"key", "name"}, {"label", "Name"}, {"kind", "text"}, {"tip", "Shown in reports"}},
      {{"key", "ratio"}, {"label", "Ratio"}, {"kind", nullptr}},
      {{"key", "nodes"}, {"label", "Nodes"}, {"choices", {1, 2, 2.5}}},
  };
  BoundForm form(data, fields);

  auto* soil = qobject_cast<QComboBox*>(form.widget("soil"));
  ASSERT_NE(soil, nullptr);
  ASSERT_EQ(soil->count(), 2);
  EXPECT_EQ(soil->itemText(0), "Clay");
  EXPECT_EQ(soil->itemData(0).value<Json>(), Json("Clay"));
  EXPECT_EQ(soil->currentText(), "Sand");
  auto* method = qobject_cast<QComboBox*>(form.widget("method"));
  ASSERT_NE(method, nullptr);
  EXPECT_EQ(method->itemText(1), "FHWA");
  EXPECT_EQ(method->itemData(1).value<Json>(), Json("fhwa"));
  EXPECT_EQ(method->currentText(), "API");
  auto* nodes = qobject_cast<QComboBox*>(form.widget("nodes"));
  ASSERT_NE(nodes, nullptr);
  EXPECT_EQ(nodes->itemText(0), "1");
  EXPECT_EQ(nodes->itemText(2), with_dec_point("2.5"));
  EXPECT_EQ(nodes->currentText(), "2");

  EXPECT_NE(dynamic_cast<NumericLineEdit*>(form.widget("k")), nullptr);
  EXPECT_NE(dynamic_cast<NumericLineEdit*>(form.widget("ratio")), nullptr);
  EXPECT_NE(qobject_cast<QCheckBox*>(form.widget("plug")), nullptr);
  auto* n = qobject_cast<QSpinBox*>(form.widget("n"));
  ASSERT_NE(n, nullptr);
  EXPECT_EQ(n->minimum(), 1);
  EXPECT_EQ(n->maximum(), 500);
  auto* name = qobject_cast<QLineEdit*>(form.widget("name"));
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(dynamic_cast<NumericLineEdit*>(name), nullptr);
  EXPECT_EQ(name->toolTip(), "Shown in reports");

  // Editors are named after their keys, and the editor table is the form's own.
  for (const auto& [key, editor] : form.editors) {
    EXPECT_EQ(editor->objectName().toStdString(), "input_" + key);
  }
  EXPECT_EQ(&form.editors, &form.widgets());
  EXPECT_EQ(form.fields, fields);
  EXPECT_EQ(&form.data, &data);
  // Untitled, and nothing below the rows.
  EXPECT_TRUE(form.findChildren<QGroupBox*>().isEmpty());
  EXPECT_EQ(form.layout()->count(), 1);
}

TEST_F(Bound, UnitOrSuffix) {
  const struct {
    Json description;
    const char* system;
    const char* shown;
  } cases[] = {
      {{{"unit", "length"}}, "SI", "m"},
      {{{"unit", "length"}}, "US", "ft"},
      {{{"unit", "stress"}, {"suffix", "%"}}, "US", "ksf"},  // the unit wins
      {{{"unit", ""}, {"suffix", "kPa/m"}}, "SI", "kPa/m"},  // empty unit: the suffix
      {{{"unit", nullptr}, {"suffix", "%"}}, "SI", "%"},
      {{{"suffix", "\u00b0"}}, "US", "\u00b0"},
      {Json::object(), "SI", ""},  // neither: no unit label
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.description.dump() + " " + c.system);
    Json field = c.description;
    field["key"] = "x";
    field["label"] = "X";
    Json data = {{"x", 1.5}};
    BoundForm form(data, {field}, c.system);
    EXPECT_EQ(unit_text(form, "x"), QString::fromUtf8(c.shown));
  }
}

TEST_F(Bound, TwoColumnsFromEightFields) {
  for (int count : {1, 7, 8, 12}) {
    SCOPED_TRACE(count);
    Json data = Json::object();
    std::vector<Json> fields;
    for (int i = 0; i < count; ++i) {
      const std::string key = "f" + std::to_string(i);
      data[key] = i;
      fields.push_back({{"key", key}, {"label", "Field " + std::to_string(i)}});
    }
    BoundForm form(data, fields);
    std::set<QWidget*> columns;
    for (const auto& [key, label] : form.field_labels()) columns.insert(label->parentWidget());
    EXPECT_EQ(columns.size(), count >= 8 ? 2u : 1u);
  }
}

TEST_F(Bound, BadDescriptionsAndData) {
  Json data = {{"x", 1.0}};
  const Json label_only = {{"label", "X"}};
  const Json key_only = {{"key", "x"}};
  EXPECT_THROW(BoundForm(data, {label_only}), NotFoundError);
  EXPECT_THROW(BoundForm(data, {key_only}), NotFoundError);
  const Json null_key = {{"key", nullptr}, {"label", "X"}};
  EXPECT_THROW(BoundForm(data, {null_key}), NotFoundError);
  const Json number_key = {{"key", 3}, {"label", "X"}};
  EXPECT_THROW(BoundForm(data, {number_key}), WrongTypeError);
  const Json text_bound = {{"key", "x"}, {"label", "X"}, {"lo", "0"}};
  EXPECT_THROW(BoundForm(data, {text_bound}), WrongTypeError);
  const Json odd_choices = {{"key", "x"}, {"label", "X"}, {"choices", "Clay"}};
  EXPECT_THROW(BoundForm(data, {odd_choices}), WrongTypeError);
  Json list = Json::array({1.0});
  EXPECT_THROW(BoundForm(list, {{{"key", "x"}, {"label", "X"}}}), WrongTypeError);
}

// Each key of the typing table: the key pressed, the text it leaves, what
// data then holds under the key, and whether the editor is marked "invalid".
struct Keystroke {
  Qt::Key key;
  char typed;  // for Qt::Key_unknown: the character typed
  const char* text;
  Json stored;
  bool refused;
};

TEST_F(Bound, EveryKeystrokeStoresAndReports) {
  Json data = {{"load", 5}, {"other", "kept"}};
  BoundForm form(data, {{{"key", "load"}, {"label", "Load"}, {"lo", 0}, {"hi", 100}}}, "SI",
                 count());
  QLineEdit* edit = line_edit(form, "load");
  ASSERT_NE(edit, nullptr);
  edit->selectAll();
  const Keystroke keys[] = {
      {Qt::Key_unknown, '-', "-", 5, true},   // no number yet: 5 stays
      {Qt::Key_unknown, '2', "-2", 5, true},  // below the range
      {Qt::Key_Home, 0, "-2", 5, true},       // no change of text, no store
      {Qt::Key_Delete, 0, "2", 2.0, false},
      {Qt::Key_End, 0, "2", 2.0, false},
      {Qt::Key_unknown, '5', "25", 25.0, false},
      {Qt::Key_unknown, '0', "250", 25.0, true},  // above the range
      {Qt::Key_Backspace, 0, "25", 25.0, false},
      {Qt::Key_unknown, 'x', "25x", 25.0, true},  // not a number
      {Qt::Key_Backspace, 0, "25", 25.0, false},
      {Qt::Key_Backspace, 0, "2", 2.0, false},
      {Qt::Key_Backspace, 0, "", 2.0, true},  // blank is refused
      {Qt::Key_unknown, '5', "5", 5, false},  // the first value: stored as it was
  };
  int expected_calls = 0;
  QString before = edit->text();
  for (const Keystroke& k : keys) {
    SCOPED_TRACE(k.text);
    if (k.key == Qt::Key_unknown) {
      QTest::keyClick(edit, k.typed);
    } else {
      QTest::keyClick(edit, k.key);
    }
    ASSERT_EQ(edit->text(), k.text);
    if (edit->text() != before) ++expected_calls;
    before = edit->text();
    EXPECT_EQ(calls, expected_calls);
    EXPECT_EQ(data["load"], k.stored);
    EXPECT_EQ(data["load"].is_number_integer(), k.stored.is_number_integer());
    EXPECT_EQ(invalid(edit), k.refused);
    EXPECT_EQ(data["other"], "kept");
  }
}

TEST_F(Bound, ChoicesChecksAndSpinsStoreOnChange) {
  Json data = {{"type", "clay"}, {"plug", false}, {"n", 10}};
  BoundForm form(data,
                 {{{"key", "type"},
                   {"label", "Type"},
                   {"choices", pairs({{"clay", "Clay"}, {"sand", "Sand"}})}},
                  {{"key", "plug"}, {"label", "Plugged"}, {"kind", "bool"}},
                  {{"key", "n"}, {"label", "Segments"}, {"kind", "int"}}},
                 "SI", count());
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  qobject_cast<QComboBox*>(form.widget("type"))->setCurrentIndex(1);
  EXPECT_EQ(data["type"], "sand");
  EXPECT_EQ(calls, 1);
  QTest::mouseClick(form.widget("plug"), Qt::LeftButton);
  EXPECT_EQ(data["plug"], true);
  EXPECT_EQ(calls, 2);
  qobject_cast<QSpinBox*>(form.widget("n"))->setValue(12);
  EXPECT_EQ(data["n"], 12);
  EXPECT_EQ(calls, 3);
  // Loading values goes through the same stores.
  form.load({{"type", "clay"}, {"n", 10}});
  EXPECT_EQ(data["type"], "clay");
  EXPECT_EQ(data["n"], 10);
  EXPECT_EQ(calls, 5);
}

TEST_F(Bound, ThousandsSeparatorIsRefused) {
  tarvex::testing::DefaultLocale english("en_US");
  Json data = {{"load", 5.0}};
  BoundForm form(data, {{{"key", "load"}, {"label", "Load"}}}, "SI", count());
  QLineEdit* edit = line_edit(form, "load");
  retype(edit, "1,000");
  // "1,00" was still a decimal comma (1.0); the grouped "1,000" is not stored.
  EXPECT_EQ(data["load"], 1.0);
  EXPECT_TRUE(invalid(edit));
  EXPECT_EQ(calls, 5);
  EXPECT_FALSE(form.valid());
  EXPECT_EQ(calls, 6);
  EXPECT_EQ(edit->toolTip().toStdString(), testing::grouped_refusal("1000"));
  EXPECT_EQ(data["load"], 1.0);
  EXPECT_EQ(edit->text(), "1,000");  // what the user typed is never rewritten
}

TEST_F(Bound, UntouchedValuesComeBackExactly) {
  const Json stored = {{"phi", 0.123456789}, {"n", 20},    {"segments", 40},  {"plug", 1},
                       {"type", 20},         {"name", 12}, {"ratio", "0.50"}, {"big", 1e300}};
  Json data = stored;
  BoundForm form(
      data, {{{"key", "phi"}, {"label", "Phi"}},
             {{"key", "n"}, {"label", "N"}},
             {{"key", "segments"}, {"label", "Segments"}, {"kind", "int"}},
             {{"key", "plug"}, {"label", "Plugged"}, {"kind", "bool"}},
             {{"key", "type"}, {"label", "Load"}, {"choices", {{20.0, "20 kN"}, {30.0, "30 kN"}}}},
             {{"key", "name"}, {"label", "Name"}, {"kind", "text"}},
             {{"key", "ratio"}, {"label", "Ratio"}},
             {{"key", "big"}, {"label", "Big"}}});
  QLineEdit* phi = line_edit(form, "phi");
  EXPECT_EQ(phi->text(), with_dec_point("0.123457"));
  // OK without editing: every value as stored, kinds included.
  EXPECT_TRUE(form.valid());
  EXPECT_EQ(data.dump(), stored.dump());

  const struct {
    const char* typed;
    Json phi;
  } cases[] = {
      {"0.5", 0.5},
      {"0.123457", 0.123456789},  // reads as the first value again
      {"0.1234570", 0.123456789},
      {"0.1234571", 0.1234571},
      {"0,123457", 0.123456789},  // a decimal comma reads the same
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    retype(phi, c.typed);
    EXPECT_EQ(data["phi"].get<double>(), c.phi.get<double>());
    EXPECT_TRUE(form.valid());
    EXPECT_EQ(data["phi"].get<double>(), c.phi.get<double>());
  }
  Json rest = data;
  rest.erase("phi");
  Json stored_rest = stored;
  stored_rest.erase("phi");
  EXPECT_EQ(rest.dump(), stored_rest.dump());
}

TEST_F(Bound, OwnerReplacesTheBaseline) {
  Json data = {{"phi", 30.0}};
  BoundForm form(data, {{{"key", "phi"}, {"label", "Phi"}}});
  // A dialog loads exact values, writes them again and makes them the baseline.
  form.load({{"phi", 0.123456789}});
  EXPECT_EQ(data["phi"].get<double>(), 0.123457);
  data["phi"] = 0.123456789;
  form.keep_as_unchanged(data);
  EXPECT_TRUE(form.valid());
  EXPECT_EQ(data["phi"].get<double>(), 0.123456789);
}

TEST_F(Bound, DisabledEditorsAreStoredButNotJudged) {
  Json data = {{"alpha", 0.5}, {"beta", 0.5}};
  BoundForm form(data,
                 {{{"key", "alpha"}, {"label", "Alpha"}, {"lo", 0}, {"hi", 1}},
                  {{"key", "beta"}, {"label", "Beta"}, {"lo", 0}, {"hi", 1}}},
                 "SI", count());
  QLineEdit* alpha = line_edit(form, "alpha");
  alpha->setEnabled(false);
  alpha->setText("3");  // out of range, but the analysis does not read it now
  EXPECT_EQ(data["alpha"], 3.0);
  EXPECT_FALSE(invalid(alpha));
  EXPECT_TRUE(form.valid());
  EXPECT_FALSE(invalid(alpha));
  EXPECT_TRUE(alpha->toolTip().isEmpty());

  alpha->setText("");  // empty: nothing to store, and still not counted
  EXPECT_EQ(data["alpha"], 3.0);
  EXPECT_TRUE(form.valid());

  // Used again, the same out-of-range text holds OK up.
  alpha->setText("3");
  alpha->setEnabled(true);
  EXPECT_FALSE(form.valid());
  EXPECT_TRUE(invalid(alpha));
  EXPECT_FALSE(invalid(line_edit(form, "beta")));
  EXPECT_EQ(alpha->toolTip(), "Enter between 0 and 1. Current value: 3");
}

TEST_F(Bound, NoFieldsIsValid) {
  Json data = {{"untouched", 1}};
  BoundForm form(data, {}, "SI", count());
  EXPECT_TRUE(form.valid());
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(data, Json({{"untouched", 1}}));
}

TEST_F(Bound, EntriesNoFieldNamesAreNeverTouched) {
  Json data = {
      {"before", {{"list", {1, 2.0}}}}, {"x", 1.5}, {"note", "free text"}, {"nan_like", nullptr}};
  const Json original = data;
  BoundForm form(data, {{{"key", "x"}, {"label", "X"}}});
  retype(line_edit(form, "x"), "2.5");
  EXPECT_TRUE(form.valid());
  Json expected = original;
  expected["x"] = 2.5;
  EXPECT_EQ(data.dump(), expected.dump());  // order and kinds as they were
}

TEST_F(Bound, AKeyMissingFromDataStartsFromZero) {
  Json data = {{"kept", 1}};
  BoundForm form(data,
                 {{{"key", "x"}, {"label", "X"}}, {{"key", "n"}, {"label", "N"}, {"kind", "int"}}});
  EXPECT_EQ(line_edit(form, "x")->text(), "0");
  // No baseline to restore: the first store writes what the editors read.
  EXPECT_TRUE(form.valid());
  EXPECT_EQ(data.dump(), Json({{"kept", 1}, {"x", 0.0}, {"n", 0}}).dump());
}

TEST_F(Bound, ClosingAShownFormCallsNothingBack) {
  Json data = {{"x", 1.0}};
  auto form = std::make_unique<BoundForm>(data, std::vector<Json>{{{"key", "x"}, {"label", "X"}}},
                                          "SI", count());
  form->show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  QLineEdit* edit = line_edit(*form, "x");
  edit->setFocus();
  retype(edit, "7");
  EXPECT_EQ(calls, 1);
  // Closing the window takes the focus from the editor, which ends its
  // editing while the form is being destroyed.
  form.reset();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(data["x"], 7.0);
}

TEST_F(Bound, AFailingCallbackStaysInsideTheKeystroke) {
  Json data = {{"x", 1.0}};
  BoundForm form(data, {{{"key", "x"}, {"label", "X"}}}, "SI",
                 [] { throw std::runtime_error("preview failed"); });
  QLineEdit* edit = line_edit(form, "x");
  retype(edit, "7");
  EXPECT_EQ(data["x"], 7.0);
  QTest::keyClick(edit, Qt::Key_Return);  // editing finished: the form's own path
  EXPECT_EQ(data["x"], 7.0);
  // Called by the owner, the failure reaches the owner.
  EXPECT_THROW(form.valid(), std::runtime_error);
}

}  // namespace
}  // namespace tarvex::ui
