#include "report/pdf_measure.h"

#include <QAbstractTextDocumentLayout>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

#include "base/unicode_space.h"
#include "report/style.h"

// The resolution Qt's text layout takes the HTML's pixels at (the screen's
// logical one; 96 offscreen). Exported by Qt Gui but declared in no public
// header; the layout scales by exactly this number, so nothing else will do.
Q_GUI_EXPORT int qt_defaultDpi();

namespace tarvex::report {

namespace {

constexpr int RESOLUTION_DPI = 150;

}  // namespace

std::unique_ptr<QPdfWriter> pdf_writer(QIODevice* device) {
  auto writer = std::make_unique<QPdfWriter>(device);
  writer->setPageSize(QPageSize(QPageSize::A4));
  writer->setPageMargins(QMarginsF(PAGE_MARGIN_MM, PAGE_MARGIN_MM, PAGE_MARGIN_MM, PAGE_MARGIN_MM),
                         QPageLayout::Millimeter);
  writer->setResolution(RESOLUTION_DPI);
  return writer;
}

double page_height(const QTextDocument& doc) { return doc.pageSize().height(); }

long long page_index(double y, double height) {
  const double page = std::floor(y / height);
  // Layout positions are finite; the guard keeps a broken one from becoming
  // an undefined conversion.
  if (!std::isfinite(page)) return 0;
  return static_cast<long long>(std::clamp(page, -1e15, 1e15));
}

double first_line_top(const QTextDocument& doc, const QTextBlock& block) {
  double top = doc.documentLayout()->blockBoundingRect(block).top();
  const QTextLayout* layout = block.layout();
  if (layout && layout->lineCount() > 0) top += layout->lineAt(0).y();
  return top;
}

std::string collapsed_text(const QTextBlock& block) {
  return base::collapse_space(block.text().toStdString());
}

double units_per_pixel(const QPaintDevice* device) {
  if (!device) return 1.0;
  return double(device->logicalDpiY()) / double(qt_defaultDpi());
}

std::vector<MeasuredHeading> heading_blocks(const QTextDocument& doc) {
  std::vector<MeasuredHeading> out;
  const double height = page_height(doc);
  if (!(height > 0)) return out;
  for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
    const int level = block.blockFormat().headingLevel();
    if (level != 2 && level != 3) continue;
    const double top = first_line_top(doc, block);
    out.push_back({level, top, page_index(top, height) + 1, collapsed_text(block)});
  }
  return out;
}

std::optional<std::vector<std::size_t>> named_headings(const std::vector<HeadingName>& headings,
                                                       const std::vector<ContentsEntry>& entries) {
  std::vector<std::size_t> out;
  out.reserve(entries.size());
  std::size_t i = 0;
  for (const ContentsEntry& entry : entries) {
    const std::string label = base::collapse_space(entry.label);
    while (i < headings.size() && !(headings[i].level == entry.level && headings[i].text == label))
      ++i;
    if (i == headings.size()) return std::nullopt;
    out.push_back(i++);
  }
  return out;
}

std::optional<std::vector<long long>> heading_page_numbers(
    const std::vector<MeasuredHeading>& headings, const std::vector<ContentsEntry>& entries) {
  std::vector<HeadingName> names;
  names.reserve(headings.size());
  for (const MeasuredHeading& heading : headings)
    names.push_back({heading.level - 1, heading.text});
  const std::optional<std::vector<std::size_t>> found = named_headings(names, entries);
  if (!found) return std::nullopt;
  std::vector<long long> pages;
  pages.reserve(found->size());
  for (const std::size_t i : *found) pages.push_back(headings[i].page);
  return pages;
}

BreakSet orphan_sections(const QTextDocument& doc, const std::vector<MeasuredHeading>& headings,
                         const std::vector<PlannedSection>& plan) {
  BreakSet out;
  const double height = page_height(doc);
  if (!(height > 0)) return out;
  std::vector<double> tops;
  for (const MeasuredHeading& heading : headings)
    if (heading.level == 2) tops.push_back(heading.top);
  if (tops.size() != plan.size()) return out;
  const double limit = height * (1 - ORPHAN_BAND);
  for (std::size_t i = 1; i < tops.size(); ++i) {
    const double on_page = tops[i] - height * std::floor(tops[i] / height);
    if (on_page > limit) out.insert(plan[i].number);
  }
  return out;
}

}  // namespace tarvex::report
