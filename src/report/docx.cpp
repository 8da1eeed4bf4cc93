#include "report/docx.h"

#include <fcntl.h>
#include <unistd.h>

#include <QBuffer>
#include <QByteArray>
#include <QString>
#include <QXmlStreamWriter>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <ctime>
#include <optional>
#include <utility>
#include <vector>

#include "base/clock.h"
#include "base/errors.h"
#include "base/files.h"
#include "report/atomic_output.h"
#include "report/html.h"
#include "report/plan.h"
#include "report/png.h"
#include "report/progress.h"
#include "report/xml_safe.h"
#include "report/zip_package.h"
#include "report/qt_text.h"

namespace tarvex::report {

namespace {

constexpr std::string_view HEADER_TEXT = "TARVEX  |  AXIALLY LOADED PILE ANALYSIS";
constexpr std::string_view KICKER = "AXIALLY LOADED PILE ANALYSIS";
constexpr std::string_view SUBTITLE = "ANALYSIS REPORT";
constexpr std::string_view CONTENTS_TITLE = "Table of Contents";
constexpr std::string_view CONTENTS_PLACEHOLDER =
    "Right-click here and choose \u201CUpdate Field\u201D to build the contents.";
constexpr std::string_view TOC_INSTRUCTION = R"( TOC \o "1-2" \h \z \u )";

constexpr std::string_view HEADER_INK = "1F3648";
constexpr std::string_view CAPTION_INK = "52616D";
constexpr std::string_view MONO_FONT = "Consolas";

constexpr const char* W_NS = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
constexpr const char* R_NS = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
constexpr const char* REL_NS = "http://schemas.openxmlformats.org/package/2006/relationships";
constexpr const char* REL_TYPE =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";

constexpr double EMU_PER_CM = 360000.0;

// The bookmark around the k-th numbered heading of the body (from 1).
QString heading_bookmark(int k) { return QString("_Toc%1").arg(k); }

// Points to Word's units: half-points for sizes, twentieths for spacing.
QString half_points(double pt) { return QString::number(std::lround(pt * 2)); }
QString twips(double pt) { return QString::number(std::lround(pt * 20)); }

// Unset members are not written: the style's value applies.
struct RunLook {
  std::optional<std::string_view> font = std::nullopt;
  std::optional<double> size = std::nullopt;  // points
  bool bold = false;
  bool italic = false;
  std::optional<std::string_view> color = std::nullopt;
};

struct ParagraphLook {
  std::optional<std::string_view> style = std::nullopt;
  bool keep_next = false;
  bool page_break_before = false;
  std::optional<double> before = std::nullopt;           // points
  std::optional<double> after = std::nullopt;            // points
  std::optional<std::string_view> align = std::nullopt;  // "left", "center", "right"
};

void write_run_properties(QXmlStreamWriter& w, const RunLook& look) {
  if (!look.font && !look.size && !look.bold && !look.italic && !look.color) return;
  w.writeStartElement("w:rPr");
  if (look.font) {
    w.writeEmptyElement("w:rFonts");
    w.writeAttribute("w:ascii", qs(*look.font));
    w.writeAttribute("w:hAnsi", qs(*look.font));
    w.writeAttribute("w:cs", qs(*look.font));
  }
  if (look.bold) w.writeEmptyElement("w:b");
  if (look.italic) w.writeEmptyElement("w:i");
  if (look.color) {
    w.writeEmptyElement("w:color");
    w.writeAttribute("w:val", qs(*look.color));
  }
  if (look.size) {
    w.writeEmptyElement("w:sz");
    w.writeAttribute("w:val", half_points(*look.size));
    w.writeEmptyElement("w:szCs");
    w.writeAttribute("w:val", half_points(*look.size));
  }
  w.writeEndElement();
}

void write_paragraph_properties(QXmlStreamWriter& w, const ParagraphLook& look) {
  if (!look.style && !look.keep_next && !look.page_break_before && !look.before && !look.after &&
      !look.align)
    return;
  w.writeStartElement("w:pPr");
  if (look.style) {
    w.writeEmptyElement("w:pStyle");
    w.writeAttribute("w:val", qs(*look.style));
  }
  if (look.keep_next) w.writeEmptyElement("w:keepNext");
  if (look.page_break_before) w.writeEmptyElement("w:pageBreakBefore");
  if (look.before || look.after) {
    w.writeEmptyElement("w:spacing");
    if (look.before) w.writeAttribute("w:before", twips(*look.before));
    if (look.after) w.writeAttribute("w:after", twips(*look.after));
  }
  if (look.align) {
    w.writeEmptyElement("w:jc");
    w.writeAttribute("w:val", qs(*look.align));
  }
  w.writeEndElement();
}

// The content of a run holding text: line feeds and carriage returns become
// line breaks, tabs tabs, the rest w:t pieces that keep their spaces.
void write_run_text(QXmlStreamWriter& w, std::string_view text) {
  std::size_t start = 0;
  const auto piece = [&](std::size_t end) {
    if (end == start) return;
    w.writeStartElement("w:t");
    w.writeAttribute("xml:space", "preserve");
    w.writeCharacters(qs(text.substr(start, end - start)));
    w.writeEndElement();
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c != '\n' && c != '\r' && c != '\t') continue;
    piece(i);
    w.writeEmptyElement(c == '\t' ? "w:tab" : "w:br");
    start = i + 1;
  }
  piece(text.size());
}

// The same content as prepared XML text, for the rows copied from a template.
void append_run_text(std::string& out, std::string_view text) {
  std::size_t start = 0;
  const auto piece = [&](std::size_t end) {
    if (end == start) return;
    out += "<w:t xml:space=\"preserve\">";
    append_xml_escaped(out, text.substr(start, end - start));
    out += "</w:t>";
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c != '\n' && c != '\r' && c != '\t') continue;
    piece(i);
    out += c == '\t' ? "<w:tab/>" : "<w:br/>";
    start = i + 1;
  }
  piece(text.size());
}

