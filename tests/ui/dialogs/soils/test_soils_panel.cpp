// The Soil Parameters step on a real main window: the materials table and
// its status, the read-out card, adding, editing and deleting materials, and
// the step's OK as one undo entry.
#include <QComboBox>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTableWidget>
#include <QTest>
#include <QWindow>
#include <functional>
#include <string>
#include <vector>

#include "model/project.h"
#include "script/equivalent.h"
#include "soils_fixture.h"
#include "ui/dialogs/input_step/input_step_widgets.h"
#include "ui/kit/common/palette.h"
#include "ui/kit/forms/field_form.h"

namespace tarvex::ui {
namespace {

using base::Json;
using Soils = testing::WindowTest;
using testing::param;

FoundationDialog* open(MainWindow& w) {
  return dynamic_cast<FoundationDialog*>(w.open_step("materials"));
}

QStringList row_texts(const QTableWidget* t, int r) {
  QStringList out;
  for (int c = 0; c < t->columnCount(); ++c) out << t->item(r, c)->text();
  return out;
}

QStringList headers(const QTableWidget* t) {
  QStringList out;
  for (int c = 0; c < t->columnCount(); ++c) out << t->horizontalHeaderItem(c)->text();
  return out;
}

QPushButton* button(FoundationDialog& d, const char* text) { return testing::button(d, text); }

void check_commands(const std::vector<Json>& entries, std::size_t before, const Json& old,
                    const Json& now) {
  const script::EquivalentResult expected = script::equivalent_commands(old, now);
  ASSERT_FALSE(expected.commands.empty());
  ASSERT_EQ(entries.size(), before + expected.commands.size());
  for (std::size_t i = 0; i < expected.commands.size(); ++i) {
    EXPECT_EQ(entries[before + i]["cmd"], expected.commands[i]);
    EXPECT_EQ(entries[before + i]["src"], "gui");
  }
}

// "m<i>": the id of material i of with_materials.
std::string id_of(std::size_t i) { return std::string(1, 'm').append(std::to_string(i)); }

// A project of the driven example whose materials are rows made from these
// (name, family, colour) triples; layer 1 takes the first, layer 2 the last.
Json with_materials(const std::vector<std::array<std::string, 3>>& rows) {
  Json doc = testing::driven();
  Json materials = Json::array();
  for (std::size_t i = 0; i < rows.size(); ++i) {
    Json m = doc["materials"][0];
    m["id"] = id_of(i);
    m["name"] = rows[i][0];
    m["family"] = rows[i][1];
    m["color"] = rows[i][2];
    materials.push_back(m);
  }
  doc["materials"] = materials;
  doc["layers"][0]["material_id"] = "m0";
  doc["layers"][1]["material_id"] = id_of(rows.size() - 1);
  return doc;
}

TEST_F(Soils, MainRoadAddSiltIsOneUndoStep) {
  MainWindow w(testing::driven());
  const Json old = w.project();
  FoundationDialog* d = open(w);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->windowTitle(), "Soil Parameters");
  ASSERT_EQ(testing::materials_table(*d)->rowCount(), 2);
  EXPECT_EQ(headers(testing::materials_table(*d)),
            (QStringList{"No", "", "Name", "Soil Model", "Status"}));
  EXPECT_EQ(row_texts(testing::materials_table(*d), 0),
            (QStringList{"1", "", "Soft clay", "Clay", "OK"}));
  EXPECT_EQ(row_texts(testing::materials_table(*d), 1),
            (QStringList{"2", "", "Dense sand", "Sand", "OK"}));
  EXPECT_EQ(testing::materials_table(*d)->item(1, 1)->background().color(), QColor("#C9A24B"));
  EXPECT_EQ(testing::materials_table(*d)->item(0, 4)->foreground().color(), LIGHT.color("success"));
  // No row is current at first.
  EXPECT_EQ(testing::material_preview_label(*d)->text(),
            "Select a soil to preview its parameters.");
  EXPECT_FALSE(button(*d, "Edit Soil")->isEnabled());
  EXPECT_FALSE(button(*d, "Delete Soil")->isEnabled());

