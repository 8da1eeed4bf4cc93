#pragma once
// Where the program's pictures live: the folder "tarvex-data/resources" beside
// the running executable (/proc/self/exe), found once and kept for the process.
// (Not "tarvex/resources": on Linux the window program itself is the file
// "tarvex" in that folder.) The build copies resources/ there for the programs
// and the UI test programs alike, so the working directory never plays a part.
// Paths are absolute, with links resolved; nothing here checks that a file exists.
#include <QString>

namespace tarvex::ui {

// The resource root.
const QString& RES();
// The toolkit's SVG icons: RES/icons/ui.
const QString& ICON_DIR();
// Named images: RES/images.
const QString& IMAGE_DIR();
// The same two folders as the stylesheet writes them inside url("..."):
// forward slashes, no scheme, no trailing slash, no percent-encoding.
const QString& ICON_DIR_URL();
const QString& IMG_DIR_URL();

}  // namespace tarvex::ui
