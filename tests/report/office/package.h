#pragma once
// Reading a written Office package back as its readers would: the zip
// opened with libzip, every part taken out whole, every XML part parsed with
// QXmlStreamReader into a small element tree. Names stay as written
// ("w:p", "w:val"), so tests ask for exactly what the file holds.
#include <zip.h>

#include <QString>
#include <QXmlStreamReader>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace tarvex::report::testing {

struct Element {
  QString name;
  std::map<QString, QString> attributes;
  std::vector<Element> children;
  QString text;  // character content directly inside, in order

  bool has(const QString& attribute) const { return attributes.count(attribute) != 0; }
  QString attr(const QString& attribute) const {
    const auto it = attributes.find(attribute);
    return it == attributes.end() ? QString() : it->second;
  }
  // The first child named so, or nullptr.
  const Element* child(const QString& child_name) const {
    for (const Element& c : children)
      if (c.name == child_name) return &c;
    return nullptr;
  }
  std::vector<const Element*> children_named(const QString& child_name) const {
    std::vector<const Element*> out;
    for (const Element& c : children)
      if (c.name == child_name) out.push_back(&c);
    return out;
  }
  // Every element below this one named so, in document order.
  std::vector<const Element*> all(const QString& descendant) const {
    std::vector<const Element*> out;
    collect(descendant, out);
    return out;
  }
  const Element* first(const QString& descendant) const {
    const auto found = all(descendant);
    return found.empty() ? nullptr : found.front();
  }
  // The attribute of the first element of that name below, or "".
  QString value_of(const QString& descendant, const QString& attribute = "w:val") const {
    const Element* e = first(descendant);
    return e ? e->attr(attribute) : QString();
  }

 private:
  void collect(const QString& descendant, std::vector<const Element*>& out) const {
    for (const Element& c : children) {
      if (c.name == descendant) out.push_back(&c);
      c.collect(descendant, out);
    }
  }
};

// The root element of an XML text; std::runtime_error naming the fault when
// the text is not well-formed.
inline Element parse_xml(const std::string& bytes) {
  QXmlStreamReader reader(QByteArray::fromStdString(bytes));
  reader.setNamespaceProcessing(false);
  Element root;
  std::vector<Element*> open;
  while (!reader.atEnd()) {
    reader.readNext();
    if (reader.isStartElement()) {
      Element e;
      e.name = reader.qualifiedName().toString();
      for (const QXmlStreamAttribute& a : reader.attributes())
        e.attributes[a.qualifiedName().toString()] = a.value().toString();
      if (open.empty()) {
        root = std::move(e);
        open.push_back(&root);
      } else {
        open.back()->children.push_back(std::move(e));
        open.push_back(&open.back()->children.back());
      }
    } else if (reader.isEndElement()) {
      open.pop_back();
    } else if (reader.isCharacters() && !open.empty()) {
      open.back()->text += reader.text().toString();
    }
  }
  if (reader.hasError())
    throw std::runtime_error("XML error at line " + std::to_string(reader.lineNumber()) + ": " +
                             reader.errorString().toStdString());
  return root;
}

// Every entry of a zip archive by name.
inline std::map<std::string, std::string> unzip(const std::string& archive) {
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* source = zip_source_buffer_create(archive.data(), archive.size(), 0, &error);
  if (!source) throw std::runtime_error("zip source");
  zip_t* zip = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
  if (!zip) {
    zip_source_free(source);
    throw std::runtime_error(std::string("not a zip archive: ") + zip_error_strerror(&error));
  }
  std::map<std::string, std::string> entries;
  const zip_int64_t n = zip_get_num_entries(zip, 0);
  for (zip_int64_t i = 0; i < n; ++i) {
    zip_stat_t st;
    zip_stat_index(zip, zip_uint64_t(i), 0, &st);
    std::string bytes(std::size_t(st.size), '\0');
    zip_file_t* file = zip_fopen_index(zip, zip_uint64_t(i), 0);
    if (!file) throw std::runtime_error(std::string("cannot open ") + st.name);
    const zip_int64_t got = zip_fread(file, bytes.data(), st.size);
    zip_fclose(file);
    if (got != zip_int64_t(st.size)) throw std::runtime_error(std::string("short ") + st.name);
    entries[st.name] = std::move(bytes);
  }
  zip_close(zip);
  return entries;
}

// A package read back: its raw parts and each XML part (".xml", ".rels")
// parsed.
struct Package {
  std::map<std::string, std::string> parts;
  std::map<std::string, Element> xml;

  const Element& operator[](const std::string& name) const {
    const auto it = xml.find(name);
    if (it == xml.end()) throw std::runtime_error("no part " + name);
    return it->second;
  }
};

inline Package read_package(const std::string& archive) {
  Package package;
  package.parts = unzip(archive);
  for (const auto& [name, bytes] : package.parts) {
    const bool xml = name.size() > 4 && (name.ends_with(".xml") || name.ends_with(".rels"));
    if (xml) package.xml.emplace(name, parse_xml(bytes));
  }
  return package;
}

// The text of a WordprocessingML paragraph or cell as a reader sees it:
// its w:t texts, a line feed for each w:br and a tab for each w:tab (not
// the tab stops of its properties).
inline QString word_text(const Element& e) {
  QString out;
  for (const Element& c : e.children) {
    if (c.name == "w:t") out += c.text;
    else if (c.name == "w:br") out += '\n';
    else if (c.name == "w:tab") out += '\t';
    else if (c.name != "w:instrText" && c.name != "w:pPr") out += word_text(c);
  }
  return out;
}

}  // namespace tarvex::report::testing
