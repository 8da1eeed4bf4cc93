#pragma once
// The Command Line window's place beside the model views, and the window
// that stands in for it until the command panel exists.
#include <QDialog>
#include <QRect>

class QToolButton;
class QWidget;

namespace tarvex::ui {

inline constexpr int CMD_WIDTH = 380;
inline constexpr int CMD_MIN_WIDTH = 280;
inline constexpr int CMD_MIN_HEIGHT = 220;

// The screen geometry of the Command Line window for a model view area whose
// top-left and bottom-right pixels are tl and br: the right part of the area,
// half its width held within 280 and 380 px, at least 220 px high.
QRect command_dock(const QPoint& tl, const QPoint& br);

// A tool window titled "Command Line" saying that the command line is not
// available yet. Its close button only hides it, by switching the toggle off.
class PendingCommandWindow : public QDialog {
 public:
  PendingCommandWindow(QWidget* window, QWidget* area, QToolButton* toggle);
  // Docks the window beside area (nothing while area is hidden).
  void stick_right();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  QWidget* area_;
  QToolButton* toggle_;
};

}  // namespace tarvex::ui
