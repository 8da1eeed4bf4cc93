#pragma once
// The desktop program: the application object with the program's look and
// its application-wide filters (create_app), and the window path of a start
// (window_main): log and hook, application, splash, shared history, the
// maximised main window on a blank project or an example, the project named
// on the command line, the first fitted drawing, the event loop.
#include <QString>

#include <exception>
#include <functional>
#include <string>

#include "app/options.h"

class QApplication;

namespace tarvex::ui {
class MainWindow;
}

namespace tarvex::app {

// The command-line words create_app hands to a new application object; the
// process entry records them. Without them the application gets "tarvex".
void remember_arguments(int argc, char** argv);

// The application object, set up once: PassThrough scale rounding, names,
// icon, light palette and style, stylesheet, the select-all, first-click and
// wheel-focus filters (installed in that order, so the wheel filter sees
// events first) and the menu-mnemonic style. An application that is already
// running is taken as it is, and set up unless it already was.
QApplication& create_app();

// Application properties that keep the filters alive with the application.
inline constexpr const char* WHEEL_FILTER_PROPERTY = "_tarvex_wheel_filter";

// What tests change in a start.
struct WindowStartHooks {
  // Run one turn after the first drawing; the event loop then ends with 0.
  std::function<void(ui::MainWindow&)> after_first_turn;
  // Opens the command-line project; the window's open_project when empty.
  std::function<void(ui::MainWindow&, const std::string&)> open;
};

// The window path of a start; returns the event loop's exit code, or 1 with
// NO_DISPLAY on the error stream when no display can be opened.
int window_main(const Options& options, const WindowStartHooks& hooks = {});

// The text of the "Open project" warning for a failure of opening a project,
// and whether it also goes to the log (failures other than reading, content,
// type and look-up failures).
struct OpenFailureText {
  QString text;
  bool logged = false;
};
OpenFailureText open_failure_text(const std::exception_ptr& failure);

}  // namespace tarvex::app
