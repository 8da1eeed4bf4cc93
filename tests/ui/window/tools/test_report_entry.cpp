// File › Export…: one Report Builder per window, whose "Other formats" menu
// offers the model image.
#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include "model/examples.h"
#include "support/qt_app.h"
#include "tools_fixture.h"
#include "ui/kit/common/descendants.h"
#include "ui/window/report/report_dialog.h"
#include "ui/window/window/services_fake.h"

namespace tarvex::ui {
namespace {

class ReportEntry : public testing::ToolsTest {};

void drain_deletions() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

// The Report Builders the window has made and not deleted.
std::vector<ReportDialog*> report_builders(const MainWindow& w) {
  return descendants<ReportDialog>(w);
}

QAction* menu_entry(ReportDialog& d, const QString& text) {
  for (QAction* a : d.findChild<QPushButton*>("other_formats")->menu()->actions())
    if (a->text() == text) return a;
  return nullptr;
}

TEST_F(ReportEntry, ExportEntryOpensTheReportBuilder) {
  MainWindow w(model::example_project("driven"));
  EXPECT_TRUE(report_builders(w).empty());
  entry(w, "&File", "Export\u2026")->trigger();
  ASSERT_EQ(report_builders(w).size(), 1u);
  ReportDialog* shown = report_builders(w)[0];
  EXPECT_TRUE(shown->isVisible());
  EXPECT_EQ(shown->parent(), &w);
  EXPECT_EQ(shown->windowTitle(), "Report Builder");
  EXPECT_EQ(shown->windowModality(), Qt::WindowModal);
  EXPECT_NE(menu_entry(*shown, "Model image..."), nullptr);

  // Closing hides it; the dialog object stays until the next opening.
  shown->reject();
  EXPECT_FALSE(shown->isVisible());
  drain_deletions();
  EXPECT_EQ(report_builders(w), std::vector<ReportDialog*>{shown});
  EXPECT_TRUE(asked.empty());
}

TEST_F(ReportEntry, ModelImageEntryAsksForTheImageFile) {
  testing::ServicesFake services;  // the image file chooser is cancelled
  MainWindow w(base::Json(), services.services());
  auto* dialog = dynamic_cast<ReportDialog*>(w.show_report());
  ASSERT_NE(dialog, nullptr);
  QAction* image = menu_entry(*dialog, "Model image...");
  ASSERT_NE(image, nullptr);
  image->trigger();
  ASSERT_EQ(services.image_file.asked.size(), 1u);
  EXPECT_EQ(services.image_file.asked[0].parent, &w);
  EXPECT_EQ(services.image_file.asked[0].title, "Export input model");
  EXPECT_TRUE(asked.empty());
}

TEST_F(ReportEntry, VisibleOneIsRaisedClosedOneIsReplaced) {
  MainWindow w;
  QDialog* first = w.show_report();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(w.show_report(), first) << "a visible Report Builder is only brought to the front";
  EXPECT_EQ(w.findChildren<ReportDialog*>().size(), 1);

  first->reject();
  QPointer<QDialog> old = first;
  QDialog* second = w.show_report();
  EXPECT_NE(second, first);
  EXPECT_TRUE(second->isVisible());
  EXPECT_EQ(w.show_report(), second) << "the window keeps the new one";
  drain_deletions();
  EXPECT_TRUE(old.isNull()) << "the hidden one is deleted";
  EXPECT_EQ(w.findChildren<ReportDialog*>().size(), 1);
}

TEST_F(ReportEntry, BuiltUnderAStepDialogThatWasDeleted) {
  MainWindow w(model::example_project("driven"));
  QDialog* step = w.open_step("loads");
  ASSERT_NE(step, nullptr);
  ASSERT_TRUE(step->isVisible());
  QDialog* first = w.show_report();
  EXPECT_EQ(first->parent(), step);

  // The step dialog closes and the next step's dialog replaces it: the old
  // one, and the Report Builder with it, are deleted.
  step->reject();
  w.open_step("capacity");
  drain_deletions();
  EXPECT_TRUE(report_builders(w).empty());

  w.current_dialog()->reject();
  QDialog* next = w.show_report();
  ASSERT_NE(next, nullptr);
  EXPECT_TRUE(next->isVisible());
  EXPECT_EQ(next->parent(), &w) << "no step dialog is visible any more";
  EXPECT_EQ(w.show_report(), next) << "the window keeps the new one";
}

}  // namespace
}  // namespace tarvex::ui
