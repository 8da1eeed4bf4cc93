/*
 * Computes the geometry of report tables and paints vertical stretches of them directly with
 * QPainter, without building a Qt text table for each. On construction, a small sample table is
 * laid out by Qt, and its fonts, paddings, colors and character advances are read into members
 * that the later steps share. The sample is then laid out by this code too, and agrees_ turns
 * false where the two differ. Laying out yields column and row edges; measuring turns them into
 * places where a page may cut; painting draws the part between two heights from the same edges and
 * advances. Row edges can also be packed into runs of equal heights and restored exactly.
 */
#include "report/pdf_table.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QLineF>
#include <QPainter>
#include <QPen>
#include <QRawFont>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextFrame>
#include <QTextLayout>
#include <QTextTable>
#include <algorithm>
#include <cmath>
#include <limits>

#include "report/atomic_output.h"
#include "report/html.h"
#include "report/pdf_measure.h"
#include "report/plan.h"
#include "report/qt_text.h"

namespace tarvex::report {

namespace {

// Lengths as Qt's text layout keeps them: whole 64ths of a unit.
using Fixed = std::int64_t;
constexpr Fixed UNIT = 64;
// Marks a column in which no text has been met yet. It has to be tested for before any sum, since
// adding a padding to it would overflow.
constexpr Fixed UNBOUNDED = std::numeric_limits<Fixed>::max();

Fixed fixed(double x) { return Fixed(x * 64); }  // cut toward zero, as Qt does
double real(Fixed v) { return double(v) / 64; }
// To the nearest whole unit, halves upward: 96 (1.5 units) gives 128, 95 gives 64.
Fixed round_unit(Fixed v) { return (v + 32) & ~Fixed(63); }
// To the next whole unit, leaving whole ones alone: 65 gives 128, 64 stays 64.
Fixed round_up_unit(Fixed v) { return (v + 63) & ~Fixed(63); }

// A laid-out line's box: its height rounded up to a unit, times the line
// height.
Fixed line_box(const QTextLine& line) {
  // Rounding up comes before the percentage: a line of 12.3 units counts as 13, and the scaled
  // result is then cut to 64ths without being rounded to a unit again.
  const double raw = std::ceil(line.ascent() + line.descent() + line.leading());
  return fixed(raw * BODY_LINE_HEIGHT_PERCENT / 100.0);
}

// Absorbs rounding in the cut positions passed to paint. It is far smaller than a 64th of a unit,
// so it cannot take in a row that really lies outside.
constexpr double ROW_EDGE_TOLERANCE = 1e-6;

// Breaking anywhere serves the working out of column widths; heights and painting use word
// boundaries and split a word when it does not fit.
QTextOption text_option(Qt::Alignment alignment, bool anywhere) {
  QTextOption option(alignment);
  option.setWrapMode(anywhere ? QTextOption::WrapAnywhere
                              : QTextOption::WrapAtWordBoundaryOrAnywhere);
  return option;
}

// Printable ASCII: texts of these characters are measured by adding their
// advances (the report text is not shaped, and its face has no kerning table
// that Qt applies unshaped: the sample check in read_look holds it).
bool ascii_text(const QString& text) {
  for (const QChar ch : text)
    if (ch.unicode() < 0x20 || ch.unicode() > 0x7E) return false;
  return true;
}

// Texts of one word without a line break opportunity, whose widest word is
// the whole text: digits, letters, '.', ',', '+' and '%', and '-' before a
// digit (a minus sign, an exponent's sign). Numbers, mostly.
bool unbreakable_text(const QString& text) {
  const qsizetype n = text.size();
  for (qsizetype i = 0; i < n; ++i) {
    const char16_t c = text.at(i).unicode();
    if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '.' ||
        c == ',' || c == '+' || c == '%')
      continue;
    // So "1.25e-05" passes, while "t-z" and a trailing "-" do not and are left to the layout.
    if (c == '-' && i + 1 < n && text.at(i + 1).isDigit()) continue;
    return false;
  }
  return true;
}

// Any other word means left.
Qt::Alignment alignment_flag(std::string_view word) {
  if (word == "right") return Qt::AlignRight;
  if (word == "center") return Qt::AlignHCenter;
  return Qt::AlignLeft;
}

// The white space that HTML collapses. A no-break space is not among it and stays in the text.
bool is_ascii_space(char16_t c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}


}  // namespace

