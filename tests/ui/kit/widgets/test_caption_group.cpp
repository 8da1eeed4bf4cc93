// caption and group: the shared label and group box of the dialogs.
#include <gtest/gtest.h>

#include <QLabel>
#include <memory>

#include "support/styled_app.h"
#include "ui/kit/widgets/caption.h"
#include "ui/kit/widgets/group_box.h"

namespace tarvex::ui {
namespace {

// These tests run the real stylesheet, because the object name "Caption" is what its rule can
// select on.
TEST(Caption, PlainWrappedAndNamed) {
  tarvex::testing::styled_app();
  const char* texts[] = {"Values are in display units.", "Soil <b>Pier A</b>", ""};
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    // caption hands back a widget without a parent, so no Qt parent deletes it and the caller has
    // to.
    std::unique_ptr<QLabel> label(caption(text));
    EXPECT_EQ(label->parent(), nullptr);
    EXPECT_EQ(label->objectName(), "Caption");
    EXPECT_EQ(label->text(), text);
    // text() returns the source string in either format, so the tags in the second sample prove
    // nothing by themselves; the plain format is what shows them as typed.
    EXPECT_EQ(label->textFormat(), Qt::PlainText);
    EXPECT_TRUE(label->wordWrap());
  }
}

TEST(Caption, StyledSmallerThanAPlainLabel) {
  tarvex::testing::styled_app();
  std::unique_ptr<QLabel> label(caption("Pile <A>"));
  QLabel plain("Pile <A>");
  // Qt applies stylesheet fonts and colours when a widget is polished, normally on first show.
  // Neither label is shown, so both are polished by hand before being compared.
  label->ensurePolished();
  plain.ensurePolished();
  // The stylesheet's caption rule: 11 px in the faint text colour.
  EXPECT_EQ(label->font().pixelSize(), 11);
  EXPECT_NE(label->palette().color(QPalette::WindowText),
            plain.palette().color(QPalette::WindowText));
}

TEST(Group, TitleMarginsAndSpacing) {
  tarvex::testing::styled_app();
  auto [box, layout] = group("Pile head");
  // Owning the box is enough: the layout is installed on it and is deleted with it.
  std::unique_ptr<QGroupBox> owner(box);
  EXPECT_EQ(box->parent(), nullptr);
  EXPECT_EQ(box->title(), "Pile head");
  EXPECT_EQ(box->layout(), layout);
  EXPECT_EQ(layout->contentsMargins(), QMargins(10, 10, 10, 10));
  EXPECT_EQ(layout->spacing(), 8);
  EXPECT_EQ(layout->count(), 0);
}

}  // namespace
}  // namespace tarvex::ui
