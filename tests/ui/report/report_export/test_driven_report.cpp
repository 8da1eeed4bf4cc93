// The analysed driven example exported from the window with every chart and
// both models, in the four formats, read back as their readers would: the
// PDF through poppler (its first pages left as
// build/artifacts/report-window-*.png), the Word and Excel files unzipped,
// the HTML as text.
#include <QDir>
#include <QLabel>
#include <QRegularExpression>
#include <map>

#include "engine/analysis/analysis.h"
#include "export_fixture.h"
#include "model/examples.h"
#include "report/office/package.h"
#include "support/process.h"
#include "ui/window/main_window/main_window.h"
#include "window_export_fixture.h"

namespace tarvex::ui {
namespace {

namespace fs = std::filesystem;
using base::Json;
using tarvex::testing::read_bytes;
using tarvex::testing::run_process;

// In the order the report places them (the driven pile computes layer curves).
const std::vector<std::string> CHART_TITLES{"Capacity",
                                            "Combined capacity",
                                            "Unit shaft resistance",
                                            "Load\u2013settlement",
                                            "Axial force",
                                            "Pile movement",
                                            "Shaft t-z",
                                            "Tip Q-w",
                                            "Layer t-z"};

using DrivenReport = tarvex::testing::WindowExportTest;

// Positions of each text in order, each searched after the one before; npos
// where the order breaks.
std::vector<std::size_t> in_order(const std::string& text, const std::vector<std::string>& parts,
                                  std::size_t from = 0) {
  std::vector<std::size_t> at;
  for (const auto& p : parts) {
    from = text.find(p, from);
    at.push_back(from);
    if (from == std::string::npos) break;
    from += p.size();
  }
  return at;
}

TEST_F(DrivenReport, EveryChartAndBothModelsInEveryFormat) {
  MainWindow w(model::example_project("driven"));
  w.set_analysis_result(engine::analyze(w.project()).shared());
  ASSERT_TRUE(w.current_results());
  Json choices = w.project().at("report");
  for (const char* key : {"model2d", "model3d", "charts"}) choices[key] = true;

  for (const char* name : {"driven.pdf", "driven.docx", "driven.xlsx", "driven.html"}) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(w.export_report(QString::fromStdString((scratch / name).native()), &choices));
    EXPECT_EQ(w.status_label()->text().toStdString(),
              std::string("Report exported \u00b7 ") + name);
  }
  EXPECT_EQ(asked, std::vector<QString>{});
  EXPECT_EQ(tarvex::testing::left_in(QDir::tempPath().toStdString(), SNAPSHOT_FOLDER_PREFIX),
            std::vector<std::string>{});
  EXPECT_EQ(scratch.names(),
            (std::vector<std::string>{"driven.docx", "driven.html", "driven.pdf", "driven.xlsx"}));

  // HTML: the models right after the cover's project section, each chart's
  // picture ahead of its tables.
  const std::string html = read_bytes(scratch / "driven.html");
  const auto models = in_order(html, {"1. Model 2D</h2>", "2. Model 3D</h2>", "Computed results"});
  EXPECT_EQ(std::count(models.begin(), models.end(), std::string::npos), 0);
  EXPECT_EQ(QString::fromStdString(html).count("data:image/png;base64,"),
            2 + qsizetype(CHART_TITLES.size()) + 1 /* the logo */);
  for (const std::string& title : {std::string("Capacity"), std::string("Axial force")}) {
    const auto heading = html.find(". " + title + "</h2>");
    ASSERT_NE(heading, std::string::npos) << title;
    EXPECT_LT(html.find("<img", heading), html.find("<thead", heading)) << title;
  }

  // PDF: the titles in the contents and again in the body, in order.
  const auto text = run_process({"pdftotext", "-layout", (scratch / "driven.pdf").native(), "-"});
  ASSERT_EQ(text.exit_code, 0);
  std::vector<std::string> titles{"Model 2D", "Model 3D"};
  titles.insert(titles.end(), CHART_TITLES.begin(), CHART_TITLES.end());
  const auto contents = in_order(text.output, titles);
  ASSERT_EQ(std::count(contents.begin(), contents.end(), std::string::npos), 0);
  const auto body = in_order(text.output, titles, contents.back());
  EXPECT_EQ(std::count(body.begin(), body.end(), std::string::npos), 0);
  const auto info = run_process({"pdfinfo", (scratch / "driven.pdf").native()});
  const auto pages = QRegularExpression("Pages:\\s+(\\d+)")
                         .match(QString::fromStdString(info.output))
                         .captured(1)
                         .toInt();
  EXPECT_GE(pages, 12);
  const fs::path artifacts = fs::path(TARVEX_BINARY_DIR) / "artifacts";
  fs::create_directories(artifacts);
  for (const auto& old : tarvex::testing::left_in(artifacts, "report-window-"))
    fs::remove(artifacts / old);
  const auto pictures =
      run_process({"pdftoppm", "-png", "-r", "50", "-f", "1", "-l", "6",
                   (scratch / "driven.pdf").native(), (artifacts / "report-window").native()},
                  {.captured = 2});
  EXPECT_EQ(pictures.exit_code, 0) << pictures.output;
  EXPECT_EQ(tarvex::testing::left_in(artifacts, "report-window-").size(), 6u);

  // Word: every figure is a picture part, the model titles are headings.
  const auto docx = report::testing::unzip(read_bytes(scratch / "driven.docx"));
  int media = 0;
  for (const auto& [part, bytes] : docx) media += part.starts_with("word/media/image");
  EXPECT_GE(media, 2 + int(CHART_TITLES.size()));
  const std::string& document = docx.at("word/document.xml");
  EXPECT_LT(document.find("Model 2D"), document.find("Model 3D"));
  EXPECT_NE(document.find("Load\u2013settlement"), std::string::npos);

  // Excel: one sheet per table, among them the capacity tables.
  const auto xlsx = report::testing::unzip(read_bytes(scratch / "driven.xlsx"));
  int sheets = 0;
  for (const auto& [part, bytes] : xlsx) sheets += part.starts_with("xl/worksheets/sheet");
  EXPECT_GE(sheets, 10);
  EXPECT_NE(xlsx.at("xl/workbook.xml").find("<sheet "), std::string::npos);
}

}  // namespace
}  // namespace tarvex::ui
