#pragma once
// Reading a CPT sounding from delimited text: one reading per line, the
// columns of depth, tip, friction and pore pressure chosen by number, each
// with its unit. The text comes decoded from model::read_data_file; nothing
// here touches a file or keeps state between calls.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cpt/reading.h"

namespace tarvex::cpt {

struct Unit {
  std::string_view name;
  double factor;
};

// Length units of the depth column, metres per unit, in the order offered.
inline constexpr std::array<Unit, 4> LENGTH{{
    {"m", 1.0},
    {"ft", 0.3048},
    {"cm", 0.01},
    {"in", 0.0254},
}};

// Stress units of the tip, friction and pore columns, kPa per unit, in the
// order offered. Names match exactly (the superscript two included).
inline constexpr std::array<Unit, 8> STRESS{{
    {"kPa", 1.0},
    {"MPa", 1000.0},
    {"bar", 100.0},
    {"tsf", 95.76052},
    {"ksf", 47.88026},
    {"psf", 0.04788026},
    {"psi", 6.894757},
    {"kgf/cm\u00B2", 98.0665},
}};

// A column counted from 1 and the unit of its numbers.
struct FileColumn {
  long long number = 1;
  std::string unit;
};

// The user's choices; every member has the default of the import dialog.
struct ReadSettings {
  FileColumn depth{1, "m"};
  FileColumn tip{2, "MPa"};
  FileColumn friction{3, "kPa"};
  std::optional<FileColumn> pore = FileColumn{4, "kPa"};     // none: every u2 is 0
  long long first_row = 1;                           // lines of the whole text, from 1
  std::optional<long long> last_row = std::nullopt;  // inclusive; none reads to the end
  std::string decimal = ".";                         // "." or ","
  std::string delimiters = ", ;\t";                  // each character separates fields
};

// A line of the text by its number (from 1) and its content.
struct NumberedLine {
  long long number = 0;
  std::string text;
};

// A line of the range that gave no reading, or whose reading was dropped
// because its depth came before, and why: "tip (column 2) 'abc' is not a
// number", "a blank line", "its depth repeats line 2".
struct UnreadLine {
  enum Kind { skipped, blank, dropped };  // dropped: not counted in skipped
  NumberedLine line;
  std::string why;
  Kind kind = skipped;
};

// How many of the lines that gave no reading a result names.
inline constexpr std::size_t NAMED_LINES = 5;

struct ReadResult {
  // Ascending depth, no two at the same depth to 9 decimals of a metre, at
  // most model::MAX_TABLE_ROWS; qc in MPa, fs and u2 in kPa.
  std::vector<Reading> rows;
  // Lines of the range that gave no reading (repeated depths not counted),
  // the header's lines among them.
  long long skipped = 0;
  // The header: the lines header_from to header_to (0 when none), those
  // before the first that begins with a number or gives a reading, when one
  // of them holds more than blanks and tabs; the first and (when another)
  // the last such line. No header when no line follows it.
  long long header_from = 0;
  long long header_to = 0;
  std::optional<NumberedLine> header_first;
  std::optional<NumberedLine> header_last;
  // The other lines that gave no reading or were dropped: the first
  // NAMED_LINES in line order, then how many more of each kind.
  std::vector<UnreadLine> unread;
  long long more_skipped = 0;
  long long more_dropped = 0;
  // The lines of the range that begin with a number (looks_like_reading),
  // how many of them gave no reading, and the first of those.
  long long data_lines = 0;
  long long skipped_data = 0;
  std::optional<NumberedLine> first_skipped_data;
};

// The readings of the chosen lines of text. Throws InputError with a sentence
// for the user for a bad setting (checked before any line is read) and for
// more readings than a project table holds. A line that gives no reading is
// counted and, among the first, named. A field in double quotes is read
// without them, and the delimiters inside it do not cut it ("1,5" with
// decimal commas; "" inside stands for one quote).
ReadResult read(std::string_view text, const ReadSettings& settings = {});

// What a result says of the lines it did not read, one sentence a line:
//   Header: line 1: "depth,qc,fs,u2".
//   Skipped line 3: "9.5,abc,12,3": tip (column 2) 'abc' is not a number.
//   Dropped line 7: "1.0,5,6,7": its depth repeats line 2.
//   4 more lines skipped and 1 dropped as a repeated depth.
// A header of several lines is "Header: lines 1 to 3, line 1: "…" to line
// 3: "…"."; a blank line is "Skipped line 4: a blank line.". Nothing when
// every line of the range gave a reading.
std::vector<std::string> unread_lines(const ReadResult& result);

// How the numbers of a text's lines that begin with a number are written,
// within the lines first_row to last_row (none: to the end):
// - points: with decimal points, or without decimals (also commas between
//   columns);
// - commas: with decimal commas between semicolons or tabs ("2,5;10,2;35");
//   delimiters holds the ones the lines use, semicolon before tab;
// - mixed: some lines one way, some the other: line is the first with
//   decimal commas, other the first with decimal points or column commas;
// - unclear: line reads either way, such as numbers with a comma between
//   blanks ("1,5 2,3 45"), or a decimal comma and point side by side.
struct NumberForm {
  enum Kind { points, commas, mixed, unclear };
  Kind kind = points;
  std::string delimiters;
  NumberedLine line;
  NumberedLine other;
};
NumberForm number_form(std::string_view text, long long first_row,
                       std::optional<long long> last_row);

// Whether a line begins, after blanks, tabs and an opening double quote,
// with a digit, or with a sign or point before one: a line meant as a
// reading, not a header.
bool looks_like_reading(std::string_view line);

// What shows that readings are not what the file means: most of the lines
// that begin with a number gave none (skipped_lines), or a column is 0 in
// every reading (decimal commas cut at commas, the wrong column). The pore
// column counts only when it was read; no reading at all is none of these.
enum class Misread { none, skipped_lines, zero_tip, zero_friction, zero_pore };
Misread misread(const ReadResult& result, bool pore_read);

// A line for a sentence: line <number>: "<its first 60 characters>", with
// "…" where it is cut and its control characters shown escaped.
std::string shown_line(const NumberedLine& line);

// The lines read splits text into, counted as it counts them: a break at
// the very end starts no further line.
long long line_count(std::string_view text);

// The number a field holds, without the locale: optional sign, digits with an
// optional point, optional exponent, or inf / infinity / nan in any letter
// case, with blanks and tabs around. Nothing else: "0x10", "1_000", "1,5",
// full-width digits and the minus sign U+2212 are no number. Beyond the double
// range a number is an infinity, below it a zero.
std::optional<double> field_number(std::string_view field);

}  // namespace tarvex::cpt
