// The program's icon loader: axial step icons from their two files, every
// other name through the toolkit loader.
#include <gtest/gtest.h>

#include <QImage>
#include <QPixmap>

#include "fixtures.h"
#include "support/qt_app.h"
#include "ui/kit/artwork/artwork.h"
#include "ui/kit/common/resources.h"
#include "ui/kit/common/toolkit_icons.h"

namespace tarvex::ui::artwork {
namespace {

using tarvex::testing::ResourceFile;
using tarvex::testing::unique_name;

QPixmap state_pixmap(const QIcon& icon, QIcon::State state, int size) {
  return icon.pixmap(QSize(size, size), 2.0, QIcon::Normal, state);
}

int pixels_of(const QImage& image, const QColor& color) {
  int n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) n += image.pixelColor(x, y) == color;
  return n;
}

bool transparent(const QImage& image) {
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (image.pixelColor(x, y).alpha() != 0) return false;
  return true;
}

QStringList g_messages;
void catch_messages(QtMsgType, const QMessageLogContext&, const QString& text) {
  g_messages << text;
}

TEST(AxialIcons, TwoStatesInTheFilesOwnColors) {
  tarvex::testing::qt_app();
  const QIcon icon = load_icon("axial-test", "#C25B33", 18);
  ASSERT_FALSE(icon.isNull());
  for (QIcon::State state : {QIcon::Off, QIcon::On}) {
    SCOPED_TRACE(state == QIcon::On ? "On" : "Off");
    const QPixmap pixmap = state_pixmap(icon, state, 18);
    EXPECT_EQ(pixmap.size(), QSize(36, 36));
    EXPECT_EQ(pixmap.devicePixelRatio(), 2.0);
    EXPECT_EQ(pixmap.deviceIndependentSize(), QSizeF(18, 18));
  }
  // Off is the step-coloured glyph; On a white glyph on a tile of that colour.
  const QImage off = state_pixmap(icon, QIcon::Off, 18).toImage();
  const QImage on = state_pixmap(icon, QIcon::On, 18).toImage();
  EXPECT_GT(pixels_of(off, QColor("#C25B33")), 0);
  EXPECT_EQ(pixels_of(off, QColor("#FFFFFF")), 0);
  EXPECT_GT(pixels_of(on, QColor("#C25B33")), 36 * 36 / 4);
  EXPECT_GT(pixels_of(on, QColor("#FFFFFF")), 0);

  EXPECT_EQ(load_icon("axial-test", "#C25B33", 18).cacheKey(), icon.cacheKey());
  EXPECT_NE(load_icon("axial-test", "#c25b33", 18).cacheKey(), icon.cacheKey());
}

TEST(AxialIcons, WhiteInAnySpellingIsASilhouette) {
  tarvex::testing::qt_app();
  for (const char* white : {"#FFFFFF", "#ffffff", "#fff", "white"}) {
    SCOPED_TRACE(white);
    const QImage on = state_pixmap(load_icon("axial-capacity", white, 18), QIcon::On, 18).toImage();
    int drawn = 0;
    for (int y = 0; y < on.height(); ++y)
      for (int x = 0; x < on.width(); ++x) {
        const QColor c = on.pixelColor(x, y);
        if (c.alpha() == 0) continue;
        ++drawn;
        ASSERT_EQ(c.rgb() & 0xFFFFFF, 0xFFFFFFu);
      }
    EXPECT_GT(drawn, 0);
  }
  // Near white is not white: the drawing keeps its colors.
  const QImage own =
      state_pixmap(load_icon("axial-capacity", "#FEFEFE", 18), QIcon::Off, 18).toImage();
  EXPECT_GT(pixels_of(own, QColor("#7A5AA8")), 0);
}

TEST(AxialIcons, OtherNamesGoToTheToolkit) {
  tarvex::testing::qt_app();
  const struct {
    const char* name;
    bool drawn;  // whether the toolkit folder has it
  } cases[] = {
      {"Axial-test", false},  // the prefix test minds case
      {"AXIAL-capacity", false},
      {"test", false},
      {"save", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QIcon icon = load_icon(c.name, "#25303A", 18);
    EXPECT_EQ(icon.isNull(), !c.drawn);
    EXPECT_EQ(icon.cacheKey(), ui::load_icon(c.name, "#25303A", 18).cacheKey());
  }
}

TEST(AxialIcons, MissingSelectedFileLeavesOnTransparent) {
  tarvex::testing::qt_app();
  const QString name = "axial-" + unique_name("probe");
  ResourceFile off(RES() + "/icons/axial/" + name + ".svg", tarvex::testing::multicolor_svg());
  QtMessageHandler previous = qInstallMessageHandler(catch_messages);
  g_messages.clear();
  const QIcon icon = load_icon(name, "#7A5AA8", 18);
  qInstallMessageHandler(previous);
  EXPECT_TRUE(g_messages.isEmpty()) << g_messages.join("\n").toStdString();
  const QPixmap on = state_pixmap(icon, QIcon::On, 18);
  EXPECT_EQ(on.size(), QSize(36, 36));
  EXPECT_TRUE(transparent(on.toImage()));
  EXPECT_FALSE(transparent(state_pixmap(icon, QIcon::Off, 18).toImage()));
}

TEST(AxialIcons, ApplicationIconFromTheBrandFolder) {
  tarvex::testing::qt_app();
  const QIcon icon = app_icon();
  EXPECT_FALSE(icon.isNull());
  // The one .ico holds every size the window asks for, 16 to 256.
  EXPECT_TRUE(icon.availableSizes().contains(QSize(16, 16)));
  EXPECT_TRUE(icon.availableSizes().contains(QSize(32, 32)));
  EXPECT_TRUE(icon.availableSizes().contains(QSize(256, 256)));
  EXPECT_NE(app_icon().cacheKey(), icon.cacheKey());  // made anew on every call
}

}  // namespace
}  // namespace tarvex::ui::artwork
