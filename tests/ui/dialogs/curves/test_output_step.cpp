// The Output Depths step on a real main window: the summary, the two list
// editors it opens (on copies, into the draft on OK only), the offset field
// and the findings that keep the step open.
#include <gtest/gtest.h>

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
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
#include "ui/kit/widgets/bound_form.h"
#include "ui/kit/widgets/input_table.h"
#include "ui/window/main_window/main_window.h"
#include "ui/window/window/window_fixture.h"

namespace tarvex::ui {
namespace {

using base::Json;
using testing::type_in_cell;
using testing::with_editor;

const QString SUMMARY_TAIL =
    ". Layer top, middle and bottom curves are generated automatically.";

Json depth_rows(std::initializer_list<double> depths) {
  Json rows = Json::array();
  for (double d : depths) rows.push_back(Json{{"depth", d}});
  return rows;
}

class OutputStep : public testing::WindowTest {
 protected:
  WorkflowDialog& open(MainWindow& w) {
    auto* d = dynamic_cast<WorkflowDialog*>(w.open_step("output"));
    EXPECT_NE(d, nullptr);
    return *d;
  }
  QPushButton* depths_button(WorkflowDialog& d) {
    return d.findChild<QPushButton*>("EditOutputDepths");
  }
  // Opens the depth editor through its button and hands it to act.
  bool edit_depths(WorkflowDialog& d, const std::function<void(CurveInputDialog&)>& act) {
    return with_editor(
        &d, [&] { QTest::mouseClick(depths_button(d), Qt::LeftButton); }, act);
  }
};

// The count reads as a person writes it: one depth, several depths.
TEST_F(OutputStep, TheSummaryCountsTheDepths) {
  const std::pair<Json, QString> cases[] = {
      {Json::array(), "0 additional output depths"},
      {depth_rows({2.0}), "1 additional output depth"},
      {depth_rows({2.0, 6.0, 9.0}), "3 additional output depths"},
  };
  for (const auto& [depths, count] : cases) {
    Json p = model::example_project("driven");
    p["output_depths"] = depths;
    MainWindow w(p);
    WorkflowDialog& d = open(w);
    EXPECT_EQ(part<QLabel>(d, "output_summary")->text(), count + SUMMARY_TAIL);
    EXPECT_EQ(depths_button(d)->text(), "  Output Depths of t-z Curves\u2026");
    EXPECT_EQ(d.windowTitle(), "Output Depths");
    EXPECT_EQ(descendants<GuideSlot>(d).size(), 1u);
    d.reject();
  }
}

TEST_F(OutputStep, TheDepthColumnFollowsTheElevationOption) {
  struct Case {
    bool elevations;
    QString header;
    double new_row;
    bool negative_valid;
    QString note;
  };
  for (const Case& c :
       {Case{true, "Elevation (m)", 100.0, true,
             "Elevations follow the soil-surface elevation of Program Options. Edit the pile "
             "position in Pile Sections."},
        Case{false, "Depth (m)", 0.0, false,
             "Depths are measured below ground. Edit the pile position in Pile Sections."}}) {
    SCOPED_TRACE(c.header.toStdString());
    Json p = model::example_project("driven");
    p["options"]["use_elevation"] = c.elevations;
    p["options"]["surface_elevation"] = 100.0;
    p["output_depths"] = Json::array();
    MainWindow w(p);
    WorkflowDialog& d = open(w);
    bool noted = false;
    for (auto* l : d.findChildren<QLabel*>()) noted = noted || l->text() == c.note;
    EXPECT_TRUE(noted);
    const bool ran = edit_depths(d, [&](CurveInputDialog& e) {
      EXPECT_EQ(e.windowTitle(), "Output Depths of t-z Curves");
      EXPECT_EQ(named<InputTable>(e, "curve_table")->label_header(), QStringList{c.header});
      EXPECT_EQ(e.findChild<QCustomPlot*>("curve_plot"), nullptr);
      // 300 px wide unless the clipboard buttons' texts need more.
      EXPECT_EQ(e.height(), 380);
      EXPECT_GE(e.width(), 300);
      named<InputTable>(e, "curve_table")->add_row();
      EXPECT_EQ(e.rows, Json::array({Json{{"depth", c.new_row}}}));
      QLineEdit* cell = type_in_cell(&e, named<InputTable>(e, "curve_table")->t, 0, 0, "-1");
      ASSERT_NE(cell, nullptr);
      QTest::keyClick(cell, Qt::Key_Return);
      QCoreApplication::processEvents();
      EXPECT_EQ(named<InputTable>(e, "curve_table")->valid(), c.negative_valid);
      e.reject();
    });
    EXPECT_TRUE(ran);
    EXPECT_EQ(d.step_draft()["output_depths"], Json::array());
    d.reject();
  }
}

TEST_F(OutputStep, OkInTheDepthEditorReplacesTheListAndTheSummary) {
  Json p = model::example_project("driven");
  p["output_depths"] = depth_rows({2.0, 6.0});
  MainWindow w(p);
  WorkflowDialog& d = open(w);
  ASSERT_TRUE(edit_depths(d, [](CurveInputDialog& e) {
    while (!e.rows.empty()) {
      named<InputTable>(e, "curve_table")->t->setCurrentCell(0, 0);
      named<InputTable>(e, "curve_table")->delete_row();
    }
    QTest::mouseClick(e.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok),
                      Qt::LeftButton);
  }));
  EXPECT_EQ(d.step_draft()["output_depths"], Json::array());
  EXPECT_EQ(part<QLabel>(d, "output_summary")->text(), "0 additional output depths" + SUMMARY_TAIL);