QString shown_text(std::string_view raw) {
  // Most texts are short ASCII: no UTF-8 decoding, one allocation at most.
  std::string ascii;
  if (ascii_shown_text(raw, ascii)) return QString::fromLatin1(ascii.data(), qsizetype(ascii.size()));
  const QString text = qs(raw);
  QString out;
  out.reserve(text.size());
  bool space = false;
  for (const QChar ch : text) {
    if (is_ascii_space(ch.unicode())) {
      // Only notes that a blank is due. It is written before the next visible character, so
      // stretches shrink to one blank and white space at either end disappears.
      space = !out.isEmpty();
      continue;
    }
    if (space) out += QLatin1Char(' ');
    space = false;
    out += ch;
  }
  return out;
}

QString shown_cell_text(const Cell& cell) {
  std::string ascii;
  if (ascii_shown_cell_text(cell, ascii))
    return QString::fromLatin1(ascii.data(), qsizetype(ascii.size()));
  return shown_text(cell_text(cell));
}

// A number's text and a plain string are read where they lie in the cell; the other kinds go
// through cell_text.
bool ascii_shown_cell_text(const Cell& cell, std::string& out) {
  if (const auto* n = std::get_if<Num>(&cell)) return ascii_shown_text(n->text, out);
  if (const auto* s = std::get_if<std::string>(&cell)) return ascii_shown_text(*s, out);
  return ascii_shown_text(cell_text(cell), out);
}

// Collapses white space as shown_text does. On false, out holds just the part before the character
// that failed and must not be used.
bool ascii_shown_text(std::string_view raw, std::string& out) {
  out.clear();
  bool space = false;
  for (const char ch : raw) {
    // Plain char may be signed; without the cast, bytes of UTF-8 sequences could turn negative and
    // escape the upper bound below.
    const auto code = static_cast<unsigned char>(ch);
    if (is_ascii_space(code)) {
      space = !out.empty();
      continue;
    }
    if (code < 0x20 || code > 0x7E) return false;
    if (space) out += ' ';
    space = false;
    out += ch;
  }
  return true;
}

// Counts the elements held, not the spare capacity of the vectors.
std::size_t PackedGeometry::bytes() const {
  const TableGeometry& g = shape;
  return sizeof(*this) + sizeof(double) * (g.column_edge.size() + g.line_cuts.size()) +
         sizeof(Qt::Alignment) * g.alignment.size() + sizeof(std::size_t) * g.wrapped.size() +
         sizeof(row_runs[0]) * row_runs.size();
}

std::optional<PackedGeometry> packed(TableGeometry geometry) {
  PackedGeometry p;
  // The edges are taken out before the rest of the geometry moves into shape, which keeps
  // everything but them.
  std::vector<double> edges = std::move(geometry.row_edge);
  p.shape = std::move(geometry);
  p.shape.row_edge = {};
  if (edges.empty()) return p;
  p.first_row = edges.front();
  // Edges 10, 30, 50, 75 become first_row 10 and the runs (2, 20) and (1, 25). A lone edge makes
  // no run, so the comparison at the end turns it down.
  for (std::size_t r = 0; r + 1 < edges.size(); ++r) {
    const double height = edges[r + 1] - edges[r];
    if (!p.row_runs.empty() && p.row_runs.back().second == height) ++p.row_runs.back().first;
    else p.row_runs.emplace_back(1, height);
  }
  // Heights are whole 64ths of a unit and add up exactly; anything else
  // is not packed rather than moved by a rounding.
  if (unpacked(p).row_edge != edges) return std::nullopt;
  return p;
}

TableGeometry unpacked(const PackedGeometry& p) {
  TableGeometry g = p.shape;
  if (p.row_runs.empty()) return g;
  std::size_t rows = 0;
  for (const auto& run : p.row_runs) rows += run.first;
  g.row_edge.reserve(rows + 1);
  // Heights are added one by one, as lay_out adds them; a product of count and height would be a
  // different calculation from the one being reproduced.
  double y = p.first_row;
  g.row_edge.push_back(y);
  for (const auto& [count, height] : p.row_runs) {
    for (std::size_t r = 0; r < count; ++r) {
      y += height;
      g.row_edge.push_back(y);
    }
  }
  return g;
}