  testing::materials_table(*d)->selectRow(1);
  EXPECT_EQ(testing::material_preview_label(*d)->text(),
            "<b>Dense sand</b><br>Sand<br><br><b>Unit weights</b><br>\u03b3 unsat: 20 "
            "kN/m\u00b3<br>\u03b3 sat: 20 kN/m\u00b3<br><br><b>Model parameters</b><br>Friction "
            "angle: 36\u00b0<br>SPT N60: 35");
  EXPECT_TRUE(button(*d, "Edit Soil")->isEnabled());
  EXPECT_TRUE(button(*d, "Delete Soil")->isEnabled());
  const auto before = history().size();

  std::string opened_name, opened_color, title;
  std::vector<std::string> groups;
  testing::in_next<AxialSoilDialog>([&](AxialSoilDialog& e) {
    title = e.windowTitle().toStdString();
    opened_name = testing::name_edit(e)->text().toStdString();
    opened_color = e.data["color"].get<std::string>();
    testing::name_edit(e)->setText("Stiff silt");
    testing::family_combo(e)->setCurrentIndex(testing::family_combo(e)->findText("Silt"));
    for (const Field& f : testing::parameters_form(e)->tarvex_fields)
      groups.push_back(f.key + ":" + f.group);
    param(e, "su_top")->setText("40");
    param(e, "su_bottom")->setText("60");
    e.accept();
  });
  button(*d, "Add Soil")->click();
  EXPECT_EQ(title, "Soil Material");
  EXPECT_EQ(opened_name, "Soil 3");
  EXPECT_EQ(opened_color, "#9FB87A");
  EXPECT_EQ(groups, (std::vector<std::string>{"su_top:Strength", "su_bottom:Strength",
                                              "ocr:Strength", "alpha:Strength", "phi:Interface",
                                              "n60:Interface", "k0:Interface", "delta:Interface"}));
  ASSERT_EQ(testing::materials_table(*d)->rowCount(), 3);
  EXPECT_EQ(testing::materials_table(*d)->currentRow(), 2);
  EXPECT_EQ(testing::materials_table(*d)->item(2, 2)->text(), "Stiff silt");
  EXPECT_EQ(testing::materials_table(*d)->item(2, 3)->text(), "Silt");

