#include "app/console_input.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cwctype>
#include <new>
#include <type_traits>
#include <utility>

#include <histedit.h>
#include <locale.h>

#include "app/terminal_keys.h"
#include "base/files.h"
#include "base/textdecode.h"
#include "base/utf8.h"

namespace tarvex::app {

namespace {

// The keys the arrows' history steps are pushed as; bound to those steps
// whatever a user's settings say.
constexpr const wchar_t* HISTORY_BACK_KEY = L"\x10";     // Ctrl+P
constexpr const wchar_t* HISTORY_FORWARD_KEY = L"\x0e";  // Ctrl+N

bool word_char(wchar_t c) { return std::iswalnum(static_cast<wint_t>(c)) != 0 || c == L'_'; }

// Where Ctrl+Left and Ctrl+Right go from the cursor: the start of this or the
// previous word, the end of this or the next one.
int word_left(const LineInfoW& line) {
  const wchar_t* p = line.cursor;
  while (p > line.buffer && !word_char(p[-1])) --p;
  while (p > line.buffer && word_char(p[-1])) --p;
  return static_cast<int>(p - line.buffer);
}
int word_right(const LineInfoW& line) {
  const wchar_t* p = line.cursor;
  while (p < line.lastchar && !word_char(*p)) ++p;
  while (p < line.lastchar && word_char(*p)) ++p;
  return static_cast<int>(p - line.buffer);
}

volatile std::sig_atomic_t g_interrupted = 0;

extern "C" void on_interrupt(int) { g_interrupted = 1; }

volatile std::sig_atomic_t g_resized = 0;

extern "C" void on_resize(int) { g_resized = 1; }

// Catches SIGINT for as long as it lives. SIGINT stays blocked except inside
// wait_readable, so a Ctrl+C at any moment of the prompt (while the prompt is
// written too) ends the wait instead of the process, with no window where it
// could slip between a check and the wait. On the way out the old mask comes
// back first: a Ctrl+C still pending reaches our handler, not the old action.
class CtrlC {
 public:
  CtrlC() {
    g_interrupted = 0;
    sigset_t block;
    sigemptyset(&block);
    sigaddset(&block, SIGINT);
    ::sigprocmask(SIG_BLOCK, &block, &old_mask_);
    struct sigaction current {};
    ::sigaction(SIGINT, nullptr, &current);
    // Started with SIGINT ignored (in the background, say): it stays ignored.
    if (current.sa_handler == SIG_IGN) return;
    struct sigaction caught {};
    caught.sa_handler = on_interrupt;
    sigemptyset(&caught.sa_mask);
    caught.sa_flags = 0;  // no SA_RESTART: the wait returns with EINTR
    installed_ = ::sigaction(SIGINT, &caught, &old_action_) == 0;
  }
  ~CtrlC() {
    ::sigprocmask(SIG_SETMASK, &old_mask_, nullptr);
    if (installed_) ::sigaction(SIGINT, &old_action_, nullptr);
  }
  CtrlC(const CtrlC&) = delete;
  CtrlC& operator=(const CtrlC&) = delete;

  // Waits until fd has input, an end or an error to read; false on SIGINT.
  // on_resize, when given, is called after each SIGWINCH while waiting.
  template <typename Resized = void (*)()>
  bool wait_readable(int fd, Resized on_resize = nullptr) const {
    // The mask from before: SIGINT (and SIGWINCH) get through unless the
    // process came with them blocked.
    const sigset_t waiting = old_mask_;
    pollfd p{fd, POLLIN, 0};
    for (;;) {
      if (g_interrupted) return false;
      const int r = ::ppoll(&p, 1, nullptr, &waiting);
      if (r > 0) return true;
      if (r < 0 && errno != EINTR) throw base::SystemCallError(errno);
      if constexpr (!std::is_same_v<Resized, void (*)()>) {
        if (g_resized) {
          g_resized = 0;
          on_resize();
        }
      }
    }
  }

 private:
  sigset_t old_mask_{};
  struct sigaction old_action_ {};
  bool installed_ = false;
};

// Catches SIGWINCH for as long as it lives, so that the line editor can be
// told the terminal's new width; like CtrlC, it gets through only while the
// reader waits.
class WindowResize {
 public:
  WindowResize() {
    g_resized = 0;
    sigset_t block;
    sigemptyset(&block);
    sigaddset(&block, SIGWINCH);
    ::sigprocmask(SIG_BLOCK, &block, nullptr);
    struct sigaction caught {};
    caught.sa_handler = on_resize;
    sigemptyset(&caught.sa_mask);
    caught.sa_flags = 0;
    installed_ = ::sigaction(SIGWINCH, &caught, &old_action_) == 0;
  }
  ~WindowResize() {
    if (installed_) ::sigaction(SIGWINCH, &old_action_, nullptr);
    sigset_t unblock;
    sigemptyset(&unblock);
    sigaddset(&unblock, SIGWINCH);
    ::sigprocmask(SIG_UNBLOCK, &unblock, nullptr);
  }
  WindowResize(const WindowResize&) = delete;
  WindowResize& operator=(const WindowResize&) = delete;