TableSetter::TableSetter(const PdfLayouts& layouts) { read_look(layouts); }

// The text's width on one line as the sum of its advances, or nothing when the caller has to ask a
// text layout instead.
std::optional<Fixed> TableSetter::added_width(const CellLook& look, const QString& text) const {
  if (!look.measured || !ascii_text(text)) return std::nullopt;
  Fixed sum = 0;
  for (const QChar ch : text) {
    if (look.glyph[ch.unicode()] == 0) return std::nullopt;  // from another face
    sum += look.advance[ch.unicode()];
  }
  return sum;
}

// Takes text that ascii_shown_text has accepted, so just the upper bound is tested before the
// tables are indexed.
std::optional<Fixed> TableSetter::added_width(const CellLook& look, std::string_view ascii) const {
  if (!look.measured) return std::nullopt;
  Fixed sum = 0;
  for (const char ch : ascii) {
    const auto code = static_cast<unsigned char>(ch);
    if (code > 0x7E || look.glyph[code] == 0) return std::nullopt;
    sum += look.advance[code];
  }
  return sum;
}

// least is the widest piece that cannot be broken, most the width on a single line. An empty text
// keeps its initial sizes and is marked empty, so that it does not set a column's widest.
TableSetter::TextSize TableSetter::text_size(const CellLook& look, const QString& text,
                                             bool anywhere) const {
  TextSize size;
  if (text.isEmpty()) return size;
  size.empty = false;
  const std::optional<Fixed> added = added_width(look, text);
  // Nothing in such a text can break, so both widths are the sum and the costly layout is skipped.
  if (added && (anywhere ? text.size() == 1 : unbreakable_text(text))) {
    size.least = size.most = *added;
    return size;
  }
  QTextLayout layout(text, look.font, device_);
  layout.setTextOption(text_option(Qt::AlignLeft, anywhere));
  layout.beginLayout();
  // The line width is far beyond any page, so nothing wraps for lack of room: maximumWidth is then
  // the unwrapped width and minimumWidth that of the widest unbreakable piece.
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine())
    line.setLineWidth(1e9);
  layout.endLayout();
  size.least = fixed(layout.minimumWidth());
  size.most = added ? *added : fixed(layout.maximumWidth());
  return size;
}

// Returns the height of the text without cell padding. line_ends receives the bottom of each line,
// counted from the text's top, but stays untouched when the text is empty or its added advances
// fit the width.
Fixed TableSetter::text_height(const CellLook& look, const QString& text, Fixed content_width,
                               int* lines, std::vector<Fixed>* line_ends) const {
  *lines = 1;
  if (text.isEmpty()) return look.line_height;
  if (const std::optional<Fixed> added = added_width(look, text); added && *added <= content_width)
    return look.line_height;
  QTextLayout layout(text, look.font, device_);
  layout.setTextOption(text_option(Qt::AlignLeft, false));
  layout.beginLayout();
  Fixed height = 0;
  int count = 0;
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    line.setLineWidth(real(content_width));
    height += line_box(line);
    if (line_ends) line_ends->push_back(height);
    ++count;
  }
  layout.endLayout();
  // A cell whose layout yields no line still takes the room of one.
  if (count == 0) return look.line_height;
  *lines = count;
  return height;
}