  testing::ok_button(*d)->click();
  ASSERT_EQ(w.project()["materials"].size(), 3u);
  const Json& added = w.project()["materials"][2];
  EXPECT_EQ(added["name"], "Stiff silt");
  EXPECT_EQ(added["family"], "Silt");
  EXPECT_EQ(added["color"], "#9FB87A");
  EXPECT_EQ(added["su_top"].get<double>(), 40.0);
  EXPECT_EQ(added["su_bottom"].get<double>(), 60.0);
  EXPECT_EQ(added["gamma"].get<double>(), 20.0);
  EXPECT_EQ(added["phi"].get<double>(), 36.0);  // carried over from Dense sand
  EXPECT_NE(added["id"], old["materials"][1]["id"]);
  EXPECT_EQ(w.document().undo_stack().size(), 1u);
  check_commands(history(), before, old, w.project());
}

TEST_F(Soils, DoubleClickEditsOnlyThatValue) {
  MainWindow w(testing::driven());
  Json expected = w.project();
  expected["materials"][0]["su_top"] = 30.0;
  FoundationDialog* d = open(w);
  ASSERT_NE(d, nullptr);
  ASSERT_TRUE(testing::show_active(*d));
  QTest::qWait(20);
  std::string edited;
  testing::in_next<AxialSoilDialog>([&](AxialSoilDialog& e) {
    edited = e.data["name"].get<std::string>();
    param(e, "su_top")->setText("30");
    e.accept();
  });
  const QRect r =
      testing::materials_table(*d)->visualRect(testing::materials_table(*d)->model()->index(0, 2));
  QTest::mouseClick(testing::materials_table(*d)->viewport(), Qt::LeftButton, Qt::NoModifier,
                    r.center());
  QTest::mouseDClick(testing::materials_table(*d)->viewport(), Qt::LeftButton, Qt::NoModifier,
                     r.center());
  EXPECT_EQ(edited, "Soft clay");
  testing::ok_button(*d)->click();
  EXPECT_TRUE(base::value_equals(w.project(), expected)) << w.project().dump();
  EXPECT_EQ(w.document().undo_stack().size(), 1u);
}

TEST_F(Soils, CancelInEditorLeavesMaterialAlthoughNameWasTyped) {
  MainWindow w(testing::driven());
  FoundationDialog* d = open(w);
  ASSERT_NE(d, nullptr);
  const Json before = d->draft;
  testing::materials_table(*d)->selectRow(0);
  testing::in_next<AxialSoilDialog>([](AxialSoilDialog& e) {
    testing::name_edit(e)->setText("Renamed");
    EXPECT_EQ(e.data["name"], "Renamed");
    e.reject();
  });
  button(*d, "Edit Soil")->click();
  EXPECT_TRUE(base::value_equals(d->draft, before));
  EXPECT_EQ(testing::materials_table(*d)->item(0, 2)->text(), "Soft clay");
}

TEST_F(Soils, DeleteAsksAndUnassignsLayersOnOk) {
  struct Case {
    QMessageBox::StandardButton answer;
    std::size_t materials;
    std::string layer1;
  };
  for (const Case& c : {Case{QMessageBox::Ok, 1, ""}, Case{QMessageBox::Cancel, 2, "keep"}}) {
    MainWindow w(testing::driven());
    FoundationDialog* d = open(w);
    ASSERT_NE(d, nullptr);
    const std::string clay_id = d->draft["materials"][0]["id"];
    testing::materials_table(*d)->selectRow(0);
    asked.clear();
    answers.push_back(c.answer);
    button(*d, "Delete Soil")->click();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0],
              "Delete soil | Delete soil material \"Soft clay\"?\n\nLayers using it will become "
              "UNASSIGNED: 1");
    EXPECT_EQ(d->draft["materials"].size(), c.materials);
    EXPECT_EQ(d->draft["layers"][0]["material_id"], c.layer1 == "keep" ? clay_id : c.layer1);
    EXPECT_EQ(testing::materials_table(*d)->rowCount(), static_cast<int>(c.materials));
    if (c.answer == QMessageBox::Ok) {
      // The selection stays on the index: the sand moved up into it.
      EXPECT_EQ(testing::materials_table(*d)->currentRow(), 0);
      EXPECT_EQ(testing::materials_table(*d)->item(0, 2)->text(), "Dense sand");
      EXPECT_FALSE(button(*d, "Delete Soil")->isEnabled());
    }
    d->reject();
  }
}

TEST_F(Soils, DeleteQuestionWithoutLayersAndManyLayers) {
  Json doc = with_materials(
      {{"A", "Clay", "#111111"}, {"B", "Sand", "#222222"}, {"C", "Clay", "#333333"}});
  // Four layers: 2 and 4 use A, the others B; C is used by none.
  Json layer = doc["layers"][0];
  layer["thickness"] = 2.0;
  doc["layers"] = Json::array();
  for (const char* id : {"m1", "m0", "m1", "m0"}) {
    layer["material_id"] = id;
    doc["layers"].push_back(layer);
  }
  MainWindow w(doc);
  FoundationDialog* d = open(w);
  ASSERT_NE(d, nullptr);
  answers = {QMessageBox::Cancel, QMessageBox::Ok};
  testing::materials_table(*d)->selectRow(2);
  d->material_delete();
  testing::materials_table(*d)->selectRow(0);
  d->material_delete();
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[0], "Delete soil | Delete soil material \"C\"?");
  EXPECT_EQ(asked[1],
            "Delete soil | Delete soil material \"A\"?\n\nLayers using it will become "
            "UNASSIGNED: 2, 4");
  EXPECT_EQ(d->draft["layers"][1]["material_id"], "");
  EXPECT_EQ(d->draft["layers"][3]["material_id"], "");
  EXPECT_EQ(d->draft["layers"][0]["material_id"], "m1");
}

