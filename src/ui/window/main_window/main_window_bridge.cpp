// The window's side of an assistant's tool call: the tool runs on a session
// seeded from the window, the way a line typed into the Command Line does.
// A change comes back as one undo step; new and open ask about unsaved
// changes first; save, undo and redo are the window's own; an analysis the
// tool ran becomes the window's result. Information, warning and error
// boxes raised by the tool are answered and returned with the reply.
#include <QLabel>

#include "base/errors.h"
#include "base/json.h"
#include "mcp/bridge.h"
#include "mcp/equivalent.h"
#include "mcp/guard.h"
#include "mcp/live_server.h"
#include "mcp/tools.h"
#include "script/arguments.h"
#include "script/command_history.h"
#include "script/scanner.h"
#include "script/session.h"
#include "ui/kit/message_box/message_box.h"
#include "ui/window/command_line/command_panel.h"
#include "ui/window/command_line/command_window.h"
#include "ui/window/main_window/main_window.h"

namespace tarvex::ui {

using base::Json;

namespace {

Json failed(const std::string& error) { return Json{{"ok", false}, {"error", error}}; }

// The target of a save call: the project tool's path, or the first word
// after "save" of a command tool's command, as the Command Line reads it.
std::optional<std::string> save_target(const Json& args) {
  if (const std::string path = base::text_or(args, "path"); !path.empty()) return path;
  const std::vector<script::Token> tokens = script::tokens_of(base::text_or(args, "command"));
  std::vector<std::string> words;
  for (std::size_t i = 1; i < tokens.size(); ++i)
    if (!tokens[i].key) words.push_back(tokens[i].text);
  if (words.empty()) return std::nullopt;
  // Throws the session's refusal for an unquoted name with a blank.
  return script::single_file_name(words, 0, "save");
}

}  // namespace

void MainWindow::start_bridge() {
  mcp_live = std::make_unique<mcp::LiveServer>(
      this, [this](const std::string& tool, const Json& args, long long pid) {
        return run_mcp_tool(tool, args, pid);
      });
}

Json MainWindow::run_mcp_tool(const std::string& tool_name, const Json& args, long long) {
  const mcp::Tool* tool = mcp::find_tool(tool_name);
  if (!tool) return failed("Unknown tool '" + tool_name + "'.");
  const std::string word = mcp::command_word(tool_name, args);
  const std::string cmd = mcp::equivalent_command(tool_name, mcp::bound_args(*tool, args));

  mcp::State state;  // the tool session: no history source of its own, no window
  state.live = false;
  state.session = std::make_unique<script::Session>(
      project(), current_file() ? std::filesystem::path(*current_file()) : std::filesystem::path());
  state.session->result = current_results();
  script::Session& session = *state.session;

  Json reply;
  const bool command_tool = tool_name.ends_with("_command");
  if ((word == "undo" || word == "redo") && command_tool) {
    const bool back = word == "undo";
    if ((back ? document_.undo_stack() : document_.redo_stack()).empty()) {
      reply = failed(back ? "Nothing to undo." : "Nothing to redo.");
    } else {
      if (back) undo();
      else redo();
      reply = Json{{"ok", true}, {"text", back ? "Undone." : "Redone."}};
    }
  } else if ((word == "new" || word == "open") && !confirm_unsaved()) {
    reply = failed("Cancelled in the window (unsaved changes kept).");
  } else if (word == "save") {
    std::optional<std::string> target;
    std::string refusal;
    try {
      target = save_target(args);
    } catch (const CommandError& e) {
      refusal = e.what();
    }
    if (!refusal.empty()) {
      reply = failed(refusal);
      script::history::record(cmd, "mcp", false, refusal);
    } else {
      const bool saved = target ? save_file(false, target) : save_file();
      const std::string file = current_file().value_or(std::string());
      const std::string text = saved ? "Saved " + file + "." : "Cancelled.";
      reply = Json{{"ok", saved}, {"text", text}, {"file", file}};
      script::history::record(cmd, "mcp", saved, text);
    }
  } else {
    const bool quiet = history_quiet;
    history_quiet = true;
    try {
      const std::shared_ptr<const Json> seeded = session.result;
      message_box::AutoAnswers boxes;
      boxes.open_scope();
      reply = boxes.add_to(mcp::guarded_call(state, *tool, args));
      boxes.cap();
      const Json* ok = base::find_member(reply, "ok");
      if (reply.is_object() && (!ok || (ok->is_boolean() && ok->get<bool>()))) {
        if (word == "new" || word == "open") {
          // A new blank project counts as saved, a new example as not.
          const bool saved = word == "open" || base::truthy(base::child(session.project, "_blank"));
          replace_project(session.project,
                          session.path.empty() ? std::nullopt
                                               : std::optional<std::string>(session.path.string()),
                          saved);
        } else if (!base::value_equals(session.project, project())) {
          apply_project(session.project);
        }
        if (session.result && session.result != current_results()) {
          document_.set_result(session.result);
          analysis_succeeded = true;
          refresh();
          status_message->setText("Analysis complete");
        }
      }
    } catch (...) {
      history_quiet = quiet;
      throw;
    }
    history_quiet = quiet;
  }

  if (cmd_win && cmd_win->panel) {
    CommandPanel& panel = *cmd_win->panel;
    panel.write(QString::fromStdString("> " + cmd));
    const Json* ok = base::find_member(reply, "ok");
    if (reply.is_object() && ok && ok->is_boolean() && !ok->get<bool>()) {
      std::string why = base::text_or(reply, "error");
      if (why.empty()) why = base::text_or(reply, "text");
      if (why.empty()) why = "failed";
      panel.write(QString::fromStdString("! " + why), true);
    } else if (const std::string text = base::text_or(reply, "text"); !text.empty()) {
      panel.write(QString::fromStdString(text));
    }
  }
  return reply;
}

}  // namespace tarvex::ui
