#pragma once
// The console shell's input: lines read as bytes from a descriptor, with
// Ctrl+C caught only while the prompt waits. During a command SIGINT keeps
// the disposition the process had (by default it ends the process).
#include <cstddef>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

namespace tarvex::app {

// Writes text and flushes it; throws base::SystemCallError when the stream
// refuses (a full disk, a closed descriptor).
void put(std::FILE* out, std::string_view text);

class ShellInput {
 public:
  explicit ShellInput(int fd) : fd_(fd) {}

  // Shows prompt on out and waits for one line, returned without its line
  // end (LF, CR LF or a lone CR; a last line may have none). Nothing at the
  // end of input, or when SIGINT arrives before the line is complete: then
  // the partial line is dropped. SIGINT is caught by a handler without
  // SA_RESTART from just before the prompt shows until the call returns;
  // a process that ignores SIGINT keeps ignoring it. A failed read throws
  // base::SystemCallError.
  std::optional<std::string> read_line(std::FILE* out, std::string_view prompt);

 private:
  // The next complete line in the buffer, if any.
  std::optional<std::string> take_line();
  // Reads more bytes into the buffer; false at the end of input or on SIGINT.
  bool fill();

  int fd_;
  std::string buffer_;
  std::size_t start_ = 0;  // where the unread bytes of buffer_ begin
  bool skip_lf_ = false;   // the last line ended with CR: a LF right after belongs to it
  bool at_end_ = false;
};

}  // namespace tarvex::app