TEST_F(Soils, StatusFollowsTheDraft) {
  Json doc = testing::driven();
  doc["materials"][1]["gamma"] = 0.0;
  MainWindow w(doc);
  FoundationDialog* d = open(w);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(testing::materials_table(*d)->item(0, 4)->text(), "OK");
  EXPECT_EQ(testing::materials_table(*d)->item(1, 4)->text(), "Incomplete");
  EXPECT_EQ(testing::materials_table(*d)->item(1, 4)->foreground().color(), LIGHT.color("warning"));
  EXPECT_EQ(testing::materials_table(*d)->item(0, 4)->foreground().color(), LIGHT.color("success"));
  // The same clay without strength for a clay method is incomplete.
  d->draft["materials"][0]["su_top"] = 0.0;
  d->draft["materials"][0]["su_bottom"] = 0.0;
  d->fill_table_soilmat();
  EXPECT_EQ(testing::materials_table(*d)->item(0, 4)->text(), "Incomplete");
}

// "Incomplete" says why, with the input check's own sentence: in its
// tooltip, and in the window's status bar while the pointer is over it.
TEST_F(Soils, IncompleteSaysWhyInItsTipAndTheStatusBar) {
  const struct {
    const char* name;
    std::function<void(Json&)> patch;  // of the clay, row 1
    QString reason;
  } cases[] = {
      {"no unit weight", [](Json& m) { m["gamma"] = 0.0; },
       "Soft clay: unit weight must be positive."},
      {"no strength for a clay method",
       [](Json& m) {
         m["su_top"] = 0.0;
         m["su_bottom"] = 0.0;
       },
       "Soft clay: enter the undrained shear strength (su is zero through the layer)."},
      {"complete", [](Json&) {}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Json doc = testing::driven();
    c.patch(doc["materials"][0]);
    MainWindow w(doc);
    w.show();
    FoundationDialog* d = open(w);
    ASSERT_NE(d, nullptr);
    QTableWidget* t = testing::materials_table(*d);
    const QTableWidgetItem* status = t->item(0, 4);
    EXPECT_EQ(status->text(), c.reason.isEmpty() ? "OK" : "Incomplete");
    EXPECT_EQ(status->toolTip(), c.reason);
    EXPECT_EQ(status->statusTip(), c.reason);
    EXPECT_EQ(t->item(1, 4)->toolTip(), "");  // the sand is complete
    if (c.reason.isEmpty()) continue;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(d));
    // Through the window system, as a pointer moves; a widget's own mouse
    // move without a button only sets the cursor.
    const auto hover = [&](const QTableWidgetItem* item) {
      QTest::mouseMove(d->windowHandle(),
                       t->viewport()->mapTo(d, t->visualItemRect(item).center()));
    };
    hover(t->item(1, 2));
    hover(status);
    EXPECT_EQ(w.statusBar()->currentMessage(), c.reason);
    hover(t->item(1, 4));
    EXPECT_EQ(w.statusBar()->currentMessage(), "");
    d->reject();
  }
}

