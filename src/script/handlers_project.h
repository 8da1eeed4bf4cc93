#pragma once
// The commands on the session's project as a whole: new, open, save, info and
// units. The MCP project tool calls them directly, with its own positional
// words and no named words, and hands on their text and data.
#include <string>
#include <vector>

#include "script/commands.h"
#include "script/reply.h"

namespace tarvex::script {

// "new [driven|drilled|downdrag|blank]": the session's new_project on the
// kind (none or "" is driven); "New project (<kind>). info shows it; list
// sections, list layers, list loads." with the kind lower-cased. A second
// positional word is refused by refuse_surplus_words. No data.
Reply c_new(Session& s, const std::vector<std::string>& pos, const KeywordArgs& kv);

// "open <file.tvxp>": the session's open on the first word; "Opened <path>."
// with the project's info record as data. The reader's failures pass through
// (SystemError, InputError) and leave the session as it was.
Reply c_open(Session& s, const std::vector<std::string>& pos, const KeywordArgs& kv);

// "save [file.tvxp]": the session's save on the first word (none or "": the
// session's file); "Saved <path written>.". No data.
Reply c_save(Session& s, const std::vector<std::string>& pos, const KeywordArgs& kv);

// "info": one line "<key>: <value>" per fact of the session's info, counts as
// plain integers; the record as data.
Reply c_info(Session& s, const std::vector<std::string>& pos, const KeywordArgs& kv);

// "units [SI|US]": without a word "Units: <system>. units SI | units US
// changes the display units."; with one (any letter case) the project takes
// that options.units as one undo step of its own, unless it holds it already,
// and "Units: <SI|US>.". The project is not checked again and the result
// stays: the stored values do not change. CommandError "Units are SI or US."
// for another word. No data.
Reply c_units(Session& s, const std::vector<std::string>& pos, const KeywordArgs& kv);

// Plugs the five handlers into the command table.
void install_project_commands();

}  // namespace tarvex::script
