// A new user types the soil layers and the load cases of a steel H-pile at a
// person's pace, cell after cell with Enter between, on a laptop screen under
// Xvfb with a window manager (openbox): 1366 x 768, or 1920 x 1080 at 150 %
// (run once more with QT_SCALE_FACTOR 1.5). The window carries its
// select-all and first-click filters, as the window start installs them; the
// project then holds exactly the numbers typed. Left as
// build/artifacts/<prefix>-typed-geometry.png and <prefix>-typed-loads.png.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <string>
#include <vector>

#include "model/examples.h"
#include "support/desktop_test.h"
#include "support/dialog_buttons.h"
#include "support/person_typing.h"
#include "ui/kit/common/select_all.h"
#include "ui/kit/first_click/first_click.h"
#include "ui/window/main_window/main_window.h"

namespace tarvex::ui {
namespace {

using base::Json;
using testing::button_named;
using testing::click_cell;
using testing::ok_of;
using testing::press_like_a_person;
using testing::save_screen;
using testing::type_like_a_person;

class TypedPile : public testing::DesktopTest {
 protected:
  void SetUp() override {
    DesktopTest::SetUp();
    if (IsSkipped()) return;
    install_select_on_click(*QApplication::instance());
    first_click::install(*QApplication::instance());
  }
};

// The driven example's pile made a steel HP 14x89 (SI, m and m2).
Json h_pile() {
  Json p = model::example_project("driven");
  Json& s = p["sections"][0];
  s["name"] = "HP 14x89";
  s["shape"] = "H section";
  s["material"] = "Steel";
  s["width"] = 0.3731;
  s["area"] = 0.01690;
  s["perimeter"] = 1.4924;
  s["modulus"] = 200000.0;
  s["unit_weight"] = 78.5;
  return p;
}

int column_titled(const QTableWidget& table, const QString& title) {
  for (int c = 0; c < table.columnCount(); ++c)
    if (const QTableWidgetItem* h = table.horizontalHeaderItem(c); h && h->text().startsWith(title))
      return c;
  return -1;
}

// Types each text into column c, row after row: the first cell opened by a
// click, the next by the Down key after Enter.
void fill_column(QTableWidget& t, int c, const std::vector<QString>& texts) {
  ASSERT_GE(int(t.rowCount()), int(texts.size()));
  for (int row = 0; row < int(texts.size()); ++row) {
    if (row == 0) click_cell(t, row, c);
    else press_like_a_person(Qt::Key_Down);
    QTest::qWait(testing::PACE_MS);
    type_like_a_person(texts[std::size_t(row)]);
    press_like_a_person(Qt::Key_Return);
  }
}

TEST_F(TypedPile, LayersAndLoadsTypedCellAfterCellAreKeptExactly) {
  MainWindow w(h_pile());
  w.showMaximized();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  QTest::qWait(400);

  // Geometry: three layers of 18, 6.5 and 12 m.
  QDialog* geometry = w.open_step("geometry");
  ASSERT_NE(geometry, nullptr);
  QTest::qWait(300);
  auto* layers = geometry->findChild<QTableWidget*>("layers_table");
  ASSERT_NE(layers, nullptr);
  button_named(*geometry, "Add Soil Layer")->click();
  QTest::qWait(200);
  ASSERT_EQ(layers->rowCount(), 3);
  const int thickness = column_titled(*layers, "Thickness");
  ASSERT_GE(thickness, 0);
  fill_column(*layers, thickness, {"18", "6.5", "12"});
  EXPECT_TRUE(save_screen(*geometry, testing::screen_prefix() + "-typed-geometry.png"));
  ok_of(*geometry)->click();
  ASSERT_FALSE(geometry->isVisible())
      << geometry->findChild<QLabel*>("ErrorText")->text().toStdString();
  const Json& project = w.project();
  ASSERT_EQ(project["layers"].size(), 3u);
  const std::vector<double> typed_layers{18.0, 6.5, 12.0};
  for (std::size_t i = 0; i < typed_layers.size(); ++i)
    EXPECT_EQ(project["layers"][i]["thickness"].get<double>(), typed_layers[i])
        << "layer " << i + 1;

  // Loading: the two load cases 1500 and 2250 kN, and a third of 625.5.
  QDialog* loads = w.open_step("loads");
  ASSERT_NE(loads, nullptr);
  QTest::qWait(300);
  QWidget* load_table = loads->findChild<QWidget*>("load_table");
  ASSERT_NE(load_table, nullptr);
  auto* cases = load_table->findChild<QTableWidget*>();
  ASSERT_NE(cases, nullptr);
  for (QPushButton* b : load_table->findChildren<QPushButton*>())
    if (b->text() == "Add Row") b->click();
  QTest::qWait(200);
  const int load = column_titled(*cases, "Head load");
  ASSERT_GE(load, 0);
  fill_column(*cases, load, {"1500", "2250", "625.5"});
  EXPECT_TRUE(save_screen(*loads, testing::screen_prefix() + "-typed-loads.png"));
  ok_of(*loads)->click();
  ASSERT_FALSE(loads->isVisible()) << loads->findChild<QLabel*>("ErrorText")->text().toStdString();
  ASSERT_EQ(w.project()["loads"].size(), 3u);
  const std::vector<double> typed_loads{1500.0, 2250.0, 625.5};
  for (std::size_t i = 0; i < typed_loads.size(); ++i)
    EXPECT_EQ(w.project()["loads"][i]["load"].get<double>(), typed_loads[i]) << "case " << i + 1;
}

}  // namespace
}  // namespace tarvex::ui
