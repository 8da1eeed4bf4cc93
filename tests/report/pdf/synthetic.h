#pragma once
// Small paginated documents for the measurement and repair tests, built
// block by block: page height H (1000 by default), width 600, no document
// margin and no paint device, so one document unit is one HTML pixel. Every
// document starts with an empty block (the layout ignores the top margin of
// a frame's first block, so nothing after it could be placed). A test
// puts a block where it needs it with place() and then reads where the
// layout really put it, so nothing depends on a font's metrics.
#include <QAbstractTextDocumentLayout>
#include <QImage>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextImageFormat>
#include <QTextLayout>
#include <QTextTable>
#include <QUrl>
#include <cmath>

#include "report/pdf_measure.h"

namespace tarvex::report::testing {

class Synthetic {
 public:
  explicit Synthetic(double page_height = 1000) {
    doc_.setUndoRedoEnabled(false);
    doc_.setDocumentMargin(0);
    doc_.setPageSize(QSizeF(600, page_height));
    doc_.addResource(QTextDocument::ImageResource, QUrl("synthetic:0"),
                     QImage(4, 4, QImage::Format_RGB32));
  }

  QTextDocument& doc() { return doc_; }
  double H() const { return doc_.pageSize().height(); }

  QTextBlock heading(int level, const QString& text) {
    QTextBlockFormat format;
    format.setHeadingLevel(level);
    return append(format, text);
  }
  QTextBlock paragraph(const QString& text) { return append(QTextBlockFormat(), text); }
  // A block of only white space, as the rule under a section heading.
  QTextBlock empty() { return append(QTextBlockFormat(), QString()); }
  // A paragraph with a forced page break before it, holding one no-break space.
  QTextBlock forced_break() {
    QTextBlockFormat format;
    format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    return append(format, QString(QChar(0x00A0)));
  }
  // A block holding one inline picture height units high.
  QTextBlock image(double height) {
    QTextBlock block = append(QTextBlockFormat(), QString());
    QTextCursor cursor(block);
    QTextImageFormat format;
    format.setName("synthetic:0");
    format.setWidth(200);
    format.setHeight(height);
    cursor.insertImage(format);
    return block;
  }
  QTextBlock caption(int figure) { return paragraph(QString("Figure %1. A figure").arg(figure)); }
  // A table of rows by columns with header_rows repeated header rows; every
  // cell holds its row and column. cell_padding 2, no border.
  QTextTable* table(int rows, int columns, int header_rows, double bottom_margin = 0) {
    QTextCursor cursor(&doc_);
    cursor.movePosition(QTextCursor::End);
    QTextTableFormat format;
    format.setHeaderRowCount(header_rows);
    format.setCellPadding(2);
    format.setCellSpacing(0);
    format.setBorder(0);
    format.setMargin(0);
    format.setBottomMargin(bottom_margin);
    QTextTable* table = cursor.insertTable(rows, columns, format);
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < columns; ++c)
        table->cellAt(r, c).firstCursorPosition().insertText(QString("r%1c%2").arg(r).arg(c));
    return table;
  }

  QRectF rect(const QTextBlock& block) const {
    return doc_.documentLayout()->blockBoundingRect(block);
  }
  double top(const QTextBlock& block) const { return rect(block).top(); }
  double bottom(const QTextBlock& block) const { return rect(block).bottom(); }
  double line_top(const QTextBlock& block) const { return first_line_top(doc_, block); }

  // Moves block down (or up) by its top margin so that its rectangle's top
  // lies at y. The block must fit below y on its page for the layout to keep
  // it there; tests check where it landed.
  void place(const QTextBlock& block, double y) { shift(block, y - top(block)); }
  // Moves block by dy through its top margin.
  void shift(const QTextBlock& block, double dy) {
    QTextBlockFormat format = block.blockFormat();
    format.setTopMargin(format.topMargin() + dy);
    QTextCursor(block).setBlockFormat(format);
  }

 private:
  QTextBlock append(const QTextBlockFormat& format, const QString& text) {
    QTextCursor cursor(&doc_);
    cursor.movePosition(QTextCursor::End);
    cursor.insertBlock(format, QTextCharFormat());
    cursor.insertText(text);
    return cursor.block();
  }

  QTextDocument doc_;
};

}  // namespace tarvex::report::testing
