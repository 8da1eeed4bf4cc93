#include "ui/kit/common/resources.h"

#include "base/resource_folder.h"

namespace tarvex::ui {

const QString& RES() {
  static const QString root = QString::fromStdString(base::resource_folder());
  return root;
}

const QString& ICON_DIR() {
  static const QString dir = RES() + "/icons/ui";
  return dir;
}

const QString& IMAGE_DIR() {
  static const QString dir = RES() + "/images";
  return dir;
}

// On Linux the folders already have forward slashes and no scheme.
const QString& ICON_DIR_URL() { return ICON_DIR(); }
const QString& IMG_DIR_URL() { return IMAGE_DIR(); }

}  // namespace tarvex::ui
