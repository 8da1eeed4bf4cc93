#include "ui/kit/warning_lines/warning_lines.h"

#include <QColor>
#include <QPalette>
#include <QPlainTextEdit>
#include <QStringList>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>

#include "base/visible_text.h"
#include "script/warning_lines.h"

namespace tarvex::ui {

namespace {

// Colors the lines from n0 on. With carry an indented line continues the
// colour of the line above (one pass over all of them); without, each line
// is a pass of its own.
void color_from(QPlainTextEdit& log, int n0, bool force, bool carry) {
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
void append(QPlainTextEdit& log, const QString& text, bool force, bool carry) {
  QTextDocument* doc = log.document();
  const int first = doc->isEmpty() ? 0 : doc->blockCount();
  const int limit = doc->maximumBlockCount();
  if (limit > 0) doc->setMaximumBlockCount(0);
  // Control characters of a value are shown, never acted on.
  log.appendPlainText(QString::fromStdString(base::visible_controls(text.toStdString())));
  color_from(log, first, force, carry);
  if (limit > 0) doc->setMaximumBlockCount(limit);
}

}  // namespace

void color_warnings(QPlainTextEdit& log, int n0, bool force) { color_from(log, n0, force, true); }

void write_text(QPlainTextEdit& log, const QString& text, bool force) {
  append(log, text, force, true);
}

void write_line(QPlainTextEdit& log, const QStringList& lines) {
  if (lines.isEmpty()) return;
  const int limit = log.document()->maximumBlockCount();
  // Lines the limit would drop at once are never appended.
  const qsizetype skip = limit > 0 ? std::max<qsizetype>(0, lines.size() - limit) : 0;
  append(log, lines.mid(skip).join('\n'), false, false);
}

}  // namespace tarvex::ui
