#pragma once
// The toolkit's icons and named images. Icons are SVG glyphs of ICON_DIR
// drawn in the caller's colour ("currentColor" in the file) at twice their
// logical size, so they stay sharp at 200 % scaling. GUI thread only: the
// cache has no lock.
#include <QIcon>
#include <QString>

namespace tarvex::ui {

// The icon `name` (ICON_DIR/<name>.svg) in `color` at `size` logical pixels:
// one pixmap of 2 * size device pixels with a device pixel ratio of 2. A
// colour Qt reads as white ("#FFFFFF", "#fff", "white") turns every drawn
// pixel white, keeping its alpha, whatever colors the file uses. Results
// are kept per (name, color, size) exactly as passed, for the whole process,
// missing files included: a missing or unreadable file gives an empty icon,
// without a message, and stays empty after the file appears.
QIcon load_icon(const QString& name, const QString& color = "#2C2C2C", int size = 18);

}  // namespace tarvex::ui
