// The module that adds an outline, named destinations and links to a PDF
// made by Qt (pdf_outline_abi.h), as an incremental update: what it writes
// is appended to the file, whose bytes stay as Qt wrote them. qpdf only
// reads: the trailer, the catalog, the page tree's list of pages and the
// pages that the navigation names, so what it holds grows with the count of
// objects (its cross-reference table), not with what they hold.
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjGen.hh>
#include <qpdf/QPDFObjectHandle.hh>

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
  // Where each object written starts in the file.
  const std::map<QPDFObjGen, long long>& offsets() const { return offsets_; }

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

// A page as a destination names it: its reference and the height of its
// top edge.
struct PagePlace {
  std::string reference;
  double top = 842;
};

// The name tree of the destinations: [page /XYZ null top null], the page
// scrolled to that height, left and zoom as they are.
std::string destinations(const TarvexOutlineEntry* entries, std::size_t count,
                         const std::vector<PagePlace>& pages) {
  std::vector<std::pair<std::string, std::string>> named;
  named.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    const PagePlace& page = pages[std::min(std::size_t(std::max(entries[i].page, 0)),
                                           pages.size() - 1)];
    named.emplace_back(entries[i].name, "[" + page.reference + " /XYZ null " +
                                            number(page.top - entries[i].top) + " null]");
  }
  // A name tree's keys in byte order.
  std::sort(named.begin(), named.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  std::string text = "<< /Names [";
  for (const auto& [name, place] : named) text += " " + byte_string(name.c_str()) + " " + place;
  return text + " ] >>";
}

std::vector<PagePlace> page_places(const std::vector<Object>& pages) {
  std::vector<PagePlace> places;
  places.reserve(pages.size());
  for (Object page : pages) places.push_back({reference(page.getObjGen()), top_edge(page)});
  return places;
}

