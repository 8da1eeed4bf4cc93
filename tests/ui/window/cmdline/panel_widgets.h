#pragma once
// What Command Line tests find in a panel: its log and its input line, by
// their object names.
#include <QTextEdit>

#include "ui/kit/common/descendants.h"
#include "ui/window/command_line/command_input.h"
#include "ui/window/command_line/command_panel.h"

namespace tarvex::ui {

inline QTextEdit* command_log(CommandPanel& p) { return p.findChild<QTextEdit*>("CommandLog"); }
inline CommandInput* command_input(CommandPanel& p) {
  return named<CommandInput>(p, "CommandInput");
}

}  // namespace tarvex::ui
