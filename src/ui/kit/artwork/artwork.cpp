/*
 * Builds the application icon and the step icons, and passes other icon names to the toolkit
 * loader. A step icon is looked up in a process-wide cache first; on a miss, axial_pixmap renders
 * its two states from SVG and the result is stored.
 */
#include "ui/kit/artwork/artwork.h"

#include <QColor>
#include <QFileInfo>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>
#include <map>
#include <tuple>

#include "ui/kit/common/resources.h"
#include "ui/kit/common/toolkit_icons.h"

namespace tarvex::ui::artwork {

namespace {

using IconKey = std::tuple<QString, QString, int>;

std::map<IconKey, QIcon>& axial_icons() {
  static std::map<IconKey, QIcon> icons;
  return icons;
}

QPixmap axial_pixmap(const QString& path, const QColor& color, int size) {
  QPixmap pixmap(2 * size, 2 * size);
  pixmap.fill(Qt::transparent);
  // A missing file stays transparent; asking the renderer would log a warning.
  if (QFileInfo(path).isFile()) {
    QSvgRenderer renderer(path);
    QPainter painter(&pixmap);
    renderer.render(&painter);
    if (color == QColor("#FFFFFF")) {
      // SourceIn keeps the alpha already drawn and replaces the color, so the fill touches only
      // the drawn shape.
      painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
      painter.fillRect(pixmap.rect(), color);
    }
  }
  // Set after painting, so that drawing runs in device pixels: size 18 gives 36 x 36 pixels, shown
  // as 18 x 18.
  pixmap.setDevicePixelRatio(2);
  return pixmap;
}

}  // namespace

QIcon app_icon() { return QIcon(RES() + "/brand/app-icon.ico"); }

QIcon load_icon(const QString& name, const QString& color, int size) {
  if (!name.startsWith("axial-")) return ui::load_icon(name, color, size);
  const IconKey key{name, color, size};
  auto& icons = axial_icons();
  if (auto it = icons.find(key); it != icons.end()) return it->second;

  QIcon icon;
  // A size of zero or less yields an empty icon, which is cached too.
  if (size > 0) {
    const QString folder = RES() + "/icons/axial/";
    const QColor tint(color);
    icon.addPixmap(axial_pixmap(folder + name + ".svg", tint, size), QIcon::Normal, QIcon::Off);
    icon.addPixmap(axial_pixmap(folder + name + "-selected.svg", tint, size), QIcon::Normal,
                   QIcon::On);
  }
  icons.emplace(key, icon);
  return icon;
}

}  // namespace tarvex::ui::artwork
