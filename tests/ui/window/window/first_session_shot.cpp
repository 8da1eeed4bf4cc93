// A first session as a new user has it, on a laptop screen under Xvfb with a
// window manager (openbox) and the Command Line shown: 1366 x 768, or
// 1920 x 1080 at 150 % (run once more with QT_SCALE_FACTOR 1.5). From a blank
// project to a run with the window alone: the default layer is drawn at
// once, a pipe section is of steel, a refused length fits in the editor and
// goes when corrected, an added layer is of the soil above, a clay without
// strength does not keep the soil list open, and a table reply keeps its
// columns in the log. Left as build/artifacts/<prefix>-section-editor-refused.png
// and <prefix>-command-line-table.png.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableWidget>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextLayout>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "model/project.h"
#include "model/validation.h"
#include "support/desktop_test.h"
#include "support/dialog_buttons.h"
#include "ui/drawing/canvas/canvas_view.h"
#include "ui/window/main_window/main_window.h"

namespace tarvex::ui {
namespace {

using testing::button_named;
using testing::ok_of;
using testing::save_screen;

// The column of table whose header starts with title.
int column_of(QTableWidget& table, const QString& title) {
  for (int c = 0; c < table.columnCount(); ++c)
    if (QTableWidgetItem* h = table.horizontalHeaderItem(c); h && h->text().startsWith(title))
      return c;
  return -1;
}

// Runs act on the next modal dialog that open brings up; fails when none opens.
void in_next_modal(const std::function<void(QDialog&)>& act, const std::function<void()>& open) {
  EXPECT_TRUE(testing::in_next_modal(act, open)) << "no dialog opened";
}

void type_into(QWidget& dialog, const char* key, const QString& text) {
  auto* edit = dialog.findChild<QLineEdit*>(QString("input_") + key);
  ASSERT_NE(edit, nullptr) << key;
  edit->setText(text);
}

using FirstSession = testing::DesktopTest;

TEST_F(FirstSession, FromABlankProjectToARun) {
  MainWindow w(model::new_project());
  w.showMaximized();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  QTest::qWait(400);
  w.findChild<QToolButton*>("StatusToggle")->setChecked(true);
  QTest::qWait(300);

  // The default layer is in the drawing before any edit.
  CanvasView* view = nullptr;
  for (CanvasView* v : w.findChildren<CanvasView*>())
    if (!v->model_3d) view = v;
  ASSERT_NE(view, nullptr);
  bool soil_drawn = false;
  for (QGraphicsItem* item : view->scene()->items())
    soil_drawn = soil_drawn || item->data(0) == QVariant(QStringLiteral("materials"));
  EXPECT_TRUE(soil_drawn) << "the blank project's Soil 1 is not drawn";

  // Sections: the one section becomes a steel pipe, 20 m long.
  QDialog* sections = w.open_step("sections");
  ASSERT_NE(sections, nullptr);
  QTest::qWait(300);
  sections->findChild<QTableWidget*>()->selectRow(0);
  in_next_modal(
      [&](QDialog& editor) {
        QTest::qWait(400);
        auto* shape = editor.findChild<QComboBox*>("input_shape");
        ASSERT_NE(shape, nullptr);
        shape->setCurrentText("Pipe");
        QTest::qWait(100);  // the forms of the old type are gone
        auto* material = editor.findChild<QComboBox*>("input_material");
        ASSERT_NE(material, nullptr);
        EXPECT_EQ(material->currentText(), "Steel");
        type_into(editor, "diameter", "610");
        type_into(editor, "wall", "12");
        type_into(editor, "length", "0");
        ok_of(editor)->click();
        QTest::qWait(400);
        auto* refusal = editor.findChild<QLabel*>("ErrorText");
        ASSERT_NE(refusal, nullptr);
        EXPECT_TRUE(refusal->isVisible());
        // The screen has room: the line does not push the body into scrolling.
        for (QScrollArea* body : editor.findChildren<QScrollArea*>()) {
          if (body->isVisible() && body->widgetResizable()) {
            EXPECT_EQ(body->verticalScrollBar()->maximum(), 0) << "the body scrolls";
          }
        }
        EXPECT_TRUE(editor.screen()->availableGeometry().contains(editor.frameGeometry()));
        EXPECT_TRUE(save_screen(editor, testing::screen_prefix() + "-section-editor-refused.png"));
        type_into(editor, "length", "20");
        EXPECT_FALSE(refusal->isVisible())
            << "the refusal stays after the fix: " << refusal->text().toStdString();
        ok_of(editor)->click();
      },
      [&] { button_named(*sections, "Edit Section")->click(); });
  ok_of(*sections)->click();
  ASSERT_FALSE(sections->isVisible());
  EXPECT_EQ(w.project()["sections"][0]["material"], "Steel");
  EXPECT_EQ(w.project()["sections"][0]["modulus"], 200000.0);

  // Geometry: the 5 m layer made 12 m, and a layer added below it.
  QDialog* geometry = w.open_step("geometry");
  ASSERT_NE(geometry, nullptr);
  QTest::qWait(300);
  auto* layers = geometry->findChild<QTableWidget*>();
  ASSERT_NE(layers, nullptr);
  const int thickness = column_of(*layers, "Thickness");
  ASSERT_GE(thickness, 0);
  layers->item(0, thickness)->setText("12");
  button_named(*geometry, "Add Soil Layer")->click();
  ASSERT_EQ(layers->rowCount(), 2);
  layers->item(1, thickness)->setText("18");
  ok_of(*geometry)->click();
  ASSERT_FALSE(geometry->isVisible())
      << geometry->findChild<QLabel*>("ErrorText")->text().toStdString();
  const base::Json& project = w.project();
  ASSERT_EQ(project["layers"].size(), 2u);
  EXPECT_EQ(project["layers"][1]["material_id"], project["layers"][0]["material_id"]);

  // Soils: the first soil edited in the Soil Parameters step, which then closes.
  const auto edit_soil = [&](std::vector<std::pair<const char*, QString>> typed) {
    QDialog* soils = w.open_step("materials");
    ASSERT_NE(soils, nullptr);
    QTest::qWait(300);
    soils->findChild<QTableWidget*>()->selectRow(0);
    in_next_modal(
        [&](QDialog& editor) {
          QTest::qWait(300);
          for (const auto& [key, text] : typed) type_into(editor, key, text);
          ok_of(editor)->click();
        },
        [&] { button_named(*soils, "Edit Soil")->click(); });
    ok_of(*soils)->click();
    EXPECT_FALSE(soils->isVisible()) << "an incomplete soil keeps the soil list open";
  };
  // Unit weights first: the clay without strength yet does not keep the list open.
  edit_soil({{"gamma", "18"}, {"gamma_sat", "19"}});
  edit_soil({{"su_top", "40"}, {"su_bottom", "90"}});

  QDialog* loads = w.open_step("loads");
  ASSERT_NE(loads, nullptr);
  QTest::qWait(300);
  QTableWidget* cases = nullptr;
  int load = -1;
  for (QTableWidget* t : loads->findChildren<QTableWidget*>())
    if (column_of(*t, "Head load") >= 0) {
      cases = t;
      load = column_of(*t, "Head load");
    }
  ASSERT_NE(cases, nullptr);
  cases->item(0, load)->setText("800");
  ok_of(*loads)->click();
  ASSERT_FALSE(loads->isVisible()) << loads->findChild<QLabel*>("ErrorText")->text().toStdString();

  // The run, on a project the checks find complete.
  for (const model::Finding& f : model::validate(w.project()))
    ADD_FAILURE() << f.step << ": " << f.message;
  w.run_analysis();
  ASSERT_TRUE(QTest::qWaitFor([&] { return w.analysis_result() != nullptr; }, 60000));
  QTest::qWait(500);
  // The results the run opens, closed to read the log.
  if (QDialog* results = w.open_step("results")) results->reject();
  QTest::qWait(300);

  // A table reply in the Command Line keeps its columns.
  auto* input = w.findChild<QLineEdit*>("CommandInput");
  auto* log = w.findChild<QTextEdit*>("CommandLog");
  ASSERT_NE(input, nullptr);
  ASSERT_NE(log, nullptr);
  input->setFocus();
  input->setText("results");
  QTest::keyClick(input, Qt::Key_Return);
  QTest::qWait(400);
  int table_lines = 0;
  for (QTextBlock b = log->document()->begin(); b.isValid(); b = b.next())
    if (b.text().contains("  ") && b.layout()) {
      ++table_lines;
      EXPECT_EQ(b.layout()->lineCount(), 1) << "a table line wraps: " << b.text().toStdString();
    }
  EXPECT_GT(table_lines, 0);
  EXPECT_TRUE(save_screen(w, testing::screen_prefix() + "-command-line-table.png"));
}

}  // namespace
}  // namespace tarvex::ui
