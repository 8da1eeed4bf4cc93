#pragma once
// The Command Line tool window: one CommandPanel in a frame, lying over the
// right-hand part of the main window's model views. The main window creates
// it the first time its "Command" toggle is switched on and keeps it; closing
// it only hides it, by switching the toggle off, so the toggle always tells
// whether it shows. Never modal. GUI thread only.
#include <QDialog>
#include <QPoint>
#include <QRect>

class QCloseEvent;
class QHideEvent;
class QMoveEvent;
class QResizeEvent;

namespace tarvex::ui {

class CommandPanel;
class MainWindow;

// The screen geometry of the window for a model view area whose top-left and
// bottom-right pixels are tl and br: the right part of the area, half its
// width held within 280 and 380 px, at least 220 px high.
QRect command_dock(const QPoint& tl, const QPoint& br);

class CommandWindow : public QDialog {
 public:
  static constexpr int WIDTH = 380;  // the widest the window is made

  explicit CommandWindow(MainWindow& win);

  // Docks the window beside the main window's workspace_tabs (nothing while
  // they are hidden).
  void stick_right();

  MainWindow* win;
  CommandPanel* panel;

 protected:
  // Ignored; switches the main window's toggle off, which hides the window.
  void closeEvent(QCloseEvent* ev) override;
  // Escape takes the close path, so the toggle follows it too.
  void reject() override;
  // The main window's 2D/3D switch keeps clear of the window wherever it
  // goes and comes back when it hides.
  void moveEvent(QMoveEvent* ev) override;
  void resizeEvent(QResizeEvent* ev) override;
  void hideEvent(QHideEvent* ev) override;
};

}  // namespace tarvex::ui
