// The module that adds an outline, named destinations and links to a PDF
// made by Qt (pdf_outline_abi.h), as an incremental update: what it writes
// is appended to the file, whose bytes stay as Qt wrote them. qpdf only
// reads: the trailer, the catalog, the page tree's list of pages and the
// pages that the navigation names, so what it holds grows with the count of
// objects (its cross-reference table), not with what they hold.
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjGen.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFWriter.hh>
#include <qpdf/Pipeline.hh>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <map>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "report/outline_module/pdf_outline_abi.h"

namespace {

using Object = QPDFObjectHandle;

std::string reference(QPDFObjGen id) {
  return std::to_string(id.getObj()) + " " + std::to_string(id.getGen()) + " R";
}

std::string reference(int id) { return std::to_string(id) + " 0 R"; }

std::string number(double x) { return Object::newReal(x, 2).unparse(); }

// A text as a PDF string: literal when it is plain ASCII, else UTF-16.
std::string text_string(const char* text) { return Object::newUnicodeString(text).unparse(); }

std::string byte_string(const char* text) { return Object::newString(text).unparse(); }

// A dictionary's text without the keys of drop and without its closing
// ">>", so that keys can follow.
std::string open_dictionary(Object dictionary, std::initializer_list<const char*> drop) {
  Object copy = dictionary.shallowCopy();
  for (const char* key : drop) copy.removeKey(key);
  std::string text = copy.unparseResolved();
  const std::size_t end = text.rfind(">>");
  if (end == std::string::npos) throw std::runtime_error("a dictionary reads wrong");
  text.erase(end);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// Reads exactly size bytes at offset; short reads are failures.
void read_at(int fd, char* to, std::size_t size, off_t offset) {
  while (size > 0) {
    const ssize_t got = ::pread(fd, to, size, offset);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) throw std::runtime_error("the PDF file could not be read");
    to += got;
    size -= std::size_t(got);
    offset += got;
  }
}

// The offset the file's last "startxref" names.
long long last_cross_reference(int fd, long long size) {
  const long long tail = std::min<long long>(size, 1024);
  std::string end(std::size_t(tail), '\0');
  read_at(fd, end.data(), end.size(), off_t(size - tail));
  const std::size_t at = end.rfind("startxref");
  if (at == std::string::npos) throw std::runtime_error("the PDF has no cross-reference offset");
  long long offset = -1;
  if (std::sscanf(end.c_str() + at + 9, "%lld", &offset) != 1 || offset < 0 || offset >= size)
    throw std::runtime_error("the PDF's cross-reference offset is out of the file");
  // A table the update's own can follow; Qt writes no cross-reference stream.
  char head[4];
  if (offset + 4 > size) throw std::runtime_error("the PDF's cross-reference table is cut");
  read_at(fd, head, sizeof head, off_t(offset));
  if (std::string_view(head, sizeof head) != "xref")
    throw std::runtime_error("the PDF's cross-references are not a table");
  return offset;
}

// The pages in order. Qt lists every page in the kids of one page tree; then
// the pages are only named, not read. Any other tree is read whole.
std::vector<Object> page_list(QPDF& pdf, Object root) {
  Object tree = root.getKey("/Pages");
  Object kids = tree.getKey("/Kids");
  Object count = tree.getKey("/Count");
  if (kids.isArray() && count.isInteger() && count.getIntValue() == kids.getArrayNItems() &&
      kids.getArrayNItems() > 0) {
    std::vector<Object> pages = kids.getArrayAsVector();
    const auto is_page = [](Object page) {
      return page.isDictionary() && page.getKey("/Type").isNameAndEquals("/Page");
    };
    if (is_page(pages.front()) && is_page(pages.back())) return pages;
  }
  return pdf.getAllPages();
}

// The height of a page's top edge: its media box's, else A4's.
double top_edge(Object page) {
  Object box = page.getKey("/MediaBox");
  if (box.isArray() && box.getArrayNItems() == 4 && box.getArrayItem(3).isNumber())
    return box.getArrayItem(3).getNumericValue();
  return 842;
}

std::size_t page_index(const std::vector<Object>& pages, int index) {
  return std::min(std::size_t(std::max(index, 0)), pages.size() - 1);
}

// The update as it is written: objects with the offsets they will have
// once appended at base, then the cross-reference section and the trailer.
class Update {
 public:
  Update(long long base, int next_id) : base_(base), next_id_(next_id) {}

