#include "ui/kit/common/display_text.h"

namespace tarvex::ui {

QString display_text(const QString& s) {
  QString out = s;
  out.replace("&", "&&");
  return out;
}

}  // namespace tarvex::ui
