#pragma once
// Delimited text with double-quote quoting, as spreadsheets exchange it: a
// field that holds the delimiter, a double quote, CR or LF is enclosed in
// double quotes, with each quote inside doubled. Text is UTF-8; the reader
// walks it once, record by record, so a large paste costs no copy of its
// lines.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarvex::base {

// A text cell for a spreadsheet: text that begins with "=", "+", "-", "@",
// tab or CR gets a leading "'" so that a spreadsheet shows it instead of
// evaluating it as a formula. A plain decimal number ("-12.5", "+3e-05") is
// a number to a spreadsheet, not a formula, and stays as it is.
std::string spreadsheet_text(std::string text);

// Appends one record to out: the fields joined by delimiter, quoted where
// needed, then CR LF. A record of one empty field is written "" so that it
// does not read back as an empty line.
void append_delimited(std::string& out, const std::vector<std::string>& fields, char delimiter);

// Reads records from text, which it does not own.
//
// With a delimiter, records end at LF, CR or CR LF; a field that begins with
// a double quote runs to its closing quote and may hold delimiters and line
// breaks (a doubled quote inside is one quote); characters after the closing
// quote join the field as they are; a quote that does not close runs to the
// end of the text. Spaces around fields belong to them. An empty line is a
// record without fields.
//
// Without a delimiter, every line is a record of one field, the whole line.
// Lines end at LF, CR, CR LF, VT, FF, U+001C to U+001E, U+0085, U+2028 and
// U+2029, as in Unicode text; a line break at the very end of the text makes
// no further record.
class DelimitedReader {
 public:
  DelimitedReader(std::string_view text, std::optional<char> delimiter)
      : text_(text), delimiter_(delimiter) {}

  // The next record into fields (cleared first); false, with fields empty,
  // once the text is used up.
  bool next(std::vector<std::string>& fields);

 private:
  bool next_line(std::vector<std::string>& fields);
  // Length of the line break at pos, or 0.
  std::size_t line_break_at(std::size_t pos) const;

  std::string_view text_;
  std::optional<char> delimiter_;
  std::size_t pos_ = 0;
};

}  // namespace tarvex::base
