// A form of numeric fields for a person to look at: one shown under the
// process's de_DE locale, one marked invalid, one refusing a grouped number.
// Written to build/artifacts/numeric-fields.png; never compared.
#include <gtest/gtest.h>

#include <filesystem>

#include <QApplication>
#include <QFormLayout>
#include <QLabel>
#include <QTest>
#include <QWidget>

#include "ui/kit/common/numbers.h"
#include "ui/kit/common/numeric_edit.h"

using namespace tarvex::ui;

TEST(NumericFieldsPicture, ValidMarkedAndShownUnderTheLocale) {
  // The application stylesheet draws the mark; this is its rule for fields.
  qApp->setStyleSheet(
      "QLineEdit { min-height: 23px; max-height: 23px; padding: 0 4px; border: 1px solid #C4CAD0;"
      " background: #FFFFFF; }"
      "QLineEdit[invalid=\"true\"] { border: 1px solid #B3261E; background: #FAE8E6; }");
  QWidget form;
  form.setWindowTitle("Numeric fields");
  // The layout and the fields are created with new but belong to form, which deletes them when it
  // leaves scope.
  auto* layout = new QFormLayout(&form);
  auto* diameter = new NumericLineEdit(fmt_num(0.5), &form, {.lo = 0.1, .hi = 5});
  // fmt_num writes the decimal comma of the locale, and the value lies far above 100, so this
  // field is refused for its range.
  auto* length = new NumericLineEdit(fmt_num(1234567.891), &form, {.lo = 1, .hi = 100});
  // 200 would satisfy the lower bound. The refusal comes from the text: under de_DE a point
  // followed by three digits reads as a thousands group.
  auto* load = new NumericLineEdit("200.000", &form, {.lo = 0});
  auto* blank = new NumericLineEdit(&form, {.allow_blank = true});
  layout->addRow("Diameter (m):", diameter);
  layout->addRow("Length (m):", length);
  layout->addRow("Load (kN):", load);
  layout->addRow("Cut-off (m):", blank);
  auto* tip = new QLabel(&form);
  tip->setWordWrap(true);
  layout->addRow(tip);
  form.resize(460, 200);
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));

  // These calls also set the marks and tooltips, so they must come before the tooltips are copied
  // into the label and before the picture is taken.
  EXPECT_TRUE(diameter->validate_value());
  EXPECT_FALSE(length->validate_value());
  EXPECT_FALSE(load->validate_value());
  EXPECT_TRUE(blank->validate_value());
  // A tooltip is a separate popup and would not be in a grab of the form, so both messages are
  // shown in a label.
  tip->setText(length->toolTip() + "\n" + load->toolTip());

  EXPECT_EQ(diameter->text(), "0,5");
  EXPECT_EQ(length->text(), "1234567,891");
  EXPECT_EQ(length->property("invalid"), QVariant(true));
  EXPECT_EQ(length->toolTip(), "Enter between 1 and 100. Current value: 1234567,891");
  // Seventeen characters are exactly "Ambiguous number:", so the rest of the message may change
  // without failing this test.
  EXPECT_EQ(load->toolTip().left(17), "Ambiguous number:");
  EXPECT_EQ(diameter->property("invalid"), QVariant(false));

  // The new label text leads to a posted layout request; handling it here lets the picture show
  // the label at its new size.
  QCoreApplication::processEvents();
  const auto folder = std::filesystem::path(TARVEX_BINARY_DIR) / "artifacts";
  // Saving a pixmap does not create missing folders, so the folder has to exist first.
  std::filesystem::create_directories(folder);
  const QString file = QString::fromStdString((folder / "numeric-fields.png").string());
  ASSERT_TRUE(form.grab().save(file));
}
