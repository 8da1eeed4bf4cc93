#pragma once
// The program's own artwork under RES: the application icon (brand), the
// icons of the six axial workflow steps (icons/axial), and the SVG
// illustrations of the About box (brand) and the visual guides (guides).
// GUI thread only: the icon cache has no lock.
#include <QIcon>
#include <QString>

namespace tarvex::ui::artwork {

// The application icon, RES/brand/app-icon.ico, made on every call and not
// checked (the window start and the main window use this one).
QIcon app_icon();

// The one icon loader of the windows. Names beginning "axial-" (case
// matters) are the program's step icons: two pixmaps of 2 * size device
// pixels, ratio 2, state Off from <name>.svg and state On from
// <name>-selected.svg, in the files' own colors unless color reads as white
// (then a white silhouette). A missing or broken file leaves its state
// transparent, silently. They are kept per (name, color, size) as passed.
// Every other name goes, unchanged, to the toolkit loader ui::load_icon.
QIcon load_icon(const QString& name, const QString& color = "#2C2C2C", int size = 18);

}  // namespace tarvex::ui::artwork
