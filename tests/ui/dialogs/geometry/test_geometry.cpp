// The Geometry and Assign Materials steps on a real main window, offscreen:
// typing a layer bottom and the water table, choosing materials, OK as one
// undo entry with its commands, Cancel, widths and units.
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <functional>
#include <string>
#include <vector>

#include "../input_step/input_step_fixture.h"
#include "geometry_fixture.h"
#include "model/examples.h"
#include "model/project.h"
#include "script/equivalent.h"
#include "ui/dialogs/input_step/input_step_widgets.h"
#include "ui/kit/common/numeric_edit.h"
#include "ui/kit/common/validation_marks.h"

namespace tarvex::ui {
namespace {

using base::Json;
using testing::row_text;
using Geometry = testing::WindowTest;

FoundationDialog* open(MainWindow& w, const char* key) {
  return dynamic_cast<FoundationDialog*>(w.open_step(key));
}

// Clicks the cell, which opens its editor, and types text over its value.
void type_into_cell(QTableWidget* t, int row, int column, const QString& text) {
  t->setFocus();
  const QRect r = t->visualRect(t->model()->index(row, column));
  QTest::mouseClick(t->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
  testing::press(Qt::Key_A, Qt::ControlModifier);
  testing::type_text(text);
  testing::press(Qt::Key_Return);
  QTest::qWait(1);  // the editor hands its text over on the next turn
}

void check_commands(const std::vector<Json>& entries, std::size_t before, const Json& old,
                    const Json& now) {
  const script::EquivalentResult expected = script::equivalent_commands(old, now);
  ASSERT_FALSE(expected.commands.empty());
  ASSERT_EQ(entries.size(), before + expected.commands.size());
  for (std::size_t i = 0; i < expected.commands.size(); ++i) {
    EXPECT_EQ(entries[before + i]["cmd"], expected.commands[i]);
    EXPECT_EQ(entries[before + i]["src"], "gui");
    EXPECT_EQ(entries[before + i]["ok"], true);
  }
}

TEST_F(Geometry, BottomAndWaterTableTypedAreOneUndoStep) {
  MainWindow w(model::example_project("driven"));
  const Json old = w.project();
  FoundationDialog* d = open(w, "geometry");
  ASSERT_NE(d, nullptr);
  ASSERT_TRUE(testing::show_active(*d));
  QTest::qWait(20);
  EXPECT_EQ(row_text(testing::layers_table(*d), 0), "1, 8.00, 0.00, 8.00");
  EXPECT_EQ(row_text(testing::layers_table(*d), 1), "2, 17.00, 8.00, 25.00");
  EXPECT_EQ(testing::layers_summary(*d)->text(),
            "<b>Summary:</b>&nbsp; 2 layers &nbsp;\u00b7&nbsp; total depth 25.00 m");
  // A depth below the ground surface, as the layers' depths are.
  EXPECT_EQ(testing::water_depth_label(*d)->text(), "Water table depth z (\u2265\u00a00)");
  EXPECT_EQ(testing::water_depth_edit(*d)->text(), "2");
  EXPECT_FALSE(testing::no_water_check(*d)->isChecked());
  EXPECT_TRUE(testing::water_depth_edit(*d)->isEnabled());
  const auto before = history().size();

  type_into_cell(testing::layers_table(*d), 0, 3, "10");
  EXPECT_EQ(d->draft["layers"][0]["thickness"].get<double>(), 10.0);
  EXPECT_EQ(row_text(testing::layers_table(*d), 0), "1, 10.00, 0.00, 10.00");
  EXPECT_EQ(row_text(testing::layers_table(*d), 1), "2, 17.00, 10.00, 27.00");
  EXPECT_EQ(testing::layers_summary(*d)->text(),
            "<b>Summary:</b>&nbsp; 2 layers &nbsp;\u00b7&nbsp; total depth 27.00 m");

  testing::water_depth_edit(*d)->setFocus();
  testing::press(Qt::Key_A, Qt::ControlModifier);
  testing::type_text("3");
  testing::press(Qt::Key_Tab);
  EXPECT_EQ(d->draft["water"]["depth"].get<double>(), 3.0);
  EXPECT_FALSE(field_marked(testing::water_depth_edit(*d)));
  EXPECT_TRUE(base::value_equals(w.project(), old));  // nothing before OK

  testing::ok_button(*d)->click();
  EXPECT_EQ(d->result(), QDialog::Accepted);
  EXPECT_EQ(w.project()["layers"][0]["thickness"].get<double>(), 10.0);
  EXPECT_EQ(w.project()["water"]["depth"].get<double>(), 3.0);
  EXPECT_TRUE(base::value_equals(w.project()["layers"][1], old["layers"][1]));
  EXPECT_EQ(w.document().undo_stack().size(), 1u);
  check_commands(history(), before, old, w.project());
  w.undo();
  EXPECT_TRUE(base::value_equals(w.project(), old));
}

TEST_F(Geometry, CancelKeepsProjectAndHistory) {
  MainWindow w(model::example_project("driven"));
  const Json old = w.project();
  FoundationDialog* d = open(w, "geometry");
  ASSERT_TRUE(testing::show_active(*d));
  const auto before = history().size();
  type_into_cell(testing::layers_table(*d), 1, 1, "4");
  testing::no_water_check(*d)->click();
  d->geometry_add();
  ASSERT_EQ(d->draft["layers"].size(), 3u);
  ASSERT_EQ(d->draft["water"]["enabled"], false);
  testing::button_box(*d)->button(QDialogButtonBox::Cancel)->click();
  EXPECT_EQ(d->result(), QDialog::Rejected);
  EXPECT_TRUE(base::value_equals(w.project(), old));
  EXPECT_TRUE(w.document().undo_stack().empty());
  EXPECT_EQ(history().size(), before);
}

TEST_F(Geometry, CellsButtonsAndWidthsPerUnitSystem) {
  for (const char* units : {"SI", "US"}) {
    SCOPED_TRACE(units);
    Json doc = model::example_project("driven");
    doc["options"]["units"] = units;
    MainWindow w(doc);
    FoundationDialog* d = open(w, "geometry");
    ASSERT_TRUE(testing::show_active(*d));
    QTest::qWait(30);
    const QString unit = std::string(units) == "SI" ? "m" : "ft";
    EXPECT_EQ(testing::header_texts(testing::layers_table(*d)),
              (QStringList{"No", "Thickness t (" + unit + ")", "Top z (" + unit + ")",
                           "Bottom z (" + unit + ")"}));
    EXPECT_EQ(testing::water_unit_label(*d)->text(), unit);
    EXPECT_TRUE(testing::layers_summary(*d)->text().endsWith(" " + unit));
    // Columns 0 and 2 are read-only, 1 and 3 editable.
    EXPECT_EQ(testing::layers_table(*d)->item(0, 0)->flags(), Qt::ItemIsEnabled);
    EXPECT_EQ(testing::layers_table(*d)->item(0, 2)->flags(), Qt::ItemIsEnabled);
    EXPECT_TRUE(testing::layers_table(*d)->item(0, 1)->flags() & Qt::ItemIsEditable);
    EXPECT_TRUE(testing::layers_table(*d)->item(0, 3)->flags() & Qt::ItemIsEditable);
    EXPECT_EQ(testing::layers_table(*d)->item(0, 1)->textAlignment(),
              int(Qt::AlignRight | Qt::AlignVCenter));

    // However wide the dialog, the table and the water group stay narrow.
    d->resize(1400, d->height());
    QTest::qWait(30);
    QGroupBox* water = nullptr;
    for (QGroupBox* g : testing::step_panel(*d)->findChildren<QGroupBox*>())
      if (g->title() == "Water Table") water = g;
    ASSERT_NE(water, nullptr);
    EXPECT_LE(testing::layers_table(*d)->width(), 460);
    EXPECT_LE(water->width(), 280);
    EXPECT_EQ(testing::water_depth_edit(*d)->width(), 104);
    d->reject();
  }
}

TEST_F(Geometry, TypingIntoAFocusedCellEditsIt) {
  MainWindow w(model::example_project("driven"));
  FoundationDialog* d = open(w, "geometry");
  ASSERT_TRUE(testing::show_active(*d));
  testing::layers_table(*d)->setFocus();
  testing::layers_table(*d)->setCurrentCell(1, 1);  // a current cell opens its editor
  ASSERT_NE(testing::focused(), testing::layers_table(*d));
  testing::press(Qt::Key_Escape);  // the editor closes, the cell stays current
  QTest::qWait(1);
  ASSERT_EQ(testing::focused(), testing::layers_table(*d));
  ASSERT_EQ(testing::layers_table(*d)->currentColumn(), 1);
  testing::type_text("6");  // no double click: the key itself starts editing
  testing::press(Qt::Key_Return);
  QTest::qWait(1);
  EXPECT_EQ(d->draft["layers"][1]["thickness"].get<double>(), 6.0);
  EXPECT_TRUE(d->isVisible());
  d->reject();
}

TEST_F(Geometry, ACellStillBeingTypedIsHandedOverAtOk) {
  MainWindow w(model::example_project("driven"));
  FoundationDialog* d = open(w, "geometry");
  ASSERT_TRUE(testing::show_active(*d));
  testing::layers_table(*d)->setFocus();
  const QRect r =
      testing::layers_table(*d)->visualRect(testing::layers_table(*d)->model()->index(1, 1));
  QTest::mouseClick(testing::layers_table(*d)->viewport(), Qt::LeftButton, Qt::NoModifier,
                    r.center());
  testing::press(Qt::Key_A, Qt::ControlModifier);
  testing::type_text("12");
  d->accept();
  EXPECT_EQ(d->result(), QDialog::Accepted);
  EXPECT_EQ(w.project()["layers"][1]["thickness"].get<double>(), 12.0);
}

// One assignment case: what is done in the Assign step and what the layers'
// materials must then be in the window's project.
struct AssignCase {
  const char* name;
  std::function<void(Json&)> project;  // changes to the driven example
  std::function<void(FoundationDialog&)> act;
  std::vector<std::string> expected;  // material ids of the draft's layers before OK
  std::size_t undo_entries;           // 0 with a refusal: the project keeps its ids
  QString refusal = {};
};

TEST_F(Geometry, AssignWritesTheChosenIdsOnly) {
  const Json example = model::example_project("driven");
  const std::string clay = example["materials"][0]["id"];
  const std::string sand = example["materials"][1]["id"];
  auto key = [](FoundationDialog& d, int row, Qt::Key k) {
    auto* list = qobject_cast<QComboBox*>(testing::assignment_table(d)->cellWidget(row, 3));
    ASSERT_NE(list, nullptr);
    list->setFocus();
    QTest::keyClick(list, k);
  };
  const std::vector<AssignCase> cases{
      {"untouched", [](Json&) {}, [](FoundationDialog&) {}, {clay, sand}, 0},
      {"L2 to Soft clay",
       [](Json&) {},
       [&](FoundationDialog& d) { key(d, 1, Qt::Key_Up); },
       {clay, clay},
       1},
      // The model refuses a layer without material at OK; the draft holds "".
      {"L1 to not assigned",
       [](Json&) {},
       [&](FoundationDialog& d) { key(d, 0, Qt::Key_Home); },
       {"", sand},
       0,
       "Layer 1: assign an existing soil material."},
      {"an unknown id stays untouched",
       [](Json& p) { p["layers"][1]["material_id"] = "gone"; },
       [](FoundationDialog& d) {
         auto* list = qobject_cast<QComboBox*>(testing::assignment_table(d)->cellWidget(1, 3));
         EXPECT_EQ(list->currentText(), "\u2014 not assigned \u2014");
         EXPECT_EQ(list->currentIndex(), 0);
         EXPECT_EQ(d.draft["layers"][1]["material_id"], "gone");
       },
       {clay, "gone"},
       0},
      {"an unknown id replaced by a choice",
       [](Json& p) { p["layers"][1]["material_id"] = "gone"; },
       [&](FoundationDialog& d) { key(d, 1, Qt::Key_End); },
       {clay, sand},
       1},
      {"two materials of one name",
       [](Json& p) { p["materials"][1]["name"] = "Soft clay"; },
       [&](FoundationDialog& d) {
         auto* list = qobject_cast<QComboBox*>(testing::assignment_table(d)->cellWidget(0, 3));
         EXPECT_EQ(list->count(), 3);
         EXPECT_EQ(list->itemText(1), list->itemText(2));
         key(d, 0, Qt::Key_Down);  // the second "Soft clay"
       },
       {sand, sand},
       1},
  };
  for (const AssignCase& c : cases) {
    SCOPED_TRACE(c.name);
    Json doc = example;
    c.project(doc);
    MainWindow w(doc);
    const Json before = w.project();
    FoundationDialog* d = open(w, "assign");
    ASSERT_NE(d, nullptr);
    ASSERT_TRUE(testing::show_active(*d));
    c.act(*d);
    ASSERT_EQ(d->draft["layers"].size(), c.expected.size());
    for (std::size_t i = 0; i < c.expected.size(); ++i)
      EXPECT_EQ(d->draft["layers"][i]["material_id"], c.expected[i]) << i;
    testing::ok_button(*d)->click();
    if (c.refusal.isEmpty()) {
      EXPECT_EQ(d->result(), QDialog::Accepted);
      EXPECT_TRUE(base::value_equals(w.project()["layers"], d->draft["layers"]));
    } else {
      EXPECT_EQ(testing::refusal_line(*d)->text(), c.refusal);
      EXPECT_TRUE(base::value_equals(w.project(), before));
      EXPECT_FALSE(testing::ended(w, *d));
    }
    EXPECT_EQ(w.document().undo_stack().size(), c.undo_entries);
    d->reject();
  }
}

TEST_F(Geometry, AssignRowsCaptionAndWidth) {
  MainWindow w(model::example_project("driven"));
  FoundationDialog* d = open(w, "assign");
  ASSERT_TRUE(testing::show_active(*d));
  QTest::qWait(30);
  EXPECT_EQ(testing::header_texts(testing::assignment_table(*d)),
            (QStringList{"No", "Region", "Detail", "Material"}));
  ASSERT_EQ(testing::assignment_table(*d)->rowCount(), 2);
  EXPECT_EQ(row_text(testing::assignment_table(*d), 0),
            "L1, Layer 1, z 0.00\u20138.00 m, Soft clay");
  EXPECT_EQ(row_text(testing::assignment_table(*d), 1),
            "L2, Layer 2, z 8.00\u201325.00 m, Dense sand");
  EXPECT_EQ(testing::assignment_table(*d)->item(0, 2)->textAlignment(), int(Qt::AlignCenter));
  auto* list = qobject_cast<QComboBox*>(testing::assignment_table(*d)->cellWidget(0, 3));
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->itemText(0), "\u2014 not assigned \u2014");
  EXPECT_EQ(list->itemData(0).toString(), "");
  EXPECT_TRUE(testing::assignment_note(*d)->isHidden());
  EXPECT_GE(testing::assignment_table(*d)->width(), 620);
  EXPECT_LE(testing::assignment_table(*d)->width(), 780);
  d->resize(1500, d->height());
  QTest::qWait(30);
  EXPECT_EQ(testing::assignment_table(*d)->width(), 780);
  d->reject();

  Json doc = model::example_project("driven");
  doc["layers"] = Json::array();
  MainWindow empty(doc);
  FoundationDialog* e = open(empty, "assign");
  ASSERT_TRUE(testing::show_active(*e));
  EXPECT_EQ(testing::assignment_table(*e)->rowCount(), 0);
  EXPECT_FALSE(testing::assignment_note(*e)->isHidden());
  EXPECT_EQ(testing::assignment_note(*e)->text(),
            "No layers yet \u2014 add layers in the Geometry step.");
  e->reject();
}

TEST_F(Geometry, GeometryThenAssignThenUndoTwice) {
  MainWindow w(model::example_project("driven"));
  const Json old = w.project();
  const std::string clay = old["materials"][0]["id"];
  FoundationDialog* g = open(w, "geometry");
  ASSERT_TRUE(testing::show_active(*g));
  type_into_cell(testing::layers_table(*g), 0, 3, "10");
  testing::water_depth_edit(*g)->setFocus();
  testing::press(Qt::Key_A, Qt::ControlModifier);
  testing::type_text("3");
  testing::press(Qt::Key_Return);
  ASSERT_EQ(g->result(), QDialog::Accepted);
  const Json after_geometry = w.project();

  FoundationDialog* a = open(w, "assign");
  ASSERT_TRUE(testing::show_active(*a));
  EXPECT_EQ(row_text(testing::assignment_table(*a), 1),
            "L2, Layer 2, z 10.00\u201327.00 m, Dense sand");
  auto* list = qobject_cast<QComboBox*>(testing::assignment_table(*a)->cellWidget(1, 3));
  list->setFocus();
  QTest::keyClick(list, Qt::Key_Up);
  testing::ok_button(*a)->click();
  ASSERT_EQ(a->result(), QDialog::Accepted);
  EXPECT_EQ(w.project()["layers"][1]["material_id"], clay);
  EXPECT_EQ(w.document().undo_stack().size(), 2u);

  w.undo();
  EXPECT_TRUE(base::value_equals(w.project(), after_geometry));
  w.undo();
  EXPECT_TRUE(base::value_equals(w.project(), old));
}

}  // namespace
}  // namespace tarvex::ui

