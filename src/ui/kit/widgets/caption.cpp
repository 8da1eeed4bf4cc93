/*
 * Sets up a label whose plain-text format also holds for text the caller sets later.
 */
#include "ui/kit/widgets/caption.h"

namespace tarvex::ui {

QLabel* caption(const QString& text) {
  auto* label = new QLabel;
  label->setObjectName("Caption");
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(true);
  label->setText(text);
  return label;
}

}  // namespace tarvex::ui
