// The Geometry step's edge cases, run once under a decimal point and once
// under a decimal comma: what each typed thickness, bottom or water-table
// elevation does to the draft, the table and the marks, and what adding and
// removing layers give.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "geometry_fixture.h"
#include "model/drafts.h"
#include "model/examples.h"
#include "model/project.h"
#include "support/comma_locale.h"
#include "support/grouped_refusal.h"
#include "support/qt_app.h"
#include "ui/dialogs/input_step/foundation_dialog.h"
#include "ui/dialogs/input_step/input_step_fixture.h"
#include "ui/dialogs/input_step/input_step_widgets.h"
#include "ui/kit/common/numbers.h"
#include "ui/kit/common/numeric_edit.h"
#include "ui/kit/common/validation_marks.h"
#include "ui/window/main_window/main_window.h"

namespace tarvex::ui {
namespace {

using base::Json;
using testing::local;
using testing::row_text;

const QString THICKNESS = "Enter a positive thickness / a bottom below the layer top.";

Json driven_with_layers(const std::vector<double>& thicknesses) {
  Json doc = model::example_project("driven");
  if (thicknesses.empty()) return doc;
  const Json first = doc["layers"][0];
  doc["layers"] = Json::array();
  for (double t : thicknesses) {
    Json layer = first;
    layer["thickness"] = t;
    doc["layers"].push_back(layer);
  }
  return doc;
}

QString summary(const QString& count, const QString& total, const QString& unit = "m") {
  return "<b>Summary:</b>&nbsp; " + count + " &nbsp;\u00b7&nbsp; total depth " + total + " " + unit;
}

struct CellCase {
  const char* name;
  std::vector<double> layers;  // empty: the driven example's 8 and 17
  int row;
  int column;
  std::string text;                 // typed with a point; a comma where the locale needs it
  std::optional<double> thickness;  // of the row afterwards; none: refused
  QString refusal;                  // the cell's tooltip when refused
  std::vector<QString> rows;        // expected rows afterwards, with points
};

void check_cell(const CellCase& c, bool comma) {
  SCOPED_TRACE(std::string(c.name) + " \"" + c.text + "\"");
  MainWindow w(driven_with_layers(c.layers));
  FoundationDialog d(w, "geometry");
  d.show();
  const Json before = d.draft;
  QTableWidgetItem* item = testing::layers_table(d)->item(c.row, c.column);
  ASSERT_NE(item, nullptr);
  item->setText(QString::fromStdString(c.text));
  if (c.thickness) {
    EXPECT_DOUBLE_EQ(d.draft["layers"][c.row]["thickness"].get<double>(), *c.thickness);
    EXPECT_FALSE(testing::layers_table(d)->item(c.row, c.column)->data(CELL_ERROR_ROLE).isValid());
  } else {
    EXPECT_TRUE(base::value_equals(d.draft, before));
    EXPECT_EQ(item->toolTip(), c.refusal);
    EXPECT_EQ(item->data(CELL_ERROR_ROLE).toString(), c.refusal);
    EXPECT_EQ(item->text().toStdString(), c.text);  // the rejected text stands
    testing::ok_button(d)->click();
    EXPECT_EQ(testing::refusal_line(d)->text(),
              FoundationDialog::MARKED + " " +
                  testing::header_texts(testing::layers_table(d))[c.column] + ", row " +
                  QString::number(c.row + 1) + ": " + c.refusal);
    EXPECT_FALSE(testing::ended(w, d));
  }
  for (std::size_t r = 0; r < c.rows.size(); ++r)
    EXPECT_EQ(row_text(testing::layers_table(d), static_cast<int>(r)), local(c.rows[r], comma))
        << r;
  d.reject();
}

TEST(GeometryEdges, TypedThicknessesAndBottoms) {
  testing::qt_app();
  const bool comma = testing::comma_locale();
  const std::string ambiguous = comma ? "1.000" : "1,000";
  const std::string grouped_other = comma ? "1,000" : "1.000";  // a plain decimal here
  const std::vector<CellCase> cases{
      {"zero", {}, 0, 1, "0", std::nullopt, THICKNESS, {"1, 0, 0.00, 8.00"}},
      {"negative", {}, 0, 1, "-1", std::nullopt, THICKNESS, {}},
      {"blank", {}, 0, 1, "", std::nullopt, THICKNESS, {}},
      {"letters", {}, 1, 1, "thick", std::nullopt, THICKNESS, {}},
      {"not finite", {}, 0, 1, "1e999", std::nullopt, THICKNESS, {}},
      {"bottom at the top", {}, 1, 3, "8", std::nullopt, THICKNESS, {}},
      {"bottom above the top", {}, 1, 3, "5", std::nullopt, THICKNESS, {}},
      {"grouped", {}, 0, 1, ambiguous, std::nullopt, testing::grouped_refusal_q("1000"), {}},
      {"grouped bottom", {}, 0, 3, ambiguous, std::nullopt, testing::grouped_refusal_q("1000"), {}},
      {"the other separator is a decimal",
       {},
       0,
       1,
       grouped_other,
       1.0,
       "",
       {"1, 1.00, 0.00, 1.00", "2, 17.00, 1.00, 18.00"}},
      {"expression", {}, 0, 1, "2+0.5", 2.5, "", {"1, 2.50, 0.00, 2.50"}},
      {"decimal comma", {}, 0, 1, "2,5", 2.5, "", {"1, 2.50, 0.00, 2.50"}},
      {"bottom from the exact top",
       {1.3333333333, 2, 4},
       1,
       3,
       "5",
       5.0 - 1.3333333333,
       "",
       {"1, 1.33, 0.00, 1.33", "2, 3.67, 1.33, 5.00", "3, 4.00, 5.00, 9.00"}},
      {"thickness moves the rows below",
       {},
       0,
       1,
       "10",
       10.0,
       "",
       {"1, 10.00, 0.00, 10.00", "2, 17.00, 10.00, 27.00"}},
  };
  for (const CellCase& c : cases) check_cell(c, comma);
}

TEST(GeometryEdges, AnAcceptedEditClearsMarksInOtherRows) {
  testing::qt_app();
  MainWindow w(model::example_project("driven"));
  FoundationDialog d(w, "geometry");
  testing::layers_table(d)->item(1, 1)->setText("-4");
  ASSERT_TRUE(testing::layers_table(d)->item(1, 1)->data(CELL_ERROR_ROLE).isValid());
  testing::layers_table(d)->item(0, 1)->setText("6");
  EXPECT_FALSE(testing::layers_table(d)->item(1, 1)->data(CELL_ERROR_ROLE).isValid());
  EXPECT_EQ(row_text(testing::layers_table(d), 1),
            local("2, 17.00, 6.00, 23.00", testing::comma_locale()));
}

// Adding and removing layers; sizes in SI or US units.
struct StackCase {
  const char* name;
  std::function<Json()> project;
  std::function<void(FoundationDialog&)> act;
  std::vector<QString> rows;  // with points
  QString summary;            // with points
  // The last layer's material, when checked: the first material's id, or "".
  std::optional<bool> first_material;
};

TEST(GeometryEdges, AddingAndRemovingLayers) {
  testing::qt_app();
  const bool comma = testing::comma_locale();
  auto no_layers = [](const char* units) {
    return [units] {
      Json doc = model::example_project("driven");
      doc["options"]["units"] = units;
      doc["layers"] = Json::array();
      return doc;
    };
  };
  auto press = [](const char* button) {
    return [button](FoundationDialog& d) {
      for (QPushButton* b : testing::step_panel(d)->findChildren<QPushButton*>())
        if (b->text() == button) b->click();
    };
  };
  auto remove_row = [](int row) {
    return [row](FoundationDialog& d) {
      testing::layers_table(d)->setCurrentCell(row, 1);
      for (QPushButton* b : testing::step_panel(d)->findChildren<QPushButton*>())
        if (b->text() == "Remove Selected") b->click();
    };
  };
  const std::vector<StackCase> cases{
      {"blank project",
       [] { return model::new_project(); },
       [](FoundationDialog&) {},
       {"1, , , "},
       summary("1 layer", "5.00"),
       std::nullopt},
      {"blank project, then a layer added",
       [] { return model::new_project(); },
       press("Add Soil Layer"),
       {"1, 5.00, 0.00, 5.00", "2, 1.00, 5.00, 6.00"},
       summary("2 layers", "6.00"),
       std::nullopt},
      {"no layers",
       no_layers("SI"),
       press("Remove Selected"),
       {},
       summary("0 layers", "0.00"),
       std::nullopt},
      {"no layers, one added",
       no_layers("SI"),
       press("Add Soil Layer"),
       {"1, 1.00, 0.00, 1.00"},
       summary("1 layer", "1.00"),
       true},
      {"no layers, one added in feet",
       no_layers("US"),
       press("Add Soil Layer"),
       {"1, 3.28, 0.00, 3.28"},
       summary("1 layer", "3.28", "ft"),
       true},
      {"no materials",
       [] {
         Json doc = model::example_project("driven");
         doc["materials"] = Json::array();
         return doc;
       },
       press("Add Soil Layer"),
       {"1, 8.00, 0.00, 8.00", "2, 17.00, 8.00, 25.00", "3, 1.00, 25.00, 26.00"},
       summary("3 layers", "26.00"),
       false},
      {"remove the first",
       [] { return model::example_project("driven"); },
       remove_row(0),
       {"1, 17.00, 0.00, 17.00"},
       summary("1 layer", "17.00"),
       std::nullopt},
      {"remove without a current row",
       [] { return model::example_project("driven"); },
       press("Remove Selected"),
       {"1, 8.00, 0.00, 8.00", "2, 17.00, 8.00, 25.00"},
       summary("2 layers", "25.00"),
       std::nullopt},
      {"one layer left",
       [] { return driven_with_layers({3}); },
       remove_row(0),
       {"1, 3.00, 0.00, 3.00"},
       summary("1 layer", "3.00"),
       std::nullopt},
      {"one layer left, no current row",
       [] { return driven_with_layers({3}); },
       press("Remove Selected"),
       {"1, 3.00, 0.00, 3.00"},
       summary("1 layer", "3.00"),
       std::nullopt},
  };
  for (const StackCase& c : cases) {
    SCOPED_TRACE(c.name);
    MainWindow w(c.project());
    FoundationDialog d(w, "geometry");
    d.show();
    c.act(d);
    ASSERT_EQ(testing::layers_table(d)->rowCount(), static_cast<int>(c.rows.size()));
    ASSERT_EQ(d.draft["layers"].size(), c.rows.size());
    for (std::size_t r = 0; r < c.rows.size(); ++r)
      EXPECT_EQ(row_text(testing::layers_table(d), static_cast<int>(r)), local(c.rows[r], comma))
          << r;
    EXPECT_EQ(testing::layers_summary(d)->text(), local(c.summary, comma));
    if (c.first_material) {
      const Json expected = *c.first_material ? d.draft["materials"][0]["id"] : Json("");
      EXPECT_EQ(d.draft["layers"].back()["material_id"], expected);
    }
    d.reject();
  }
  // A layer added in feet is exactly 1 m.
  MainWindow w(no_layers("US")());
  FoundationDialog d(w, "geometry");
  d.geometry_add();
  EXPECT_DOUBLE_EQ(d.draft["layers"][0]["thickness"].get<double>(), 3.280839895013123);
}

TEST(GeometryEdges, BlankProjectShowsNoWaterTable) {
  testing::qt_app();
  MainWindow w(model::new_project());
  FoundationDialog d(w, "geometry");
  EXPECT_TRUE(testing::no_water_check(d)->isChecked());
  EXPECT_EQ(testing::water_depth_edit(d)->text(), "");
  EXPECT_FALSE(testing::water_depth_edit(d)->isEnabled());
  // Switching the water table alone does not refill the table.
  testing::no_water_check(d)->click();
  EXPECT_EQ(d.draft["water"]["enabled"], true);
  EXPECT_EQ(d.draft["_blank"], false);
  EXPECT_EQ(row_text(testing::layers_table(d), 0), "1, , , ");
  EXPECT_EQ(testing::water_depth_edit(d)->text(), "0");  // the stored depth 0
}

struct WaterCase {
  const char* name;
  std::function<void(Json&)> project;  // changes to the driven example
  std::string text;                    // typed with a point; comma where the locale needs it
  bool marked;
  double depth;  // of the draft afterwards
};

TEST(GeometryEdges, TypedWaterTableDepthsAndElevations) {
  testing::qt_app();
  const bool comma = testing::comma_locale();
  auto none = [](Json&) {};
  auto us_surface = [](Json& p) {
    p["options"]["units"] = "US";
    p["options"]["use_elevation"] = true;
    p["options"]["surface_elevation"] = 30.48;
    p["water"]["depth"] = 0.6096;  // 2 ft
  };
  // Without elevations a depth below the ground surface, as the layers' depths.
  const std::vector<WaterCase> cases{
      {"at the surface", none, "0", false, 0.0},
      {"above the surface", none, comma ? "-0,5" : "-0.5", true, 2.0},
      {"far below the layers", none, "40", false, 40.0},
      {"emptied", none, "", true, 2.0},
      {"letters", none, "deep", true, 2.0},
      {"grouped", none, comma ? "1.000" : "1,000", true, 2.0},
      {"expression", none, "2+0.5", false, 2.5},
      {"minus zero", none, "-0", false, 0.0},
      {"US surface 100 ft, typed 100", us_surface, "100", false, 0.0},
      {"US surface 100 ft, typed 90", us_surface, "90", false, 10.0},
      {"US surface 100 ft, typed 101", us_surface, "101", true, 2.0},
  };
  for (const WaterCase& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " \"" + c.text + "\"");
    Json doc = model::example_project("driven");
    c.project(doc);
    MainWindow w(doc);
    FoundationDialog d(w, "geometry");
    d.show();
    testing::water_depth_edit(d)->setText(QString::fromStdString(c.text));
    emit testing::water_depth_edit(d)->editingFinished();
    EXPECT_EQ(field_marked(testing::water_depth_edit(d)), c.marked);
    EXPECT_NEAR(d.draft["water"]["depth"].get<double>(), c.depth, 1e-12);
    if (c.marked) {
      testing::ok_button(d)->click();
      EXPECT_TRUE(
          testing::refusal_line(d)->text().startsWith(FoundationDialog::MARKED + " Water table"))
          << testing::refusal_line(d)->text().toStdString();
    }
    d.reject();
  }
}

TEST(GeometryEdges, UsSurfaceLabelAndShownElevation) {
  testing::qt_app();
  Json doc = model::example_project("driven");
  doc["options"]["units"] = "US";
  doc["options"]["use_elevation"] = true;
  doc["options"]["surface_elevation"] = 30.48;
  MainWindow w(doc);
  FoundationDialog d(w, "geometry");
  EXPECT_EQ(d.water_surface(), 99.99999999999999);
  EXPECT_EQ(testing::water_depth_label(d)->text(), "Water table elevation (\u2264\u00a0100)");
  EXPECT_EQ(testing::water_depth_edit(d)->text(), QString::fromStdString(fmt_num(d.water_shown())));
  EXPECT_EQ(testing::water_unit_label(d)->text(), "ft");
}

TEST(GeometryEdges, TheFilledTextKeepsTheExactDepth) {
  testing::qt_app();
  const bool comma = testing::comma_locale();
  const double exact = 2.1234567;
  Json doc = model::example_project("driven");
  doc["water"]["depth"] = exact;
  MainWindow w(doc);
  FoundationDialog d(w, "geometry");
  d.show();
  const QString filled = local("2.12346", comma);  // six digits
  ASSERT_EQ(testing::water_depth_edit(d)->text(), filled);

  // Left alone and tabbed through: not a digit of the depth moves.
  emit testing::water_depth_edit(d)->editingFinished();
  EXPECT_EQ(d.draft["water"]["depth"].get<double>(), exact);
  EXPECT_TRUE(base::value_equals(d.draft, model::convert(w.project(), d.system)));
  testing::water_depth_edit(d)->setText(filled + "0");  // the same number, another text
  EXPECT_EQ(d.draft["water"]["depth"].get<double>(), 2.12346);
  // Another value, then the filled text again: the exact depth comes back.
  testing::water_depth_edit(d)->setText("5");
  EXPECT_EQ(d.draft["water"]["depth"].get<double>(), 5.0);
  testing::water_depth_edit(d)->setText(filled);
  emit testing::water_depth_edit(d)->editingFinished();
  EXPECT_EQ(d.draft["water"]["depth"].get<double>(), exact);
  EXPECT_FALSE(field_marked(testing::water_depth_edit(d)));

  // Off: the depth and the text stay, the mark goes.
  testing::water_depth_edit(d)->setText("");
  ASSERT_TRUE(field_marked(testing::water_depth_edit(d)));
  testing::no_water_check(d)->click();
  EXPECT_EQ(d.draft["water"]["enabled"], false);
  EXPECT_FALSE(testing::water_depth_edit(d)->isEnabled());
  EXPECT_FALSE(field_marked(testing::water_depth_edit(d)));
  EXPECT_EQ(d.draft["water"]["depth"].get<double>(), exact);
  // On with an emptied field: refilled from the stored depth, nothing written.
  testing::no_water_check(d)->click();
  EXPECT_EQ(d.draft["water"]["enabled"], true);
  EXPECT_TRUE(testing::water_depth_edit(d)->isEnabled());
  EXPECT_EQ(testing::water_depth_edit(d)->text(), filled);
  EXPECT_EQ(d.draft["water"]["depth"].get<double>(), exact);
  // On with a typed text: that text is committed.
  testing::no_water_check(d)->click();
  testing::water_depth_edit(d)->setText(
      "7");  // typed while off: the field is disabled, the text still commits
  testing::water_depth_edit(d)->setText("6");
  testing::no_water_check(d)->click();
  EXPECT_EQ(d.draft["water"]["depth"].get<double>(), 6.0);
  testing::ok_button(d)->click();
  EXPECT_EQ(w.project()["water"]["depth"].get<double>(), 6.0);
  EXPECT_EQ(w.project()["water"]["enabled"], true);
}

TEST(GeometryEdges, AssignDetailsFollowTheDecimalSeparator) {
  testing::qt_app();
  const bool comma = testing::comma_locale();
  MainWindow w(driven_with_layers({2.5, 4}));
  FoundationDialog d(w, "assign");
  EXPECT_EQ(row_text(testing::assignment_table(d), 0),
            local("L1, Layer 1, z 0.00\u20132.50 m, Soft clay", comma));
  EXPECT_EQ(row_text(testing::assignment_table(d), 1),
            local("L2, Layer 2, z 2.50\u20136.50 m, Soft clay", comma));
  MainWindow driven(model::example_project("driven"));
  FoundationDialog e(driven, "assign");
  EXPECT_EQ(testing::assignment_table(e)->item(0, 2)->text(), local("z 0.00\u20138.00 m", comma));
  // A project without materials offers only the empty choice.
  Json doc = model::example_project("driven");
  doc["materials"] = Json::array();
  MainWindow bare(doc);
  FoundationDialog f(bare, "assign");
  auto* list = qobject_cast<QComboBox*>(testing::assignment_table(f)->cellWidget(0, 3));
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->count(), 1);
  EXPECT_EQ(list->currentText(), "\u2014 not assigned \u2014");
}

}  // namespace
}  // namespace tarvex::ui