  // A number for a new object.
  int new_id() { return next_id_++; }

  // Starts the object id (its text follows through text()); "endobj" closes it.
  void object(QPDFObjGen id) {
    offsets_[id] = base_ + (long long)(text_.size());
    text_ += std::to_string(id.getObj()) + " " + std::to_string(id.getGen()) + " obj\n";
  }
  void object(int id) { object(QPDFObjGen(id, 0)); }
  std::string& text() { return text_; }
  void end_object() { text_ += "\nendobj\n"; }

  // The cross-reference section of what was written, and the trailer
  // (old's, with /Prev and a new /Size).
  void finish(Object old, long long previous) {
    const long long xref = base_ + (long long)(text_.size());
    text_ += "xref\n";
    auto it = offsets_.begin();
    while (it != offsets_.end()) {
      auto end = it;
      int count = 0;
      while (end != offsets_.end() && end->first.getObj() == it->first.getObj() + count) {
        ++end;
        ++count;
      }
      text_ += std::to_string(it->first.getObj()) + " " + std::to_string(count) + "\n";
      for (; it != end; ++it) {
        char entry[32];
        std::snprintf(entry, sizeof entry, "%010lld %05d n\r\n", it->second, it->first.getGen());
        text_ += entry;
      }
    }
    text_ += "trailer\n" + open_dictionary(old, {"/Size", "/Prev"}) + " /Size " +
             std::to_string(next_id_) + " /Prev " + std::to_string(previous) +
             " >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
  }