TEST_F(Soils, NewMaterialColorNameAndStart) {
  const std::vector<std::string> chips{"#C9A24B", "#9FB87A", "#7FA0B5", "#B58C6A", "#8FA8C2",
                                       "#C2B280", "#A0816A", "#6FA8A0", "#B0A0C0"};
  struct Case {
    const char* what;
    std::vector<std::array<std::string, 3>> rows;
    int selected;
    std::string paint_color;
    std::string name;
    std::string family;
  };
  std::vector<std::array<std::string, 3>> twelve;
  for (std::size_t i = 0; i < 12; ++i) twelve.push_back({id_of(i), "Sand", chips[i % 9]});
  const std::vector<Case> cases{
      {"first free chip",
       {{"A", "Sand", "#E7C66B"}, {"B", "Sand", "#C9A24B"}},
       1,
       "#9FB87A",
       "Soil 3",
       "Sand"},
      {"lower case does not count",
       {{"A", "Sand", "#E7C66B"}, {"B", "Sand", "#c9a24b"}},
       1,
       "#C9A24B",
       "Soil 3",
       "Sand"},
      {"all used: by count", twelve, 0, "#B58C6A", "Soil 13", "Sand"},
      {"names repeat",
       {{"Soil 1", "Sand", "#C9A24B"}, {"Soil 3", "Sand", "#9FB87A"}},
       0,
       "#7FA0B5",
       "Soil 3",
       "Sand"},
      {"no row: defaults",
       {{"A", "Sand", "#E7C66B"}, {"B", "Sand", "#C9A24B"}},
       -1,
       "#9FB87A",
       "Soil 3",
       "Clay"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MainWindow w(with_materials(c.rows));
    FoundationDialog* d = open(w);
    ASSERT_NE(d, nullptr);
    if (c.selected >= 0) testing::materials_table(*d)->selectRow(c.selected);
    Json seen;
    testing::in_next<AxialSoilDialog>([&](AxialSoilDialog& e) {
      seen = e.data;
      e.reject();
    });
    d->material_add();
    EXPECT_EQ(seen["color"], c.paint_color);
    EXPECT_EQ(seen["name"], c.name);
    EXPECT_EQ(seen["family"], c.family);
    EXPECT_EQ(seen["id"].get<std::string>().size(), 12u);
    if (c.selected < 0) {
      // A new soil starts from the unit weights its record gives.
      EXPECT_EQ(seen["gamma"].get<double>(), 18.0);
      EXPECT_EQ(seen["gamma_sat"].get<double>(), 20.0);
    }
    EXPECT_EQ(d->draft["materials"].size(), c.rows.size());  // cancelled
    d->reject();
  }
}

TEST_F(Soils, TaggedNameShownAsWritten) {
  MainWindow w(with_materials({{"<b>Clay</b>", "Clay", "#E7C66B"}, {"B", "Sand", "#C9A24B"}}));
  FoundationDialog* d = open(w);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(testing::materials_table(*d)->item(0, 2)->text(), "<b>Clay</b>");
  testing::materials_table(*d)->selectRow(0);
  EXPECT_TRUE(testing::material_preview_label(*d)->text().startsWith(
      "<b>&lt;b&gt;Clay&lt;/b&gt;</b><br>Clay<br>"));
  answers.push_back(QMessageBox::Cancel);
  d->material_delete();
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_TRUE(asked[0].startsWith("Delete soil | Delete soil material \"<b>Clay</b>\"?"));
}

TEST_F(Soils, OneMaterialCannotBeDeletedAndRockCardEndsWithHeading) {
  Json doc = with_materials({{"Bedrock", "Rock", "#E7C66B"}});
  MainWindow w(doc);
  FoundationDialog* d = open(w);
  ASSERT_NE(d, nullptr);
  testing::materials_table(*d)->selectRow(0);
  EXPECT_TRUE(button(*d, "Edit Soil")->isEnabled());
  EXPECT_FALSE(button(*d, "Delete Soil")->isEnabled());
  d->material_delete();
  EXPECT_TRUE(asked.empty());
  EXPECT_EQ(d->draft["materials"].size(), 1u);
  EXPECT_TRUE(testing::material_preview_label(*d)->text().endsWith("<br><b>Model parameters</b>"));
}

TEST_F(Soils, PaleColorDoesNotBlockOk) {
  Json doc = testing::driven();
  doc["materials"][0]["color"] = "#FAE8E6";
  MainWindow w(doc);
  FoundationDialog* d = open(w);
  ASSERT_NE(d, nullptr);
  testing::materials_table(*d)->selectRow(1);
  testing::in_next<AxialSoilDialog>([](AxialSoilDialog& e) {
    param(e, "n60")->setText("30");
    e.accept();
  });
  d->material_edit();
  testing::ok_button(*d)->click();
  EXPECT_FALSE(d->isVisible());
  EXPECT_FALSE(testing::refusal_line(*d)->isVisible());
  EXPECT_EQ(w.project()["materials"][1]["n60"].get<double>(), 30.0);
}

TEST_F(Soils, TableIsNotEditableInPlace) {
  MainWindow w(testing::driven());
  FoundationDialog* d = open(w);
  ASSERT_NE(d, nullptr);
  ASSERT_TRUE(testing::show_active(*d));
  testing::materials_table(*d)->selectRow(0);
  testing::materials_table(*d)->setFocus();
  QTest::keyClicks(testing::materials_table(*d), "xyz");
  QTest::keyClick(testing::materials_table(*d), Qt::Key_F2);
  EXPECT_EQ(testing::materials_table(*d)->item(0, 2)->text(), "Soft clay");
  EXPECT_EQ(d->draft["materials"][0]["name"], "Soft clay");
  EXPECT_LE(testing::materials_table(*d)->maximumWidth(), 520);
  EXPECT_EQ(testing::material_preview_label(*d)->minimumWidth(), 255);
  EXPECT_EQ(testing::material_preview_label(*d)->maximumWidth(), 310);
}

}  // namespace
}  // namespace tarvex::ui

