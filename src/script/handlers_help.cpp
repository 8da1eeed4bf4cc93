#include "script/handlers_help.h"

#include <array>
#include <string_view>

#include "base/ascii.h"
#include "base/errors.h"
#include "base/numtext.h"
#include "base/utf8.h"
#include "base/version.h"
#include "model/vocabulary.h"
#include "script/tables.h"

namespace tarvex::script {

namespace {

// Characters of the usage field; every description begins at the 48th
// character of its line unless the usage is longer.
constexpr std::size_t USAGE_FIELD = 44;

// The examples line of the command list, joined by " | ": a session in
// order, from a new project to its results.
constexpr std::array<std::string_view, 6> LISTED_EXAMPLES{
    "new driven",  "edit loads 1 load=900", "set options.mode settlement",
    "add layers thickness=4 material=\"Soft clay\"", "run", "results"};

// The keys of the console shell's prompt, which help is the first place to look for.
// help quit (exit, q): the words leave the shell; they are no commands.
constexpr std::string_view LEAVING =
    "quit, exit or q alone on a line (or Ctrl+D on an empty line) leaves the shell; command "
    "files, MCP and the window's Command Line have no such word.";

constexpr std::string_view SHELL_KEYS_LINE =
    "At the shell's prompt: Ctrl+C drops the line being typed; quit, or Ctrl+D on an empty "
    "line, leaves.";

// What `help <command>` adds to a command's usage and description: the
// words it takes, one "<word>  meaning" a line (none for a command that
// takes none), and up to three example lines (empty ones are not shown).
// Each example is one command, which runs as typed on an example project
// once the lines before it have run: a command that needs another first
// comes after it.
struct CommandHelp {
  std::string_view word;
  std::string_view words;
  std::array<std::string_view, 3> examples;
};

inline constexpr std::array<CommandHelp, 27> DETAILS{{
    {"help", "command  a command word or alias; without it, every command", {"help", "help set"}},
    {"new",
     "kind  driven, drilled or downdrag (an example project), or blank; driven when left out",
     {"new drilled", "new blank"}},
    {"open",
     "file.tvxp  the project file to open; quote a name with blanks",
     {"open examples/driven.tvxp", "open \"My pile.tvxp\""}},
    {"save",
     "file.tvxp  where to save (.tvxp is added when missing, missing folders are made); the "
     "project's own file when left out",
     {"save out/pile.tvxp", "save"}},
    {"info", "", {"new drilled", "info"}},
    {"units",
     "SI|US  the display units to switch to; without it, the units now in use",
     {"units", "units US"}},
    {"list",
     "table  a table name or alias (tables below), in any letter case",
     {"list loads", "ls layers"}},
    {"show",
     "path  a block, field, table or row, parts joined by \".\" and rows counted from 1",
     {"show options", "show sections.1.length"}},
    {"set",
     "path   one input: a block's field (options.mode) or a row's field (sections.1.length)\n"
     "  value  in the project's display units; true or false; a list as API,FHWA; a choice "
     "as 'fields' lists it",
     {"set options.mode settlement", "set capacity.methods API,FHWA"}},
    {"add",
     "table        the table to add a row to\n"
     "  field=value  the new row's fields ('fields <table>' lists them); the others keep the "
     "program's values",
     {"add loads name=Test load=1200", "add layers thickness=4 material=\"Soft clay\""}},
    {"edit",
     "table        the table\n"
     "  row          the row number, from 1 ('list <table>' numbers them)\n"
     "  field=value  the fields to change",
     {"edit loads 1 load=900", "edit materials 1 su_top=30 su_bottom=45"}},
    {"delete",
     "table  the table\n  row    the row number, from 1",
     {"delete loads 2", "rm output_depths 1"}},
    {"fields",
     "table|block  a table (sections, loads ...) or a block (options, pile, water, solver, "
     "capacity ...)",
     {"fields materials", "fields options"}},
    {"check", "", {"set options.mode settlement", "check"}},
    {"run", "", {"run", "analyse"}},
    {"results",
     "what    summary (capacity and load cases, the default), capacity, cases or profile\n"
     "  method  for profile: the capacity method; the reference method when left out",
     {"results cases", "results profile API"}},
    {"export",
     "file         by its suffix: .pdf, .docx, .xlsx, .html (a report), .tvxp (the project; "
     "it becomes the session's file, so later saves write to it), .json (all results, SI) or .csv (load-settlement and capacity at the toe); "
     "missing folders are made\n"
     "  with=a,b     report contents to switch on ('report' lists them)\n"
     "  without=c,d  report contents to switch off",
     {"export out/results.json", "export out/pile.pdf with=model3d without=profiles"}},
    {"report", "", {"report", "export out/pile.pdf without=profiles"}},
    {"cpt",
     "import <file>  read CPT records from delimited text; depth=, tip=, friction=, pore= give "
     "column:unit (pore=none without pore pressure), first= and last= the lines, decimal= and "
     "delimiters= the characters (left out, decimal commas between semicolons or tabs are "
     "read as such)\n"
     "  table          the interpreted readings; every=n prints every n-th\n"
     "  fill           unit weight and strength of the clay and sand layers from the sounding",
     {"cpt import examples/sounding.csv", "cpt table every=50"}},
    {"grlweap",
     "file.srp  the file to write (.srp is added when missing, missing folders are made)\n"
     "  method=   the capacity method; the reference method when left out\n"
     "  setup_clay=, setup_sand=, setup_time=, limit_distance=, shape_factor=  the setup "
     "values, 0 or more",
     {"grlweap out/pile", "grlweap out/pile method=API setup_clay=2"}},
    {"tables", "", {"run", "tables"}},
    {"table",
     "key      a result table's key ('tables' lists them)\n"
     "  every=n  print every n-th row",
     {"table capacity-summary", "table settlement every=10"}},
    {"batch",
     "file|pattern  project files, or patterns with *, ? or [...]\n"
     "  list=        a text file with one project path per line\n"
     "  csv=         a CSV file of the summary rows (.csv is added when missing, missing "
     "folders are made)",
     {"batch examples/*.tvxp", "batch list=files.txt csv=out/summary"}},
    {"history",
     "n  how many of the last commands to list (30 when left out)",
     {"history", "history 5"}},
    {"replay",
     "a[-b]  the history numbers of the first and last command to run again",
     {"replay 3", "replay 3-7"}},
    {"undo", "", {"set info.name X", "undo"}},
    {"redo", "", {"set info.name X", "undo", "redo"}},
}};

constexpr bool details_follow_commands() {
  for (std::size_t i = 0; i < COMMANDS.size(); ++i)
    if (DETAILS[i].word != COMMANDS[i].word) return false;
  return true;
}
static_assert(details_follow_commands());

// How the commands that change an input read its value, by the vocabulary:
// one more line of their words.
std::string value_rules() {
  return "\n  a choice in any letter case (\"open plugged\" for Open \u00b7 plugged), a list "
         "naming each choice once, a text of at most " +
         base::grouped_integer(static_cast<long long>(model::MAX_TEXT_LENGTH)) + " characters";
}

// usage, description, then the words and the examples of one command.
std::string command_details(const Command& command, const CommandHelp& help) {
  std::string text = std::string(command.usage) + "\n  " + std::string(command.description);
  text += help.words.empty() ? "\nWords: none." : "\nWords:\n  " + std::string(help.words);
  if (command.word == "set" || command.word == "add" || command.word == "edit")
    text += value_rules();
  text += "\nExamples:";
  for (const std::string_view example : help.examples)
    if (!example.empty()) text += "\n  " + std::string(example);
  return text;
}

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
  text += ".\nExamples: ";
  for (std::size_t i = 0; i < LISTED_EXAMPLES.size(); ++i)
    text += (i > 0 ? " | " : "") + std::string(LISTED_EXAMPLES[i]);
  text += "\n";
  text += SHELL_KEYS_LINE;
  return text;
}

}  // namespace

Reply c_help(Session&, const std::vector<std::string>& pos, const KeywordArgs&) {
  if (pos.empty()) return Reply{true, command_list()};
  const std::string word = base::ascii_lower(pos[0]);
  if (word == "quit" || word == "exit" || word == "q") return Reply{true, std::string(LEAVING)};
  const Command* command = find_command(command_word(word));
  if (command == nullptr) throw CommandError("Unknown command '" + pos[0] + "'.");
  const std::size_t index = static_cast<std::size_t>(command - COMMANDS.data());
  return Reply{true, command_details(*command, DETAILS[index])};
}

std::vector<HelpExamples> help_examples() {
  std::vector<HelpExamples> out;
  out.push_back({"", {LISTED_EXAMPLES.begin(), LISTED_EXAMPLES.end()}});
  for (const CommandHelp& help : DETAILS) {
    HelpExamples entry{help.word, {}};
    for (const std::string_view example : help.examples)
      if (!example.empty()) entry.commands.emplace_back(example);
    out.push_back(std::move(entry));
  }
  return out;
}

void install_help_command() { set_handler("help", c_help); }

}  // namespace tarvex::script
