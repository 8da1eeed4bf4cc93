/*
 * Writes records of delimited text, reads them back in one pass, and marks cells that a
 * spreadsheet would take for formulas. The reader keeps one position, which each successful next()
 * moves past a record and its line end; without a delimiter it hands over to next_line, which
 * knows more kinds of line break. append_delimited does not call spreadsheet_text, so a caller
 * that wants the mark applies it to the field first.
 */
#include "base/delimited.h"

#include "base/ascii.h"

namespace tarvex::base {

namespace {

// [+-] digits [. digits] [e [+-] digits], with digits on at least one side of
// the point.
bool plain_number(std::string_view t) {
  std::size_t i = 0;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
  // Counts both sides of the point, so "5." and ".5" pass while "." and "-" do not.
  std::size_t digits = 0;
  while (i < t.size() && is_ascii_digit(t[i])) ++i, ++digits;
  if (i < t.size() && t[i] == '.') {
    ++i;
    while (i < t.size() && is_ascii_digit(t[i])) ++i, ++digits;
  }
  if (digits == 0) return false;
  if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
    ++i;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    std::size_t exponent = 0;
    while (i < t.size() && is_ascii_digit(t[i])) ++i, ++exponent;
    if (exponent == 0) return false;
  }
  // Anything left over makes it no number: "-1+2" stops at the second sign and so gets the
  // apostrophe.
  return i == t.size();
}

}  // namespace

std::string spreadsheet_text(std::string text) {
  if (text.empty()) return text;
  const char first = text.front();
  if (first != '=' && first != '+' && first != '-' && first != '@' && first != '\t' &&
      first != '\r')
    return text;
  if (plain_number(text)) return text;
  return "'" + text;
}

void append_delimited(std::string& out, const std::vector<std::string>& fields, char delimiter) {
  if (fields.size() == 1 && fields[0].empty()) {
    out += "\"\"\r\n";
    return;
  }
  // The closing NUL ends the set for find_first_of, which reads it as a C string.
  const char special[] = {delimiter, '"', '\r', '\n', '\0'};
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) out += delimiter;
    const std::string& field = fields[i];
    if (field.find_first_of(special) == std::string::npos) {
      out += field;
      continue;
    }
    out += '"';
    for (char c : field) {
      if (c == '"') out += '"';
      out += c;
    }
    out += '"';
  }
  out += "\r\n";
}

std::size_t DelimitedReader::line_break_at(std::size_t pos) const {
  const auto b = static_cast<unsigned char>(text_[pos]);
  if (b == '\r') return pos + 1 < text_.size() && text_[pos + 1] == '\n' ? 2 : 1;
  if (b == '\n' || b == 0x0B || b == 0x0C || (b >= 0x1C && b <= 0x1E)) return 1;
  // The longer breaks are matched by their UTF-8 bytes, C2 85 here and E2 80 A8 or A9 below; the
  // bounds checks make a sequence cut off by the end of the text ordinary characters.
  if (b == 0xC2 && pos + 1 < text_.size() && static_cast<unsigned char>(text_[pos + 1]) == 0x85)
    return 2;
  if (b == 0xE2 && pos + 2 < text_.size() && static_cast<unsigned char>(text_[pos + 1]) == 0x80) {
    const auto b2 = static_cast<unsigned char>(text_[pos + 2]);
    if (b2 == 0xA8 || b2 == 0xA9) return 3;
  }
  return 0;
}

bool DelimitedReader::next_line(std::vector<std::string>& fields) {
  const std::size_t start = pos_;
  std::size_t end = start;
  std::size_t brk = 0;
  while (end < text_.size() && (brk = line_break_at(end)) == 0) ++end;
  fields.emplace_back(text_.substr(start, end - start));
  // brk is 0 when the text ends without a break, so pos_ then lands exactly on its end.
  pos_ = end + brk;
  return true;
}

bool DelimitedReader::next(std::vector<std::string>& fields) {
  fields.clear();
  if (pos_ >= text_.size()) return false;
  if (!delimiter_) return next_line(fields);

  const char d = *delimiter_;
  const std::size_t n = text_.size();
  auto at_line_end = [&](std::size_t i) { return text_[i] == '\r' || text_[i] == '\n'; };
  auto skip_line_end = [&] {
    if (text_[pos_] == '\r' && pos_ + 1 < n && text_[pos_ + 1] == '\n') ++pos_;
    ++pos_;
  };

  if (at_line_end(pos_)) {
    skip_line_end();
    return true;  // an empty line: a record without fields
  }
  for (;;) {
    std::string field;
    if (pos_ < n && text_[pos_] == '"') {
      ++pos_;
      while (pos_ < n) {
        const char c = text_[pos_];
        if (c != '"') {
          field += c;
          ++pos_;
        } else if (pos_ + 1 < n && text_[pos_ + 1] == '"') {
          field += '"';
          pos_ += 2;
        } else {
          ++pos_;
          break;
        }
      }
    }
    // Takes a whole unquoted field, or what follows a closing quote. Quotes are plain characters
    // here: "a"b"c reads as ab"c.
    const std::size_t rest = pos_;
    while (pos_ < n && text_[pos_] != d && !at_line_end(pos_)) ++pos_;
    field.append(text_.substr(rest, pos_ - rest));
    fields.push_back(std::move(field));
    if (pos_ >= n) return true;
    if (text_[pos_] == d) {
      ++pos_;
      // A delimiter at the very end still starts another field: "a," gives "a" and an empty one.
      continue;
    }
    skip_line_end();
    return true;
  }
}

}  // namespace tarvex::base