namespace tarvex::ui {
namespace {

// The soil goes on downward: a layer added at the bottom is of the material
// of the layer above it, not of the first material.
TEST_F(Geometry, AnAddedLayerTakesTheMaterialAbove) {
  Json doc = model::example_project("driven");  // clay over sand
  const Json sand = doc["layers"][1]["material_id"];
  ASSERT_NE(sand, doc["materials"][0]["id"]);
  MainWindow w(doc);
  QDialog* d = w.open_step("geometry");
  ASSERT_NE(d, nullptr);
  QPushButton* add = nullptr;
  for (QPushButton* b : d->findChildren<QPushButton*>())
    if (b->text() == "Add Soil Layer") add = b;
  ASSERT_NE(add, nullptr);
  add->click();
  d->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
  ASSERT_EQ(w.project()["layers"].size(), 3u);
  EXPECT_EQ(w.project()["layers"][2]["material_id"], sand);

  // A profile with no layer yet starts from the first material.
  Json none = model::example_project("driven");
  none["layers"] = Json::array();
  MainWindow empty(none);
  auto* e = dynamic_cast<FoundationDialog*>(empty.open_step("geometry"));
  ASSERT_NE(e, nullptr);
  for (QPushButton* b : e->findChildren<QPushButton*>())
    if (b->text() == "Add Soil Layer") b->click();
  ASSERT_EQ(e->draft["layers"].size(), 1u);
  EXPECT_EQ(e->draft["layers"][0]["material_id"], none["materials"][0]["id"]);
  e->reject();
}

}  // namespace
}  // namespace tarvex::ui
