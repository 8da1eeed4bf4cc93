#include "script/scanner.h"

#include "base/unicode_space.h"

namespace tarvex::script {

namespace {

bool is_name_start(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool is_name_char(char c) { return is_name_start(c) || (c >= '0' && c <= '9'); }

// The key of a token as typed: the name before its first "=".
std::optional<std::string> key_of(std::string_view typed) {
  std::size_t end = 0;
  while (end < typed.size() && (is_name_char(typed[end]) || typed[end] == '.')) ++end;
  if (end == typed.size() || typed[end] != '=' || !is_key_name(typed.substr(0, end)))
    return std::nullopt;
  return std::string(typed.substr(0, end));
}

class Scanner {
 public:
  explicit Scanner(std::string_view line)
      : line_(line), last_double_(line.rfind('"')), last_single_(line.rfind('\'')) {}

  // Where the quoted run that starts at line_[i] ends (its closing quote), or
  // npos when no quote of its kind follows. Knowing the last quote of each
  // kind keeps a lone quote from costing a search through the rest.
  std::size_t closing(std::size_t i) const {
    const char quote = line_[i];
    const std::size_t last = quote == '"' ? last_double_ : last_single_;
    if (last == std::string_view::npos || last <= i) return std::string_view::npos;
    return line_.find(quote, i + 1);
  }

  ScannedLine scan() const {
    ScannedLine out;
    std::size_t i = 0;
    bool after_blank = true;  // the start of the line counts as one
    while (i < line_.size()) {
      if (is_quote(line_[i])) {
        if (closing(i) == std::string_view::npos) {
          if (!out.unclosed_quote) out.unclosed_quote = i;
          ++i;
          after_blank = false;
          continue;
        }
      } else if (const std::size_t blank = base::space_at(line_, i)) {
        i += blank;
        after_blank = true;
        continue;
      } else if (line_[i] == '#' && after_blank) {
        out.note = i;  // a note runs to the end of the line
        break;
      }
      after_blank = false;
      const std::size_t start = i;
      std::string text = token_text(i);
      out.tokens.push_back({std::move(text), key_of(line_.substr(start, i - start))});
    }
    return out;
  }

 private:
  static bool is_quote(char c) { return c == '"' || c == '\''; }

  // The text of the token that starts at line_[i]; i moves past it.
  std::string token_text(std::size_t& i) const {
    std::string text;
    while (i < line_.size()) {
      if (is_quote(line_[i])) {
        const std::size_t close = closing(i);
        if (close == std::string_view::npos) break;
        text.append(line_.substr(i + 1, close - i - 1));
        i = close + 1;
        continue;
      }
      const std::size_t run = i;
      while (i < line_.size() && !is_quote(line_[i]) && base::space_at(line_, i) == 0) ++i;
      if (i == run) break;  // white space ends the token
      text.append(line_.substr(run, i - run));
    }
    return text;
  }

  std::string_view line_;
  std::size_t last_double_;
  std::size_t last_single_;
};

}  // namespace

bool is_key_name(std::string_view name) {
  std::size_t i = 0;
  while (true) {
    if (i >= name.size() || !is_name_start(name[i])) return false;
    ++i;
    while (i < name.size() && is_name_char(name[i])) ++i;
    if (i == name.size()) return true;
    if (name[i] != '.') return false;
    ++i;
  }
}

ScannedLine scan(std::string_view text) { return Scanner(text).scan(); }

std::vector<Token> tokens_of(std::string_view text) { return scan(text).tokens; }

std::string unclosed_quote_message(std::string_view line, std::size_t at) {
  // The words next to the quote, up to a blank or a quote, cut for the sentence.
  constexpr std::size_t MOST_BYTES = 24;
  const auto cut = [](std::string_view word) {
    if (word.size() <= MOST_BYTES) return std::string(word);
    std::size_t end = MOST_BYTES;
    while (end > 0 && (static_cast<unsigned char>(word[end]) & 0xC0) == 0x80) --end;
    return std::string(word.substr(0, end)) + "\u2026";
  };
  const auto blank = [&](std::size_t i) { return base::space_at(line, i) != 0; };
  const auto ends_word = [&](std::size_t i) {
    return line[i] == '"' || line[i] == '\'' || blank(i);
  };
  std::size_t start = at + 1;
  while (start < line.size() && blank(start)) start += base::space_at(line, start);
  std::size_t end = start;
  while (end < line.size() && !ends_word(end)) ++end;
  if (end > start)
    return "The quote that opens at '" + cut(line.substr(start, end - start)) + "' is not closed.";
  // Nothing after it: the word before. Blanks are ASCII here or a byte of one.
  end = at;
  while (end > 0 && (line[end - 1] == ' ' || line[end - 1] == '\t')) --end;
  start = end;
  while (start > 0 && !ends_word(start - 1)) --start;
  if (end > start)
    return "The quote after '" + cut(line.substr(start, end - start)) + "' is not closed.";
  return "A quote in this line is not closed.";
}

bool needs_quotes(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '"' || c == '\'' || c == '=' || c == '#' || base::space_at(text, i) != 0) return true;
  }
  return false;
}

}  // namespace tarvex::script
