#include "app/application.h"

#include <exception>

#include "app/exception_hook.h"

namespace tarvex::app {

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {}

bool Application::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (...) {
    handle_unhandled_failure(std::current_exception());
    return false;
  }
}

}  // namespace tarvex::app
