// One document behind every door: what the Report Builder previews and what
// an export hands to the report worker is the document the report builder
// makes of the window's project, its result and its figures, nothing made
// beside it.
#include <sys/stat.h>

#include <QTextBrowser>
#include <QTextDocument>
#include <fstream>

#include "engine/analysis/analysis.h"
#include "model/examples.h"
#include "report/builder.h"
#include "report/html.h"
#include "report/snapshot.h"
#include "support/files.h"
#include "ui/report/report_choices.h"
#include "ui/report/report_export.h"
#include "ui/window/main_window/main_window.h"
#include "ui/window/report/report_dialog.h"
#include "ui/window/report/report_figures.h"
#include "ui/window/window/window_fixture.h"

namespace tarvex::ui {
namespace {

namespace fs = std::filesystem;
using base::Json;

class OneDocument : public tarvex::testing::WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    win = std::make_unique<MainWindow>(model::example_project("driven"));
    win->set_analysis_result(engine::analyze(win->project()).shared());
    choices = win->project().at("report");
    for (const char* key : {"model2d", "charts", "stored_input", "diagnostics"})
      choices[key] = true;
  }
  // The builder's own input: the window's project, result and figures.
  report::ReportInput input() {
    return {win->project(), win->current_results(),
            report_figures(win->project(), win->current_results(), choices,
                           win->report_figure_cache())};
  }
  std::unique_ptr<MainWindow> win;
  Json choices;
  tarvex::testing::ScratchFolder scratch;
};

// A stand-in worker keeps what it was handed: the document once for each
// pass of a writer, each the builder's.
TEST_F(OneDocument, TheExportHandsTheWorkerTheBuildersDocument) {
  const fs::path copy = scratch / "handed";
  const fs::path worker = scratch / "worker.sh";
  std::ofstream(worker) << "#!/bin/sh\ncat \"$2\" > '" << copy.native() << "'\necho x > \"$3\"\n";
  ::chmod(worker.c_str(), 0755);
  set_report_worker_program(worker.native());
  ASSERT_TRUE(win->export_report(QString::fromStdString((scratch / "r.pdf").native()), &choices));
  set_report_worker_program("");

  const std::string title = report::report_title(win->project());
  const std::string expected = report::snapshot_text(report::build_document(input(), choices), title);
  const std::unique_ptr<report::DocumentSource> handed = report::open_snapshot(copy);
  EXPECT_EQ(handed->title(), title);
  for (int pass = 0; pass < report::WRITER_PASSES; ++pass) {
    report::DocumentCollector got;
    report::send_pass(*handed, got);
    EXPECT_EQ(report::snapshot_text(got.document, title), expected) << "pass " << pass + 1;
  }
}

TEST_F(OneDocument, ThePreviewShowsTheBuildersDocument) {
  ReportDialog dialog(win.get());
  for (const char* key : {"model2d", "stored_input", "diagnostics"}) dialog.changed(key, true);
  // What the Builder shows: the window's choices, as it keeps them.
  const auto result = win->current_results();
  choices = report_selection(win->project(), result, report_choices(win->project(), result));
  dialog.refresh_preview();
  auto* preview = dialog.findChild<QTextBrowser*>("ReportPreview");
  ASSERT_TRUE(preview);

  report::HtmlOptions options;
  options.image_width = dialog.image_width_value();
  const report::Document document =
      report::build_document(input(), choices, {.preview = true, .cancel = {}});
  QTextDocument expected;
  expected.setHtml(QString::fromStdString(
      report::build_report_html(document, report::report_title(win->project()), options)));
  EXPECT_EQ(preview->toPlainText(), expected.toPlainText());
  // The preview's own cuts: the stored input only named, long tables cut.
  EXPECT_TRUE(preview->toPlainText().contains("Input appendix included in export."));
  EXPECT_TRUE(preview->toPlainText().contains("Preview: first 30 of "));
}

}  // namespace
}  // namespace tarvex::ui
