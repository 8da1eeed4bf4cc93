#include "ui/kit/common/look.h"

namespace tarvex::ui {

QStringList font_families(std::string_view stack) {
  QStringList out;
  for (const QString& part : QString::fromUtf8(stack.data(), qsizetype(stack.size())).split(',')) {
    QString name = part.trimmed();
    if (name.size() >= 2 && name.startsWith('"') && name.endsWith('"'))
      name = name.mid(1, name.size() - 2);
    if (!name.isEmpty()) out << name;
  }
  return out;
}

QFont ui_font(int points) {
  QFont font;
  font.setFamilies(font_families(FONT_UI));
  font.setPointSize(points);
  return font;
}

QFont axis_font() { return ui_font(FS_AXIS); }

}  // namespace tarvex::ui