 private:
  long long base_;
  int next_id_;
  std::string text_;
  std::map<QPDFObjGen, long long> offsets_;
};

// The outline's objects; the id of its root, 0 when there are no entries.
int add_outline(Update& update, const TarvexOutlineEntry* entries, std::size_t count) {
  if (count == 0) return 0;
  struct Item {
    int id;
    std::size_t entry;
    std::vector<Item> children;
  };
  const int outlines = update.new_id();
  std::vector<Item> sections;
  for (std::size_t i = 0; i < count; ++i) {
    Item item{update.new_id(), i, {}};
    if (entries[i].level >= 2 && !sections.empty()) sections.back().children.push_back(item);
    else sections.push_back(std::move(item));
  }
  // Siblings chained under parent; a section is shown closed over its
  // sub-sections (a negative count), so the outline opens on the sections.
  auto chain = [&](int parent, const std::vector<Item>& items, auto& self) -> void {
    for (std::size_t i = 0; i < items.size(); ++i) {
      const Item& item = items[i];
      update.object(item.id);
      std::string& text = update.text();
      text += "<< /Title " + text_string(entries[item.entry].title) + " /Dest " +
              byte_string(entries[item.entry].name) + " /Parent " + reference(parent);
      if (i > 0) text += " /Prev " + reference(items[i - 1].id);
      if (i + 1 < items.size()) text += " /Next " + reference(items[i + 1].id);
      if (!item.children.empty())
        text += " /First " + reference(item.children.front().id) + " /Last " +
                reference(item.children.back().id) + " /Count -" +
                std::to_string(item.children.size());
      text += " >>";
      update.end_object();
      self(item.id, item.children, self);
    }
  };
  chain(outlines, sections, chain);
  update.object(outlines);
  update.text() += "<< /Type /Outlines /First " + reference(sections.front().id) + " /Last " +
                   reference(sections.back().id) + " /Count " +
                   std::to_string(sections.size()) + " >>";
  update.end_object();
  return outlines;
}

// The name tree of the destinations: [page /XYZ null top null], the page
// scrolled to that height, left and zoom as they are.
std::string destinations(const TarvexOutlineEntry* entries, std::size_t count,
                         const std::vector<Object>& pages) {
  std::vector<std::pair<std::string, std::string>> named;
  named.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    Object page = pages[page_index(pages, entries[i].page)];
    named.emplace_back(entries[i].name, "[" + reference(page.getObjGen()) + " /XYZ null " +
                                            number(top_edge(page) - entries[i].top) + " null]");
  }
  // A name tree's keys in byte order.
  std::sort(named.begin(), named.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  std::string text = "<< /Names [";
  for (const auto& [name, place] : named) text += " " + byte_string(name.c_str()) + " " + place;
  return text + " ] >>";
}

// Each link an annotation; each page with links a new copy that lists them.
void add_links(Update& update, const TarvexOutlineEntry* entries, std::size_t entry_count,
               const TarvexOutlineLink* links, std::size_t link_count,
               const std::vector<Object>& pages) {
  std::map<std::size_t, std::vector<int>> on_page;
  for (std::size_t i = 0; i < link_count; ++i) {
    const TarvexOutlineLink& link = links[i];
    if (link.page < 0 || std::size_t(link.page) >= pages.size() || link.entry >= entry_count)
      continue;
    Object page = pages[std::size_t(link.page)];
    const double top = top_edge(page);
    const int id = update.new_id();
    update.object(id);
    update.text() += "<< /Type /Annot /Subtype /Link /Rect [" + number(link.left) + " " +
                     number(top - link.bottom) + " " + number(link.right) + " " +
                     number(top - link.top) + "] /Border [0 0 0] /Dest " +
                     byte_string(entries[link.entry].name) + " >>";
    update.end_object();
    on_page[std::size_t(link.page)].push_back(id);
  }
  for (const auto& [index, annotations] : on_page) {
    Object page = pages[index];
    update.object(page.getObjGen());
    std::string& text = update.text();
    text += open_dictionary(page, {"/Annots"}) + " /Annots [";
    Object kept = page.getKey("/Annots");
    if (kept.isArray())
      for (Object item : kept.getArrayAsVector()) text += " " + item.unparse();
    for (const int id : annotations) text += " " + reference(id);
    text += " ] >>";
    update.end_object();
  }
}

// A PDF of one of the parts, read through a descriptor of its own.
std::unique_ptr<QPDF> open_part(int fd, const char* name) {
  auto pdf = std::make_unique<QPDF>();
  pdf->setSuppressWarnings(true);
  pdf->setAttemptRecovery(false);
  const int own = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
  FILE* file = own >= 0 ? ::fdopen(own, "rb") : nullptr;
  if (!file) {
    if (own >= 0) ::close(own);
    throw std::runtime_error("a part of the PDF could not be read");
  }
  pdf->processFile(name, file, true);
  return pdf;
}

// The outline, named destinations and links as objects of pdf, whose pages
// are pages; what add_outline, destinations and add_links write as text.
void add_navigation_objects(QPDF& pdf, const std::vector<Object>& pages,
                            const TarvexOutlineEntry* entries, std::size_t entry_count,
                            const TarvexOutlineLink* links, std::size_t link_count) {
  Object root = pdf.getRoot();
  if (entry_count == 0) return;
  auto name_of = [&](std::size_t i) { return Object::newString(entries[i].name); };
  // Sections with their sub-sections, siblings chained under their parent.
  Object outlines = pdf.makeIndirectObject(Object::newDictionary());
  std::vector<std::pair<Object, std::vector<Object>>> sections;
  for (std::size_t i = 0; i < entry_count; ++i) {
    Object item = pdf.makeIndirectObject(Object::newDictionary());
    item.replaceKey("/Title", Object::newUnicodeString(entries[i].title));
    item.replaceKey("/Dest", name_of(i));
    if (entries[i].level >= 2 && !sections.empty()) {
      item.replaceKey("/Parent", sections.back().first);
      sections.back().second.push_back(item);
    } else {
      item.replaceKey("/Parent", outlines);
      sections.push_back({item, {}});
    }
  }
  auto chain = [](const std::vector<Object>& items) {
    for (std::size_t i = 0; i < items.size(); ++i) {
      Object item = items[i];
      if (i > 0) item.replaceKey("/Prev", items[i - 1]);
      if (i + 1 < items.size()) item.replaceKey("/Next", items[i + 1]);
    }
  };
  std::vector<Object> tops;
  for (auto& [section, children] : sections) {
    tops.push_back(section);
    chain(children);
    if (children.empty()) continue;
    // Shown closed over its sub-sections, so the outline opens on the sections.
    section.replaceKey("/First", children.front());
    section.replaceKey("/Last", children.back());
    section.replaceKey("/Count", Object::newInteger(-(long long)(children.size())));
  }
  chain(tops);
  outlines.replaceKey("/Type", Object::newName("/Outlines"));
  outlines.replaceKey("/First", tops.front());
  outlines.replaceKey("/Last", tops.back());
  outlines.replaceKey("/Count", Object::newInteger((long long)(tops.size())));

  // The destinations, a name tree's keys in byte order: the page scrolled to
  // the heading, left and zoom as they are.
  std::vector<std::size_t> order(entry_count);
  for (std::size_t i = 0; i < entry_count; ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return std::strcmp(entries[a].name, entries[b].name) < 0;
  });
  Object named = Object::newArray();
  for (const std::size_t i : order) {
    Object page = pages[page_index(pages, entries[i].page)];
    Object place = Object::newArray();
    place.appendItem(page);
    place.appendItem(Object::newName("/XYZ"));
    place.appendItem(Object::newNull());
    place.appendItem(Object::newReal(top_edge(page) - entries[i].top, 2));
    place.appendItem(Object::newNull());
    named.appendItem(name_of(i));
    named.appendItem(place);
  }
  Object dests = Object::newDictionary();
  dests.replaceKey("/Names", named);

