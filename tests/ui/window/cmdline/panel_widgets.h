#pragma once
// What Command Line tests find by object name: a panel's log and input line,
// and a window's Command Line window.
#include <QTextEdit>

#include "ui/kit/common/descendants.h"
#include "ui/window/command_line/command_input.h"
#include "ui/window/command_line/command_panel.h"
#include "ui/window/command_line/command_window.h"
#include "ui/window/main_window/main_window.h"

namespace tarvex::ui {

inline QTextEdit* command_log(CommandPanel& p) { return p.findChild<QTextEdit*>("CommandLog"); }
inline CommandInput* command_input(CommandPanel& p) {
  return named<CommandInput>(p, "CommandInput");
}

// Null until the Command Line is first switched on.
inline CommandWindow* command_window(const MainWindow& w) {
  return named<CommandWindow>(w, "command_line_window");
}

}  // namespace tarvex::ui
