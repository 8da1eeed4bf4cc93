// An input table as a dialog shows it: unit headers, a refused cell with its
// error colors and the right-click menu open, shown for real under Xvfb and
// saved as build/artifacts/input-table.png for a person to look at. Nothing
// is compared.
#include <gtest/gtest.h>

#include <QDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QTest>
#include <QVBoxLayout>

#include "support/styled_app.h"
#include "ui/kit/common/numbers.h"
#include "ui/kit/widgets/input_table.h"

namespace tarvex::ui {
namespace {

TEST(InputTableScreen, HeadersARefusedCellAndTheMenu) {
  tarvex::testing::styled_app();
  if (QGuiApplication::platformName() == "offscreen")
    GTEST_SKIP() << "the screenshot needs a display (it runs under Xvfb)";
  install_display_decimal_point();

  Json rows = Json::array();
  for (int i = 0; i < 8; ++i)
    rows.push_back(
        Json{{"z", 0.5 * i}, {"qc", 2.0 + 1.25 * i}, {"fs", 15.0 + i}, {"soil", "sand"}});
  QDialog window;
  window.setWindowTitle("CPT readings");
  auto* v = new QVBoxLayout(&window);
  v->addWidget(new QLabel("Readings in displayed units"));
  auto* table = new InputTable(
      {TableColumn{.header = "Depth", .attr = "z", .unit = "depth", .lo = 0.0},
       TableColumn{.header = "Cone resistance",
              .attr = "qc",
              .unit = "stress",
              .lo = 0.0,
              .lo_open = true,
              .tooltip = "Corrected cone resistance"},
       TableColumn{.header = "Sleeve friction", .attr = "fs", .unit = "stress", .lo = 0.0},
       TableColumn{.header = "Soil",
              .attr = "soil",
              .kind = "choice",
              .choices = std::vector<Choice>{{"clay", "Clay"}, {"sand", "Sand"}}}},
      rows,
      [] {
        return Json{{"z", 0.0}, {"qc", 1.0}, {"fs", 0.0}, {"soil", "clay"}};
      },
      "SI");
  v->addWidget(table);
  window.setGeometry(30, 30, 620, 460);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

  table->t->item(2, 1)->setText("0");  // refused: the lower bound is open
  ASSERT_FALSE(table->valid());
  table->t->setCurrentCell(4, 2);
  const QRect cell = table->t->visualItemRect(table->t->item(5, 1));
  emit table->t->customContextMenuRequested(cell.center());
  auto* menu = table->findChild<QMenu*>();
  ASSERT_NE(menu, nullptr);
  QTest::qWait(300);

  QScreen* screen = QGuiApplication::primaryScreen();
  ASSERT_NE(screen, nullptr);
  const QRect area = window.frameGeometry().united(menu->geometry());
  const QImage shot =
      screen->grabWindow(0).toImage().copy(area).convertToFormat(QImage::Format_RGB32);
  ASSERT_FALSE(shot.isNull());
  EXPECT_TRUE(shot.save(tarvex::testing::artifact_path("input-table.png")));
  menu->close();
}

}  // namespace
}  // namespace tarvex::ui
