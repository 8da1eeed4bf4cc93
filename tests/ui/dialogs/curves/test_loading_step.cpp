// The Loading step on a real main window: the Direction choices, the load
// table's columns and the loading guide following Direction and Control, new
// load case names, the soil-movement tab and its plot, units, the splitter,
// and the findings that keep the step open.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QSplitter>
#include <QSplitterHandle>
#include <QTabWidget>
#include <string>
#include <vector>

#include <qcustomplot.h>
#include <QDialogButtonBox>
#include <QLabel>
#include "curves_support.h"
#include "model/examples.h"
#include "ui/dialogs/curves/curve_input_dialog.h"
#include "ui/dialogs/steps/step_widgets.h"
#include "ui/dialogs/workflow/workflow_dialog.h"
#include "ui/kit/common/descendants.h"
#include "ui/kit/common/resources.h"
#include "ui/kit/widgets/bound_form.h"
#include "ui/kit/widgets/guide_slot.h"
#include "ui/kit/widgets/input_table.h"
#include "ui/window/main_window/main_window.h"
#include "ui/window/window/window_fixture.h"

namespace tarvex::ui {
namespace {

using base::Json;
using testing::drawn_points;
using testing::type_in_cell;
using testing::with_editor;

// Both values are in the project's stored units, metres, whatever the table or plot displays.
Json load_point(double depth, double movement) {
  return Json{{"depth", depth}, {"movement", movement}};
}

// Keeps the order of the list, so the comparisons below also fail when the right choices come in
// the wrong order.
QStringList items(QComboBox* box) {
  QStringList out;
  for (int i = 0; i < box->count(); ++i) out << box->itemText(i);
  return out;
}

class LoadingStep : public testing::WindowTest {
 protected:
  // The key need not be the step's own: "settlement" also leads to the loads step, but with
  // another tab in front.
  WorkflowDialog& open(MainWindow& w, const std::string& key = "loads") {
    auto* d = dynamic_cast<WorkflowDialog*>(w.open_step(key));
    EXPECT_NE(d, nullptr);
    return *d;
  }
  // Input widgets are named "input_" plus the key of the value they edit, so "direction" finds
  // input_direction.
  QComboBox* choice(WorkflowDialog& d, const char* key) {
    return d.findChild<QComboBox*>(QString("input_") + key);
  }
  void ok(WorkflowDialog& d) {
    QTest::mouseClick(d.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok),
                      Qt::LeftButton);
  }
};

TEST_F(LoadingStep, DirectionChoicesFollowTheModeAndAStoredSigned) {
  struct Case {
    const char* mode;
    const char* stored;
    QStringList choices;
  };
  // Signed is offered in settlement mode. In combined mode it appears only when the project
  // already stores it, as in the third case; without that, the box could not show the stored
  // value.
  for (const Case& c : {Case{"combined", "Compression", {"Compression", "Uplift"}},
                        Case{"settlement", "Uplift", {"Compression", "Uplift", "Signed"}},
                        Case{"combined", "Signed", {"Compression", "Uplift", "Signed"}}}) {
    SCOPED_TRACE(std::string(c.mode) + " " + c.stored);
    Json p = model::example_project("driven");
    p["options"]["mode"] = c.mode;
    p["loading"]["direction"] = c.stored;
    MainWindow w(p);
    WorkflowDialog& d = open(w);
    EXPECT_EQ(d.windowTitle(), "Loading");
    EXPECT_EQ(items(choice(d, "direction")), c.choices);
    EXPECT_EQ(choice(d, "direction")->currentText(), c.stored);
    EXPECT_EQ(items(choice(d, "control")), (QStringList{"Head load", "Tip movement"}));
    d.reject();
  }
}

TEST_F(LoadingStep, ColumnsAndGuideFollowDirectionAndControl) {
  MainWindow w(model::example_project("driven"));
  WorkflowDialog& d = open(w);
  QTableWidget* t = named<InputTable>(d, "load_table")->t;
  // Taken before any switching, so the comparison at the end covers all four combinations.
  const Json loads = d.step_draft()["loads"];
  struct Case {
    const char* direction;
    const char* control;
    bool load_shown;
    QString context;
    QString picture;
  };
  // From one case to the next only one of the two boxes changes: control, then direction, then
  // control again. Each box must therefore update the columns and the guide by itself.
  for (const Case& c :
       {Case{"Compression", "Head load", true, "Compression \u00b7 Head load",
             "loading-compression-load"},
        Case{"Compression", "Tip movement", false, "Compression \u00b7 Tip movement",
             "loading-compression-movement"},
        Case{"Uplift", "Tip movement", false, "Uplift \u00b7 Tip movement",
             "loading-uplift-movement"},
        Case{"Uplift", "Head load", true, "Uplift \u00b7 Head load", "loading-uplift-load"}}) {
    SCOPED_TRACE(c.context.toStdString());
    choice(d, "direction")->setCurrentText(c.direction);
    choice(d, "control")->setCurrentText(c.control);
    EXPECT_EQ(d.step_draft()["loading"]["direction"], c.direction);
    EXPECT_EQ(d.step_draft()["loading"]["control"], c.control);
    // Column 0 is the load case name and stays in view. Of head load (1) and tip movement (2),
    // exactly one is shown, the one that Control selects.
    EXPECT_FALSE(t->isColumnHidden(0));
    EXPECT_EQ(t->isColumnHidden(1), !c.load_shown);
    EXPECT_EQ(t->isColumnHidden(2), c.load_shown);
    EXPECT_EQ(named<GuideSlot>(d, "load_guide")->context()->text(), c.context);
    EXPECT_EQ(named<GuideSlot>(d, "load_guide")->art()->artwork_name(), c.picture);
  }
  EXPECT_EQ(d.step_draft()["loads"], loads);  // hiding a column keeps its values
  d.reject();
}

// There is no picture of its own for this pair: the caption still says Signed while the artwork is
// the one for compression.
TEST_F(LoadingStep, SignedWithTipMovementShowsTheCompressionMovementPicture) {
  Json p = model::example_project("driven");
  p["options"]["mode"] = "settlement";
  p["loading"]["direction"] = "Signed";
  p["loading"]["control"] = "Tip movement";
  MainWindow w(p);
  WorkflowDialog& d = open(w);
  EXPECT_EQ(named<GuideSlot>(d, "load_guide")->context()->text(), "Signed \u00b7 Tip movement");
  EXPECT_EQ(named<GuideSlot>(d, "load_guide")->art()->artwork_name(),
            "loading-compression-movement");
  d.reject();
}

// Under tip-movement control the load case prescribes the tip's movement:
// the picture marks the toe with that name, never the head.
TEST_F(LoadingStep, TheMovementPicturesNameTheTipMovement) {
  MainWindow w(model::example_project("driven"));
  WorkflowDialog& d = open(w);
  choice(d, "control")->setCurrentText("Tip movement");
  for (const char* direction : {"Compression", "Uplift"}) {
    SCOPED_TRACE(direction);
    choice(d, "direction")->setCurrentText(direction);
    // The artwork name has neither folder nor extension, so both are added here to read the SVG as
    // plain text.
    QFile svg(RES() + "/guides/" + named<GuideSlot>(d, "load_guide")->art()->artwork_name() +
              ".svg");
    ASSERT_TRUE(svg.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(svg.readAll());
    // The closing tag is part of the search, so the label must end there and nothing may follow it
    // within the text element.
    EXPECT_TRUE(text.contains(">w (tip movement)</text>"));
    EXPECT_FALSE(text.contains("head movement"));
  }
  d.reject();
}

TEST_F(LoadingStep, NewLoadCasesAreNamedByTheRowCount) {
  const Json three = Json::array({Json{{"name", "A"}, {"load", 1.0}, {"tip_movement", 0.0}},
                                  Json{{"name", "B"}, {"load", 2.0}, {"tip_movement", 0.0}},
                                  Json{{"name", "C"}, {"load", 3.0}, {"tip_movement", 0.0}}});
  struct Case {
    Json loads;
    std::string name;
  };
  // The number is the row count plus one, whatever the existing names are: A, B and C give LC 4,
  // and an empty table gives LC 1.
  for (const Case& c : {Case{Json::array(), "LC 1"}, Case{three, "LC 4"}}) {
    Json p = model::example_project("driven");
    p["loads"] = c.loads;
    MainWindow w(p);
    WorkflowDialog& d = open(w);
    // In the empty table there is no cell to make current, and insert_row still has to produce the
    // first row.
    named<InputTable>(d, "load_table")->t->setCurrentCell(0, 0);
    named<InputTable>(d, "load_table")->insert_row();  // before the first row when there is one
    // Inserting puts the new case at index 0 both times. In the second case it is LC 4 although it
    // comes before the others, so the name follows the count and not the position.
    EXPECT_EQ(d.step_draft()["loads"][0],
              (Json{{"name", c.name}, {"load", 0.0}, {"tip_movement", 0.0}}));
    EXPECT_EQ(d.step_draft()["loads"].size(), c.loads.size() + 1);
    d.reject();
  }
}

TEST_F(LoadingStep, TypingAHeadLoadReachesTheProjectOnOk) {
  MainWindow w(model::example_project("driven"));
  WorkflowDialog& d = open(w);
  EXPECT_FALSE(named<InputTable>(d, "load_table")->t->verticalHeader()->isHidden());
  EXPECT_EQ(named<InputTable>(d, "load_table")->t->verticalHeader()->toolTip(), "Load case number");
  named<InputTable>(d, "load_table")->add_row();
  // The new row is the last one, and its index equals the number of cases before it was added. Its
  // name is therefore "LC " plus row + 1.
  const int row = named<InputTable>(d, "load_table")->t->rowCount() - 1;
  QLineEdit* cell = type_in_cell(&d, named<InputTable>(d, "load_table")->t, row, 1, "950");
  ASSERT_NE(cell, nullptr);
  // Tab commits the typed text into the step's draft before OK passes the draft on to the project.
  QTest::keyClick(cell, Qt::Key_Tab);
  ok(d);
  EXPECT_FALSE(d.isVisible());
  EXPECT_EQ(w.project()["loads"][row]["load"], 950.0);
  EXPECT_EQ(w.project()["loads"][row]["name"], "LC " + std::to_string(row + 1));
}

TEST_F(LoadingStep, TheSoilMovementTabFollowsDowndrag) {
  // Both runs use the same example and differ in this one option, so the project's soil-movement
  // data cannot be what shows or hides the tab.
  for (bool downdrag : {false, true}) {
    Json p = model::example_project("downdrag");
    p["options"]["downdrag"] = downdrag;
    MainWindow w(p);
    WorkflowDialog& d = open(w);
    EXPECT_EQ(d.findChild<QTabWidget*>("loading_tabs")->tabText(0), "Pile Head");
    EXPECT_EQ(d.findChild<QTabWidget*>("loading_tabs")->tabText(1), "Soil Movement");
    // The tab is hidden and disabled but not removed, so index 1 stays valid and keeps its text
    // and tooltip in both runs.
    EXPECT_EQ(d.findChild<QTabWidget*>("loading_tabs")->isTabVisible(1), downdrag);
    EXPECT_EQ(d.findChild<QTabWidget*>("loading_tabs")->isTabEnabled(1), downdrag);
    EXPECT_EQ(d.findChild<QTabWidget*>("loading_tabs")->tabToolTip(1),
              "Enable Soil Settlement / Downdrag in Program Options.");
    EXPECT_EQ(d.findChild<QTabWidget*>("loading_tabs")->currentIndex(), 0);
    d.reject();
  }
}

TEST_F(LoadingStep, OpenedForSoilMovementShowsItsTabFirst) {
  MainWindow w(model::example_project("downdrag"));
  // Asking for "settlement" opens the same step as "loads"; only the tab in front differs.
  WorkflowDialog& d = open(w, "settlement");
  EXPECT_EQ(d.step_key(), "loads");
  EXPECT_EQ(d.findChild<QTabWidget*>("loading_tabs")->currentIndex(), 1);
  d.reject();
}

TEST_F(LoadingStep, TheSoilMovementPlotDrawsTheRowsInTableOrder) {
  struct Case {
    const char* name;
    Json rows;
    QVector<QPointF> points;
  };
  // Movement is on x and depth on y, so the stored pair (depth 6, movement 0.25) is drawn at (250,
  // 6). The depths 0, 12, 6 are out of order to show that the plot does not sort them.
  for (const Case& c :
       // Stored movements in m, drawn in mm.
       {Case{"unsorted",
             Json::array({load_point(0, 0.5), load_point(12, 0), load_point(6, 0.25)}),
             {{500, 0}, {0, 12}, {250, 6}}},
        Case{"empty", Json::array(), {}},
        Case{"one point", Json::array({load_point(4, 0.125)}), {{125, 4}}}}) {
    SCOPED_TRACE(c.name);
    Json p = model::example_project("downdrag");
    p["settlement"] = c.rows;
    MainWindow w(p);
    WorkflowDialog& d = open(w);
    EXPECT_EQ(drawn_points(d.findChild<QCustomPlot*>("move_plot")), c.points);
    // An empty table leaves no plottable at all, so the name below can only be read when there are
    // points.
    EXPECT_EQ(d.findChild<QCustomPlot*>("move_plot")->plottableCount() > 0, !c.points.isEmpty());
    if (!c.points.isEmpty()) {
      EXPECT_EQ(d.findChild<QCustomPlot*>("move_plot")->plottable(0)->name(), "Soil movement");
    }
    // Starting from the empty case, this also checks that the first row brings the curve into
    // being. The new row is at depth 0 with no movement.
    named<InputTable>(d, "move_table")->add_row();
    QVector<QPointF> grown = c.points;
    grown.push_back({0, 0});
    EXPECT_EQ(drawn_points(d.findChild<QCustomPlot*>("move_plot")), grown);
    d.reject();
  }
}

TEST_F(LoadingStep, DepthOrElevationColumnAndAxis) {
  struct Case {
    bool elevations;
    QString heading;
    double new_depth;
    bool reversed;
    bool negative_valid;
  };
  // A new row starts at the ground surface, which is elevation 105 or depth 0. Depth grows
  // downwards, so its axis is reversed, and a negative depth is refused while a negative elevation
  // is valid.
  for (const Case& c : {Case{true, "Elevation (m)", 105.0, false, true},
                        Case{false, "Depth (m)", 0.0, true, false}}) {
    SCOPED_TRACE(c.heading.toStdString());
    Json p = model::example_project("downdrag");
    p["options"]["use_elevation"] = c.elevations;
    p["options"]["surface_elevation"] = 105.0;
    // With the stored rows cleared, the row added below is the only one and the whole list can be
    // compared.
    p["settlement"] = Json::array();
    MainWindow w(p);
    WorkflowDialog& d = open(w);
    EXPECT_EQ(named<InputTable>(d, "move_table")->label_header(),
              (QStringList{c.heading, "Soil Movement (mm)"}));
    EXPECT_EQ(d.findChild<QCustomPlot*>("move_plot")->yAxis->label(), c.heading);
    EXPECT_EQ(d.findChild<QCustomPlot*>("move_plot")->yAxis->rangeReversed(), c.reversed);
    // xAxis2 is the top axis in QCustomPlot, so movement is read along the ground surface and the
    // bottom axis stays hidden.
    EXPECT_TRUE(d.findChild<QCustomPlot*>("move_plot")->xAxis2->visible());
    EXPECT_FALSE(d.findChild<QCustomPlot*>("move_plot")->xAxis->visible());
    named<InputTable>(d, "move_table")->add_row();
    EXPECT_EQ(d.step_draft()["settlement"], Json::array({load_point(c.new_depth, 0.0)}));
    // The table is on the second tab, which must be in front before a cell editor can take keys.
    d.findChild<QTabWidget*>("loading_tabs")->setCurrentIndex(1);
    QLineEdit* cell = type_in_cell(&d, named<InputTable>(d, "move_table")->t, 0, 0, "-3");
    ASSERT_NE(cell, nullptr);
    QTest::keyClick(cell, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(named<InputTable>(d, "move_table")->valid(), c.negative_valid);
    d.reject();
  }
}

// Each quantity has its own US unit: kip for load, in for movement and ft for depth.
TEST_F(LoadingStep, UsUnitsInHeadingsAndPlotTitles) {
  Json p = model::example_project("downdrag");
  p["options"]["units"] = "US";
  MainWindow w(p);
  WorkflowDialog& d = open(w);
  EXPECT_EQ(named<InputTable>(d, "load_table")->label_header(),
            (QStringList{"Load case", "Head load (kip)", "Tip movement (in)"}));
  EXPECT_EQ(d.findChild<QCustomPlot*>("move_plot")->xAxis2->label(), "Soil Movement (in)");
  EXPECT_EQ(d.findChild<QCustomPlot*>("move_plot")->yAxis->label(), "Depth (ft)");
  d.reject();
}

TEST_F(LoadingStep, TheSplitterGivesTheGuideItsWholePictureAtTheFirstShowOnly) {
  MainWindow w(model::example_project("driven"));
  WorkflowDialog& d = open(w);
  QSplitter* s = d.findChild<QSplitter*>("loading_splitter");
  auto* guide = named<GuideSlot>(d, "load_guide");
  EXPECT_EQ(s->widget(0), named<InputTable>(d, "load_table"));
  EXPECT_EQ(s->widget(1), guide);
  EXPECT_FALSE(s->childrenCollapsible());
  EXPECT_EQ(s->handleWidth(), 7);
  EXPECT_EQ(s->handle(1)->toolTip(), "Drag to resize the table and illustrations.");
  // The first split is settled while the dialog is being shown, so the event loop needs a moment
  // before the sizes are read.
  QTest::qWait(30);
  // The guide gets the height its picture asks for, at most its 210 px; the
  // table, which stretches, the rest but the handle.
  const int picture = std::min(guide->sizeHint().height(), 210);
  // Makes sure that the picture asks for a real height, so the comparison below is not met by a
  // collapsed guide.
  ASSERT_GT(picture, 150);
  const QList<int> sizes = s->sizes();
  // The sizes of a QSplitter leave out the handle, so the two panes add up to its height less the
  // handle.
  EXPECT_EQ(sizes[0] + sizes[1], s->height() - s->handle(1)->height());
  EXPECT_EQ(sizes[1], picture);
  EXPECT_GE(sizes[0], named<InputTable>(d, "load_table")->minimumSizeHint().height());
  // The user drags the handle 30 px down.
  QSplitterHandle* handle = s->handle(1);
  const QPoint grip = handle->rect().center();
  QTest::mousePress(handle, Qt::LeftButton, {}, grip);
  QTest::mouseMove(handle, grip + QPoint(0, 30));
  QTest::mouseRelease(handle, Qt::LeftButton, {}, grip + QPoint(0, 30));
  const QList<int> dragged = s->sizes();
  // Moving the handle down gives the table 30 px and takes the same 30 px from the guide below it.
  EXPECT_EQ(dragged[1], picture - 30);
  // Sizing the guide again at the second show would bring back its full height and lose the user's
  // drag.
  d.hide();
  d.show();
  QTest::qWait(30);
  EXPECT_EQ(s->sizes(), dragged);
  // A case added gives the table a row more; the guide keeps the drag.
  named<InputTable>(d, "load_table")->action_buttons().value("Add Row")->click();
  // The dialog follows its rows once the event loop has run its resize, which
  // under a loaded machine can take more than a few milliseconds.
  EXPECT_TRUE(QTest::qWaitFor([&] { return s->sizes()[0] > dragged[0]; }, 3000))
      << s->sizes()[0] << " vs " << dragged[0];
  EXPECT_EQ(s->sizes()[1], dragged[1]);
  d.reject();
}

TEST_F(LoadingStep, FindingsOfLoadsAndSoilMovementKeepTheStepOpen) {
  struct Case {
    const char* name;
    std::function<void(Json&)> prepare;
    QString message;
  };
  Json two_hundred = Json::array();
  // The list is filled right up to the limit of 200, with movements from 0.001 to 0.200. It is the
  // row added in the editor that makes 201.
  for (int i = 0; i < 200; ++i) two_hundred.push_back(Json{{"movement", 0.001 * (i + 1)}});
  const std::vector<Case> cases{
      {"one soil-movement point",
       [](Json& p) { p["settlement"] = Json::array({load_point(0, 0.01)}); },
       "Define at least two soil-settlement points."},
      {"two hundred and one profiles", [&](Json& p) { p["output_movements"] = two_hundred; },
       "At most 200 additional tip-movement profiles are supported."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Json p = model::example_project("downdrag");
    c.prepare(p);
    MainWindow w(p);
    // Kept to show that a refused OK leaves the project exactly as it was, with the edit still in
    // the open step only.
    const Json before = w.project();
    WorkflowDialog& d = open(w);
    // One more tip-movement profile: an edit that brings the second case over.
    ASSERT_TRUE(with_editor(
        &d, [&] { edit_output_movements(d); },
        [](CurveInputDialog& e) {
          named<InputTable>(e, "curve_table")->add_row();
          QTest::mouseClick(e.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok),
                            Qt::LeftButton);
        }));
    ok(d);
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(d.findChild<QLabel*>("ErrorText")->text(), c.message);
    EXPECT_EQ(w.project(), before);
    d.reject();
  }
}

TEST_F(LoadingStep, AProjectChangedOutsideKeepsTheStepOpen) {
  MainWindow w(model::example_project("driven"));
  WorkflowDialog& d = open(w);
  // The project is changed behind the open step, whose draft was taken from the earlier state.
  Json changed = w.project();
  changed["loads"][0]["load"] = 640.0;
  w.apply_project(changed);
  // Gives the step an edit of its own, so OK has something to write and has to notice the
  // conflict.
  named<InputTable>(d, "load_table")->add_row();
  ok(d);
  EXPECT_TRUE(d.isVisible());
  EXPECT_EQ(d.findChild<QLabel*>("ErrorText")->text(), CHANGED_OUTSIDE_TEXT);
  // The outside value must survive; writing the older draft would have put the previous load back
  // over 640.
  EXPECT_EQ(w.project()["loads"][0]["load"], 640.0);
}

}  // namespace
}  // namespace tarvex::ui
