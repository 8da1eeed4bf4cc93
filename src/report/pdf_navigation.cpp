#include "report/pdf_navigation.h"

#include <qpdf/Pipeline.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFExc.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFWriter.hh>

#include <algorithm>
#include <exception>
#include <memory>
#include <stdexcept>
#include <utility>

#include "base/errors.h"
#include "base/files.h"
#include "report/progress.h"

namespace tarvex::report {

namespace {

using Object = QPDFObjectHandle;

// qpdf's output, written to a descriptor in large pieces with every write
// checked. A failed write is kept, never thrown through qpdf (which finishes
// its pipelines while unwinding), and the rest of the output is dropped: the
// caller raises the failure, with the system's error number (a full disk
// says so), once qpdf returns.
class DescriptorPipeline : public Pipeline {
 public:
  explicit DescriptorPipeline(int fd) : Pipeline("report file", nullptr), fd_(fd) {}

  void write(unsigned char const* data, size_t len) override {
    if (failure_) return;
    buffer_.append(reinterpret_cast<const char*>(data), len);
    if (buffer_.size() >= CHUNK) flush();
  }
  void finish() override { flush(); }

  std::exception_ptr failure() const { return failure_; }

 private:
  static constexpr std::size_t CHUNK = 1 << 20;

  void flush() noexcept {
    if (failure_) return;
    try {
      base::write_all(fd_, buffer_);
    } catch (...) {
      failure_ = std::current_exception();
    }
    buffer_.clear();
  }

  int fd_;
  std::string buffer_;
  std::exception_ptr failure_;
};

Object number(double x) { return Object::newReal(x, 2); }

// The height of a page's top edge: its media box's, else A4's.
double top_edge(Object page) {
  Object box = page.getKey("/MediaBox");
  if (box.isArray() && box.getArrayNItems() == 4 && box.getArrayItem(3).isNumber())
    return box.getArrayItem(3).getNumericValue();
  return 842;
}

// [page /XYZ null top null]: the page scrolled to that height, left and zoom
// as they are.
Object destination(const std::vector<Object>& pages, const OutlineEntry& entry) {
  const std::size_t index = std::min(std::size_t(std::max(entry.page, 0)), pages.size() - 1);
  Object page = pages[index];
  return Object::newArray({page, Object::newName("/XYZ"), Object::newNull(),
                           number(top_edge(page) - entry.top), Object::newNull()});
}

void add_outline(QPDF& pdf, const Navigation& navigation, Object root) {
  struct Item {
    Object node;
    std::vector<Object> children;
  };
  std::vector<Item> sections;
  for (const OutlineEntry& entry : navigation.outline) {
    Object node = pdf.makeIndirectObject(Object::newDictionary());
    node.replaceKey("/Title", Object::newUnicodeString(entry.title));
    node.replaceKey("/Dest", Object::newString(entry.name));
    if (entry.level >= 2 && !sections.empty()) sections.back().children.push_back(node);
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

void add_destinations(const Navigation& navigation, const std::vector<Object>& pages,
                      Object root) {
  if (navigation.outline.empty()) return;
  std::vector<std::pair<std::string, Object>> named;
  for (const OutlineEntry& entry : navigation.outline)
    named.emplace_back(entry.name, destination(pages, entry));
  // A name tree's keys in byte order.
  std::sort(named.begin(), named.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  Object list = Object::newArray();
  for (auto& [name, dest] : named) {
    list.appendItem(Object::newString(name));
    list.appendItem(dest);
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

void add_links(QPDF& pdf, const Navigation& navigation, const std::vector<Object>& pages) {
  for (const ContentsLink& link : navigation.links) {
    if (link.page < 0 || std::size_t(link.page) >= pages.size() ||
        link.entry >= navigation.outline.size())
      continue;
    Object page = pages[std::size_t(link.page)];
    const double top = top_edge(page);
    Object annotation = pdf.makeIndirectObject(Object::newDictionary());
    annotation.replaceKey("/Type", Object::newName("/Annot"));
    annotation.replaceKey("/Subtype", Object::newName("/Link"));
    annotation.replaceKey(
        "/Rect", Object::newArray({number(link.area.left()), number(top - link.area.bottom()),
                                   number(link.area.right()), number(top - link.area.top())}));
    annotation.replaceKey("/Border", Object::newArray({Object::newInteger(0), Object::newInteger(0),
                                                       Object::newInteger(0)}));
    annotation.replaceKey("/Dest", Object::newString(navigation.outline[link.entry].name));
    Object annotations = page.getKey("/Annots");
    if (!annotations.isArray()) {
      annotations = Object::newArray();
      page.replaceKey("/Annots", annotations);
    }
    annotations.appendItem(annotation);
  }
}

}  // namespace

void write_with_navigation(const QByteArray& bytes, const Navigation& navigation, int fd) {
  DescriptorPipeline out(fd);
  try {
    QPDF pdf;
    pdf.setSuppressWarnings(true);
    pdf.setAttemptRecovery(false);
    pdf.processMemoryFile("report", bytes.constData(), std::size_t(bytes.size()));
    const std::vector<Object> pages = pdf.getAllPages();
    if (pages.empty()) throw std::runtime_error("the PDF has no pages");
    Object root = pdf.getRoot();
    add_outline(pdf, navigation, root);
    add_destinations(navigation, pages, root);
    add_links(pdf, navigation, pages);
    if (pdf.anyWarnings()) throw std::runtime_error(pdf.getWarnings().front().what());

    QPDFWriter writer(pdf);
    writer.setOutputPipeline(&out);
    // The pages' streams as Qt wrote and compressed them.
    writer.setDecodeLevel(qpdf_dl_none);
    writer.setCompressStreams(false);
    writer.registerProgressReporter(std::make_shared<QPDFWriter::FunctionProgressReporter>(
        [](int percent) { report_progress("percent written", percent); }));
    writer.write();
  } catch (...) {
    if (out.failure()) std::rethrow_exception(out.failure());
    try {
      throw;
    } catch (const Error&) {
      throw;
    } catch (const std::bad_alloc&) {
      throw;
    } catch (const std::exception& e) {
      throw ValueError(std::string("The PDF could not be written: ") + e.what());
    }
  }
  if (out.failure()) std::rethrow_exception(out.failure());
}

}  // namespace tarvex::report
