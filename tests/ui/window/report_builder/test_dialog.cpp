// The Report Builder dialog offscreen: its groups, menu entries and check
// boxes with and without a result; construction leaving the project alone;
// one undo entry per opening; greying of choices inside a section that is
// off; the preview's image width and rebuild on resize; the export names;
// a failed preview keeping the previous one. Leaves
// build/artifacts/report-builder.png.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QCheckBox>
#include <QEventLoop>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTextBrowser>
#include <QTimer>
#include <fstream>

#include "base/unhandled_failure.h"
#include "engine/analysis/analysis.h"
#include "model/examples.h"
#include "model/project.h"
#include "support/files.h"
#include "support/qt_app.h"
#include "ui/dialogs/steps/step_widgets.h"
#include "ui/dialogs/workflow/workflow_dialog.h"
#include "ui/report/report_export.h"
#include "ui/window/main_window/main_window.h"
#include "ui/window/report_builder/report_dialog_test_hook.h"
#include "ui/window/window/window_fixture.h"
#include "ui/window/window/window_test_hook.h"

namespace tarvex::ui {
namespace {

namespace fs = std::filesystem;
using base::Json;

class Builder : public tarvex::testing::WindowTest {
 protected:
  std::unique_ptr<MainWindow> window(const Json& project, bool analyzed) {
    auto w = std::make_unique<MainWindow>(project);
    if (analyzed) w->set_analysis_result(engine::analyze(w->project()).shared());
    return w;
  }
  static std::vector<QString> groups_of(ReportDialog& d) {
    std::vector<QString> out;
    for (auto* g : d.findChildren<QGroupBox*>()) out.push_back(g->title());
    return out;
  }
  static std::vector<QString> menu_of(ReportDialog& d) {
    std::vector<QString> out;
    for (QAction* a : report_parts(d).other_menu->actions()) out.push_back(a->text());
    return out;
  }
  tarvex::testing::ScratchFolder scratch;
};

TEST_F(Builder, WithoutAResult) {
  auto w = window(model::example_project("driven"), false);
  ReportDialog d(w.get());
  EXPECT_EQ(groups_of(d),
            (std::vector<QString>{"Report Sections", "Model Views", "Additional Data"}));
  EXPECT_EQ(menu_of(d), (std::vector<QString>{"HTML...", "Model image..."}));
  EXPECT_FALSE(report_parts(d).selection.contains("charts"));
  EXPECT_FALSE(report_parts(d).result);
  EXPECT_FALSE(report_parts(d).system);
  std::vector<std::string> keys;
  for (const auto& [k, box] : report_parts(d).checks) keys.push_back(k);
  EXPECT_EQ(keys, (std::vector<std::string>{"inputs", "soil_parameters", "method_settings",
                                            "geometry", "sweep_profiles", "generated_transfer",
                                            "model2d", "model3d", "stored_input", "diagnostics"}));
  EXPECT_EQ(d.check_of("inputs")->text(), "Project && settings");  // no mnemonic
  EXPECT_EQ(d.check_of("geometry")->text(), "Pile && soil geometry");
  EXPECT_EQ(d.windowTitle(), "Report Builder");
  EXPECT_EQ(d.parent(), w.get());
  std::vector<QString> buttons;
  for (auto* b : report_parts(d).export_buttons) buttons.push_back(b->text());
  EXPECT_EQ(buttons, (std::vector<QString>{"Export Word...", "Export PDF...", "Export Excel..."}));
}

TEST_F(Builder, AVisibleStepDialogIsItsParent) {
  auto w = window(model::example_project("driven"), false);
  QDialog* step = w->open_step("project");
  ASSERT_TRUE(step && step->isVisible());
  {
    ReportDialog over_step(w.get());
    EXPECT_EQ(over_step.parent(), step);
    EXPECT_EQ(over_step.windowModality(), Qt::WindowModal);
  }
  step->hide();
  ReportDialog over_window(w.get());
  EXPECT_EQ(over_window.parent(), w.get());
}

TEST_F(Builder, MenuEntriesFollowTheResultAndTheProject) {
  struct Case {
    const char* name;
    std::function<void(Json&)> edit;
    bool grlweap;
  };
  for (const Case& c : std::vector<Case>{
           {"driven", [](Json&) {}, true},
           {"settlement mode", [](Json& p) { p["options"]["mode"] = "settlement"; }, false},
           {"drilled", [](Json& p) { p = model::example_project("drilled"); }, false}}) {
    SCOPED_TRACE(c.name);
    Json p = model::example_project("driven");
    c.edit(p);
    auto w = window(p, true);
    ReportDialog d(w.get());
    std::vector<QString> expected{"HTML...", "Model image...", "CSV...", "JSON..."};
    if (c.grlweap) expected.push_back("GRLWEAP...");
    EXPECT_EQ(menu_of(d), expected);
    EXPECT_EQ(groups_of(d), (std::vector<QString>{"Report Sections", "Model Views", "Result Charts",
                                                  "Result Tables", "Additional Data"}));
    EXPECT_EQ(report_parts(d).selection.at("charts"), Json(true));
  }
}

TEST_F(Builder, ConstructionChangesNothingAndStoredValuesWin) {
  Json p = model::example_project("driven");
  p["report"]["capacity"] = false;
  p["report"]["chart:force"] = true;
  p["report"]["charts"] = false;
  auto w = window(p, true);
  Json edited = w->project();
  edited["info"]["name"] = "older";
  w->apply_project(edited);
  edited["info"]["name"] = "newer";
  w->apply_project(edited);
  w->undo();  // one undo entry, one redo entry
  const Json before = w->project();
  ReportDialog d(w.get());
  EXPECT_TRUE(base::value_equals(w->project(), before));
  EXPECT_EQ(w->document().undo_stack().size(), 1u);
  EXPECT_EQ(w->document().redo_stack().size(), 1u);
  EXPECT_FALSE(report_parts(d).undo_pushed.has_value());
  EXPECT_TRUE(d.check_of("chart:force")->isChecked());
  EXPECT_FALSE(d.check_of("capacity")->isChecked());
  EXPECT_FALSE(d.check_of("chart:movement")->isChecked());
  EXPECT_EQ(report_parts(d).selection.at("charts"), Json(true));
  // Tables inside the capacity section start greyed.
  EXPECT_FALSE(d.check_of("table:capacity-0")->isEnabled());
  EXPECT_TRUE(d.check_of("table:cases")->isEnabled());
}

TEST_F(Builder, OneUndoEntryPerOpening) {
  auto w = window(model::example_project("driven"), false);
  Json edited = w->project();
  for (int i = 0; i <= 50; ++i) {  // undo entries "old 0" to "old 49"
    edited["info"]["name"] = "old " + std::to_string(i);
    w->apply_project(edited);
  }
  w->undo();  // 49 undo entries, one redo entry
  ASSERT_EQ(w->document().undo_stack().size(), 49u);
  ASSERT_EQ(w->document().redo_stack().size(), 1u);
  const Json before = w->project();
  {
    ReportDialog d(w.get());
    d.check_of("model3d")->setChecked(true);
    ASSERT_EQ(w->document().undo_stack().size(), 50u);
    EXPECT_TRUE(base::value_equals(w->document().undo_stack().back(), before));
    EXPECT_TRUE(w->document().redo_stack().empty());
    EXPECT_TRUE(base::value_equals(w->project().at("report"), report_parts(d).selection));
    EXPECT_EQ(w->project().at("report").at("model3d"), Json(true));
    EXPECT_EQ(w->project().at("report").at("diagnostics"), Json(false));  // defaults written too
    EXPECT_TRUE(window_parts(*w).undo_action->isEnabled());
    EXPECT_TRUE(w->windowTitle().startsWith("*"));
    d.check_of("model3d")->setChecked(false);
    d.check_of("diagnostics")->setChecked(true);
    EXPECT_EQ(w->document().undo_stack().size(), 50u);
    EXPECT_EQ(w->document().undo_stack()[48]["info"]["name"], "old 48");
  }
  ReportDialog again(w.get());
  const Json second = w->project();
  again.check_of("diagnostics")->setChecked(false);
  EXPECT_TRUE(base::value_equals(w->document().undo_stack().back(), second));
  w->undo();
  EXPECT_TRUE(base::value_equals(w->project(), second));
  w->undo();
  EXPECT_TRUE(base::value_equals(w->project(), before));
}

// The Results step commits its draft whole: a choice ticked in the Report
// Builder above it reaches that draft, and no other step's.
TEST_F(Builder, AChangeReachesAnOpenResultsStepOnly) {
  for (const std::string key : {"results", "capacity"}) {
    SCOPED_TRACE(key);
    auto w = window(model::example_project("driven"), false);
    auto* step = dynamic_cast<WorkflowDialog*>(w->open_step(key));
    ASSERT_NE(step, nullptr);
    const Json draft_before = step->step_draft();
    ReportDialog d(w.get());
    d.check_of("model3d")->setChecked(true);
    if (key == "results") {
      EXPECT_TRUE(base::value_equals(step->step_draft().at("report"), report_parts(d).selection));
    } else {
      EXPECT_TRUE(base::value_equals(step->step_draft(), draft_before));
    }
    step->reject();
  }
}

TEST_F(Builder, ChoicesInsideASectionThatIsOffAreGreyed) {
  auto w = window(model::example_project("driven"), true);
  ReportDialog d(w.get());
  d.check_of("inputs")->setChecked(false);
  for (const char* key : {"soil_parameters", "method_settings", "stored_input"}) {
    EXPECT_FALSE(d.check_of(key)->isEnabled()) << key;
  }
  EXPECT_TRUE(d.check_of("soil_parameters")->isChecked());
  EXPECT_EQ(d.check_of("soil_parameters")->toolTip(),
            "Soil parameters \u00b7 included with \"Project & settings\" under Report Sections");
  EXPECT_TRUE(d.check_of("geometry")->isEnabled());
  d.check_of("inputs")->setChecked(true);
  EXPECT_TRUE(d.check_of("soil_parameters")->isEnabled());
  EXPECT_EQ(d.check_of("soil_parameters")->toolTip(), "Soil parameters");
  d.check_of("capacity")->setChecked(false);
  EXPECT_FALSE(d.check_of("table:capacity-0")->isEnabled());
  EXPECT_TRUE(d.check_of("table:capacity-0")
                  ->toolTip()
                  .endsWith(" \u00b7 included with \"Capacity\" under Report Sections"));
}

TEST_F(Builder, PreviewWidthAndRebuildOnResize) {
  auto w = window(model::example_project("driven"), false);
  ReportDialog d(w.get());
  for (const auto& [viewport, image] :
       std::vector<std::pair<int, int>>{{100, 160}, {208, 160}, {209, 161}, {300, 252}}) {
    report_parts(d).preview->viewport()->resize(viewport, 100);
    EXPECT_EQ(d.image_width_value(), image) << viewport;
  }
  // No preview yet: a resize schedules nothing.
  QResizeEvent event(d.size(), d.size());
  QCoreApplication::sendEvent(&d, &event);
  EXPECT_FALSE(report_parts(d).timer->isActive());
  report_parts(d).preview->viewport()->resize(600, 100);
  d.refresh_preview();
  ASSERT_EQ(report_parts(d).built_width, std::optional<int>(552));
  EXPECT_TRUE(report_parts(d).preview->toHtml().contains("Analysis settings"));
  EXPECT_EQ(report_parts(d).note->text(),
            "Preview: up to 30 rows per table and the first result tables. "
            "Export includes everything.");
  for (const auto& [viewport, rebuilds] :
       std::vector<std::pair<int, bool>>{{639, false}, {640, true}, {561, false}, {560, true}}) {
    report_parts(d).timer->stop();
    report_parts(d).preview->viewport()->resize(viewport, 100);
    QCoreApplication::sendEvent(&d, &event);
    EXPECT_EQ(report_parts(d).timer->isActive(), rebuilds) << viewport;
  }
}

TEST_F(Builder, AFailedPreviewKeepsThePreviousOne) {
  auto w = window(model::example_project("driven"), false);
  ReportDialog d(w.get());
  QEventLoop first;  // the first preview comes on the first turn of the event loop
  QTimer::singleShot(50, &first, &QEventLoop::quit);
  first.exec();
  const QString shown = report_parts(d).preview->toHtml();
  ASSERT_TRUE(shown.contains("Analysis settings"));
  int failures = 0;
  const auto previous =
      base::set_unhandled_failure_handler([&](std::exception_ptr) { ++failures; });
  Json broken = w->project();
  broken["options"].erase("units");
  broken["options"]["mode"] = Json::array();
  w->amend_project(broken, false);
  report_parts(d).built_width.reset();
  report_parts(d).timer->setInterval(0);
  report_parts(d).timer->start();
  QEventLoop later;
  QTimer::singleShot(100, &later, &QEventLoop::quit);
  later.exec();
  base::set_unhandled_failure_handler(previous);
  EXPECT_EQ(failures, 1);
  EXPECT_EQ(report_parts(d).preview->toHtml(), shown);
  EXPECT_FALSE(report_parts(d).built_width.has_value());
}

TEST_F(Builder, ExportNames) {
  const fs::path worker = scratch / "worker.sh";
  std::ofstream(worker) << "#!/bin/sh\necho x > \"$3\"\n";
  ::chmod(worker.c_str(), 0755);
  set_report_worker_program(worker.native());
  auto w = window(model::example_project("driven"), false);
  ReportDialog d(w.get());
  std::vector<QString> offered;
  QString answer;
  report_parts(d).save_file = [&](QWidget* parent, const QString& title, const QString& proposed,
                                  const QString& filter) {
    EXPECT_EQ(parent, &d);
    offered = {title, proposed, filter};
    return answer;
  };
  answer = "";
  d.export_format("docx");
  EXPECT_EQ(offered, (std::vector<QString>{"Export report", "Tarvex-report.docx",
                                           "Word document (*.docx)"}));
  EXPECT_EQ(window_parts(*w).status_message->text(), "Ready");
  for (const auto& [chosen, written] :
       std::vector<std::pair<std::string, std::string>>{{"Pier 4", "Pier 4.pdf"},
                                                        {"Pier 4.txt", "Pier 4.txt.pdf"},
                                                        {"Pier 4.PDF", "Pier 4.PDF"}}) {
    answer = QString::fromStdString((scratch / chosen).native());
    d.export_format("pdf");
    EXPECT_TRUE(fs::exists(scratch / written)) << chosen;
    EXPECT_EQ(window_parts(*w).status_message->text().toStdString(),
              "Report exported \u00b7 " + written);
  }
  // "Pier 4.txt.pdf" exists now: No keeps it.
  std::ofstream(scratch / "Pier 4.txt.pdf") << "kept";
  answers = {QMessageBox::No};
  answer = QString::fromStdString((scratch / "Pier 4.txt").native());
  d.export_format("pdf");
  EXPECT_EQ(tarvex::testing::read_bytes(scratch / "Pier 4.txt.pdf"), "kept");
  set_report_worker_program("");
}

TEST_F(Builder, Picture) {
  auto w = window(model::example_project("driven"), true);
  ReportDialog d(w.get());
  d.show();
  d.refresh_preview();
  QCoreApplication::processEvents();
  EXPECT_TRUE(tarvex::testing::save_artifact(d, "report-builder.png"));
  d.hide();
}

}  // namespace
}  // namespace tarvex::ui