  ASSERT_TRUE(edit_depths(d, [](CurveInputDialog& e) {
    named<InputTable>(e, "curve_table")->add_row();
    QLineEdit* cell = type_in_cell(&e, named<InputTable>(e, "curve_table")->t, 0, 0, "4.5");
    ASSERT_NE(cell, nullptr);
    QTest::mouseClick(e.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok),
                      Qt::LeftButton);
  }));
  EXPECT_EQ(d.step_draft()["output_depths"], depth_rows({4.5}));
  EXPECT_EQ(part<QLabel>(d, "output_summary")->text(), "1 additional output depth" + SUMMARY_TAIL);
  QTest::mouseClick(d.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
  EXPECT_FALSE(d.isVisible());
  EXPECT_EQ(w.project()["output_depths"], depth_rows({4.5}));
}

TEST_F(OutputStep, CancelInEitherEditorChangesNothing) {
  Json p = model::example_project("driven");
  p["output_depths"] = depth_rows({2.0});
  p["output_movements"] = Json::array({Json{{"movement", 0.005}}});
  MainWindow w(p);
  WorkflowDialog& d = open(w);
  const Json draft = d.step_draft();
  const QString summary = part<QLabel>(d, "output_summary")->text();
  const auto edit_then_cancel = [](CurveInputDialog& e) {
    named<InputTable>(e, "curve_table")->add_row();
    named<InputTable>(e, "curve_table")->add_row();
    EXPECT_EQ(e.rows.size(), 3u);
    e.reject();
  };
  ASSERT_TRUE(edit_depths(d, edit_then_cancel));
  ASSERT_TRUE(with_editor(
      &d, [&] { edit_output_movements(d); }, edit_then_cancel));
  EXPECT_EQ(d.step_draft(), draft);
  EXPECT_EQ(part<QLabel>(d, "output_summary")->text(), summary);
}

TEST_F(OutputStep, OkInTheTipMovementEditorLeavesTheSummary) {
  Json p = model::example_project("driven");
  p["output_depths"] = depth_rows({2.0});
  MainWindow w(p);
  WorkflowDialog& d = open(w);
  const QString summary = part<QLabel>(d, "output_summary")->text();
  const std::size_t before = d.step_draft()["output_movements"].size();
  ASSERT_TRUE(with_editor(
      &d, [&] { edit_output_movements(d); },
      [](CurveInputDialog& e) {
        EXPECT_EQ(e.windowTitle(), "Additional tip-movement profiles");
        EXPECT_EQ(named<InputTable>(e, "curve_table")->label_header(),
                  QStringList{"Tip movement (mm)"});
        named<InputTable>(e, "curve_table")->add_row();
        QTest::mouseClick(e.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok),
                          Qt::LeftButton);
      }));
  ASSERT_EQ(d.step_draft()["output_movements"].size(), before + 1);
  EXPECT_EQ(d.step_draft()["output_movements"].back(), (Json{{"movement", 0.0}}));
  EXPECT_EQ(part<QLabel>(d, "output_summary")->text(), summary);
}

