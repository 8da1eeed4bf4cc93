// A refusal says which input holds the dialog up, as the dialog labels it,
// and the limit to type, in display units; a refused table cell keeps what
// was typed with its refusal through the table's row actions until it is
// mended.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QLocale>
#include <QTableWidget>
#include <memory>
#include <string>

#include "model/examples.h"
#include "model/project.h"
#include "ui/dialogs/editors/axial_section_dialog.h"
#include "ui/dialogs/editors/options_dialog.h"
#include "ui/dialogs/input_step/foundation_dialog.h"
#include "ui/dialogs/input_step/input_step_widgets.h"
#include "ui/dialogs/workflow/workflow_dialog.h"
#include "ui/kit/common/descendants.h"
#include "ui/kit/common/marked_input.h"
#include "ui/kit/common/validation_marks.h"
#include "ui/kit/widgets/input_table.h"
#include "ui/kit/widgets/refusal_line.h"
#include "ui/window/main_window/main_window.h"
#include "ui/window/window/window_fixture.h"

namespace tarvex::ui {
namespace {

using base::Json;

class RefusalWords : public testing::WindowTest {
 protected:
  void SetUp() override {
    testing::WindowTest::SetUp();
    // Commas group thousands here, so "1,600" is ambiguous.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  }
  void TearDown() override {
    QLocale::setDefault(QLocale::system());
    testing::WindowTest::TearDown();
  }
};

std::string text_of(const QLabel* line) { return line ? line->text().toStdString() : "(none)"; }

TEST_F(RefusalWords, InputWordsNameTheInputOnce) {
  const struct {
    const char* label;
    const char* reason;
    const char* words;
  } cases[] = {
      {"Water table depth z (\u2265 0)", "Enter at least 0. Current value: -1",
       "Water table depth z (\u2265 0): Enter at least 0. Current value: -1"},
      // A field's own sentence names it already.
      {"Section Depth", "Section Depth must be at least 0.001 mm. Current value: 0",
       "Section Depth must be at least 0.001 mm. Current value: 0"},
      {"", "Enter a valid number.", "Enter a valid number."},
      {"Company", "", "Company."},
  };
  for (const auto& c : cases)
    EXPECT_EQ(input_words(QString::fromUtf8(c.label), QString::fromUtf8(c.reason)).toStdString(),
              c.words);
}

TEST_F(RefusalWords, GeometryNamesTheWaterTableAndItsLimit) {
  const struct {
    const char* name;
    double surface;  // none used when 0: elevations off
    const char* typed;
    const char* words;
  } cases[] = {
      {"depths: above the ground", 0.0, "-1",
       "Water table depth z (\u2265 0): Enter at least 0. Current value: -1"},
      // Within a hair of the surface is taken; the limit is told as the surface.
      {"elevations from 100", 100.0, "100.5",
       "Water table elevation (\u2264 100): Enter at most 100. Current value: 100.5"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Json p = model::example_project("driven");
    if (c.surface != 0.0) {
      p["options"]["use_elevation"] = true;
      p["options"]["surface_elevation"] = c.surface;
    }
    MainWindow w(p);
    FoundationDialog d(w, "geometry");
    d.show();
    NumericLineEdit* water = testing::water_depth_edit(d);
    water->setText(c.typed);
    emit water->editingFinished();
    ASSERT_TRUE(field_marked(water));
    testing::ok_button(d)->click();
    EXPECT_TRUE(d.isVisible());
    const std::string words = c.words;
    EXPECT_EQ(text_of(testing::refusal_line(d)),
              FoundationDialog::MARKED.toStdString() + " " + words);
    EXPECT_EQ(water->toolTip().toStdString(), words.substr(words.find(": ") + 2));
    d.reject();
  }
}

TEST_F(RefusalWords, ProgramOptionsNameTheAxialSettingRefused) {
  MainWindow w(model::example_project("driven"));
  auto* step = dynamic_cast<FoundationDialog*>(w.open_step("options"));
  ASSERT_NE(step, nullptr);
  OptionsDialog o(*step);
  auto* form = named<InputForm>(o, "axial_form");
  ASSERT_NE(form, nullptr);
  auto* start = qobject_cast<QLineEdit*>(form->widget("shaft_start"));
  ASSERT_NE(start, nullptr);
  const Json draft = step->draft;
  start->setText("-5");
  EXPECT_FALSE(o.apply());
  const std::string said = text_of(o.findChild<QLabel*>("ErrorText"));
  EXPECT_EQ(said.rfind(OptionsDialog::AXIAL_INPUT.toStdString() + " ", 0), 0u) << said;
  EXPECT_NE(said.find("Ignore shaft above"), std::string::npos) << said;
  EXPECT_NE(said.find("at least 0 m"), std::string::npos) << said;
  EXPECT_NE(said.find("Current value: -5"), std::string::npos) << said;
  EXPECT_EQ(step->draft, draft);
  // Mended, the line goes and Apply takes it.
  start->setText("2");
  EXPECT_TRUE(o.apply());
  EXPECT_EQ(step->draft["capacity"]["shaft_start"].get<double>(), 2.0);
}

WorkflowDialog& open_loads(MainWindow& w) {
  auto* d = dynamic_cast<WorkflowDialog*>(w.open_step("loads"));
  EXPECT_NE(d, nullptr);
  return *d;
}

int load_column(const QTableWidget* t) {
  for (int c = 0; c < t->columnCount(); ++c)
    if (t->horizontalHeaderItem(c)->text().startsWith("Head load")) return c;
  return -1;
}

TEST_F(RefusalWords, LoadingNamesTheCellAndShowsTheTypedNumberWithoutGroups) {
  MainWindow w(model::example_project("driven"));
  WorkflowDialog& d = open_loads(w);
  QTableWidget* t = named<InputTable>(d, "load_table")->t;
  const int load = load_column(t);
  ASSERT_GE(load, 0);
  t->item(0, load)->setText("1,600");
  const QString message = t->item(0, load)->data(CELL_ERROR_ROLE).toString();
  EXPECT_TRUE(message.contains("(1600)")) << message.toStdString();
  EXPECT_FALSE(message.contains("200000")) << message.toStdString();
  testing::ok_button(d)->click();
  EXPECT_TRUE(d.isVisible());
  const std::string said = text_of(testing::refusal_line(d));
  EXPECT_EQ(said, std::string(INVALID_INPUT_TEXT) +
                      " Head load (kN), row 1: " + message.toStdString());
  d.reject();
}

TEST_F(RefusalWords, ARefusedCellKeepsWhatWasTypedThroughRowActions) {
  const struct {
    const char* name;
    int typed_row;
    std::function<void(InputTable&)> act;
    int row_after;  // where the refused text stands afterwards
  } cases[] = {
      {"Add Row", 0, [](InputTable& t) { t.add_row(); }, 0},
      {"Insert Row above it", 0,
       [](InputTable& t) {
         t.t->setCurrentCell(0, 0);
         t.insert_row();
       },
       1},
      {"Delete Row above it", 1,
       [](InputTable& t) {
         t.t->setCurrentCell(0, 0);
         t.delete_row();
       },
       0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Json p = model::example_project("driven");
    p["loads"] = Json::array({Json{{"name", "LC 1"}, {"load", 800.0}, {"tip_movement", 0.0}},
                              Json{{"name", "LC 2"}, {"load", 900.0}, {"tip_movement", 0.0}}});
    MainWindow w(p);
    WorkflowDialog& d = open_loads(w);
    InputTable& table = *named<InputTable>(d, "load_table");
    const int load = load_column(table.t);
    ASSERT_GE(load, 0);
    table.t->item(c.typed_row, load)->setText("1,600");
    ASSERT_FALSE(table.valid());
    c.act(table);
    QTableWidgetItem* cell = table.t->item(c.row_after, load);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->text(), "1,600");
    EXPECT_TRUE(cell->data(CELL_ERROR_ROLE).isValid());
    EXPECT_FALSE(table.valid());
    testing::ok_button(d)->click();
    EXPECT_TRUE(d.isVisible()) << "OK took a table with a refused cell";
    // Mended, it is taken like any typed value.
    cell->setText("1600");
    EXPECT_FALSE(cell->data(CELL_ERROR_ROLE).isValid());
    EXPECT_TRUE(table.valid());
    EXPECT_EQ(d.step_draft()["loads"][c.row_after]["load"].get<double>(), 1600.0);
    d.reject();
  }
}

TEST_F(RefusalWords, TheSectionEditorNamesARectanglesDepthAsItShowsIt) {
  MainWindow w(model::example_project("driven"));
  FoundationDialog steps(w, "sections");
  Json row = steps.draft["sections"][0];
  row["shape"] = "Rectangular";
  row["width"] = 400.0;
  AxialSectionDialog editor(row, "SI", steps, 0, false);
  auto* depth = editor.findChild<QLineEdit*>("input_diameter");
  ASSERT_NE(depth, nullptr);
  EXPECT_EQ(shown_label(depth).toStdString(), "Section Depth");
  depth->setText("0");
  editor.accept();
  const std::string said = text_of(editor.findChild<QLabel*>("ErrorText"));
  EXPECT_NE(editor.result(), QDialog::Accepted);
  EXPECT_NE(said.find("Section Depth"), std::string::npos) << said;
  EXPECT_EQ(said.find("Diameter"), std::string::npos) << said;
  EXPECT_NE(said.find("0.001 mm"), std::string::npos) << said;
}

}  // namespace
}  // namespace tarvex::ui
