// set_used and apply_use: greying inputs the analysis does not read, with the
// reason as tooltip, and bringing them back with their own tooltip; values
// are never touched.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <memory>
#include <optional>
#include <vector>

#include "support/styled_app.h"
#include "ui/kit/common/numeric_edit.h"
#include "ui/kit/forms/field_form.h"
#include "ui/kit/widgets/plain_tip.h"
#include "ui/kit/widgets/use_greying.h"

namespace tarvex::ui {
namespace {

using base::Json;

// A new kind needs a branch in make_input and a type that value_of can read; otherwise the test
// gets a null input or compares empty values.
enum class Kind { line_edit, numeric, combo, check_box, spin_box };

// The values differ from what a fresh widget holds (second choice, checked, 40 instead of 0), so a
// reset during greying would show up in value_of.
std::unique_ptr<QWidget> make_input(Kind kind) {
  switch (kind) {
    case Kind::line_edit:
      return std::make_unique<QLineEdit>("Pier 4");
    case Kind::numeric:
      return std::make_unique<NumericLineEdit>("18.5");
    case Kind::combo: {
      auto box = std::make_unique<QComboBox>();
      box->addItems({"Clay", "Sand"});
      box->setCurrentIndex(1);
      return box;
    }
    case Kind::check_box: {
      auto box = std::make_unique<QCheckBox>("Plugged");
      box->setChecked(true);
      return box;
    }
    case Kind::spin_box: {
      auto box = std::make_unique<QSpinBox>();
      // A new QSpinBox accepts 0 to 99 and clamps anything outside, so 40 is kept as given.
      box->setValue(40);
      return box;
    }
  }
  // Every enumerator returns above; this only gives the function a result for a value outside the
  // enum.
  return nullptr;
}

// What the user would see as the input's value.
QString value_of(QWidget* w) {
  if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text();
  if (auto* c = qobject_cast<QComboBox*>(w)) return c->currentText();
  if (auto* c = qobject_cast<QCheckBox*>(w)) return c->isChecked() ? "checked" : "unchecked";
  if (auto* s = qobject_cast<QSpinBox*>(w)) return QString::number(s->value());
  // An unlisted type reads as empty text before and after, so the value comparison would pass
  // without testing anything.
  return {};
}

struct Step {
  // No value means the input is used; any string, even an empty one, means it is greyed. The
  // optional keeps these two apart, as the first row of the table needs.
  std::optional<QString> reason;
  bool enabled;
  QString tip;         // the input's tooltip afterwards, before plain_tip
  QString label_tip;   // the label's tooltip afterwards, before plain_tip
  // The default lets most rows give only the first four members.
  QString retip = {};  // set as the input's tooltip after the step, when not empty
};

struct Case {
  const char* name;
  Kind kind;
  // Also the text expected in the input's "tip_used" property after every step.
  QString first_tip;  // the input's tooltip before the first call
  std::vector<Step> steps;
};

TEST(SetUsed, EdgeTable) {
  tarvex::testing::styled_app();
  const QString own = "Bulk unit weight of the layer";
  const Case cases[] = {
      {"an empty reason greys with an empty tooltip",
       Kind::numeric,
       own,
       {{QString(""), false, "", ""}, {std::nullopt, true, own, ""}}},
      {"no reason restores the first tooltip",
       Kind::line_edit,
       own,
       {{"Only drilled piles read it", false, "Only drilled piles read it",
         "Only drilled piles read it"},
        {std::nullopt, true, own, ""}}},
      {"two reasons in a row keep the tooltip from before the first",
       Kind::numeric,
       own,
       {{"First reason", false, "First reason", "First reason"},
        {"Second reason", false, "Second reason", "Second reason"},
        {std::nullopt, true, own, ""}}},
      {"the tooltip set while greyed is not what comes back",
       Kind::line_edit,
       own,
       {{"Not read", false, "Not read", "Not read", "Changed meanwhile"},
        {std::nullopt, true, own, ""}}},
      {"used before ever greyed keeps its tooltip",
       Kind::spin_box,
       own,
       {{std::nullopt, true, own, ""},
        {"Not read", false, "Not read", "Not read"},
        {std::nullopt, true, own, ""}}},
      {"an input without a tooltip comes back without one",
       Kind::check_box,
       "",
       {{"Not read", false, "Not read", "Not read"}, {std::nullopt, true, "", ""}}},
      {"a combo box used again shows its current choice",
       Kind::combo,
       "Pick the soil type",
       {{"Not read", false, "Not read", "Not read"}, {std::nullopt, true, "Sand", ""}}},
      {"a reason holding a name with brackets shows them",
       Kind::line_edit,
       own,
       {{"Soil <b>Pier A</b> has no layer here", false, "Soil <b>Pier A</b> has no layer here",
         "Soil <b>Pier A</b> has no layer here"},
        {std::nullopt, true, own, ""}}},
  };
  // In the row with "Changed meanwhile", that text is set after the greying checks, and the next
  // step, without a reason, must still bring back own.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (bool with_label : {false, true}) {
      SCOPED_TRACE(with_label ? "with label" : "without label");
      // A fresh input for each pass: the remembered tooltip lives in a property of the widget and
      // would otherwise leak from the pass without a label into the one with it.
      std::unique_ptr<QWidget> input = make_input(c.kind);
      input->setToolTip(c.first_tip);
      QLabel label("Unit weight:");
      label.setToolTip("The label's own tooltip");
      const QString value = value_of(input.get());
      for (const Step& s : c.steps) {
        set_used(input.get(), s.reason, with_label ? &label : nullptr);
        EXPECT_EQ(input->isEnabled(), s.enabled);
        // The table holds plain text, so the expected side goes through plain_tip too; only the
        // row with brackets is changed by it.
        EXPECT_EQ(input->toolTip(), plain_tip(s.tip));
        // The first call records the tooltip, even when it gives no reason, and later calls must
        // not overwrite it. After "Second reason" the property still holds own, not "First
        // reason".
        EXPECT_EQ(input->property("tip_used"), QVariant(c.first_tip));
        if (with_label) {
          EXPECT_EQ(label.isEnabled(), s.enabled);
          // The label is treated differently from the input: its own tooltip does not come back,
          // and a step without a reason leaves it empty.
          EXPECT_EQ(label.toolTip(), plain_tip(s.label_tip));
        } else {
          // With no label passed, this one must stay exactly as it was set up.
          EXPECT_TRUE(label.isEnabled());
          EXPECT_EQ(label.toolTip(), "The label's own tooltip");
        }
        EXPECT_EQ(value_of(input.get()), value);
        // Done after the checks, so it only affects the next step.
        if (!s.retip.isEmpty()) input->setToolTip(s.retip);
      }
    }
  }
}

