#pragma once
// The console shell's input: lines read as bytes from a descriptor, with
// Ctrl+C caught here only while the prompt waits. During a command the shell
// holds a CommandStop (command_stop.h), which makes Ctrl+C stop the command.
#include <cstddef>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarvex::app {

// Writes text and flushes it; throws base::SystemCallError when the stream
// refuses (a full disk, a closed descriptor).
void put(std::FILE* out, std::string_view text);

// Whether the latest read_line of either source ended because Ctrl+C came
// while the prompt waited (rather than at the end of input).
bool prompt_interrupted();

// The longest line the shell takes, as long as a whole command file may be.
inline constexpr std::size_t MAX_SHELL_LINE_BYTES = 20'000'000;

// One line of the shell: its bytes, or too_long (and no bytes) for a line
// longer than the reader's limit, which was read to its end and dropped.
struct ShellLine {
  std::string bytes;
  bool too_long = false;
};

// Where the shell reads its lines: a pipe or file (ShellInput, bytes as
// they come) or a terminal (TerminalInput, a line editor).
class LineSource {
 public:
  virtual ~LineSource() = default;
  virtual std::optional<ShellLine> read_line(std::FILE* out, std::string_view prompt) = 0;
};

class ShellInput : public LineSource {
 public:
  explicit ShellInput(int fd, std::size_t max_line_bytes = MAX_SHELL_LINE_BYTES)
      : fd_(fd), max_line_bytes_(max_line_bytes) {}

  // Shows prompt on out and waits for one line, returned without its line
  // end (LF, CR LF or a lone CR; a last line may have none). Nothing at the
  // end of input, or when SIGINT arrives before the line is complete: then
  // the partial line is dropped. SIGINT is caught by a handler without
  // SA_RESTART from just before the prompt shows until the call returns;
  // a process that ignores SIGINT keeps ignoring it. A failed read throws
  // base::SystemCallError. Time and memory are linear in the line, and a
  // line over the limit holds no more than the limit in memory.
  std::optional<ShellLine> read_line(std::FILE* out, std::string_view prompt) override;

 private:
  // The next complete line in the buffer, if any.
  std::optional<ShellLine> take_line();
  // The partial line at the end of input, if any.
  std::optional<ShellLine> take_rest();
  // Reads more bytes into the buffer; false at the end of input or on SIGINT.
  bool fill();

  // Why the bytes of the unread line are dropped up to its end: it is over
  // the limit (said when it ends), or some were lost when memory ran out
  // (said then).
  enum class Dropping { nothing, too_long, lost };
  // Empties the buffer and drops the rest of the current line for why.
  void drop_line(Dropping why);

  int fd_;
  std::size_t max_line_bytes_;
  std::string buffer_;
  std::size_t start_ = 0;    // where the unread bytes of buffer_ begin
  std::size_t scanned_ = 0;  // bytes before this hold no line end of the unread line
  bool skip_lf_ = false;     // the last line ended with CR: a LF right after belongs to it
  Dropping dropping_ = Dropping::nothing;
  bool at_end_ = false;
};

// The line editor of an interactive shell on a terminal: Left, Right, Home,
// End, Backspace and Delete edit the line, Ctrl+Left and Ctrl+Right (or Alt)
// move by words, in the forms of every terminal (terminal_keys.h), and any
// other escape sequence does nothing; Up and Down recall this session's lines
// and then the commands of the shared history; Ctrl+R searches back through
// them. Lines are UTF-8 whatever the locale. Ctrl+C and the end of input
// (Ctrl+D on an empty line) end the read as ShellInput's do.
class TerminalInput : public LineSource {
 public:
  // in: the terminal's descriptor; out and err: streams on the same terminal.
  // recalled: earlier commands, oldest first, that Up reaches after this
  // session's own lines.
  TerminalInput(int in, std::FILE* out, std::FILE* err, const std::vector<std::string>& recalled);
  ~TerminalInput() override;
  TerminalInput(const TerminalInput&) = delete;
  TerminalInput& operator=(const TerminalInput&) = delete;

  std::optional<ShellLine> read_line(std::FILE* out, std::string_view prompt) override;

  // Internal: the editor's callbacks reach the reader through these.
  struct Editor;

 private:
  std::unique_ptr<Editor> editor_;
};

}  // namespace tarvex::app
