// The light layers beneath the stylesheet, and the look values shared by name.
#include <gtest/gtest.h>

#include <QDialog>
#include <QFontInfo>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>
#include <QTest>
#include <filesystem>

#include "base/errors.h"
#include "support/qt_app.h"
#include "ui/kit/common/look.h"
#include "ui/kit/common/palette.h"
#include "ui/kit/common/resources.h"
#include "ui/kit/common/stylesheet.h"
#include "ui/kit/theme/light_scheme.h"

namespace tarvex::ui {
namespace {

// A start palette whose colours differ plainly from the light ones, so that a role left unchanged
// is easy to tell. Five roles are set for the three colour groups; the others are not touched
// here.
QPalette dark_palette() {
  QPalette dark;
  for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    dark.setColor(g, QPalette::Window, QColor("#202124"));
    dark.setColor(g, QPalette::Base, QColor("#101010"));
    dark.setColor(g, QPalette::AlternateBase, QColor("#303030"));
    dark.setColor(g, QPalette::Text, QColor("#EEEEEE"));
    dark.setColor(g, QPalette::Highlight, QColor("#FF0000"));
  }
  // Comes after the loop, which has already given the disabled group #EEEEEE as its text colour;
  // in the other order this grey would be overwritten.
  dark.setColor(QPalette::Disabled, QPalette::Text, QColor("#777777"));
  return dark;
}

// Twelve roles in three groups give 36 comparisons. The disabled group has to hold the same
// colours as the active one, with no greying of its own at this layer.
TEST(ForceLightPalette, OverADarkPalette) {
  QApplication& app = tarvex::testing::qt_app();
  QApplication::setPalette(dark_palette());
  EXPECT_NO_THROW(force_light_palette(app, LIGHT));  // Qt 6.4 has no colour-scheme setting

  struct Role {
    QPalette::ColorRole role;
    const char* color;
  };
  const Role roles[] = {
      {QPalette::Window, "#F4F5F6"},      {QPalette::WindowText, "#25303A"},
      {QPalette::Base, "#FFFFFF"},        {QPalette::AlternateBase, "#F4F5F6"},  // not panel white
      {QPalette::Text, "#25303A"},        {QPalette::Button, "#FFFFFF"},
      {QPalette::ButtonText, "#25303A"},  {QPalette::ToolTipBase, "#FFFFFF"},
      {QPalette::ToolTipText, "#25303A"}, {QPalette::PlaceholderText, "#6F7B85"},
      {QPalette::Highlight, "#D8E6F4"},   {QPalette::HighlightedText, "#142231"},
  };
  const QPalette p = QApplication::palette();
  for (const Role& r : roles)
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
      EXPECT_EQ(p.color(g, r.role), QColor(r.color))
          << r.color << " role " << r.role << " group " << g;
  EXPECT_EQ(app.style()->objectName().toLower(), "fusion");
}

// Takes away one of six keys at a time. The dark palette is installed once, before the loop, so
// each round relies on the failed call before it having left the application's palette alone.
TEST(ForceLightPalette, MissingKeyChangesNothing) {
  QApplication& app = tarvex::testing::qt_app();
  QApplication::setPalette(dark_palette());
  for (const char* key : {"bg", "text", "panel", "text_faint", "selection_bg", "selection_fg"}) {
    SCOPED_TRACE(key);
    std::vector<Palette::Entry> kept;
    for (const auto& e : LIGHT.entries())
      if (e.first != key) kept.push_back(e);
    EXPECT_THROW(force_light_palette(app, Palette(std::move(kept))), NotFoundError);
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), QColor("#202124"));
  }
}

TEST(ApplyStylesheet, KeepsTheStyleName) {
  QApplication& app = tarvex::testing::qt_app();
  force_light_palette(app, LIGHT);
  apply_stylesheet(app, build_qss(LIGHT));
  EXPECT_FALSE(app.styleSheet().isEmpty());
  // With a stylesheet set, Qt puts its own style object around the application's style. The name
  // must still be one the style factory knows, which the create call below proves.
  const QString name = app.style()->objectName();
  EXPECT_EQ(name.toLower(), "fusion");
  std::unique_ptr<QStyle> again(QStyleFactory::create(name));
  EXPECT_NE(again, nullptr);
}

// On this platform the call must leave a shown dialog as it was, also when repeated or given null.
TEST(WhiteTitleBar, NothingHappensHere) {
  tarvex::testing::qt_app();
  QDialog dialog;
  dialog.setWindowTitle("Loading");
  dialog.resize(180, 90);
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  const Qt::WindowFlags flags = dialog.windowFlags();
  white_title_bar(&dialog);
  white_title_bar(&dialog);  // a second show applies it again
  white_title_bar(nullptr);
  EXPECT_EQ(dialog.windowFlags(), flags);
  // Changing the flags of a shown window hides it in Qt, so visibility is checked beside the flags
  // themselves.
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_EQ(dialog.size(), QSize(180, 90));
}

// Pins shared values that other code reads by name or index. Adding or removing a palette key
// changes the count of 57 here, and a new first or last key changes the two names checked after
// it.
TEST(LookValues, CyclesAndSizes) {
  EXPECT_EQ(series_color(6), "#0A4D8C");  // the seventh series repeats the first
  EXPECT_EQ(series_color(5), "#1873CF");
  EXPECT_EQ(soil_chip(10), "#E7C66B");
  EXPECT_EQ(soil_chip(3), "#7FA0B5");
  EXPECT_EQ(LIGHT.entries().size(), 57u);
  EXPECT_EQ(LIGHT.entries().front().first, "bg");
  EXPECT_EQ(LIGHT.entries().back().first, "band_to");
  EXPECT_EQ(FIELD_CONTENT_H, 19);
  EXPECT_EQ(BTN_CONTENT_H, 17);
}

// The lists are compared whole because their order matters: Qt tries the families from front to
// back.
TEST(LookValues, FontStacks) {
  EXPECT_EQ(font_families(FONT_UI),
            (QStringList{"Segoe UI", "Inter", "Roboto", "Helvetica Neue", "Arial", "sans-serif"}));
  EXPECT_EQ(font_families(FONT_MONO), (QStringList{"Consolas", "JetBrains Mono", "DejaVu Sans Mono",
                                                   "Courier New", "monospace"}));
  // The name lists above are plain text, but matching a font to an installed face needs a running
  // application.
  tarvex::testing::qt_app();
  const QFont ruler = axis_font();
  EXPECT_EQ(ruler.pointSize(), FS_AXIS);
  EXPECT_EQ(ruler.families(), font_families(FONT_UI));
  // The deps step installs Inter, the stack's first face found on Linux.
  EXPECT_EQ(QFontInfo(ruler).family(), "Inter");
}

TEST(LookValues, ResourceRootBesideTheExecutable) {
  namespace fs = std::filesystem;
  // Starts from the running executable and not from the working directory, so the test can be
  // started anywhere. canonical() resolves links and throws if the folder does not exist.
  const fs::path expected =
      fs::canonical(fs::read_symlink("/proc/self/exe").parent_path() / "tarvex-data" / "resources");
  EXPECT_EQ(RES().toStdString(), expected.string());
  EXPECT_EQ(ICON_DIR(), RES() + "/icons/ui");
  EXPECT_EQ(IMAGE_DIR(), RES() + "/images");
}

}  // namespace
}  // namespace tarvex::ui