// Expects texts row by row with the header first, and at least one column. Each column gets its
// least width, then the spare width is handed out up to what its widest text wants.
std::vector<Fixed> TableSetter::column_widths(const std::vector<QString>& texts,
                                              std::size_t columns, bool anywhere) const {
  const std::size_t rows = texts.size() / columns;
  const Fixed paddings = 2 * padding_;
  std::vector<Fixed> least(columns, UNIT), most(columns, UNBOUNDED);
  for (std::size_t r = 0; r < rows; ++r) {
    for (std::size_t c = 0; c < columns; ++c) {
      const TextSize size = text_size(r == 0 ? head_ : body_, texts[r * columns + c], anywhere);
      // The least width keeps growing over the rows; starting from one unit, it leaves even an
      // empty column with some width.
      least[c] = round_up_unit(std::max(least[c], size.least + paddings));
      Fixed widest = most[c];
      if (!size.empty)
        widest =
            widest == UNBOUNDED ? size.most + paddings : std::max(widest, size.most + paddings);
      // No text so far in this column, so there is no widest to raise.
      if (widest == UNBOUNDED) continue;
      most[c] = std::max(least[c], round_up_unit(widest));
    }
  }

  std::vector<Fixed> widths = least;
  // The width that remains for the columns beyond their least widths; at zero or below, nothing is
  // handed out and the table may exceed the page.
  Fixed left = fixed(width_) - 2 * outer_edge_;
  for (Fixed w : least) left -= w;
  if (left > 0) {
    std::vector<std::size_t> growing;
    for (std::size_t c = 0; c < columns; ++c)
      if (most[c] != UNBOUNDED) growing.push_back(c);
    // Each column is offered an equal share of what is left, and what it does not want passes on.
    // With 100 units left and wants of 20 and 200, the first is offered 50 and takes 20, and the
    // second gets the remaining 80. Further rounds serve columns that came before a modest one.
    for (Fixed last = left; left > 0; last = left) {
      for (std::size_t k = 0; k < growing.size(); ++k) {
        const std::size_t c = growing[k];
        const Fixed w = std::min(most[c] - widths[c], left / Fixed(growing.size() - k));
        widths[c] += w;
        left -= w;
      }
      // Either each column has what it wants or the shares have come down to zero; without this
      // the loop would not end.
      if (left == last) break;
    }
    // The table is one page wide: what no column wants is shared by all.
    if (left > 0)
      for (Fixed& w : widths) w += left / Fixed(columns);
  }
  Fixed error = 0;
  for (Fixed& w : widths) {
    const Fixed exact = w;
    // What rounding added to one column comes off the next before that is rounded: three columns
    // of 10.5 units become 11, 10 and 11.
    w = round_unit(w - error);
    error = w - exact;
  }
  return widths;
}

// Needs the members that read_look fills. Positions are sums of fixed lengths converted to double,
// so the edges painted are the ones that were measured.
TableGeometry TableSetter::lay_out(const Table& table) const {
  TableGeometry g;
  const std::size_t columns = table.headers.size();
  if (columns == 0) return g;  // no columns, no cells: nothing to show
  g.header_rows = 1;
  const std::size_t rows = table.rows.size() + 1;
  for (std::string_view word : alignment_of(table.headers, table.rows))
    g.alignment.push_back(alignment_flag(word));

  std::vector<QString> texts(rows * columns);
  for (std::size_t c = 0; c < columns; ++c) texts[c] = shown_text(table.headers[c]);
  for (std::size_t r = 1; r < rows; ++r) {
    const Row& row = table.rows[r - 1];
    // A row shorter than the headers leaves empty texts in the missing columns, and cells beyond
    // the headers are ignored.
    for (std::size_t c = 0; c < columns && c < row.size(); ++c)
      texts[r * columns + c] = shown_cell_text(row[c]);
  }

  std::vector<Fixed> widths = column_widths(texts, columns, false);
  Fixed total = 0;
  for (Fixed w : widths) total += w;
  // Words too wide for the page between them: the widths are worked out
  // again as if words could break anywhere (the cells still wrap at word
  // boundaries where they can).
  if (total > fixed(width_)) widths = column_widths(texts, columns, true);

  g.column_edge.resize(columns + 1);
  Fixed x = outer_edge_;
  for (std::size_t c = 0; c < columns; ++c) {
    g.column_edge[c] = real(x);
    x += widths[c];
  }
  g.column_edge[columns] = real(x);

  const Fixed paddings = 2 * padding_;
  g.row_edge.resize(rows + 1);
  double y = first_row_;
  for (std::size_t r = 0; r < rows; ++r) {
    const CellLook& look = r == 0 ? head_ : body_;
    Fixed tallest = 0;
    std::size_t tallest_cell = 0;
    for (std::size_t c = 0; c < columns; ++c) {
      const std::size_t i = r * columns + c;
      int lines = 1;
      const Fixed height = text_height(look, texts[i], widths[c] - paddings, &lines);
      // Cells are visited row by row, so wrapped comes out ascending, which the binary search in
      // paint relies on.
      if (lines > 1) g.wrapped.push_back(i);
      // Has to come before the next line, which raises tallest to the value compared here.
      if (round_unit(height + paddings) > tallest) tallest_cell = c;
      tallest = std::max(tallest, round_unit(height + paddings));
    }
    g.row_edge[r] = y;
    // No page can hold such a row whole, so it may be cut after any line of its tallest cell. For
    // a row at 100 with a padding of 4 and lines ending at 16 and 32, the cuts are 120 and 136.
    if (real(tallest) > page_height_) {
      std::vector<Fixed> ends;
      int lines = 1;
      text_height(look, texts[r * columns + tallest_cell], widths[tallest_cell] - paddings, &lines,
                  &ends);
      for (const Fixed end : ends) g.line_cuts.push_back(y + real(padding_ + end));
    }
    y += real(tallest);
  }
  g.row_edge[rows] = y;
  g.height = y + after_;
  return g;
}

