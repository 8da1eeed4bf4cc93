#pragma once
// A workbook read back for the tests: sheets in workbook order with their
// cells by reference, values through the shared strings, and each cell's
// look through the cell styles.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "report/office/package.h"

namespace tarvex::report::testing {

// A sheet read back: its cells by reference ("B3") and the workbook's strings
// and styles to read them with.
struct Sheet {
  QString name;
  Element xml;
  std::map<QString, const Element*> cells;
};

struct Font {
  QString name, size, color;
  bool bold;
};
struct Look {
  Font font;
  QString pattern, fill;  // fill: the foreground colour of a solid fill
  QString left_border, border_color;
  QString horizontal, vertical;
  bool wrap;
};

class Workbook {
 public:
  explicit Workbook(const std::string& bytes) : package_(read_package(bytes)) {
    std::map<QString, QString> targets;
    for (const Element* r : package_["xl/_rels/workbook.xml.rels"].all("Relationship"))
      targets[r->attr("Id")] = r->attr("Target");
    if (package_.xml.count("xl/sharedStrings.xml"))
      for (const Element* si : package_["xl/sharedStrings.xml"].all("si"))
        strings_.push_back(si->first("t") ? si->first("t")->text : QString());
    for (const Element* s : package_["xl/workbook.xml"].all("sheet")) {
      Sheet& sheet = sheets_.emplace_back();
      sheet.name = s->attr("name");
      sheet.xml = package_["xl/" + targets.at(s->attr("r:id")).toStdString()];
    }
    for (Sheet& sheet : sheets_)
      for (const Element* c : sheet.xml.all("c")) sheet.cells[c->attr("r")] = c;
  }

  const Package& package() const { return package_; }
  const std::vector<Sheet>& sheets() const { return sheets_; }
  const Sheet& sheet(const QString& name) const {
    for (const Sheet& s : sheets_)
      if (s.name == name) return s;
    throw std::runtime_error("no sheet " + name.toStdString());
  }
  std::vector<QString> names() const {
    std::vector<QString> out;
    for (const Sheet& s : sheets_) out.push_back(s.name);
    return out;
  }

  // What the cell holds: "s:" and its text, "n:" and its number text, "b:"
  // and 0 or 1, "" for a blank or missing cell.
  QString value(const Sheet& sheet, const QString& ref) const {
    const auto it = sheet.cells.find(ref);
    if (it == sheet.cells.end() || !it->second->child("v")) return QString();
    const Element& c = *it->second;
    EXPECT_EQ(c.child("f"), nullptr) << "formula in " << ref.toStdString();
    const QString v = c.child("v")->text;
    if (c.attr("t") == "s") return "s:" + strings_.at(std::size_t(v.toInt()));
    if (c.attr("t") == "b") return "b:" + v;
    return "n:" + v;
  }
  QString style_index(const Sheet& sheet, const QString& ref) const {
    const auto it = sheet.cells.find(ref);
    return it == sheet.cells.end() ? QString("none") : it->second->attr("s");
  }
  Look look(const Sheet& sheet, const QString& ref) const {
    const Element& styles = package_["xl/styles.xml"];
    const auto xfs = styles.first("cellXfs")->children_named("xf");
    const Element& xf = *xfs.at(std::size_t(style_index(sheet, ref).toInt()));
    const Element& font =
        *styles.first("fonts")->children_named("font").at(std::size_t(xf.attr("fontId").toInt()));
    const Element& fill =
        *styles.first("fills")->children_named("fill").at(std::size_t(xf.attr("fillId").toInt()));
    const Element& border = *styles.first("borders")->children_named("border").at(
        std::size_t(xf.attr("borderId").toInt()));
    const Element* align = xf.child("alignment");
    return {{font.value_of("name", "val"), font.value_of("sz", "val"),
             font.value_of("color", "rgb"), font.child("b") != nullptr},
            fill.value_of("patternFill", "patternType"),
            fill.value_of("fgColor", "rgb"),
            border.value_of("left", "style"),
            border.value_of("color", "rgb"),
            align ? align->attr("horizontal") : QString(),
            align ? align->attr("vertical") : QString(),
            align && align->attr("wrapText") == "1"};
  }
  // The number format code of a cell: "General", "0", "0.00" or the
  // workbook's own.
  QString number_format(const Sheet& sheet, const QString& ref) const {
    const Element& styles = package_["xl/styles.xml"];
    const auto xfs = styles.first("cellXfs")->children_named("xf");
    const int id = xfs.at(std::size_t(style_index(sheet, ref).toInt()))->attr("numFmtId").toInt();
    if (id == 0) return "General";
    if (id == 1) return "0";
    if (id == 2) return "0.00";
    for (const Element* f : styles.all("numFmt"))
      if (f->attr("numFmtId").toInt() == id) return f->attr("formatCode");
    return "?";
  }
  // The defined name of the print titles of a sheet, or "".
  QString print_titles(const QString& sheet_name) const {
    const auto sheets = package_["xl/workbook.xml"].all("sheet");
    for (const Element* d : package_["xl/workbook.xml"].all("definedName")) {
      if (d->attr("name") != "_xlnm.Print_Titles") continue;
      if (sheets.at(std::size_t(d->attr("localSheetId").toInt()))->attr("name") == sheet_name)
        return d->text;
    }
    return QString();
  }

 private:
  Package package_;
  std::vector<QString> strings_;
  std::vector<Sheet> sheets_;
};

// What breaks Excel's rules for sheet names in a workbook's names, one
// sentence per fault (none for a legal workbook): each name 1 to 31 UTF-16
// units, not blank, none of \\ / ? * [ ] :, no apostrophe at either end,
// not "History", and no two alike in any letter case.
inline std::vector<std::string> sheet_name_faults(const std::vector<QString>& names) {
  std::vector<std::string> faults;
  std::set<QString> seen;
  for (const QString& name : names) {
    const std::string shown = "\"" + name.toStdString() + "\"";
    if (name.trimmed().isEmpty()) faults.push_back(shown + " is blank");
    if (name.size() > 31) faults.push_back(shown + " is longer than 31 units");
    for (QChar c : QStringLiteral("\\/?*[]:"))
      if (name.contains(c)) faults.push_back(shown + " holds " + QString(c).toStdString());
    if (name.startsWith('\'') || name.endsWith('\''))
      faults.push_back(shown + " has an apostrophe at an end");
    if (name.compare("History", Qt::CaseInsensitive) == 0) faults.push_back(shown + " is reserved");
    if (!seen.insert(name.toCaseFolded()).second) faults.push_back(shown + " is taken");
  }
  return faults;
}

}  // namespace tarvex::report::testing
