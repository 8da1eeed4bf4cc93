// The Report Builder dialog offscreen: its groups, menu entries and check
// boxes with and without a result; construction leaving the project alone;
// one undo entry per opening; greying of choices inside a section that is
// off; the preview's image width and rebuild on resize; the export names;
// a failed preview keeping the previous one. Leaves
// build/artifacts/report-builder.png.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QApplication>
#include <QCheckBox>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <fstream>
#include <memory>
#include <optional>

#include "base/unhandled_failure.h"
#include "engine/analysis/analysis.h"
#include "model/examples.h"
#include "model/project.h"
#include "support/files.h"
#include "support/qt_app.h"
#include "ui/dialogs/steps/step_widgets.h"
#include "ui/dialogs/workflow/workflow_dialog.h"
#include "ui/kit/common/descendants.h"
#include "ui/report/report_export.h"
#include "ui/window/main_window/main_window.h"
#include "ui/window/report/report_dialog.h"
#include "ui/window/window/window_fixture.h"
#include "ui/window/window/window_widgets.h"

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
    for (QAction* a : d.findChild<QPushButton*>("other_formats")->menu()->actions())
      out.push_back(a->text());
    return out;
  }
  static QTextBrowser* preview(ReportDialog& d) {
    return d.findChild<QTextBrowser*>("ReportPreview");
  }
  static QTimer* timer(ReportDialog& d) { return d.findChild<QTimer*>("preview_timer"); }
  // The report choices the project holds once the dialog has written them:
  // a choice ticked and unticked again writes the whole selection.
  static Json written_choices(MainWindow& w, ReportDialog& d) {
    QCheckBox* box = d.check_of("diagnostics");
    box->setChecked(!box->isChecked());
    box->setChecked(!box->isChecked());
    return w.project().at("report");
  }
  // What the file chooser showed: its parent, then its title, the file it
  // proposed and its filters.
  struct Chooser {
    QWidget* parent = nullptr;
    std::vector<QString> offered;
  };
  // Answers the next file chooser over d: keeps what it showed in seen, then
  // chooses answer, or cancels when answer is empty. A chooser that stays
  // open after its answer fails the test and is cancelled.
  static void answer_next_chooser(ReportDialog& d, const QString& answer, Chooser& seen) {
    seen = {};
    auto* poll = new QTimer(&d);
    auto answered = std::make_shared<std::optional<QPointer<QFileDialog>>>();
    QObject::connect(poll, &QTimer::timeout, poll, [poll, answer, answered, &seen] {
      if (answered->has_value()) {
        if (QFileDialog* open = answered->value(); open && open->isVisible()) {
          ADD_FAILURE() << "the file chooser stayed open on " << answer.toStdString();
          open->reject();
        }
        poll->stop();
        poll->deleteLater();
        return;
      }
      auto* chooser = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      if (!chooser) return;
      *answered = QPointer<QFileDialog>(chooser);
      seen.parent = chooser->parentWidget();
      seen.offered = {chooser->windowTitle(),
                      QFileInfo(chooser->selectedFiles().value(0)).fileName(),
                      chooser->nameFilters().join(";;")};
      if (answer.isEmpty()) {
        chooser->reject();
        return;
      }
      // Typed whole into the name field: selectFile would change folder
      // only once the folder has been read.
      chooser->findChild<QLineEdit*>("fileNameEdit")->setText(answer);
      static_cast<QDialog*>(chooser)->accept();  // protected in QFileDialog
    });
    poll->start(10);
  }
  tarvex::testing::ScratchFolder scratch;
};