 private:
  struct sigaction old_action_ {};
  bool installed_ = false;
};

}  // namespace

bool prompt_interrupted() { return g_interrupted != 0; }

void put(std::FILE* out, std::string_view text) {
  if (std::fwrite(text.data(), 1, text.size(), out) != text.size() || std::fflush(out) != 0) {
    const int error = errno;
    std::clearerr(out);
    throw base::SystemCallError(error);
  }
}

std::optional<ShellLine> ShellInput::read_line(std::FILE* out, std::string_view prompt) {
  std::optional<ShellLine> line;
  {
    const CtrlC ctrl_c;
    put(out, prompt);
    while (!(line = take_line())) {
      if (at_end_) break;
      if (!ctrl_c.wait_readable(fd_)) break;
      if (!fill()) at_end_ = true;
    }
    if (!line && at_end_) line = take_rest();
  }
  // A Ctrl+C still pending when the line was complete counts too: the prompt
  // was still waiting for the shell.
  if (g_interrupted) return std::nullopt;
  return line;
}

std::optional<ShellLine> ShellInput::take_line() {
  for (;;) {
    if (skip_lf_ && start_ < buffer_.size()) {
      if (buffer_[start_] == '\n') ++start_;
      skip_lf_ = false;
    }
    // Only the bytes not searched before: a long line is scanned once.
    const std::size_t end = buffer_.find_first_of("\r\n", std::max(scanned_, start_));
    if (end == std::string::npos) {
      scanned_ = buffer_.size();
      if (scanned_ - start_ > max_line_bytes_)
        drop_line(dropping_ == Dropping::lost ? Dropping::lost : Dropping::too_long);
      return std::nullopt;
    }
    const std::size_t start = start_;
    // Taken off the buffer first: a copy that runs out of memory drops the line.
    start_ = scanned_ = end + 1;
    skip_lf_ = buffer_[end] == '\r';
    const Dropping dropped = std::exchange(dropping_, Dropping::nothing);
    if (dropped == Dropping::lost) continue;  // its failure was said already
    ShellLine line;
    if (dropped == Dropping::too_long || end - start > max_line_bytes_) {
      line.too_long = true;
    } else {
      line.bytes = buffer_.substr(start, end - start);
    }
    return line;
  }
}

std::optional<ShellLine> ShellInput::take_rest() {
  const Dropping dropped = std::exchange(dropping_, Dropping::nothing);
  if (dropped == Dropping::lost || (dropped == Dropping::nothing && start_ >= buffer_.size())) {
    drop_line(Dropping::nothing);
    return std::nullopt;
  }
  ShellLine line;
  if (dropped == Dropping::too_long || buffer_.size() - start_ > max_line_bytes_) {
    line.too_long = true;
  } else {
    line.bytes = buffer_.substr(start_);  // the last line, without a line end
  }
  drop_line(Dropping::nothing);
  return line;
}

void ShellInput::drop_line(Dropping why) {
  dropping_ = why;
  buffer_.clear();
  start_ = scanned_ = 0;
}

bool ShellInput::fill() {
  if (start_ > 0) {
    buffer_.erase(0, start_);
    scanned_ -= std::min(scanned_, start_);
    start_ = 0;
  }
  char chunk[65536];
  for (;;) {
    const ssize_t n = ::read(fd_, chunk, sizeof chunk);
    if (n > 0) {
      try {
        buffer_.append(chunk, static_cast<std::size_t>(n));
      } catch (const std::bad_alloc&) {
        // These bytes are lost, so the rest of their line goes too.
        drop_line(Dropping::lost);
        buffer_.shrink_to_fit();
        throw;
      }
      return true;
    }
    if (n == 0) return false;
    if (errno == EINTR) continue;
    // A descriptor left non-blocking by whoever started us: wait again.
    if (errno == EAGAIN || errno == EWOULDBLOCK) return true;
    throw base::SystemCallError(errno);
  }
}

// The editor and what its callbacks need. libedit calls back with the
// EditLine only; the Editor is its client data.
struct TerminalInput::Editor {
  EditLine* el = nullptr;
  HistoryW* history = nullptr;
  std::FILE* in_stream = nullptr;  // libedit sets the terminal's modes through it
  int in = -1;
  std::wstring prompt;
  const CtrlC* ctrl_c = nullptr;  // while a line is read
  bool failed = false;            // the last read failed (not SIGINT, not the end)
  int read_errno = 0;

