// The report worker writing the sample report as a Word document and as a
// workbook, read back whole: headings and figures in the plan's numbering,
// every table's values, every sheet's band. Leaves build/artifacts/
// report-docx.png and report-xlsx.png (with report.docx and report.xlsx
// beside them) for a person to look at.
#include <QFile>
#include <filesystem>

#include <gtest/gtest.h>

#include "report/office/package.h"
#include "report/office/render.h"
#include "report/office/workbook.h"
#include "report/plan.h"
#include "report/snapshot.h"
#include "report/style.h"
#include "support/files.h"
#include "support/process.h"
#include "support/qt_app.h"

namespace tarvex::report {
namespace {

using testing::Element;
using testing::Package;
using testing::word_text;

// Used twice by each test: the worker process exports it, and the test loads it again with
// read_snapshot, so most expected values follow the sample. The captions and notes spelled out in
// the Word test do not, and must change with it.
const std::string SAMPLE = std::string(TARVEX_TEST_DATA) + "/report/sample.json";

// Gives back the bytes of the one file the worker wrote. The folder must be empty beforehand,
// since its listing has to equal that single name; a leftover temporary file fails the check too.
std::string run_worker(const tarvex::testing::ScratchFolder& folder, const std::string& ext) {
  const auto target = folder / ("sample." + ext);
  const auto outcome = tarvex::testing::run_process(
      {TARVEX_CLI, "--report-worker", SAMPLE, target.native(), ext}, {.captured = 2});
  EXPECT_EQ(outcome.exit_code, 0) << outcome.output;
  EXPECT_EQ(folder.names(), std::vector<std::string>{"sample." + ext});
  return tarvex::testing::read_bytes(target);
}

// Returns void because ASSERT_TRUE needs it; a failed open ends only this helper, and the calling
// test goes on.
void keep_artifact(const std::string& bytes, const QString& name) {
  QFile file(tarvex::testing::artifact_path(name));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes.data(), qint64(bytes.size()));
}

TEST(OfficeWorker, WordReportOfTheSample) {
  // Qt's font and painting classes need the application object, so it comes before the font
  // substitution and the rendering below.
  tarvex::testing::qt_app();
  substitute_report_fonts();
  const tarvex::testing::ScratchFolder folder;
  const std::string bytes = run_worker(folder, "docx");
  const Package p = testing::read_package(bytes);
  const Snapshot sample = read_snapshot(SAMPLE);
  const Plan plan = plan_of(sample.report);

  std::vector<QString> expected_headings, headings, texts;
  // A section's number is followed by a dot and a blank, a subsection's by a blank alone.
  for (const PlannedSection& s : plan.sections) {
    expected_headings.push_back(QString::fromStdString(s.number + ". " + s.title));
    for (const auto& [position, sub] : s.subs)
      expected_headings.push_back(QString::fromStdString(sub.number + " " + sub.title));
  }
  for (const Element& e : p["word/document.xml"].child("w:body")->children) {
    if (e.value_of("w:pStyle").startsWith("Heading")) headings.push_back(word_text(e));
    // A paragraph directly in the body counts as itself; another child, such as a table, gives the
    // paragraphs inside it, so cell texts are counted too.
    for (const Element* para : e.name == "w:p" ? std::vector<const Element*>{&e} : e.all("w:p"))
      texts.push_back(word_text(*para));
  }
  EXPECT_EQ(headings, expected_headings);
  // Counts whole paragraphs equal to the text, so 1 rules out both a missing and a repeated one.
  // Texts with < and & also show that escaping is undone by one parse.
  const auto has = [&](const QString& t) { return std::count(texts.begin(), texts.end(), t); };
  EXPECT_EQ(has("Figure 1. Model 2D"), 1);
  EXPECT_EQ(has("Figure 3. Unreadable picture"), 1);
  EXPECT_EQ(has("Figure 4. Load\u2013settlement"), 1);  // empty pictures take no number
  EXPECT_EQ(has("Layer <31> & 'soil'"), 2);             // in both 31-row tables
  EXPECT_EQ(has("Notes. Check scour at <2 m> & debris."), 1);
  EXPECT_EQ(has(QString::fromStdString(sample.title)), 1);
  EXPECT_EQ(p["docProps/core.xml"].first("dc:title")->text, QString::fromStdString(sample.title));

  keep_artifact(bytes, "report.docx");
  EXPECT_TRUE(testing::render_docx(p).save(tarvex::testing::artifact_path("report-docx.png")));
}

TEST(OfficeWorker, ExcelReportOfTheSample) {
  tarvex::testing::qt_app();
  substitute_report_fonts();
  const tarvex::testing::ScratchFolder folder;
  const std::string bytes = run_worker(folder, "xlsx");
  const testing::Workbook book(bytes);
  const Snapshot sample = read_snapshot(SAMPLE);

  // The pointers lead into sample.report, so sample must outlive them. Sections and then blocks
  // are walked in order, because sheets are matched to tables by position.
  std::vector<const Table*> tables;
  std::vector<std::string> labels;
  for (const Section& s : sample.report)
    for (const Block& b : s.blocks)
      if (const auto* t = std::get_if<Table>(&b)) {
        tables.push_back(t);
        labels.push_back(t->title.empty() ? s.title : t->title);
      }
  // Stops the test on a mismatch, as the loop indexes the sheets by table number.
  ASSERT_EQ(book.sheets().size(), tables.size());
  for (std::size_t i = 0; i < tables.size(); ++i) {
    const testing::Sheet& sheet = book.sheets()[i];
    SCOPED_TRACE(sheet.name.toStdString());
    EXPECT_EQ(book.value(sheet, "A1"), "s:" + QString::fromStdString(labels[i]));
    EXPECT_EQ(book.value(sheet, "A2"), "s:" + QString::fromStdString(tables[i]->headers[0]));
    // The last row's first value, where the sheet ends.
    if (!tables[i]->rows.empty()) {
      const Cell& last = tables[i]->rows.back()[0];
      // Band and headers take rows 1 and 2, so 31 data rows end at A33.
      const QString ref = "A" + QString::number(tables[i]->rows.size() + 2);
      const QString value = book.value(sheet, ref);
      if (const auto* num = std::get_if<Num>(&last)) {
        ASSERT_TRUE(value.startsWith("n:"));
        // Compared as doubles without tolerance: the written decimal must read back to exactly the
        // same value.
        EXPECT_EQ(value.mid(2).toDouble(), num->value());
      } else EXPECT_EQ(book.value(sheet, ref).toStdString(), "s:" + cell_text(last));
    }
  }
  keep_artifact(bytes, "report.xlsx");
  // Draws the second sheet, so the sample needs at least two tables.
  EXPECT_TRUE(testing::render_sheet(book, book.sheets().at(1))
                  .save(tarvex::testing::artifact_path("report-xlsx.png")));
}

}  // namespace
}  // namespace tarvex::report
