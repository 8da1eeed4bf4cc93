// Dialogs on a 1920 x 1080 screen under Xvfb, as a user opens them: the
// section editor and the Results / Graphics step open whole, without a
// scroll bar and inside the screen, their plots whole. Left as
// build/artifacts/section-editor-1080.png and results-dialog-1080*.png for a
// person to look at.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <memory>

#include "engine/analysis/analysis.h"
#include "model/examples.h"
#include "support/qt_app.h"
#include "support/styled_app.h"
#include "ui/dialogs/editors/axial_section_dialog.h"
#include "ui/dialogs/input_step/foundation_dialog.h"
#include "ui/dialogs/input_step/input_step_widgets.h"
#include "ui/dialogs/steps/step_widgets.h"
#include "ui/dialogs/workflow/workflow_dialog.h"
#include "ui/results/results_widget.h"
#include "ui/window/main_window/main_window.h"

namespace tarvex::ui {
namespace {

bool inside_other_area(const QWidget* w, const QWidget* dialog) {
  for (const QWidget* p = w->parentWidget(); p && p != dialog; p = p->parentWidget())
    if (qobject_cast<const QScrollArea*>(p)) return true;
  return false;
}

// The outermost scroll areas of a dialog that scroll its body. A page that
// scrolls of its own inside the body (the Results Summary) is not the body.
std::vector<QScrollArea*> body_areas(QWidget& dialog) {
  std::vector<QScrollArea*> out;
  for (QScrollArea* a : dialog.findChildren<QScrollArea*>())
    if (a->isVisible() && a->widgetResizable() && !inside_other_area(a, &dialog)) out.push_back(a);
  return out;
}

void expect_whole(QWidget& dialog) {
  const QRect screen = dialog.screen()->availableGeometry();
  EXPECT_TRUE(screen.contains(dialog.frameGeometry()))
      << "frame " << dialog.frameGeometry().x() << "," << dialog.frameGeometry().y() << " "
      << dialog.frameGeometry().width() << "x" << dialog.frameGeometry().height();
  for (QScrollArea* a : body_areas(dialog)) {
    EXPECT_EQ(a->verticalScrollBar()->maximum(), 0) << "the body scrolls";
    EXPECT_FALSE(a->verticalScrollBar()->isVisible());
  }
}

class DialogsFit : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::styled_app();
    if (QGuiApplication::platformName() == "offscreen")
      GTEST_SKIP() << "the screen size needs a display (it runs under Xvfb)";
    ASSERT_GE(QGuiApplication::primaryScreen()->size().height(), 1080);
  }
};

TEST_F(DialogsFit, SectionEditorOpensWhole) {
  MainWindow w(model::example_project("driven"));
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  auto* d = dynamic_cast<FoundationDialog*>(w.open_step("sections"));
  ASSERT_NE(d, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(d));
  testing::sections_table(*d)->selectRow(0);
  bool ran = false;
  QTimer::singleShot(0, [&ran] {
    auto* e = dynamic_cast<AxialSectionDialog*>(QApplication::activeModalWidget());
    if (!e) return;
    ran = true;
    EXPECT_TRUE(QTest::qWaitForWindowExposed(e));
    QTest::qWait(150);  // the queued fitting, then a paint
    expect_whole(*e);
    EXPECT_TRUE(e->grab().save(testing::artifact_path("section-editor-1080.png")));
    e->reject();
  });
  d->section_edit();
  EXPECT_TRUE(ran);
  d->reject();
}

TEST_F(DialogsFit, ResultsDialogOpensWholeOnEveryPage) {
  // Four methods: the summary lists a row for each.
  base::Json project = model::example_project("driven");
  project["capacity"]["methods"] = {"API", "USACE", "FHWA", "Revised Lambda"};
  MainWindow w(project);
  w.set_analysis_result(std::make_shared<const base::Json>(engine::analyze(w.project())));
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  auto* d = dynamic_cast<WorkflowDialog*>(w.open_step("results"));
  ASSERT_NE(d, nullptr);
  ASSERT_NE(d->findChild<ResultsWidget*>("result_widget"), nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(d));
  QTest::qWait(150);
  expect_whole(*d);
  EXPECT_TRUE(d->grab().save(testing::artifact_path("results-dialog-1080.png")));
  QTreeWidget* pages =
      d->findChild<ResultsWidget*>("result_widget")->findChild<QTreeWidget*>("result_tree");
  for (QTreeWidgetItemIterator it(pages); *it; ++it) {
    SCOPED_TRACE((*it)->text(0).toStdString());
    pages->setCurrentItem(*it);
    QTest::qWait(30);
    for (QScrollArea* a : body_areas(*d))
      EXPECT_EQ(a->verticalScrollBar()->maximum(), 0) << "the body scrolls";
    // Every plot shown whole: as tall as it asks to be at least, inside the page.
    for (QWidget* plot : d->findChildren<QWidget*>()) {
      if (!plot->isVisible() || !plot->inherits("QCustomPlot")) continue;
      EXPECT_GE(plot->height(), plot->minimumSizeHint().height());
      const QRect shown(plot->mapTo(d, QPoint(0, 0)), plot->size());
      EXPECT_TRUE(d->rect().contains(shown));
    }
    const QString name = (*it)->text(0);
    if (name == "Combined capacity" || name == "Axial force") {
      EXPECT_TRUE(d->grab().save(
          testing::artifact_path(QString("results-dialog-1080-%1.png")
                                     .arg(name == "Axial force" ? "profile" : "capacity"))));
    }
  }
  d->reject();
}

}  // namespace
}  // namespace tarvex::ui
