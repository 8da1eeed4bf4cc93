// The splash picture's size on a screen, and the splash itself.
#include <gtest/gtest.h>

#include <QImage>
#include <QScreen>
#include <QSplashScreen>

#include "fixtures.h"
#include "support/files.h"
#include "support/qt_app.h"
#include "ui/kit/common/resources.h"
#include "ui/window/splash/splash.h"

namespace tarvex::ui {
namespace {

TEST(SplashFit, WorkedExamples) {
  const struct {
    int image_width;
    int available;
    double ratio;
    int w;
    int pixmap_width;
    double pixel_ratio;
  } cases[] = {
      {1240, 1920, 1.0, 620, 620, 1.0},
      {1240, 1920, 1.25, 620, 775, 1.25},
      {1240, 1920, 1.5, 620, 930, 1.5},
      {1240, 1920, 2.0, 620, 1240, 2.0},         // exactly w * r: unchanged
      {1240, 1920, 2.5, 620, 1240, 2.0},         // never enlarged
      {1240, 618, 1.25, 578, 722, 722.0 / 578},  // 722.5 goes to the even neighbour
      {1240, 600, 1.0, 560, 560, 1.0},
      {400, 1920, 1.0, 620, 400, 1.0},  // a narrow picture shows at its own size
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.available) + " px at " + std::to_string(c.ratio));
    const auto fit = fit_splash(c.image_width, c.available, c.ratio);
    ASSERT_TRUE(fit);
    EXPECT_EQ(fit->width, c.w);
    EXPECT_EQ(fit->pixmap_width, c.pixmap_width);
    EXPECT_DOUBLE_EQ(fit->pixel_ratio, c.pixel_ratio);
    EXPECT_EQ(std::lround(fit->pixmap_width / fit->pixel_ratio), std::min(c.w, c.image_width));
  }
}

TEST(SplashFit, NoScreenAndNoRoom) {
  const auto fit = fit_splash(1240, std::nullopt, 1.0);
  ASSERT_TRUE(fit);
  EXPECT_EQ(fit->width, 620);
  EXPECT_EQ(fit->pixmap_width, 620);
  EXPECT_EQ(fit->pixel_ratio, 1.0);
  EXPECT_FALSE(fit_splash(1240, 40, 1.0));  // w would be 0
  EXPECT_FALSE(fit_splash(1240, 10, 2.0));
  ASSERT_TRUE(fit_splash(1240, 41, 1.0));
  EXPECT_EQ(fit_splash(1240, 41, 1.0)->width, 1);
}

TEST(Splash, ShownFromTheBrandPicture) {
  QApplication& app = tarvex::testing::qt_app();
  EXPECT_EQ(QImage(RES() + "/brand/splash.png").width(), 1240);
  auto splash = show_splash(app);
  ASSERT_NE(splash, nullptr);
  EXPECT_TRUE(splash->isVisible());
  const QPixmap shown = splash->pixmap();
  const auto fit = fit_splash(1240, app.primaryScreen()->availableGeometry().width(),
                              app.primaryScreen()->devicePixelRatio());
  ASSERT_TRUE(fit);
  EXPECT_EQ(shown.width(), fit->pixmap_width);
  EXPECT_DOUBLE_EQ(shown.devicePixelRatio(), fit->pixel_ratio);
  EXPECT_TRUE(tarvex::testing::save_artifact(*splash, "splash.png"));
}

TEST(Splash, NothingWithoutAReadablePicture) {
  QApplication& app = tarvex::testing::qt_app();
  tarvex::testing::ScratchFolder scratch;
  const QString broken = QString::fromStdString((scratch / "splash.png").string());
  tarvex::testing::write_bytes(scratch / "splash.png", "\x89PNG\r\n\x1a\n not really");
  EXPECT_EQ(show_splash(app, QString::fromStdString((scratch / "missing.png").string())), nullptr);
  EXPECT_EQ(show_splash(app, broken), nullptr);
}

}  // namespace
}  // namespace tarvex::ui