void write_run(QXmlStreamWriter& w, std::string_view text, const RunLook& look) {
  w.writeStartElement("w:r");
  write_run_properties(w, look);
  write_run_text(w, text);
  w.writeEndElement();
}

QByteArray finished(QBuffer& buffer) {
  buffer.close();
  return buffer.data();
}

// One package part written with QXmlStreamWriter into memory.
class XmlPart {
 public:
  XmlPart() : writer_(&buffer_) {
    buffer_.open(QIODevice::WriteOnly);
    writer_.writeStartDocument("1.0", true);
  }
  QXmlStreamWriter& w() { return writer_; }
  // Writes prepared XML text as it is: the writer's pending start tag is
  // closed first, so the text lands inside the open element.
  void raw(std::string_view xml) {
    writer_.writeCharacters(QString());
    buffer_.write(xml.data(), qint64(xml.size()));
  }
  std::string bytes() {
    writer_.writeEndDocument();
    const QByteArray data = finished(buffer_);
    return std::string(data.constData(), std::size_t(data.size()));
  }
  // What was written since the last take (or the start), taken out: a part
  // written as it goes is handed on in such pieces.
  std::string take() {
    std::string out(buffer_.data().constData(), std::size_t(buffer_.data().size()));
    buffer_.buffer().clear();
    buffer_.seek(0);
    return out;
  }
  std::size_t written() const { return std::size_t(buffer_.data().size()); }

 private:
  QBuffer buffer_;
  QXmlStreamWriter writer_;
};

// The size of a picture at width_cm: its height follows the PNG's own
// proportions, or the figure box's when the header gives no size.
struct Extent {
  long long cx;  // EMU
  long long cy;
};

Extent extent_of(std::string_view png, double width_cm) {
  const auto [px_w, px_h] = png_size(png);
  const long long cx = std::llround(width_cm * EMU_PER_CM);
  const double ratio = px_w && px_h ? double(px_h) / double(px_w)
                                    : DOCX_FIGURE_MAX_HEIGHT_CM / DOCX_FIGURE_MAX_WIDTH_CM;
  return {cx, std::max(1LL, std::llround(double(cx) * ratio))};
}

class WordDocument {
 public:
  WordDocument() {
    QXmlStreamWriter& w = body_.w();
    w.writeStartElement("w:document");
    w.writeAttribute("xmlns:w", W_NS);
    w.writeAttribute("xmlns:r", R_NS);
    w.writeAttribute("xmlns:wp",
                     "http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing");
    w.writeAttribute("xmlns:a", "http://schemas.openxmlformats.org/drawingml/2006/main");
    w.writeAttribute("xmlns:pic", "http://schemas.openxmlformats.org/drawingml/2006/picture");
    w.writeStartElement("w:body");
  }

  QXmlStreamWriter& w() { return body_.w(); }
  void raw(std::string_view xml) { body_.raw(xml); }

  // A "Normal" paragraph of one run (text and look set as given).
  void styled(std::string_view text, double size, std::string_view color, bool bold = false,
              bool italic = false, std::optional<std::string_view> align = std::nullopt,
              std::optional<double> space_after = std::nullopt,
              std::optional<double> space_before = std::nullopt) {
    w().writeStartElement("w:p");
    write_paragraph_properties(w(), {.before = space_before, .after = space_after, .align = align});
    write_run(w(), text, {FONT, size, bold, italic, color});
    w().writeEndElement();
  }

  // A numbered heading, the k-th of the body (from 1) inside the bookmark
  // heading_bookmark(k), which its contents entry names for its page.
  void heading(int level, std::string_view text) {
    const int k = ++headings_;
    w().writeStartElement("w:p");
    write_paragraph_properties(w(), {.style = level == 1 ? "Heading1" : "Heading2",
                                     .page_break_before = std::exchange(break_before_, false)});
    w().writeEmptyElement("w:bookmarkStart");
    w().writeAttribute("w:id", QString::number(k));
    w().writeAttribute("w:name", heading_bookmark(k));
    write_run(w(), text, {});
    w().writeEmptyElement("w:bookmarkEnd");
    w().writeAttribute("w:id", QString::number(k));
    w().writeEndElement();
  }

  // The next heading starts a new page: a page break of its own would leave
  // a blank page after a page that the text before fills.
  void break_before_next_heading() { break_before_ = true; }

  // A paragraph of one run; of none when text is empty, which then keeps
  // with what follows (a spacer never stands between a heading and it).
  void paragraph(std::string_view text, const RunLook& look) {
    w().writeStartElement("w:p");
    if (text.empty()) write_paragraph_properties(w(), {.keep_next = true});
    else write_run(w(), text, look);
    w().writeEndElement();
  }

  void page_break() {
    w().writeStartElement("w:p");
    w().writeStartElement("w:r");
    w().writeEmptyElement("w:br");
    w().writeAttribute("w:type", "page");
    w().writeEndElement();
    w().writeEndElement();
  }

