#pragma once
// The start-up picture, shown from the moment the application is set up until
// the maximised main window is on screen (the window start calls finish).
#include <QString>
#include <memory>
#include <optional>

class QApplication;
class QSplashScreen;

namespace tarvex::ui {

// How the splash picture is sized for a screen.
struct SplashFit {
  int width = 0;           // w: logical width, at most 620
  int pixmap_width = 0;    // device pixels after scaling down (never up)
  double pixel_ratio = 1;  // the pixmap's device pixel ratio
};

// w is the smaller of 620 and the available width less 40 (620 without a
// screen); the picture is scaled down to w * screen_ratio pixels when wider,
// rounded half to even (722.5 -> 722), and shown w wide, or at its own size
// when narrower. No fit (no splash) when w would be 40 px or less.
std::optional<SplashFit> fit_splash(int image_width, std::optional<int> available_width,
                                    double screen_ratio);

// Shows RES/brand/splash.png sized for the primary screen, lets it paint once
// and returns it; nothing (and no message) when the picture cannot be read or
// the screen leaves no room for it.
std::unique_ptr<QSplashScreen> show_splash(QApplication& app);
// The same with another picture file.
std::unique_ptr<QSplashScreen> show_splash(QApplication& app, const QString& image_path);

}  // namespace tarvex::ui
