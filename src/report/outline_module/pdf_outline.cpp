// The module that adds an outline, named destinations and links to a PDF
// made by Qt, with qpdf (pdf_outline_abi.h). Its pages and everything on
// them stay as Qt wrote them.
#include <qpdf/Pipeline.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFExc.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFWriter.hh>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "report/outline_module/pdf_outline_abi.h"

namespace {

using Object = QPDFObjectHandle;

// qpdf's output, passed on to the sink in large pieces. Once the sink says
// stop, the rest is dropped: qpdf is never interrupted by a throw from here
// (it finishes its pipelines while unwinding).
class SinkPipeline : public Pipeline {
 public:
  SinkPipeline(TarvexOutlineSink sink, void* context)
      : Pipeline("report file", nullptr), sink_(sink), context_(context) {}

  void write(unsigned char const* data, size_t len) override {
    if (stopped_) return;
    buffer_.insert(buffer_.end(), data, data + len);
    if (buffer_.size() >= CHUNK) flush();
  }
  void finish() override { flush(); }

 private:
  static constexpr std::size_t CHUNK = 1 << 20;

  void flush() {
    if (!stopped_ && !buffer_.empty())
      stopped_ = sink_(context_, buffer_.data(), buffer_.size()) != 0;
    buffer_.clear();
  }