  // A run holding png inline at width_cm, in the open paragraph: picture N
  // of the document (counted from 1 in document order), whose part is
  // "word/media/imageN.png".
  void picture(std::string_view png, double width_cm) {
    const Extent size = extent_of(png, width_cm);
    const int n = ++pictures_;
    const QString rel = QString("rIdImage%1").arg(n);
    const QString name = QString("image%1.png").arg(n);
    QXmlStreamWriter& x = w();
    x.writeStartElement("w:r");
    x.writeStartElement("w:drawing");
    x.writeStartElement("wp:inline");
    for (const char* side : {"distT", "distB", "distL", "distR"}) x.writeAttribute(side, "0");
    x.writeEmptyElement("wp:extent");
    x.writeAttribute("cx", QString::number(size.cx));
    x.writeAttribute("cy", QString::number(size.cy));
    x.writeEmptyElement("wp:docPr");
    x.writeAttribute("id", QString::number(n));
    x.writeAttribute("name", QString("Picture %1").arg(n));
    x.writeStartElement("wp:cNvGraphicFramePr");
    x.writeEmptyElement("a:graphicFrameLocks");
    x.writeAttribute("noChangeAspect", "1");
    x.writeEndElement();
    x.writeStartElement("a:graphic");
    x.writeStartElement("a:graphicData");
    x.writeAttribute("uri", "http://schemas.openxmlformats.org/drawingml/2006/picture");
    x.writeStartElement("pic:pic");
    x.writeStartElement("pic:nvPicPr");
    x.writeEmptyElement("pic:cNvPr");
    x.writeAttribute("id", "0");
    x.writeAttribute("name", name);
    x.writeEmptyElement("pic:cNvPicPr");
    x.writeEndElement();
    x.writeStartElement("pic:blipFill");
    x.writeEmptyElement("a:blip");
    x.writeAttribute("r:embed", rel);
    x.writeStartElement("a:stretch");
    x.writeEmptyElement("a:fillRect");
    x.writeEndElement();
    x.writeEndElement();
    x.writeStartElement("pic:spPr");
    x.writeStartElement("a:xfrm");
    x.writeEmptyElement("a:off");
    x.writeAttribute("x", "0");
    x.writeAttribute("y", "0");
    x.writeEmptyElement("a:ext");
    x.writeAttribute("cx", QString::number(size.cx));
    x.writeAttribute("cy", QString::number(size.cy));
    x.writeEndElement();
    x.writeStartElement("a:prstGeom");
    x.writeAttribute("prst", "rect");
    x.writeEmptyElement("a:avLst");
    x.writeEndElement();
    x.writeEndElement();  // spPr
    x.writeEndElement();  // pic
    x.writeEndElement();  // graphicData
    x.writeEndElement();  // graphic
    x.writeEndElement();  // inline
    x.writeEndElement();  // drawing
    x.writeEndElement();  // r
  }

  // What was written since the last take.
  std::string take() { return body_.take(); }
  std::size_t written() const { return body_.written(); }

  // Ends the body with the one section; returns what was written since the
  // last take.
  std::string finish() {
    QXmlStreamWriter& x = w();
    x.writeStartElement("w:sectPr");
    const auto reference = [&](const char* element, const char* type, const char* id) {
      x.writeEmptyElement(element);
      x.writeAttribute("w:type", type);
      x.writeAttribute("r:id", id);
    };
    reference("w:headerReference", "default", "rIdHeader");
    reference("w:footerReference", "default", "rIdFooter");
    reference("w:headerReference", "first", "rIdCoverHeader");
    reference("w:footerReference", "first", "rIdCoverFooter");
    x.writeEmptyElement("w:pgSz");
    x.writeAttribute("w:w", QString::number(DOCX_PAGE_WIDTH_TWIPS));
    x.writeAttribute("w:h", QString::number(DOCX_PAGE_HEIGHT_TWIPS));
    x.writeEmptyElement("w:pgMar");
    x.writeAttribute("w:top", QString::number(DOCX_SIDE_MARGIN_TWIPS));
    x.writeAttribute("w:right", QString::number(DOCX_SIDE_MARGIN_TWIPS));
    x.writeAttribute("w:bottom", QString::number(DOCX_FOOT_MARGIN_TWIPS));
    x.writeAttribute("w:left", QString::number(DOCX_SIDE_MARGIN_TWIPS));
    x.writeAttribute("w:header", "720");
    x.writeAttribute("w:footer", "720");
    x.writeAttribute("w:gutter", "0");
    // The cover page has a header and a footer of its own, both empty: no
    // running header and no page number on the cover.
    x.writeEmptyElement("w:titlePg");
    x.writeEndElement();  // section
    x.writeEndElement();  // body
    x.writeEndElement();  // document
    return body_.bytes();
  }

  int pictures() const { return pictures_; }

 private:
  XmlPart body_;
  int pictures_ = 0;
  int headings_ = 0;
  bool break_before_ = false;
};

void write_table_properties(QXmlStreamWriter& w, std::optional<std::string_view> style) {
  w.writeStartElement("w:tblPr");
  if (style) {
    w.writeEmptyElement("w:tblStyle");
    w.writeAttribute("w:val", qs(*style));
  }
  w.writeEmptyElement("w:tblW");
  w.writeAttribute("w:w", "0");
  w.writeAttribute("w:type", "auto");
  w.writeEmptyElement("w:jc");
  w.writeAttribute("w:val", "center");
  w.writeEmptyElement("w:tblLayout");
  w.writeAttribute("w:type", "autofit");
  w.writeEmptyElement("w:tblLook");
  w.writeAttribute("w:val", "04A0");
  w.writeEndElement();
}

void write_grid(QXmlStreamWriter& w, std::size_t columns, int width) {
  w.writeStartElement("w:tblGrid");
  for (std::size_t c = 0; c < columns; ++c) {
    w.writeEmptyElement("w:gridCol");
    w.writeAttribute("w:w", QString::number(width));
  }
  w.writeEndElement();
}

// A cell's solid background. "clear" is the pattern the schema requires
// beside a fill; Word and LibreOffice show the fill alone either way.
void shade(QXmlStreamWriter& w, std::string_view fill) {
  w.writeEmptyElement("w:shd");
  w.writeAttribute("w:val", "clear");
  w.writeAttribute("w:fill", qs(fill));
}

// A cell's properties: its width, its shading and its vertical alignment,
// in the order WordprocessingML wants them.
void write_cell_properties(QXmlStreamWriter& w, int width, std::optional<std::string_view> fill,
                           bool centered) {
  w.writeStartElement("w:tcPr");
  w.writeEmptyElement("w:tcW");
  w.writeAttribute("w:w", QString::number(width));
  w.writeAttribute("w:type", "dxa");
  if (fill) shade(w, *fill);
  if (centered) {
    w.writeEmptyElement("w:vAlign");
    w.writeAttribute("w:val", "center");
  }
  w.writeEndElement();
}

