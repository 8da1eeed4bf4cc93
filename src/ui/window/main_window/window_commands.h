#pragma once
// The command words that the window carries out itself rather than a
// session: undo and redo step the window's own stacks, run starts the
// window's analysis, save writes through the window's save, and new and open
// ask about unsaved changes before a session reads the project, which the
// window then installs. The Command Line window and the bridge both route
// these words through here, so one line gets one answer at either door; a
// save's file is read with the command language's tokenizer and its
// file-name check, so the shell answers the same line the same way.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/json.h"
#include "script/reply.h"

namespace tarvex::script {
class Session;
}

namespace tarvex::ui {

class MainWindow;

enum class WindowWord { none, undo, redo, run, save, new_project, open_project };

// The word of a command word, as the window's doors take it: the first
// white-space-separated word of the line, in lower case, quotes kept.
// "analyze", "analyse" and "f5" are run.
WindowWord window_word(std::string_view word);

// The positional words after the command word of line (quotes removed,
// name=value words left out), as the session's dispatch gives them.
std::vector<std::string> positional_words(std::string_view line);

// The window's session while one door runs a command on it: the lines it
// runs recorded under source (empty: the door records the call itself), a
// replay stopping at the words the window carries out (new, open, save,
// undo, redo), and stop asked by the long commands (none: never). The
// session is as before when the door goes.
class SessionDoor {
 public:
  SessionDoor(script::Session& session, std::string source, std::function<bool()> stop = {});
  ~SessionDoor();
  SessionDoor(const SessionDoor&) = delete;
  SessionDoor& operator=(const SessionDoor&) = delete;

 private:
  script::Session& session_;
  std::function<bool()> stop_before_;
};

// What a door lets the window carry out itself: undo and redo, and run
// (the bridge runs through its session, so that its caller gets the result).
struct WindowDoor {
  bool steps = true;
  bool runs = true;
  // Whether the door's line is typed command text, whose window words refuse
  // what their session handlers would (a word they do not read, an unclosed
  // quote).
  bool typed = true;
};

// What a window word came to: left to the session, refused before anything
// ran, an undo or redo, a run, a save, or new and open cancelled at the
// unsaved-changes question.
enum class WindowOutcome { session, refused, stepped, ran, saved, cancelled };

struct WindowResult {
  WindowOutcome outcome = WindowOutcome::session;
  script::Reply reply;
};

class WindowCommands {
 public:
  explicit WindowCommands(MainWindow& window) : window(window) {}

  // The one dispatch of the window words, for every door: word is line's
  // window word, save_words the positional words of a save. The door words
  // the outcome its own way; an outcome of session: the door runs the line
  // on the window's session, then calls after_session.
  WindowResult execute(WindowWord word, const std::string& line,
                       const std::vector<std::string>& save_words, const WindowDoor& door);

  // After the session ran a line of word, ok or not, given the session's
  // revision and result before it: install after a new or open that
  // succeeded, else the window shows what the session changed.
  void after_session(WindowWord word, bool ok, std::uint64_t revision_before,
                     const std::shared_ptr<const base::Json>& result_before);

  // Undo or redo on the window: "Undone." / "Redone.", or a failed "Nothing
  // to undo." / "Nothing to redo." on an empty stack, the window untouched.
  script::Reply step(WindowWord word);

  // Run on the window: the findings' messages, one a line, when the project
  // has any (nothing starts); else the window's analysis.
  script::Reply run();

  // Save through the window. words: the positional words after "save"; the
  // first is the file (none: the window's file, or it asks). A name with
  // unquoted blanks is refused with the shell's sentence and nothing is
  // written. Saved: "Saved <the window's file>."; not saved (cancelled,
  // declined or failed): failed with an empty text.
  script::Reply save(const std::vector<std::string>& words);

  // Before new and open: the window's unsaved-changes question; false stops.
  bool may_replace();

  // After new or open succeeded on the window's session: the window shows
  // its new project, counted as saved after open and after new of the blank
  // project (in any letter case), as not saved after new of an example.
  void install(WindowWord word, const script::Session& session);

 private:
  MainWindow& window;
};

}  // namespace tarvex::ui
