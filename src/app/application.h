#pragma once
// The window's application object. A failure that escapes an event handler,
// slot or timer ends only that callback: it goes to the handler of unhandled
// failures (the exception hook, once installed) and the event loop goes on.
#include <QApplication>

namespace tarvex::app {

class Application : public QApplication {
 public:
  Application(int& argc, char** argv);
  bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace tarvex::app