// The cover's project rows: two columns, centered, no style and no borders.
void write_cover_table(WordDocument& doc,
                       const std::vector<std::pair<std::string, std::string>>& rows) {
  QXmlStreamWriter& w = doc.w();
  const int width = DOCX_TEXT_WIDTH_TWIPS / 2;
  w.writeStartElement("w:tbl");
  write_table_properties(w, std::nullopt);
  write_grid(w, 2, width);
  for (const auto& [label, value] : rows) {
    w.writeStartElement("w:tr");
    for (int side = 0; side < 2; ++side) {
      w.writeStartElement("w:tc");
      write_cell_properties(w, width, std::nullopt, false);
      w.writeStartElement("w:p");
      if (side == 0) write_paragraph_properties(w, {.align = "right"});
      if (side == 0) write_run(w, label, {FONT, 9.5, false, false, MUTED});
      else write_run(w, value, {FONT, 9.5, true, false, std::nullopt});
      w.writeEndElement();  // p
      w.writeEndElement();  // tc
    }
    w.writeEndElement();  // tr
  }
  w.writeEndElement();  // tbl
}

// A data row prepared as text: the fixed XML between the cells' texts.
// pieces[c] is everything before column c's text (after column c - 1's), the
// last piece closes the row.
struct RowTemplate {
  std::vector<std::string> pieces;
};

constexpr std::string_view MARK = "\xEE\x80\x80";  // U+E000: where a cell's text goes

RowTemplate row_template(std::size_t columns, int width, const std::vector<std::string_view>& align,
                         double font_size, bool striped, bool keep_next) {
  XmlPart part;
  QXmlStreamWriter& w = part.w();
  w.writeStartElement("w:tr");
  for (std::size_t c = 0; c < columns; ++c) {
    w.writeStartElement("w:tc");
    write_cell_properties(w, width, striped ? std::optional(STRIPE) : std::nullopt, true);
    w.writeStartElement("w:p");
    write_paragraph_properties(w, {.keep_next = keep_next, .after = 0.0, .align = align[c]});
    w.writeStartElement("w:r");
    write_run_properties(w, {FONT, font_size, false, false, std::nullopt});
    part.raw(MARK);
    w.writeEndElement();  // r
    w.writeEndElement();  // p
    w.writeEndElement();  // tc
  }
  w.writeEndElement();
  std::string xml = part.bytes();
  xml.erase(0, xml.find("<w:tr"));  // no XML declaration
  RowTemplate out;
  std::size_t start = 0;
  for (std::size_t at = xml.find(MARK); at != std::string::npos; at = xml.find(MARK, start)) {
    out.pieces.push_back(xml.substr(start, at - start));
    start = at + MARK.size();
  }
  out.pieces.push_back(xml.substr(start));
  return out;
}

// Whether body row i of count keeps with the next: a page may end only
// where ROWS_AT_A_SPLIT rows or more stand on either side, so the first and
// the last rows hold together (and with the header, which keeps with the
// first).
bool kept_with_next(std::size_t i, std::size_t count) {
  const std::size_t least = ROWS_AT_A_SPLIT;
  return i + 1 < count && (i + 1 < least || i + least >= count);
}

// A table written a few rows at a time: a long one reaches the zip in
// pieces of a fixed size instead of standing whole in the document's buffer.
class TableRows {
 public:
  // Writes the table's start and its header row.
  TableRows(WordDocument& doc, Table table) : table_(std::move(table)) {
    const std::size_t n = table_.headers.size();
    const int width = int(DOCX_TEXT_WIDTH_TWIPS / n);
    std::vector<std::string_view> align = alignment_of(table_.headers, table_.rows);
    QXmlStreamWriter& w = doc.w();
    w.writeStartElement("w:tbl");
    write_table_properties(w, "TableGrid");
    write_grid(w, n, width);

    w.writeStartElement("w:tr");
    w.writeStartElement("w:trPr");
    w.writeEmptyElement("w:tblHeader");
    w.writeAttribute("w:val", "true");
    w.writeEndElement();
    const double header_size = n > 6 ? 7.5 : 8.5;
    for (const std::string& header : table_.headers) {
      w.writeStartElement("w:tc");
      write_cell_properties(w, width, HEAD_BG, true);
      w.writeStartElement("w:p");
      write_paragraph_properties(w, {.keep_next = true, .align = "center"});
      write_run(w, header, {FONT, header_size, true, false, HEADER_INK});
      w.writeEndElement();
      w.writeEndElement();
    }
    w.writeEndElement();  // header row

    const double font_size = n >= 8 ? 6.8 : table_.rows.size() > 30 ? 7.6 : 8.2;
    for (int striped = 0; striped < 2; ++striped)
      for (int keep = 0; keep < 2; ++keep)
        templates_[striped][keep] = row_template(n, width, align, font_size, striped, keep);
  }

  // Writes rows until the document holds budget bytes not yet taken, or to
  // the table's end, which it closes: whether the table is ended.
  bool write(WordDocument& doc, std::size_t budget) {
    const std::size_t n = table_.headers.size();
    const std::size_t count = table_.rows.size();
    std::string rows;
    while (next_ < count && doc.written() + rows.size() < budget) {
      const Row& row = table_.rows[next_];
      const RowTemplate& t = templates_[next_ % 2][kept_with_next(next_, count)];
      for (std::size_t c = 0; c < n; ++c) {
        rows += t.pieces[c];
        if (c < row.size()) append_run_text(rows, cell_text(row[c]));
      }
      rows += t.pieces[n];
      ++next_;
    }
    doc.raw(rows);
    if (next_ < count) return false;
    doc.w().writeEndElement();  // tbl
    return true;
  }

 private:
  Table table_;
  RowTemplate templates_[2][2];  // [striped][kept with the next row]
  std::size_t next_ = 0;         // the first row not yet written
};

void write_spacer(WordDocument& doc) {
  QXmlStreamWriter& w = doc.w();
  w.writeStartElement("w:p");
  write_paragraph_properties(w, {.after = 1.0});
  w.writeEndElement();
}

