#include "app/options.h"

#include <array>
#include <string_view>

namespace tarvex::app {
namespace {

constexpr std::array<std::string_view, 3> EXAMPLES{"driven", "drilled", "downdrag"};

std::string quoted_choices() {
  std::string out;
  for (std::string_view e : EXAMPLES) {
    if (!out.empty()) out += ", ";
    out += "'";
    out += e;
    out += "'";
  }
  return out;
}

bool is_option_word(const std::string& w) { return w.size() > 1 && w[0] == '-'; }

}  // namespace

ParseOutcome parse_options(const std::vector<std::string>& words) {
  ParseOutcome out;
  Options& o = out.options;
  std::vector<std::string> extra;  // positional words beyond the one project file
  bool only_positional = false;

  auto take_value = [&](size_t& i, const std::string& name, std::optional<std::string> inline_value,
                        std::string& value) -> bool {
    if (inline_value) {
      value = *inline_value;
      return true;
    }
    if (i + 1 < words.size() && !is_option_word(words[i + 1])) {
      value = words[++i];
      return true;
    }
    out.error = "argument " + name + ": expected one argument";
    return false;
  };

  for (size_t i = 0; i < words.size(); ++i) {
    const std::string& w = words[i];
    if (!only_positional && w == "--") {
      only_positional = true;
      continue;
    }
    if (only_positional || !is_option_word(w)) {
      if (!o.project) o.project = w;
      else extra.push_back(w);
      continue;
    }
    std::string name = w;
    std::optional<std::string> inline_value;
    if (w.rfind("--", 0) == 0) {
      auto eq = w.find('=');
      if (eq != std::string::npos) {
        name = w.substr(0, eq);
        inline_value = w.substr(eq + 1);
      }
    }
    auto flag = [&](bool& field) {
      if (inline_value) {
        out.error = "argument " + name + ": ignored explicit argument '" + *inline_value + "'";
        return false;
      }
      field = true;
      return true;
    };
    if (name == "-h" || name == "--help") {
      if (!flag(o.help)) return out;
      return out;  // help ends parsing, as it ends the process
    } else if (name == "--version") {
      if (!flag(o.version)) return out;
    } else if (name == "--shell") {
      if (!flag(o.shell)) return out;
    } else if (name == "--keep-going") {
      if (!flag(o.keep_going)) return out;
    } else if (name == "--script") {
      std::string value;
      if (!take_value(i, name, inline_value, value)) return out;
      o.script = value;
    } else if (name == "--example") {
      std::string value;
      if (!take_value(i, name, inline_value, value)) return out;
      bool known = false;
      for (std::string_view e : EXAMPLES) known = known || value == e;
      if (!known) {
        out.error = "argument --example: invalid choice: '" + value + "' (choose from " +
                    quoted_choices() + ")";
        return out;
      }
      o.example = value;
    } else {
      extra.push_back(w);
    }
  }
  if (!extra.empty()) {
    std::string list;
    for (const auto& e : extra) {
      if (!list.empty()) list += " ";
      list += e;
    }
    out.error = "unrecognized arguments: " + list;
  }
  return out;
}

namespace {

// The options of the help, in the order of its list. The first-word modes
// (--check-run, --mcp) are read before the parser, which knows nothing of
// them; they are listed here all the same, with what they take, since a
// user looks for them here. The manual page (packaging/tarvex.1.in) names
// the same options (a test compares the two).
struct HelpEntry {
  std::string_view usage;  // as in the usage line; empty: a usage line of its own
  std::string_view left;   // as in the option list
  std::string_view help;
};
constexpr std::array<HelpEntry, 8> HELP_ENTRIES{{
    {"[-h]", "-h, --help", "show this help message and exit"},
    {"[--example {driven,drilled,downdrag}]", "--example {driven,drilled,downdrag}",
     "the window starts on this example project"},
    {"[--script FILE]", "--script FILE",
     "run a file of Command Line commands (one per line, # = note)"},
    {"[--keep-going]", "--keep-going", "--script: go on after a command fails"},
    {"[--shell]", "--shell", "interactive Command Line in the console"},
    {"[--version]", "--version", "show the program's version and exit"},
    {"", "--check-run PROJECT RESULT", "first word only: analyse PROJECT, result to RESULT"},
    {"", "--mcp", "first word only: MCP server on stdin and stdout"},
}};

}  // namespace

std::string usage_text(const std::string& prog) {
  std::string out = "usage: " + prog;
  for (const auto& e : HELP_ENTRIES)
    if (!e.usage.empty()) out += " " + std::string(e.usage);
  out += " [project]\n";
  for (const auto& e : HELP_ENTRIES)
    if (e.usage.empty()) out += "       " + prog + " " + std::string(e.left) + "\n";
  return out;
}

std::string help_text(const std::string& prog) {
  std::string out =
      usage_text(prog) +
      "\nTarvex axial pile analysis\n\npositional arguments:\n  project\n\noptions:\n";
  for (const auto& e : HELP_ENTRIES) {
    std::string line = "  " + std::string(e.left);
    if (!e.help.empty()) {
      if (line.size() < 24) line.append(24 - line.size(), ' ');
      else line += "\n" + std::string(24, ' ');
      line += e.help;
    }
    out += line + "\n";
  }
  out += "\nHeadless: --mcp (MCP server, stdio), --script FILE, --shell, --check-run.\n";
  out += "The exit codes, the files and the environment: man tarvex.\n";
  return out;
}

}  // namespace tarvex::app