// A link's annotation: its rectangle on a page whose top edge is at top.
std::string link_annotation(const TarvexOutlineLink& link, double top, const char* name) {
  return "<< /Type /Annot /Subtype /Link /Rect [" + number(link.left) + " " +
         number(top - link.bottom) + " " + number(link.right) + " " + number(top - link.top) +
         "] /Border [0 0 0] /Dest " + byte_string(name) + " >>";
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
    update.text() += link_annotation(link, top, entries[link.entry].name);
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

// Joining the parts: each is a whole file as Qt's PDF writer makes it (one
// cross-reference table, one page tree whose kids are the pages, every
// object "N G obj ... endobj" where the table says). The joined file holds
// every object of every part, numbered on after those of the parts before;
// the parts' page trees become one, their catalogs the first's with the
// navigation added, and the document information is the first part's. Only
// the dictionaries are read and renumbered; stream data is copied as it is.

bool is_space(char c) {
  return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\0';
}
bool is_delimiter(char c) {
  return is_space(c) || std::strchr("()<>[]{}/%", c) != nullptr;
}
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The text of an object up to its stream data (through the "stream" line)
// or its end, with every reference "N G R" and the object's own number
// ("N G obj") renumbered by renumber; data, when given, is set to where its
// stream data starts in text, 0 for an object without.
template <class Renumber>
std::string renumbered(std::string_view text, Renumber renumber, std::size_t* data = nullptr) {
  std::string out;
  out.reserve(text.size() + 16);
  std::size_t i = 0, copied = 0;
  if (data) *data = 0;
  auto integer_at = [&](std::size_t at, std::size_t& end) {
    end = at;
    while (end < text.size() && is_digit(text[end])) ++end;
    return end > at && (end == text.size() || is_delimiter(text[end]));
  };
  auto skip_space = [&](std::size_t at) {
    while (at < text.size() && is_space(text[at])) ++at;
    return at;
  };
  while (i < text.size()) {
    const char c = text[i];
    if (c == '%') {
      while (i < text.size() && text[i] != '\n' && text[i] != '\r') ++i;
    } else if (c == '(') {
      int depth = 0;
      for (; i < text.size(); ++i) {
        if (text[i] == '\\') ++i;
        else if (text[i] == '(') ++depth;
        else if (text[i] == ')' && --depth == 0) break;
      }
      ++i;
    } else if (c == '<' && i + 1 < text.size() && text[i + 1] == '<') {
      i += 2;  // a dictionary
    } else if (c == '<') {
      while (i < text.size() && text[i] != '>') ++i;  // a hex string
      ++i;
    } else if (is_digit(c) && (i == 0 || is_delimiter(text[i - 1]))) {
      std::size_t first_end, second_end;
      if (!integer_at(i, first_end)) {
        i = first_end + 1;
        continue;
      }
      const std::size_t second = skip_space(first_end);
      std::size_t r = second;
      if (second > first_end && integer_at(second, second_end) &&
          (r = skip_space(second_end)) > second_end && r < text.size() &&
          (text[r] == 'R' || (text[r] == 'o' && text.compare(r, 3, "obj") == 0)) &&
          (r + (text[r] == 'R' ? 1 : 3) == text.size() ||
           is_delimiter(text[r + (text[r] == 'R' ? 1 : 3)]))) {
        out.append(text.data() + copied, i - copied);
        out += std::to_string(renumber(std::atoi(std::string(text.substr(i, first_end - i)).c_str())));
        copied = first_end;
        i = r + 1;
      } else {
        i = first_end;
      }
    } else if (c == 's' && (i == 0 || is_delimiter(text[i - 1])) &&
               text.compare(i, 6, "stream") == 0 && i + 6 < text.size() &&
               (text[i + 6] == '\n' || text[i + 6] == '\r')) {
      std::size_t end = i + 6;
      if (text[end] == '\r') ++end;
      if (end < text.size() && text[end] == '\n') ++end;
      out.append(text.data() + copied, end - copied);
      if (data) *data = end;
      return out;
    } else {
      ++i;
    }
  }
  out.append(text.data() + copied, text.size() - copied);
  return out;
}

// The object numbers of the references in text, in order.
std::vector<int> references_in(std::string_view text) {
  std::vector<int> found;
  renumbered(text, [&](int id) {
    found.push_back(id);
    return id;
  });
  return found;
}

// The reference after key in a dictionary's text ("/Root 2 0 R"), 0 for none.
int reference_after(std::string_view text, std::string_view key) {
  std::size_t at = 0;
  while ((at = text.find(key, at)) != std::string_view::npos) {
    at += key.size();
    if (at < text.size() && !is_delimiter(text[at])) continue;
    const std::vector<int> refs = references_in(text.substr(at, 40));
    return refs.empty() ? 0 : refs.front();
  }
  return 0;
}

std::string read_text(int fd, long long from, long long to) {
  std::string text(std::size_t(std::max(0LL, to - from)), '\0');
  read_at(fd, text.data(), text.size(), off_t(from));
  return text;
}

// One part, read where it is needed.
struct Part {
  int fd = -1;
  long long size = 0, xref = 0;
  std::vector<long long> offsets;  // by object number; -1 for a free one
  std::vector<std::pair<long long, int>> order;  // (offset, number), file order
  int root = 0, info = 0, tree = 0;
  std::vector<int> pages;

  // The object's whole text (for dictionaries: catalog, page tree, pages).
  std::string object(int id) const {
    if (id <= 0 || std::size_t(id) >= offsets.size() || offsets[std::size_t(id)] < 0)
      throw std::runtime_error("a part of the PDF names an object it does not hold");
    const long long from = offsets[std::size_t(id)];
    const auto next = std::upper_bound(order.begin(), order.end(), std::make_pair(from, id));
    return read_text(fd, from, next == order.end() ? xref : next->first);
  }
};

Part read_part(int fd) {
  Part part;
  part.fd = fd;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || st.st_size <= 0)
    throw std::runtime_error("a part of the PDF could not be read");
  part.size = (long long)(st.st_size);
  part.xref = last_cross_reference(fd, part.size);
  const std::string table = read_text(fd, part.xref, part.size);
  std::size_t at = 4;  // past "xref"
  auto number_at = [&](long long& value) {
    while (at < table.size() && is_space(table[at])) ++at;
    const std::size_t start = at;
    while (at < table.size() && is_digit(table[at])) ++at;
    if (at == start) return false;
    value = std::atoll(table.substr(start, at - start).c_str());
    return true;
  };
  long long first = 0, count = 0;
  while (number_at(first) && number_at(count)) {
    while (at < table.size() && is_space(table[at])) ++at;
    if (part.offsets.size() < std::size_t(first + count)) part.offsets.resize(std::size_t(first + count), -1);
    for (long long i = 0; i < count; ++i, at += 20) {
      if (at + 18 > table.size()) throw std::runtime_error("a part's cross-references are cut");
      if (table[at + 17] == 'n')
        part.offsets[std::size_t(first + i)] = std::atoll(table.substr(at, 10).c_str());
    }
  }
  const std::size_t trailer = table.find("trailer", at > 20 ? at - 20 : 0);
  if (trailer == std::string::npos) throw std::runtime_error("a part of the PDF has no trailer");
  const std::string_view tail(table.data() + trailer, table.size() - trailer);
  part.root = reference_after(tail, "/Root");
  part.info = reference_after(tail, "/Info");
  for (std::size_t id = 1; id < part.offsets.size(); ++id)
    if (part.offsets[id] >= 0) part.order.emplace_back(part.offsets[id], int(id));
  std::sort(part.order.begin(), part.order.end());
  part.tree = reference_after(part.object(part.root), "/Pages");
  const std::string tree = part.object(part.tree);
  const std::size_t kids = tree.find("/Kids");
  const std::size_t open = tree.find('[', kids), close = tree.find(']', open);
  if (kids == std::string::npos || open == std::string::npos || close == std::string::npos)
    throw std::runtime_error("a part of the PDF has no list of pages");
  part.pages = references_in(std::string_view(tree).substr(open, close - open));
  return part;
}

