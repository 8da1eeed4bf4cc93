#pragma once
// The layers beneath the stylesheet that keep the window light whatever the
// desktop's scheme, style or accent colour: the light colour scheme, a style
// that takes no colors from the system, an explicit palette, and the white,
// square-cornered title bar.
#include <QString>

#include "ui/kit/common/palette.h"

class QApplication;
class QWidget;

namespace tarvex::ui {

// Once at window start, right before the stylesheet: the light colour scheme
// (where Qt has one; 6.8 and later), the style "windowsvista" else "Fusion"
// (the first the factory can make; none leaves the style alone), then an
// application palette whose twelve roles take L's "bg", "text", "panel",
// "text_faint", "selection_bg" and "selection_fg" in every colour group, so
// disabled colors equal active ones (the stylesheet draws disabled looks).
// A palette without one of the six keys throws NotFoundError before anything changes.
void force_light_palette(QApplication& app, const Palette& L);

// Sets the application stylesheet. The stylesheet wraps the style set before
// in an unnamed style of its own; this gives it the name of the style beneath,
// so code that asks the style factory for the application's style by name
// still finds it.
void apply_stylesheet(QApplication& app, const QString& qss);

// A white title bar with black text and square corners for a shown window.
// The attributes exist only under the Windows desktop window manager; here it
// does nothing, and it never fails.
void white_title_bar(QWidget* window) noexcept;

}  // namespace tarvex::ui
