#pragma once
// A graphics scene for a drawing test, made after the test program's
// QApplication (a scene needs one).
#include <QGraphicsScene>

#include "support/qt_app.h"

namespace tarvex::testing {

struct SceneFixture {
  struct AppFirst {
    AppFirst() { qt_app(); }
  } app_first;  // before the scene
  QGraphicsScene scene;
};

}  // namespace tarvex::testing