// Writes one piece of the body (cleaned for XML), numbered by planner,
// which has taken it. figure_no counts the figures so far. A table is begun
// only, its rows moved into table: the caller writes them on, then the
// spacer that follows every table.
void write_body_piece(WordDocument& doc, const Planner& planner, DocumentPiece& piece,
                      int& figure_no, std::optional<TableRows>& table_rows) {
  const PlannedSection* section = planner.section();
  if (!section) return;  // before the first section, or on the cover
  if (std::holds_alternative<SectionStart>(piece)) {
    doc.heading(1, section->number + ". " + section->title);
    return;
  }
  Block& block = std::get<Block>(piece);
  const SubSection* sub = planner.opened();
  if (const auto* p = std::get_if<Paragraph>(&block)) {
    doc.paragraph(p->text, {std::nullopt, std::nullopt, false, false, MUTED});
  } else if (const auto* pre = std::get_if<Preformatted>(&block)) {
    doc.paragraph(pre->text, {MONO_FONT, 7.0, false, false, std::nullopt});
  } else if (std::holds_alternative<SubHeading>(block)) {
    doc.heading(2, sub->number + " " + sub->title);
  } else if (auto* table = std::get_if<Table>(&block)) {
    if (sub) doc.heading(2, sub->number + " " + sub->title);
    // A table without columns is not valid WordprocessingML: such a
    // block keeps its heading and spacer only.
    if (!table->headers.empty()) table_rows.emplace(doc, std::move(*table));
    else write_spacer(doc);
  } else if (const auto* values = std::get_if<KeyValues>(&block)) {
    if (sub) doc.heading(2, sub->number + " " + sub->title);
    table_rows.emplace(doc, as_table(*values));
  } else if (const auto* image = std::get_if<Image>(&block)) {
    if (!image->png || image->png->empty()) return;
    ++figure_no;
    const long long width =
        fit(*image, DOCX_FIGURE_MAX_WIDTH_CM * 100, DOCX_FIGURE_MAX_HEIGHT_CM * 100).first;
    QXmlStreamWriter& w = doc.w();
    w.writeStartElement("w:p");
    write_paragraph_properties(w, {.keep_next = true, .after = 0.0, .align = "center"});
    doc.picture(*image->png, double(width) / 100.0);
    w.writeEndElement();
    w.writeStartElement("w:p");
    write_paragraph_properties(w, {.before = 3.0, .after = 12.0, .align = "center"});
    write_run(w, "Figure " + std::to_string(figure_no) + ". " + image->caption,
              {FONT, 8.0, false, true, CAPTION_INK});
    w.writeEndElement();
  }
}

std::string read_logo(const std::string& path) {
  const int fd = base::system_calls().open(path.c_str(), O_RDONLY | O_CLOEXEC, 0);
  if (fd < 0) throw base::SystemCallError(errno);
  std::string bytes;
  char chunk[65536];
  for (;;) {
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int err = errno;
      base::system_calls().close(fd);
      throw base::SystemCallError(err);
    }
    if (n == 0) break;
    bytes.append(chunk, std::size_t(n));
  }
  base::system_calls().close(fd);
  return bytes;
}

void write_front(WordDocument& doc, const Plan& plan, const std::string& title) {
  std::error_code ec;
  if (std::filesystem::is_regular_file(LOGO_PATH(), ec)) {
    const std::string logo = read_logo(LOGO_PATH());
    QXmlStreamWriter& w = doc.w();
    w.writeStartElement("w:p");
    write_paragraph_properties(w, {.before = 48.0, .after = 10.0, .align = "center"});
    doc.picture(logo, DOCX_LOGO_WIDTH_CM);
    w.writeEndElement();
  }
  doc.styled(KICKER, 8.5, MUTED, true, false, "center", 4.0, 14.0);
  doc.styled(title, 25, BRAND, true, false, "center", 4.0);
  doc.styled(SUBTITLE, 10, MUTED, true, false, "center", 22.0);
  std::vector<std::pair<std::string, std::string>> meta;
  for (const auto& row : plan.cover)
    if (row.second != title) meta.push_back(row);
  if (!meta.empty()) write_cover_table(doc, meta);
  if (!plan.notes.empty())
    doc.styled("Notes. " + plan.notes, 8.5, MUTED, false, false, std::nullopt, std::nullopt, 18.0);
  doc.page_break();

  doc.styled(CONTENTS_TITLE, 14, BRAND, true, false, std::nullopt, 8.0);
  QXmlStreamWriter& w = doc.w();
  // One line per heading, with its page as a field; without headings, a
  // contents field that the reader can build.
  const std::vector<ContentsEntry> entries = toc_entries(plan.sections);
  if (entries.empty()) {
    w.writeStartElement("w:p");
    w.writeStartElement("w:r");
    w.writeEmptyElement("w:fldChar");
    w.writeAttribute("w:fldCharType", "begin");
    w.writeStartElement("w:instrText");
    w.writeAttribute("xml:space", "preserve");
    w.writeCharacters(qs(TOC_INSTRUCTION));
    w.writeEndElement();
    w.writeEmptyElement("w:fldChar");
    w.writeAttribute("w:fldCharType", "separate");
    w.writeTextElement("w:t", qs(CONTENTS_PLACEHOLDER));
    w.writeEmptyElement("w:fldChar");
    w.writeAttribute("w:fldCharType", "end");
    w.writeEndElement();
    w.writeEndElement();
    doc.page_break();
    return;
  }
  auto field_char = [&](const char* type) {
    w.writeStartElement("w:r");
    w.writeEmptyElement("w:fldChar");
    w.writeAttribute("w:fldCharType", type);
    w.writeEndElement();
  };
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const ContentsEntry& entry = entries[i];
    w.writeStartElement("w:p");
    w.writeStartElement("w:pPr");
    w.writeStartElement("w:tabs");
    w.writeEmptyElement("w:tab");
    w.writeAttribute("w:val", "right");
    w.writeAttribute("w:pos", QString::number(DOCX_TEXT_WIDTH_TWIPS));
    w.writeEndElement();
    w.writeEmptyElement("w:spacing");
    w.writeAttribute("w:after", twips(3));
    if (entry.level == 2) {
      w.writeEmptyElement("w:ind");
      w.writeAttribute("w:left", twips(13.5));
    }
    w.writeEndElement();
    const RunLook look = entry.level == 1 ? RunLook{FONT, 9.5, true, false, BRAND}
                                          : RunLook{FONT, 9.5, false, false, std::nullopt};
    // The entry links to its heading; its page, at the right edge, is a
    // reference to the heading's bookmark, which Word (asked to update the
    // fields) and LibreOffice fill in as they lay the pages out. (Inside a
    // contents field LibreOffice keeps the field's old result instead.)
    w.writeStartElement("w:hyperlink");
    w.writeAttribute("w:anchor", heading_bookmark(int(i) + 1));
    w.writeAttribute("w:history", "1");
    write_run(w, entry.label, look);
    w.writeEndElement();
    write_run(w, "\t", look);
    field_char("begin");
    w.writeStartElement("w:r");
    write_run_properties(w, {FONT, 9.5, false, false, MUTED});
    w.writeStartElement("w:instrText");
    w.writeAttribute("xml:space", "preserve");
    w.writeCharacters(" PAGEREF " + heading_bookmark(int(i) + 1) + " \\h ");
    w.writeEndElement();
    w.writeEndElement();
    field_char("separate");
    field_char("end");
    w.writeEndElement();
  }
  doc.break_before_next_heading();
}

