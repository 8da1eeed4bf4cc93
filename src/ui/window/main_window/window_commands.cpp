/*
 * Carries out the command words that act on the window itself and hands the rest back to the
 * session. A door turns a word into a WindowWord, holds a SessionDoor while it uses the session,
 * and calls execute, which either gives a finished reply or the default outcome, session. In that
 * second case the door runs the line on the session and then calls after_session, which either
 * installs a new project or reports the change to the window.
 */
#include "ui/window/main_window/window_commands.h"

#include "base/ascii.h"
#include "base/errors.h"
#include "base/json.h"
#include "engine/checks/checks.h"
#include "script/arguments.h"
#include "script/scanner.h"
#include "script/session.h"
#include "ui/window/main_window/main_window.h"

namespace tarvex::ui {

WindowWord window_word(std::string_view word) {
  const std::string lower = base::ascii_lower(word);
  if (lower == "undo") return WindowWord::undo;
  if (lower == "redo") return WindowWord::redo;
  if (lower == "run" || lower == "analyze" || lower == "analyse" || lower == "f5")
    return WindowWord::run;
  if (lower == "save") return WindowWord::save;
  if (lower == "new") return WindowWord::new_project;
  if (lower == "open") return WindowWord::open_project;
  return WindowWord::none;
}

std::vector<std::string> positional_words(std::string_view line) {
  const std::vector<script::Token> tokens = script::tokens_of(line);
  std::vector<std::string> words;
  // Token 0 is the command word itself, so counting starts at 1. For example, save a.json x=1
  // gives just a.json. An empty line has no tokens, and the loop does not run.
  for (std::size_t i = 1; i < tokens.size(); ++i)
    if (!tokens[i].key) words.push_back(tokens[i].text);
  return words;
}

// The earlier stop function is read in the initializer list, before the body installs the new one;
// read any later, it would be the door's own, and the destructor would put that back.
SessionDoor::SessionDoor(script::Session& session, std::string source, std::function<bool()> stop)
    : session_(session), stop_before_(session.stop_requested()) {
  session_.set_history_source(std::move(source));
  session_.set_replay_refused({"new", "open", "save", "undo", "redo"});
  session_.set_stop_requested(std::move(stop));
}

SessionDoor::~SessionDoor() {
  session_.set_history_source({});
  session_.set_replay_refused({});
  session_.set_stop_requested(std::move(stop_before_));
}

script::Reply WindowCommands::step(WindowWord word) {
  const bool back = word == WindowWord::undo;
  const ProjectDocument& document = window.document();
  // The stack is tested before the window is touched, and only the stack of the asked direction
  // counts: a redo with an empty redo stack fails even when there are steps to undo.
  if ((back ? document.undo_stack() : document.redo_stack()).empty())
    return script::Reply{false, back ? "Nothing to undo." : "Nothing to redo."};
  if (back) window.undo();
  else window.redo();
  return script::Reply{true, back ? "Undone." : "Redone."};
}

script::Reply WindowCommands::run() {
  const engine::Findings findings = engine::analysis_issues(window.project());
  // What the shell's run answers for the same project.
  if (!findings.empty()) return script::Reply{false, engine::joined_messages(findings)};
  window.run_analysis();
  return script::Reply{true, "Running the analysis (progress window). Then: results"};
}

script::Reply WindowCommands::save(const std::vector<std::string>& words) {
  std::optional<std::string> target;
  try {
    // A refused file name arrives as a CommandError and is turned into a failed reply here, before
    // the window's save is called, so nothing has been written by then.
    if (!words.empty()) target = script::single_file_name(words, 0, "save");
  } catch (const CommandError& e) {
    return script::Reply{false, e.what()};
  }
  const bool saved = target ? window.save_file(false, target) : window.save_file();
  // The file is read after the save because the save may have given an untitled project its name;
  // the reply must show the name now in use.
  const std::optional<std::string> file = window.current_file();
  if (!saved || !file) return script::Reply{false, std::string()};
  return script::Reply{true, "Saved " + *file + "."};
}

bool WindowCommands::may_replace() { return window.confirm_unsaved(); }

WindowResult WindowCommands::execute(WindowWord word, const std::string& line,
                                     const std::vector<std::string>& save_words,
                                     const WindowDoor& door) {
  if (word == WindowWord::none) return {};
  if (door.typed)
    if (const std::optional<std::string> refused = script::refusal_before_dispatch(line))
      return {WindowOutcome::refused, script::Reply{false, *refused}};
  // When the door does not take steps, undo and redo match none of the later cases and reach the
  // final return, which leaves them to the session. Run does the same when door.runs is false.
  if ((word == WindowWord::undo || word == WindowWord::redo) && door.steps)
    return {WindowOutcome::stepped, step(word)};
  if (word == WindowWord::run && door.runs) return {WindowOutcome::ran, run()};
  if (word == WindowWord::save) return {WindowOutcome::saved, save(save_words)};
  // The order of the operands matters: the unsaved-changes question is asked only for new and
  // open. A yes falls through to the session, which does the actual reading.
  if ((word == WindowWord::new_project || word == WindowWord::open_project) && !may_replace())
    return {WindowOutcome::cancelled, script::Reply{false, std::string()}};
  return {};
}

void WindowCommands::after_session(WindowWord word, bool ok, std::uint64_t revision_before,
                                   const std::shared_ptr<const base::Json>& result_before) {
  // A new or open that failed takes the other branch, so the window keeps its project and only
  // compares against the revision and result from before.
  if (ok && (word == WindowWord::new_project || word == WindowWord::open_project))
    install(word, window.session());
  else window.session_changed(revision_before, result_before);
}

void WindowCommands::install(WindowWord word, const script::Session& session) {
  // The session marks its blank project: new BLANK is as saved as new blank.
  const bool saved =
      word == WindowWord::open_project || base::truthy(base::child(session.project(), "_blank"));
  window.session_replaced(saved);
}

}  // namespace tarvex::ui
