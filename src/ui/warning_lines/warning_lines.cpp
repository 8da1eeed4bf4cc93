#include "ui/warning_lines/warning_lines.h"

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

// Colours the lines from n0 on. With carry an indented line continues the
// colour of the line above (one pass over all of them); without, each line
// is a pass of its own.
void colour_from(QPlainTextEdit& log, int n0, bool paksa, bool carry) {
  QTextCharFormat red;
  red.setForeground(QColor(WARNA));
  QTextCharFormat plain;
  plain.setForeground(log.palette().brush(QPalette::Text));
  bool is_red = false;
  for (QTextBlock block = log.document()->findBlockByNumber(std::max(0, n0)); block.isValid();
       block = block.next()) {
    const QString text = block.text();
    if (paksa || script::is_warning_line(text.toStdString())) is_red = true;
    else if (!carry || text.isEmpty() || text.front() != QChar(' ')) is_red = false;
    QTextCursor cursor(block);
    cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    cursor.mergeCharFormat(is_red ? red : plain);
  }
}

// Appends text and colours the lines it added. The line limit is lifted
// for the append, so that the new lines are coloured where they were noted;
// putting it back drops the top lines and leaves the rest as coloured.
void append(QPlainTextEdit& log, const QString& text, bool paksa, bool carry) {
  QTextDocument* doc = log.document();
  const int first = doc->isEmpty() ? 0 : doc->blockCount();
  const int limit = doc->maximumBlockCount();
  if (limit > 0) doc->setMaximumBlockCount(0);
  // Control characters of a value are shown, never acted on.
  log.appendPlainText(QString::fromStdString(base::visible_controls(text.toStdString())));
  colour_from(log, first, paksa, carry);
  if (limit > 0) doc->setMaximumBlockCount(limit);
}

}  // namespace

void warnai(QPlainTextEdit& log, int n0, bool paksa) { colour_from(log, n0, paksa, true); }

void tulis(QPlainTextEdit& log, const QString& text, bool paksa) { append(log, text, paksa, true); }

void tulis_baris(QPlainTextEdit& log, const QStringList& lines) {
  if (lines.isEmpty()) return;
  const int limit = log.document()->maximumBlockCount();
  // Lines the limit would drop at once are never appended.
  const qsizetype skip = limit > 0 ? std::max<qsizetype>(0, lines.size() - limit) : 0;
  append(log, lines.mid(skip).join('\n'), false, false);
}

}  // namespace tarvex::ui
