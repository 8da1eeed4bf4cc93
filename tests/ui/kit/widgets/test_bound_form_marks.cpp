// The red mark of a refused number, as drawn by the window's stylesheet:
// present after valid() on a refused editor only, and gone once the user types
// a valid value.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QLineEdit>
#include <QTest>

#include "support/styled_app.h"
#include "ui/kit/common/palette.h"
#include "ui/kit/widgets/bound_form.h"

namespace tarvex::ui {
namespace {

using base::Json;

// The colour of the editor's left frame, half way down, as it is drawn now.
QColor frame_color(QLineEdit* edit) {
  const QImage image = edit->grab().toImage();
  return image.pixelColor(0, image.height() / 2);
}

TEST(BoundFormMark, RefusedEditorsAreDrawnRed) {
  tarvex::testing::styled_app();
  const QColor error("#B3261E");
  ASSERT_EQ(LIGHT.color("error"), error);
  Json data = {{"length", 24.0}, {"diameter", 0.61}};
  BoundForm form(data, {{{"key", "length"}, {"label", "Length"}, {"lo", 0}, {"hi", 100}},
                        {{"key", "diameter"}, {"label", "Diameter"}, {"lo", 0}, {"hi", 5}}});
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  auto* length = qobject_cast<QLineEdit*>(form.widget("length"));
  auto* diameter = qobject_cast<QLineEdit*>(form.widget("diameter"));
  EXPECT_NE(frame_color(length), error);

  length->selectAll();
  QTest::keyClicks(length, "240");
  EXPECT_FALSE(form.valid());
  EXPECT_EQ(frame_color(length), error);
  EXPECT_NE(frame_color(diameter), error);
  EXPECT_TRUE(tarvex::testing::save_artifact(form, "bound-form-mark.png"));

  QTest::keyClick(length, Qt::Key_Backspace);  // "24": valid again
  EXPECT_NE(frame_color(length), error);
  EXPECT_TRUE(length->toolTip().isEmpty());
  EXPECT_TRUE(form.valid());
  EXPECT_NE(frame_color(length), error);
}

}  // namespace
}  // namespace tarvex::ui