// Writes what is given to the sink a megabyte at a time, counting the bytes.
class Joined {
 public:
  Joined(TarvexOutlineSink sink, void* context) : sink_(sink), context_(context) {}
  void put(std::string_view bytes) {
    held_.append(bytes);
    written_ += (long long)(bytes.size());
    if (held_.size() >= (1u << 20)) flush();
  }
  // False once the sink said stop.
  bool flush() {
    if (!stopped_ && !held_.empty() &&
        sink_(context_, reinterpret_cast<const unsigned char*>(held_.data()), held_.size()) != 0)
      stopped_ = true;
    held_.clear();
    return !stopped_;
  }
  bool stopped() const { return stopped_; }
  long long written() const { return written_; }

 private:
  TarvexOutlineSink sink_;
  void* context_;
  std::string held_;
  long long written_ = 0;
  bool stopped_ = false;
};

void join_parts(const int* descriptors, std::size_t part_count, const int* page_parts,
                std::size_t page_count, const TarvexOutlineEntry* entries, std::size_t entry_count,
                const TarvexOutlineLink* links, std::size_t link_count, Joined& out) {
  std::vector<Part> parts;
  std::vector<int> base;  // what is added to each part's object numbers
  int next_id = 1;
  for (std::size_t k = 0; k < part_count; ++k) {
    parts.push_back(read_part(descriptors[k]));
    base.push_back(next_id - 1);
    next_id += int(parts.back().offsets.size()) - 1;
  }
  // The pages in order, numbered as joined, each with its part and number there.
  struct Page {
    std::size_t part;
    int id;
  };
  std::vector<Page> pages;
  std::vector<std::size_t> taken(part_count, 0);
  for (std::size_t i = 0; i < page_count; ++i) {
    const std::size_t k = std::size_t(page_parts[i]);
    if (k >= part_count || taken[k] >= parts[k].pages.size())
      throw std::runtime_error("the parts of the PDF do not hold its pages");
    pages.push_back({k, parts[k].pages[taken[k]++]});
  }
  for (std::size_t k = 0; k < part_count; ++k)
    if (taken[k] != parts[k].pages.size())
      throw std::runtime_error("the parts of the PDF hold more pages than it has");
  if (pages.empty()) throw std::runtime_error("the PDF has no pages");
  const int tree = base[0] + parts[0].tree;
  auto joined_id = [&](std::size_t k, int id) {
    return id == parts[k].tree ? tree : base[k] + id;
  };

  // The pages' places, and the annotations of their links (numbered after
  // the parts' objects), with the array each page lists its own in.
  std::vector<PagePlace> places;
  std::map<std::pair<std::size_t, int>, std::vector<int>> annotations;  // by part and array
  std::map<std::pair<std::size_t, int>, std::vector<int>> inline_annotations;  // by part and page
  std::vector<std::string> annotation_text;
  for (const Page& page : pages) {
    const std::string text = parts[page.part].object(page.id);
    double top = 842;
    const std::size_t box = text.find("/MediaBox");
    if (box != std::string::npos) {
      const std::size_t open = text.find('[', box), close = text.find(']', open);
      if (open != std::string::npos && close != std::string::npos) {
        double x0, y0, x1, y1;
        if (std::sscanf(text.c_str() + open + 1, "%lf %lf %lf %lf", &x0, &y0, &x1, &y1) == 4)
          top = y1;
      }
    }
    places.push_back({reference(joined_id(page.part, page.id)), top});
  }
  for (std::size_t i = 0; i < link_count; ++i) {
    const TarvexOutlineLink& link = links[i];
    if (link.page < 0 || std::size_t(link.page) >= pages.size() || link.entry >= entry_count)
      continue;
    const Page& page = pages[std::size_t(link.page)];
    const int id = next_id++;
    annotation_text.push_back(link_annotation(link, places[std::size_t(link.page)].top,
                                              entries[link.entry].name));
    const int array = reference_after(parts[page.part].object(page.id), "/Annots");
    if (array > 0) annotations[{page.part, array}].push_back(id);
    else inline_annotations[{page.part, page.id}].push_back(id);
  }
  auto listed = [](const std::vector<int>& ids) {
    std::string text;
    for (const int id : ids) text += " " + reference(id);
    return text;
  };

  // The parts' objects; their catalogs and page trees but the first's go.
  std::vector<long long> offsets(std::size_t(next_id), -1);
  {
    std::string head = read_text(parts[0].fd, 0, parts[0].order.front().first);
    out.put(head);
  }
  for (std::size_t k = 0; k < part_count; ++k) {
    const Part& part = parts[k];
    auto renumber = [&](int id) { return joined_id(k, id); };
    for (std::size_t o = 0; o < part.order.size(); ++o) {
      const auto [from, id] = part.order[o];
      const long long to = o + 1 < part.order.size() ? part.order[o + 1].first : part.xref;
      if (k > 0 && (id == part.root || id == part.tree || id == part.info)) continue;
      if (id == part.tree) continue;  // written new, below
      constexpr long long HEAD = 1 << 16;
      std::string text = read_text(part.fd, from, std::min(to, from + HEAD));
      std::size_t data = 0;
      std::string head = renumbered(text, renumber, &data);
      if (data == 0 && to > from + HEAD) {
        text = read_text(part.fd, from, to);
        head = renumbered(text, renumber, &data);
      }
      const auto array = annotations.find({k, id});
      const auto in_page = inline_annotations.find({k, id});
      const bool catalog = k == 0 && id == part.root && entry_count > 0;
      if (data == 0 &&
          (array != annotations.end() || in_page != inline_annotations.end() || catalog)) {
        // Links listed in the page's array of annotations, or in the page;
        // the navigation in the catalog.
        const std::size_t end = head.rfind("endobj");
        const std::size_t close = head.rfind(array != annotations.end() ? ']' : '>', end);
        if (end == std::string::npos || close == std::string::npos || close == 0)
          throw std::runtime_error("an object of a part reads wrong");
        std::string added;
        if (array != annotations.end()) added = listed(array->second) + " ";
        else if (!catalog) added = " /Annots [" + listed(in_page->second) + " ] ";
        else
          added = " /Outlines " + reference(next_id) + " /PageMode /UseOutlines /Names << /Dests " +
                  destinations(entries, entry_count, places) + " >> ";
        head.insert(array != annotations.end() ? close : close - 1, added);
      }
      offsets[std::size_t(joined_id(k, id))] = out.written();
      out.put(head);
      // The stream data and the rest of the object, as they are.
      constexpr long long CHUNK = 1 << 20;
      if (data > 0) {
        for (long long p = from + (long long)(data); p < to; p += CHUNK)
          out.put(read_text(part.fd, p, std::min(to, p + CHUNK)));
      } else if (text.size() < std::size_t(to - from)) {
        throw std::runtime_error("an object of a part reads wrong");
      }
      if (out.stopped()) return;
    }
  }

  // The one page tree, the annotations and the outline.
  {
    std::string text = std::to_string(tree) + " 0 obj\n<< /Type /Pages /Kids [";
    for (const PagePlace& place : places) text += " " + place.reference;
    text += " ] /Count " + std::to_string(pages.size()) + " >>\nendobj\n";
    offsets[std::size_t(tree)] = out.written();
    out.put(text);
  }
  const int first_annotation = next_id - int(annotation_text.size());
  for (std::size_t i = 0; i < annotation_text.size(); ++i) {
    offsets[std::size_t(first_annotation + int(i))] = out.written();
    out.put(std::to_string(first_annotation + int(i)) + " 0 obj\n" + annotation_text[i] +
            "\nendobj\n");
  }
  Update update(out.written(), next_id);
  const int outlines = add_outline(update, entries, entry_count);
  if (outlines != next_id && entry_count > 0)
    throw std::logic_error("the outline is not numbered where the catalog names it");
  out.put(update.text());
  const int size = entry_count > 0 ? int(update.offsets().rbegin()->first.getObj()) + 1 : next_id;
  offsets.resize(std::size_t(size), -1);
  for (const auto& [id, offset] : update.offsets()) offsets[std::size_t(id.getObj())] = offset;

  // One cross-reference table for all, free entries chained.
  const long long xref = out.written();
  std::string table = "xref\n0 " + std::to_string(size) + "\n";
  std::vector<int> free;
  for (int id = 1; id < size; ++id)
    if (offsets[std::size_t(id)] < 0) free.push_back(id);
  char entry[32];
  std::snprintf(entry, sizeof entry, "%010d 65535 f\r\n", free.empty() ? 0 : free.front());
  table += entry;
  std::size_t f = 0;
  for (int id = 1; id < size; ++id) {
    if (offsets[std::size_t(id)] < 0) {
      ++f;
      std::snprintf(entry, sizeof entry, "%010d 00001 f\r\n", f < free.size() ? free[f] : 0);
    } else {
      std::snprintf(entry, sizeof entry, "%010lld 00000 n\r\n", offsets[std::size_t(id)]);
    }
    table += entry;
  }
  table += "trailer\n<< /Size " + std::to_string(size) + " /Root " +
           reference(base[0] + parts[0].root);
  if (parts[0].info > 0) table += " /Info " + reference(base[0] + parts[0].info);
  table += " >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
  out.put(table);
  out.flush();
}

