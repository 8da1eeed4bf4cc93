#include "report/pdf.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextFrame>
#include <QTextTable>
#include <QUrl>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <iterator>

#include "base/errors.h"
#include "base/files.h"
#include "base/unicode_space.h"
#include "report/atomic_output.h"
#include "report/pdf_repair.h"
#include "report/style.h"

namespace tarvex::report {

namespace {

// Passes of the measured loop after the first layout.
constexpr int REPAIR_PASSES = 8;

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

BreakSet measure(const QTextDocument& doc, const std::vector<PlannedSection>& plan) {
  BreakSet found = _orphan_sections(doc, _headings(doc), plan);
  found.merge(_judul_yatim(doc));
  found.merge(_gambar_terbelah(doc));
  if (pdf_loop_watch().measured) pdf_loop_watch().measured(found);
  return found;
}

// The measured loop (see pdf.h); returns the document to print.
std::unique_ptr<QTextDocument> paginate(const PdfLayouts& layouts,
                                        const std::vector<PlannedSection>& plan,
                                        const std::vector<ContentsEntry>& entries) {
  std::unique_ptr<QTextDocument> doc = layouts.lay_out({});
  BreakSet breaks = measure(*doc, plan);
  BreakSet applied;
  for (int pass = 0; pass < REPAIR_PASSES && breaks != applied; ++pass) {
    layouts.lay_out_again(doc, applied, breaks);
    applied = breaks;
    for (const std::string& key : _pecah_kosong(*doc)) breaks.erase(key);
    breaks.merge(measure(*doc, plan));
  }
  if (breaks != applied) layouts.lay_out_again(doc, applied, breaks);

  const auto pages = _page_numbers(_headings(*doc), entries);
  if (!_isi_daftar_isi(*doc, entries, pages) || _page_numbers(_headings(*doc), entries) != pages)
    doc = layouts.lay_out(breaks, pages.value_or(std::vector<long long>{}));
  return doc;
}

// Writes bytes to path from its start, flushed to the disk. Failures are the
// system's, raised as base::SystemCallError.
void write_flushed(const std::string& path, const QByteArray& bytes) {
  const int fd = base::system_calls().open(
      path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY, 0666);
  if (fd < 0) throw base::SystemCallError(errno);
  base::write_and_close(fd, std::string_view(bytes.constData(), std::size_t(bytes.size())), true);
}

}  // namespace

PdfLoopWatch& pdf_loop_watch() {
  static PdfLoopWatch watch;
  return watch;
}

PdfLayouts::PdfLayouts(const Report& report, std::string_view title, QPdfWriter& writer)
    : report_(report), title_(title), writer_(writer) {
  const double scale = units_per_pixel(&writer);
  options_.image_width = int(std::lround(FIGURE_WIDTH_UNITS / scale));
  options_.image_height = int(std::lround(FIGURE_HEIGHT_UNITS / scale));
  options_.embed_images = false;
  for (const Section& section : report) {
    for (const Block& block : section.blocks) {
      const auto* image = std::get_if<Image>(&block);
      if (!image || !image->png || image->png->empty()) continue;
      const QByteArray png =
          QByteArray::fromRawData(image->png->data(), qsizetype(image->png->size()));
      figures_.push_back(decoded_or_blank(png, "PNG"));
    }
  }
  std::error_code ec;
  if (std::filesystem::exists(_LOGO_PATH(), ec)) {
    QFile file(QString::fromStdString(_LOGO_PATH()));
    logo_ =
        decoded_or_blank(file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray(), nullptr);
  }
}

std::unique_ptr<QTextDocument> PdfLayouts::new_doc() const {
  auto doc = std::make_unique<QTextDocument>();
  doc->setUndoRedoEnabled(false);
  doc->setDocumentMargin(0);
  doc->documentLayout()->setPaintDevice(&writer_);
  for (std::size_t i = 0; i < figures_.size(); ++i) {
    doc->addResource(QTextDocument::ImageResource, QUrl("report-image:" + QString::number(i + 1)),
                     figures_[i]);
  }
  if (logo_) doc->addResource(QTextDocument::ImageResource, QUrl("report-logo:0"), *logo_);
  doc->setPageSize(QSizeF(writer_.width(), writer_.height()));
  return doc;
}

std::unique_ptr<QTextDocument> PdfLayouts::lay_out(
    const BreakSet& breaks, const std::vector<long long>& page_numbers) const {
  HtmlOptions options = options_;
  options.break_before = breaks;
  options.page_numbers = page_numbers;
  std::unique_ptr<QTextDocument> doc = new_doc();
  doc->setHtml(QString::fromStdString(_report_html(report_, title_, options)));
  const int header_rounds = _kepala_hantu(*doc);
  if (pdf_loop_watch().laid_out) pdf_loop_watch().laid_out(*doc, options, header_rounds);
  return doc;
}

void PdfLayouts::lay_out_again(std::unique_ptr<QTextDocument>& doc, const BreakSet& applied,
                               const BreakSet& breaks) const {
  BreakSet added;
  std::set_difference(breaks.begin(), breaks.end(), applied.begin(), applied.end(),
                      std::inserter(added, added.end()));
  const bool only_added = added.size() + applied.size() == breaks.size();
  if (!only_added || !add_breaks(*doc, added)) {
    doc = lay_out(breaks);
    return;
  }
  const int header_rounds = _kepala_hantu(*doc);
  if (pdf_loop_watch().laid_out) {
    HtmlOptions options = options_;
    options.break_before = breaks;
    pdf_loop_watch().laid_out(*doc, options, header_rounds);
  }
}

bool PdfLayouts::add_breaks(QTextDocument& doc, const BreakSet& keys) const {
  // The forced break after the cover is the pattern of every other.
  QTextBlock pattern;
  std::vector<QTextBlock> headings;
  std::vector<QTextTable*> figures;
  for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
    if (!pattern.isValid() &&
        (block.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore))
      pattern = block;
    const std::string text(base::trim_space(block.text().toStdString()));
    const int level = block.blockFormat().headingLevel();
    if (level == 2 || level == 3) {
      const auto number = heading_number(text);
      if (number && keys.count(*number)) headings.push_back(block);
    } else if (const auto figure = caption_number(text); figure && keys.count("fig:" + *figure)) {
      if (QTextTable* table = QTextCursor(block).currentTable()) figures.push_back(table);
    }
  }
  if (!pattern.isValid()) return false;
  const QTextBlockFormat break_format = pattern.blockFormat();
  const QTextCharFormat break_block_chars = pattern.charFormat();
  const QTextCharFormat break_chars = pattern.begin().fragment().charFormat();
  const QString nbsp(QChar(0x00A0));