namespace tarvex::ui {
namespace {

// As a new user would: add a Silt, assign it to layer 2 in its own step, and
// undo the assignment.
TEST_F(Soils, AddSiltAssignItThenUndo) {
  MainWindow w(testing::driven());
  FoundationDialog* d = open(w);
  ASSERT_NE(d, nullptr);
  QString first_refusal;
  testing::in_next<AxialSoilDialog>([&](AxialSoilDialog& e) {
    testing::family_combo(e)->setCurrentIndex(testing::family_combo(e)->findText("Silt"));
    // No row was selected: the defaults, unit weights included, are taken as they come.
    e.accept();
    if (e.isVisible()) {
      first_refusal = testing::refusal_line(e)->text();
      e.reject();
    }
  });
  button(*d, "Add Soil")->click();
  EXPECT_EQ(first_refusal, "");
  testing::ok_button(*d)->click();
  ASSERT_EQ(w.project()["materials"].size(), 3u);
  EXPECT_EQ(w.project()["materials"][2]["gamma_sat"].get<double>(), 20.0);
  const Json added = w.project();
  const std::string silt_id = added["materials"][2]["id"];
  EXPECT_EQ(added["materials"][2]["name"], "Soil 3");

  auto* a = dynamic_cast<FoundationDialog*>(w.open_step("assign"));
  ASSERT_NE(a, nullptr);
  auto* list = qobject_cast<QComboBox*>(testing::assignment_table(*a)->cellWidget(1, 3));
  ASSERT_NE(list, nullptr);
  list->setCurrentIndex(list->findText("Soil 3"));
  testing::ok_button(*a)->click();
  EXPECT_EQ(w.project()["layers"][1]["material_id"], silt_id);
  EXPECT_EQ(w.document().undo_stack().size(), 2u);

  w.undo();
  EXPECT_TRUE(base::value_equals(w.project(), added));
}

TEST_F(Soils, NoMaterialsAddStartsFromSoil1) {
  Json doc = testing::driven();
  doc["materials"] = Json::array();
  for (Json& layer : doc["layers"]) layer["material_id"] = "";
  MainWindow w(doc);
  FoundationDialog* d = open(w);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(testing::materials_table(*d)->rowCount(), 0);
  EXPECT_FALSE(button(*d, "Edit Soil")->isEnabled());
  EXPECT_FALSE(button(*d, "Delete Soil")->isEnabled());
  Json seen;
  QString refused;
  testing::in_next<AxialSoilDialog>([&](AxialSoilDialog& e) {
    seen = e.data;
    e.accept();  // the default material comes with its unit weights
    if (e.isVisible()) {
      refused = testing::refusal_line(e)->text();
      e.reject();
    }
  });
  button(*d, "Add Soil")->click();
  EXPECT_EQ(seen["name"], "Soil 1");
  EXPECT_EQ(seen["family"], "Clay");
  EXPECT_EQ(seen["color"], "#C9A24B");
  EXPECT_EQ(seen["gamma"].get<double>(), 18.0);
  EXPECT_EQ(refused, "");
  EXPECT_EQ(testing::materials_table(*d)->rowCount(), 1);
}

}  // namespace
}  // namespace tarvex::ui
