// File › Export…: one Report Builder per window. Until the Report Builder
// exists its place is taken by a small dialog that still offers the model
// image.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "model/examples.h"
#include "support/qt_app.h"
#include "tools_fixture.h"
#include "ui/report/report_dialog.h"

namespace tarvex::ui {
namespace {

// Follows the life of the Report Builder dialog from opening to deletion. show_report() raises a
// visible dialog, replaces a hidden one, and parents a new one to the visible step dialog or else
// to the main window. The window's report_dialog pointer becomes null when its dialog is deleted,
// so the tests read it after draining deferred deletions to learn whether the dialog is really
// gone.
class ReportEntry : public testing::ToolsTest {};

// deleteLater() only posts an event, and no event loop runs between the steps of a test. Sending
// the DeferredDelete events by hand, for all receivers, makes such deletions happen at a known
// point.
void drain_deletions() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

TEST_F(ReportEntry, ExportEntryShowsTheStandIn) {
  MainWindow w(model::example_project("driven"));
  EXPECT_EQ(w.report_dialog, nullptr);
  entry(w, "&File", "Export\u2026")->trigger();
  QDialog* shown = w.report_dialog;
  ASSERT_NE(shown, nullptr);
  EXPECT_TRUE(shown->isVisible());
  EXPECT_EQ(shown->parent(), &w);
  EXPECT_EQ(shown->windowTitle(), "Report Builder");
  EXPECT_EQ(shown->windowModality(), Qt::WindowModal);
  auto* text = shown->findChild<QLabel*>("NotAvailable");
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->text(), "The Report Builder is not available in this version of Tarvex.");
  auto* buttons = shown->findChild<QDialogButtonBox*>();
  ASSERT_NE(buttons, nullptr);
  QStringList labels;
  for (QAbstractButton* b : buttons->buttons()) labels << b->text();
  // The order of buttons in a QDialogButtonBox depends on the platform style, so the labels are
  // sorted before comparing.
  labels.sort();
  EXPECT_EQ(labels, QStringList({"Close", "Model image..."}));
  EXPECT_TRUE(testing::save_artifact(*shown, "report-builder-standin.png"));

  // Close hides it; the dialog object stays until the next opening.
  buttons->button(QDialogButtonBox::Close)->click();
  EXPECT_FALSE(shown->isVisible());
  // Had closing scheduled a deletion, it would take effect here and report_dialog would no longer
  // equal shown.
  drain_deletions();
  EXPECT_EQ(w.report_dialog, shown);
  EXPECT_TRUE(asked.empty());
}

TEST_F(ReportEntry, ModelImageButtonAsksForTheImageFile) {
  MainWindow w;
  QStringList titles;
  // Replaces the file question, so no real file dialog opens. The empty name it returns stands for
  // a cancelled choice, and the recorded title shows that the question was asked exactly once.
  w.ask_export_file = [&](QWidget* parent, const QString& title, const QString&, const QString&) {
    EXPECT_EQ(parent, &w);
    titles << title;
    return QString();  // cancelled
  };
  auto* dialog = dynamic_cast<ReportDialog*>(w.show_report());
  ASSERT_NE(dialog, nullptr);
  dialog->model_image->click();
  EXPECT_EQ(titles, QStringList({"Export input model"}));
  EXPECT_TRUE(asked.empty());
}

TEST_F(ReportEntry, VisibleOneIsRaisedClosedOneIsReplaced) {
  MainWindow w;
  QDialog* first = w.show_report();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(w.show_report(), first) << "a visible Report Builder is only brought to the front";
  EXPECT_EQ(w.findChildren<ReportDialog*>().size(), 1);

  first->reject();
  // first is a raw pointer and must not be dereferenced once the dialog is deleted. The QPointer
  // turns null at that moment, which makes the deletion observable.
  QPointer<QDialog> old = first;
  QDialog* second = w.show_report();
  EXPECT_NE(second, first);
  EXPECT_TRUE(second->isVisible());
  EXPECT_EQ(w.report_dialog, second);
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
  // As a child of the step dialog, the Report Builder is destroyed along with it, without any call
  // of its own.
  EXPECT_EQ(first->parent(), step);

  // The step dialog closes and the next step's dialog replaces it: the old
  // one, and the Report Builder with it, are deleted.
  step->reject();
  w.open_step("capacity");
  drain_deletions();
  EXPECT_TRUE(w.report_dialog.isNull());

  // The hidden step dialog still exists as w.dialog, so the choice of parent has to depend on
  // visibility and not merely on the pointer being set.
  w.dialog->reject();
  QDialog* next = w.show_report();
  ASSERT_NE(next, nullptr);
  EXPECT_TRUE(next->isVisible());
  EXPECT_EQ(next->parent(), &w) << "no step dialog is visible any more";
  EXPECT_EQ(w.report_dialog, next);
}

}  // namespace
}  // namespace tarvex::ui
