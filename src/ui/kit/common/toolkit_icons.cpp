#include "ui/kit/common/toolkit_icons.h"

#include <QColor>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPixmap>
#include <QStringDecoder>
#include <QSvgRenderer>
#include <map>
#include <tuple>

#include "ui/kit/common/resources.h"

namespace tarvex::ui {

namespace {

using IconKey = std::tuple<QString, QString, int>;

std::map<IconKey, QIcon>& icon_cache() {
  static std::map<IconKey, QIcon> cache;
  return cache;
}

// The drawn icon, or an empty one when the file cannot be read as UTF-8 text.
QIcon draw_icon(const QString& path, const QString& color, int size) {
  QFile file(path);
  if (size <= 0 || !QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) return QIcon();
  const QByteArray bytes = file.readAll();
  if (file.error() != QFileDevice::NoError) return QIcon();
  QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
  QString text = utf8.decode(bytes);
  if (utf8.hasError()) return QIcon();
  text.replace("currentColor", color);

  QSvgRenderer renderer(text.toUtf8());  // not checked: bad SVG draws nothing
  QPixmap pixmap(2 * size, 2 * size);
  pixmap.fill(Qt::transparent);
  QPainter painter;
  if (!painter.begin(&pixmap)) return QIcon();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  renderer.render(&painter);
  if (QColor(color) == QColor("#FFFFFF")) {
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(pixmap.rect(), Qt::white);
  }
  painter.end();
  pixmap.setDevicePixelRatio(2);
  return QIcon(pixmap);
}

}  // namespace

QIcon load_icon(const QString& name, const QString& color, int size) {
  const IconKey key{name, color, size};
  auto& cache = icon_cache();
  if (auto it = cache.find(key); it != cache.end()) return it->second;
  QIcon icon = draw_icon(ICON_DIR() + "/" + name + ".svg", color, size);
  cache.emplace(key, icon);
  return icon;
}

}  // namespace tarvex::ui
