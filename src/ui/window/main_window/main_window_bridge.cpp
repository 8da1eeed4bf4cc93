// The window's side of an assistant's tool call: the tool runs on the
// window's own session, as a line typed into the Command Line does. A
// change is one undo step there; new and open ask about unsaved changes
// first; save, undo and redo are the window's own; an analysis the tool ran
// is the window's result. Information, warning and error boxes raised by
// the tool are answered and returned with the reply.
#include <QLabel>
#include <QTime>
#include <optional>

#include "base/errors.h"
#include "base/json.h"
#include "mcp/bridge.h"
#include "mcp/equivalent.h"
#include "mcp/guard.h"
#include "mcp/live_server.h"
#include "mcp/tools.h"
#include "script/command_history.h"
#include "script/session.h"
#include "ui/kit/common/window_log.h"
#include "ui/kit/message_box/message_box.h"
#include "ui/kit/message_box/user_wait.h"
#include "ui/window/command_line/command_panel.h"
#include "ui/window/command_line/command_window.h"
#include "ui/window/main_window/main_window.h"
#include "ui/window/main_window/main_window_private.h"
#include "ui/window/main_window/window_commands.h"

namespace tarvex::ui {

using base::Json;

namespace {

Json failed(const std::string& error) { return Json{{"ok", false}, {"error", error}}; }

// The words of a save call: the project tool's path, or the words after
// "save" of a command tool's command, as the Command Line reads them.
std::vector<std::string> save_words(const Json& args) {
  if (std::string path = base::text_or(args, "path"); !path.empty()) return {std::move(path)};
  return positional_words(base::text_or(args, "command"));
}

}  // namespace

void MainWindow::start_bridge() {
  d_->mcp_live = std::make_unique<mcp::LiveServer>(
      this,
      [this](const std::string& tool, const Json& args, long long pid) {
        return run_mcp_tool(tool, args, pid);
      },
      // The listener's notes (a folder passed over, a stale socket removed)
      // go to the application log.
      [](std::string_view line) {
        qCWarning(window_log).noquote()
            << QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size()));
      },
      // A call waits while the user answers a question of the window.
      [] { return waiting_for_user(); });
}

Json MainWindow::run_mcp_tool(const std::string& tool_name, const Json& args, long long) {
  const mcp::Tool* tool = mcp::find_tool(tool_name);
  if (!tool) return failed("Unknown tool '" + tool_name + "'.");
  // Before any routing by the first word: nothing of such a call runs.
  if (mcp::holds_several_commands(tool_name, args)) return failed(mcp::ONE_COMMAND_PER_CALL);
  const std::string word = mcp::command_word(tool_name, args);
  const std::string cmd = mcp::equivalent_command(tool_name, mcp::bound_args(*tool, args));

  // The window's own session: no history source during the call (the call
  // is recorded once, as its equivalent command).
  script::Session& session = this->session();

  Json reply;
  const bool command_tool = tool_name.ends_with("_command");
  const WindowWord routed = window_word(word);
  WindowCommands window(*this);
  const WindowResult done =
      window.execute(routed, base::text_or(args, "command"),
                     routed == WindowWord::save ? save_words(args) : std::vector<std::string>{},
                     WindowDoor{.steps = command_tool, .runs = false, .typed = command_tool});
  switch (done.outcome) {
    case WindowOutcome::refused:
      reply = failed(done.reply.text);
      script::history::record(cmd, "mcp", false, done.reply.text);
      break;
    case WindowOutcome::stepped:
      reply =
          done.reply.ok ? Json{{"ok", true}, {"text", done.reply.text}} : failed(done.reply.text);
      break;
    case WindowOutcome::cancelled:
      reply = failed("Cancelled in the window (unsaved changes kept).");
      break;
    case WindowOutcome::saved:
      if (!done.reply.ok && !done.reply.text.empty()) {  // refused before anything was written
        reply = failed(done.reply.text);
        script::history::record(cmd, "mcp", false, done.reply.text);
      } else {
        const std::string file = current_file().value_or(std::string());
        const std::string text = done.reply.ok ? done.reply.text : "Cancelled.";
        reply = Json{{"ok", done.reply.ok}, {"text", text}, {"file", file}};
        script::history::record(cmd, "mcp", done.reply.ok, text);
      }
      break;
    case WindowOutcome::ran:  // the bridge runs through its session
    case WindowOutcome::session: {
      const bool quiet = d_->history_quiet;
      d_->history_quiet = true;
      // A call its MCP client cancelled stops here too.
      const SessionDoor door(session, std::string(),
                             [this] { return d_->mcp_live && d_->mcp_live->caller_gone(); });
      const std::uint64_t revision = session.revision();
      const std::shared_ptr<const Json> result = session.result();
      try {
        message_box::AutoAnswers boxes;
        boxes.open_scope();
        reply = boxes.add_to(mcp::run_tool(session, *tool, args));
        boxes.cap();
      } catch (...) {
        d_->history_quiet = quiet;
        session_changed(revision, result);
        throw;
      }
      const Json* ok = base::find_member(reply, "ok");
      const bool succeeded = reply.is_object() && (!ok || (ok->is_boolean() && ok->get<bool>()));
      window.after_session(routed, succeeded, revision, result);
      d_->history_quiet = quiet;
      break;
    }
  }

  if (d_->command_line_window && d_->command_line_window->panel) {
    CommandPanel& panel = *d_->command_line_window->panel;
    // Marked with its source, as the other processes' calls are.
    panel.write(QString::fromStdString(script::history::label(
        Json{{"src", "mcp"}, {"t", QTime::currentTime().toString("HH:mm:ss").toStdString()},
             {"cmd", cmd}})));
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