  for (std::size_t i = 0; i < link_count; ++i) {
    const TarvexOutlineLink& link = links[i];
    if (link.page < 0 || std::size_t(link.page) >= pages.size() || link.entry >= entry_count)
      continue;
    Object page = pages[std::size_t(link.page)];
    const double top = top_edge(page);
    Object rect = Object::newArray();
    for (const double x : {link.left, top - link.bottom, link.right, top - link.top})
      rect.appendItem(Object::newReal(x, 2));
    Object border = Object::newArray();
    for (int j = 0; j < 3; ++j) border.appendItem(Object::newInteger(0));
    Object annotation = Object::newDictionary();
    annotation.replaceKey("/Type", Object::newName("/Annot"));
    annotation.replaceKey("/Subtype", Object::newName("/Link"));
    annotation.replaceKey("/Rect", rect);
    annotation.replaceKey("/Border", border);
    annotation.replaceKey("/Dest", name_of(link.entry));
    Object kept = page.getKey("/Annots");
    if (!kept.isArray()) {
      kept = Object::newArray();
      page.replaceKey("/Annots", kept);
    }
    kept.appendItem(pdf.makeIndirectObject(annotation));
  }

  root.replaceKey("/Outlines", outlines);
  root.replaceKey("/PageMode", Object::newName("/UseOutlines"));
  Object names = root.getKey("/Names");
  if (!names.isDictionary()) {
    names = Object::newDictionary();
    root.replaceKey("/Names", names);
  }
  names.replaceKey("/Dests", dests);
}

// Hands what the writer writes to the sink in pieces of a megabyte; stops
// the writer (Stopped) when the sink says so.
class SinkPipeline : public Pipeline {
 public:
  struct Stopped {};
  SinkPipeline(TarvexOutlineSink sink, void* context)
      : Pipeline("tarvex sink", nullptr), sink_(sink), context_(context) {}
  void write(unsigned char const* data, size_t size) override {
    held_.append(reinterpret_cast<const char*>(data), size);
    if (held_.size() >= CHUNK) flush();
  }
  void finish() override { flush(); }

 private:
  static constexpr std::size_t CHUNK = 1 << 20;
  void flush() {
    if (held_.empty()) return;
    if (sink_(context_, reinterpret_cast<const unsigned char*>(held_.data()), held_.size()) != 0)
      throw Stopped{};
    held_.clear();
  }
  TarvexOutlineSink sink_;
  void* context_;
  std::string held_;
};

