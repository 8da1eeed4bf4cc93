#pragma once
// What Command Line tests and benchmarks read past the panel's operations:
// its log, its input line and the history position it has read up to.
#include <cstdint>

#include "ui/window/command_line/command_input.h"
#include "ui/window/command_line/command_panel.h"

class QTextEdit;

namespace tarvex::ui {

struct CommandPanelTestHook {
  static QTextEdit* log(CommandPanel& p) { return p.log_; }
  static CommandInput* input(CommandPanel& p) { return p.input_; }
  static std::uint64_t& history_position(CommandPanel& p) { return p.history_position_; }
};

}  // namespace tarvex::ui
