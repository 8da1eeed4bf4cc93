#pragma once
// The Command Line panel: a title, a read-only log and a prompt. Each line
// typed is one command on the main window's open project. Undo, redo, the
// run words, save, new and open are the window's own operations; every other
// line runs on the window's one session (MainWindow::session), so a change is
// one undo step of the window with nothing copied there or back.
//
// While a line runs the window's own history recording is quiet, so a typed
// line reaches the shared command history once: recorded "typed" by the
// session, or by the panel for undo, redo and save; a typed run is recorded
// by the window when its result arrives ("run", source "gui").
//
// The log also shows what others record in the shared history: polled every
// 1500 ms from the byte position of the last read. What this window did
// stays in the log for its session however much others write: the others'
// lines (and the history shown at construction) drop off the top beyond
// LOG_LINES, the window's own only beyond OWN_LINES. An entry of another
// process carries its process id in its label ("[CLI 10:11:12 · process
// 4321] run"); a window action too long for a line shows its outcome
// ("[GUI 10:11:12] Report exported: r.pdf (51 pages)"). The log wraps prose
// at its width and keeps a table's lines whole (warning_lines.h). GUI
// thread only.
#include <QFrame>
#include <QString>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "script/command_history.h"
#include "script/session.h"

#include <QStringList>

class QTextEdit;
class QTimer;

namespace tarvex::ui {

class MainWindow;
class CommandInput;

// Records one typed line in the shared history with the source "typed".
void record_text(std::string_view text, bool ok, std::string_view out);

// The label line of a history entry in the log: history::label, with
// " · process <pid>" inside its brackets when the entry's pid is not
// own_pid, and, for a "gui" entry whose command is longer than
// CommandPanel::SHORT_COMMAND characters or holds a line break, its output
// in place of the command (when it has one; else the command cut there, "…"
// after it).
std::string log_label(const base::Json& entry, std::int64_t own_pid);

class CommandPanel : public QFrame {
 public:
  static constexpr int POLL_MS = 1500;
  static constexpr int RECENT = 20;        // history entries shown at construction
  static constexpr int LOG_LINES = 400;    // lines of the shared history kept
  static constexpr int OWN_LINES = 20000;  // lines of this window kept
  static constexpr int OUTPUT_LINES = 8;   // output lines shown per history entry
  // A window action's command longer than this shows its outcome instead.
  static constexpr int SHORT_COMMAND = 120;

  explicit CommandPanel(MainWindow& win, QWidget* parent = nullptr);

  // Runs the input line's text: remembered, echoed, executed with the
  // window's quiet flag up, and its reply written ("! " and red on failure).
  // A failure escaping execute goes to the handler of unhandled failures.
  void enter();

  // One trimmed, non-empty line on the window's project: (succeeded, reply).
  script::Reply execute(const QString& text);

  // Appends text to the log, red by the warning rule (all red with red),
  // and shows the end of the log and the start of its lines.
  void write(const QString& text, bool red = false);

  // Writes the history entries appended since history_position, except this
  // process's "typed" and "mcp" ones, which the panel shows itself.
  void show_history();

  static constexpr auto record_line = &record_text;

  // Puts the keyboard focus into the input line.
  void focus_input();

 private:
  MainWindow* win_;
  QTextEdit* log_;
  CommandInput* input_;
  std::uint64_t history_position_ = 0;
  // The file the position belongs to: a trim swaps in a new one, read from 0.
  std::optional<script::history::FileIdentity> history_file_;
  QTimer* history_timer_;
  bool at_end_ = true;  // the log's view shows its last line

  // Whose a line of the log is (its text block's user state).
  enum class Owner { window = 1, history = 2 };
  // Appends lines, each coloured as a pass of its own.
  void write_lines(const QStringList& lines, Owner owner);
  // Marks the lines from block first on as owner's, drops the oldest lines
  // beyond their owner's limit and shows the newest.
  void keep_lines(int first, Owner owner);
  int first_new_line() const;
  int window_lines_ = 0;
  int history_lines_ = 0;
  // Writes, once, why the shared history stopped recording (a history file
  // that is not a regular file), whoever in this process found it.
  void show_history_warning();
  bool history_warning_shown_ = false;
};

}  // namespace tarvex::ui
