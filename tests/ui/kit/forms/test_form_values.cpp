// The table of typed values through a window form: what a person types for
// the same value into the field's editor (the one every form makes for the
// field from its vocabulary record), committed through the window's one
// commit, gives the shell's outcome: the same stored value, or a refusal
// with the project unchanged.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <memory>

#include "model/drafts.h"
#include "model/examples.h"
#include "model/vocabulary.h"
#include "support/typed_values.h"
#include "ui/kit/common/numeric_edit.h"
#include "ui/kit/forms/field_spec.h"
#include "ui/window/main_window/main_window.h"
#include "ui/window/window/window_fixture.h"

namespace tarvex::ui {
namespace {

using base::Json;

class FormTypedValues : public testing::WindowTest {};

// The field's pattern of a JSON pointer ("/sections/0/diameter"): its keys,
// the row numbers left out.
std::string pattern_at(const std::string& pointer) {
  std::vector<std::string> keys;
  std::size_t start = 1;
  while (start <= pointer.size()) {
    std::size_t end = pointer.find('/', start);
    if (end == std::string::npos) end = pointer.size();
    const std::string part = pointer.substr(start, end - start);
    if (part.find_first_not_of("0123456789") != std::string::npos) keys.push_back(part);
    start = end + 1;
  }
  return model::pattern_of(keys);
}

TEST_F(FormTypedValues, AFormTakesOrRefusesEveryValueAsTheShellDoes) {
  int cases = 0;
  for (const testing::TypedValueCase& c : testing::typed_value_cases()) {
    if (!c.form) continue;
    ++cases;
    MainWindow w(model::example_project("driven"));
    if (c.units != "SI") {
      ASSERT_TRUE(w.session().command("units " + c.units).ok);
    }
    const Json before = w.project();
    const std::string system = w.session().system();
    Json draft = model::convert(before, system);
    const Json::json_pointer at(c.at);

    const FieldSpec spec = spec_of(pattern_at(c.at));
    FieldEditor editor = make_widget(spec, draft.at(at), system);
    std::unique_ptr<QWidget> owned(editor.widget);
    auto* line = qobject_cast<QLineEdit*>(editor.widget);
    ASSERT_NE(line, nullptr) << c.name;
    line->setText(QString::fromStdString(*c.form));

    bool ok = false;
    auto* numeric = dynamic_cast<NumericLineEdit*>(editor.widget);
    const Json value = editor.get();
    if (!value.is_null() && (numeric == nullptr || numeric->validate_value(false))) {
      draft.at(at) = value;
      ok = !w.apply_project(model::canonical_draft(draft, system, before)).has_value();
    }
    testing::expect_typed_value_effect(c, "window form", ok, before, w.project());
  }
  EXPECT_GE(cases, 20);
}

}  // namespace
}  // namespace tarvex::ui
