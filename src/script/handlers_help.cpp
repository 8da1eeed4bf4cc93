#include "script/handlers_help.h"

#include <string_view>

#include "base/ascii.h"
#include "base/errors.h"
#include "base/utf8.h"
#include "base/version.h"
#include "script/tables.h"

namespace tarvex::script {

namespace {

// Characters of the usage field; every description begins at the 48th
// character of its line unless the usage is longer.
constexpr std::size_t USAGE_FIELD = 44;

constexpr std::string_view EXAMPLES_LINE =
    "Examples: new driven | edit loads 1 load=900 | set options.mode settlement | "
    "add layers thickness=4 material=\"Soft clay\" | run | results";

std::string command_list() {
  std::string text = std::string(PRODUCT_NAME) + " " + std::string(VERSION_TEXT) +
                     " commands (values in the project's display units):";
  for (const Command& command : COMMANDS) {
    text += "\n  ";
    text += command.usage;
    const std::size_t width = base::char_count(command.usage);
    if (width < USAGE_FIELD) text.append(USAGE_FIELD - width, ' ');
    text += ' ';
    text += command.description;
  }
  text += "\nTables: ";
  for (std::size_t i = 0; i < TABLES.size(); ++i) {
    if (i > 0) text += ", ";
    text += TABLES[i].name;
  }
  text += ".\n";
  text += EXAMPLES_LINE;
  return text;
}

}  // namespace

Reply c_help(Session&, const std::vector<std::string>& pos, const KeywordArgs&) {
  if (pos.empty()) return Reply{true, command_list()};
  const Command* command = find_command(command_word(base::ascii_lower(pos[0])));
  if (command == nullptr) throw CommandError("Unknown command '" + pos[0] + "'.");
  return Reply{true, std::string(command->usage) + "\n  " + std::string(command->description)};
}

void install_help_command() { set_handler("help", c_help); }

}  // namespace tarvex::script
