// The Excel report read back as a spreadsheet program would read it: the
// workbook unzipped with libzip, its parts parsed, each sheet's cells
// resolved through the shared strings and the cell styles.
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <filesystem>
#include <functional>
#include <map>

#include <QString>

#include <gtest/gtest.h>

#include "app/report_worker.h"
#include "base/errors.h"
#include "report/docx.h"
#include "report/office/fixtures.h"
#include "report/office/package.h"
#include "report/office/workbook.h"
#include "report/xlsx.h"
#include "support/files.h"

namespace tarvex::report {
namespace {

using testing::Element;
using testing::grid;
using testing::Look;
using testing::Package;
using testing::Sheet;
using testing::text;
using testing::Workbook;

std::vector<std::string> names_from(const std::vector<std::string>& bases) {
  SheetNames used;
  std::vector<std::string> out;
  for (const std::string& base : bases) out.push_back(sheet_name(base, used));
  return out;
}

TEST(SheetName, RepeatsReservedAndForbidden) {
  EXPECT_EQ(
      names_from({"Cases", "Cases", "CASES", "History", "Load/Settlement: [kN]?", "''", "*?",
                  "'Quoted'", ""}),
      (std::vector<std::string>{"Cases", "Cases_2", "CASES_3", "History_2", "LoadSettlement kN",
                                "Sheet", "Sheet_2", "Quoted", "Sheet_3"}));
}

TEST(SheetName, LengthsInUtf16Units) {
  const std::string forty = "Axial force and movement along the pile.";  // 40 characters
  ASSERT_EQ(forty.size(), 40u);
  // Cut between words, to 28 units.
  EXPECT_EQ(names_from({forty}), std::vector<std::string>{"Axial force and movement"});
  // A name that fits in 31 units stays whole.
  const std::string thirty_one = "Unit shaft resistance at a dep";
  EXPECT_EQ(names_from({thirty_one + "t"}), std::vector<std::string>{thirty_one + "t"});

  // 100 tables of one 28-character title: the title, then _2 to _99 on the
  // whole stem, then _100 on its words that fit in 27 characters.
  const std::string title = "Unit shaft resistance (kPa)!";
  ASSERT_EQ(title.size(), 28u);
  const auto names = names_from(std::vector<std::string>(100, title));
  EXPECT_EQ(names[0], title);
  EXPECT_EQ(names[1], title + "_2");
  EXPECT_EQ(names[98], title + "_99");
  EXPECT_EQ(names[99], "Unit shaft resistance_100");
  for (const std::string& name : names) EXPECT_LE(name.size(), 31u);

  // Emoji take two units each: 20 of them are cut to 14 (28 units).
  std::string emoji;
  for (int i = 0; i < 20; ++i) emoji += "\xF0\x9F\x98\x80";
  EXPECT_EQ(names_from({emoji}), std::vector<std::string>{emoji.substr(0, 14 * 4)});
  // A cut that would split a pair leaves the whole pair out.
  const std::string edge = std::string(27, 'x') + "\xF0\x9F\x98\x80" + "yyyy";
  EXPECT_EQ(names_from({edge}), std::vector<std::string>{std::string(27, 'x')});
  // Case is compared beyond ASCII.
  EXPECT_EQ(names_from({"\xC3\x89tude", "\xC3\xA9TUDE"}),
            (std::vector<std::string>{"\xC3\x89tude", "\xC3\xA9TUDE_2"}));
}

// The names of a workbook's tables tell them apart: the same label under
// sections of different titles carries its section, and long texts that a
// cut at the end would make one keep their first and last words.
TEST(SheetNames, KeepTheWordsThatTellTablesApart) {
  struct Case {
    const char* what;
    std::vector<SheetTable> tables;
    std::vector<std::string> names;
  };
  const std::string clay = "Manual t-z curve \u00b7 Soft clay \u00b7 depth ";
  const std::vector<Case> cases = {
      {"one label under two sections: each says which",
       {{"Service pile profile", "Axial force"}, {"Service pile profile", "Pile movement"}},
       {"Service pile \u2026 Axial force", "Service pile \u2026 Pile movement"}},
      {"short enough to say it whole",
       {{"Profile", "Axial force"}, {"Profile", "Pile movement"}},
       {"Profile \u00b7 Axial force", "Profile \u00b7 Pile movement"}},
      {"a label that is its own section's title stays as it is",
       {{"Load cases", "Load cases"}, {"Load cases", "Load\u2013settlement"}},
       {"Load cases", "Load cases \u00b7 Load\u2013settlement"}},
      {"long titles alike up to their ends keep their ends",
       {{clay + "12.5 m", "Shaft t-z"}, {clay + "15 m", "Shaft t-z"}},
       {"Manual t-z curve \u2026 depth 12.5 m", "Manual t-z curve \u2026 depth 15 m"}},
      {"the parts of a cut table",
       {{"Load cases (part 1 of 2)", "Load\u2013settlement"},
        {"Load cases (part 2 of 2)", "Load\u2013settlement"}},
       {"Load cases (part 1 of 2)", "Load cases (part 2 of 2)"}},
      {"equal labels in one section are numbered",
       {{"Pile geometry \u00b7 continued", "Pile geometry \u00b7 continued"},
        {"Pile geometry \u00b7 continued", "Pile geometry \u00b7 continued"}},
       {"Pile geometry \u00b7 continued", "Pile geometry \u00b7 continued_2"}},
      {"a character a sheet name may not hold goes with its blank",
       {{"Pile / water settings", "Pile / water settings"}},
       {"Pile water settings"}},
      {"a long title of a cut table keeps its part mark, short, and its words",
       {{"Capacity at pile tip (part 1 of 3)", "Capacity"},
        {"Capacity at pile tip (part 2 of 3)", "Capacity"},
        {"Capacity at pile tip (part 3 of 3)", "Capacity"}},
       {"Capacity at pile tip (1 of 3)", "Capacity at pile tip (2 of 3)",
        "Capacity at pile tip (3 of 3)"}},
      {"and is cut between words",
       {{"API capacity profile along the pile (part 1 of 2)", "Capacity"},
        {"API capacity profile along the pile (part 2 of 2)", "Capacity"}},
       {"API capacity profile (1 of 2)", "API capacity profile (2 of 2)"}},
      {"a long title unlike the others is cut at its end, between words",
       {{"Axial force and movement along the pile.", "S"}, {"Other", "S"}},
       {"Axial force and movement", "Other"}},
      {"no separator is left at a cut",
       {{"t-z \u00b7 depth 0 m \u00b7 Reese & O\u2019Neill (1987)", "Layer t-z"},
        {"t-z \u00b7 depth 12 m \u00b7 Reese & O\u2019Neill (1987)", "Layer t-z"}},
       {"t-z \u00b7 depth 0 m \u00b7 Reese", "t-z \u00b7 depth 12 m \u00b7 Reese"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<std::string> names = sheet_names(c.tables);
    EXPECT_EQ(names, c.names);
    for (const std::string& name : names)
      EXPECT_LE(QString::fromStdString(name).size(), 31) << name;
  }
}

// Sheet names as Excel allows them, whatever the project's name and the
// tables' titles hold: the part mark added to a cut name and the cut itself
// bring no forbidden character back.
TEST(SheetNames, LegalByExcelsRulesWhateverTheTitles) {
  tarvex::testing::ScratchFolder folder;
  const auto path = folder / "r.xlsx";
  export_xlsx(testing::forbidden_names_report(), path, testing::FORBIDDEN_TITLE);
  const Workbook book(tarvex::testing::read_bytes(path));
  const std::vector<QString> names = book.names();
  ASSERT_EQ(names.size(), 34u);
  EXPECT_EQ(testing::sheet_name_faults(names), std::vector<std::string>{});
  // What the names still say: words of each title, and a part mark.
  const std::pair<std::size_t, const char*> said[] = {
      {1, "Sheet"},  // "/" alone
      {8, "Sheet_8"},
      {9, "Quoted"},
      {11, "History_2"},
      {15, "Cases_3"},
      {16, "Loads settlement kN of (1 of 3)"},
      {20, "Shaft elements (2 of 2)"},
      {32, "Q-w \u00b7 'API' tip (part 12 of 12)"},
      {33, "Named values x"}};
  for (const auto& [at, name] : said) EXPECT_EQ(names.at(at).toStdString(), name) << at;
  // The marks the rule is easy to break with, in a title cut to fit.
  for (const char* title : {"A title long enough to be cut, and a slash (part 2 of 3)",
                            "Capacity at pile tip (part 10 of 12)"}) {
    SheetNames used;
    const QString name = QString::fromStdString(sheet_name(title, used));
    EXPECT_EQ(testing::sheet_name_faults({name}), std::vector<std::string>{}) << title;
    EXPECT_TRUE(name.endsWith(" of 3)") || name.endsWith(" of 12)")) << name.toStdString();
  }
  // The header names the project with Excel's codes kept apart.
  const auto header = book.sheets().at(0).xml.first("oddHeader");
  ASSERT_NE(header, nullptr);
  EXPECT_TRUE(header->text.startsWith(QString("&L") + testing::FORBIDDEN_TITLE)) << header->text.toStdString();
}

// A long project name is cut after a word, its number kept whole; Excel's
// codes ("&") doubled, outside the room too.
TEST(XlsxHeader, ALongProjectNameGivesWayToItsNumber) {
  EXPECT_EQ(page_header("Pier 9", "TX-001", "Load cases"),
            "&LPier 9 \u00b7 TX-001&RLoad cases");
  EXPECT_EQ(page_header("Pier 9", "", "A & B"), "&LPier 9&RA && B");
  std::string title = "Harbour";
  for (int i = 1; title.size() < 200; ++i) title += " wharf" + std::to_string(i);
  const QString header = QString::fromStdString(page_header(title, "TX-001 & B", "Load cases"));
  ASSERT_TRUE(header.startsWith("&L")) << header.toStdString();
  const QString left = header.mid(2, header.indexOf("&R") - 2);
  const QString number = QString::fromUtf8(" \u00b7 TX-001 && B");
  ASSERT_TRUE(left.endsWith(QString::fromUtf8("\u2026") + number)) << left.toStdString();
  const QString head = left.chopped(number.size() + 1);
  EXPECT_TRUE(QString::fromStdString(title).startsWith(head + " ")) << head.toStdString();
  EXPECT_LE(left.size(), 60);
  EXPECT_GT(left.size(), 45);
  EXPECT_TRUE(header.endsWith("&RLoad cases"));
}

struct Written {
  int tables;
  Workbook book;
};

Written write(const Document& report, std::string_view title = "Wharf 7") {
  tarvex::testing::ScratchFolder folder;
  const auto path = folder / "r.xlsx";
  const int tables = export_xlsx(report, path, title);
  // No temporary file stays in the folder.
  EXPECT_EQ(folder.names(), std::vector<std::string>{"r.xlsx"});
  return {tables, Workbook(tarvex::testing::read_bytes(path))};
}

// The width a column was given, without the padding the file format adds.
int width_of(const Sheet& sheet, int column) {
  for (const Element* col : sheet.xml.all("col"))
    if (col->attr("min").toInt() <= column && column <= col->attr("max").toInt())
      return int(std::floor(col->attr("width").toDouble()));
  return -1;
}

TEST(XlsxWorkbook, SheetsBandsHeadersPanesFiltersAndPrinting) {
  Table six = grid("", 6, 40);
  Table one{"Single", {"Only"}, {{text("a")}, {text("b")}}};
  Table five{"Five: no rows", {"A", "B", "C", "D", "E"}, {}};
  const auto [tables, book] =
      write({{"project", "Project", {Paragraph{"skipped"}}},
             {"section-1", "Capacity", {Paragraph{"x"}, six, Image{"i", std::nullopt}}},
             {"section-2", "S", {one, five}}});
  EXPECT_EQ(tables, 3);
  EXPECT_EQ(book.names(), (std::vector<QString>{"Capacity", "Single", "Five no rows"}));

  struct Expect {
    const char* sheet;
    const char* band;
    const char* merge;   // "" for none
    const char* filter;  // "" for none
    const char* orientation;
    const char* print_titles;
  };
  const Expect expects[] = {
      {"Capacity", "Capacity", "A1:F1", "A2:F42", "landscape", "Capacity!$1:$2"},
      {"Single", "Single", "", "A2:A4", "portrait", "Single!$1:$2"},
      {"Five no rows", "Five: no rows", "A1:E1", "", "portrait", "'Five no rows'!$1:$2"},
  };
  for (const Expect& e : expects) {
    SCOPED_TRACE(e.sheet);
    const Sheet& s = book.sheet(e.sheet);
    EXPECT_EQ(book.value(s, "A1"), QString("s:") + e.band);
    EXPECT_EQ(s.xml.value_of("mergeCell", "ref"), e.merge);
    EXPECT_EQ(s.xml.value_of("autoFilter", "ref"), e.filter);
    EXPECT_EQ(s.xml.value_of("pageSetup", "orientation"), e.orientation);
    EXPECT_EQ(s.xml.value_of("sheetView", "showGridLines"), "0");
    const Element* pane = s.xml.first("pane");
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(pane->attr("topLeftCell"), "A3");
    EXPECT_EQ(pane->attr("ySplit"), "2");
    EXPECT_FALSE(pane->has("xSplit"));
    EXPECT_EQ(pane->attr("state"), "frozen");
    EXPECT_EQ(book.print_titles(e.sheet), e.print_titles);
    EXPECT_EQ(s.xml.value_of("pageSetUpPr", "fitToPage"), "1");
    const Element* setup = s.xml.first("pageSetup");
    EXPECT_EQ(setup->has("fitToWidth") ? setup->attr("fitToWidth") : "1", "1");
    EXPECT_EQ(setup->attr("fitToHeight"), "0");
    EXPECT_FALSE(setup->has("paperSize"));
    for (const Element* row : s.xml.all("row")) {
      if (row->attr("r") == "1") {
        EXPECT_EQ(row->attr("ht"), "24");
      } else if (row->attr("r") == "2") {
        EXPECT_EQ(row->attr("ht"), "28");
      }
    }
  }
  const Sheet& capacity = book.sheet("Capacity");
  EXPECT_EQ(book.value(capacity, "A2"), "s:Name");
  EXPECT_EQ(book.value(capacity, "F2"), "s:V5");
  EXPECT_EQ(book.value(capacity, "A42"), "s:row 40");
  EXPECT_EQ(book.value(capacity, "B3"), "n:1.5");  // raw value, not "1,5"
  EXPECT_EQ(book.value(capacity, "A43"), "");
  EXPECT_EQ(book.package().parts.count("xl/worksheets/sheet4.xml"), 0u);
}

TEST(XlsxWorkbook, StylesOfBandHeaderAndStripes) {
  const Table four{"Four", {"A", "B"}, {{text("1")}, {text("2")}, {text("3")}, {text("4")}}};
  const Table again{"Again", {"A"}, {{text("x")}, {text("y")}}};
  const auto [tables, book] = write({{"section-1", "S", {four, again}}});
  const Sheet& s = book.sheet("Four");

  const Look band = book.look(s, "A1");
  EXPECT_EQ(band.font.name, "Segoe UI");
  EXPECT_TRUE(band.font.bold);
  EXPECT_EQ(band.font.size, "12");
  EXPECT_EQ(band.font.color, "FFFFFFFF");
  EXPECT_EQ(band.pattern, "solid");
  EXPECT_EQ(band.fill, "FF1F4E79");
  EXPECT_EQ(band.vertical, "center");
  EXPECT_EQ(band.left_border, "");

  for (const char* ref : {"A2", "B2"}) {
    const Look header = book.look(s, ref);
    EXPECT_TRUE(header.font.bold);
    EXPECT_EQ(header.font.size, "9");
    EXPECT_EQ(header.font.color, "FF1F3648");
    EXPECT_EQ(header.fill, "FFD9E6F2");
    EXPECT_EQ(header.left_border, "thin");
    EXPECT_EQ(header.border_color, "FFB5C1CA");
    EXPECT_EQ(header.horizontal, "center");
    EXPECT_EQ(header.vertical, "center");
    EXPECT_TRUE(header.wrap);
  }
  // Rows 4 and 6 striped, 3 and 5 not; the short rows' empty B cells styled too.
  for (int row = 3; row <= 6; ++row) {
    for (const char* column : {"A", "B"}) {
      const QString ref = column + QString::number(row);
      SCOPED_TRACE(ref.toStdString());
      const Look body = book.look(s, ref);
      EXPECT_EQ(body.font.name, "Segoe UI");
      EXPECT_FALSE(body.font.bold);
      EXPECT_EQ(body.font.size, "9");
      EXPECT_EQ(body.left_border, "thin");
      EXPECT_EQ(body.vertical, "top");
      EXPECT_TRUE(body.wrap);
      EXPECT_EQ(body.fill, row % 2 == 0 ? "FFF4F7F9" : "");
    }
  }
  EXPECT_EQ(book.value(s, "B3"), "");
  // The second sheet's body cells share the first sheet's two styles.
  const Sheet& other = book.sheet("Again");
  EXPECT_EQ(book.style_index(other, "A3"), book.style_index(s, "A3"));
  EXPECT_EQ(book.style_index(other, "A4"), book.style_index(s, "A4"));
  EXPECT_NE(book.style_index(s, "A3"), book.style_index(s, "A4"));
}

TEST(XlsxWorkbook, CellKindsTextsNeverFormulasAndWidths) {
  const std::string fifty(50, 'w');
  const std::string twenty(20, 't');
  Table t{"=1+1",
          {"=2+2", "Depth", "Long", "Mid", "Kinds"},
          {{text("=1+1"), text("12.25"), text(fifty.c_str()), text(twenty.c_str()),
            Num{1.25, "1,25"}, text("dropped")},
           {Cell{}, Num{std::int64_t{7}, "7"}, Cell{}, text("x"), true},
           {text("short")}}};
  const auto [tables, book] = write({{"section-1", "S", {t}}});
  ASSERT_EQ(book.names(), std::vector<QString>{"=1+1"});
  const Sheet& s = book.sheet("=1+1");
  EXPECT_EQ(book.value(s, "A1"), "s:=1+1");
  EXPECT_EQ(book.value(s, "A2"), "s:=2+2");
  EXPECT_EQ(book.value(s, "A3"), "s:=1+1");
  EXPECT_EQ(book.value(s, "B3"), "s:12.25");  // a text that looks like a number stays text
  EXPECT_EQ(book.value(s, "E3"), "n:1.25");
  EXPECT_EQ(book.value(s, "F3"), "");  // beyond the headers: dropped
  EXPECT_EQ(s.cells.count("F3"), 0u);
  EXPECT_EQ(book.value(s, "A4"), "");
  EXPECT_EQ(book.value(s, "B4"), "n:7");
  EXPECT_EQ(book.value(s, "E4"), "b:1");
  EXPECT_EQ(book.value(s, "B5"), "");
  EXPECT_NE(book.style_index(s, "E5"), "none");  // the short row's cells exist, styled

  // Header and longest text plus 2, within 11 and 36: "=2+2" and "Depth" with
  // "12.25" give 11; 50 characters give 36; 20 give 22; "1,25" counts 4.
  EXPECT_EQ(width_of(s, 1), 11);
  EXPECT_EQ(width_of(s, 2), 11);
  EXPECT_EQ(width_of(s, 3), 36);
  EXPECT_EQ(width_of(s, 4), 22);
  EXPECT_EQ(width_of(s, 5), 11);
  EXPECT_EQ(width_of(s, 6), -1);
}

TEST(XlsxRows, WrappedLinesOfABodyCell) {
  struct Case {
    const char* text;
    int width;
    int lines;
  };
  const Case cases[] = {
      {"", 11, 1},
      {"short", 11, 1},
      {"123456789", 11, 1},                  // exactly the room of a width of 11
      {"1234567890", 11, 2},                 // one character more
      {"aaaa bbbb cccc", 11, 2},             // words move whole: "aaaa bbbb" / "cccc"
      {"one\ntwo\nthree", 36, 3},            // line breaks count
      {"a\n\nb", 36, 3},                     // an empty line too
      {"xxxxxxxxxxxxxxxxxxxxxxxxx", 11, 3},  // a long word over lines of its own
      {"\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9", 11, 1},  // characters, not bytes
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(wrapped_lines(c.text, c.width), c.lines);
  }
  EXPECT_GT(row_height(2), 24.0);
  EXPECT_GT(row_height(3), row_height(2));
}

// A row whose long text wraps is as high as its lines; a row of one line
// keeps the reader's default height.
TEST(XlsxRows, RowsSizedToTheirWrappedText) {
  const std::string long_text(120, 'x');
  Table notes{"Notes",
              {"Name", "Note"},
              {{text("a"), text("short")}, {text("b"), long_text}, {text("c"), Num{2.5, "2.5"}}}};
  const auto [tables, book] = write({{"section-1", "S", {notes}}});
  const Sheet& s = book.sheet("Notes");
  std::map<QString, QString> heights;
  for (const Element* row : s.xml.all("row"))
    if (row->has("ht")) heights[row->attr("r")] = row->attr("ht");
  EXPECT_EQ(heights.count("3"), 0u);
  EXPECT_EQ(heights.count("5"), 0u);
  ASSERT_EQ(heights.count("4"), 1u);
  // 120 characters in a column of width 36: 4 lines.
  EXPECT_EQ(heights["4"].toDouble(), row_height(4));
  EXPECT_EQ(wrapped_lines(long_text, width_of(s, 2)), 4);
}

TEST(XlsxWorkbook, ReportWithoutTablesGivesTheEmptySheet) {
  const auto [tables, book] =
      write({{"section-1", "S", {Paragraph{"p"}, SubHeading{"h"}, Image{"i", std::nullopt}}}});
  EXPECT_EQ(tables, 0);
  ASSERT_EQ(book.names(), std::vector<QString>{"Empty"});
  const Sheet& s = book.sheet("Empty");
  EXPECT_EQ(book.value(s, "A1"), "s:(no tables in the selected sections)");
  EXPECT_EQ(s.xml.first("sheetView")->has("showGridLines"), false);
  EXPECT_EQ(s.xml.first("pane"), nullptr);
}

TEST(XlsxWorkbook, TitlesFromSectionsPropertiesAndCleanText) {
  static constexpr char raw[] =
      "Load\0"
      "\x0c"
      "case\xED\xA0\x80";
  const std::string dirty(raw, sizeof raw - 1);
  const Table untitled{"", {"A"}, {{text("x")}}};
  const Table headless{"No headers", {}, {{text("x")}}};
  const auto [tables, book] =
      write({{"section-1", "Capacity", {untitled, headless}},
             {"section-2", "S", {Table{std::string("Load\0case", 9), {dirty}, {{dirty}}}}}},
            "Pier \x01"
            "9");
  EXPECT_EQ(tables, 3);
  EXPECT_EQ(book.names(), (std::vector<QString>{"Capacity", "No headers", "Loadcase"}));
  EXPECT_EQ(book.value(book.sheet("Capacity"), "A1"), "s:Capacity");
  // A table without columns: its band alone.
  const Sheet& headless_sheet = book.sheet("No headers");
  EXPECT_EQ(book.value(headless_sheet, "A1"), "s:No headers");
  EXPECT_EQ(headless_sheet.cells.size(), 1u);
  const Sheet& cleaned = book.sheet("Loadcase");
  EXPECT_EQ(book.value(cleaned, "A1"), "s:Loadcase");
  for (const char* ref : {"A2", "A3"}) EXPECT_EQ(book.value(cleaned, ref), "s:Load\ncase");

  const Element& core = book.package()["docProps/core.xml"];
  EXPECT_EQ(core.first("dc:title")->text, "Pier 9");
  EXPECT_EQ(core.first("dc:creator")->text, "Tarvex");
  EXPECT_EQ(core.first("cp:lastModifiedBy")->text, "Tarvex");
}

// Both writers on a full disk: the worker's disk-full sentence, from the
// error number the failure keeps. The spreadsheet library makes its
// temporary files in the output's folder, so /dev must be writable.
TEST(OfficeFailure, FullDiskGivesTheDiskFullSentence) {
  if (!std::filesystem::exists("/dev/full") || ::access("/dev", W_OK) != 0)
    GTEST_SKIP() << "needs /dev/full and a writable /dev";
  const Document report{{"section-1", "S", {grid("T", 3, 3)}}};
  const std::function<void()> writers[] = {
      [&] { write_xlsx(report, "/dev/full", "T"); },
      [&] { write_docx(report, "/dev/full", "T"); },
  };
  for (const auto& write : writers) {
    try {
      write();
      ADD_FAILURE() << "no failure";
    } catch (const SystemError& e) {
      EXPECT_EQ(e.error_number(), ENOSPC);
      EXPECT_EQ(app::report_worker::error_line(std::current_exception()),
                "There is not enough free space on the disk to write the report. Free some space "
                "and try again.");
    }
  }
}

TEST(XlsxFailure, MissingFolderLeavesNothing) {
  tarvex::testing::ScratchFolder folder;
  EXPECT_THROW(export_xlsx({}, folder / "missing" / "r.xlsx", "T"), FileError);
  EXPECT_TRUE(folder.names().empty());
}

}  // namespace
}  // namespace tarvex::report
