#pragma once
// The commands that print the result tables of the Results window as text:
// tables lists them, table prints one in the project's display units. Both
// build the tables afresh from the session's last result and the project as
// it is now, so a units switch after the run shows the same result in the
// new units; neither changes the session.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "results/table.h"
#include "script/commands.h"
#include "script/reply.h"

namespace tarvex::script {

// The project's surface elevation (m) when it shows depths as elevations (a
// surface of 0 too), else none. Read from the stored project.
std::optional<double> surface_text(const Session& s);

// "tables": one line per result table, "<key padded to 24> <heading>
// (<n> rows)", the key whole when longer; data a list of {key, title, rows}.
// CommandError "Usage: tables" for any word, then the session's "No results:
// ..." sentence.
Reply c_tables(Session& s, const std::vector<std::string>& pos, const KeywordArgs& kv);

// "table <key> [every=n]": the heading, the header line and every n-th row
// from the first, cells left-aligned and padded to their column's width in
// characters, joined by two blanks; data {title, headers, rows (printed)}.
// The key is matched exactly; every below 1 prints every row. CommandError,
// in the order checked: "Usage: table <key> [every=n]   ('tables' lists the
// keys)", the session's "No results: ...", "No result table '<key>'. Tables:
// <keys>.", "every must be a whole number.". Other words are ignored.
Reply c_table(Session& s, const std::vector<std::string>& pos, const KeywordArgs& kv);

// The replies of the two commands for tables already built: the listing of
// tables, and table printed with every step-th row from the first (step >= 1).
Reply tables_reply(const std::vector<results::ResultTable>& tables, std::string_view system);
Reply table_reply(const results::ResultTable& table, std::string_view system, std::size_t step);

// Plugs tables and table into the command table.
void install_table_commands();

}  // namespace tarvex::script
