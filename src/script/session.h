#pragma once
// The scripting session: one project document in memory, the file it belongs
// to, the last analysis result and the undo and redo histories of whole
// documents. Every front end (console, command files, MCP tools, the window's
// Command Line and tool handler, history replay) drives a session of its own
// and reaches the project only through it.
//
// Every change takes one road: a handler takes a display draft (_draft), edits
// it in display units and hands it to _commit, which checks it and makes it
// the project as one undo step. A refused or failed change leaves the session
// exactly as it was.
//
// Every text command goes through command: the dispatch (_command) answers
// every failure a user can cause with a failed reply, and the line is then
// recorded in the shared command history under the session's source.
//
// A session takes no lock; each owner uses it from one thread at a time.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/json.h"
#include "script/commands.h"
#include "script/reply.h"

namespace tarvex::script {

// One command line of a script with its reply.
struct ScriptStep {
  std::string line;  // trimmed
  Reply reply;
};

class Session {
 public:
  // project: the document to work on, taken over as it is (an empty document
  // too); none gives a new driven example. An empty path means none.
  explicit Session(std::optional<base::Json> project = std::nullopt,
                   std::filesystem::path path = {});
  virtual ~Session() = default;
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // The display-unit system of the project, options.units ("SI" or "US"),
  // read afresh on every call ("SI" when the project names none).
  std::string system() const;

  // A deep copy of the project in the display units of system(), depths
  // shown as elevations when the project uses them. Changing it changes
  // nothing until it is committed.
  base::Json _draft() const;

  // Commits an edited display draft as one undo step and returns label;
  // "No change." when the draft comes back equal to the project (nothing
  // else happens then). CommandError with the structure check's sentence, or
  // "Refused: " and every finding message the project does not have yet, one
  // a line; a failure of the conversion back passes through as it is. Every
  // failure leaves the session as it was. Findings the project already has,
  // under any step, never block a change.
  std::string _commit(const base::Json& draft, std::string label = {});

  // One step back or forward; drop the result. CommandError "Nothing to
  // undo." / "Nothing to redo." when there is no step.
  void undo();
  void redo();

  // Runs one command line through _command and records it in the shared
  // history (riwayat::catat) when riwayat_sumber is set and the trimmed line
  // is recordable (see below). Never throws for a user's error; any other
  // failure propagates, unrecorded.
  Reply command(std::string_view text);

  // The dispatch alone: the trimmed line's first word, lower case and with its
  // alias resolved, picks the handler; the other tokens become positional
  // words and named words (in the line's order). Notes and blank lines
  // succeed with no text. Failed replies: "Unknown command '<word>'. Type
  // 'help'." (the word as typed), "The same name is given more than once.",
  // "The command '<word>' is not available in this version of Tarvex." for a
  // word whose handler is not plugged in, a CommandError's sentence, and
  // "<family>: <message>" for the families of failed_reply.
  Reply _command(std::string_view text);

  // Runs the lines in order through command and stops after the first that
  // fails. One step per line that holds a command (blank lines and notes run
  // but leave none). A text is split at its line ends (LF, CR LF, CR).
  std::vector<ScriptStep> script(std::string_view text);
  std::vector<ScriptStep> script(const std::vector<std::string>& lines);

  // The project document, in stored units. Front ends may replace it (and
  // path and result) between commands.
  base::Json project;
  // The project file, empty when there is none.
  std::filesystem::path path;
  // The last analysis result; null when there is none.
  std::shared_ptr<const base::Json> result;
  // Earlier projects, oldest first (at most MAX_UNDO after a commit), and
  // undone ones, the most recently undone last.
  std::vector<base::Json> _undo;
  std::vector<base::Json> _redo;
  // The source under which command records lines in the shared history
  // ("cli", "typed", "mcp"); empty records nothing.
  std::string riwayat_sumber;
};

// Whether a trimmed command line belongs in the shared history: it is not
// empty, is no note ("#") and its first word (split at white space, as typed,
// in lower case) is not one of TAK_DICATAT. Replay skips the other lines.
bool recordable(std::string_view line);

}  // namespace tarvex::script
