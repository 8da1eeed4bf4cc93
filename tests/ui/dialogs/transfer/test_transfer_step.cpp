// The Load Transfer step on a real main window: the automatic models page by
// installation, mode and transfer basis, the tabs that follow the two source
// choices, the manual shaft table with its rows and curve editors, the tip
// curve editor and its summary, and the findings that keep the step open.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardItemModel>
#include <QTabWidget>
#include <functional>
#include <string>
#include <vector>

#include <qcustomplot.h>
#include <QDialogButtonBox>
#include <QLabel>
#include "model/examples.h"
#include "ui/dialogs/curves/curve_input_dialog.h"
#include "ui/dialogs/curves/curves_support.h"
#include "ui/dialogs/steps/step_widgets.h"
#include "ui/dialogs/workflow/workflow_dialog.h"
#include "ui/kit/common/descendants.h"
#include "ui/kit/widgets/bound_form.h"
#include "ui/kit/widgets/input_table.h"
#include "ui/window/main_window/main_window.h"
#include "ui/window/window/window_fixture.h"
#include "ui/window/window_files_run/run_fixture.h"

namespace tarvex::ui {
namespace {

using base::Json;
using testing::type_in_cell;
using testing::with_editor;

const char* const USACE_TIP = "Needs Capacity + Settlement mode with USACE as the transfer basis.";
const char* const DRILLED = "Drilled shaft \u00b7 Reese & O\u2019Neill (1987), clay / sand";
const char* const COMBINED_NOTE =
    "Combined mode uses the capacity reference for resistance levels.";
const char* const SETTLEMENT_NOTE =
    "Settlement mode uses each soil's unit shaft and tip resistance (Soil Parameters \u2192 Axial "
    "Parameters \u2192 Transfer).";
const char* const USACE_CAPTION =
    "USACE needs Capacity + Settlement mode with USACE as the reference method; the clay / sand "
    "choices then do not apply.";
const QString TIP_TAIL = " point(s) defined. Q is the total force at the pile tip.";

Json curve(const char* name, double depth, Json points) {
  return Json{{"id", "0123456789ab"}, {"name", name}, {"depth", depth}, {"points", points}};
}

Json pt(double movement, double resistance) {
  return Json{{"movement", movement}, {"resistance", resistance}};
}

QStringList label_texts(QWidget& d) {
  QStringList out;
  for (auto* l : d.findChildren<QLabel*>()) out << l->text();
  return out;
}

// The bound form that holds key, or null.
BoundForm* form_of(QWidget& d, const char* key) {
  for (auto* w : d.findChildren<QWidget*>())
    if (auto* f = dynamic_cast<BoundForm*>(w); f && f->editors.value(key)) return f;
  return nullptr;
}

class TransferStep : public testing::WindowTest {
 protected:
  WorkflowDialog& open(MainWindow& w) {
    auto* d = dynamic_cast<WorkflowDialog*>(w.open_step("transfer"));
    EXPECT_NE(d, nullptr);
    return *d;
  }
  QComboBox* choice(WorkflowDialog& d, const char* key) {
    return d.findChild<QComboBox*>(QString("input_") + key);
  }
  QTabWidget* tabs(WorkflowDialog& d) { return d.findChild<QTabWidget*>("transfer_tabs"); }
  std::vector<bool> shown_tabs(WorkflowDialog& d) {
    QTabWidget* t = tabs(d);
    return {t->isTabVisible(0), t->isTabVisible(1), t->isTabVisible(2)};
  }
  void ok(WorkflowDialog& d) {
    QTest::mouseClick(d.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok),
                      Qt::LeftButton);
  }
  // The Edit t-z… button of a shaft table row.
  QPushButton* points_button(WorkflowDialog& d, int row) {
    return qobject_cast<QPushButton*>(named<InputTable>(d, "shaft_table")->t->cellWidget(row, 2));
  }
  bool edit_row(WorkflowDialog& d, int row, const std::function<void(CurveInputDialog&)>& act) {
    return with_editor(
        &d, [&] { QTest::mouseClick(points_button(d, row), Qt::LeftButton); }, act);
  }
  bool edit_tip(WorkflowDialog& d, const std::function<void(CurveInputDialog&)>& act) {
    return with_editor(
        &d, [&] { QTest::mouseClick(d.findChild<QPushButton*>("EditTipCurve"), Qt::LeftButton); },
        act);
  }
  static void press_ok(CurveInputDialog& e) {
    QTest::mouseClick(e.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok),
                      Qt::LeftButton);
  }
};

