// The toolkit icon loader, the application icon of the image folder and
// display_text.
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QPixmap>

#include "fixtures.h"
#include "support/qt_app.h"
#include "ui/kit/common/display_text.h"
#include "ui/kit/common/resources.h"
#include "ui/kit/common/toolkit_icons.h"

namespace tarvex::ui {
namespace {

using tarvex::testing::ResourceFile;
using tarvex::testing::unique_name;

QImage image_of(const QIcon& icon, int size) {
  return icon.pixmap(QSize(size, size), 2.0).toImage().convertToFormat(QImage::Format_ARGB32);
}

TEST(ToolkitIcons, CachedPerNameColorAndSize) {
  tarvex::testing::qt_app();
  const QIcon first = load_icon("save", "#2C2C2C", 18);
  ASSERT_FALSE(first.isNull());
  EXPECT_EQ(load_icon("save").cacheKey(), first.cacheKey());  // the defaults
  EXPECT_EQ(load_icon("save", "#2C2C2C", 18).cacheKey(), first.cacheKey());

  const QIcon lower = load_icon("save", "#2c2c2c", 18);  // another entry, drawn alike
  EXPECT_NE(lower.cacheKey(), first.cacheKey());
  EXPECT_EQ(image_of(lower, 18), image_of(first, 18));
  EXPECT_NE(load_icon("save", "#2C2C2C", 16).cacheKey(), first.cacheKey());
}

TEST(ToolkitIcons, DrawnInTheCallersColor) {
  tarvex::testing::qt_app();
  for (const char* color : {"#C25B33", "#0A4D8C"}) {
    const QImage image = image_of(load_icon("play", color, 18), 18);
    int exact = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) {
        const QColor c = image.pixelColor(x, y);
        if (c.alpha() == 255) {
          EXPECT_EQ(c, QColor(color)) << x << "," << y;
          ++exact;
        }
      }
    EXPECT_GT(exact, 0) << color;
  }
}

TEST(ToolkitIcons, OnePixmapAtTwiceTheSize) {
  tarvex::testing::qt_app();
  const QIcon icon = load_icon("settings", "#25303A", 16);
  EXPECT_EQ(icon.availableSizes(), QList<QSize>{QSize(32, 32)});
  const QPixmap pixmap = icon.pixmap(QSize(16, 16), 2.0);
  EXPECT_EQ(pixmap.size(), QSize(32, 32));
  EXPECT_EQ(pixmap.devicePixelRatio(), 2.0);
}

TEST(ToolkitIcons, MissingStaysEmptyAfterTheFileAppears) {
  tarvex::testing::qt_app();
  const QString name = unique_name("late-icon");
  EXPECT_TRUE(load_icon(name, "#25303A", 18).isNull());
  ResourceFile late(ICON_DIR() + "/" + name + ".svg", tarvex::testing::multicolor_svg());
  ASSERT_TRUE(QFile::exists(late.path()));
  EXPECT_TRUE(load_icon(name, "#25303A", 18).isNull());
  EXPECT_FALSE(load_icon(name, "#25303A", 20).isNull());  // a new key reads the file
}

TEST(ToolkitIcons, NotUtf8GivesAnEmptyIcon) {
  tarvex::testing::qt_app();
  const QString name = unique_name("latin1-icon");
  ResourceFile file(
      ICON_DIR() + "/" + name + ".svg",
      QByteArray("<svg xmlns=\"http://www.w3.org/2000/svg\"><title>\xE9</title></svg>"));
  EXPECT_TRUE(load_icon(name, "#25303A", 18).isNull());
}

TEST(ToolkitIcons, WhiteIsASilhouetteKeepingAlpha) {
  tarvex::testing::qt_app();
  const QString name = unique_name("two-colours");
  ResourceFile file(ICON_DIR() + "/" + name + ".svg", tarvex::testing::multicolor_svg());
  const QImage own = image_of(load_icon(name, "#2C2C2C", 16), 16);
  ASSERT_EQ(own.size(), QSize(32, 32));
  for (const char* white : {"#FFFFFF", "#fff", "white"}) {
    SCOPED_TRACE(white);
    const QImage image = image_of(load_icon(name, white, 16), 16);
    ASSERT_EQ(image.size(), own.size());
    bool drawn = false, half = false;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) {
        const QColor c = image.pixelColor(x, y), o = own.pixelColor(x, y);
        ASSERT_EQ(c.alpha(), o.alpha()) << x << "," << y;
        if (c.alpha() > 0) {
          ASSERT_EQ(c.rgb() & 0xFFFFFF, 0xFFFFFFu) << x << "," << y;
          drawn = true;
          half = half || (c.alpha() > 100 && c.alpha() < 150);
        }
      }
    EXPECT_TRUE(drawn);
    EXPECT_TRUE(half) << "the half-transparent part keeps its alpha";
  }
  // A colour close to white is not white: the file keeps its colors.
  EXPECT_EQ(image_of(load_icon(name, "#FEFEFE", 16), 16), own);
}

TEST(DisplayText, AmpersandsAreDoubled) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"Modifiers & Factors", "Modifiers && Factors"},
      {"Load Test", "Load Test"},  // nothing to double
      {"A&&B", "A&&&&B"},          // two in a row become four
      {"&", "&&"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(display_text(c.in), QString(c.out)) << c.in;
}

}  // namespace
}  // namespace tarvex::ui