  ~Editor() {
    if (el) ::el_end(el);
    if (history) ::history_wend(history);
    if (in_stream) std::fclose(in_stream);
  }

  static Editor& of(EditLine* el) {
    void* data = nullptr;
    ::el_wget(el, EL_CLIENTDATA, &data);
    return *static_cast<Editor*>(data);
  }

  static wchar_t* prompt_of(EditLine* el) { return of(el).prompt.data(); }

  // ESC and what follows it: the editing keys of every terminal, and
  // nothing for any other sequence, so no key leaves its bytes in the line.
  static unsigned char escape_key(EditLine* el, wint_t) {
    const KeyRead key = read_escape_sequence([el]() -> std::optional<wchar_t> {
      wchar_t c = 0;
      if (::el_wgetc(el, &c) != 1) return std::nullopt;
      return c;
    });
    const LineInfoW* line = ::el_wline(el);
    const auto at = static_cast<int>(line->cursor - line->buffer);
    const auto length = static_cast<int>(line->lastchar - line->buffer);
    switch (key.action) {
      case KeyAction::left:
        ::el_cursor(el, -1);
        return CC_CURSOR;
      case KeyAction::right:
        ::el_cursor(el, 1);
        return CC_CURSOR;
      case KeyAction::word_left:
        ::el_cursor(el, word_left(*line) - at);
        return CC_CURSOR;
      case KeyAction::word_right:
        ::el_cursor(el, word_right(*line) - at);
        return CC_CURSOR;
      case KeyAction::home:
        ::el_cursor(el, -at);
        return CC_CURSOR;
      case KeyAction::end:
        ::el_cursor(el, length - at);
        return CC_CURSOR;
      case KeyAction::delete_next:
        if (at == length) return CC_NORM;
        ::el_cursor(el, 1);
        ::el_wdeletestr(el, 1);
        return CC_REFRESH;
      case KeyAction::history_back:
        ::el_wpush(el, HISTORY_BACK_KEY);
        return CC_NORM;
      case KeyAction::history_forward:
        ::el_wpush(el, HISTORY_FORWARD_KEY);
        return CC_NORM;
      case KeyAction::type: {
        const wchar_t typed[2] = {key.typed, L'\0'};
        ::el_winsertstr(el, typed);
        return CC_REFRESH;
      }
      case KeyAction::enter:
        return CC_NEWLINE;
      case KeyAction::interrupted:
        return CC_EOF;
      case KeyAction::nothing:
        break;
    }
    return CC_NORM;
  }

  // One byte from the terminal, waiting with Ctrl+C and resizes caught;
  // 1, 0 at the end of input, -1 on SIGINT or a failure.
  int byte(unsigned char& b) {
    for (;;) {
      if (!ctrl_c->wait_readable(in, [this] { ::el_resize(el); })) return -1;
      const ssize_t n = ::read(in, &b, 1);
      if (n == 1) return 1;
      if (n == 0) return 0;
      if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK) continue;
      failed = true;
      read_errno = errno;
      return -1;
    }
  }

  // One character, decoded from UTF-8 whatever the locale says; a byte
  // that starts no character reads as U+FFFD.
  static int read_char(EditLine* el, wchar_t* c) {
    Editor& e = of(el);
    unsigned char lead = 0;
    const int got = e.byte(lead);
    if (got != 1) {
      *c = L'\0';
      return got;
    }
    const int length = lead < 0x80           ? 1
                       : (lead >> 5) == 0x6  ? 2
                       : (lead >> 4) == 0xE  ? 3
                       : (lead >> 3) == 0x1E ? 4
                                             : 0;
    if (length == 0) {
      *c = 0xFFFD;
      return 1;
    }
    char bytes[4] = {static_cast<char>(lead)};
    for (int i = 1; i < length; ++i) {
      unsigned char next = 0;
      if (e.byte(next) != 1 || (next & 0xC0) != 0x80) {
        *c = 0xFFFD;
        return 1;
      }
      bytes[i] = static_cast<char>(next);
    }
    char32_t decoded = 0;
    base::decode_char(std::string_view(bytes, static_cast<std::size_t>(length)), 0, decoded);
    *c = static_cast<wchar_t>(decoded);
    return 1;
  }
};