TEST_F(TransferStep, TheAutomaticModelsPageFollowsInstallationModeAndBasis) {
  struct Case {
    const char* name;
    const char* example;
    const char* mode;
    const char* reference;
    const char* method;  // stored; empty: as the example has it
    bool model_form;
    bool usace_enabled;
    QString usace_tip;
    bool clay_sand_shown;
    const char* note;  // nullptr: no mode note
  };
  const Case cases[] = {
      {"drilled, settlement", "drilled", "settlement", "API", "", false, false, "", false,
       SETTLEMENT_NOTE},
      {"drilled, combined", "drilled", "combined", "USACE", "", false, false, "", false,
       COMBINED_NOTE},
      {"combined with USACE basis", "driven", "combined", "USACE", "Soil models", true, true, "",
       true, COMBINED_NOTE},
      {"combined with API basis", "driven", "combined", "API", "Soil models", true, false,
       USACE_TIP, true, COMBINED_NOTE},
      {"settlement with USACE basis", "driven", "settlement", "USACE", "Soil models", true, false,
       USACE_TIP, true, SETTLEMENT_NOTE},
      {"stored USACE, not available", "driven", "settlement", "API", "USACE", true, true, USACE_TIP,
       false, SETTLEMENT_NOTE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Json p = model::example_project(c.example);
    p["options"]["mode"] = c.mode;
    p["capacity"]["reference"] = c.reference;
    if (*c.method) p["transfer"]["method"] = c.method;
    MainWindow w(p);
    WorkflowDialog& d = open(w);
    EXPECT_EQ(d.windowTitle(), "Load Transfer");
    EXPECT_EQ(d.size(), QSize(720, 740));
    const QStringList labels = label_texts(d);
    EXPECT_EQ(labels.contains(DRILLED), !c.model_form);
    EXPECT_EQ(labels.contains(USACE_CAPTION), c.model_form);
    EXPECT_TRUE(labels.contains(c.note));
    EXPECT_EQ(labels.contains(c.note == COMBINED_NOTE ? SETTLEMENT_NOTE : COMBINED_NOTE), false);
    QComboBox* method = choice(d, "method");
    ASSERT_EQ(method != nullptr, c.model_form);
    EXPECT_EQ(choice(d, "clay_model") != nullptr, c.model_form);
    EXPECT_EQ(descendants<GuideSlot>(d).size(), 1u);
    ASSERT_NE(d.findChild<QCheckBox*>("ShowVisualGuide"), nullptr);
    if (!method) {
      EXPECT_EQ(d.step_draft()["transfer"], w.project()["transfer"]);  // left as stored
      d.reject();
      continue;
    }
    auto* items = qobject_cast<QStandardItemModel*>(method->model());
    ASSERT_EQ(method->itemText(1), "USACE");
    EXPECT_EQ(items->item(1)->isEnabled(), c.usace_enabled);
    EXPECT_EQ(method->itemData(1, Qt::ToolTipRole).toString(), c.usace_tip);
    EXPECT_EQ(method->currentText(), c.method);
    BoundForm* models = form_of(d, "clay_model");
    EXPECT_EQ(models->field_labels().value("clay_model")->isHidden(), !c.clay_sand_shown);
    EXPECT_EQ(models->field_labels().value("sand_model")->isHidden(), !c.clay_sand_shown);
    EXPECT_EQ(choice(d, "clay_model")->isVisibleTo(&d), c.clay_sand_shown);
    d.reject();
  }
}

TEST_F(TransferStep, AStoredUsaceCanBeLeftAndPickedAgain) {
  Json p = model::example_project("driven");
  p["options"]["mode"] = "settlement";
  p["transfer"]["method"] = "USACE";
  MainWindow w(p);
  WorkflowDialog& d = open(w);
  BoundForm* models = form_of(d, "clay_model");
  QComboBox* method = choice(d, "method");
  method->setCurrentText("Soil models");
  EXPECT_EQ(d.step_draft()["transfer"]["method"], "Soil models");
  EXPECT_FALSE(models->field_labels().value("clay_model")->isHidden());
  EXPECT_FALSE(models->field_labels().value("sand_model")->isHidden());
  method->setCurrentText("USACE");
  EXPECT_EQ(d.step_draft()["transfer"]["method"], "USACE");
  EXPECT_TRUE(models->field_labels().value("clay_model")->isHidden());
  d.reject();
}

TEST_F(TransferStep, TabsFollowTheSourcesAndSwitchingKeepsTheCurves) {
  Json p = model::example_project("driven");
  p["transfer"]["shaft_curves"] = Json::array({curve("Clay", 2.0, Json::array({pt(0, 0)}))});
  p["transfer"]["tip_points"] = Json::array({pt(0, 0), pt(0.01, 400)});
  MainWindow w(p);
  WorkflowDialog& d = open(w);
  EXPECT_EQ(tabs(d)->tabText(0), "Automatic models");
  EXPECT_EQ(tabs(d)->tabText(1), "Manual shaft t-z");
  EXPECT_EQ(tabs(d)->tabText(2), "Manual tip Q-w");
  const Json curves = d.step_draft()["transfer"]["shaft_curves"];
  const Json tip = d.step_draft()["transfer"]["tip_points"];
  struct Case {
    const char* shaft;
    const char* tip;
    std::vector<bool> shown;
  };
  for (const Case& c : {Case{"Manual", "Automatic", {true, true, false}},
                        Case{"Manual", "Manual", {false, true, true}},
                        Case{"Automatic", "Manual", {true, false, true}},
                        Case{"Automatic", "Automatic", {true, false, false}}}) {
    SCOPED_TRACE(std::string(c.shaft) + " / " + c.tip);
    choice(d, "shaft_source")->setCurrentText(c.shaft);
    choice(d, "tip_source")->setCurrentText(c.tip);
    EXPECT_EQ(d.step_draft()["transfer"]["shaft_source"], c.shaft);
    EXPECT_EQ(d.step_draft()["transfer"]["tip_source"], c.tip);
    EXPECT_EQ(shown_tabs(d), c.shown);
    EXPECT_EQ(d.step_draft()["transfer"]["shaft_curves"], curves);
    EXPECT_EQ(d.step_draft()["transfer"]["tip_points"], tip);
  }
  EXPECT_EQ(named<InputTable>(d, "shaft_table")->t->rowCount(), 1);
  d.reject();
}

TEST_F(TransferStep, TwoNewRowsAtGroundLevelMustBeOrderedBeforeOk) {
  Json p = model::example_project("driven");
  p["transfer"]["shaft_source"] = "Manual";
  MainWindow w(p);
  const Json before = w.project();
  WorkflowDialog& d = open(w);
  EXPECT_EQ(named<InputTable>(d, "shaft_table")->label_header(),
            (QStringList{"Curve", "Depth (m)", "Points"}));
  named<InputTable>(d, "shaft_table")->add_row();
  named<InputTable>(d, "shaft_table")->add_row();
  const Json& rows = d.step_draft()["transfer"]["shaft_curves"];
  ASSERT_EQ(rows.size(), 2u);
  const QRegularExpression hex12("^[0-9a-f]{12}$");
  for (const Json& r : rows) {
    EXPECT_EQ(r["name"], "Shaft curve");
    EXPECT_EQ(r["depth"], 0.0);
    EXPECT_EQ(r["points"], Json::array());
    EXPECT_TRUE(hex12.match(QString::fromStdString(r["id"].get<std::string>())).hasMatch());
  }
  EXPECT_NE(rows[0]["id"], rows[1]["id"]);
  EXPECT_EQ(points_button(d, 1)->text(), "Edit t-z\u2026");
  EXPECT_EQ(named<InputTable>(d, "shaft_table")->t->item(1, 0)->text(), "Shaft curve");

  ok(d);
  EXPECT_TRUE(d.isVisible());
  EXPECT_EQ(d.findChild<QLabel*>("ErrorText")->text(),
            "Shaft curve depths: values must be strictly increasing and nonnegative.");
  QLineEdit* cell = type_in_cell(&d, named<InputTable>(d, "shaft_table")->t, 1, 1, "5");
  ASSERT_NE(cell, nullptr);
  QTest::keyClick(cell, Qt::Key_Tab);
  EXPECT_EQ(d.step_draft()["transfer"]["shaft_curves"][1]["depth"], 5.0);
  ok(d);
  EXPECT_TRUE(d.isVisible());
  // The depths pass now; the curves' own points come next.
  EXPECT_EQ(d.findChild<QLabel*>("ErrorText")->text(),
            "Shaft curve: define at least two curve points.");
  EXPECT_EQ(w.project(), before);
  d.reject();
}

TEST_F(TransferStep, TheDepthColumnFollowsTheElevationOption) {
  struct Case {
    bool elevations;
    QString header;
    double new_depth;
    bool negative_valid;
    QString finding;
  };
  for (const Case& c :
       {Case{true, "Elevation (m)", 100.0, true,
             "Shaft curve elevations: elevations must strictly decrease downward and lie at or "
             "below the soil surface (elevation 100 m)."},
        Case{false, "Depth (m)", 0.0, false,
             "Shaft curve depths: values must be strictly increasing and nonnegative."}}) {
    SCOPED_TRACE(c.header.toStdString());
    Json p = model::example_project("driven");
    p["options"]["use_elevation"] = c.elevations;
    p["options"]["surface_elevation"] = 100.0;
    p["transfer"]["shaft_source"] = "Manual";
    MainWindow w(p);
    WorkflowDialog& d = open(w);
    EXPECT_EQ(named<InputTable>(d, "shaft_table")->label_header()[1], c.header);
    named<InputTable>(d, "shaft_table")->add_row();
    named<InputTable>(d, "shaft_table")->add_row();
    EXPECT_EQ(d.step_draft()["transfer"]["shaft_curves"][0]["depth"], c.new_depth);
    EXPECT_EQ(named<InputTable>(d, "shaft_table")->t->item(1, 1)->text(),
              QString::number(c.new_depth));
    ok(d);
    EXPECT_EQ(d.findChild<QLabel*>("ErrorText")->text(), c.finding);

    tabs(d)->setCurrentIndex(1);
    QLineEdit* cell = type_in_cell(&d, named<InputTable>(d, "shaft_table")->t, 1, 1, "-3");
    ASSERT_NE(cell, nullptr);
    QTest::keyClick(cell, Qt::Key_Tab);
    EXPECT_EQ(named<InputTable>(d, "shaft_table")->valid(), c.negative_valid);
    EXPECT_EQ(d.step_draft()["transfer"]["shaft_curves"][1]["depth"],
              c.negative_valid ? -3.0 : c.new_depth);
    ok(d);
    EXPECT_TRUE(d.isVisible());
    if (!c.negative_valid) {
      EXPECT_TRUE(d.findChild<QLabel*>("ErrorText")->text().startsWith(QString(INVALID_INPUT_TEXT) + " "));
    }
    d.reject();
  }
}

TEST_F(TransferStep, TheTipEditorReplacesThePointsAndTheSummary) {
  Json p = model::example_project("driven");
  p["options"]["units"] = "US";
  p["transfer"]["tip_source"] = "Manual";
  MainWindow w(p);
  WorkflowDialog& d = open(w);
  EXPECT_EQ(part<QLabel>(d, "tip_summary")->text(), "0" + TIP_TAIL);
  ASSERT_TRUE(edit_tip(d, [](CurveInputDialog& e) {
    EXPECT_EQ(e.windowTitle(), "Tip Load-transfer Curve Q-w");
    EXPECT_EQ(named<InputTable>(e, "curve_table")->label_header(),
              (QStringList{"Tip Movement w (in)", "Tip Force Q (kip)"}));
    EXPECT_EQ(named<BoundForm>(e, "curve_form"), nullptr);
    named<InputTable>(e, "curve_table")->add_row();
    EXPECT_EQ(e.rows, Json::array({pt(0.0, 0.0)}));
    named<InputTable>(e, "curve_table")->add_row();
    e.reject();  // Cancel keeps the old points
  }));
  EXPECT_EQ(d.step_draft()["transfer"]["tip_points"], Json::array());
  EXPECT_EQ(part<QLabel>(d, "tip_summary")->text(), "0" + TIP_TAIL);

  ASSERT_TRUE(edit_tip(d, [](CurveInputDialog& e) {
    named<InputTable>(e, "curve_table")->add_row();
    QLineEdit* cell =
        type_in_cell(&e, named<InputTable>(e, "curve_table")->t, 0, 1, "-1");  // no negative force
    ASSERT_NE(cell, nullptr);
    QTest::keyClick(cell, Qt::Key_Tab);
    press_ok(e);
    EXPECT_TRUE(e.isVisible());
    cell = type_in_cell(&e, named<InputTable>(e, "curve_table")->t, 0, 1, "90");
    ASSERT_NE(cell, nullptr);
    QTest::keyClick(cell, Qt::Key_Tab);
    press_ok(e);
    EXPECT_FALSE(e.isVisible());
  }));
  EXPECT_EQ(d.step_draft()["transfer"]["tip_points"], Json::array({pt(0.0, 90.0)}));
  EXPECT_EQ(part<QLabel>(d, "tip_summary")->text(), "1" + TIP_TAIL);
  ok(d);
  EXPECT_EQ(d.findChild<QLabel*>("ErrorText")->text(),
            "Tip Q-w: define at least two curve points.");
  d.reject();
}

TEST_F(TransferStep, RenamingACurveLandsOnOkOnly) {
  Json p = model::example_project("driven");
  p["transfer"]["shaft_source"] = "Manual";
  p["transfer"]["shaft_curves"] =
      Json::array({curve("Clay", 2.0, Json::array({pt(0, 0), pt(0.005, 40)}))});
  MainWindow w(p);
  WorkflowDialog& d = open(w);
  tabs(d)->setCurrentIndex(1);
  const auto rename = [](const char* name, bool accept) {
    return [name, accept](CurveInputDialog& e) {
      EXPECT_EQ(e.windowTitle(), "Shaft Load-transfer Curve t-z");
      EXPECT_EQ(named<InputTable>(e, "curve_table")->label_header(),
                (QStringList{"Movement z (mm)", "Unit Friction t (kPa)"}));
      ASSERT_NE(named<BoundForm>(e, "curve_form"), nullptr);
      EXPECT_EQ(named<BoundForm>(e, "curve_form")->field_labels().value("name")->text(),
                "Curve name:");
      EXPECT_EQ(named<BoundForm>(e, "curve_form")->field_labels().value("depth")->text(),
                "Depth below ground:");
      auto* edit = e.findChild<QLineEdit*>("input_name");
      ASSERT_NE(edit, nullptr);
      edit->selectAll();
      QTest::keyClicks(edit, name);
      named<InputTable>(e, "curve_table")->add_row();
      if (accept) press_ok(e);
      else e.reject();
    };
  };
  const Json stored = d.step_draft()["transfer"]["shaft_curves"][0];
  ASSERT_TRUE(edit_row(d, 0, rename("Soft clay", false)));
  EXPECT_EQ(named<InputTable>(d, "shaft_table")->t->item(0, 0)->text(), "Clay");
  EXPECT_EQ(d.step_draft()["transfer"]["shaft_curves"][0], stored);

  ASSERT_TRUE(edit_row(d, 0, rename("Soft clay", true)));
  EXPECT_EQ(named<InputTable>(d, "shaft_table")->t->item(0, 0)->text(), "Soft clay");
  const Json& edited = d.step_draft()["transfer"]["shaft_curves"][0];
  EXPECT_EQ(edited["name"], "Soft clay");
  EXPECT_EQ(edited["id"], stored["id"]);
  EXPECT_EQ(edited["depth"], 2.0);
  // The stored points are in display units: 0.005 m shows as 5 mm.
  EXPECT_EQ(edited["points"], Json::array({pt(0, 0), pt(5.0, 40), pt(0, 0)}));
  // The row's button opens the row's curve after the refill too.
  ASSERT_TRUE(edit_row(d, 0, [](CurveInputDialog& e) {
    EXPECT_EQ(e.data["name"], "Soft clay");
    EXPECT_EQ(e.rows.size(), 3u);
    e.reject();
  }));
  d.reject();
}

TEST_F(TransferStep, TheCurveEditorDepthFieldFollowsTheElevationOption) {
  struct Case {
    bool elevations;
    const char* label;
    const char* typed;
    bool accepted;
  };
  for (const Case& c :
       {Case{true, "Elevation:", "-4", true}, Case{false, "Depth below ground:", "-4", false}}) {
    SCOPED_TRACE(c.label);
    Json p = model::example_project("driven");
    p["options"]["use_elevation"] = c.elevations;
    p["transfer"]["shaft_source"] = "Manual";
    p["transfer"]["shaft_curves"] = Json::array({curve("Clay", 2.0, Json::array())});
    MainWindow w(p);
    WorkflowDialog& d = open(w);
    tabs(d)->setCurrentIndex(1);
    ASSERT_TRUE(edit_row(d, 0, [&](CurveInputDialog& e) {
      EXPECT_EQ(named<BoundForm>(e, "curve_form")->field_labels().value("depth")->text(), c.label);
      auto* depth = e.findChild<QLineEdit*>("input_depth");
      ASSERT_NE(depth, nullptr);
      depth->selectAll();
      QTest::keyClicks(depth, c.typed);
      press_ok(e);
      EXPECT_EQ(e.isVisible(), !c.accepted);
    }));
    EXPECT_EQ(d.step_draft()["transfer"]["shaft_curves"][0]["depth"], c.accepted ? -4.0 : 2.0);
    d.reject();
  }
}

TEST_F(TransferStep, OnePointFailsWhileManualAndPassesWhenAutomatic) {
  Json p = model::example_project("driven");
  p["transfer"]["shaft_source"] = "Manual";
  p["transfer"]["tip_source"] = "Manual";
  p["transfer"]["tip_points"] = Json::array({pt(0, 0), pt(0.01, 300)});
  p["transfer"]["shaft_curves"] = Json::array({curve("Shaft curve", 0.0, Json::array({pt(0, 0)}))});
  MainWindow w(p);
  WorkflowDialog& d = open(w);
  choice(d, "tip_source")->setCurrentText("Automatic");
  ok(d);
  EXPECT_TRUE(d.isVisible());
  EXPECT_EQ(d.findChild<QLabel*>("ErrorText")->text(),
            "Shaft curve: define at least two curve points.");
  choice(d, "shaft_source")->setCurrentText("Automatic");
  ok(d);
  EXPECT_FALSE(d.isVisible()) << d.findChild<QLabel*>("ErrorText")->text().toStdString();
  EXPECT_EQ(w.project()["transfer"]["shaft_source"], "Automatic");
  EXPECT_EQ(w.project()["transfer"]["shaft_curves"], p["transfer"]["shaft_curves"]);
  EXPECT_EQ(w.document().undo_stack().size(), 1u);
}

// A name with markup is quoted as written, never drawn as rich text.
TEST_F(TransferStep, FindingsQuoteCurveNamesAsPlainText) {
  Json p = model::example_project("driven");
  p["transfer"]["shaft_curves"] =
      Json::array({curve("<b>Clay</b> & sand", 1.0, Json::array({pt(0, 0)}))});
  MainWindow w(p);
  WorkflowDialog& d = open(w);
  choice(d, "shaft_source")->setCurrentText("Manual");
  ok(d);
  EXPECT_EQ(d.findChild<QLabel*>("ErrorText")->textFormat(), Qt::PlainText);
  EXPECT_EQ(d.findChild<QLabel*>("ErrorText")->text(),
            "<b>Clay</b> & sand: define at least two curve points.");
  EXPECT_EQ(named<InputTable>(d, "shaft_table")->t->item(0, 0)->text(), "<b>Clay</b> & sand");
  d.reject();
}

TEST_F(TransferStep, AManualShaftWithoutCurvesIsRefused) {
  MainWindow w(model::example_project("driven"));
  WorkflowDialog& d = open(w);
  choice(d, "shaft_source")->setCurrentText("Manual");
  ok(d);
  EXPECT_EQ(d.findChild<QLabel*>("ErrorText")->text(), "Define a manual shaft t-z curve.");
  named<InputTable>(d, "shaft_table")->add_row();
  ok(d);
  EXPECT_EQ(d.findChild<QLabel*>("ErrorText")->text(),
            "Shaft curve: define at least two curve points.");
  d.reject();
}

TEST_F(TransferStep, OkAtOnceHandsNothingToTheWindow) {
  for (const char* example : {"driven", "drilled"}) {
    SCOPED_TRACE(example);
    MainWindow w(model::example_project(example));
    const Json before = w.project();
    const std::size_t entries = history().size();
    WorkflowDialog& d = open(w);
    ok(d);
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_TRUE(w.document().undo_stack().empty());
    EXPECT_EQ(w.project(), before);
    EXPECT_EQ(history().size(), entries);
  }
}

// A new user's round: a manual shaft curve pasted into its editor, OK twice,
// an analysis with F9 that reads it, then Undo brings the automatic curves back.
TEST_F(TransferStep, ManualCurveThenRunThenUndo) {
  MainWindow w(model::example_project("driven"));
  w.show();
  const Json opened = w.project();
  WorkflowDialog& d = open(w);
  choice(d, "shaft_source")->setCurrentText("Manual");
  ASSERT_TRUE(tabs(d)->isTabVisible(1));
  tabs(d)->setCurrentIndex(1);
  QTest::mouseClick(named<InputTable>(d, "shaft_table")->action_buttons().value("Add Row"),
                    Qt::LeftButton);
  QGuiApplication::clipboard()->setText("0\t0\n5\t40\n");
  ASSERT_TRUE(edit_row(d, 0, [](CurveInputDialog& e) {
    for (auto* b : e.findChildren<QPushButton*>())
      if (b->text() == "Paste from clipboard") QTest::mouseClick(b, Qt::LeftButton);
    EXPECT_EQ(e.rows, Json::array({pt(0, 0), pt(5, 40)}));
    press_ok(e);
  }));
  ok(d);
  ASSERT_FALSE(d.isVisible()) << d.findChild<QLabel*>("ErrorText")->text().toStdString();
  const Json& manual = w.project()["transfer"]["shaft_curves"];
  ASSERT_EQ(manual.size(), 1u);
  EXPECT_EQ(manual[0]["points"], Json::array({pt(0, 0), pt(0.005, 40)}));  // stored in m
  EXPECT_EQ(w.document().undo_stack().size(), 1u);

  QApplication::setActiveWindow(&w);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
  QTest::keyClick(&w, Qt::Key_F9);
  ASSERT_TRUE(testing::wait_for_run_end(w));
  EXPECT_NE(w.current_results(), nullptr);
  if (w.current_dialog() && w.current_dialog()->isVisible()) w.current_dialog()->reject();
  w.undo();
  EXPECT_EQ(w.project(), opened);
}

}  // namespace
}  // namespace tarvex::ui
