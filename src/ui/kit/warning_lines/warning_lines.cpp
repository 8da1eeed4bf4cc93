#include "ui/kit/warning_lines/warning_lines.h"

#include <QColor>
#include <QPalette>
#include <QStringList>
#include <QTextBlock>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <algorithm>

#include "base/visible_text.h"
#include "script/warning_lines.h"

namespace tarvex::ui {

bool is_table_line(QStringView line) {
  qsizetype i = 0;
  while (i < line.size() && line[i] == u' ') ++i;  // the indent of an output line
  for (; i < line.size(); ++i) {
    if (line[i] != u' ') continue;
    qsizetype end = i;
    while (end < line.size() && line[end] == u' ') ++end;
    if (end - i >= 2 && end < line.size()) return true;
    i = end;
  }
  return false;
}

namespace {

// Colors the lines from n0 on. With carry an indented line continues the
// colour of the line above (one pass over all of them); without, each line
// is a pass of its own.
void color_from(QTextEdit& log, int n0, bool force, bool carry) {
  QTextCharFormat red;
  red.setForeground(QColor(WARNING_COLOR));
  QTextCharFormat plain;
  plain.setForeground(log.palette().brush(QPalette::Text));
  bool is_red = false;
  for (QTextBlock block = log.document()->findBlockByNumber(std::max(0, n0)); block.isValid();
       block = block.next()) {
    const QString text = block.text();
    if (force || script::is_warning_line(text.toStdString())) is_red = true;
    else if (!carry || text.isEmpty() || text.front() != QChar(' ')) is_red = false;
    QTextCursor cursor(block);
    cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    cursor.mergeCharFormat(is_red ? red : plain);
  }
}

// Appends text and colors the lines it added. The line limit is lifted
// for the append, so that the new lines are coloured where they were noted;
// putting it back drops the top lines and leaves the rest as coloured.
void append(QTextEdit& log, const QString& text, bool force, bool carry) {
  QTextDocument* doc = log.document();
  const bool empty = doc->isEmpty();
  const int first = empty ? 0 : doc->blockCount();
  const int limit = doc->maximumBlockCount();
  if (limit > 0) doc->setMaximumBlockCount(0);
  // Control characters of a value are shown, never acted on; inserted as
  // plain text, never read as markup.
  const QString shown = QString::fromStdString(base::visible_controls(text.toStdString()));
  QTextCursor end(doc);
  end.movePosition(QTextCursor::End);
  end.beginEditBlock();
  bool fill_first = empty;  // an empty log is one empty line, which the first line fills
  for (const QString& line : shown.split(u'\n')) {
    QTextBlockFormat layout;
    layout.setNonBreakableLines(is_table_line(line));
    if (fill_first) end.setBlockFormat(layout);
    else end.insertBlock(layout, QTextCharFormat());
    fill_first = false;
    end.insertText(line, QTextCharFormat());
  }
  end.endEditBlock();
  color_from(log, first, force, carry);
  if (limit > 0) doc->setMaximumBlockCount(limit);
}

}  // namespace

void color_warnings(QTextEdit& log, int n0, bool force) { color_from(log, n0, force, true); }

void write_text(QTextEdit& log, const QString& text, bool force) {
  append(log, text, force, true);
}

void write_line(QTextEdit& log, const QStringList& lines) {
  if (lines.isEmpty()) return;
  const int limit = log.document()->maximumBlockCount();
  // Lines the limit would drop at once are never appended.
  const qsizetype skip = limit > 0 ? std::max<qsizetype>(0, lines.size() - limit) : 0;
  append(log, lines.mid(skip).join('\n'), false, false);
}

}  // namespace tarvex::ui
