// A step dialog as users meet it: the step band, a grouped form with two
// columns, units beside the numbers, a choice, a check box and one refused
// number, in a scrolling body above the buttons, fitted to the screen. Shown
// for real (under Xvfb when there is one) and saved as
// build/artifacts/field-form.png for a person to look at; nothing is
// compared by pixels.
#include <gtest/gtest.h>

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <map>

#include "support/styled_app.h"
#include "ui/kit/dialog_fit/dialog_bounds.h"
#include "ui/kit/forms/field_form.h"
#include "ui/kit/forms/section_header.h"

using namespace tarvex::ui;
using tarvex::base::Json;

namespace {

std::vector<FieldSpec> pile_fields() {
  const std::string geometry = "Geometry";
  const std::string driving = "Driving & Set-up";
  return {
      {.key = "length", .label = "Embedded length", .unit = "length", .lo = 0.0, .group = geometry},
      {.key = "diameter",
       .label = "Outside diameter",
       .unit = "diameter",
       .lo = 0.0,
       .group = geometry},
      {.key = "wall", .label = "Wall thickness", .unit = "diameter", .lo = 0.0, .group = geometry},
      {.key = "stickup", .label = "Stick-up", .unit = "length", .group = geometry},
      {.key = "batter",
       .label = "Batter",
       .unit = "\u00b0",
       .lo = 0.0,
       .hi = 45.0,
       .group = geometry},
      {.key = "segments",
       .label = "Segments",
       .lo = 1.0,
       .hi = 500.0,
       .kind = "int",
       .group = geometry},
      {.key = "shape",
       .label = "Section",
       .kind = "choice",
       .group = geometry,
       .choices = {{"pipe", "Open steel pipe"}, {"square", "Square concrete"}}},
      {.key = "area", .label = "Toe area", .unit = "area", .lo = 0.0, .group = geometry},
      {.key = "plug", .label = "Plugged toe", .kind = "bool", .group = geometry},
      {.key = "hammer", .label = "Hammer", .kind = "text", .group = driving},
      {.key = "setup",
       .label = "Set-up factor for p-y springs",
       .lo = 1.0,
       .hi = 5.0,
       .group = driving},
  };
}

}  // namespace

TEST(FieldFormPicture, StepDialog) {
  tarvex::testing::styled_app();
  QDialog dialog;
  dialog.setWindowTitle("Pile section");
  auto* layout = new QVBoxLayout(&dialog);
  layout->addWidget(section_header("Pile section", "Geometry of the pile"));
  const Json params = {{"length", 24.0}, {"diameter", 610},  {"wall", "abc"},   {"stickup", 1.5},
                       {"batter", 0},    {"segments", 40},   {"shape", "pipe"}, {"area", 0.2922},
                       {"plug", true},   {"hammer", "D-62"}, {"setup", 1.25}};
  auto* form = new FieldForm(pile_fields(), params, {.system = "SI"});
  EXPECT_FALSE(form->validate());
  layout->addWidget(scroll_body(form), 1);
  layout->addWidget(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel));
  dialog.resize(760, 520);
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  fit_dialog(&dialog);
  QTest::qWait(100);

  // The refused number is marked; its neighbours are not.
  EXPECT_EQ(form->widget("wall")->property("invalid"), QVariant(true));
  EXPECT_NE(form->widget("length")->property("invalid"), QVariant(true));

  // Labels of one column end at one x; each unit sits right after its editor.
  std::map<QWidget*, int> label_right;
  for (const auto& [key, label] : form->field_labels()) {
    QWidget* holder = label->parentWidget();
    const int right = label->geometry().right();
    auto [it, fresh] = label_right.emplace(holder, right);
    if (!fresh) {
      EXPECT_EQ(it->second, right) << key;
    }
  }
  for (const char* key : {"length", "diameter", "batter", "area"}) {
    QWidget* editor = form->widget(key);
    auto* unit = editor->parentWidget()->findChild<QLabel*>("UnitLabel");
    ASSERT_NE(unit, nullptr) << key;
    EXPECT_GT(unit->geometry().left(), editor->geometry().right()) << key;
    EXPECT_LT(unit->geometry().left(), editor->geometry().right() + 12) << key;
  }

  EXPECT_TRUE(dialog.grab().save(tarvex::testing::artifact_path("field-form.png")));
}