// Turns edges into what page placement needs: the total height, the header stretch to repeat and
// the heights where the table may be cut.
PieceMeasure TableSetter::measure(const TableGeometry& g) {
  PieceMeasure m;
  m.height = g.height;
  m.whole = true;
  const std::size_t rows = g.rows();
  const std::size_t header = std::size_t(g.header_rows);
  // A table of nothing but a header has no body to carry over, so it offers no header to repeat.
  if (header > 0 && rows > header) {
    m.header_from = 0;
    m.header_to = g.row_edge[header];
  }
  // Keeps at least ROWS_AT_A_SPLIT body rows on both sides of a cut. If that were 2, a header with
  // 5 body rows could be cut above rows 3 and 4, counting the header as 0.
  for (std::size_t r = header + ROWS_AT_A_SPLIT; r + ROWS_AT_A_SPLIT <= rows; ++r)
    m.cuts.push_back(g.row_edge[r]);
  m.line_cuts = g.line_cuts;
  return m;
}

// Lays one cell's text out again and draws it. The line boxes are stacked as in text_height, so
// the lines land where the row's height allowed for them.
void TableSetter::paint_text(QPainter& painter, const CellLook& look, const QString& text,
                             Qt::Alignment alignment, bool wrapped, double left, double top,
                             double width, const QRectF& clip) const {
  QTextLayout layout(text, look.font, device_);
  layout.setTextOption(text_option(alignment, false));
  layout.beginLayout();
  Fixed y = 0;
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    line.setLineWidth(width);
    line.setPosition(QPointF(0, real(y)));
    y += line_box(line);
    // The text was measured as one line, so a second one, should the layout make it, would fall
    // outside the row.
    if (!wrapped) break;
  }
  layout.endLayout();
  // A line outside the clip would still put its text into the PDF: each is
  // drawn on the page that holds its baseline.
  for (int i = 0; i < layout.lineCount(); ++i) {
    const QTextLine line = layout.lineAt(i);
    const double baseline = top + line.y() + line.ascent();
    if (clip.isValid() && (baseline < clip.top() || baseline >= clip.bottom())) continue;
    // draw adds the line's own position, so the same origin serves every line.
    line.draw(&painter, QPointF(left, top));
  }
}

