#pragma once
// The one look of every table of the window. Data cells are white, or the
// colour the model gives them (soil swatches, error marks); a selected cell is
// never flooded with the selection colour. The current row shows only in its
// row-number cell (light blue), the current cell gets a thin dark frame and
// the header section of the current column turns light blue. Header titles
// are centered and wrap, and the header grows tall enough for the longest.
//
// Cell backgrounds are painted by the delegate, never by stylesheet rules for
// items, which would hide the model's colors. Because the table body is grey
// below the last row, every cell must be painted opaque: a column delegate a
// caller installs derives from CellPainter.
//
// Everything here uses only the view and its model, so a QTableView over any
// item model gets the same look as a QTableWidget. GUI thread only.
#include <array>
#include <optional>
#include <string_view>

#include <QHeaderView>
#include <QStyledItemDelegate>

class QTableView;

namespace tarvex::ui {

// First-column titles that mark a row-number column, compared after trimming
// and lower-casing: " Row " and "NO." are row numbers, "Nr" and "No (m)" not.
inline constexpr std::array<std::string_view, 5> ROW_NUMBER_LABELS = {"id", "#", "no.", "row",
                                                                      "no"};

// The row-number column of the view: 0 when the model's title of column 0 is
// one of ROW_NUMBER_LABELS, else none (also without a view, a model or
// columns). No other column is ever one. Asked anew at every paint, so a
// renamed title takes effect at the next repaint.
std::optional<int> row_number_column(const QTableView* view);

// The cell painter of the look, owned by its table. A subclass that replaces
// only createEditor paints the same way.
class CellPainter : public QStyledItemDelegate {
  Q_OBJECT

 public:
  explicit CellPainter(QTableView* table);

  // The model's background (else field_bg); over it, in the row-number
  // column, rownum_current for the current row and rownum_bg for the others
  // unless the model gives the cell a background; the content as the model
  // gives it, drawn as if unselected and unfocused; and, on the current cell, a 1 px
  // cell_focus frame along the inside of the cell, whether or not the table
  // has focus.
  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override;
};

// The horizontal header of the look, owned by its table: flat grid_head
// sections (grid_head_hi for the current column), a btn_border bottom line, a
// #C4C4C4 line on the right, the title centered and word-wrapped in the text
// colour. No sort indicator, icon or bold title; stylesheet rules for
// sections do not reach it.
class TableLookHeader : public QHeaderView {
  Q_OBJECT

 public:
  TableLookHeader(Qt::Orientation orientation, QTableView* table);

 protected:
  void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
  // The base size, made tall enough for the title wrapped at the section's
  // width less 12 px (at least 24 px) plus 10 px.
  QSize sectionSizeFromContents(int logicalIndex) const override;
};

// Replaces the table's horizontal header by a TableLookHeader that keeps, section by
// section, the old resize modes, the widths of interactive and fixed sections
// and the clickability; every other header setting takes the defaults of a
// new header. Does nothing when the header already is a TableLookHeader.
void install_table_header(QTableView* table);

// Gives the table the look, once: the header of install_table_header, a CellPainter
// as its item delegate (column delegates set before stay in force), and a
// repaint of the viewport and the header whenever the current cell of its
// present selection model moves. The table is marked with the property
// "table_look_applied". Returns false, changing nothing, when it had the look already.
// Builders set columns, resize modes and widths first and call this last.
bool install_table_look(QTableView* table);

}  // namespace tarvex::ui
