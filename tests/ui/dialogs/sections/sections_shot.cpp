// The Pile Sections step with two sections and the section editor on a
// Pipe, shown for real under Xvfb and left as build/artifacts/
// input-sections.png and section-editor.png for a person to look at.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include "model/examples.h"
#include "support/qt_app.h"
#include "support/styled_app.h"
#include "ui/dialogs/editors/axial_section_dialog.h"
#include "ui/dialogs/input_step/foundation_dialog.h"
#include "ui/dialogs/input_step/input_step_widgets.h"
#include "ui/window/main_window/main_window.h"

namespace tarvex::ui {
namespace {

TEST(SectionsShot, StepWithTwoSectionsAndTheEditorOnAPipe) {
  testing::styled_app();
  if (QGuiApplication::platformName() == "offscreen")
    GTEST_SKIP() << "the pictures need a display (they run under Xvfb)";
  MainWindow w(model::example_project("driven"));
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  auto* d = dynamic_cast<FoundationDialog*>(w.open_step("sections"));
  ASSERT_NE(d, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(d));
  testing::sections_table(*d)->selectRow(0);
  d->section_copy();
  QTest::qWait(150);  // sizing, table fit, growth
  EXPECT_EQ(testing::sections_table(*d)->rowCount(), 2);
  for (const char* text :
       {"Add Section", "Insert Section", "Edit Section", "Copy Section", "Delete Section"}) {
    const QPushButton* b = testing::button(*d, text);
    EXPECT_GE(b->width(), b->sizeHint().width()) << text;  // no text cut
  }
  EXPECT_TRUE(d->grab().save(testing::artifact_path("input-sections.png")));

  bool saved = false;
  QTimer::singleShot(0, [&saved] {
    auto* e = dynamic_cast<AxialSectionDialog*>(QApplication::activeModalWidget());
    if (!e) return;
    testing::shape_combo(*e)->setCurrentText("Pipe");
    qobject_cast<QLineEdit*>(testing::section_form(*e, 0)->widget("diameter"))->setText("500");
    qobject_cast<QLineEdit*>(testing::section_form(*e, 0)->widget("wall"))->setText("20");
    QTest::qWait(150);
    saved = e->grab().save(testing::artifact_path("section-editor.png"));
    e->reject();
  });
  d->section_edit();
  EXPECT_TRUE(saved);
  d->reject();
}

}  // namespace
}  // namespace tarvex::ui