// Draws the rows between the heights from and to of the table, with from landing at y on the
// painter. Fills come first, then edges, then text, so that later layers stay visible.
void TableSetter::paint(QPainter& painter, const Table& table, const TableGeometry& g, double y,
                        double from, double to) const {
  const std::size_t rows = g.rows(), columns = g.columns();
  if (rows == 0 || columns == 0) return;
  // Skips the rows that end at or above from.
  std::size_t first = 0;
  while (first < rows && g.row_edge[first + 1] <= from + ROW_EDGE_TOLERANCE) ++first;
  // end is one past the last row that starts above to.
  std::size_t end = first;
  while (end < rows && g.row_edge[end] < to - ROW_EDGE_TOLERANCE) ++end;
  if (first >= end) return;
  const std::size_t header = std::size_t(g.header_rows);
  // True when the stretch begins or ends inside a row; clipping and the per-line tests below are
  // needed in that case alone.
  const bool cut =
      g.row_edge[first] < from - ROW_EDGE_TOLERANCE || g.row_edge[end] > to + ROW_EDGE_TOLERANCE;
  const double left = g.column_edge.front(), right = g.column_edge.back();

  painter.save();
  // From here on the drawing uses the table's own coordinates, the clip included, which is why the
  // translation comes first.
  painter.translate(0, y - from);
  if (cut) painter.setClipRect(QRectF(0, from, width_, to - from));
  // Fills, one call per color; white is the page's own.
  std::vector<std::pair<QColor, std::vector<QRectF>>> fills;
  for (std::size_t r = first; r < end; ++r) {
    // The stripe follows the row's place in the whole body, so the pattern runs on across pages.
    const QColor& fill = r < header ? head_fill_ : stripes_[(r - header) % 2];
    if (fill == QColor(Qt::white)) continue;
    auto same =
        std::find_if(fills.begin(), fills.end(), [&](const auto& f) { return f.first == fill; });
    // Inserting can move the vector's storage, so the iterator is taken from the insertion.
    if (same == fills.end()) same = fills.insert(fills.end(), {fill, {}});
    same->second.emplace_back(left, g.row_edge[r], right - left, g.row_edge[r + 1] - g.row_edge[r]);
  }
  painter.setPen(Qt::NoPen);
  for (const auto& [color, rects] : fills) {
    painter.setBrush(color);
    painter.drawRects(rects.data(), int(rects.size()));
  }
  painter.setBrush(Qt::NoBrush);
  // Edges: the body's first, then the header's, which wins where they meet.
  std::vector<QLineF> lines;
  auto edges = [&](std::size_t a, std::size_t b, const QColor& color) {
    // A stretch of header rows only, or of body rows only, leaves the other range empty.
    if (a >= b) return;
    lines.clear();
    for (std::size_t r = a; r <= b; ++r)
      lines.emplace_back(left, g.row_edge[r], right, g.row_edge[r]);
    for (const double x : g.column_edge) lines.emplace_back(x, g.row_edge[a], x, g.row_edge[b]);
    QPen pen(color);
    pen.setWidthF(edge_width_);
    // Square caps extend each line by half its width, which closes the corners where lines meet.
    pen.setCapStyle(Qt::SquareCap);
    painter.setPen(pen);
    painter.drawLines(lines.data(), int(lines.size()));
  };
  // With one header row, first 0 and end 5, the body's edges run from 1 to 5 and the header's from
  // 0 to 1; edge 1 is drawn by both.
  edges(std::max(first, header), end, body_.edge);
  edges(first, std::min(end, header), head_.edge);

  // Texts of one line in the face's own glyphs go into one glyph run per
  // look, placed by the advances that measured them; the PDF writer then
  // sets up its text state once for all of them. Others are laid out one by
  // one.
  struct Run {
    QList<quint32> glyphs;
    QList<QPointF> positions;
  };
  Run runs[2];
  std::string ascii;  // a cell's text, when it is printable ASCII
  const double pad = real(padding_);
  for (std::size_t r = first; r < end; ++r) {
    const bool head = r < header;
    const CellLook& look = head ? head_ : body_;
    Run& run = runs[head ? 0 : 1];
    const Row* row = head ? nullptr : &table.rows[r - header];
    for (std::size_t c = 0; c < columns; ++c) {
      const std::size_t i = r * columns + c;
      ascii.clear();
      // A cell missing from a short row counts as plain and empty, so it is skipped before row is
      // indexed with c.
      const bool plain = head ? ascii_shown_text(table.headers[c], ascii)
                              : c >= row->size() || ascii_shown_cell_text((*row)[c], ascii);
      if (plain && ascii.empty()) continue;
      const Qt::Alignment alignment = head ? Qt::AlignHCenter : g.alignment[c];
      const bool wrapped = std::binary_search(g.wrapped.begin(), g.wrapped.end(), i);
      const double cell_left = g.column_edge[c] + pad;
      const double cell_top = g.row_edge[r] + pad;
      const double width = g.column_edge[c + 1] - g.column_edge[c] - 2 * pad;
      // Wrapped cells and those with other characters go through paint_text; nothing here sends
      // them there.
      const std::optional<Fixed> added =
          plain && !wrapped ? added_width(look, ascii) : std::nullopt;
      if (!added) {
        const QString text = head ? shown_text(table.headers[c]) : shown_cell_text((*row)[c]);
        painter.setFont(look.font);
        painter.setPen(look.ink);
        paint_text(
            painter, look, text, alignment, wrapped, cell_left, cell_top, width,
            cut ? QRectF(0, from + CLIP_INSET, width_, to - from - 2 * CLIP_INSET) : QRectF());
        continue;
      }
      // A row a page cuts shows each line of text on one page only.
      const double baseline = cell_top + look.ascent;
      if (cut && (baseline < from + CLIP_INSET || baseline >= to - CLIP_INSET)) continue;
      // With a width of 50 units and a text of 20, room is 30: right-aligned text starts at 30,
      // centered text at 15, left-aligned text at 0.
      const Fixed room = fixed(width) - *added;
      Fixed x = 0;
      if (alignment & Qt::AlignRight) x = room;
      else if (alignment & Qt::AlignHCenter) x = room / 2;
      for (const char ch : ascii) {
        const auto code = static_cast<unsigned char>(ch);
        // The positions use the same advances that added_width summed, so aligned text ends where
        // it was measured to end.
        run.glyphs.push_back(look.glyph[code]);
        run.positions.emplace_back(cell_left + real(x), baseline);
        x += look.advance[code];
      }
    }
  }
  for (int k = 0; k < 2; ++k) {
    if (runs[k].glyphs.empty()) continue;
    const CellLook& look = k == 0 ? head_ : body_;
    QGlyphRun glyph_run;
    glyph_run.setRawFont(look.raw);
    glyph_run.setGlyphIndexes(runs[k].glyphs);
    glyph_run.setPositions(runs[k].positions);
    // A glyph run carries no color; it takes the painter's pen, left at another color by the edges
    // or by the other look.
    painter.setPen(look.ink);
    painter.drawGlyphRun(QPointF(0, 0), glyph_run);
  }
  // Undoes the translation and the clip, so the caller's painter is as it was.
  painter.restore();
}

