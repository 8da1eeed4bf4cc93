#pragma once
// Splitting text into lines. A line end at the very end of the text makes no
// empty last line ("a\n" is one line, "" none); CR LF is one line end.
#include <string_view>
#include <vector>

namespace tarvex::base {

// Lines ended by LF, CR LF or a lone CR: the line ends of files and typed
// input from any system.
std::vector<std::string_view> split_lines(std::string_view text);

// Whether text holds a line end of split_lines (LF or CR), at its end too:
// whether it would not read as one line of a command file.
bool holds_line_end(std::string_view text);

// Lines ended by every line boundary of Unicode, for UTF-8 text: besides LF,
// CR and CR LF, the vertical tab, the form feed, the file, group and record
// separators (0x1C to 0x1E), U+0085, U+2028 and U+2029.
std::vector<std::string_view> split_unicode_lines(std::string_view text);

// Whether text holds any of those line boundaries, at its end too.
bool holds_line_break(std::string_view text);

}  // namespace tarvex::base
