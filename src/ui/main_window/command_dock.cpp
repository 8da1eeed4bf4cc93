#include "ui/main_window/command_dock.h"

#include <QCloseEvent>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "ui/tablekit/slot_boundary.h"

namespace tarvex::ui {

QRect command_dock(const QPoint& tl, const QPoint& br) {
  // For x from 0 to 599 the half is 299 and is used; 0 to 499 gives 249, raised to 280. In an area
  // narrower than the minimum the window reaches out past its left edge.
  const int width = std::min(CMD_WIDTH, std::max(CMD_MIN_WIDTH, (br.x() - tl.x()) / 2));
  const int height = std::max(CMD_MIN_HEIGHT, br.y() - tl.y());
  return QRect(br.x() - width, tl.y(), width, height);
}

PendingCommandWindow::PendingCommandWindow(QWidget* window, QWidget* area, QToolButton* toggle)
    : QDialog(window), area_(area), toggle_(toggle) {
  setWindowTitle("Command Line");
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(8, 8, 8, 8);
  layout->setSpacing(0);
  auto* text = new QLabel("Command Line is not available in this version of Tarvex.");
  text->setObjectName("NotAvailable");
  text->setWordWrap(true);
  layout->addWidget(text);
}

void PendingCommandWindow::stick_right() {
  if (!area_ || !area_->isVisible()) return;
  const QPoint tl = area_->mapToGlobal(QPoint(0, 0));
  const QPoint br = area_->mapToGlobal(QPoint(area_->width() - 1, area_->height() - 1));
  setGeometry(command_dock(tl, br));
}

void PendingCommandWindow::closeEvent(QCloseEvent* event) {
  // The window does not close itself; the unchecked toggle is what tells the rest of the window to
  // hide it.
  event->ignore();
  at_slot_boundary([&] { toggle_->setChecked(false); });
}

}  // namespace tarvex::ui
