// The wave-equation export dialog as a user meets it after a wrong value:
// US units, two methods with FHWA current, a negative clay setup factor
// marked and named under the form. Saved as build/artifacts/grlweap-dialog.png
// for a person to look at; nothing is compared by pixels.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "model/reader.h"
#include "support/styled_app.h"
#include "ui/kit/widgets/bound_form.h"
#include "ui/results/grlweap_dialog.h"

using tarvex::base::Json;
using tarvex::ui::GrlweapDialog;

TEST(GrlweapPicture, DialogWithARefusedValue) {
  tarvex::testing::styled_app();
  Json project = tarvex::model::load_project(TARVEX_SOURCE_DIR "/examples/driven.tvxp");
  project["options"]["units"] = "US";
  project["capacity"]["methods"] = {"API", "FHWA"};
  project["capacity"]["reference"] = "FHWA";
  GrlweapDialog dialog(project, "US");
  dialog.resize(420, dialog.sizeHint().height());
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  auto* clay = qobject_cast<QLineEdit*>(dialog.form->widget("setup_clay"));
  clay->selectAll();
  QTest::keyClicks(clay, "-1");
  auto* limit = qobject_cast<QLineEdit*>(dialog.form->widget("limit_distance"));
  limit->selectAll();
  QTest::keyClicks(limit, "10");
  QTest::mouseClick(dialog.buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
  QTest::qWait(50);
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_EQ(dialog.method->currentText(), "FHWA");
  EXPECT_EQ(
      dialog.problem_label->text(),
      "Correct the highlighted value.\nSetup factor, clay: Enter at least 0. Current value: -1");
  EXPECT_EQ(dialog.values["limit_distance"], 10.0);
  // The reason under the form leaves the five fields their height.
  for (const char* key :
       {"setup_clay", "setup_sand", "setup_time", "limit_distance", "shape_factor"}) {
    QWidget* field = dialog.form->widget(key);
    EXPECT_GE(field->height(), field->sizeHint().height()) << key;
  }
  EXPECT_GE(dialog.problem_label->height(),
            dialog.problem_label->heightForWidth(dialog.problem_label->width()));
  EXPECT_TRUE(tarvex::testing::save_artifact(dialog, "grlweap-dialog.png"));
}
