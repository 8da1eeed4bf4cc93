/*
 * Installs the layout on the box at construction, so widgets added later become the box's
 * children.
 */
#include "ui/kit/widgets/group_box.h"

namespace tarvex::ui {

std::pair<QGroupBox*, QVBoxLayout*> group(const QString& title) {
  auto* box = new QGroupBox(title);
  auto* layout = new QVBoxLayout(box);
  layout->setContentsMargins(10, 10, 10, 10);
  layout->setSpacing(8);
  return {box, layout};
}

}  // namespace tarvex::ui
