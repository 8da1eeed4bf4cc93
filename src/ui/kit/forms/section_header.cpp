/*
 * Builds the band as nested widgets and leaves its colours and fonts to the stylesheet, which
 * finds them by object name.
 */
#include "ui/kit/forms/section_header.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace tarvex::ui {

QWidget* section_header(const QString& title, const QString& /*subtitle*/,
                        const QString& /*image*/) {
  // Made without a parent; the layouts hand the band and label to it, so deleting it frees them
  // too.
  auto* header = new QWidget;
  auto* column = new QVBoxLayout(header);
  column->setContentsMargins(0, 0, 0, 6);
  column->setSpacing(5);

  auto* band = new QFrame;
  band->setObjectName("StepBand");
  column->addWidget(band);
  auto* row = new QHBoxLayout(band);
  row->setContentsMargins(9, 0, 9, 0);
  row->setSpacing(0);

  auto* text = new QLabel(title);
  text->setObjectName("StepBandText");
  row->addWidget(text);
  row->addStretch(1);
  return header;
}

}  // namespace tarvex::ui