TEST_F(Builder, WithoutAResult) {
  auto w = window(model::example_project("driven"), false);
  ReportDialog d(w.get());
  EXPECT_EQ(groups_of(d),
            (std::vector<QString>{"Report Sections", "Model Views", "Additional Data"}));
  EXPECT_EQ(menu_of(d), (std::vector<QString>{"HTML...", "Model image..."}));
  // The check boxes in display order, one per choice.
  const std::vector<std::string> keys{"inputs",     "soil_parameters", "method_settings",
                                      "geometry",   "sweep_profiles",  "generated_transfer",
                                      "model2d",    "model3d",         "stored_input",
                                      "diagnostics"};
  const QList<QCheckBox*> boxes = d.findChildren<QCheckBox*>();
  ASSERT_EQ(boxes.size(), qsizetype(keys.size()));
  for (std::size_t i = 0; i < keys.size(); ++i)
    EXPECT_EQ(d.check_of(keys[i]), boxes[qsizetype(i)]) << keys[i];
  EXPECT_EQ(d.check_of("inputs")->text(), "Project && settings");  // no mnemonic
  EXPECT_EQ(d.check_of("geometry")->text(), "Pile && soil geometry");
  EXPECT_EQ(d.windowTitle(), "Report Builder");
  EXPECT_EQ(d.parent(), w.get());
  std::vector<QString> buttons;
  for (auto* b : d.findChildren<QPushButton*>(QString(), Qt::FindDirectChildrenOnly))
    buttons.push_back(b->text());
  EXPECT_EQ(buttons, (std::vector<QString>{"Other formats", "Export Word...", "Export PDF...",
                                           "Export Excel..."}));
  // Without a result the choices hold no result charts.
  EXPECT_FALSE(written_choices(*w, d).contains("charts"));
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
    EXPECT_EQ(written_choices(*w, d).at("charts"), Json(true));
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
  EXPECT_TRUE(d.check_of("chart:force")->isChecked());
  EXPECT_FALSE(d.check_of("capacity")->isChecked());
  EXPECT_FALSE(d.check_of("chart:movement")->isChecked());
  // Tables inside the capacity section start greyed.
  EXPECT_FALSE(d.check_of("table:capacity-0")->isEnabled());
  EXPECT_TRUE(d.check_of("table:cases")->isEnabled());
  // The first change of this opening pushes its undo entry: construction
  // pushed none.
  EXPECT_EQ(written_choices(*w, d).at("charts"), Json(true));
  EXPECT_EQ(w->document().undo_stack().size(), 2u);
  EXPECT_TRUE(base::value_equals(w->document().undo_stack().back(), before));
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
    // The project holds every choice as the dialog shows it.
    const Json& written = w->project().at("report");
    for (QCheckBox* box : d.findChildren<QCheckBox*>()) {
      std::string key;
      for (const auto& [k, value] : written.items())
        if (d.check_of(k) == box) key = k;
      ASSERT_FALSE(key.empty()) << box->text().toStdString();
      EXPECT_EQ(written.at(key), Json(box->isChecked())) << key;
    }
    EXPECT_EQ(w->project().at("report").at("model3d"), Json(true));
    EXPECT_EQ(w->project().at("report").at("diagnostics"), Json(false));  // defaults written too
    EXPECT_TRUE(tarvex::testing::action(*w, "undo_action")->isEnabled());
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
      EXPECT_TRUE(base::value_equals(step->step_draft().at("report"), w->project().at("report")));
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
    preview(d)->viewport()->resize(viewport, 100);
    EXPECT_EQ(d.image_width_value(), image) << viewport;
  }
  // No preview yet: a resize schedules nothing.
  QResizeEvent event(d.size(), d.size());
  QCoreApplication::sendEvent(&d, &event);
  EXPECT_FALSE(timer(d)->isActive());
  preview(d)->viewport()->resize(600, 100);
  d.refresh_preview();
  // Built 552 px wide: a rebuild comes from 40 px more or less, at 640 px
  // and 560 px, and at no width between.
  ASSERT_EQ(d.image_width_value(), 552);
  EXPECT_TRUE(preview(d)->toHtml().contains("Analysis settings"));
  EXPECT_EQ(part<QLabel>(d, "preview_note")->text(),
            "Preview: up to 30 rows per table and the first result tables. "
            "Export includes everything.");
  for (const auto& [viewport, rebuilds] :
       std::vector<std::pair<int, bool>>{{639, false}, {640, true}, {561, false}, {560, true}}) {
    timer(d)->stop();
    preview(d)->viewport()->resize(viewport, 100);
    QCoreApplication::sendEvent(&d, &event);
    EXPECT_EQ(timer(d)->isActive(), rebuilds) << viewport;
  }
}

