// The Word report read back as Word would read it: the package unzipped
// with libzip, every part parsed, and the styles, frame, cover, contents
// field and body checked element by element.
#include <QRegularExpression>
#include <filesystem>
#include <set>

#include <gtest/gtest.h>

#include "base/errors.h"
#include "report/docx.h"
#include "report/office/fixtures.h"
#include "report/office/package.h"
#include "report/style.h"
#include "support/files.h"
#include "support/fixed_time.h"

namespace tarvex::report {
namespace {

using testing::Element;
using testing::grid;
using testing::Package;
using testing::png_header;
using testing::text;
using testing::word_text;

// Points the cover logo elsewhere while alive.
class LogoAt {
 public:
  explicit LogoAt(const std::string& path) : saved_(LOGO_PATH()) { LOGO_PATH() = path; }
  ~LogoAt() { LOGO_PATH() = saved_; }

 private:
  std::string saved_;
};

Package docx(const Document& report, std::string_view title = "Wharf 7") {
  const LogoAt no_logo("/nonexistent/logo.png");
  return testing::read_package(docx_package(report, title));
}

const Element& body(const Package& p) { return *p["word/document.xml"].child("w:body"); }

// The body's top-level paragraph and table elements, without the section
// properties.
std::vector<const Element*> blocks(const Package& p) {
  std::vector<const Element*> out;
  for (const Element& e : body(p).children)
    if (e.name != "w:sectPr") out.push_back(&e);
  return out;
}

bool is_page_break(const Element& e) {
  const Element* br = e.first("w:br");
  return e.name == "w:p" && br && br->attr("w:type") == "page";
}

// What follows the contents page: the numbered body, from its first
// heading, which starts a page of its own (no page break of its own: one
// after a full contents page would leave a blank page).
std::vector<const Element*> body_blocks(const Package& p) {
  const auto all = blocks(p);
  std::size_t i = 0;
  while (i < all.size() && !is_page_break(*all[i])) ++i;  // the cover
  while (i < all.size() && !(all[i]->name == "w:p" && all[i]->first("w:pageBreakBefore"))) ++i;
  return {all.begin() + std::ptrdiff_t(i), all.end()};
}

// The cover: everything before the first page break.
std::vector<const Element*> cover_blocks(const Package& p) {
  std::vector<const Element*> out;
  for (const Element* e : blocks(p)) {
    if (is_page_break(*e)) break;
    out.push_back(e);
  }
  return out;
}

QString style_of(const Element& p) { return p.value_of("w:pStyle"); }

std::vector<QString> headings(const Package& p) {
  std::vector<QString> out;
  for (const Element* e : body_blocks(p))
    if (style_of(*e).startsWith("Heading")) out.push_back(style_of(*e) + ":" + word_text(*e));
  return out;
}

const Element* style(const Package& p, const QString& id) {
  for (const Element* s : p["word/styles.xml"].all("w:style"))
    if (s->attr("w:styleId") == id) return s;
  return nullptr;
}

// EMU of a centimetre.
constexpr long long EMU_CM = 360000;

Document project(std::vector<Row> rows) {
  return {{"project", "Project", {Table{"Project", {"Parameter", "Value"}, std::move(rows)}}}};
}

TEST(DocxPackage, EveryPartIsThereParsesAndIsDeclared) {
  const Package p = docx({{"section-1", "Model", {Image{"m", png_header(900, 620)}}}});
  for (const char* name :
       {"[Content_Types].xml", "_rels/.rels", "docProps/core.xml", "docProps/app.xml",
        "word/document.xml", "word/_rels/document.xml.rels", "word/styles.xml", "word/settings.xml",
        "word/header1.xml", "word/footer1.xml", "word/header2.xml", "word/footer2.xml",
        "word/media/image1.png"})
    EXPECT_TRUE(p.parts.count(name)) << name;
  EXPECT_EQ(p.parts.at("word/media/image1.png"), png_header(900, 620));

  std::set<QString> overrides;
  for (const Element* o : p["[Content_Types].xml"].all("Override"))
    overrides.insert(o->attr("PartName"));
  for (const char* name :
       {"/word/document.xml", "/word/styles.xml", "/word/settings.xml", "/word/header1.xml",
        "/word/footer1.xml", "/word/header2.xml", "/word/footer2.xml", "/docProps/core.xml",
        "/docProps/app.xml"})
    EXPECT_TRUE(overrides.count(name)) << name;
  bool png_default = false;
  for (const Element* d : p["[Content_Types].xml"].all("Default"))
    png_default |= d->attr("Extension") == "png" && d->attr("ContentType") == "image/png";
  EXPECT_TRUE(png_default);

  // Every relationship leads to a part of the package, every id once.
  const std::pair<const char*, const char*> rel_parts[] = {
      {"_rels/.rels", ""}, {"word/_rels/document.xml.rels", "word/"}};
  std::set<QString> word_ids;
  for (const auto& [rels, folder] : rel_parts) {
    for (const Element* r : p[rels].all("Relationship")) {
      const std::string target = folder + r->attr("Target").toStdString();
      EXPECT_TRUE(p.parts.count(target)) << target;
      if (std::string(folder) == "word/") {
        EXPECT_TRUE(word_ids.insert(r->attr("Id")).second);
      }
    }
  }
  // The document names only relationships that exist.
  const Element& doc = p["word/document.xml"];
  for (const char* ref : {"w:headerReference", "w:footerReference"})
    EXPECT_TRUE(word_ids.count(doc.value_of(ref, "r:id"))) << ref;
  EXPECT_TRUE(word_ids.count(doc.value_of("a:blip", "r:embed")));
}

TEST(DocxFrame, PageIsA4WithTheMargins) {
  const Package p = docx({});
  const Element* sect = body(p).child("w:sectPr");
  ASSERT_NE(sect, nullptr);
  EXPECT_EQ(sect->value_of("w:pgSz", "w:w"), "11906");
  EXPECT_EQ(sect->value_of("w:pgSz", "w:h"), "16838");
  const Element* margins = sect->child("w:pgMar");
  ASSERT_NE(margins, nullptr);
  // 1.9 cm on three sides, 1.8 cm at the foot, in twips.
  EXPECT_EQ(margins->attr("w:top"), "1077");
  EXPECT_EQ(margins->attr("w:left"), "1077");
  EXPECT_EQ(margins->attr("w:right"), "1077");
  EXPECT_EQ(margins->attr("w:bottom"), "1020");
}

struct StyleCase {
  const char* id;
  const char* name;
  const char* size;  // half-points
  const char* color;
  bool bold;
  bool keep_next;
  const char* outline;  // "" for none
};

TEST(DocxStyles, FontsSizesColorsKeepWithNextAndOutlineLevels) {
  const Package p = docx({});
  const StyleCase cases[] = {
      {"Normal", "Normal", "18", "", false, false, ""},
      {"Title", "Title", "50", "1F4E79", true, true, ""},
      {"Heading1", "heading 1", "25", "1F4E79", true, true, "0"},
      {"Heading2", "heading 2", "19", "334E62", true, true, "1"},
  };
  for (const StyleCase& c : cases) {
    SCOPED_TRACE(c.id);
    const Element* s = style(p, c.id);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->value_of("w:name"), c.name);
    EXPECT_EQ(s->value_of("w:rFonts", "w:ascii"), "Segoe UI");
    EXPECT_EQ(s->value_of("w:sz"), c.size);
    EXPECT_EQ(s->value_of("w:color"), c.color);
    EXPECT_EQ(s->first("w:b") != nullptr, c.bold);
    EXPECT_EQ(s->first("w:keepNext") != nullptr, c.keep_next);
    EXPECT_EQ(s->value_of("w:outlineLvl"), c.outline);
  }
  EXPECT_EQ(style(p, "Normal")->value_of("w:spacing", "w:after"), "100");  // 5 pt
  const Element* grid_style = style(p, "TableGrid");
  ASSERT_NE(grid_style, nullptr);
  EXPECT_EQ(grid_style->value_of("w:name"), "Table Grid");
  EXPECT_EQ(grid_style->value_of("w:insideH"), "single");
}

TEST(DocxFrame, HeaderAndFooterWithThePageNumber) {
  const Package p = docx(project({{std::string("Project number"), std::string("TX-001")}}), "Pier 9");
  const Element& header = p["word/header1.xml"];
  const Element* hp = header.first("w:p");
  ASSERT_NE(hp, nullptr);
  EXPECT_EQ(word_text(*hp), "TARVEX  |  AXIALLY LOADED PILE ANALYSIS");
  EXPECT_EQ(hp->value_of("w:jc"), "right");
  for (const Element* r : hp->all("w:r")) {
    EXPECT_EQ(r->value_of("w:sz"), "15");
    EXPECT_NE(r->first("w:b"), nullptr);
    EXPECT_EQ(r->value_of("w:color"), "5F6D78");
    EXPECT_EQ(r->value_of("w:rFonts", "w:ascii"), "Segoe UI");
  }

  const Element* fp = p["word/footer1.xml"].first("w:p");
  ASSERT_NE(fp, nullptr);
  EXPECT_EQ(fp->value_of("w:jc"), "center");
  // The title, the project number and the page of the count, the numbers
  // as fields (their results stand in until the pages are laid out).
  EXPECT_EQ(word_text(*fp), "Pier 9 \u00b7 TX-001  |  Page 1 of 1");
  QString instructions;
  for (const Element* t : fp->all("w:instrText")) instructions += t->text;
  EXPECT_EQ(instructions, " PAGE  NUMPAGES ");
  // Every run, the fields' too, in the footer's own font, size and colour.
  const auto runs = fp->children_named("w:r");
  ASSERT_GE(runs.size(), 12u);
  for (const Element* r : runs) {
    EXPECT_EQ(r->first("w:b"), nullptr);
    EXPECT_EQ(r->value_of("w:sz"), "15");
    EXPECT_EQ(r->value_of("w:color"), "5F6D78");
    EXPECT_EQ(r->value_of("w:rFonts", "w:ascii"), "Segoe UI");
  }
  // The cover's own header and footer, empty, in their place.
  const Element* section = p["word/document.xml"].first("w:sectPr");
  ASSERT_NE(section, nullptr);
  EXPECT_NE(section->child("w:titlePg"), nullptr);
  std::map<QString, QString> first;
  for (const Element* r : p["word/_rels/document.xml.rels"].all("Relationship"))
    first[r->attr("Id")] = "word/" + r->attr("Target");
  int covers = 0;
  for (const Element& e : section->children)
    if (e.attr("w:type") == "first") {
      ++covers;
      EXPECT_EQ(word_text(*p[first.at(e.attr("r:id")).toStdString()].first("w:p")), "")
          << e.name.toStdString();
    }
  EXPECT_EQ(covers, 2);
  // Without a number, the title alone.
  EXPECT_EQ(word_text(*docx({})["word/footer1.xml"].first("w:p")), "Wharf 7  |  Page 1 of 1");
}

TEST(DocxFrame, ContentsFieldAndUpdateOnOpening) {
  const Package p = docx({});
  const auto all = blocks(p);
  // Cover (kicker, title, subtitle), break, heading, field, break.
  ASSERT_EQ(all.size(), 7u);
  EXPECT_TRUE(is_page_break(*all[3]));
  EXPECT_EQ(word_text(*all[4]), "Table of Contents");
  EXPECT_EQ(style_of(*all[4]), "");  // a plain paragraph: never an entry of itself
  EXPECT_EQ(all[4]->value_of("w:sz"), "28");
  EXPECT_EQ(all[4]->value_of("w:color"), "1F4E79");
  EXPECT_EQ(all[4]->value_of("w:spacing", "w:after"), "160");
  const auto runs = all[5]->children_named("w:r");
  ASSERT_EQ(runs.size(), 1u);
  const auto& parts = runs[0]->children;
  ASSERT_EQ(parts.size(), 5u);
  EXPECT_EQ(parts[0].name, "w:fldChar");
  EXPECT_EQ(parts[0].attr("w:fldCharType"), "begin");
  EXPECT_EQ(parts[1].name, "w:instrText");
  EXPECT_EQ(parts[1].attr("xml:space"), "preserve");
  EXPECT_EQ(parts[1].text, R"( TOC \o "1-2" \h \z \u )");
  EXPECT_EQ(parts[2].attr("w:fldCharType"), "separate");
  EXPECT_EQ(parts[3].name, "w:t");
  EXPECT_EQ(parts[3].text,
            QString::fromUtf8(
                "Right-click here and choose \u201CUpdate Field\u201D to build the contents."));
  EXPECT_EQ(parts[4].attr("w:fldCharType"), "end");
  EXPECT_TRUE(is_page_break(*all[6]));

  const Element& settings = p["word/settings.xml"];
  ASSERT_FALSE(settings.children.empty());
  EXPECT_EQ(settings.children.back().name, "w:updateFields");
  EXPECT_EQ(settings.children.back().attr("w:val"), "true");
}

// The contents holds one paragraph per heading, in the headings' order,
// each linked to its heading and with its page as a reference to the
// heading's bookmark (no contents field: LibreOffice shows the old result of
// one, without page numbers).
TEST(DocxFrame, ContentsFieldHoldsItsEntries) {
  const Package p =
      docx({{"section-1", "Model", {Paragraph{"x"}, Table{"Layers", {"A"}, {}}}},
            {"section-2", "Results", {Table{"Capacity", {"A"}, {}}, Table{"Cases", {"A"}, {}}}}});
  const auto all = blocks(p);
  std::size_t at = 0;
  while (at < all.size() && word_text(*all[at]) != "Table of Contents") ++at;
  ASSERT_LT(at, all.size());
  std::vector<QString> entries;
  std::vector<QString> references;
  std::vector<QString> links;
  // Up to the body's first heading, which starts the next page.
  for (std::size_t i = at + 1; i < all.size() && !all[i]->first("w:pageBreakBefore"); ++i) {
    const QString shown = word_text(*all[i]);
    entries.push_back(shown.left(shown.indexOf('\t')));
    for (const Element* instr : all[i]->all("w:instrText")) references.push_back(instr->text);
    const Element* link = all[i]->first("w:hyperlink");
    ASSERT_NE(link, nullptr);
    links.push_back(link->attr("w:anchor"));
  }
  std::vector<QString> expected;
  for (const QString& h : headings(p)) expected.push_back(h.mid(h.indexOf(':') + 1));
  EXPECT_EQ(entries, expected);
  EXPECT_EQ(entries.front(), "1. Model");
  // Each entry's page: a reference to the bookmark around its heading,
  // which the opening program fills in as it lays the pages out.
  std::vector<QString> bookmarks, pages;
  for (const Element* e : body_blocks(p))
    for (const Element* mark : e->all("w:bookmarkStart")) {
      bookmarks.push_back(mark->attr("w:name"));
      pages.push_back(" PAGEREF " + mark->attr("w:name") + " \\h ");
    }
  EXPECT_EQ(references, pages);
  EXPECT_EQ(links, bookmarks);
  EXPECT_EQ(references.size(), entries.size());
}

TEST(DocxFrame, CorePropertiesInWholeUtcSeconds) {
  const tarvex::testing::FixedTime fixed;  // 14:02:11,094 at UTC+7
  const Package p = docx({}, std::string("Pier \0"
                                         "9",
                                         7));
  const Element& core = p["docProps/core.xml"];
  EXPECT_EQ(core.first("dc:title")->text, "Pier 9");
  EXPECT_EQ(core.first("dc:creator")->text, "Tarvex");
  EXPECT_EQ(core.first("cp:lastModifiedBy")->text, "Tarvex");
  EXPECT_EQ(core.first("cp:revision")->text, "1");
  EXPECT_EQ(core.first("dc:description")->text, "");
  for (const char* stamp : {"dcterms:created", "dcterms:modified"}) {
    EXPECT_EQ(core.first(stamp)->text, "2025-03-01T07:02:11Z") << stamp;
    EXPECT_EQ(core.first(stamp)->attr("xsi:type"), "dcterms:W3CDTF");
  }
}

// The cover's texts, one per paragraph or table row ("label | value").
std::vector<QString> cover_texts(const Package& p) {
  std::vector<QString> out;
  for (const Element* e : cover_blocks(p)) {
    if (e->name == "w:tbl") {
      for (const Element* tr : e->children_named("w:tr")) {
        const auto cells = tr->children_named("w:tc");
        out.push_back(word_text(*cells.at(0)) + " | " + word_text(*cells.at(1)));
      }
    } else {
      out.push_back(e->first("w:drawing") ? "[logo]" : word_text(*e));
    }
  }
  return out;
}

struct CoverCase {
  const char* name;
  Document report;
  std::vector<QString> expected;
};

class DocxCover : public ::testing::TestWithParam<CoverCase> {};

TEST_P(DocxCover, Rows) { EXPECT_EQ(cover_texts(docx(GetParam().report)), GetParam().expected); }

const QString KICKER = "AXIALLY LOADED PILE ANALYSIS";
const QString TITLE = "Wharf 7";
const QString SUB = "ANALYSIS REPORT";

INSTANTIATE_TEST_SUITE_P(
    Cases, DocxCover,
    ::testing::Values(
        CoverCase{"no_project", {{"section-1", "Model", {}}}, {KICKER, TITLE, SUB}},
        CoverCase{"unusable_rows",
                  project({{text("Company"), text("")},
                           {text("Date"), text("\u2014")},
                           {text("Single")},
                           {text("Location"), Cell{}}}),
                  {KICKER, TITLE, SUB}},
        CoverCase{
            "notes_any_case_and_number_shown_text",
            project({{text("Engineer"), text("A. Engineer")},
                     {text("NOTES"), text("first")},
                     {text("Depth"), Num{12.5, "12,5"}},
                     {text("notes"), text("Check scour.")}}),
            {KICKER, TITLE, SUB, "Engineer | A. Engineer", "Depth | 12,5", "Notes. Check scour."}},
        CoverCase{"every_row_equal_to_the_title_dropped",
                  project({{text("Project Title"), text("Wharf 7")},
                           {text("Client"), text("Port")},
                           {text("Name"), text("Wharf 7")}}),
                  {KICKER, TITLE, SUB, "Client | Port"}},
        CoverCase{"rows_of_every_project_section_in_order",
                  Document{{"project", "P", {Table{"a", {"k", "v"}, {{text("A"), text("1")}}}}},
                         {"section-1", "Body", {}},
                         {"project", "P", {Table{"b", {"k", "v"}, {{text("B"), text("2")}}}}}},
                  {KICKER, TITLE, SUB, "A | 1", "B | 2"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DocxCoverLook, ParagraphsAndMetaTable) {
  const Package p =
      docx(project({{text("Engineer"), text("A. Engineer")}, {text("Notes"), text("n")}}));
  const auto cover = cover_blocks(p);
  ASSERT_EQ(cover.size(), 5u);
  struct Look {
    const char* size;
    const char* color;
    bool bold;
    const char* align;
    const char* before;
    const char* after;
  };
  const Look looks[] = {
      {"17", "5F6D78", true, "center", "280", "80"},  // kicker: 8.5 pt, 14 before, 4 after
      {"50", "1F4E79", true, "center", "", "80"},     // title
      {"20", "5F6D78", true, "center", "", "440"},    // subtitle
  };
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const Element& e = *cover[std::size_t(i)];
    EXPECT_EQ(e.value_of("w:sz"), looks[i].size);
    EXPECT_EQ(e.value_of("w:color"), looks[i].color);
    EXPECT_EQ(e.first("w:b") != nullptr, looks[i].bold);
    EXPECT_EQ(e.value_of("w:jc"), looks[i].align);
    EXPECT_EQ(e.value_of("w:spacing", "w:before"), looks[i].before);
    EXPECT_EQ(e.value_of("w:spacing", "w:after"), looks[i].after);
    EXPECT_EQ(e.value_of("w:rFonts", "w:ascii"), "Segoe UI");
  }
  const Element& table = *cover[3];
  ASSERT_EQ(table.name, "w:tbl");
  EXPECT_EQ(table.value_of("w:jc"), "center");
  EXPECT_EQ(table.first("w:tblStyle"), nullptr);
  const auto cells = table.first("w:tr")->children_named("w:tc");
  EXPECT_EQ(cells[0]->first("w:p")->value_of("w:jc"), "right");
  EXPECT_EQ(cells[0]->value_of("w:color"), "5F6D78");
  EXPECT_EQ(cells[0]->value_of("w:sz"), "19");
  EXPECT_EQ(cells[0]->first("w:b"), nullptr);
  EXPECT_EQ(cells[1]->first("w:p")->value_of("w:jc"), "");
  EXPECT_NE(cells[1]->first("w:b"), nullptr);
  EXPECT_EQ(cells[1]->value_of("w:color"), "");
  const Element& notes = *cover[4];
  EXPECT_EQ(notes.value_of("w:sz"), "17");
  EXPECT_EQ(notes.first("w:b"), nullptr);
  EXPECT_EQ(notes.value_of("w:spacing", "w:before"), "360");
  EXPECT_EQ(notes.value_of("w:spacing", "w:after"), "");  // Normal's 5 pt applies
}

TEST(DocxCoverLook, LogoWhenItsFileExists) {
  tarvex::testing::ScratchFolder folder;
  const auto logo = folder / "logo.png";
  tarvex::testing::write_bytes(logo, png_header(400, 200));
  const LogoAt at(logo.native());
  const Package p = testing::read_package(docx_package({}, "T"));
  const auto cover = cover_blocks(p);
  ASSERT_EQ(cover.size(), 4u);
  const Element& first = *cover[0];
  EXPECT_EQ(first.value_of("w:jc"), "center");
  EXPECT_EQ(first.value_of("w:spacing", "w:before"), "960");
  EXPECT_EQ(first.value_of("w:spacing", "w:after"), "200");
  EXPECT_EQ(first.value_of("wp:extent", "cx").toLongLong(), 74 * EMU_CM / 10);
  EXPECT_EQ(first.value_of("wp:extent", "cy").toLongLong(), 37 * EMU_CM / 10);
  EXPECT_EQ(word_text(*cover[1]), KICKER);
}

Document numbered_report() {
  return {{"project", "Project", {Table{"Project", {"k", "v"}, {{text("A"), text("B")}}}}},
          {"section-1", "Model", {Paragraph{""}}},
          {"section-2",
           "Soil",
           {SubHeading{"Layers"}, Image{"Profile", png_header(10, 10)},
            Table{"Layer data", {"Name"}, {}}}},
          {"section-3",
           "Capacity",
           {Table{"Capacity", {"Depth"}, {}}, Table{"", {"Depth"}, {}}, SubHeading{"Method"},
            Table{"Load cases", {"Case"}, {}}}},
          {"section-4", "Empty", {}}};
}

TEST(DocxBody, SectionAndSubsectionNumbers) {
  const Package p = docx(numbered_report());
  const std::vector<QString> expected = {"Heading1:1. Model",       "Heading1:2. Soil",
                                         "Heading2:2.1 Layers",     "Heading2:2.2 Layer data",
                                         "Heading1:3. Capacity",    "Heading2:3.1 Method",
                                         "Heading2:3.2 Load cases", "Heading1:4. Empty"};
  EXPECT_EQ(headings(p), expected);
}

TEST(DocxBody, ParagraphsPreformattedAndUnknownBlocks) {
  const Package p =
      docx({{"section-1",
             "S",
             {Paragraph{""}, Paragraph{"Lead & <text>"}, Preformatted{"line 1\n    line 2\r\tend"},
              OtherBlock{"note", base::Json::array({"x"})}}}});
  const auto b = body_blocks(p);
  ASSERT_EQ(b.size(), 4u);  // heading, empty p, p, pre; the unknown block adds nothing
  EXPECT_TRUE(b[1]->children_named("w:r").empty());
  EXPECT_EQ(word_text(*b[2]), "Lead & <text>");
  EXPECT_EQ(b[2]->value_of("w:color"), "5F6D78");
  EXPECT_EQ(word_text(*b[3]), "line 1\n    line 2\n\tend");
  EXPECT_EQ(b[3]->children_named("w:r").size(), 1u);
  EXPECT_EQ(b[3]->value_of("w:rFonts", "w:ascii"), "Consolas");
  EXPECT_EQ(b[3]->value_of("w:sz"), "14");
  for (const Element* t : b[3]->all("w:t")) EXPECT_EQ(t->attr("xml:space"), "preserve");
}

// The rows of a table as texts, and each row's shading.
struct ReadTable {
  std::vector<std::vector<QString>> cells;
  std::vector<QString> fills;  // of the first cell, "" when unshaded
  const Element* element;
};

ReadTable read_table(const Element& tbl) {
  ReadTable out{{}, {}, &tbl};
  for (const Element* tr : tbl.children_named("w:tr")) {
    auto& row = out.cells.emplace_back();
    for (const Element* tc : tr->children_named("w:tc")) row.push_back(word_text(*tc));
    out.fills.push_back(tr->first("w:tc")->value_of("w:shd", "w:fill"));
  }
  return out;
}

const Element* first_table(const Package& p) {
  for (const Element* e : body_blocks(p))
    if (e->name == "w:tbl") return e;
  return nullptr;
}

TEST(DocxTable, HeaderRowStripesAndCells) {
  Table t{"Piles", {"Name", "Depth", "Note"}, {}};
  t.rows = {{text("a & <b>"), Num{1.5, "1,5"}, Cell{}},
            {text("two\nlines"), Num{2.0, "2"}},  // short row: empty last cell
            {text("c"), Num{3.0, "3"}, text("x"), text("dropped")},
            {text("d"), std::int64_t{4}, true}};
  const Package p = docx({{"section-1", "S", {t}}});
  const Element* tbl = first_table(p);
  ASSERT_NE(tbl, nullptr);
  const ReadTable read = read_table(*tbl);
  const std::vector<std::vector<QString>> expected = {{"Name", "Depth", "Note"},
                                                      {"a & <b>", "1,5", ""},
                                                      {"two\nlines", "2", ""},
                                                      {"c", "3", "x"},
                                                      {"d", "4", "True"}};
  EXPECT_EQ(read.cells, expected);
  EXPECT_EQ(read.fills, (std::vector<QString>{"D9E6F2", "", "F4F7F9", "", "F4F7F9"}));

  const auto rows = tbl->children_named("w:tr");
  EXPECT_EQ(rows[0]->value_of("w:tblHeader"), "true");
  for (std::size_t r = 1; r < rows.size(); ++r) EXPECT_EQ(rows[r]->first("w:tblHeader"), nullptr);
  for (const Element* tc : rows[0]->children_named("w:tc")) {
    EXPECT_EQ(tc->value_of("w:shd", "w:fill"), "D9E6F2");
    EXPECT_EQ(tc->value_of("w:shd", "w:val"), "clear");
    EXPECT_EQ(tc->value_of("w:vAlign"), "center");
    EXPECT_EQ(tc->first("w:p")->value_of("w:jc"), "center");
    EXPECT_NE(tc->first("w:b"), nullptr);
    EXPECT_EQ(tc->value_of("w:color"), "1F3648");
  }
  // Every cell of a striped row is shaded, and every data cell keeps its run.
  for (const Element* tc : rows[2]->children_named("w:tc"))
    EXPECT_EQ(tc->value_of("w:shd", "w:fill"), "F4F7F9");
  for (std::size_t r = 1; r < rows.size(); ++r)
    for (const Element* tc : rows[r]->children_named("w:tc")) {
      EXPECT_EQ(tc->all("w:r").size(), 1u);
      EXPECT_EQ(tc->value_of("w:spacing", "w:after"), "0");
      EXPECT_EQ(tc->value_of("w:rFonts", "w:ascii"), "Segoe UI");
    }
  // Alignment: text columns left, the numeric column centered (3 columns).
  const auto data = rows[1]->children_named("w:tc");
  EXPECT_EQ(data[0]->first("w:p")->value_of("w:jc"), "left");
  EXPECT_EQ(data[1]->first("w:p")->value_of("w:jc"), "center");

  EXPECT_EQ(tbl->value_of("w:tblStyle"), "TableGrid");
  EXPECT_EQ(tbl->first("w:tblPr")->value_of("w:jc"), "center");
  EXPECT_EQ(tbl->value_of("w:tblLayout", "w:type"), "autofit");
  EXPECT_EQ(tbl->first("w:tblGrid")->children_named("w:gridCol").size(), 3u);
}

struct SizeCase {
  int columns;
  int rows;
  const char* header;  // half-points
  const char* data;
  const char* numeric_align;
};

TEST(DocxTable, FontSizesAndAlignmentByColumnsAndRows) {
  const SizeCase cases[] = {
      {6, 3, "17", "16", "center"},   // 8.5 pt headers, 8.2 pt data
      {7, 30, "15", "16", "center"},  // 7.5 pt headers, 8.2 pt up to 30 rows
      {7, 31, "15", "15", "center"},  // 7.6 pt from 31 rows
      {8, 3, "15", "14", "right"},    // 6.8 pt and right-aligned from 8 columns
  };
  for (const SizeCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.columns << " columns, " << c.rows << " rows");
    const Package p = docx({{"section-1", "S", {grid("T", c.columns, c.rows)}}});
    const auto rows = first_table(p)->children_named("w:tr");
    ASSERT_EQ(rows.size(), std::size_t(c.rows) + 1);
    EXPECT_EQ(rows[0]->value_of("w:sz"), c.header);
    for (std::size_t r : {std::size_t(1), rows.size() - 1}) {
      const auto cells = rows[r]->children_named("w:tc");
      EXPECT_EQ(cells[0]->value_of("w:sz"), c.data);
      EXPECT_EQ(cells[0]->first("w:p")->value_of("w:jc"), "left");
      EXPECT_EQ(cells[1]->first("w:p")->value_of("w:jc"), c.numeric_align);
    }
  }
}

TEST(DocxTable, SpacersAndTablesWithoutRowsOrColumns) {
  const Package p = docx({{"section-1",
                           "S",
                           {Table{"No rows", {"A", "B"}, {}}, Table{"S", {"A"}, {{text("1")}}},
                            Table{"No columns", {}, {}}}}});
  const auto b = body_blocks(p);
  std::vector<QString> shape;
  for (const Element* e : b) {
    if (e->name == "w:tbl")
      shape.push_back("table:" + QString::number(e->children_named("w:tr").size()));
    else if (!style_of(*e).isEmpty()) shape.push_back(word_text(*e));
    else shape.push_back("spacer:" + e->value_of("w:spacing", "w:after"));
  }
  const std::vector<QString> expected = {"1. S",    "1.1 No rows", "table:1",        "spacer:20",
                                         "table:2", "spacer:20",   "1.2 No columns", "spacer:20"};
  EXPECT_EQ(shape, expected);
}

TEST(DocxFigures, WidthsCaptionsAndNumbers) {
  struct Figure {
    std::string png;
    long long width_emu;
    int pixel_ratio = 1;
  };
  // A denser PNG prints at the size of its picture (its pixels over the ratio).
  const Figure figures[] = {
      {png_header(900, 620), 90 * EMU_CM / 10},         // 9.0 cm
      {png_header(3000, 1860), 100 * EMU_CM / 10, 3},   // 10.0 cm, at 762 ppi
      {png_header(2000, 1000), 171 * EMU_CM / 10},      // 17.1 cm, width-limited
      {png_header(2000, 4000), 575 * EMU_CM / 100, 2},  // 5.75 cm, height-limited
      {"GIF89a not a PNG", 171 * EMU_CM / 10, 3},       // size unknown: the full width
  };
  Document report{{"section-1", "One", {}}, {"section-2", "Two", {}}};
  for (std::size_t i = 0; i < std::size(figures); ++i) {
    report[i < 2 ? 0 : 1].blocks.push_back(
        Image{"Fig " + std::to_string(i), figures[i].png, figures[i].pixel_ratio, std::string()});
    if (i == 1) report[0].blocks.push_back(Image{"empty", std::string()});
    if (i == 2) report[1].blocks.push_back(Image{"absent", std::nullopt});
  }
  report[1].blocks.push_back(Image{"", png_header(10, 10)});
  const Package p = docx(report);

  std::vector<QString> captions;
  std::vector<long long> widths;
  std::set<QString> ids;
  for (const Element* e : body_blocks(p)) {
    if (const Element* extent = e->first("wp:extent")) {
      widths.push_back(extent->attr("cx").toLongLong());
      EXPECT_TRUE(ids.insert(e->value_of("wp:docPr", "id")).second);
      EXPECT_EQ(e->value_of("w:jc"), "center");
      EXPECT_NE(e->first("w:keepNext"), nullptr);
      EXPECT_EQ(e->value_of("w:spacing", "w:after"), "0");
      EXPECT_EQ(e->value_of("a:ext", "cx"), extent->attr("cx"));
    } else if (word_text(*e).startsWith("Figure ")) {
      captions.push_back(word_text(*e));
      EXPECT_NE(e->first("w:i"), nullptr);
      EXPECT_EQ(e->value_of("w:sz"), "16");
      EXPECT_EQ(e->value_of("w:color"), "52616D");
      EXPECT_EQ(e->value_of("w:jc"), "center");
      EXPECT_EQ(e->value_of("w:spacing", "w:before"), "60");
      EXPECT_EQ(e->value_of("w:spacing", "w:after"), "240");
    }
  }
  const std::vector<QString> expected_captions = {"Figure 1. Fig 0", "Figure 2. Fig 1",
                                                  "Figure 3. Fig 2", "Figure 4. Fig 3",
                                                  "Figure 5. Fig 4", "Figure 6. "};
  EXPECT_EQ(captions, expected_captions);
  ASSERT_EQ(widths.size(), 6u);
  for (std::size_t i = 0; i < std::size(figures); ++i) EXPECT_EQ(widths[i], figures[i].width_emu);
  // The height follows the picture's proportions: 2000 x 4000 at 5.75 cm is 11.5 cm high.
  const auto extents = p["word/document.xml"].all("wp:extent");
  EXPECT_EQ(extents[3]->attr("cy").toLongLong(), 115 * EMU_CM / 10);
  EXPECT_TRUE(p.parts.count("word/media/image6.png"));
  EXPECT_FALSE(p.parts.count("word/media/image7.png"));
}

TEST(DocxFigures, CutOffPngFailsAndPublishesNothing) {
  tarvex::testing::ScratchFolder folder;
  const auto target = folder / "r.docx";
  tarvex::testing::write_bytes(target, "old");
  const Document report{{"section-1", "S", {Image{"c", std::string("\x89PNG\r\n\x1a\n\0\0", 10)}}}};
  EXPECT_THROW(export_docx(report, target, "T"), InputError);
  EXPECT_EQ(tarvex::testing::read_bytes(target), "old");
  EXPECT_EQ(folder.names(), std::vector<std::string>{"r.docx"});
}

TEST(DocxText, EveryTextCleanedAndBreaksKept) {
  static constexpr char raw[] =
      "a\0b\x01"
      "c\xEF\xBF\xBF"
      "d\xED\xA0\x80"
      "e\x0b"
      "f\x0c"
      "g\th\ri";
  const std::string dirty(raw, sizeof raw - 1);
  Table t{dirty, {dirty, "n" + dirty}, {{dirty, Num{2.5, dirty}}}};
  const Package p =
      docx({{"project", "P", {Table{"p", {"k", "v"}, {{text("Engineer"), "E" + dirty}}}}},
            {"section-1", dirty, {Paragraph{dirty}, t, Image{dirty, png_header(9, 9)}}}},
           dirty);
  const QString clean = "abcde\nf\ng\th\ni";  // CR reads as a break, as Word shows it
  // XML reads a carriage return in element text as a line feed.
  EXPECT_EQ(p["docProps/core.xml"].first("dc:title")->text, "abcde\nf\ng\th\ni");
  int seen = 0;
  for (const Element* e : blocks(p)) {
    for (const Element* para : e->name == "w:p" ? std::vector<const Element*>{e} : e->all("w:p")) {
      const QString t = word_text(*para);
      // A contents entry ends with the tab before its page, a field.
      if (t.endsWith(clean) || t.endsWith(clean + "\t")) ++seen;
    }
  }
  // Cover title and engineer row, contents entry, heading, paragraph, two
  // header cells, two data cells, caption.
  EXPECT_EQ(seen, 10);
}

TEST(DocxExport, WrittenThroughTheAtomicOutput) {
  tarvex::testing::ScratchFolder folder;
  const auto target = folder / "report.docx";
  tarvex::testing::write_bytes(target, "old");
  export_docx({{"section-1", "S", {Paragraph{"x"}}}}, target, "T");
  EXPECT_EQ(folder.names(), std::vector<std::string>{"report.docx"});
  const Package p = testing::read_package(tarvex::testing::read_bytes(target));
  EXPECT_EQ(headings(p), std::vector<QString>{"Heading1:1. S"});

  EXPECT_THROW(export_docx({}, folder / "missing" / "r.docx", "T"), FileError);
}

}  // namespace
}  // namespace tarvex::report