  TarvexOutlineSink sink_;
  void* context_;
  std::vector<unsigned char> buffer_;
  bool stopped_ = false;
};

Object number(double x) { return Object::newReal(x, 2); }

// The height of a page's top edge: its media box's, else A4's.
double top_edge(Object page) {
  Object box = page.getKey("/MediaBox");
  if (box.isArray() && box.getArrayNItems() == 4 && box.getArrayItem(3).isNumber())
    return box.getArrayItem(3).getNumericValue();
  return 842;
}

Object page_at(const std::vector<Object>& pages, int index) {
  return pages[std::min(std::size_t(std::max(index, 0)), pages.size() - 1)];
}

// [page /XYZ null top null]: the page scrolled to that height, left and zoom
// as they are.
Object destination(const std::vector<Object>& pages, const TarvexOutlineEntry& entry) {
  Object page = page_at(pages, entry.page);
  return Object::newArray({page, Object::newName("/XYZ"), Object::newNull(),
                           number(top_edge(page) - entry.top), Object::newNull()});
}

void add_outline(QPDF& pdf, const TarvexOutlineEntry* entries, std::size_t count, Object root) {
  struct Item {
    Object node;
    std::vector<Object> children;
  };
  std::vector<Item> sections;
  for (std::size_t i = 0; i < count; ++i) {
    Object node = pdf.makeIndirectObject(Object::newDictionary());
    node.replaceKey("/Title", Object::newUnicodeString(entries[i].title));
    node.replaceKey("/Dest", Object::newString(entries[i].name));
    if (entries[i].level >= 2 && !sections.empty()) sections.back().children.push_back(node);
    else sections.push_back({node, {}});
  }
  if (sections.empty()) return;
  Object outlines = pdf.makeIndirectObject(Object::newDictionary());
  outlines.replaceKey("/Type", Object::newName("/Outlines"));
  // Siblings chained under parent; a section is shown closed over its
  // sub-sections (a negative count), so the outline opens on the sections.
  auto chain = [](Object parent, const std::vector<Object>& items) {
    for (std::size_t i = 0; i < items.size(); ++i) {
      Object item = items[i];
      item.replaceKey("/Parent", parent);
      if (i > 0) item.replaceKey("/Prev", items[i - 1]);
      if (i + 1 < items.size()) item.replaceKey("/Next", items[i + 1]);
    }
    parent.replaceKey("/First", items.front());
    parent.replaceKey("/Last", items.back());
  };
  std::vector<Object> tops;
  for (Item& section : sections) {
    tops.push_back(section.node);
    if (section.children.empty()) continue;
    chain(section.node, section.children);
    section.node.replaceKey("/Count", Object::newInteger(-(long long)(section.children.size())));
  }
  chain(outlines, tops);
  outlines.replaceKey("/Count", Object::newInteger((long long)(tops.size())));
  root.replaceKey("/Outlines", outlines);
  root.replaceKey("/PageMode", Object::newName("/UseOutlines"));
}

void add_destinations(const TarvexOutlineEntry* entries, std::size_t count,
                      const std::vector<Object>& pages, Object root) {
  if (count == 0) return;
  std::vector<std::pair<std::string, Object>> named;
  for (std::size_t i = 0; i < count; ++i)
    named.emplace_back(entries[i].name, destination(pages, entries[i]));
  // A name tree's keys in byte order.
  std::sort(named.begin(), named.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  Object list = Object::newArray();
  for (auto& [name, place] : named) {
    list.appendItem(Object::newString(name));
    list.appendItem(place);
  }
  Object tree = Object::newDictionary();
  tree.replaceKey("/Names", list);
  Object names = root.getKey("/Names");
  if (!names.isDictionary()) {
    names = Object::newDictionary();
    root.replaceKey("/Names", names);
  }
  names.replaceKey("/Dests", tree);
}

void add_links(QPDF& pdf, const TarvexOutlineEntry* entries, std::size_t entry_count,
               const TarvexOutlineLink* links, std::size_t link_count,
               const std::vector<Object>& pages) {
  for (std::size_t i = 0; i < link_count; ++i) {
    const TarvexOutlineLink& link = links[i];
    if (link.page < 0 || std::size_t(link.page) >= pages.size() || link.entry >= entry_count)
      continue;
    Object page = pages[std::size_t(link.page)];
    const double top = top_edge(page);
    Object annotation = pdf.makeIndirectObject(Object::newDictionary());
    annotation.replaceKey("/Type", Object::newName("/Annot"));
    annotation.replaceKey("/Subtype", Object::newName("/Link"));
    annotation.replaceKey("/Rect", Object::newArray({number(link.left), number(top - link.bottom),
                                                     number(link.right), number(top - link.top)}));
    annotation.replaceKey("/Border", Object::newArray({Object::newInteger(0), Object::newInteger(0),
                                                       Object::newInteger(0)}));
    annotation.replaceKey("/Dest", Object::newString(entries[link.entry].name));
    Object annotations = page.getKey("/Annots");
    if (!annotations.isArray()) {
      annotations = Object::newArray();
      page.replaceKey("/Annots", annotations);
    }
    annotations.appendItem(annotation);
  }
}

void copy_error(const char* what, char* error, std::size_t error_size) {
  if (error_size == 0) return;
  std::strncpy(error, what, error_size - 1);
  error[error_size - 1] = '\0';
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int tarvex_write_with_outline(
    int pdf_fd, const TarvexOutlineEntry* entries, size_t entry_count,
    const TarvexOutlineLink* links, size_t link_count, TarvexOutlineSink sink,
    TarvexOutlineProgress progress, void* context, char* error, size_t error_size) {
  try {
    SinkPipeline out(sink, context);
    QPDF pdf;
    pdf.setSuppressWarnings(true);
    pdf.setAttemptRecovery(false);
    // Its own descriptor, which the stream closes; the caller keeps pdf_fd.
    const int own = ::fcntl(pdf_fd, F_DUPFD_CLOEXEC, 0);
    FILE* file = own >= 0 ? ::fdopen(own, "rb") : nullptr;
    if (!file) {
      if (own >= 0) ::close(own);
      throw std::runtime_error("the PDF file could not be read");
    }
    pdf.processFile("report", file, true);
    const std::vector<Object> pages = pdf.getAllPages();
    if (pages.empty()) throw std::runtime_error("the PDF has no pages");
    Object root = pdf.getRoot();
    add_outline(pdf, entries, entry_count, root);
    add_destinations(entries, entry_count, pages, root);
    add_links(pdf, entries, entry_count, links, link_count, pages);
    if (pdf.anyWarnings()) throw std::runtime_error(pdf.getWarnings().front().what());

    QPDFWriter writer(pdf);
    writer.setOutputPipeline(&out);
    // The pages' streams as Qt wrote and compressed them.
    writer.setDecodeLevel(qpdf_dl_none);
    writer.setCompressStreams(false);
    if (progress)
      writer.registerProgressReporter(std::make_shared<QPDFWriter::FunctionProgressReporter>(
          [progress, context](int percent) { progress(context, percent); }));
    writer.write();
    return TARVEX_OUTLINE_DONE;
  } catch (const std::bad_alloc&) {
    return TARVEX_OUTLINE_NO_MEMORY;
  } catch (const std::exception& e) {
    copy_error(e.what(), error, error_size);
  } catch (...) {
    copy_error("an unknown failure", error, error_size);
  }
  return TARVEX_OUTLINE_BAD_PDF;
}
