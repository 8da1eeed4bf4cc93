/*
 * Marks the lines of a reply that report trouble and paints them red. The one-argument ansi only
 * finds out whether to colour and leaves the work to the other, which asks is_warning_line about
 * each line and carries a single flag from one line to the next.
 */
#include "script/warning_lines.h"

#include <unistd.h>

#include <array>

#include "base/text_lines.h"
#include "base/unicode_space.h"
#include "base/unicode_word.h"
#include "base/utf8.h"

namespace tarvex::script {

namespace {

constexpr std::string_view RED = "\x1b[91m";
constexpr std::string_view RESET = "\x1b[0m";

// Markers that may be followed by anything.
constexpr std::array<std::string_view, 5> OPEN_MARKERS{"! ", "[WARNING]", "[ERROR]",
                                                       "warning:", "error:"};
// Markers that must end a word.
constexpr std::array<std::string_view, 4> WORD_MARKERS{"Warning", "Error", "WARNING", "ERROR"};

// The end of the line counts as the end of a word, so a bare "Error" is a marker. A whole code
// point is decoded because a non-ASCII letter can continue the word too.
bool ends_word(std::string_view rest) {
  if (rest.empty()) return true;
  char32_t c = 0;
  base::decode_char(rest, 0, c);
  return !base::is_word_char(c);
}

}  // namespace

bool is_warning_line(std::string_view line) {
  std::size_t i = 0;
  while (i < line.size()) {
    // n is the length in bytes of the blank at i, so a multi-byte blank is skipped whole.
    const std::size_t n = base::space_at(line, i);
    if (n == 0) break;
    i += n;
  }
  const std::string_view rest = line.substr(i);
  for (const std::string_view marker : OPEN_MARKERS) {
    if (rest.starts_with(marker)) return true;
  }
  for (const std::string_view marker : WORD_MARKERS) {
    // "Errors: 2" starts with "Error", but the "s" left over continues the word, so the search
    // goes on and ends in false.
    if (rest.starts_with(marker) && ends_word(rest.substr(marker.size()))) return true;
  }
  return false;
}

std::string ansi(std::string_view text) {
  // Linux terminals honour the escape sequences as they are: nothing to switch on.
  return ansi(text, ::isatty(STDOUT_FILENO) == 1);
}

std::string ansi(std::string_view text, bool terminal) {
  if (!terminal) return std::string(text);
  std::string out;
  out.reserve(text.size() + 16);
  bool red = false;
  bool first = true;
  for (const std::string_view line : base::split_unicode_lines(text)) {
    if (is_warning_line(line)) red = true;
    else if (line.empty() || line.front() != ' ') red = false;
    if (!first) out += '\n';
    first = false;
    if (red) {
      out += RED;
      out += line;
      out += RESET;
    } else {
      out += line;
    }
  }
  return out;
}

}  // namespace tarvex::script
