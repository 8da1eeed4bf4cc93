#pragma once
// The help command: the command table, or the entry of one word.
#include <string>
#include <string_view>
#include <vector>

#include "script/commands.h"
#include "script/reply.h"

namespace tarvex::script {

// "help [command]". Without a positional word: the version line, one line per
// entry of COMMANDS in its order (two blanks, the usage in a field of 44
// characters, or whole when longer, one blank, the description), the input
// tables and the examples. With one: the first word, lower-cased and through
// CMD_ALIAS, gives two lines, its usage and then two blanks and its
// description; CommandError "Unknown command '<word>'." (as typed) for a word
// that is no command. Further words and named words are ignored. No data.
Reply c_help(Session& s, const std::vector<std::string>& pos, const KeywordArgs& kv);

// The examples help prints, as rows of commands to type in their order:
// first the examples line of the command list (word empty), then the
// examples of each command's entry, in the order of COMMANDS.
struct HelpExamples {
  std::string_view word;
  std::vector<std::string> commands;
};
std::vector<HelpExamples> help_examples();

// Plugs c_help in as "help".
void install_help_command();

}  // namespace tarvex::script
