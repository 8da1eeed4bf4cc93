#pragma once
// The lines of a Command Line log as the user sees them: the text of each
// block and its colour, read from the characters' formats.
#include <QColor>
#include <QTextEdit>
#include <QString>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <vector>

#include "ui/kit/warning_lines/warning_lines.h"

namespace tarvex::testing {

enum class Color { normal, red, mixed };

struct LogLine {
  QString text;
  Color paint_color;
  bool operator==(const LogLine&) const = default;
};

inline Color color_of(const QTextBlock& block) {
  const QColor red(ui::WARNING_COLOR);
  int reds = 0, others = 0;
  for (auto it = block.begin(); !it.atEnd(); ++it) {
    const QTextFragment f = it.fragment();
    if (f.charFormat().foreground().color() == red) ++reds;
    else ++others;
  }
  if (reds == 0 && others == 0)  // an empty line: the format at its start
    return QTextCursor(block).charFormat().foreground().color() == red ? Color::red : Color::normal;
  if (reds && others) return Color::mixed;
  return reds ? Color::red : Color::normal;
}

inline std::vector<LogLine> log_lines(const QTextEdit& log) {
  std::vector<LogLine> out;
  for (QTextBlock b = log.document()->firstBlock(); b.isValid(); b = b.next())
    out.push_back({b.text(), color_of(b)});
  return out;
}

// The last n lines of the log (all when fewer).
inline std::vector<LogLine> last_lines(const QTextEdit& log, std::size_t n) {
  std::vector<LogLine> all = log_lines(log);
  if (all.size() > n) all.erase(all.begin(), all.end() - static_cast<std::ptrdiff_t>(n));
  return all;
}

inline void PrintTo(const LogLine& l, std::ostream* os) {
  *os << "{\"" << l.text.toStdString() << "\", "
      << (l.paint_color == Color::red     ? "red"
          : l.paint_color == Color::mixed ? "mixed"
                                          : "normal")
      << "}";
}

}  // namespace tarvex::testing
