#pragma once
// A shown canvas view over its own scene, with a frameless viewport of a
// chosen size, and the events the pointer tests send to it by hand.
#include <QApplication>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsSceneWheelEvent>
#include <QMouseEvent>
#include <QSpontaneKeyEvent>
#include <QTest>
#include <QWheelEvent>
#include <vector>

#include "support/qt_app.h"
#include "ui/drawing/canvas/canvas_view.h"

namespace tarvex::testing {

struct ShownCanvas {
  explicit ShownCanvas(int w = 400, int h = 300) {
    view.setFrameShape(QFrame::NoFrame);  // viewport = view
    view.resize(w, h);
    view.show();
    exposed = QTest::qWaitForWindowExposed(&view);
  }
  QWidget* viewport() { return view.viewport(); }

  struct AppFirst {
    AppFirst() { qt_app(); }
  } app_first;  // before any widget or scene
  QGraphicsScene scene;
  ui::CanvasView view{&scene};
  bool exposed = false;
};

inline void send_mouse(QWidget* target, QEvent::Type type, const QPointF& pos,
                       Qt::MouseButton button, Qt::MouseButtons held) {
  QMouseEvent event(type, pos, target->mapToGlobal(pos), button, held, Qt::NoModifier);
  QApplication::sendEvent(target, &event);
}

// A wheel event at pos; true when something took it. Only an event marked as
// coming from the window system goes on to the parent when it is ignored.
inline bool send_wheel(QWidget* target, const QPointF& pos, QPoint angle, QPoint pixel = {},
                       Qt::ScrollPhase phase = Qt::NoScrollPhase, bool spontaneous = false) {
  QWheelEvent event(pos, target->mapToGlobal(pos), pixel, angle, Qt::NoButton, Qt::NoModifier,
                    phase, false);
  if (spontaneous) {
    // As QTest does: sendEvent would clear the mark again.
    QSpontaneKeyEvent::setSpontaneous(&event);
    qApp->notify(target, &event);
  } else {
    QApplication::sendEvent(target, &event);
  }
  return event.isAccepted();
}

// The mouse events the view passed on to its scene (QGraphicsView's own
// handlers forward each as a scene event), with their screen positions.
class SceneMouseLog : public QObject {
 public:
  explicit SceneMouseLog(QGraphicsScene& scene) { scene.installEventFilter(this); }
  std::vector<QEvent::Type> types;
  std::vector<QPoint> screen_positions;

  // Whether an event at this screen position arrived. QGraphicsView also
  // replays its last mouse event to the scene after every scroll (for hover);
  // such a replay carries the earlier position and is not counted here.
  bool reached_at(const QPoint& screen) const {
    for (const QPoint& p : screen_positions) {
      if (p == screen) return true;
    }
    return false;
  }

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    switch (e->type()) {
      case QEvent::GraphicsSceneMousePress:
      case QEvent::GraphicsSceneMouseMove:
      case QEvent::GraphicsSceneMouseRelease:
      case QEvent::GraphicsSceneMouseDoubleClick:
        types.push_back(e->type());
        screen_positions.push_back(static_cast<QGraphicsSceneMouseEvent*>(e)->screenPos());
        break;
      case QEvent::GraphicsSceneWheel:
        types.push_back(e->type());
        screen_positions.push_back(static_cast<QGraphicsSceneWheelEvent*>(e)->screenPos());
        break;
      default:
        break;
    }
    return false;
  }
};

}  // namespace tarvex::testing