void write_style_fonts(QXmlStreamWriter& w, double size, std::optional<std::string_view> color,
                       bool bold) {
  write_run_properties(w, {FONT, size, bold, false, color});
}

std::string styles_part() {
  XmlPart part;
  QXmlStreamWriter& w = part.w();
  w.writeStartElement("w:styles");
  w.writeAttribute("xmlns:w", W_NS);
  w.writeStartElement("w:docDefaults");
  w.writeStartElement("w:rPrDefault");
  write_style_fonts(w, 9, std::nullopt, false);
  w.writeEndElement();
  w.writeStartElement("w:pPrDefault");
  w.writeStartElement("w:pPr");
  w.writeEmptyElement("w:spacing");
  w.writeAttribute("w:after", twips(5));
  w.writeEndElement();
  w.writeEndElement();
  w.writeEndElement();

  const auto style = [&](const char* type, const char* id, const char* name, bool is_default) {
    w.writeStartElement("w:style");
    w.writeAttribute("w:type", type);
    if (is_default) w.writeAttribute("w:default", "1");
    w.writeAttribute("w:styleId", id);
    w.writeEmptyElement("w:name");
    w.writeAttribute("w:val", name);
  };
  style("paragraph", "Normal", "Normal", true);
  w.writeEmptyElement("w:qFormat");
  write_paragraph_properties(w, {.after = 5.0});
  write_style_fonts(w, 9, std::nullopt, false);
  w.writeEndElement();

  struct Titled {
    const char* id;
    const char* name;
    double size;
    std::string_view color;
    std::optional<int> outline;
    double before;
    double after;
  };
  const Titled titled[] = {
      {"Title", "Title", 25, BRAND, std::nullopt, 0, 15},
      {"Heading1", "heading 1", 12.5, BRAND, 0, 16, 4},
      {"Heading2", "heading 2", 9.5, BRAND_SOFT, 1, 10, 3},
  };
  for (const Titled& t : titled) {
    style("paragraph", t.id, t.name, false);
    w.writeEmptyElement("w:basedOn");
    w.writeAttribute("w:val", "Normal");
    w.writeEmptyElement("w:next");
    w.writeAttribute("w:val", "Normal");
    w.writeEmptyElement("w:qFormat");
    w.writeStartElement("w:pPr");
    w.writeEmptyElement("w:keepNext");
    w.writeEmptyElement("w:spacing");
    w.writeAttribute("w:before", twips(t.before));
    w.writeAttribute("w:after", twips(t.after));
    if (t.outline) {
      w.writeEmptyElement("w:outlineLvl");
      w.writeAttribute("w:val", QString::number(*t.outline));
    }
    w.writeEndElement();
    write_style_fonts(w, t.size, t.color, true);
    w.writeEndElement();
  }

  const auto cell_margins = [&] {
    w.writeStartElement("w:tblCellMar");
    for (const char* side : {"top", "left", "bottom", "right"}) {
      w.writeEmptyElement(QString("w:") + side);
      w.writeAttribute("w:w", std::string_view(side) == "left" || std::string_view(side) == "right"
                                  ? "108"
                                  : "0");
      w.writeAttribute("w:type", "dxa");
    }
    w.writeEndElement();
  };
  style("table", "TableNormal", "Normal Table", true);
  w.writeStartElement("w:tblPr");
  cell_margins();
  w.writeEndElement();
  w.writeEndElement();

  style("table", "TableGrid", "Table Grid", false);
  w.writeEmptyElement("w:basedOn");
  w.writeAttribute("w:val", "TableNormal");
  w.writeStartElement("w:tblPr");
  w.writeStartElement("w:tblBorders");
  for (const char* edge : {"top", "left", "bottom", "right", "insideH", "insideV"}) {
    w.writeEmptyElement(QString("w:") + edge);
    w.writeAttribute("w:val", "single");
    w.writeAttribute("w:sz", "4");
    w.writeAttribute("w:space", "0");
    w.writeAttribute("w:color", "auto");
  }
  w.writeEndElement();
  cell_margins();
  w.writeEndElement();
  w.writeEndElement();

  w.writeEndElement();  // styles
  return part.bytes();
}

std::string settings_part() {
  XmlPart part;
  QXmlStreamWriter& w = part.w();
  w.writeStartElement("w:settings");
  w.writeAttribute("xmlns:w", W_NS);
  w.writeEmptyElement("w:defaultTabStop");
  w.writeAttribute("w:val", "720");
  w.writeEmptyElement("w:characterSpacingControl");
  w.writeAttribute("w:val", "doNotCompress");
  // Last: the opening program updates the fields, which fills the contents.
  w.writeEmptyElement("w:updateFields");
  w.writeAttribute("w:val", "true");
  w.writeEndElement();
  return part.bytes();
}

