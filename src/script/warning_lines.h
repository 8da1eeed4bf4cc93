#pragma once
// Which lines of command output report a warning or an error, and their red
// colouring on a terminal. The console runner prints every reply through
// ansi; the window's Command Line colors its log by the same rule.
//
// A warning line begins with any run of white space (base/unicode_space's,
// the no-break space and 0x1C-0x1F included) and then one of:
//   "! " (the blank is required);
//   Warning, Error, WARNING or ERROR as a whole word: not followed by a word
//     character (base/unicode_word's), so "Warnings", "Error2" and "Error_"
//     are none;
//   "[WARNING]" or "[ERROR]";
//   "warning:" or "error:" (lower case only with the colon).
// Case matters: "WaRNING" or "warning" without a colon never counts.
//
// Colouring runs over the lines in order with one flag that starts off at the
// first line: a warning line sets it; a line that is not empty and begins with
// a blank (U+0020, not a tab) keeps it, continuing the message above; any
// other line clears it. Pure apart from asking whether standard output is a
// terminal; any thread.
#include <string>
#include <string_view>

namespace tarvex::script {

bool is_warning_line(std::string_view line);

// The text for printing on standard output: unchanged, byte for byte, when
// standard output is not a terminal (or does not exist), else ansi(text, true).
std::string ansi(std::string_view text);

// With terminal: the text split at every Unicode line boundary (a final line
// end makes no empty line), each red line wrapped by itself in ESC "[91m" and
// ESC "[0m", the lines joined with "\n" and no line end after the last. An
// empty text stays empty. Without terminal: the text unchanged.
std::string ansi(std::string_view text, bool terminal);

}  // namespace tarvex::script
