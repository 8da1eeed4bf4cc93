#pragma once
// The command-line options of a normal start (every start whose first word is
// not one of the headless modes).
#include <optional>
#include <string>
#include <vector>

namespace tarvex::app {

struct Options {
  std::optional<std::string> project;  // the optional positional project file
  std::optional<std::string> example;  // "driven", "drilled" or "downdrag"
  std::optional<std::string> script;   // command file
  bool keep_going = false;
  bool shell = false;
  bool version = false;
  bool help = false;
};

// Outcome of parsing: the options, or a usage error with its one-line message.
struct ParseOutcome {
  Options options;
  std::optional<std::string> error;  // e.g. "unrecognized arguments: --foo"
};

// Parses the words after the program name.
ParseOutcome parse_options(const std::vector<std::string>& words);

// The usage line and the full help text for the given program name.
std::string usage_text(const std::string& prog);
std::string help_text(const std::string& prog);

}  // namespace tarvex::app
