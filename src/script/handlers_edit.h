#pragma once
// The commands that change the project's input: set (one value, or the whole
// point list of a manual t-z curve), add, edit and delete (one row). Each
// edits a display draft, so values are typed in the display units, and
// commits it as one undo step: the reply is the step's label, "No change."
// when nothing changed, or the refusal of the structure check or of a new
// input-check finding. A failed command leaves the session as it was.
// The MCP model tool calls them directly: add and edit with its values as
// named words, the others with positional words only.
#include <string>
#include <string_view>
#include <vector>

#include "base/json.h"
#include "script/commands.h"
#include "script/reply.h"

namespace tarvex::script {

// "set <path> <value>": the value at path (table words and aliases allowed
// as its first part) read in the kind of the value it replaces; a text takes
// every value word joined by blanks, anything else the first word alone.
// "<path> = <value>" as typed path, lists as "a, b". A curve's points are
// replaced whole from "m,r; m,r; ...": "<path> = <n> point(s)".
Reply c_set(Session& s, const std::vector<std::string>& pos, const KeywordArgs& kv);

// The points of a manual t-z curve read from "movement,resistance" pairs
// separated by ";" (blank pieces skipped; the point is the only decimal
// separator, the comma parts the pair), as [{movement, resistance}] in the
// order typed. where begins every CommandError:
//   "<where>: point <i> needs 'movement,resistance' (points separated by ';')."
//   "<where>: point <i> must be two numbers, not '<piece>'."
//   "<where>: point <i> must be finite numbers."
//   "<where>: give the points as movement,resistance; movement,resistance; ..."
base::Json point_list(std::string_view text, std::string_view where);

// "add <table> [field=value ...]": the table's default row with the named
// words applied, appended; "Added <table> row <n>.".
Reply c_add(Session& s, const std::vector<std::string>& pos, const KeywordArgs& kv);

// "edit <table> <row> field=value ...": the named words applied to row
// (counted from 1); "Changed <table> row <n>.".
Reply c_edit(Session& s, const std::vector<std::string>& pos, const KeywordArgs& kv);

// "delete <table> <row>": the row removed, those below move up; "Deleted
// <table> row <n>.". A material a layer uses, and the last section,
// material or layer, are refused.
Reply c_delete(Session& s, const std::vector<std::string>& pos, const KeywordArgs& kv);

// Plugs the four handlers into the command table.
void install_edit_commands();

}  // namespace tarvex::script