namespace {

std::wstring wide(std::string_view utf8) {
  std::wstring out;
  for (std::size_t i = 0; i < utf8.size();) {
    char32_t c = 0;
    i += base::decode_char(utf8, i, c);
    out.push_back(static_cast<wchar_t>(c));
  }
  return out;
}

std::string narrow(std::wstring_view text) {
  std::string out;
  for (const wchar_t c : text) base::append_utf8(out, static_cast<char32_t>(c));
  return out;
}

}  // namespace

TerminalInput::TerminalInput(int in, std::FILE* out, std::FILE* err,
                             const std::vector<std::string>& recalled)
    : editor_(std::make_unique<Editor>()) {
  // The editor measures and draws characters by the ctype locale: UTF-8
  // text needs a UTF-8 one. Numbers and messages never use the locale.
  if (!::setlocale(LC_CTYPE, "C.UTF-8")) ::setlocale(LC_CTYPE, "");
  Editor& e = *editor_;
  e.in = in;
  const int own = ::dup(in);
  e.in_stream = own >= 0 ? ::fdopen(own, "r") : nullptr;
  if (!e.in_stream) {
    if (own >= 0) ::close(own);
    throw base::SystemCallError(errno);
  }
  e.el = ::el_init_fd("tarvex", e.in_stream, out, err, in, ::fileno(out), ::fileno(err));
  e.history = ::history_winit();
  if (!e.el || !e.history) throw std::bad_alloc();
  HistEventW event;
  ::history_w(e.history, &event, H_SETSIZE, 5000);
  for (const std::string& line : recalled) {
    const std::wstring w = wide(line);
    if (!w.empty()) ::history_w(e.history, &event, H_ENTER, w.c_str());
  }
  ::el_wset(e.el, EL_CLIENTDATA, &e);
  ::el_wset(e.el, EL_EDITOR, L"emacs");
  ::el_wset(e.el, EL_HIST, history_w, e.history);
  ::el_wset(e.el, EL_PROMPT, &Editor::prompt_of);
  ::el_wset(e.el, EL_GETCFN, &Editor::read_char);
  // A tab and the C1 controls (U+0085 ...) go into the line as a command
  // file keeps them, not dropped with a bell: inside quotes they are text,
  // outside a blank.
  ::el_wset(e.el, EL_BIND, L"^I", L"ed-insert", nullptr);
  for (wchar_t c = 0x80; c <= 0x9F; ++c) {
    const wchar_t key[2] = {c, L'\0'};
    ::el_wset(e.el, EL_BIND, key, L"ed-insert", nullptr);
  }
  // Ctrl+R searches back through the lines, as in other shells.
  ::el_wset(e.el, EL_BIND, L"^R", L"em-inc-search-prev", nullptr);
  ::el_wset(e.el, EL_BIND, L"^P", L"ed-prev-history", nullptr);
  ::el_wset(e.el, EL_BIND, L"^N", L"ed-next-history", nullptr);
  // Every escape sequence reaches one reader (terminal_keys.h) instead of
  // the editor's table of sequences, which leaves the rest of an unknown
  // one in the line.
  ::el_wset(e.el, EL_ADDFN, L"tarvex-escape", L"Editing keys of the terminal", &Editor::escape_key);
  ::el_wset(e.el, EL_BIND, L"^[", L"tarvex-escape", nullptr);
}

TerminalInput::~TerminalInput() = default;

std::optional<ShellLine> TerminalInput::read_line(std::FILE* out, std::string_view prompt) {
  Editor& e = *editor_;
  e.prompt = wide(prompt);
  e.failed = false;
  std::fflush(out);
  int count = 0;
  const wchar_t* got = nullptr;
  // The editor's terminal modes before the prompt shows, not after: keys
  // typed once the prompt is seen (an arrow, Ctrl+C) must reach the editor,
  // not the terminal's own line editing.
  ::el_wset(e.el, EL_PREP_TERM, 1);
  {
    const CtrlC ctrl_c;
    const WindowResize resize;
    e.ctrl_c = &ctrl_c;
    got = ::el_wgets(e.el, &count);
    e.ctrl_c = nullptr;
  }
  if (g_interrupted) return std::nullopt;
  if (e.failed) throw base::SystemCallError(e.read_errno);
  if (got == nullptr || count <= 0) return std::nullopt;
  std::wstring_view line(got, static_cast<std::size_t>(count));
  while (!line.empty() && (line.back() == L'\n' || line.back() == L'\r')) line.remove_suffix(1);
  if (line.find_first_not_of(L" \t") != std::wstring_view::npos) {
    HistEventW event;
    ::history_w(e.history, &event, H_ENTER, std::wstring(line).c_str());
  }
  return ShellLine{narrow(line)};
}

}  // namespace tarvex::app
