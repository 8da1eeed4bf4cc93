#pragma once
// The data tables of the PDF report, laid out and painted by the writer
// itself. Qt's rich-text engine took about a third of a millisecond per row
// to read a table from HTML and lay it out, and as long again to paint it;
// tables make up nearly all of a long report. Here a row costs the measuring
// of its cells' texts and one drawn line of text per cell.
//
// The tables look as Qt lays out the same HTML (html.h). What the engine
// takes from the stylesheet (the cell fonts, text colors, fills and edges,
// the line height, where the first row starts and what follows the table)
// is read once from Qt's layout of a small table on the same paint device;
// the rest follows that engine's rules for a collapsed-border table one
// page wide:
// - a column is at least as wide as its widest word and at most as wide as
//   its widest text, each with the cell paddings, rounded up to a unit; the
//   columns start at their least, the width left over goes evenly to the
//   columns that can grow until they reach their most, and what is still
//   left is shared by all; widths are rounded to units, each carrying the
//   last one's rounding error;
// - a cell's text wraps at word boundaries (inside a word only when it is
//   wider than its column) and is aligned as its column is;
// - a row is as tall as its tallest cell: its lines at 1.35 times their
//   height, plus the paddings, rounded to a unit.
// Tests hold the geometry against Qt's layout of the same HTML.
//
// Lengths are in units of the paint device (1/150 inch on the PDF writer),
// from the top of the table's piece.
#include <QColor>
#include <QFont>
#include <QPaintDevice>
#include <QRawFont>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "report/pdf.h"
#include "report/document.h"

class QPainter;

namespace tarvex::report {

// Where one table's cells lie.
struct TableGeometry {
  // Cell edges: column c spans [column_edge[c], column_edge[c + 1]).
  std::vector<double> column_edge;
  // Row r (the header row first) spans [row_edge[r], row_edge[r + 1]).
  std::vector<double> row_edge;
  // The horizontal alignment of each column's body cells.
  std::vector<Qt::Alignment> alignment;
  // Cells whose text takes more than one line, as row * columns + column,
  // ascending.
  std::vector<std::size_t> wrapped;
  // Between the lines of the tallest cell of each row taller than a page:
  // where such a row may be cut, ascending.
  std::vector<double> line_cuts;
  // The piece: up to where the next piece starts.
  double height = 0;
  // Rows that stand above the body rows and are painted again at the top of
  // every page the table continues on: 1 with headers, else 0.
  int header_rows = 0;

  std::size_t rows() const { return row_edge.empty() ? 0 : row_edge.size() - 1; }
  std::size_t columns() const { return column_edge.empty() ? 0 : column_edge.size() - 1; }
};

// A table's geometry with its rows as runs of one height: what a table's
// pages need between its measuring and its painting, in a few hundred bytes
// for most tables however many rows they have (most rows are one line).
struct PackedGeometry {
  TableGeometry shape;  // all but its row edges
  double first_row = 0;
  std::vector<std::pair<std::size_t, double>> row_runs;  // rows, their height

  // About what it holds in memory.
  std::size_t bytes() const;
};

// Nothing when the row edges would not come back exactly as they are.
std::optional<PackedGeometry> packed(TableGeometry geometry);
TableGeometry unpacked(const PackedGeometry& packed);

class TableSetter {
 public:
  // Reads the look of data tables from Qt's layout of a sample table by
  // layouts (the report's own paint device, width and stylesheet).
  explicit TableSetter(const PdfLayouts& layouts);

  TableGeometry lay_out(const Table& table) const;

  // What pagination needs: the piece's height; a page may end between body
  // rows where ROWS_AT_A_SPLIT rows or more stand before and after; the
  // header band; and the table moves whole to the next page when it fits on
  // one.
  static PieceMeasure measure(const TableGeometry& geometry);

  // Paints the rows of table that lie in [from, to) of its piece, with that
  // stretch's top at height y of the page. A row cut by the stretch (one
  // taller than a page) is painted clipped to it.
  void paint(QPainter& painter, const Table& table, const TableGeometry& geometry, double y,
             double from, double to) const;

  // False when the sample table showed Qt laying tables out otherwise than
  // these rules (the report log says where): the tables are then still
  // drawn, by these rules.
  bool agrees_with_qt() const { return agrees_; }

 private:
  struct CellLook {
    QFont font;   // on the paint device
    QColor ink;   // text
    QColor edge;  // borders
    // The advances and glyphs of the printable ASCII characters, advances
    // in 1/64 units, glyph 0 for one the face lacks; used only when measured
    // (see added_width).
    QRawFont raw;
    std::array<std::int64_t, 128> advance{};
    std::array<quint32, 128> glyph{};
    bool measured = false;
    std::int64_t line_height = 0;  // one line of the face, 1.35 times, in 1/64 units
    double ascent = 0;
  };
  struct TextSize {
    std::int64_t least = 0, most = 0;  // widest word, whole text; 1/64 units
    bool empty = true;
  };

  // The width of an ASCII text as the sum of its characters' advances.
  std::optional<std::int64_t> added_width(const CellLook& look, const QString& text) const;
  // The same of a text of printable ASCII (shown_text's) held as bytes.
  std::optional<std::int64_t> added_width(const CellLook& look, std::string_view ascii) const;
  // anywhere: words may break anywhere (for the least width only).
  TextSize text_size(const CellLook& look, const QString& text, bool anywhere) const;
  // The columns' widths, 1/64 units, for the cell texts (row-major, the
  // header row first).
  std::vector<std::int64_t> column_widths(const std::vector<QString>& texts, std::size_t columns,
                                          bool anywhere) const;
  // Lines and height (1/64 units) of text in a column content_width wide.
  std::int64_t text_height(const CellLook& look, const QString& text, std::int64_t content_width,
                           int* lines, std::vector<std::int64_t>* line_ends = nullptr) const;
  // One cell's text laid out by Qt (non-ASCII or wrapped texts); only its
  // lines that meet clip, when it is valid.
  void paint_text(QPainter& painter, const CellLook& look, const QString& text,
                  Qt::Alignment alignment, bool wrapped, double left, double top, double width,
                  const QRectF& clip) const;
  void read_look(const PdfLayouts& layouts);

  QPaintDevice* device_;
  double width_;        // the table's width: the piece's text width
  double page_height_;  // the paint device's
  CellLook head_, body_;
  QColor head_fill_;
  std::array<QColor, 2> stripes_;  // even and odd body rows
  double edge_width_ = 0;          // units
  std::int64_t padding_ = 0;       // each side of a cell's text, its half edge included
  std::int64_t outer_edge_ = 0;    // the table's outer border, inside its width
  double first_row_ = 0;           // top of the first row
  double after_ = 0;               // below the last row, up to the next piece
  bool agrees_ = true;
};

// A text as the HTML shows it in a cell: runs of white space (blank, tab,
// line feed, carriage return, form feed) one blank, none at either end.
QString shown_text(std::string_view text);
QString shown_cell_text(const Cell& cell);
// shown_text into out, as bytes, when the text is all printable ASCII and
// white space (most cells: numbers, names); false otherwise.
bool ascii_shown_text(std::string_view text, std::string& out);
bool ascii_shown_cell_text(const Cell& cell, std::string& out);

}  // namespace tarvex::report
