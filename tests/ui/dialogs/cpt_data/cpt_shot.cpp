// The CPT import settings with their preview of the sounding fixture, and
// the filled "CPT Measurements" table, shown for real under Xvfb and left as
// build/artifacts/cpt-import.png and cpt-data.png for a person to look at.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "model/examples.h"
#include "support/qt_app.h"
#include "support/styled_app.h"
#include "ui/dialogs/editors/options_dialog.h"
#include "ui/dialogs/input_step/foundation_dialog.h"
#include "ui/kit/widgets/input_table.h"
#include "ui/window/main_window/main_window.h"

namespace tarvex::ui {
namespace {

// Null stands both for no active modal dialog and for one with another title, so callers test the
// result before using it.
QDialog* modal_titled(const QString& title) {
  auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
  return d && d->windowTitle() == title ? d : nullptr;
}

TEST(CptShot, ImportAndTable) {
  testing::styled_app();
  if (QGuiApplication::platformName() == "offscreen")
    GTEST_SKIP() << "the pictures need a display (they run under Xvfb)";
  base::Json p = model::example_project("driven");
  p["options"]["cpt"] = true;
  MainWindow w(p);
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  auto* step = dynamic_cast<FoundationDialog*>(w.open_step("options"));
  ASSERT_NE(step, nullptr);
  OptionsDialog o(*step);
  o.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&o));
  const auto file = std::filesystem::path(TARVEX_TEST_DATA) / "ui" / "cpt" / "sounding.csv";
  // Replaces the real file picker, so pressing the import button goes on with the fixture without
  // waiting for a person.
  OptionsDialog::choose_cpt_file = [file](QWidget*) { return file; };

  // These start values fail the expectations at the end unless the timer bodies get as far as
  // setting them.
  int rows = -1;
  bool import_shot = false, table_shot = false;
  // Queued before open_cpt() because that call blocks in the table's modal loop, and the timer
  // fires inside that loop. Capturing the locals by reference works since open_cpt() returns after
  // the body has accepted the table.
  QTimer::singleShot(0, [&] {
    QDialog* table = modal_titled(OptionsDialog::CPT_TITLE);
    if (!table) return;
    // Must be queued before the import button is clicked: click() returns once the nested import
    // dialog has closed, so nothing after it could drive that dialog.
    QTimer::singleShot(0, [&] {
      QDialog* import = modal_titled(OptionsDialog::IMPORT_TITLE);
      if (!import) return;
      import->findChild<QComboBox*>("decimal")->setCurrentText(",");
      // Keeps events running so that the preview for the decimal comma is painted before the
      // picture is grabbed.
      QTest::qWait(150);
      import_shot = import->grab().save(testing::artifact_path("cpt-import.png"));
      import->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    });
    for (QPushButton* b : table->findChildren<QPushButton*>())
      if (b->text() == "Import CPT Data\u2026") b->click();
    QTest::qWait(150);
    // The import has been accepted by now, so this counts the imported rows in the table.
    rows = table->findChild<InputTable*>()->t->rowCount();
    table_shot = table->grab().save(testing::artifact_path("cpt-data.png"));
    table->accept();
  });
  o.open_cpt();
  EXPECT_EQ(rows, 12);
  EXPECT_TRUE(import_shot);
  EXPECT_TRUE(table_shot);
  // Accepting the table hands its rows to the options dialog's working copy, although the options
  // dialog itself has not been accepted.
  EXPECT_EQ(o.working_copy()["cpt"].size(), 12u);
}

}  // namespace
}  // namespace tarvex::ui
