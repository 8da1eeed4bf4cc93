// A failing owner callback reaches the process-wide handler of unhandled
// failures (the window's exception hook) and ends only the handler that
// called it.
#include <gtest/gtest.h>

#include <QGraphicsScene>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/unhandled_failure.h"
#include "support/qt_app.h"
#include "ui/drawing/canvas/canvas_view.h"

namespace tarvex::ui {
namespace {

TEST(CanvasFailureRoute, CallbackFailureReachesTheHandlerOfUnhandledFailures) {
  tarvex::testing::qt_app();
  std::vector<std::string> handled;
  const base::FailureHandler previous =
      base::set_unhandled_failure_handler([&](std::exception_ptr f) {
        try {
          std::rethrow_exception(f);
        } catch (const std::exception& e) {
          handled.push_back(e.what());
        }
      });

  QGraphicsScene scene;
  CanvasView view(&scene);
  view.show();
  QCoreApplication::processEvents();
  view.on_resize = [] { throw std::runtime_error("switch box gone"); };
  view.resize(300, 260);
  QCoreApplication::processEvents();
  base::set_unhandled_failure_handler(previous);
  ASSERT_FALSE(handled.empty());
  for (const std::string& message : handled) EXPECT_EQ(message, "switch box gone");
}

}  // namespace
}  // namespace tarvex::ui
