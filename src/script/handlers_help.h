#pragma once
// The help command: the command table, or the entry of one word.
#include <string>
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

// Plugs c_help in as "help".
void install_help_command();

}  // namespace tarvex::script
