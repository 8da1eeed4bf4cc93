#include "app/console.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/command_stop.h"
#include "app/console_input.h"
#include "base/ascii.h"
#include "base/errors.h"
#include "base/files.h"
#include "base/json.h"
#include "base/text_lines.h"
#include "base/textdecode.h"
#include "base/unicode_space.h"
#include "base/version.h"
#include "base/visible_text.h"
#include "script/command_history.h"
#include "script/failures.h"
#include "script/session.h"
#include "script/value_tokens.h"
#include "script/warning_lines.h"

namespace tarvex::app {

namespace {

using script::Reply;
using script::Session;

constexpr std::string_view PROMPT = "tarvex> ";
// Commands of the shared history that Up reaches after the session's own.
constexpr std::size_t RECALLED_COMMANDS = 1000;
constexpr std::string_view UTF8_BOM = "\xEF\xBB\xBF";

// The largest command file, as large as a project file may be.
constexpr std::size_t MAX_COMMAND_FILE_BYTES = 20'000'000;

// The whole command file, or nothing when it holds more than
// MAX_COMMAND_FILE_BYTES (then no more than one byte over is read). Pipes and
// devices are read like files, so that `--script /dev/stdin` and a shell's
// `<(...)` work. Throws base::SystemCallError with the system's reason.
std::optional<std::string> read_command_file(const std::string& file) {
  const base::FileDescriptor fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY));
  if (!fd) throw base::SystemCallError(errno);
  std::string bytes;
  char chunk[65536];
  while (bytes.size() <= MAX_COMMAND_FILE_BYTES) {
    const std::size_t wanted = std::min(sizeof chunk, MAX_COMMAND_FILE_BYTES + 1 - bytes.size());
    const ssize_t n = ::read(fd.get(), chunk, wanted);
    if (n > 0) {
      bytes.append(chunk, static_cast<std::size_t>(n));
    } else if (n == 0) {
      return bytes;
    } else if (errno != EINTR) {
      throw base::SystemCallError(errno);
    }
  }
  return std::nullopt;
}

// A reply as printed: on a terminal its control characters are shown, not
// sent, and warning lines are red; elsewhere every byte is kept.
std::string shown(std::string_view text, const Console& io) {
  if (!io.terminal) return std::string(text);
  return script::ansi(base::visible_controls(text), true);
}

// A line for the error stream, under the same rule: a file name as typed
// (an escape sequence in it) is shown on a terminal, never sent to it.
void put_error(const Console& io, std::string_view text) {
  put(io.err, io.err_terminal ? base::visible_controls(text) : std::string(text));
}

void say_out_of_memory(const Console& io) {
  put(io.out, script::ansi(std::string("! ") + NOT_ENOUGH_MEMORY_FOR_COMMAND, io.terminal) + "\n");
}

// Runs one line and prints its reply. Memory running out anywhere in that
// (the session's dispatch answers it itself; printing a huge reply may
// not) fails this line only.
bool run_line(Session& session, std::string_view line, const Console& io) {
  try {
    const Reply reply = session.command(line);
    say(reply, io);
    return reply.ok;
  } catch (const std::bad_alloc&) {
    say_out_of_memory(io);
    return false;
  }
}

int run_file(Session& session, const std::string& file, bool keep_going, const Console& io) {
  std::optional<std::string> bytes;
  try {
    bytes = read_command_file(file);
  } catch (const base::SystemCallError& e) {
    put_error(io, "Cannot read " + base::shown_name(file) + ": " + e.what() + "\n");
    return 2;
  }
  if (!bytes) {
    put_error(io, "Cannot read " + base::shown_name(file) +
                      ": it is larger than a command file can be (20 MB).\n");
    return 2;
  }
  std::string_view text = *bytes;
  if (text.starts_with(UTF8_BOM)) text.remove_prefix(UTF8_BOM.size());
  if (base::utf8_error_offset(text)) {
    put_error(io, file + " is not UTF-8 text; no command was run.\n");
    return 1;
  }
  int failed = 0;
  for (const std::string_view raw : base::split_lines(text)) {
    const std::string_view line = base::trim_space(raw);
    if (line.empty() || line.front() == '#') continue;
    // The line may hold a name from anywhere: shown, never sent, on a pipe too.
    put(io.out, "> " + base::shown_name(line) + "\n");
    if (!run_line(session, raw, io)) {
      ++failed;
      if (!keep_going) return 1;
    }
  }
  return failed > 0 ? 1 : 0;
}

bool is_quit_word(std::string_view line) {
  const std::string word = base::ascii_lower(line);
  return word == "quit" || word == "exit" || word == "q";
}

// What a shell line does to the project when it runs: "new" and "open"
// replace it, "quit" (a quit word, the end of input) leaves it; "" for any
// other line.
std::string dropping_word(std::string_view line) {
  if (is_quit_word(line)) return "quit";
  const std::string word = script::dispatched_word(line);
  return word == "new" || word == "open" ? word : std::string();
}