void copy_error(const char* what, char* error, std::size_t error_size) {
  if (error_size == 0) return;
  std::strncpy(error, what, error_size - 1);
  error[error_size - 1] = '\0';
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int tarvex_write_with_outline(
    int pdf_fd, const TarvexOutlineEntry* entries, size_t entry_count,
    const TarvexOutlineLink* links, size_t link_count, TarvexOutlineSink sink, void* context,
    char* error, size_t error_size) {
  try {
    struct stat st {};
    if (::fstat(pdf_fd, &st) != 0 || st.st_size <= 0)
      throw std::runtime_error("the PDF file could not be read");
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
    if (entry_count == 0) return TARVEX_OUTLINE_DONE;
    Object trailer = pdf.getTrailer();
    Object root = trailer.getKey("/Root");
    Object size = trailer.getKey("/Size");
    if (!root.isIndirect() || !root.isDictionary() || !size.isInteger() || size.getIntValue() < 1)
      throw std::runtime_error("the PDF has no catalog");
    const std::vector<Object> pages = page_list(pdf, root);
    if (pages.empty()) throw std::runtime_error("the PDF has no pages");
    const long long length = (long long)(st.st_size);
    const long long previous = last_cross_reference(pdf_fd, length);

    char last = '\n';
    read_at(pdf_fd, &last, 1, off_t(length - 1));
    const std::string lead = last == '\n' || last == '\r' ? "" : "\n";
    Update update(length + (long long)(lead.size()), int(size.getIntValue()));
    update.text() = lead;
    const int outlines = add_outline(update, entries, entry_count);
    add_links(update, entries, entry_count, links, link_count, pages);

    update.object(root.getObjGen());
    std::string& text = update.text();
    text += open_dictionary(root, {"/Outlines", "/PageMode", "/Names"}) + " /Outlines " +
            reference(outlines) + " /PageMode /UseOutlines /Names ";
    Object names = root.getKey("/Names");
    text += names.isDictionary() ? open_dictionary(names, {"/Dests"}) : std::string("<<");
    text += " /Dests " + destinations(entries, entry_count, pages) + " >> >>";
    update.end_object();
    if (pdf.anyWarnings()) throw std::runtime_error(pdf.getWarnings().front().what());
    update.finish(trailer, previous);

    const std::string& out = update.text();
    constexpr std::size_t CHUNK = 1 << 20;
    for (std::size_t at = 0; at < out.size(); at += CHUNK) {
      const std::size_t n = std::min(CHUNK, out.size() - at);
      if (sink(context, reinterpret_cast<const unsigned char*>(out.data() + at), n) != 0) break;
    }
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

extern "C" __attribute__((visibility("default"))) int tarvex_join_with_outline(
    const int* parts, size_t part_count, const int* page_parts, size_t page_count,
    const TarvexOutlineEntry* entries, size_t entry_count, const TarvexOutlineLink* links,
    size_t link_count, TarvexOutlineSink sink, void* context, char* error, size_t error_size) {
  try {
    if (part_count == 0) throw std::runtime_error("the PDF has no parts");
    std::vector<std::unique_ptr<QPDF>> read;
    std::vector<std::vector<Object>> part_pages;
    for (std::size_t k = 0; k < part_count; ++k) {
      read.push_back(open_part(parts[k], ("part " + std::to_string(k + 1)).c_str()));
      read.back()->pushInheritedAttributesToPage();
      part_pages.push_back(page_list(*read.back(), read.back()->getRoot()));
    }
    QPDF joined;
    joined.setSuppressWarnings(true);
    joined.emptyPDF();
    std::vector<std::size_t> next(part_count, 0);
    for (std::size_t i = 0; i < page_count; ++i) {
      const int k = page_parts[i];
      if (k < 0 || std::size_t(k) >= part_count || next[std::size_t(k)] >= part_pages[std::size_t(k)].size())
        throw std::runtime_error("the parts of the PDF do not hold its pages");
      joined.addPage(part_pages[std::size_t(k)][next[std::size_t(k)]++], false);
    }
    for (std::size_t k = 0; k < part_count; ++k)
      if (next[k] != part_pages[k].size())
        throw std::runtime_error("the parts of the PDF hold more pages than it has");
    Object info = read.front()->getTrailer().getKey("/Info");
    if (info.isDictionary()) joined.getTrailer().replaceKey("/Info", joined.copyForeignObject(info));
    const std::vector<Object> pages = joined.getAllPages();
    if (pages.empty()) throw std::runtime_error("the PDF has no pages");
    add_navigation_objects(joined, pages, entries, entry_count, links, link_count);
    for (const auto& part : read)
      if (part->anyWarnings()) throw std::runtime_error(part->getWarnings().front().what());

    SinkPipeline out(sink, context);
    QPDFWriter writer(joined);
    writer.setOutputPipeline(&out);
    writer.setCompressStreams(false);
    writer.setDecodeLevel(qpdf_dl_none);
    writer.setObjectStreamMode(qpdf_o_disable);
    writer.setMinimumPDFVersion(read.front()->getPDFVersion());
    writer.setDeterministicID(true);
    try {
      writer.write();
    } catch (const SinkPipeline::Stopped&) {
      // The sink keeps its reason for the caller.
    }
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
