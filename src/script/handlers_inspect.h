#pragma once
// The commands that read the project's input without changing it: list, show
// and fields. Each works on a fresh display draft of the session's project,
// so numbers read in the display units and depths as elevations where the
// project shows them; nothing is committed, and an analysis result stays.
// The MCP model tool calls them directly with its target as the one
// positional word. Words after the first, and named words, are ignored.
#include <string>
#include <vector>

#include "script/commands.h"
#include "script/reply.h"

namespace tarvex::script {

// "list <table>": the rows as a numbered text table, then "units: <key>
// [<unit>]  ..." for the columns that have a unit in the stored first row.
// Sections and materials show their fixed columns; layers show thickness and
// the material's name ("?" for an id no material has); shaft curves show
// name, depth and their number of points; the other tables the fields of
// their first row but id and points. The rows as shown are the data.
Reply c_list(Session& s, const std::vector<std::string>& pos, const KeywordArgs& kv);

// "show <path>": a record as "<key>: <value> [unit]" lines (keys beginning
// with "_" and id left out), a table as a text table of every field, any
// other value as its short text and unit. Lists and records inside a value
// are written as one-line JSON. The value found is the data.
Reply c_show(Session& s, const std::vector<std::string>& pos, const KeywordArgs& kv);

// "fields <table>": "<key>: <true/false|number|table|text>[ [unit]]" per
// field of the first row, then the fixed choices of the table's fields.
// "<table> is empty; add a row first (add <table>)." for an empty table.
Reply c_fields(Session& s, const std::vector<std::string>& pos, const KeywordArgs& kv);

// Plugs the three handlers into the command table.
void install_inspection_commands();

}  // namespace tarvex::script
