#pragma once
// The texts that tell the user a command to type: the hints after a reply
// and the ones inside refusals and usage lines. Each is written here, with
// the commands it names, so that what a text tells the user to type is
// known apart from its words and can be typed as it stands. The examples
// of help are its own tables (handlers_help.h).
#include <string>
#include <string_view>
#include <vector>

#include "base/json.h"

namespace tarvex::script {

// A text and the commands in it, each written in the text exactly as it is
// to be typed, in the order the text gives them: steps to type one after
// the other, or alternatives ("units SI | units US") each typed alone.
struct Hint {
  std::string text;
  std::vector<std::string> commands;
};

// "New project (driven). info shows it; list sections, list layers, list loads."
Hint new_project_hint(std::string_view kind);

// "Units: SI. units SI | units US changes the display units."
Hint units_hint(std::string_view system);

// "Unknown command 'foo'. Type 'help'." (the word as typed).
Hint unknown_command_hint(std::string_view typed);

// "info takes no words; did you mean `show options`?"
Hint show_instead_hint(std::string_view word);

// "No results: run the analysis first (run)."
Hint run_first_hint();

// "tip_points is empty; add a row first (add tip_points)."
Hint add_first_hint(std::string_view table);

// "; and 3 more (results cases or table cases lists them all)": the end of
// the load cases of run's summary when more cases were left out.
Hint all_cases_hint(long long more);

// "sections.1.length takes one number in m; units are those of the project
// (units SI / units US)."
Hint project_units_hint(std::string_view path, std::string_view unit);

// The line after a CPT import into a project that does not use CPT:
// "\nThe readings are not in use while CPT is off: turn them on with set options.cpt true."
Hint cpt_off_hint();

// What to type when a method list without the reference method is refused
// (next: the refused project): add the list with the reference, choose the
// new reference, then the list. Names with blanks are quoted. Empty when
// next has no method to choose.
Hint reference_hint(const base::Json& next);

// What to type when the layers of next (the refused project) end above its
// pile tip: deepen the layer that is last in next by the thickness that
// takes it to the tip, in the display units of system. The row is named as
// it is in current, where the command is typed; when next's layers are not
// current's with one row changed or one deleted, no row is named.
Hint profile_hint(const base::Json& current, const base::Json& next, std::string_view system);

// The usage lines with examples in them, as the refusals give them after
// "Usage: ".
Hint show_usage_hint();   // "show <path>, for example show options, ..."
Hint set_usage_hint();    // "set <path> <value>, for example set sections.1.length 22"
Hint table_usage_hint();  // "table <key> [every=n]   ('tables' lists the keys)"

// "'x' is not an export option: with, without (report contents; 'report' lists them)."
Hint export_option_hint(std::string_view name);

// The delimiters= option of cpt import as it is typed: a tab as "tab", the
// value in quotes when it holds a blank ("delimiters=;tab", "delimiters=\" \"").
std::string delimiters_option(std::string_view delimiters);

// The hints of a refused cpt import name options, not commands: each of
// its commands is a set of options to give the import in place of its own
// decimal= and delimiters= (or, for pore=none, in place of its pore=).
//
// Numbers that read two ways: " Give decimal= and delimiters= for this
// file, e.g. decimal=, delimiters=\" \" or decimal=. delimiters=\", \"."
// with the delimiters a line of each way uses besides commas.
Hint number_forms_hint(std::string_view comma_delimiters, std::string_view point_delimiters);
// Decimal commas read as columns: " Give decimal=, delimiters=;."
Hint decimal_commas_hint(std::string_view delimiters);
// A pore column of zeros: ", or give pore=none for a sounding without pore pressure"
Hint no_pore_hint();

}  // namespace tarvex::script
