#pragma once
// A change of the project written as the command lines that make it: the
// window records each accepted edit in the shared history as the units, set,
// add, edit and delete lines that turn the old project into the new one, and
// says whether replaying them gives exactly the new project.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "base/json.h"

namespace tarvex::script {

// A change whose walk gives more lines than this is refused before any
// replay: replaying a replaced 10,000-row table would freeze the window for
// minutes and push the user's own commands out of the history file.
inline constexpr std::size_t MAX_EQUIVALENT_LINES = 500;

// Appends to out the lines that turn a into b, both display values found at
// the dotted path (empty at the top) of display drafts in one unit system;
// display_after is the whole new draft, where layers find their material's name.
// "set" for single values and curve points, "edit"/"add"/"delete" for table
// rows, "# ..." notes for changes no command can write. Equality is
// base::value_equals throughout; keys beginning with "_" are not walked.
// Rows are numbered from 1. Never fails on valid drafts.
void difference(const base::Json& a, const base::Json& b, const std::string& path,
                const base::Json& display_after, std::vector<std::string>& out);

// Appends the lines that add cannot carry for row, the new row number i of
// table table: its points, then every nested value that is not zero (of
// either sign), the empty text, false or null.
void nested_rows(std::string_view table, std::size_t i, const base::Json& row,
                 std::vector<std::string>& out);

// Whether a line touches a table: its first word is add, edit or delete, or
// its second word (before its first ".") is a table name.
bool is_table_command(std::string_view line);

// A deep copy for comparison: every "id" at any depth and the top-level
// _blank removed, and each layer's material_id replaced by [row number of
// that material from 1, its name] (null when no material has that id), so
// re-created materials compare equal and two materials of one name do not.
base::Json normal(const base::Json& p);

struct EquivalentResult {
  std::vector<std::string> commands;  // "units <system>" first when it changed
  bool exact = false;                 // replaying commands on old_doc gives new_doc
};

// The lines, in new_doc's display units, that turn the stored project old_doc into
// the stored project new_doc (each number with the fewest digits, down to 15,
// that still reads back as the stored value), and whether replaying them on a scratch session
// holding old_doc gives new_doc up to row ids (the walk order, then table lines
// first, then table lines last are tried). Scratch sessions record nothing
// in the shared history. InputError "The change is too large to record as
// commands." when the walk gives more than MAX_EQUIVALENT_LINES lines; a
// conversion failure on a malformed document passes through.
EquivalentResult equivalent_commands(const base::Json& old_doc, const base::Json& new_doc);

}  // namespace tarvex::script
