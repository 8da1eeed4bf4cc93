#pragma once
// The command words that the window carries out itself rather than a
// session: undo and redo step the window's own stacks, run starts the
// window's analysis, save writes through the window's save, and new and open
// ask about unsaved changes before a session reads the project, which the
// window then installs. The Command Line window and the bridge both route
// these words through here, so one line gets one answer at either door; a
// save's file is read with the command language's tokenizer and its
// file-name check, so the shell answers the same line the same way.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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

class WindowCommands {
 public:
  explicit WindowCommands(MainWindow& window) : window_(window) {}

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
  MainWindow& window_;
};

}  // namespace tarvex::ui
