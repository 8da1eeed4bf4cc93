#pragma once
// The command words of the command language: the command table in help
// order, the other words accepted for some commands, the one place where each
// word's handler is plugged in, and the small settings single operations read.
#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "script/reply.h"
#include "script/tables.h"

namespace tarvex::script {

class Session;

// The named words (name=value) of one command line, in the line's order,
// each name once.
class KeywordArgs {
 public:
  // Appends name=value; false, and nothing added, when name is there already.
  // words_before: how many positional words the line had before it.
  bool add(std::string name, std::string value, std::size_t words_before = 0);
  // The value given for name, or nullptr.
  const std::string* find(std::string_view name) const;
  // The name of the named word that came right before positional word
  // number word (from 0), or nullptr: "length=30 ft" has "ft" after length.
  const std::string* name_before(std::size_t word) const;

  bool empty() const { return items_.empty(); }
  std::size_t size() const { return items_.size(); }
  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }

 private:
  std::vector<std::pair<std::string, std::string>> items_;
  std::vector<std::size_t> words_before_;  // one per item
};

// The handler of one command word: called with the session, the positional
// words and the named words of the line; answers with a reply, or refuses
// with CommandError.
using Handler = Reply (*)(Session& session, const std::vector<std::string>& pos,
                          const KeywordArgs& kv);

// How many positional words a command reads when its handler leaves the
// count to the dispatch: any number, or its own check with its own sentence.
inline constexpr std::size_t CHECKED_BY_HANDLER = static_cast<std::size_t>(-1);

struct Command {
  std::string_view word;         // lower case
  std::string_view usage;        // the one-line syntax help shows
  std::string_view description;  // the short phrase help shows
  // The positional words the command reads; the dispatch refuses more
  // (refuse_unread_words). CHECKED_BY_HANDLER: the handler counts them.
  std::size_t most_words = 0;
  // Whether it reads name=value words; the dispatch refuses them otherwise.
  bool named_words = false;
};

// Every command word, in the order help lists them.
inline constexpr std::array<Command, 27> COMMANDS{{
    {"help", "help [command]", "the commands, or the details of one", 1, false},
    {"new", "new [driven|drilled|downdrag|blank]", "a new project from an example or blank",
     CHECKED_BY_HANDLER, false},
    {"open", "open <file.tvxp>", "open a project", CHECKED_BY_HANDLER, false},
    {"save", "save [file.tvxp]", "save the project", CHECKED_BY_HANDLER, false},
    {"info", "info", "summary of the project", 0, false},
    {"units", "units [SI|US]", "show or change the display units", 1, false},
    {"list", "list <table>",
     "the rows of a table: sections, materials, layers, loads, settlement, modifiers, "
     "load_test, output_depths, output_movements, cpt, shaft_curves, tip_points",
     1, false},
    {"show", "show <path>", "any part of the input: show options, show sections.1, show capacity",
     1, false},
    {"set", "set <path> <value>",
     "one input: set options.mode settlement, set sections.1.length 22", CHECKED_BY_HANDLER, false},
    {"add", "add <table> [field=value ...]", "add a row: add loads name=Test load=1200",
     CHECKED_BY_HANDLER, true},
    {"edit", "edit <table> <row> field=value ...", "change a row: edit materials 1 su_top=30",
     CHECKED_BY_HANDLER, true},
    {"delete", "delete <table> <row>", "delete a row", CHECKED_BY_HANDLER, false},
    {"fields", "fields <table|block>",
     "the fields of a table or block with their units and choices", 1, false},
    {"check", "check", "the findings that would stop the analysis", 0, false},
    {"run", "run", "run the analysis", 0, false},
    {"results", "results [summary|capacity|cases|profile [method]]",
     "capacity and load-settlement results", 2, false},
    {"export", "export <file.pdf|.docx|.xlsx|.html|.tvxp|.json|.csv> [with=a,b] [without=c,d]",
     "report (Report Builder contents), project copy, all results (JSON) or a results table "
     "(CSV)",
     CHECKED_BY_HANDLER, true},
    {"report", "report", "the Report Builder options for export with= / without=", 0, false},
    {"cpt", "cpt import <file> [depth=1:m tip=2:MPa ...] | cpt table [every=n] | cpt fill",
     "CPT data: Import CPT Data, interpreted readings, Fill layers", CHECKED_BY_HANDLER, true},
    {"grlweap",
     "grlweap <file.srp> [method=] [setup_clay=] [setup_sand=] [setup_time=] "
     "[limit_distance=] [shape_factor=]",
     "Generate GRLWEAP Data (driven pile)", CHECKED_BY_HANDLER, true},
    {"tables", "tables", "the result tables of the Results window", 0, false},
    {"table", "table <key> [every=n]", "one result table in display units", 1, true},
    {"batch", "batch <file|pattern> ... [list=files.txt] [csv=out.csv]",
     "Multi-File Analysis of other projects (the open project is not touched)", CHECKED_BY_HANDLER,
     true},
    {"history", "history [n]", "the last n commands of the window, MCP and scripts (numbered)", 1,
     false},
    {"replay", "replay <a>[-b]", "run history entries a..b again", CHECKED_BY_HANDLER, true},
    {"undo", "undo", "undo the last change", 0, false},
    {"redo", "redo", "redo", 0, false},
}};

// The entry of word (exactly as in COMMANDS, lower case), or nullptr.
const Command* find_command(std::string_view word);

// The registration point of the handlers: each command's handler is plugged
// in once by the code that implements the word (tests plug in their own).
// set_handler replaces the handler of word, a word of COMMANDS (NotFoundError
// otherwise); handler_of gives the handler plugged in for word, or nullptr
// when there is none or word is no command. Both may be called from any
// thread.
void set_handler(std::string_view word, Handler handler);
Handler handler_of(std::string_view word);

struct CommandAlias {
  std::string_view alias;  // lower case
  std::string_view word;
};

inline constexpr std::array<CommandAlias, 9> CMD_ALIAS{{
    {"?", "help"},
    {"ls", "list"},
    {"del", "delete"},
    {"rm", "delete"},
    {"get", "show"},
    {"summary", "results"},
    {"analyze", "run"},
    {"analyse", "run"},
    {"f5", "run"},
}};

// The command word that word stands for when it is an alias, else word.
std::string_view command_word(std::string_view word);

// The example projects that `new` accepts besides blank.
inline constexpr std::array<std::string_view, 3> EXAMPLES{"driven", "drilled", "downdrag"};

// Command words never written to the shared command history.
inline constexpr std::array<std::string_view, 2> NOT_RECORDED{"history", "replay"};

// The most undo steps a session keeps.
inline constexpr std::size_t MAX_UNDO = 50;

namespace detail {
// The description of `list` names every table of TABLES in order.
constexpr bool names_every_table(std::string_view description) {
  constexpr std::string_view lead = "the rows of a table: ";
  if (description.substr(0, lead.size()) != lead) return false;
  std::string_view rest = description.substr(lead.size());
  for (std::size_t i = 0; i < TABLES.size(); ++i) {
    const std::string_view separator = i == 0 ? "" : ", ";
    if (rest.substr(0, separator.size()) != separator) return false;
    rest.remove_prefix(separator.size());
    if (rest.substr(0, TABLES[i].name.size()) != TABLES[i].name) return false;
    rest.remove_prefix(TABLES[i].name.size());
  }
  return rest.empty();
}
static_assert(names_every_table(COMMANDS[6].description));
}  // namespace detail

}  // namespace tarvex::script
