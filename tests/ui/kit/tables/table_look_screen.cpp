// A window with a filled table (row numbers, a selected row with its current
// cell, a wrapped header title, soil swatches), an empty table and a
// segmented toggle, shown for real under Xvfb and saved as
// build/artifacts/table-look.png for a person to look at. Nothing is compared.
#include <gtest/gtest.h>

#include <QDialog>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QScreen>
#include <QTableWidget>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include "support/styled_app.h"
#include "ui/kit/common/empty_marker.h"
#include "ui/kit/common/look.h"
#include "ui/kit/common/segmented_toggle.h"
#include "ui/kit/common/select_all.h"
#include "ui/kit/common/table_look.h"

namespace tarvex::ui {
namespace {

// Builds a table of the given number of layers, or only the header for 0. It has no parent yet;
// the caller's layout gives it one.
QTableWidget* layer_table(int rows) {
  auto* t = new QTableWidget(rows, 5);
  t->setHorizontalHeaderLabels(
      {"No", "Top (m)", "Bottom (m)", "Soil", "Unit weight below the water table (kN/m³)"});
  t->verticalHeader()->hide();
  t->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  t->verticalHeader()->setDefaultSectionSize(ROW_H_DATA);
  const char* soils[] = {"Soft clay", "Dense sand", "Stiff clay", "Silty sand", "Gravel"};
  // Each layer is 4 m thick and starts where the one above ends: r = 2 gives number 3, top 8.0,
  // bottom 12.0 and unit weight 18.5.
  for (int r = 0; r < rows; ++r) {
    t->setItem(r, 0, new QTableWidgetItem(QString::number(r + 1)));
    t->setItem(r, 1, new QTableWidgetItem(QString::number(r * 4.0, 'f', 1)));
    t->setItem(r, 2, new QTableWidgetItem(QString::number(r * 4.0 + 4.0, 'f', 1)));
    // The names repeat after five rows, so the sixth is "Soft clay" again, while the swatch is
    // chosen by the row number itself.
    auto* soil = new QTableWidgetItem(soils[r % 5]);
    soil->setBackground(to_qcolor(soil_chip(std::size_t(r))));
    t->setItem(r, 3, soil);
    t->setItem(r, 4, new QTableWidgetItem(QString::number(17.5 + r * 0.5, 'f', 1)));
  }
  QHeaderView* h = t->horizontalHeader();
  h->setSectionResizeMode(QHeaderView::Fixed);
  // The widths add up to 464, which fits the 560 wide window; the last column is far narrower than
  // its title, which makes the title wrap.
  const int widths[] = {44, 80, 90, 120, 130};
  for (int c = 0; c < 5; ++c) t->setColumnWidth(c, widths[c]);
  install_table_look(t);
  install_empty_marker(t);
  return t;
}

TEST(TableLookScreen, FilledEmptyAndToggle) {
  QApplication& app = tarvex::testing::styled_app();
  if (QGuiApplication::platformName() == "offscreen")
    GTEST_SKIP() << "the screenshot needs a display (it runs under Xvfb)";
  // Placed after the skip, so a skipped run doesn't install it on the shared application.
  install_select_on_click(app);

  QDialog window;  // opaque and light; a plain QWidget is transparent in the stylesheet
  window.setWindowTitle("Tarvex tables");
  // The layout hands every widget added to it to the window, which lives on the stack and deletes
  // them at the end of the test.
  auto* v = new QVBoxLayout(&window);
  v->addWidget(new QLabel("Soil layers"));
  QTableWidget* filled = layer_table(6);
  filled->setFixedHeight(260);
  v->addWidget(filled);
  v->addWidget(new QLabel("Output depths (none yet)"));
  QTableWidget* empty = layer_table(0);
  empty->setFixedHeight(120);
  v->addWidget(empty);
  auto* toggle = new SegmentedToggle({{"si", "SI"}, {"us", "US customary"}, {"mixed", "Mixed"}},
                                     QString("us"));
  v->addWidget(toggle);
  window.setGeometry(20, 20, 560, 540);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

  filled->selectRow(2);
  // Moves the current cell to the soil column, so the picture shows it on top of a swatch.
  filled->setCurrentCell(2, 3);
  // The state is checked before the grab, so no picture is saved of tables in the wrong state.
  ASSERT_EQ(filled->currentRow(), 2);
  ASSERT_EQ(empty->property("empty_table"), QVariant(true));
  // Keeps the event loop running so that the repaints after the selection reach the display before
  // it is grabbed.
  QTest::qWait(200);

  QScreen* screen = QGuiApplication::primaryScreen();
  ASSERT_NE(screen, nullptr);
  // Window 0 means the whole screen. The cut uses frameGeometry, which is in screen coordinates
  // and includes any title bar, and RGB32 drops the alpha channel.
  const QImage shot = screen->grabWindow(0)
                          .toImage()
                          .copy(window.frameGeometry())
                          .convertToFormat(QImage::Format_RGB32);
  ASSERT_FALSE(shot.isNull());
  EXPECT_TRUE(shot.save(tarvex::testing::artifact_path("table-look.png")));
}

}  // namespace
}  // namespace tarvex::ui
