#include "ui/kit/widgets/plain_tip.h"

#include <QTextDocument>

namespace tarvex::ui {

QString plain_tip(const QString& text) {
  // The same guess by which Qt decides to render a tooltip as HTML.
  if (!Qt::mightBeRichText(text)) return text;
  return Qt::convertFromPlainText(text, Qt::WhiteSpaceNormal);
}

}  // namespace tarvex::ui
