/*
 * Frames a command panel in a dialog that docks over the right of the model area and hides through
 * the main window's toggle. Closing and rejecting both go through closeEvent(), while moving,
 * resizing and hiding each call the main window's place_dimensions() after the base handler has
 * run.
 */
#include "ui/window/command_line/command_window.h"

#include <QCloseEvent>
#include <QHideEvent>
#include <QMoveEvent>
#include <QResizeEvent>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "ui/kit/tables/slot_boundary.h"
#include "ui/window/command_line/command_panel.h"
#include "ui/window/main_window/main_window.h"

namespace tarvex::ui {

namespace {
constexpr int MIN_WIDTH = 280;
constexpr int MIN_HEIGHT = 220;
}  // namespace

// An area 600 wide gives 300; 1000 gives 500, cut to 380; 400 gives 200, raised to 280, which
// covers more than half of it.
QRect command_dock(const QPoint& tl, const QPoint& br) {
  const int width = std::min(CommandWindow::WIDTH, std::max(MIN_WIDTH, (br.x() - tl.x()) / 2));
  const int height = std::max(MIN_HEIGHT, br.y() - tl.y());
  return QRect(br.x() - width, tl.y(), width, height);
}

CommandWindow::CommandWindow(MainWindow& w) : QDialog(&w), win(&w) {
  setObjectName("command_line_window");
  setWindowTitle("Command Line");
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(8, 8, 8, 8);
  layout->setSpacing(0);
  panel = new CommandPanel(w);
  layout->addWidget(panel);
}

void CommandWindow::stick_right() {
  QWidget* area = win->model_area();
  if (!area || !area->isVisible()) return;
  const QRect r = area->rect();
  setGeometry(command_dock(area->mapToGlobal(r.topLeft()), area->mapToGlobal(r.bottomRight())));
}

void CommandWindow::closeEvent(QCloseEvent* ev) {
  // Ignoring the event keeps Qt from hiding the dialog itself; that is left to the toggle.
  ev->ignore();
  at_slot_boundary([&] { win->set_command_line_shown(false); });
}

// QDialog::reject() would hide the dialog without a close event, so the toggle would stay on.
void CommandWindow::reject() { close(); }

void CommandWindow::moveEvent(QMoveEvent* ev) {
  QDialog::moveEvent(ev);
  at_slot_boundary([&] { win->place_dimensions(); });
}

void CommandWindow::resizeEvent(QResizeEvent* ev) {
  QDialog::resizeEvent(ev);
  at_slot_boundary([&] { win->place_dimensions(); });
}

void CommandWindow::hideEvent(QHideEvent* ev) {
  QDialog::hideEvent(ev);
  at_slot_boundary([&] { win->place_dimensions(); });
}

}  // namespace tarvex::ui