  auto in_root = [&](const QTextBlock& block) {
    return QTextCursor(block).currentFrame() == doc.rootFrame();
  };
  // The HTML reader puts a paragraph into the block of an empty paragraph
  // just before it: a root block without text that is neither a rule nor
  // the block every table is followed by. The break takes that block too.
  auto taken_over = [&](const QTextBlock& block) {
    return block.isValid() && block.text().isEmpty() && in_root(block) &&
           !block.blockFormat().hasProperty(QTextFormat::BlockTrailingHorizontalRulerWidth) &&
           !(block.previous().isValid() && !in_root(block.previous()));
  };
  // Each break goes into the block before its heading or figure table when
  // that block is taken over; else before a heading at its position, or at
  // the end of the root block before a figure's table.
  struct Place {
    QTextBlock block;
    enum { take_over, split_heading, after_block } how;
  };
  std::vector<Place> places;
  for (const QTextBlock& heading : headings) {
    if (!in_root(heading)) return false;
    const QTextBlock before = heading.previous();
    places.push_back(taken_over(before) ? Place{before, Place::take_over}
                                        : Place{heading, Place::split_heading});
  }
  for (QTextTable* table : figures) {
    const QTextBlock before = table->cellAt(0, 0).firstCursorPosition().block().previous();
    if (!before.isValid() || !in_root(before)) return false;
    places.push_back(taken_over(before) ? Place{before, Place::take_over}
                                        : Place{before, Place::after_block});
  }
  int from = doc.characterCount();
  for (const Place& place : places) {
    for (const Place& other : places)
      if (&other != &place && other.block == place.block) return false;  // never in practice
    from = std::min(from, place.block.position());
  }