TEST_F(OutputStep, TheOffsetTakesZeroAndMarksANegativeValue) {
  MainWindow w(model::example_project("driven"));
  WorkflowDialog& d = open(w);
  auto* offset = d.findChild<QLineEdit*>("input_output_curve_offset");
  ASSERT_NE(offset, nullptr);
  offset->selectAll();
  QTest::keyClicks(offset, "0");
  EXPECT_EQ(d.step_draft()["output_curve_offset"], 0.0);
  offset->selectAll();
  QTest::keyClicks(offset, "-1");
  EXPECT_EQ(d.step_draft()["output_curve_offset"], 0.0);
  QTest::mouseClick(d.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
  EXPECT_TRUE(d.isVisible());
  EXPECT_TRUE(d.findChild<QLabel*>("ErrorText")->text().startsWith(QString(INVALID_INPUT_TEXT) + " "));
  offset->selectAll();
  QTest::keyClicks(offset, "0");
  QTest::mouseClick(d.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
  EXPECT_FALSE(d.isVisible());
  EXPECT_EQ(w.project()["output_curve_offset"], 0.0);
}

TEST_F(OutputStep, ADepthBelowThePileTipKeepsTheStepOpen) {
  MainWindow w(model::example_project("driven"));
  const Json before = w.project();
  WorkflowDialog& d = open(w);
  ASSERT_TRUE(edit_depths(d, [](CurveInputDialog& e) {
    named<InputTable>(e, "curve_table")->add_row();
    ASSERT_NE(type_in_cell(&e, named<InputTable>(e, "curve_table")->t,
                           named<InputTable>(e, "curve_table")->t->rowCount() - 1, 0, "900"),
              nullptr);
    QTest::mouseClick(e.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok),
                      Qt::LeftButton);
  }));
  const Json draft = d.step_draft();
  QTest::mouseClick(d.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
  EXPECT_TRUE(d.isVisible());
  EXPECT_EQ(d.findChild<QLabel*>("ErrorText")->text(),
            "Output depths must lie between ground level and the pile tip.");
  EXPECT_EQ(d.step_draft(), draft);
  EXPECT_EQ(w.project(), before);
}

TEST_F(OutputStep, AProjectChangedOutsideKeepsTheStepOpen) {
  MainWindow w(model::example_project("driven"));
  WorkflowDialog& d = open(w);
  Json changed = w.project();
  changed["output_depths"] = depth_rows({1.0});
  w.apply_project(changed);
  ASSERT_TRUE(edit_depths(d, [](CurveInputDialog& e) {
    named<InputTable>(e, "curve_table")->add_row();
    QTest::mouseClick(e.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok),
                      Qt::LeftButton);
  }));
  QTest::mouseClick(d.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
  EXPECT_TRUE(d.isVisible());
  EXPECT_EQ(d.findChild<QLabel*>("ErrorText")->text(), CHANGED_OUTSIDE_TEXT);
  EXPECT_EQ(w.project()["output_depths"], depth_rows({1.0}));
}

}  // namespace
}  // namespace tarvex::ui

namespace tarvex::ui {
namespace {

// A new user's round: a load case on the Loading step, a depth on the
// Output Depths step, then two undos bring the project back.
TEST_F(OutputStep, LoadThenDepthThenTwoUndos) {
  Json p = model::example_project("driven");
  p["output_depths"] = depth_rows({2.0, 6.0});
  MainWindow w(p);
  const Json opened = w.project();
  auto* loads = dynamic_cast<WorkflowDialog*>(w.open_step("loads"));
  ASSERT_NE(loads, nullptr);
  named<InputTable>(*loads, "load_table")->add_row();
  QLineEdit* cell = type_in_cell(loads, named<InputTable>(*loads, "load_table")->t, 2, 1, "1500");
  ASSERT_NE(cell, nullptr);
  QTest::keyClick(cell, Qt::Key_Tab);
  QTest::mouseClick(loads->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok),
                    Qt::LeftButton);
  ASSERT_FALSE(loads->isVisible()) << loads->findChild<QLabel*>("ErrorText")->text().toStdString();
  ASSERT_EQ(w.project()["loads"].size(), 3u);
  EXPECT_EQ(w.project()["loads"][2]["load"], 1500.0);

  WorkflowDialog& d = open(w);
  ASSERT_TRUE(edit_depths(d, [](CurveInputDialog& e) {
    named<InputTable>(e, "curve_table")->add_row();
    ASSERT_NE(type_in_cell(&e, named<InputTable>(e, "curve_table")->t,
                           named<InputTable>(e, "curve_table")->t->rowCount() - 1, 0, "10"),
              nullptr);
    QTest::mouseClick(e.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok),
                      Qt::LeftButton);
  }));
  QTest::mouseClick(d.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
  ASSERT_FALSE(d.isVisible()) << d.findChild<QLabel*>("ErrorText")->text().toStdString();
  EXPECT_EQ(w.project()["output_depths"].size(), opened["output_depths"].size() + 1);

  w.undo();
  EXPECT_EQ(w.project()["output_depths"], opened["output_depths"]);
  EXPECT_EQ(w.project()["loads"].size(), 3u);
  w.undo();
  EXPECT_EQ(w.project(), opened);
}

}  // namespace
}  // namespace tarvex::ui