// Only gamma has a hint, so the form gives inputs both with and without a tooltip of their own to
// restore.
std::vector<FieldSpec> soil_fields() {
  return {
      {.key = "gamma", .label = "Unit weight", .unit = "unit_weight", .hint = "Bulk unit weight"},
      {.key = "phi", .label = "Friction angle", .unit = "\u00b0"},
      {.key = "type",
       .label = "Soil type",
       .kind = "choice",
       .choices = {{"clay", "Clay"}, {"sand", "Sand"}}},
      {.key = "plug", .label = "Plugged", .kind = "bool"},
      {.key = "name", .label = "Name", .kind = "text"},
  };
}

TEST(ApplyUse, GreysTheNamedInputsOfAForm) {
  tarvex::testing::styled_app();
  const Json params = {
      {"gamma", 18.5}, {"phi", 30}, {"type", "sand"}, {"plug", true}, {"name", "Pier <A>"}};
  FieldForm form(soil_fields(), params);
  // Taken before the first apply_use and compared at the very end, so it covers greying and
  // bringing back together.
  const Json before = form.values();

  // A key that the form does not have must be passed over without a failure.
  apply_use(form, {{"phi", "Only sand layers read it"},
                   {"plug", "Only open pipes read it"},
                   {"no_such_field", "ignored"}});
  for (const auto& [key, editor] : form.widgets()) {
    SCOPED_TRACE(key);
    const bool greyed = key == "phi" || key == "plug";
    EXPECT_EQ(editor->isEnabled(), !greyed);
    // A field without a label of its own gives null here and is skipped.
    if (QLabel* label = form.field_labels().value(key)) {
      EXPECT_EQ(label->isEnabled(), !greyed);
      // The expected text is the reason for phi, so this holds only while plug has no entry among
      // the labels.
      EXPECT_EQ(label->toolTip(), greyed ? "Only sand layers read it" : "");
    }
  }
  EXPECT_EQ(form.widget("phi")->toolTip(), "Only sand layers read it");
  EXPECT_EQ(form.widget("plug")->toolTip(), "Only open pipes read it");
  EXPECT_EQ(form.widget("gamma")->toolTip(), "Bulk unit weight");
  // type has no hint and is not named in the mapping; its tooltip is the current choice.
  EXPECT_EQ(form.widget("type")->toolTip(), "Sand");

  // An empty mapping makes every input used again and clears the labels' tooltips.
  for (const auto& [key, label] : form.field_labels()) label->setToolTip("stale");
  // The mapping is the full set of unused inputs, not a change to the last one: phi and plug are
  // used again simply because they are no longer in it.
  apply_use(form, {});
  for (const auto& [key, editor] : form.widgets()) {
    SCOPED_TRACE(key);
    EXPECT_TRUE(editor->isEnabled());
  }
  for (const auto& [key, label] : form.field_labels()) {
    SCOPED_TRACE(key);
    EXPECT_TRUE(label->isEnabled());
    EXPECT_EQ(label->toolTip(), "");
  }
  EXPECT_EQ(form.widget("gamma")->toolTip(), "Bulk unit weight");
  // phi and plug had no hint, so what comes back is an empty tooltip and not the last reason.
  EXPECT_EQ(form.widget("phi")->toolTip(), "");
  EXPECT_EQ(form.widget("plug")->toolTip(), "");
  EXPECT_EQ(form.values(), before);
}

}  // namespace
}  // namespace tarvex::ui
