#pragma once
// The Command Line log's lines: warning and error lines in red, and the lines
// of a table kept whole. The rule of which lines are red, and the colouring
// pass over them, are the console's (script/warning_lines.h): a warning line
// turns red on, a non-empty line beginning with a blank (U+0020) keeps the
// colour of the line above, any other line turns it off. Each call is one
// pass, starting not red.
//
// The log wraps prose at its width; a table line (is_table_line) never
// wraps, so its columns stay under each other and the log scrolls sideways
// to show the rest. GUI thread only.
#include <QString>
#include <QStringList>
#include <QStringView>

class QTextEdit;

namespace tarvex::ui {

// The red of warning lines in the log.
inline constexpr const char* WARNING_COLOR = "#e53935";

// A line of a table: a run of two or more blanks between two of its
// characters, as the replies' tables (script/text_table.h), the help and
// the listings pad their columns. Leading blanks (an indented output line)
// do not count; a sentence keeps single blanks.
bool is_table_line(QStringView line);

// Colors the log's lines (text blocks) from n0 to the last: red by the rule,
// or every one with force; the others get the log's own text colour. Only the
// foreground changes; lines before n0 are never touched.
void color_warnings(QTextEdit& log, int n0, bool force = false);

// Appends text as new lines at the end of the log (plain text; each table
// line unwrapped) and colors exactly the lines it added, also when the log's
// line limit dropped lines off its top.
void write_text(QTextEdit& log, const QString& text, bool force = false);

// Appends lines, each coloured as a pass of its own (an indented line never
// continues the colour of the line above): the same log as one write_text call
// per line, in one append.
void write_line(QTextEdit& log, const QStringList& lines);

}  // namespace tarvex::ui
