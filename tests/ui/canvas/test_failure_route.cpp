// A failing owner callback reaches the window's handler of unhandled
// failures: the view hands it to a zero-delay timer, whose failure the
// window's application object catches. Its own process, as it makes that
// application object.
#include <gtest/gtest.h>

#include <QGraphicsScene>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/application.h"
#include "app/exception_hook.h"
#include "ui/canvas/canvas_view.h"

namespace tarvex::ui {
namespace {

TEST(CanvasFailureRoute, CallbackFailureReachesTheApplicationsHandler) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  int argc = 1;
  char arg0[] = "test";
  char* argv[] = {arg0, nullptr};
  app::Application application(argc, argv);
  std::vector<std::string> handled;
  const app::FailureHandler previous =
      app::set_unhandled_failure_handler([&](std::exception_ptr f) {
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
  EXPECT_TRUE(handled.empty()) << "handed on from the event loop, not from the resize";
  QCoreApplication::processEvents();
  ASSERT_FALSE(handled.empty());
  for (const std::string& message : handled) EXPECT_EQ(message, "switch box gone");
  app::set_unhandled_failure_handler(previous);
}

}  // namespace
}  // namespace tarvex::ui