void copy_error(const char* what, char* error, std::size_t error_size) {
  if (error_size == 0) return;
  std::strncpy(error, what, error_size - 1);
  error[error_size - 1] = '\0';
}

// What work returns, or what stopped it, never an exception: memory
// running out, else the reason in error.
template <class Work>
int outcome(char* error, std::size_t error_size, Work work) {
  try {
    return work();
  } catch (const std::bad_alloc&) {
    return TARVEX_OUTLINE_NO_MEMORY;
  } catch (const std::exception& e) {
    copy_error(e.what(), error, error_size);
  } catch (...) {
    copy_error("an unknown failure", error, error_size);
  }
  return TARVEX_OUTLINE_BAD_PDF;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int tarvex_write_with_outline(
    int pdf_fd, const TarvexOutlineEntry* entries, size_t entry_count,
    const TarvexOutlineLink* links, size_t link_count, TarvexOutlineSink sink, void* context,
    char* error, size_t error_size) {
  return outcome(error, error_size, [&] {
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
    if (entry_count == 0) return int(TARVEX_OUTLINE_DONE);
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
    text += " /Dests " + destinations(entries, entry_count, page_places(pages)) + " >> >>";
    update.end_object();
    if (pdf.anyWarnings()) throw std::runtime_error(pdf.getWarnings().front().what());
    update.finish(trailer, previous);

    const std::string& out = update.text();
    constexpr std::size_t CHUNK = 1 << 20;
    for (std::size_t at = 0; at < out.size(); at += CHUNK) {
      const std::size_t n = std::min(CHUNK, out.size() - at);
      if (sink(context, reinterpret_cast<const unsigned char*>(out.data() + at), n) != 0) break;
    }
    return int(TARVEX_OUTLINE_DONE);
  });
}

extern "C" __attribute__((visibility("default"))) int tarvex_join_with_outline(
    const int* parts, size_t part_count, const int* page_parts, size_t page_count,
    const TarvexOutlineEntry* entries, size_t entry_count, const TarvexOutlineLink* links,
    size_t link_count, TarvexOutlineSink sink, void* context, char* error, size_t error_size) {
  return outcome(error, error_size, [&] {
    if (part_count == 0) throw std::runtime_error("the PDF has no parts");
    Joined out(sink, context);
    join_parts(parts, part_count, page_parts, page_count, entries, entry_count, links, link_count,
               out);
    return int(TARVEX_OUTLINE_DONE);
  });
}
