// The driven example's charts exported from the window as a reader zooms
// into them: in the PDF as lines and text (no picture but the cover's logo,
// the axis titles found as text), in Word and HTML as PNG of 300 ppi or more
// at the size each prints them. Leaves the load-settlement chart's page at
// 400 % (288 dpi) as build/artifacts/report-chart-pdf-400.png and, through
// LibreOffice, report-chart-word-400.png.
#include <QRegularExpression>

#include "base/base64.h"
#include "engine/analysis/analysis.h"
#include "model/examples.h"
#include "model/vocabulary.h"
#include "report/office/libreoffice.h"
#include "report/office/package.h"
#include "report/png.h"
#include "support/process.h"
#include "ui/window/main_window/main_window.h"
#include "window_export_fixture.h"

namespace tarvex::ui {
namespace {

namespace fs = std::filesystem;
using base::Json;
using tarvex::testing::read_bytes;
using tarvex::testing::run_process;

constexpr double MIN_PPI = 300;
constexpr double EMU_PER_INCH = 914400;
constexpr double CSS_PX_PER_INCH = 96;

// The pages of a PDF's text, from page 1.
std::vector<std::string> pdf_pages(const fs::path& pdf) {
  const std::string text = run_process({"pdftotext", "-layout", pdf.native(), "-"}).output;
  std::vector<std::string> pages;
  std::size_t from = 0;
  for (std::size_t at; (at = text.find('\f', from)) != std::string::npos; from = at + 1)
    pages.push_back(text.substr(from, at - from));
  return pages;
}

// The first page (from 1) whose text matches pattern; 0 for none.
int page_matching(const std::vector<std::string>& pages, const QString& pattern) {
  const QRegularExpression re(pattern);
  for (std::size_t p = 0; p < pages.size(); ++p)
    if (re.match(QString::fromStdString(pages[p])).hasMatch()) return int(p) + 1;
  return 0;
}

// Page p of pdf at 288 dpi, 400 % of its printed size on a 72-dpi screen.
void zoomed_artifact(const fs::path& pdf, int page, const std::string& name) {
  const fs::path artifacts = fs::path(TARVEX_BINARY_DIR) / "artifacts";
  fs::create_directories(artifacts);
  const std::string p = std::to_string(page);
  const auto out = run_process({"pdftoppm", "-png", "-r", "288", "-f", p, "-l", p, "-singlefile",
                                pdf.native(), (artifacts / name).native()},
                               {.captured = 2});
  EXPECT_EQ(out.exit_code, 0) << out.output;
  EXPECT_GT(fs::file_size(artifacts / (name + ".png")), 0u);
}

const QString SETTLEMENT_CAPTION =
    QString("Figure \\d+\\. ") + QString::fromUtf8(model::LOAD_SETTLEMENT);

using CrispCharts = tarvex::testing::WindowExportTest;

TEST_F(CrispCharts, VectorsInThePdfAndPngOfThreeHundredPpiElsewhere) {
  MainWindow w(model::example_project("driven"));
  w.set_analysis_result(engine::analyze(w.project()).shared());
  ASSERT_TRUE(w.current_results());
  Json choices = w.project().at("report");
  for (const char* key : {"model2d", "model3d", "charts"}) choices[key] = true;
  for (const char* name : {"driven.pdf", "driven.docx", "driven.html"})
    ASSERT_TRUE(w.export_report(QString::fromStdString((scratch / name).native()), &choices))
        << name;

  // PDF: no picture but the logo; every figure's words are text.
  const fs::path pdf = scratch / "driven.pdf";
  const std::string images = run_process({"pdfimages", "-list", pdf.native()}).output;
  const QRegularExpression image_row("^\\s*(\\d+)\\s+\\d+\\s+image\\s",
                                     QRegularExpression::MultilineOption);
  int pictures = 0;
  for (auto it = image_row.globalMatch(QString::fromStdString(images)); it.hasNext();) {
    EXPECT_EQ(it.next().captured(1), "1");  // the cover's logo
    ++pictures;
  }
  EXPECT_EQ(pictures, 1);
  const std::vector<std::string> pages = pdf_pages(pdf);
  const int chart_page = page_matching(pages, SETTLEMENT_CAPTION);
  ASSERT_GT(chart_page, 0);
  for (const char* words : {"Head movement (mm)", "Head load (kN)", "Computed", "Load cases"})
    EXPECT_NE(pages[chart_page - 1].find(words), std::string::npos) << words;
  const int capacity_page = page_matching(pages, "Figure \\d+\\. Capacity");
  ASSERT_GT(capacity_page, 0);
  for (const char* words : {"Capacity (kN)", "Depth (m)", "Soft clay", "Dense sand"})
    EXPECT_NE(pages[capacity_page - 1].find(words), std::string::npos) << words;
  zoomed_artifact(pdf, chart_page, "report-chart-pdf-400");

  // Word: each figure's PNG against the width it is printed at.
  const auto docx = report::testing::unzip(read_bytes(scratch / "driven.docx"));
  const std::string& document = docx.at("word/document.xml");
  int figures = 0;
  for (std::size_t at = 0; (at = document.find("<wp:extent cx=\"", at)) != std::string::npos;) {
    at += 15;
    const long long cx = std::stoll(document.substr(at, document.find('"', at) - at));
    const std::size_t embed = document.find("r:embed=\"rIdImage", at);
    ASSERT_NE(embed, std::string::npos);
    const int n = std::stoi(document.substr(embed + 17));
    if (n == 1) continue;  // the cover's logo
    const std::string part = "word/media/image" + std::to_string(n) + ".png";
    ASSERT_TRUE(docx.contains(part)) << part;
    const auto [px, py] = report::png_size(docx.at(part));
    EXPECT_GE(px / (cx / EMU_PER_INCH), MIN_PPI) << part << ": " << px << " px at " << cx;
    ++figures;
  }
  EXPECT_GE(figures, 11);  // two models and nine charts

  // HTML: each figure's PNG against its img width in CSS pixels.
  const std::string html = read_bytes(scratch / "driven.html");
  const QRegularExpression img("<img width='(\\d+)' height='\\d+' src='data:image/png;base64,([^']*)'");
  int embedded = 0;
  const std::size_t body = html.find("Table of Contents");
  ASSERT_NE(body, std::string::npos);
  for (auto it = img.globalMatch(QString::fromStdString(html.substr(body))); it.hasNext();) {
    const auto m = it.next();
    const std::optional<std::string> png = base::base64_decode(m.captured(2).toStdString());
    ASSERT_TRUE(png);
    const double printed_in = m.captured(1).toDouble() / CSS_PX_PER_INCH;
    EXPECT_GE(report::png_size(*png).first / printed_in, MIN_PPI) << m.captured(1).toStdString();
    ++embedded;
  }
  EXPECT_EQ(embedded, figures);

  // Word as LibreOffice prints it, for a person to look at.
  if (!report::testing::libreoffice_installed()) return;
  const auto converted = report::testing::convert_to_pdf({scratch / "driven.docx"}, scratch.path() / "lo");
  ASSERT_FALSE(converted.pdfs.front().empty()) << converted.output;
  const int word_page = page_matching(pdf_pages(converted.pdfs.front()), SETTLEMENT_CAPTION);
  ASSERT_GT(word_page, 0);
  zoomed_artifact(converted.pdfs.front(), word_page, "report-chart-word-400");
}

}  // namespace
}  // namespace tarvex::ui