std::string header_part() {
  XmlPart part;
  QXmlStreamWriter& w = part.w();
  w.writeStartElement("w:hdr");
  w.writeAttribute("xmlns:w", W_NS);
  w.writeAttribute("xmlns:r", R_NS);
  w.writeStartElement("w:p");
  write_paragraph_properties(w, {.align = "right"});
  write_run(w, HEADER_TEXT, {FONT, 7.5, true, false, MUTED});
  w.writeEndElement();
  w.writeEndElement();
  return part.bytes();
}

// The cover's header ("w:hdr") or footer ("w:ftr"): one empty paragraph.
std::string cover_part(const char* element) {
  XmlPart part;
  QXmlStreamWriter& w = part.w();
  w.writeStartElement(element);
  w.writeAttribute("xmlns:w", W_NS);
  w.writeEmptyElement("w:p");
  w.writeEndElement();
  return part.bytes();
}

// "<title> · <number>  |  Page N of M" (page_footer), the page and the
// count as fields, every run in the footer's font and colour.
std::string footer_part(const std::string& title, const std::string& number) {
  XmlPart part;
  QXmlStreamWriter& w = part.w();
  w.writeStartElement("w:ftr");
  w.writeAttribute("xmlns:w", W_NS);
  w.writeAttribute("xmlns:r", R_NS);
  w.writeStartElement("w:p");
  write_paragraph_properties(w, {.align = "center"});
  const RunLook look{FONT, 7.5, false, false, MUTED};
  const auto field = [&](const char* instruction) {
    for (const char* type : {"begin", "instr", "separate", "result", "end"}) {
      w.writeStartElement("w:r");
      write_run_properties(w, look);
      if (std::string_view(type) == "instr") {
        w.writeStartElement("w:instrText");
        w.writeAttribute("xml:space", "preserve");
        w.writeCharacters(QString(" %1 ").arg(instruction));
        w.writeEndElement();
      } else if (std::string_view(type) == "result") {
        w.writeTextElement("w:t", "1");
      } else {
        w.writeEmptyElement("w:fldChar");
        w.writeAttribute("w:fldCharType", type);
      }
      w.writeEndElement();
    }
  };
  // page_footer's text around its two numbers.
  const std::string text = page_footer(title, number, 1, 1);
  const std::size_t page = text.rfind("Page 1 of 1") + 5;
  write_run(w, text.substr(0, page), look);
  field("PAGE");
  write_run(w, " of ", look);
  field("NUMPAGES");
  w.writeEndElement();
  w.writeEndElement();
  return part.bytes();
}

// The UTC time of now in whole seconds, as core properties want it.
QString w3c_now() {
  const std::time_t t = std::chrono::system_clock::to_time_t(base::wall_clock()());
  std::tm utc{};
  gmtime_r(&t, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
  return QString::fromLatin1(text);
}

std::string core_part(const std::string& title) {
  XmlPart part;
  QXmlStreamWriter& w = part.w();
  w.writeStartElement("cp:coreProperties");
  w.writeAttribute("xmlns:cp",
                   "http://schemas.openxmlformats.org/package/2006/metadata/core-properties");
  w.writeAttribute("xmlns:dc", "http://purl.org/dc/elements/1.1/");
  w.writeAttribute("xmlns:dcterms", "http://purl.org/dc/terms/");
  w.writeAttribute("xmlns:dcmitype", "http://purl.org/dc/dcmitype/");
  w.writeAttribute("xmlns:xsi", "http://www.w3.org/2001/XMLSchema-instance");
  w.writeTextElement("dc:title", qs(title));
  w.writeTextElement("dc:creator", qs(__app_name__));
  w.writeTextElement("cp:lastModifiedBy", qs(__app_name__));
  w.writeTextElement("dc:description", QString());
  w.writeTextElement("cp:revision", "1");
  const QString now = w3c_now();
  for (const char* stamp : {"dcterms:created", "dcterms:modified"}) {
    w.writeStartElement(stamp);
    w.writeAttribute("xsi:type", "dcterms:W3CDTF");
    w.writeCharacters(now);
    w.writeEndElement();
  }
  w.writeEndElement();
  return part.bytes();
}

std::string app_part() {
  XmlPart part;
  QXmlStreamWriter& w = part.w();
  w.writeStartElement("Properties");
  w.writeDefaultNamespace(
      "http://schemas.openxmlformats.org/officeDocument/2006/extended-properties");
  w.writeTextElement("Application", qs(__app_name__));
  w.writeEndElement();
  return part.bytes();
}

std::string content_types_part() {
  XmlPart part;
  QXmlStreamWriter& w = part.w();
  w.writeStartElement("Types");
  w.writeDefaultNamespace("http://schemas.openxmlformats.org/package/2006/content-types");
  const auto by_extension = [&](const char* extension, const char* type) {
    w.writeEmptyElement("Default");
    w.writeAttribute("Extension", extension);
    w.writeAttribute("ContentType", type);
  };
  by_extension("rels", "application/vnd.openxmlformats-package.relationships+xml");
  by_extension("xml", "application/xml");
  by_extension("png", "image/png");
  const auto by_part = [&](const char* name, const char* type) {
    w.writeEmptyElement("Override");
    w.writeAttribute("PartName", name);
    w.writeAttribute("ContentType", type);
  };
  const std::string word = "application/vnd.openxmlformats-officedocument.wordprocessingml.";
  by_part("/word/document.xml", (word + "document.main+xml").c_str());
  by_part("/word/styles.xml", (word + "styles+xml").c_str());
  by_part("/word/settings.xml", (word + "settings+xml").c_str());
  by_part("/word/header1.xml", (word + "header+xml").c_str());
  by_part("/word/footer1.xml", (word + "footer+xml").c_str());
  by_part("/word/header2.xml", (word + "header+xml").c_str());
  by_part("/word/footer2.xml", (word + "footer+xml").c_str());
  by_part("/docProps/core.xml", "application/vnd.openxmlformats-package.core-properties+xml");
  by_part("/docProps/app.xml",
          "application/vnd.openxmlformats-officedocument.extended-properties+xml");
  w.writeEndElement();
  return part.bytes();
}

struct Relationship {
  QString id;
  QString type;  // full URI
  QString target;
};

std::string relationships_part(const std::vector<Relationship>& relationships) {
  XmlPart part;
  QXmlStreamWriter& w = part.w();
  w.writeStartElement("Relationships");
  w.writeDefaultNamespace(REL_NS);
  for (const Relationship& r : relationships) {
    w.writeEmptyElement("Relationship");
    w.writeAttribute("Id", r.id);
    w.writeAttribute("Type", r.type);
    w.writeAttribute("Target", r.target);
  }
  w.writeEndElement();
  return part.bytes();
}

}  // namespace

