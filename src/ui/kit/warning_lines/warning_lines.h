#pragma once
// Warning and error lines of the Command Line log in red. The rule of which
// lines those are, and the colouring pass over them, are the console's
// (script/warning_lines.h): a warning line turns red on, a non-empty line
// beginning with a blank (U+0020) keeps the colour of the line above, any
// other line turns it off. Each call is one pass, starting not red.
// GUI thread only.
#include <QString>

class QPlainTextEdit;
#include <QStringList>

namespace tarvex::ui {

// The red of warning lines in the log.
inline constexpr const char* WARNING_COLOR = "#e53935";

// Colors the log's lines (text blocks) from n0 to the last: red by the rule,
// or every one with force; the others get the log's own text colour. Only the
// foreground changes; lines before n0 are never touched.
void color_warnings(QPlainTextEdit& log, int n0, bool force = false);

// Appends text as new lines at the end of the log and colors exactly the
// lines it added, also when the log's line limit dropped lines off its top.
void write_text(QPlainTextEdit& log, const QString& text, bool force = false);

// Appends lines, each coloured as a pass of its own (an indented line never
// continues the colour of the line above): the same log as one write_text call
// per line, in one append.
void write_line(QPlainTextEdit& log, const QStringList& lines);

}  // namespace tarvex::ui
