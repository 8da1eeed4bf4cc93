// Reports of a table of projects through the report worker in every format,
// read back as a reader gets them (the PDF with poppler, Word and Excel as
// zipped XML, the HTML as text): every number of the document appears with
// the decimals the document prints, none with an exponent, narrow input
// tables whole, continued tables titled, and the workbook's sheets print
// with their titles, header and footer under names cut between words. A page
// picture of each project goes to build/artifacts/.
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QString>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "report/content/number_projects.h"
#include "report/office/workbook.h"
#include "report/snapshot.h"
#include "support/files.h"
#include "support/process.h"

namespace tarvex::report {
namespace {

namespace fs = std::filesystem;
using testing::NumberProject;

std::vector<std::string> tokens_of(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string word; in >> word;) out.push_back(word);
  return out;
}

// Each text of wanted is a whole token of tokens, in order.
void expect_in_order(const std::vector<std::string>& tokens, const std::vector<std::string>& wanted,
                     const char* format) {
  std::size_t at = 0;
  for (const std::string& w : wanted) {
    const auto found = std::find(tokens.begin() + std::ptrdiff_t(at), tokens.end(), w);
    ASSERT_NE(found, tokens.end()) << format << ": " << w << " (after token " << at << ")";
    at = std::size_t(found - tokens.begin()) + 1;
  }
}

void expect_no_exponent(const std::vector<std::string>& tokens, const char* format) {
  for (const std::string& t : tokens) EXPECT_FALSE(testing::has_exponent(t)) << format << ": " << t;
}

std::string number_run_text(const std::vector<std::string>& argv) {
  const auto run = tarvex::testing::run_process(argv, {.captured = 1});
  EXPECT_EQ(run.exit_code, 0) << argv.front();
  return run.output;
}

// The first page (from 1) of text whose lines hold a line starting with a
// section number and title, after the contents: pdftotext ends pages with
// a form feed.
int page_of(const std::string& text, const std::string& title, bool sub_section = false) {
  const QRegularExpression heading((sub_section ? "^\\d+\\.\\d+ " : "^\\d+(\\.\\d+)?\\.? ") +
                                   QRegularExpression::escape(QString::fromStdString(title)) + "$");
  int page = 1;
  for (const QString& sheet : QString::fromStdString(text).split('\f')) {
    if (page > 2)
      for (const QString& line : sheet.split('\n'))
        if (heading.match(line).hasMatch()) return page;
    ++page;
  }
  return 0;
}

// A sheet name is its table's label cut between words: the label itself,
// or its first words, or its first and last words around "…", with a
// part mark "(k of n)" for "(part k of n)" and a "_N" to tell equal ones apart.
bool cut_between_words(QString name, QString label) {
  label.remove(QRegularExpression(R"([\[\]:*?/\\])"));
  label.replace(QRegularExpression(" {2,}"), " ");
  name.remove(QRegularExpression("_\\d+$"));
  const QRegularExpression part(R"( \((?:part )?(\d+) of (\d+)\)$)");
  const QRegularExpressionMatch name_part = part.match(name);
  const QRegularExpressionMatch label_part = part.match(label);
  if (name_part.hasMatch() != label_part.hasMatch()) return false;
  if (name_part.hasMatch()) {
    name.chop(name_part.capturedLength());
    label.chop(label_part.capturedLength());
  }
  auto starts_with_words = [](const QString& text, const QString& head) {
    return text.startsWith(head) && (text.size() == head.size() || text[head.size()] == ' ');
  };
  const QString ellipsis = QString::fromUtf8(" \u2026 ");
  const qsizetype middle = name.indexOf(ellipsis);
  if (middle < 0) return starts_with_words(label, name);
  const QString head = name.left(middle), tail = name.mid(middle + ellipsis.size());
  return starts_with_words(label, head) && label.endsWith(tail) &&
         label[label.size() - tail.size() - 1] == ' ';
}

TEST(ReportNumbersRead, EveryFormatShowsTheDocumentsNumbers) {
  const fs::path artifacts = fs::path(TARVEX_BINARY_DIR) / "artifacts";
  fs::create_directories(artifacts);
  for (const NumberProject& p : testing::number_projects()) {
    SCOPED_TRACE(p.name);
    const Document report = testing::number_document(p);
    const std::string title = report_title(p.project);
    tarvex::testing::ScratchFolder scratch;
    const fs::path snapshot = scratch / "snapshot.json";
    std::ofstream(snapshot, std::ios::binary) << snapshot_text(report, title);
    for (const std::string ext : {"pdf", "docx", "xlsx", "html"}) {
      const auto run =
          tarvex::testing::run_process({TARVEX_CLI, "--report-worker", snapshot.native(),
                                        (scratch / ("r." + ext)).native(), ext},
                                       {.captured = 2});
      ASSERT_EQ(run.exit_code, 0) << ext << ": " << run.output;
    }
    std::vector<std::string> numbers;
    for (const Num* n : testing::numbers_of(report)) numbers.push_back(n->text);
    ASSERT_FALSE(numbers.empty());

    // PDF: the numbers in reading order, narrow tables whole, continued
    // tables titled again.
    const std::string pdf =
        number_run_text({"pdftotext", "-layout", (scratch / "r.pdf").native(), "-"});
    const std::vector<std::string> pdf_tokens = tokens_of(pdf);
    expect_in_order(pdf_tokens, numbers, "pdf");
    expect_no_exponent(pdf_tokens, "pdf");
    const bool cut = p.name == "three-sections";
    EXPECT_EQ(pdf.find("Pile geometry (part 1 of 3)") != std::string::npos, cut);
    if (p.name == "driven-100-cases") {
      EXPECT_NE(pdf.find("Load cases (part 1 of 4) (continued)"), std::string::npos);
    }
    // A result table of one or two rows, whole on its page as its columns.
    EXPECT_EQ(pdf.find("Capacity at pile tip (part"), std::string::npos);
    EXPECT_EQ(pdf.find("Load cases (part") != std::string::npos, p.name == "driven-100-cases");
    for (const auto& t : testing::tables_of(report)) {
      if (!testing::columns_table(t.table) || t.section == "Project") continue;
      SCOPED_TRACE(t.table.title);
      // A result table's heading is a sub-section's (an input table of the
      // same title heads a section).
      const int page = page_of(pdf, t.table.title, t.section != t.table.title);
      if (page == 0) continue;  // its heading may stand at a page's foot
      const std::string shown = QString::fromStdString(pdf).split('\f').at(page - 1).toStdString();
      for (const Row& row : t.table.rows)
        EXPECT_NE(shown.find(cell_text(row.front())), std::string::npos) << cell_text(row.front());
    }

    // Word and HTML: the same numbers in the same order.
    const testing::Package docx =
        testing::read_package(tarvex::testing::read_bytes(scratch / "r.docx"));
    std::vector<std::string> word_tokens;
    for (const testing::Element* t : docx["word/document.xml"].all("w:t"))
      for (std::string& w : tokens_of(t->text.toStdString())) word_tokens.push_back(std::move(w));
    expect_in_order(word_tokens, numbers, "docx");
    expect_no_exponent(word_tokens, "docx");
    const std::string html = tarvex::testing::read_bytes(scratch / "r.html");
    std::vector<std::string> cells;
    for (const std::string& n : numbers) cells.push_back(">" + n + "<");
    std::size_t at = 0;
    for (const std::string& c : cells) {
      at = html.find(c, at);
      ASSERT_NE(at, std::string::npos) << "html: " << c;
    }

    // Excel: a sheet for each table in order; each number whole, with the
    // document's decimals as its format; print titles, header, footer.
    const testing::Workbook book(tarvex::testing::read_bytes(scratch / "r.xlsx"));
    const auto tables = testing::tables_of(report);
    ASSERT_EQ(book.sheets().size(), tables.size());
    EXPECT_EQ(testing::sheet_name_faults(book.names()), std::vector<std::string>{});
    const std::string project = title + (p.project["info"].value("number", "").empty()
                                             ? std::string()
                                             : " \u00b7 " + p.project["info"].value("number", ""));
    for (std::size_t i = 0; i < tables.size(); ++i) {
      const testing::Sheet& sheet = book.sheets()[i];
      const Table& table = tables[i].table;
      SCOPED_TRACE(sheet.name.toStdString());
      QString label = book.value(sheet, "A1").mid(2);
      // A label found under sections of different titles is named with its section.
      const QString qualified =
          label + QString::fromUtf8(" \u00b7 ") + QString::fromStdString(tables[i].section);
      EXPECT_TRUE(cut_between_words(sheet.name, label) || cut_between_words(sheet.name, qualified))
          << label.toStdString();
      EXPECT_LE(sheet.name.size(), 31);
      EXPECT_EQ(book.print_titles(sheet.name).endsWith("!$1:$2"), true);
      EXPECT_EQ(sheet.xml.value_of("pageSetUpPr", "fitToPage"), "1");
      const testing::Element* header = sheet.xml.first("oddHeader");
      ASSERT_NE(header, nullptr);
      EXPECT_EQ(header->text, "&L" + QString::fromStdString(project).replace("&", "&&") + "&R" +
                                  QString(label).replace("&", "&&"));
      EXPECT_EQ(sheet.xml.first("oddFooter")->text, "&CPage &P of &N");
      for (std::size_t r = 0; r < table.rows.size(); ++r)
        for (std::size_t c = 0; c < table.rows[r].size(); ++c) {
          const auto* n = std::get_if<Num>(&table.rows[r][c]);
          if (!n) continue;
          const QString ref =
              QString::fromStdString(std::string(1, char('A' + c)) + std::to_string(r + 3));
          const QString value = book.value(sheet, ref);
          ASSERT_TRUE(value.startsWith("n:")) << ref.toStdString();
          EXPECT_NEAR(value.mid(2).toDouble(), n->value(),
                      1e-14 * std::max(1.0, std::fabs(n->value())))
              << ref.toStdString();
          const int decimals = *shown_decimals(*n);
          EXPECT_EQ(book.number_format(sheet, ref),
                    decimals == 0 ? QString("0") : "0." + QString(decimals, '0'))
              << ref.toStdString() << " " << n->text;
        }
    }

    // A page picture of the input tables, of the load cases and of the
    // one-row capacity table.
    for (const std::string heading : {"Pile geometry", "Pile geometry (part 1 of 3)",
                                      "Load cases (part 1 of 4)", "Capacity at pile tip"}) {
      const int page = page_of(pdf, heading);
      if (page == 0) continue;
      const std::string name = p.name + "-" +
                               (heading.starts_with("Pile")       ? "geometry"
                                : heading.starts_with("Capacity") ? "capacity"
                                                                  : "cases");
      const auto pictures = tarvex::testing::run_process(
          {"pdftoppm", "-png", "-r", "60", "-singlefile", "-f", std::to_string(page), "-l",
           std::to_string(page), (scratch / "r.pdf").native(),
           (artifacts / ("report-numbers-" + name)).native()},
          {.captured = 2});
      EXPECT_EQ(pictures.exit_code, 0) << pictures.output;
    }
  }
}

}  // namespace
}  // namespace tarvex::report
