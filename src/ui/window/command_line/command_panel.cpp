#include "ui/window/command_line/command_panel.h"

#include <unistd.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <exception>
#include <optional>

#include "base/json.h"
#include "base/text_lines.h"
#include "base/unhandled_failure.h"
#include "base/version.h"
#include "base/visible_text.h"
#include "script/session.h"
#include "ui/kit/common/qt_text.h"
#include "ui/kit/tables/slot_boundary.h"
#include "ui/kit/warning_lines/warning_lines.h"
#include "ui/window/command_line/command_input.h"
#include "ui/window/main_window/main_window.h"
#include "ui/window/main_window/window_commands.h"

namespace tarvex::ui {

namespace history = script::history;
using base::Json;

namespace {

std::string reply_text(const Json& v) {
  if (v.is_null()) return {};
  if (v.is_string()) return v.get<std::string>();
  return v.dump();
}

std::int64_t own_pid() { return static_cast<std::int64_t>(::getpid()); }

}  // namespace

std::string log_label(const Json& entry, std::int64_t own) {
  Json shown = entry;
  if (base::text_or(entry, "src") == "gui") {
    const QString cmd = qs(base::text_or(entry, "cmd"));
    if (cmd.size() > CommandPanel::SHORT_COMMAND || cmd.contains(u'\n')) {
      const Json* out = base::find_member(entry, "out");
      const std::string outcome = out ? reply_text(*out) : std::string();
      shown["cmd"] = !outcome.empty() && outcome.find('\n') == std::string::npos
                         ? outcome
                         : (cmd.left(CommandPanel::SHORT_COMMAND).section(u'\n', 0, 0) + u'\u2026')
                               .toStdString();
    }
  }
  std::string label = history::label(shown);
  const Json* pid = base::find_member(entry, "pid");
  const bool other = !(pid && pid->is_number_integer() && pid->get<std::int64_t>() == own);
  const std::size_t close = label.find(']');
  if (other && close != std::string::npos) {
    const std::string who = pid && pid->is_number_integer()
                                ? " \u00b7 process " + std::to_string(pid->get<std::int64_t>())
                                : std::string(" \u00b7 another process");
    label.insert(close, who);
  }
  return label;
}

void record_text(std::string_view text, bool ok, std::string_view out) {
  history::record(text, "typed", ok, out);
}

CommandPanel::CommandPanel(MainWindow& w, QWidget* parent) : QFrame(parent), win_(&w) {
  setObjectName("CommandPanel");
  setMinimumWidth(260);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(8, 5, 8, 6);
  layout->setSpacing(4);
  auto* title = new QLabel("COMMAND LINE");
  title->setObjectName("CommandTitle");
  layout->addWidget(title);
  log_ = new QTextEdit;
  log_->setObjectName("CommandLog");
  log_->setReadOnly(true);
  log_->setAcceptRichText(false);
  // Prose wraps at the panel's width: a cut line hides the end of a
  // sentence. A table's lines do not (write_text), and scroll sideways.
  log_->setLineWrapMode(QTextEdit::WidgetWidth);
  log_->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  layout->addWidget(log_, 1);
  // The log lays its lines out as it shows them, and the range of its bar
  // grows after a write has moved to the end: the end stays in view while
  // the view is at the end, and a view scrolled away stays where it is.
  QScrollBar* down = log_->verticalScrollBar();
  connect(down, &QScrollBar::valueChanged, this,
          [this, down](int value) { at_end_ = value == down->maximum(); });
  connect(down, &QScrollBar::rangeChanged, this, [this, down](int, int maximum) {
    if (at_end_) down->setValue(maximum);
  });
  auto* row = new QHBoxLayout;
  row->setSpacing(4);
  auto* prompt = new QLabel(">");
  prompt->setObjectName("CommandPrompt");
  row->addWidget(prompt);
  input_ = new CommandInput;
  input_->setObjectName("CommandInput");
  input_->setPlaceholderText("command \u2014 type 'help' for the list");
  row->addWidget(input_, 1);
  layout->addLayout(row);
  connect(input_, &QLineEdit::returnPressed, this, [this] { at_slot_boundary([&] { enter(); }); });

  write("Tarvex " + qs(VERSION_TEXT) +
        " \u2014 ready. The same commands drive the MCP server (tarvex-cli --mcp).");
  const history::Reading recent = history::read_entries(RECENT);
  history_position_ = recent.end;
  history_file_ = recent.identity;
  if (!recent.entries.empty()) {
    QStringList lines{
        "\u2014 recent commands (type 'history' for numbers, 'replay a-b' to run again) \u2014"};
    for (const Json& e : recent.entries) lines << qs(log_label(e, own_pid()));
    const int first = first_new_line();
    write_text(*log_, lines.join('\n'));
    keep_lines(first, Owner::history);
  }
  show_history_warning();

  history_timer_ = new QTimer(this);
  history_timer_->setInterval(POLL_MS);
  connect(history_timer_, &QTimer::timeout, this,
          [this] { at_slot_boundary([&] { show_history(); }); });
  history_timer_->start();
}

void CommandPanel::enter() {
  const QString text = input_->text().trimmed();
  input_->clear();
  if (text.isEmpty()) return;
  input_->remember(text);
  show_history();
  // A name in the line is shown, as the shell's echo shows it: a paragraph
  // separator would start a line of the log.
  write("> " + qs(base::shown_name(text.toStdString())));
  script::Reply reply;
  win_->set_history_quiet(true);
  try {
    reply = execute(text);
  } catch (...) {
    win_->set_history_quiet(false);
    base::handle_unhandled_failure(std::current_exception());
    return;
  }
  win_->set_history_quiet(false);
  if (reply.text.empty()) return;
  write(qs(script::marked_text(reply)), !reply.ok);
}

script::Reply CommandPanel::execute(const QString& text) {
  const std::string line = text.toStdString();
  const WindowWord word = window_word(script::first_word(line));
  WindowCommands window(*win_);
  // Marked before it starts: a short run may end inside the call.
  if (word == WindowWord::run) win_->set_run_typed(true);
  const WindowResult done = window.execute(
      word, line, word == WindowWord::save ? positional_words(line) : std::vector<std::string>{},
      WindowDoor{});
  const script::Reply& reply = done.reply;
  if (word == WindowWord::run && !(done.outcome == WindowOutcome::ran && reply.ok))
    win_->set_run_typed(false);
  switch (done.outcome) {
    case WindowOutcome::refused:
    case WindowOutcome::saved:
      record_line(line, reply.ok, reply.text);
      return reply;
    case WindowOutcome::stepped:
      if (reply.ok) record_line(line, true, reply.text);
      return reply;
    case WindowOutcome::ran:
      return reply;
    case WindowOutcome::cancelled:
      return script::Reply{false, "Cancelled."};
    case WindowOutcome::session:
      break;
  }
  script::Session& session = win_->session();
  const SessionDoor door(session, "typed");
  const std::uint64_t revision = session.revision();
  const std::shared_ptr<const Json> result = session.result();
  const script::Reply ran = session.command(line);
  window.after_session(word, ran.ok, revision, result);
  return ran;
}

namespace {

// The caret goes to the end: the log's first showing scrolls to the caret,
// and prose wraps, so the end of the newest line is in view with all of it;
// a table shows from its first column. A selection the user is making is
// left alone.
void show_newest(QTextEdit& log) {
  QTextCursor caret = log.textCursor();
  if (!caret.hasSelection()) {
    caret.movePosition(QTextCursor::End);
    log.setTextCursor(caret);
  }
  log.verticalScrollBar()->setValue(log.verticalScrollBar()->maximum());
  log.horizontalScrollBar()->setValue(0);
}

}  // namespace

void CommandPanel::focus_input() { input_->setFocus(); }

void CommandPanel::write(const QString& text, bool red) {
  const int first = first_new_line();
  write_text(*log_, text, red);
  keep_lines(first, Owner::window);
}

int CommandPanel::first_new_line() const {
  // An empty log is one empty line, which the first line written fills.
  const QTextDocument* doc = log_->document();
  return doc->isEmpty() ? 0 : doc->blockCount();
}

void CommandPanel::keep_lines(int first, Owner owner) {
  QTextDocument* doc = log_->document();
  int& count = owner == Owner::window ? window_lines_ : history_lines_;
  for (QTextBlock b = doc->findBlockByNumber(first); b.isValid(); b = b.next()) {
    b.setUserState(static_cast<int>(owner));
    ++count;
  }
  int window_over = window_lines_ - OWN_LINES;
  int history_over = history_lines_ - LOG_LINES;
  if (window_over > 0 || history_over > 0) {
    // A whole line goes with the line end after it, so the next line keeps
    // its own format; the newest line is never the one to go.
    QTextCursor cut(doc);
    cut.beginEditBlock();
    QTextBlock b = doc->firstBlock();
    while (b.isValid() && b.next().isValid() && (window_over > 0 || history_over > 0)) {
      const QTextBlock next = b.next();
      const bool mine = b.userState() == static_cast<int>(Owner::window);
      int& over = mine ? window_over : history_over;
      if (over > 0) {
        cut.setPosition(b.position());
        cut.setPosition(next.position(), QTextCursor::KeepAnchor);
        cut.removeSelectedText();
        --over;
        --(mine ? window_lines_ : history_lines_);
      }
      b = next;
    }
    cut.endEditBlock();
  }
  show_newest(*log_);
}

void CommandPanel::show_history_warning() {
  if (history_warning_shown_) return;
  const std::string warning = history::switched_off_warning();
  if (warning.empty()) return;
  history_warning_shown_ = true;
  write(qs(warning));
}

void CommandPanel::write_lines(const QStringList& lines, Owner owner) {
  if (lines.isEmpty()) return;
  const int first = first_new_line();
  // Lines that would drop off at once are never written.
  write_line(*log_, owner == Owner::history
                        ? lines.mid(std::max<qsizetype>(0, lines.size() - LOG_LINES))
                        : lines);
  keep_lines(first, owner);
}

void CommandPanel::show_history() {
  history::Reading read = history::read_entries(0, history_position_);
  show_history_warning();
  // A trim swaps in a new file that may be longer than the old position:
  // resuming there would start mid-line and skip entries.
  if (history_position_ != 0 && history_file_ && read.identity && *read.identity != *history_file_)
    read = history::read_entries(0, 0);
  history_position_ = read.end;
  if (read.identity) history_file_ = read.identity;

  const std::int64_t self = own_pid();
  // This window's own actions (a report exported) are its lines; what other
  // processes did is history. Each run of one owner is written at once.
  QStringList lines;
  Owner owner = Owner::history;
  for (const Json& e : read.entries) {
    const Json* pid = base::find_member(e, "pid");
    const std::string src = base::text_or(e, "src");
    const bool mine = pid && pid->is_number_integer() && pid->get<std::int64_t>() == self;
    if (mine && (src == "typed" || src == "mcp")) continue;
    const Owner of = mine ? Owner::window : Owner::history;
    if (of != owner) {
      write_lines(lines, owner);
      lines.clear();
      owner = of;
    }
    lines << qs(log_label(e, self));
    if (src == "gui") continue;
    const Json* out = base::find_member(e, "out");
    const std::string output = out ? reply_text(*out) : std::string();
    if (output.empty()) continue;
    const std::vector<std::string_view> parts = base::split_unicode_lines(output);
    const std::size_t shown = std::min(parts.size(), static_cast<std::size_t>(OUTPUT_LINES));
    for (std::size_t i = 0; i < shown; ++i) lines << "    " + qs(parts[i]);
    if (parts.size() > shown)
      lines << "    \u2026 (" + QString::number(parts.size() - shown) + " more lines)";
  }
  write_lines(lines, owner);
}

}  // namespace tarvex::ui