// The first pass plans the cover, the contents and the pictures; the second,
// inside the zipping, writes the body piece by piece. Every text is cleaned
// for XML first.
std::vector<PackagePart> docx_parts(DocumentSource& source, std::size_t piece_bytes) {
  const std::string title = xml_safe(source.title());
  // The pictures in document order: the logo on the cover, then the figures.
  std::vector<std::string> pictures;
  std::error_code ec;
  if (std::filesystem::is_regular_file(LOGO_PATH(), ec)) pictures.push_back(read_logo(LOGO_PATH()));
  Plan plan;
  {
    Planner planner;
    plan_xml_safe(source, [&](const DocumentPiece& clean) {
      planner.take(clean);
      if (!planner.section()) return;
      if (const auto* block = std::get_if<Block>(&clean))
        if (const auto* image = std::get_if<Image>(block); image && image->png && !image->png->empty())
          pictures.push_back(*image->png);
    });
    plan = planner.plan();
  }

  struct Body {
    WordDocument doc;
    Planner planner;
    int figure_no = 0;
    long long blocks = 0;
    std::optional<TableRows> table;  // the table being written, its rows left
    enum { front, body, done } stage = front;
  };
  auto body = std::make_shared<Body>();
  auto produce = [&source, body, plan, title, piece_bytes]() -> std::string {
    if (body->stage == Body::front) {
      write_front(body->doc, plan, title);
      source.rewind();
      body->stage = Body::body;
    }
    if (body->stage == Body::done) return {};
    while (body->doc.written() < piece_bytes) {
      if (body->table) {
        if (!body->table->write(body->doc, piece_bytes)) break;
        body->table.reset();
        write_spacer(body->doc);
        continue;
      }
      std::optional<DocumentPiece> piece = source.next();
      if (!piece) {
        body->stage = Body::done;
        return body->doc.finish();
      }
      DocumentPiece clean = xml_safe(*piece);
      piece.reset();
      body->planner.take(clean);
      if (std::holds_alternative<Block>(clean)) report_progress("blocks", ++body->blocks);
      write_body_piece(body->doc, body->planner, clean, body->figure_no, body->table);
    }
    return body->doc.take();
  };

  const QString office = REL_TYPE;
  std::vector<Relationship> word_rels = {
      {"rIdStyles", office + "styles", "styles.xml"},
      {"rIdSettings", office + "settings", "settings.xml"},
      {"rIdHeader", office + "header", "header1.xml"},
      {"rIdFooter", office + "footer", "footer1.xml"},
      {"rIdCoverHeader", office + "header", "header2.xml"},
      {"rIdCoverFooter", office + "footer", "footer2.xml"},
  };
  for (std::size_t i = 1; i <= pictures.size(); ++i)
    word_rels.push_back(
        {QString("rIdImage%1").arg(i), office + "image", QString("media/image%1.png").arg(i)});
  const std::vector<Relationship> package_rels = {
      {"rId1", office + "officeDocument", "word/document.xml"},
      {"rId2",
       "http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties",
       "docProps/core.xml"},
      {"rId3", office + "extended-properties", "docProps/app.xml"},
  };

  std::vector<PackagePart> parts = {
      {"[Content_Types].xml", content_types_part()},
      {"_rels/.rels", relationships_part(package_rels)},
      {"docProps/core.xml", core_part(title)},
      {"docProps/app.xml", app_part()},
      {"word/document.xml", {}, true, std::move(produce)},
      {"word/_rels/document.xml.rels", relationships_part(word_rels)},
      {"word/styles.xml", styles_part()},
      {"word/settings.xml", settings_part()},
      {"word/header1.xml", header_part()},
      {"word/footer1.xml", footer_part(title, plan.number)},
      {"word/header2.xml", cover_part("w:hdr")},
      {"word/footer2.xml", cover_part("w:ftr")},
  };
  for (std::size_t i = 0; i < pictures.size(); ++i)
    parts.push_back({"word/media/image" + std::to_string(i + 1) + ".png", std::move(pictures[i]),
                     false});
  return parts;
}

std::string docx_package(const Document& report, std::string_view title) {
  HeldDocument source(report, std::string(title));
  std::vector<PackagePart> parts = docx_parts(source);
  return zip_package(parts);
}

void write_docx(DocumentSource& source, const std::string& path) {
  std::vector<PackagePart> parts = docx_parts(source);
  write_package(parts, path);
}

void write_docx(const Document& report, const std::string& path, std::string_view title) {
  HeldDocument source(report, std::string(title));
  write_docx(source, path);
}

void export_docx(DocumentSource& source, const std::filesystem::path& target) {
  atomic_output(target, [&](const std::string& path) { write_docx(source, path); });
}

void export_docx(const Document& report, const std::filesystem::path& target,
                 std::string_view title) {
  HeldDocument source(report, std::string(title));
  export_docx(source, target);
}

}  // namespace tarvex::report
