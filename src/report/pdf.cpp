#include "report/pdf.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QFile>
#include <QFont>
#include <QPageLayout>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextFrame>
#include <QTextLayout>
#include <QTextTable>
#include <QUrl>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <deque>
#include <iterator>

#include "base/errors.h"
#include "base/files.h"
#include "base/unicode_space.h"
#include "report/atomic_output.h"
#include "report/pdf_navigation.h"
#include "report/pdf_table.h"
#include "report/plan.h"
#include "report/progress.h"
#include "report/style.h"

namespace tarvex::report {

namespace {

// The box every figure is fitted into, in document units (1/150 inch).
constexpr double FIGURE_WIDTH_UNITS = 1000;
constexpr double FIGURE_HEIGHT_UNITS = 680;

// The picture in bytes, or a blank one of the figure box's proportions when
// Qt cannot decode it (damaged, not a picture, over Qt's allocation limit). A
// null image would do for a picture whose size the HTML states, but one
// stated by its width alone (no PNG header) is then given a height Qt works
// out from 0 / 0, which throws its caption and all that follows off the page.
QImage decoded_or_blank(const QByteArray& bytes, const char* format) {
  QImage image = QImage::fromData(bytes, format);
  if (!image.isNull()) return image;
  QImage blank(100, 68, QImage::Format_RGB32);
  blank.fill(Qt::white);
  return blank;
}

QString qt_text(std::string_view text) {
  return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// Footer: its text size and its distance below the printable area.
constexpr double FOOTER_POINTS = 7.5;
constexpr double FOOTER_GAP_MM = 5.0;

constexpr double EPSILON = 1e-6;

// Blocks (table cells, paragraphs, lines of preformatted text) whose
// layouts the measuring keeps for painting: laying a piece out again costs
// as much as a third of the whole export, a kept block about 1.3 kB (some
// 250 MB in all, the layouts of about a thousand pages of text).
constexpr long long KEPT_BLOCKS = 200'000;

// The band of each row of a Qt-laid-out table: from the top of its cells'
// first blocks to the bottom of their last, widened to meet the rows beside
// it half-way, since cells have the same padding and border above and below
// their text. The first band starts at its text, the last ends at its text.
std::vector<std::pair<double, double>> row_bands(const QAbstractTextDocumentLayout& layout,
                                                 QTextTable& table) {
  std::vector<std::pair<double, double>> bands;
  for (int r = 0; r < table.rows(); ++r) {
    double top = 1e300, bottom = -1e300;
    for (int c = 0; c < table.columns(); ++c) {
      const QTextTableCell cell = table.cellAt(r, c);
      top = std::min(top, layout.blockBoundingRect(cell.firstCursorPosition().block()).top());
      bottom =
          std::max(bottom, layout.blockBoundingRect(cell.lastCursorPosition().block()).bottom());
    }
    bands.emplace_back(top, bottom);
  }
  for (std::size_t r = 0; r + 1 < bands.size(); ++r) {
    const double middle = (bands[r].second + bands[r + 1].first) / 2;
    bands[r].second = middle;
    bands[r + 1].first = middle;
  }
  return bands;
}

// Where a page may end inside the rows of a Qt-laid-out table (the
// contents), and its header band.
void table_cuts(const QAbstractTextDocumentLayout& layout, QTextTable& table, PieceMeasure& m) {
  const int rows = table.rows();
  const int header_rows = std::max(0, table.format().headerRowCount());
  const std::vector<std::pair<double, double>> bands = row_bands(layout, table);
  const bool repeats = header_rows > 0 && rows > header_rows;
  if (repeats) {
    m.header_from = layout.frameBoundingRect(&table).top();
    m.header_to = bands[std::size_t(header_rows)].first;
  }
  for (int r = repeats ? header_rows + 1 : 1; r < rows; ++r)
    m.cuts.push_back(bands[std::size_t(r)].first);
}

// The slices of one page painted from doc.
void paint_slice(QPainter& painter, QTextDocument& doc, double width, double y, double from,
                 double to) {
  painter.save();
  painter.translate(0, y - from);
  painter.setClipRect(QRectF(0, from, width, to - from));
  QAbstractTextDocumentLayout::PaintContext context;
  context.clip = QRectF(-width, from + CLIP_INSET, 3 * width, to - from - 2 * CLIP_INSET);
  doc.documentLayout()->draw(&painter, context);
  painter.restore();
}

QFont footer_font(const QPdfWriter& writer) {
  QFont font(qt_text(FONT));  // substituted as the body text's is
  font.setPointSizeF(FOOTER_POINTS);
  font.setStyleStrategy(QFont::PreferNoShaping);
  return QFont(font, &writer);
}

void paint_footer(QPainter& painter, const QPdfWriter& writer, std::string_view title,
                  std::string_view number, int page, int pages) {
  const QFont font = footer_font(writer);
  painter.save();
  painter.setFont(font);
  painter.setPen(QColor(QString::fromLatin1("#") + qt_text(MUTED)));
  const QFontMetricsF metrics(font, &writer);
  const double units_per_mm = writer.resolution() / 25.4;
  const QRectF band(0, writer.height() + FOOTER_GAP_MM * units_per_mm, writer.width(),
                    metrics.height() * 1.5);
  const std::string rest = page_footer("", number, page, pages);
  const QString text = footer_title(metrics, title, rest, writer.width()) + qt_text(rest);
  painter.drawText(band, Qt::AlignHCenter | Qt::AlignTop, text);
  painter.restore();
}

bool is_heading(const HtmlPiece& piece) {
  return piece.kind == HtmlPiece::Kind::section || piece.kind == HtmlPiece::Kind::subsection;
}

// What the outline and the contents need of a heading piece, kept from the
// first pass: its level (0 for what is no heading), label and number.
struct HeadingInfo {
  int level = 0;
  std::string label;
  std::string key;
};

HeadingInfo heading_info(const HtmlPiece& piece) {
  const int level = piece.kind == HtmlPiece::Kind::section      ? 1
                    : piece.kind == HtmlPiece::Kind::subsection ? 2
                                                                : 0;
  if (level == 0) return {};
  return {level, piece.label, piece.key};
}

// The heading piece each contents entry names (named_headings), in entry order.
std::optional<std::vector<std::size_t>> contents_headings(
    const std::vector<HeadingInfo>& pieces, const std::vector<ContentsEntry>& entries) {
  std::vector<HeadingName> names;
  names.reserve(pieces.size());
  for (const HeadingInfo& piece : pieces)
    names.push_back({piece.level, piece.level ? base::collapse_space(piece.label) : std::string()});
  return named_headings(names, entries);
}

// The contents' page numbers: the page of each entry's heading, else none.
std::vector<long long> contents_pages(const std::optional<std::vector<std::size_t>>& headings,
                                      const Pagination& pagination) {
  std::vector<long long> pages;
  if (!headings) return pages;
  for (const std::size_t i : *headings) pages.push_back(pagination.first_page[i] + 1);
  return pages;
}

// Page units to points on the page, from its top-left corner.
struct PageFrame {
  double left = 0, top = 0, points_per_unit = 1;
  QPointF at(double x, double y) const {
    return {left + x * points_per_unit, top + y * points_per_unit};
  }
};

PageFrame page_frame(const QPdfWriter& writer) {
  const QRectF paint = writer.pageLayout().paintRect(QPageLayout::Point);
  return {paint.left(), paint.top(), 72.0 / writer.resolution()};
}

// The stretches of the contents piece that lead to each entry's heading:
// one band per row of its table, up to half-way to the rows beside it.
std::vector<std::pair<double, double>> contents_bands(const QTextDocument& doc,
                                                      std::size_t entries) {
  for (QTextFrame* frame : doc.rootFrame()->childFrames()) {
    auto* table = qobject_cast<QTextTable*>(frame);
    if (table && std::size_t(table->rows()) == entries)
      return row_bands(*doc.documentLayout(), *table);
  }
  return {};
}

// What the measuring pass keeps of a piece for its paint: its layout, while
// the budget of blocks lasts.
struct KeptLayouts {
  std::vector<std::unique_ptr<QTextDocument>> layouts;  // by piece, null when not kept
  long long blocks = 0;

  void offer(std::size_t piece, std::unique_ptr<QTextDocument> doc) {
    if (layouts.size() <= piece) layouts.resize(piece + 1);
    if (blocks + doc->blockCount() > KEPT_BLOCKS) return;
    blocks += doc->blockCount();
    layouts[piece] = std::move(doc);
  }
  std::unique_ptr<QTextDocument> take(std::size_t piece) {
    return piece < layouts.size() ? std::move(layouts[piece]) : nullptr;
  }
};

PieceMeasure measured(const HtmlPiece& piece, const PdfLayouts& layouts, const TableSetter& tables,
                      std::unique_ptr<QTextDocument>* layout) {
  PieceMeasure m;
  if (piece.kind == HtmlPiece::Kind::table && piece.table) {
    m = TableSetter::measure(tables.lay_out(*piece.table));
    if (!piece.continued.empty() && m.header_to > m.header_from)
      m.continued = layouts.lay_out(piece.continued)->documentLayout()->documentSize().height();
  } else {
    std::unique_ptr<QTextDocument> laid_out = layouts.lay_out(piece);
    m = measure_piece(*laid_out);
    m.blank = piece.kind == HtmlPiece::Kind::paragraph && laid_out->toPlainText().trimmed().isEmpty();
    *layout = std::move(laid_out);
  }
  m.heading = is_heading(piece);
  if (m.heading) m.cuts.clear();  // a heading is never split from its rule
  m.break_after = piece.break_after;
  return m;
}

// Lays out, places and paints the report of source on writer; fills
// navigation. Pieces are numbered in paint order: the front pieces (cover,
// contents) first, then the body's.
void write_pages(DocumentSource& source, QPdfWriter& writer, Navigation& navigation) {
  const std::string& title = source.title();
  const PdfLayouts layouts(title, writer);
  const TableSetter tables(layouts);

  // First pass: the body's pieces measured.
  std::vector<PieceMeasure> body;
  std::vector<HeadingInfo> body_headings;
  KeptLayouts kept;
  Plan plan;
  {
    HtmlPieceMaker maker(layouts.options());
    source.rewind();
    while (std::optional<DocumentPiece> piece = source.next()) {
      for (const HtmlPiece& p : maker.take(std::move(*piece))) {
        std::unique_ptr<QTextDocument> layout;
        body.push_back(measured(p, layouts, tables, &layout));
        body_headings.push_back(heading_info(p));
        if (layout) kept.offer(body.size() - 1, std::move(layout));
        report_progress("parts", (long long)body.size());
      }
    }
    plan = maker.plan();
  }

  // The cover and the contents, before the body.
  std::vector<HtmlPiece> front = front_pieces(plan, title, layouts.options());
  const std::size_t first_body = front.size();
  std::size_t contents = std::size_t(-1);
  std::vector<PieceMeasure> measures;
  std::vector<HeadingInfo> headings;
  measures.reserve(first_body + body.size());
  for (std::size_t i = 0; i < front.size(); ++i) {
    if (front[i].kind == HtmlPiece::Kind::contents) contents = i;
    std::unique_ptr<QTextDocument> layout;
    measures.push_back(measured(front[i], layouts, tables, &layout));
    headings.push_back({});
  }
  std::move(body.begin(), body.end(), std::back_inserter(measures));
  std::move(body_headings.begin(), body_headings.end(), std::back_inserter(headings));
  body = {};
  body_headings = {};

  const std::vector<ContentsEntry> entries = toc_entries(plan.sections);
  const std::optional<std::vector<std::size_t>> entry_headings = contents_headings(headings, entries);
  const double page_height = writer.height();
  Pagination pagination = paginate_pieces(measures, page_height);
  // Numbers may lengthen the contents by a page, which moves every heading.
  for (int round = 0; round < 3 && contents < front.size(); ++round) {
    front[contents].html =
        contents_html(entries, contents_pages(entry_headings, pagination), false);
    PieceMeasure m = measure_piece(*layouts.lay_out(front[contents].html));
    m.break_after = true;
    if (std::abs(m.height - measures[contents].height) < EPSILON) break;
    measures[contents] = std::move(m);
    pagination = paginate_pieces(measures, page_height);
    front[contents].html =
        contents_html(entries, contents_pages(entry_headings, pagination), false);
  }

  // The outline: every numbered heading where it was placed.
  const PageFrame frame = page_frame(writer);
  std::vector<std::size_t> outline_of(measures.size(), std::size_t(-1));
  {
    std::vector<bool> placed(measures.size(), false);
    for (const PieceSlice& slice : pagination.slices) {
      const HeadingInfo& heading = headings[slice.piece];
      if (placed[slice.piece] || heading.level == 0) continue;
      placed[slice.piece] = true;
      outline_of[slice.piece] = navigation.outline.size();
      navigation.outline.push_back({heading.level, heading.label, heading_anchor(heading.key),
                                    slice.page, frame.at(0, slice.y).y()});
    }
  }
  headings = {};
  measures = {};

  // Second pass: each piece made again, laid out (or taken as kept) and
  // painted on the pages of its slices.
  QPainter painter;
  if (!painter.begin(&writer))
    throw FileError(
        "The PDF could not be written. Check that the disk has free space and the folder is "
        "writable.");
  const double width = writer.width();
  HtmlPieceMaker maker(layouts.options());
  source.rewind();
  std::deque<HtmlPiece> made;  // body pieces made and not yet painted
  std::size_t next_made = first_body;  // the piece number of made.front()
  auto body_piece = [&](std::size_t index) -> HtmlPiece& {
    while (next_made + made.size() <= index) {
      const std::optional<DocumentPiece> piece = source.next();
      if (!piece) throw ValueError("The report changed between the passes of its PDF writer.");
      for (HtmlPiece& p : maker.take(*piece)) made.push_back(std::move(p));
    }
    while (next_made < index) {
      made.pop_front();
      ++next_made;
    }
    return made.front();
  };

  int page = 0;
  std::size_t current = std::size_t(-1);
  const HtmlPiece* piece = nullptr;
  std::unique_ptr<QTextDocument> doc;
  std::optional<TableGeometry> geometry;
  std::vector<std::pair<double, double>> bands;  // of the contents, while it is painted
  for (const PieceSlice& slice : pagination.slices) {
    while (page < slice.page) {
      if (page > 0) paint_footer(painter, writer, title, plan.number, page + 1, pagination.pages);
      writer.newPage();
      ++page;
      report_progress("pages", page);
    }
    if (current != slice.piece) {
      current = slice.piece;
      doc.reset();
      geometry.reset();
      piece = current < first_body ? &front[current] : &body_piece(current);
      if (piece->kind == HtmlPiece::Kind::table && piece->table) {
        geometry = tables.lay_out(*piece->table);
      } else {
        if (current >= first_body) doc = kept.take(current - first_body);
        if (!doc) doc = layouts.lay_out(*piece);
      }
      bands.clear();
      if (current == contents && entry_headings) bands = contents_bands(*doc, entries.size());
    }
    if (slice.title) {
      const std::unique_ptr<QTextDocument> title = layouts.lay_out(piece->continued);
      paint_slice(painter, *title, width, slice.y, 0,
                  title->documentLayout()->documentSize().height());
    } else if (geometry) {
      tables.paint(painter, *piece->table, *geometry, slice.y, slice.from, slice.to);
    } else {
      paint_slice(painter, *doc, width, slice.y, slice.from, slice.to);
    }
    // Each contents line links to its heading, on the page that shows it.
    for (std::size_t e = 0; e < bands.size(); ++e) {
      const double top = std::max(bands[e].first, slice.from);
      const double bottom = std::min(bands[e].second, slice.to);
      const std::size_t entry = outline_of[(*entry_headings)[e]];
      if (bottom - top < 1.0 || entry >= navigation.outline.size()) continue;
      const QPointF top_left = frame.at(0, slice.y + top - slice.from);
      const QPointF bottom_right = frame.at(width, slice.y + bottom - slice.from);
      navigation.links.push_back({page, QRectF(top_left, bottom_right), entry});
    }
  }
  if (page > 0) paint_footer(painter, writer, title, plan.number, page + 1, pagination.pages);
  report_progress("pages", page + 1);
  painter.end();
}

// Writes what Qt writes to a descriptor, every write checked; the first
// failure is kept for the caller (Qt's PDF writer ignores write failures).
class DescriptorDevice : public QIODevice {
 public:
  explicit DescriptorDevice(int fd) : fd_(fd) { open(QIODevice::WriteOnly); }
  // Raises the first write failure, if any.
  void check() const {
    if (failure_) std::rethrow_exception(failure_);
  }

 protected:
  qint64 readData(char*, qint64) override { return -1; }
  qint64 writeData(const char* data, qint64 size) override {
    if (failure_) return -1;
    try {
      base::write_all(fd_, std::string_view(data, std::size_t(size)));
      return size;
    } catch (...) {
      failure_ = std::current_exception();
      return -1;
    }
  }

 private:
  int fd_;
  std::exception_ptr failure_;
};

}  // namespace

PdfLayouts::PdfLayouts(std::string_view title, QPdfWriter& writer) : title_(title), writer_(writer) {
  const double scale = units_per_pixel(&writer);
  options_.image_width = int(std::lround(FIGURE_WIDTH_UNITS / scale));
  options_.image_height = int(std::lround(FIGURE_HEIGHT_UNITS / scale));
  options_.embed_images = false;
  options_.contents_links = false;
  options_.table_markup = false;
  std::error_code ec;
  if (std::filesystem::exists(LOGO_PATH(), ec)) {
    QFile file(QString::fromStdString(LOGO_PATH()));
    logo_ =
        decoded_or_blank(file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray(), nullptr);
  }
}

std::unique_ptr<QTextDocument> PdfLayouts::new_doc() const {
  auto doc = std::make_unique<QTextDocument>();
  doc->setUndoRedoEnabled(false);
  doc->setDocumentMargin(0);
  // Every format the HTML gives resolves against this font, so no text of
  // the report is shaped.
  QFont font = doc->defaultFont();
  font.setStyleStrategy(QFont::PreferNoShaping);
  doc->setDefaultFont(font);
  doc->documentLayout()->setPaintDevice(&writer_);
  if (logo_) doc->addResource(QTextDocument::ImageResource, QUrl("report-logo:0"), *logo_);
  doc->setTextWidth(writer_.width());
  return doc;
}

std::unique_ptr<QTextDocument> PdfLayouts::lay_out(const HtmlPiece& piece) const {
  if (piece.kind != HtmlPiece::Kind::figure) return lay_out(piece.html);
  std::unique_ptr<QTextDocument> doc = new_doc();
  const QByteArray png =
      QByteArray::fromRawData(piece.picture.data(), qsizetype(piece.picture.size()));
  doc->addResource(QTextDocument::ImageResource,
                   QUrl(QString::fromStdString("report-image:" + piece.key.substr(4))),
                   decoded_or_blank(png, "PNG"));
  std::string html = html_head(title_);
  html += "<body>";
  html += piece.html;
  html += "</body></html>";
  doc->setHtml(QString::fromStdString(html));
  doc->documentLayout()->documentSize();  // lays it out
  return doc;
}

std::unique_ptr<QTextDocument> PdfLayouts::lay_out(std::string_view piece_html) const {
  std::unique_ptr<QTextDocument> doc = new_doc();
  std::string html = html_head(title_);
  html += "<body>";
  html += piece_html;
  html += "</body></html>";
  doc->setHtml(QString::fromStdString(html));
  doc->documentLayout()->documentSize();  // lays it out
  return doc;
}

PieceMeasure measure_piece(const QTextDocument& doc) {
  PieceMeasure m;
  const QAbstractTextDocumentLayout& layout = *doc.documentLayout();
  m.height = layout.documentSize().height();
  // A page may end before a block or table only when something shows above
  // it; the empty blocks the HTML reader puts around tables count for nothing.
  bool shown = false;
  for (QTextFrame::iterator it = doc.rootFrame()->begin(); !it.atEnd(); ++it) {
    if (QTextFrame* frame = it.currentFrame()) {
      if (shown) m.cuts.push_back(layout.frameBoundingRect(frame).top());
      if (auto* table = qobject_cast<QTextTable*>(frame)) table_cuts(layout, *table, m);
      shown = true;
    } else {
      const QTextBlock block = it.currentBlock();
      const QTextLayout* lines = block.layout();
      if (block.text().isEmpty() || !lines) continue;
      const double top = layout.blockBoundingRect(block).top();
      for (int i = 0; i < lines->lineCount(); ++i)
        if (i > 0 || shown) m.cuts.push_back(top + lines->lineAt(i).y());
      shown = true;
    }
  }
  std::sort(m.cuts.begin(), m.cuts.end());
  std::erase_if(m.cuts, [&](double y) { return !(y > EPSILON && y < m.height - EPSILON); });
  m.cuts.erase(std::unique(m.cuts.begin(), m.cuts.end()), m.cuts.end());
  return m;
}

Pagination paginate_pieces(const std::vector<PieceMeasure>& pieces, double page_height) {
  Pagination out;
  out.first_page.assign(pieces.size(), 0);
  const double height = page_height;
  int page = 0;
  double y = 0;
  bool break_pending = false;
  auto first_part = [](const PieceMeasure& m) {
    return m.cuts.empty() ? m.height : m.cuts.front();
  };
  // What must stand under a run of headings of height above it on the same
  // page: a table that then fits whole, else its first rows (its first
  // part); the first two lines of anything else.
  auto kept_with = [&](const PieceMeasure& m, double above) {
    if (m.whole) return above + m.height <= height + EPSILON ? m.height : first_part(m);
    return m.cuts.size() >= 2 ? m.cuts[1] : m.height;
  };
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    const PieceMeasure& m = pieces[i];
    if (break_pending && y > 0) {
      ++page;
      y = 0;
    }
    break_pending = m.break_after;
    std::size_t before = i;  // the piece before, blank ones passed over
    while (before > 0 && pieces[before - 1].blank) --before;
    const bool under_heading =
        before > 0 && pieces[before - 1].heading && out.first_page[before - 1] == page;
    if (m.heading && y > 0) {
      double need = 0;
      std::size_t j = i;
      for (; j < pieces.size() && (pieces[j].heading || pieces[j].blank); ++j)
        need += pieces[j].height;
      if (j < pieces.size()) need += kept_with(pieces[j], need);
      if (y + need > height + EPSILON && need <= height) {
        ++page;
        y = 0;
      }
    } else if (m.whole && y > 0 && !under_heading && y + m.height > height + EPSILON &&
               m.height <= height + EPSILON) {
      ++page;  // a table that fits on a page is not split
      y = 0;
    }
    if (y > 0 && y + first_part(m) > height + EPSILON) {
      ++page;
      y = 0;
    }
    out.first_page[i] = page;
    double from = 0;
    const double header = std::max(0.0, m.header_to - m.header_from);
    auto next_page = [&] {
      ++page;
      y = 0;
      if (header > 0 && m.continued + header < height / 2) {
        if (m.continued > 0) {
          out.slices.push_back({i, page, 0, 0, 0, true});
          y = m.continued;
        }
        out.slices.push_back({i, page, y, m.header_from, m.header_to});
        y += header;
      }
    };
    while (true) {
      if (y + (m.height - from) <= height + EPSILON) {
        out.slices.push_back({i, page, y, from, m.height});
        y += m.height - from;
        break;
      }
      const double room = height - y;
      auto it = std::upper_bound(m.cuts.begin(), m.cuts.end(), from + room + EPSILON);
      double cut;
      if (it != m.cuts.begin() && *std::prev(it) > from + EPSILON) {
        cut = *std::prev(it);
      } else if (y > 0 && from == 0) {
        next_page();  // nothing fits here; the next page has more room
        continue;
      } else {
        // Taller than a page: cut between lines where it can, else where the
        // page ends.
        cut = from + std::max(room, 1.0);
        auto line = std::upper_bound(m.line_cuts.begin(), m.line_cuts.end(), from + room + EPSILON);
        if (line != m.line_cuts.begin() && *std::prev(line) > from + EPSILON)
          cut = *std::prev(line);
      }
      out.slices.push_back({i, page, y, from, cut});
      from = cut;
      next_page();
    }
  }
  out.pages = page + 1;
  return out;
}

QString footer_title(const QFontMetricsF& metrics, std::string_view title, std::string_view rest,
                     double width) {
  const double room = width - metrics.horizontalAdvance(qt_text(rest));
  return metrics.elidedText(qt_text(title), Qt::ElideRight, std::max(0.0, room));
}

void write_pdf(DocumentSource& source, const std::string& path) {
  if (auto error = base::long_path_error(path)) throw *error;
  const std::string folder = base::folder_of(path);
  std::error_code ec;
  if (!std::filesystem::is_directory(folder, ec))
    throw FileError("Output folder does not exist:\n" + folder,
                    FileError::Reason::folder_not_found);

  substitute_report_fonts();
  const int fd = base::system_calls().open(
      path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY, 0666);
  if (fd < 0) throw base::SystemCallError(errno);
  try {
    Navigation navigation;
    {
      DescriptorDevice device(fd);
      std::unique_ptr<QPdfWriter> writer = pdf_writer(&device);
      writer->setTitle(qt_text(source.title()));
      writer->setCreator(qt_text(__app_name__));
      write_pages(source, *writer, navigation);
      writer.reset();  // finishes the file
      device.check();
    }
    // The outline and links take a while on a long report, with nothing to count.
    report_progress("outline", 1);
    add_navigation(fd, navigation);
  } catch (...) {
    base::system_calls().close(fd);
    throw;
  }
  base::flush_and_close(fd);
  struct stat st {};
  if (base::system_calls().stat(path.c_str(), &st) != 0 || st.st_size <= 0)
    throw FileError(
        "The PDF could not be written. Check that the disk has free space and the folder is "
        "writable.");
}

void write_pdf(const Document& report, const std::string& path, std::string_view title) {
  HeldDocument source(report, std::string(title));
  write_pdf(source, path);
}

void export_pdf(DocumentSource& source, const std::filesystem::path& target) {
  atomic_output(target, [&](const std::string& path) { write_pdf(source, path); });
}

void export_pdf(const Document& report, const std::filesystem::path& target, std::string_view title) {
  HeldDocument source(report, std::string(title));
  export_pdf(source, target);
}

}  // namespace tarvex::report