TEST_F(Builder, AFailedPreviewKeepsThePreviousOne) {
  auto w = window(model::example_project("driven"), false);
  ReportDialog d(w.get());
  preview(d)->viewport()->resize(600, 100);  // built 552 px wide
  QEventLoop first;  // the first preview comes on the first turn of the event loop
  QTimer::singleShot(50, &first, &QEventLoop::quit);
  first.exec();
  const QString shown = preview(d)->toHtml();
  ASSERT_TRUE(shown.contains("Analysis settings"));
  int failures = 0;
  const auto previous =
      base::set_unhandled_failure_handler([&](std::exception_ptr) { ++failures; });
  Json broken = w->project();
  broken["options"].erase("units");
  broken["options"]["mode"] = Json::array();
  w->amend_project(broken, false);
  // A wider preview asks for a rebuild, which fails.
  preview(d)->viewport()->resize(700, 100);
  QResizeEvent event(d.size(), d.size());
  QCoreApplication::sendEvent(&d, &event);
  ASSERT_TRUE(timer(d)->isActive());
  EXPECT_TRUE(QTest::qWaitFor([&] { return failures > 0; }, 2000));
  EXPECT_EQ(failures, 1);
  EXPECT_EQ(preview(d)->toHtml(), shown);
  // The preview shown is still the one 552 px wide: the next resize asks again.
  QCoreApplication::sendEvent(&d, &event);
  EXPECT_TRUE(timer(d)->isActive());
  timer(d)->stop();
  base::set_unhandled_failure_handler(previous);
}

TEST_F(Builder, ExportNames) {
  const fs::path worker = scratch / "worker.sh";
  std::ofstream(worker) << "#!/bin/sh\necho x > \"$3\"\n";
  ::chmod(worker.c_str(), 0755);
  set_report_worker_program(worker.native());
  auto w = window(model::example_project("driven"), false);
  ReportDialog d(w.get());
  Chooser seen;
  answer_next_chooser(d, "", seen);
  d.export_format("docx");
  EXPECT_EQ(seen.parent, &d);
  EXPECT_EQ(seen.offered, (std::vector<QString>{"Export report", "Tarvex-report.docx",
                                                "Word document (*.docx)"}));
  EXPECT_EQ(w->status_label()->text(), "Ready");
  for (const auto& [chosen, written] :
       std::vector<std::pair<std::string, std::string>>{{"Pier 4", "Pier 4.pdf"},
                                                        {"Pier 4.txt", "Pier 4.txt.pdf"},
                                                        {"Pier 4.PDF", "Pier 4.PDF"}}) {
    answer_next_chooser(d, QString::fromStdString((scratch / chosen).native()), seen);
    d.export_format("pdf");
    EXPECT_EQ(seen.parent, &d);
    EXPECT_TRUE(fs::exists(scratch / written)) << chosen;
    EXPECT_EQ(w->status_label()->text().toStdString(), "Report exported \u00b7 " + written);
  }
  // "Pier 4.txt.pdf" exists now: No keeps it.
  std::ofstream(scratch / "Pier 4.txt.pdf") << "kept";
  answers = {QMessageBox::No};
  answer_next_chooser(d, QString::fromStdString((scratch / "Pier 4.txt").native()), seen);
  d.export_format("pdf");
  EXPECT_EQ(seen.parent, &d);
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
