#pragma once
// Where the program's pictures live: base::resource_folder() as Qt texts,
// the folder "tarvex-data/resources" beside the running executable in a
// build, "../share/tarvex" from it once installed. (Not "tarvex/resources"
// in a build: on Linux the window program itself is the file "tarvex" there.)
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
