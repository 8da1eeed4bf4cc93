/*
 * Cuts text into views by one shared loop, split_at, steered by a function that measures the line
 * end at a byte position. cr_lf_end knows LF, CR LF and CR; unicode_end asks it first and then
 * tests the wider set, so CR LF counts as one end in both splits. The views point into the
 * caller's text, which must outlive them.
 */
#include "base/text_lines.h"

namespace tarvex::base {

namespace {

// Splits text where line_end(text, i) gives the length of a line end (0: none).
template <typename LineEnd>
std::vector<std::string_view> split_at(std::string_view text, LineEnd line_end) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t n = line_end(text, i);
    if (n == 0) {
      ++i;
      continue;
    }
    // Two ends in a row give an empty line between them: "a\n\nb" yields "a", "" and "b".
    lines.push_back(text.substr(start, i - start));
    i += n;
    start = i;
  }
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

std::size_t cr_lf_end(std::string_view text, std::size_t i) {
  if (text[i] == '\n') return 1;
  if (text[i] != '\r') return 0;
  // The bound is tested first, so a CR as the last byte counts 1 without reading past the text.
  return i + 1 < text.size() && text[i + 1] == '\n' ? 2 : 1;
}

std::size_t unicode_end(std::string_view text, std::size_t i) {
  if (const std::size_t n = cr_lf_end(text, i)) return n;
  const char c = text[i];
  if (c == '\v' || c == '\f' || (c >= '\x1c' && c <= '\x1e')) return 1;
  const std::string_view rest = text.substr(i);
  if (rest.starts_with("\xC2\x85")) return 2;
  if (rest.starts_with("\xE2\x80\xA8") || rest.starts_with("\xE2\x80\xA9")) return 3;
  return 0;
}

}  // namespace

std::vector<std::string_view> split_lines(std::string_view text) {
  return split_at(text, cr_lf_end);
}

bool holds_line_end(std::string_view text) {
  return text.find_first_of("\r\n") != std::string_view::npos;
}

std::vector<std::string_view> split_unicode_lines(std::string_view text) {
  return split_at(text, unicode_end);
}

bool holds_line_break(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i)
    if (unicode_end(text, i) != 0) return true;
  return false;
}

}  // namespace tarvex::base
