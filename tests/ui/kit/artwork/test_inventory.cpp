// Every picture file the program asks for is shipped and reads.
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QSvgRenderer>

#include "names.h"
#include "support/qt_app.h"
#include "ui/kit/common/resources.h"

namespace tarvex::ui {
namespace {

using namespace tarvex::testing;

QString text_of(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

TEST(Inventory, ToolkitGlyphsFollowTheCallersColor) {
  for (const char* name : TOOLKIT_GLYPHS) {
    const QString path = ICON_DIR() + "/" + name + ".svg";
    EXPECT_TRUE(QSvgRenderer(path).isValid()) << name;
    EXPECT_TRUE(text_of(path).contains("currentColor")) << name;
  }
  for (const char* name : {"chevron-down", "chevron-down-faint", "check-dark"})
    EXPECT_TRUE(QSvgRenderer(ICON_DIR() + "/" + name + ".svg").isValid()) << name;
  EXPECT_EQ(QImage(IMAGE_DIR() + "/menu_gutter.png").size(), QSize(28, 1));
}

TEST(Inventory, AxialIconsAreSquarePairs) {
  for (const auto& [name, color] : kAxialSteps)
    for (const char* suffix : {"", "-selected"}) {
      const QString file = QString(name) + suffix + ".svg";
      QSvgRenderer renderer(RES() + "/icons/axial/" + file);
      EXPECT_TRUE(renderer.isValid()) << file.toStdString();
      const QRectF box = renderer.viewBoxF();
      EXPECT_GT(box.width(), 0) << file.toStdString();
      EXPECT_EQ(box.width(), box.height()) << file.toStdString();
      EXPECT_FALSE(text_of(RES() + "/icons/axial/" + file).contains("currentColor"));
    }
}

TEST(Inventory, GuidesAndLogoHaveAViewBox) {
  for (const char* name : GUIDES) {
    QSvgRenderer renderer(RES() + "/guides/" + name + ".svg");
    EXPECT_TRUE(renderer.isValid()) << name;
    EXPECT_FALSE(renderer.viewBoxF().isEmpty()) << name;
  }
  QSvgRenderer logo(RES() + "/brand/logo.svg");
  EXPECT_TRUE(logo.isValid());
  EXPECT_FALSE(logo.viewBoxF().isEmpty());
}

TEST(Inventory, RasterPicturesRead) {
  tarvex::testing::qt_app();
  EXPECT_EQ(QImage(RES() + "/brand/splash.png").width(), 1240);
  EXPECT_FALSE(QImage(RES() + "/brand/logo.png").isNull());
  {
    const QString path = RES() + "/brand/app-icon.ico";
    QImageReader reader(path, "ico");
    ASSERT_TRUE(reader.canRead());
    QList<int> widths;
    for (int i = 0; i < reader.imageCount(); ++i) {
      ASSERT_TRUE(reader.jumpToImage(i));
      const QImage image = reader.read();
      ASSERT_FALSE(image.isNull()) << i;
      EXPECT_EQ(image.width(), image.height());
      widths << image.width();
    }
    EXPECT_EQ(widths, (QList<int>{16, 24, 32, 48, 64, 128, 256}));
  }
}

}  // namespace
}  // namespace tarvex::ui