  QTextCursor edit(&doc);
  edit.beginEditBlock();
  // The tables below the first new break move: their header repairs are
  // judged again.
  undo_header_repairs(doc, from);
  for (const Place& place : places) {
    QTextCursor cursor(place.block);
    if (place.how == Place::split_heading) {
      // The heading's text moves into a new block of its own formats; the
      // block it leaves, now empty, becomes the break.
      cursor.insertBlock(place.block.blockFormat(), place.block.charFormat());
      cursor = QTextCursor(cursor.block().previous());
    } else if (place.how == Place::after_block) {
      cursor.movePosition(QTextCursor::EndOfBlock);
      cursor.insertBlock();
    }
    cursor.setBlockFormat(break_format);
    cursor.setBlockCharFormat(break_block_chars);
    cursor.insertText(nbsp, break_chars);
  }
  edit.endEditBlock();
  return true;
}

bool _isi_daftar_isi(QTextDocument& doc, const std::vector<ContentsEntry>& entries,
                     const std::optional<std::vector<long long>>& pages) {
  if (entries.empty()) return true;
  const std::string first = base::collapse_space(entries.front().label);
  QTextTable* contents = nullptr;
  for (QTextFrame* frame : doc.rootFrame()->childFrames()) {
    auto* table = qobject_cast<QTextTable*>(frame);
    if (!table || table->columns() != 2 || std::size_t(table->rows()) != entries.size()) continue;
    if (collapsed_text(table->cellAt(0, 0).firstCursorPosition().block()) != first) continue;
    contents = table;
    break;
  }
  if (!contents) return false;
  QTextCursor edit(&doc);
  edit.beginEditBlock();
  for (int row = 0; pages && row < contents->rows() && std::size_t(row) < pages->size(); ++row) {
    const long long page = (*pages)[std::size_t(row)];
    if (page == 0) continue;
    contents->cellAt(row, 1).firstCursorPosition().insertText(QString::number(page));
  }
  edit.endEditBlock();
  return true;
}

void _export_pdf(const Report& report, const std::string& path, std::string_view title) {
  if (auto error = base::long_path_error(path)) throw *error;
  const std::string folder = base::folder_of(path);
  std::error_code ec;
  if (!std::filesystem::is_directory(folder, ec))
    throw FileError("Output folder does not exist:\n" + folder,
                    FileError::Reason::folder_not_found);

  substitute_report_fonts();
  QByteArray bytes;
  {
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    std::unique_ptr<QPdfWriter> writer = _pdf_writer(&buffer);
    writer->setTitle(qt_text(title));
    writer->setCreator(qt_text(__app_name__));
    const Plan plan = _plan(report);
    const std::vector<ContentsEntry> entries = _toc_entries(plan.sections);
    const PdfLayouts layouts(report, title, *writer);
    const std::unique_ptr<QTextDocument> doc = paginate(layouts, plan.sections, entries);
    doc->print(writer.get());
  }  // the writer finishes the PDF as it goes

  write_flushed(path, bytes);
  struct stat st {};
  if (base::system_calls().stat(path.c_str(), &st) != 0 || st.st_size <= 0)
    throw FileError(
        "The PDF could not be written. Check that the disk has free space and the folder is "
        "writable.");
}

void export_pdf(const Report& report, const std::filesystem::path& target, std::string_view title) {
  atomic_output(target, [&](const std::string& path) { _export_pdf(report, path, title); });
}

}  // namespace tarvex::report
