#include "ui/window/splash/splash.h"

#include <QApplication>
#include <QPixmap>
#include <QScreen>
#include <QSplashScreen>
#include <algorithm>
#include <cmath>

#include "ui/kit/common/resources.h"

namespace tarvex::ui {

std::optional<SplashFit> fit_splash(int image_width, std::optional<int> available_width,
                                    double screen_ratio) {
  SplashFit fit;
  fit.width = available_width ? std::min(620, *available_width - 40) : 620;
  if (fit.width <= 0 || image_width <= 0) return std::nullopt;
  const double room = fit.width * screen_ratio;
  fit.pixmap_width = image_width > room ? static_cast<int>(std::nearbyint(room)) : image_width;
  if (fit.pixmap_width <= 0) return std::nullopt;
  fit.pixel_ratio = std::max(1.0, static_cast<double>(fit.pixmap_width) / fit.width);
  return fit;
}

std::unique_ptr<QSplashScreen> show_splash(QApplication& app) {
  return show_splash(app, RES() + "/brand/splash.png");
}

std::unique_ptr<QSplashScreen> show_splash(QApplication& app, const QString& image_path) {
  QPixmap pixmap(image_path);
  if (pixmap.isNull()) return nullptr;
  QScreen* screen = app.primaryScreen();
  const std::optional<int> available =
      screen ? std::optional<int>(screen->availableGeometry().width()) : std::nullopt;
  const double ratio = screen ? screen->devicePixelRatio() : 1.0;
  const std::optional<SplashFit> fit = fit_splash(pixmap.width(), available, ratio);
  if (!fit) return nullptr;
  if (fit->pixmap_width != pixmap.width())
    pixmap = pixmap.scaledToWidth(fit->pixmap_width, Qt::SmoothTransformation);
  pixmap.setDevicePixelRatio(fit->pixel_ratio);
  auto splash = std::make_unique<QSplashScreen>(pixmap);
  splash->show();
  app.processEvents();
  return splash;
}

}  // namespace tarvex::ui