// At an interactive terminal, the first command that would drop unsaved
// changes is answered with a question instead of being run; the same kind
// of command right after it goes on (a blank line in between does not
// count, any other command starts the count again). Command files, pipes and
// MCP are never asked.
class UnsavedChanges {
 public:
  explicit UnsavedChanges(bool asks) : asks_(asks) {}

  // Whether a line with dropping word `word` may run now; says the question
  // and answers false when it may not.
  bool let_through(const std::string& word, const Session& session, const Console& io) {
    if (word.empty() || !asks_ || asked_ == word || !session.has_unsaved_changes()) {
      asked_.clear();
      return true;
    }
    asked_ = word;
    put(io.out, std::string(UNSAVED_QUESTION) + "\n");
    return false;
  }

 private:
  bool asks_;
  std::string asked_;  // the word of the question just asked
};

// One shell command, with Ctrl+C stopping it rather than the shell.
void run_stoppable(Session& session, std::string_view line, const Console& io) {
  const CommandStop stop;
  session.set_stop_requested(&CommandStop::requested);
  run_line(session, line, io);
  session.set_stop_requested(nullptr);
}

int run_shell(Session& session, const Console& io) {
  put(io.out, std::string(PRODUCT_NAME) + " " + std::string(VERSION_TEXT) +
                  " command shell \u2014 'help' lists the commands, 'quit' leaves.\n");
  // A person at a terminal gets a line editor; pipes and files are read
  // byte for byte.
  std::unique_ptr<LineSource> source;
  const bool interactive = io.terminal && ::isatty(io.in) == 1;
  UnsavedChanges unsaved(interactive);
  if (interactive) {
    std::vector<std::string> recalled;
    for (const base::Json& entry : script::history::read_entries(RECALLED_COMMANDS).entries) {
      const base::Json* cmd = base::find_member(entry, "cmd");
      if (cmd && cmd->is_string()) recalled.push_back(cmd->get<std::string>());
    }
    source = std::make_unique<TerminalInput>(io.in, io.out, io.err, recalled);
  } else {
    source = std::make_unique<ShellInput>(io.in);
  }
  LineSource& input = *source;
  for (;;) {
    // Memory running out while a line is read, decoded or run costs that
    // line only: the session and its unsaved changes stay.
    try {
      const std::optional<ShellLine> read = input.read_line(io.out, PROMPT);
      if (!read && prompt_interrupted()) {
        // As in other shells: the half-typed line goes and the prompt comes
        // again. A question about unsaved changes is answered no.
        put(io.out, interactive ? "^C\n" : "\n");
        unsaved.let_through("", session, io);
        continue;
      }
      if (!read) {
        put(io.out, "\n");
        // The end of input (Ctrl+D on an empty line) is a quit.
        if (unsaved.let_through("quit", session, io)) return 0;
        continue;
      }
      if (read->too_long) {
        say(Reply{false, "This line is longer than 20 MB; it was not run."}, io);
        continue;
      }
      const std::string text = base::decode_utf8_lossy(read->bytes);
      const std::string_view line = base::trim_space(text);
      if (line.empty()) continue;
      const std::string dropping = dropping_word(line);
      if (!unsaved.let_through(dropping, session, io)) continue;
      if (dropping == "quit") return 0;
      run_stoppable(session, text, io);
    } catch (const std::bad_alloc&) {
      say_out_of_memory(io);
    }
  }
}

}  // namespace

Console standard_console() {
  Console io;
  io.terminal = ::isatty(STDOUT_FILENO) == 1;
  io.err_terminal = ::isatty(STDERR_FILENO) == 1;
  return io;
}

void say(const Reply& r, const Console& io) {
  // A stop the user asked for is said plainly, on a line of its own after
  // the "^C" the terminal shows.
  if (!r.ok && r.text == script::STOPPED) {
    put(io.out, std::string(io.terminal ? "\n" : "") + std::string(script::STOPPED) + "\n");
    return;
  }
  put(io.out, shown(script::marked_text(r), io) + "\n");
}

void say(const Reply& r) { say(r, standard_console()); }

int commands(const Options& args) { return commands(args, standard_console()); }

int commands(const Options& args, const Console& io) {
  script::history::ENABLED = true;
  Session session;
  session.set_history_source("cli");
  if (args.project && !args.project->empty()) {
    const std::string& path = *args.project;
    const Reply opened = session.command("open " + script::text_token(path));
    say(opened, io);
    if (!opened.ok) return 1;
  }
  if (args.script && !args.script->empty())
    return run_file(session, *args.script, args.keep_going, io);
  return run_shell(session, io);
}

}  // namespace tarvex::app
