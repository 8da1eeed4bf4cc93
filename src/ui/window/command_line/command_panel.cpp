#include "ui/window/command_line/command_panel.h"

#include <unistd.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextCursor>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <exception>

#include "base/ascii.h"
#include "base/json.h"
#include "base/text_lines.h"
#include "base/unhandled_failure.h"
#include "base/unicode_space.h"
#include "base/version.h"
#include "engine/checks/checks.h"
#include "script/scanner.h"
#include "ui/kit/tables/slot_boundary.h"
#include "ui/kit/warning_lines/warning_lines.h"
#include "ui/window/command_line/command_input.h"
#include "ui/window/main_window/main_window.h"

namespace tarvex::ui {

namespace history = script::history;
using base::Json;

namespace {

QString qs(std::string_view s) {
  return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

const std::string RUNNING = "Running the analysis (progress window). Then: results";

std::string text_of(const Json& v) {
  if (v.is_null()) return {};
  if (v.is_string()) return v.get<std::string>();
  return v.dump();
}

}  // namespace

void record_text(std::string_view text, bool ok, std::string_view out) {
  history::record(text, "typed", ok, out);
}

CommandPanel::CommandPanel(MainWindow& w, QWidget* parent)
    : QFrame(parent), win(&w), session(Json()) {
  setObjectName("CommandPanel");
  setMinimumWidth(260);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(8, 5, 8, 6);
  layout->setSpacing(4);
  auto* title = new QLabel("COMMAND LINE");
  title->setObjectName("CommandTitle");
  layout->addWidget(title);
  log = new QPlainTextEdit;
  log->setObjectName("CommandLog");
  log->setReadOnly(true);
  log->setMaximumBlockCount(LOG_LINES);
  // A long reply wraps at the panel's width: a cut line hides the end of a sentence.
  log->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  log->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  layout->addWidget(log, 1);
  auto* row = new QHBoxLayout;
  row->setSpacing(4);
  auto* prompt = new QLabel(">");
  prompt->setObjectName("CommandPrompt");
  row->addWidget(prompt);
  input = new CommandInput;
  input->setObjectName("CommandInput");
  input->setPlaceholderText("command \u2014 type 'help' for the list");
  row->addWidget(input, 1);
  layout->addLayout(row);
  connect(input, &QLineEdit::returnPressed, this, [this] { at_slot_boundary([&] { enter(); }); });

  session.history_source = "typed";
  session.replay_refused = {"new", "open", "save", "undo", "redo"};

  write("Tarvex " + qs(VERSION_TEXT) +
        " \u2014 ready. The same commands drive the MCP server (tarvex-cli --mcp).");
  const history::Reading recent = history::read_entries(RECENT);
  history_position = recent.end;
  history_file = recent.identity;
  if (!recent.entries.empty()) {
    QStringList lines{
        "\u2014 recent commands (type 'history' for numbers, 'replay a-b' to run again) \u2014"};
    for (const Json& e : recent.entries) lines << qs(history::label(e));
    write(lines.join('\n'));
  }
  show_history_warning();

  history_timer = new QTimer(this);
  history_timer->setInterval(POLL_MS);
  connect(history_timer, &QTimer::timeout, this,
          [this] { at_slot_boundary([&] { show_history(); }); });
  history_timer->start();
}

void CommandPanel::enter() {
  const QString text = input->text().trimmed();
  input->clear();
  if (text.isEmpty()) return;
  input->remember(text);
  show_history();
  write("> " + text);
  std::pair<bool, std::string> reply;
  win->history_quiet = true;
  try {
    reply = execute(text);
  } catch (...) {
    win->history_quiet = false;
    base::handle_unhandled_failure(std::current_exception());
    return;
  }
  win->history_quiet = false;
  if (reply.second.empty()) return;
  if (reply.first) write(qs(reply.second));
  else write("! " + qs(reply.second), true);
}

std::pair<bool, std::string> CommandPanel::execute(const QString& text) {
  const std::string line = text.toStdString();
  const std::string word = base::ascii_lower(script::first_word(line));

  if (word == "undo" || word == "redo") {
    const bool back = word == "undo";
    if ((back ? win->undo_stack : win->redo_stack).empty())
      return {false, back ? "Nothing to undo." : "Nothing to redo."};
    if (back) win->undo();
    else win->redo();
    const std::string reply = back ? "Undone." : "Redone.";
    record_line(line, true, reply);
    return {true, reply};
  }
  if (word == "run" || word == "analyze" || word == "analyse" || word == "f5") {
    const engine::Findings findings = engine::analysis_issues(win->project);
    if (!findings.empty()) {
      std::string messages;
      for (const engine::Finding& f : findings) {
        if (!messages.empty()) messages += '\n';
        messages += f.message;
      }
      return {false, messages};
    }
    win->run_analysis();
    return {true, RUNNING};
  }

  session.project = win->project;  // a deep copy
  session.path =
      win->current_file ? std::filesystem::path(*win->current_file) : std::filesystem::path();
  session.result = win->current_results();

  if (word == "save") {
    std::optional<std::string> target;
    const std::vector<script::Token> tokens = script::tokens_of(line);
    for (std::size_t i = 1; i < tokens.size() && !target; ++i)
      if (!tokens[i].key) target = tokens[i].text;
    const bool saved = target ? win->save_file(false, target) : win->save_file();
    const std::string reply =
        saved && win->current_file ? "Saved " + *win->current_file + "." : std::string();
    record_line(line, saved, reply);
    return {saved, reply};
  }
  if (word == "new" || word == "open") {
    if (!win->confirm_unsaved()) return {false, "Cancelled."};
    const script::Reply reply = session.command(line);
    if (reply.ok) {
      const std::string_view rest = line.substr(script::first_word(line).size());
      const std::string second(script::first_word(base::trim_space(rest)));
      const bool saved = word == "open" || second == "blank";
      win->replace_project(
          session.project,
          session.path.empty() ? std::nullopt : std::optional<std::string>(session.path.string()),
          saved);
    }
    return {reply.ok, reply.text};
  }

  const script::Reply reply = session.command(line);
  // Only a replay that stopped part way fails with a changed project: the
  // commands it ran are in the history, so the window takes them too.
  if (!base::value_equals(session.project, win->project)) win->apply_project(session.project);
  return {reply.ok, reply.text};
}

namespace {

// The caret goes to the end: the log's first showing scrolls to the caret,
// and the lines wrap, so the end of the newest line is in view with all of
// it. A selection the user is making is left alone.
void show_newest(QPlainTextEdit& log) {
  QTextCursor caret = log.textCursor();
  if (!caret.hasSelection()) {
    caret.movePosition(QTextCursor::End);
    log.setTextCursor(caret);
  }
  log.verticalScrollBar()->setValue(log.verticalScrollBar()->maximum());
  log.horizontalScrollBar()->setValue(0);
}

}  // namespace

void CommandPanel::write(const QString& text, bool red) {
  write_text(*log, text, red);
  show_newest(*log);
}

void CommandPanel::show_history_warning() {
  if (history_warning_shown) return;
  const std::string warning = history::switched_off_warning();
  if (warning.empty()) return;
  history_warning_shown = true;
  write(qs(warning));
}

void CommandPanel::write_lines(const QStringList& lines) {
  if (lines.isEmpty()) return;
  write_line(*log, lines);
  show_newest(*log);
}

void CommandPanel::show_history() {
  history::Reading read = history::read_entries(0, history_position);
  show_history_warning();
  // A trim swaps in a new file that may be longer than the old position:
  // resuming there would start mid-line and skip entries.
  if (history_position != 0 && history_file && read.identity && *read.identity != *history_file)
    read = history::read_entries(0, 0);
  history_position = read.end;
  if (read.identity) history_file = read.identity;

  const auto self = static_cast<std::int64_t>(::getpid());
  QStringList lines;
  for (const Json& e : read.entries) {
    const Json* pid = base::find_member(e, "pid");
    const std::string src = base::text_or(e, "src");
    if (pid && pid->is_number_integer() && pid->get<std::int64_t>() == self &&
        (src == "typed" || src == "mcp"))
      continue;
    lines << qs(history::label(e));
    if (src == "gui") continue;
    const Json* out = base::find_member(e, "out");
    const std::string output = out ? text_of(*out) : std::string();
    if (output.empty()) continue;
    const std::vector<std::string_view> parts = base::split_unicode_lines(output);
    const std::size_t shown = std::min(parts.size(), static_cast<std::size_t>(OUTPUT_LINES));
    for (std::size_t i = 0; i < shown; ++i) lines << "    " + qs(parts[i]);
    if (parts.size() > shown)
      lines << "    \u2026 (" + QString::number(parts.size() - shown) + " more lines)";
  }
  write_lines(lines);
}

}  // namespace tarvex::ui
