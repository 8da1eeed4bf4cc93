#pragma once
// The cpt command: a sounding from a delimited text file into the project's
// CPT table, the interpreted readings as a table, and the clay and sand
// layers filled from them. An import and a fill are each one undo step.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "script/commands.h"
#include "script/reply.h"

namespace tarvex::script {

// "cpt import <file> [depth= tip= friction= pore= first= last= decimal=
// delimiters=]", "cpt table [every=n]" or "cpt fill", the sub-word in any
// letter case. Import and fill answer with their commit's text; table with
// the valid interpreted readings in display units and a units line, the
// printed records as data; fill with the change rows and notes as data.
Reply c_cpt(Session& s, const std::vector<std::string>& pos, const KeywordArgs& kv);

// Plugs the handler into the command table.
void install_cpt_command();

}  // namespace tarvex::script