// Fills the members in the order they depend on each other: device and page size, the looks,
// paddings and edges, then the two checks against Qt.
void TableSetter::read_look(const PdfLayouts& layouts) {
  // Two columns, a header and both stripes; the second column's words wrap
  // in none of it.
  const Table sample{"",
                     {"Depth", "Sample"},
                     {{Num{1.0, "1"}, std::string("a b")}, {Num{2.0, "2"}, std::string("c")}}};
  const std::unique_ptr<QTextDocument> doc = layouts.lay_out(table_html(sample));
  device_ = doc->documentLayout()->paintDevice();
  width_ = doc->textWidth();
  // Without a device the height is so large that no row counts as taller than a page.
  page_height_ = device_ ? device_->height() : 1e300;
  const double scale = units_per_pixel(device_);
  const QAbstractTextDocumentLayout& layout = *doc->documentLayout();
  QTextTable* qt_table = nullptr;
  for (QTextFrame* frame : doc->rootFrame()->childFrames())
    if ((qt_table = qobject_cast<QTextTable*>(frame))) break;
  // Without the expected three rows and two columns there is nothing reliable to read, so the
  // looks stay unread and agrees_ records it.
  if (!qt_table || qt_table->rows() != 3 || qt_table->columns() != 2) {
    agrees_ = false;
    qCWarning(report_log) << "The sample report table was not laid out as a table.";
    return;
  }

  auto cell_look = [&](int row, CellLook& look, QColor& fill) {
    const QTextTableCell cell = qt_table->cellAt(row, 0);
    QTextCursor cursor = cell.firstCursorPosition();
    // A cursor reports the format of the character before it, so it has to step past the cell's
    // first character.
    cursor.movePosition(QTextCursor::NextCharacter);
    const QTextCharFormat chars = cursor.charFormat();
    QFont font = chars.font().resolve(doc->defaultFont());
    font.setStyleStrategy(QFont::PreferNoShaping);  // as all report text (pdf.h)
    look.font = QFont(font, device_);
    look.ink =
        chars.foreground().style() == Qt::NoBrush ? QColor(Qt::black) : chars.foreground().color();
    const QTextTableCellFormat format = cell.format().toTableCellFormat();
    fill = format.background().color();
    look.edge = format.topBorderBrush().color();
    edge_width_ = format.topBorder() * scale;
    const QTextLine line = cell.firstCursorPosition().block().layout()->lineAt(0);
    look.line_height = line_box(line);
    look.ascent = line.ascent();
    const QFontMetricsF metrics(look.font, device_);
    look.raw = QRawFont::fromFont(look.font);
    for (char16_t ch = 0x20; ch <= 0x7E; ++ch) {
      const QString one(QChar{ch});
      look.advance[ch] = fixed(metrics.horizontalAdvance(one));
      const QList<quint32> glyphs = look.raw.glyphIndexesForString(one);
      // Anything but exactly one glyph is stored as 0, the missing glyph, which makes added_width
      // decline texts with that character.
      look.glyph[ch] = glyphs.size() == 1 ? glyphs.front() : 0;
    }
    look.measured = look.raw.isValid();
  };
  cell_look(0, head_, head_fill_);
  cell_look(1, body_, stripes_[0]);
  // This second reading is needed for the other stripe's fill; the rest of body_ is simply read
  // again from row 2.
  cell_look(2, body_, stripes_[1]);

  const Fixed half_edge = fixed(edge_width_ / 2);
  // Half of the edge line lies inside the cell, so it counts as padding between the grid line and
  // the text.
  padding_ = fixed(qt_table->format().cellPadding() * scale) + half_edge;
  outer_edge_ = round_unit(half_edge);
  const QTextBlock first_cell = qt_table->cellAt(0, 0).firstCursorPosition().block();
  // Qt gives the top of the first cell's text; taking the padding off yields the top of the row.
  first_row_ = layout.blockBoundingRect(first_cell).top() - real(padding_);

  // Adding advances must give what the layout gives, else nothing is
  // measured so.
  for (CellLook* look : {&head_, &body_}) {
    if (!look->measured) continue;
    for (const char* probe : {"-0.0123456789", "1.25e-05", "Sample", "1912.8", "+7%", "Case 12",
                              "AVA To Wa yT", "t-z law (kPa) / [x] {y} ~!@#$^&*_=|;:'\"<>?"}) {
      const QString text = QString::fromLatin1(probe);
      QTextLayout exact(text, look->font, device_);
      exact.beginLayout();
      exact.createLine().setLineWidth(1e9);
      exact.endLayout();
      // A probe with a character of another face is measured by the layout
      // wherever it stands, so it has nothing to agree with.
      const std::optional<Fixed> added = added_width(*look, text);
      if (added && *added != fixed(exact.maximumWidth())) {
        // From now on added_width returns nothing for this look, so its texts are measured and
        // painted through a text layout.
        look->measured = false;
        qCWarning(report_log) << "Report table texts are measured one at a time: adding advances"
                              << "gives" << real(*added) << "for" << text
                              << "where the layout gives" << exact.maximumWidth();
        break;
      }
    }
  }

  // Has to follow the readings above, which lay_out uses. Just the edges of this result are used,
  // since its total height depends on after_, worked out next.
  const TableGeometry mine = lay_out(sample);
  // What the document holds below the table's last row, added to the height of later tables.
  after_ = layout.documentSize().height() - mine.row_edge.back();
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 2; ++c) {
      const QRectF qt_rect =
          layout.blockBoundingRect(qt_table->cellAt(r, c).firstCursorPosition().block());
      const double x = mine.column_edge[std::size_t(c)] + real(padding_);
      const double top = mine.row_edge[std::size_t(r)] + real(padding_);
      // The tolerance lets a difference of one 64th (0.0156) pass, but not two (0.0313).
      if (std::abs(qt_rect.left() - x) > 0.02 || std::abs(qt_rect.top() - top) > 0.02) {
        agrees_ = false;
        qCWarning(report_log) << "Report tables are laid out otherwise than Qt lays them out: cell"
                              << r << c << "at" << x << top << "where Qt has" << qt_rect.topLeft();
      }
    }
  }
}

}  // namespace tarvex::report
