// The window's model views: the refusal of a geometry that cannot be drawn,
// the lazy 3-D drawing, the camera, the 2D/3D switch and the result overlay.
#include <QButtonGroup>
#include <QFrame>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QVBoxLayout>
#include <cmath>
#include <memory>

#include "engine/analysis/fingerprint.h"
#include "model/examples.h"
#include "model/validation_geometry.h"
#include "ui/drawing/canvas/canvas_view.h"
#include "ui/drawing/canvas_results/profile_legend.h"
#include "ui/window/main_window/main_window.h"
#include "ui/window/window/window_test_hook.h"
#include "ui/window/window/window_widgets.h"
#include "window_fixture.h"

namespace tarvex::ui {
namespace {

using base::Json;
using Views = testing::WindowTest;
using testing::switch_box;
using testing::switch_button;
using testing::view_2d;
using testing::view_3d;

// The result legend floating over a model view.
ProfileLegend* legend_of(const CanvasView& view) {
  // Each view has a legend of its own. A wrong number is recorded as a failure, and null is
  // returned when there is none.
  const auto legends = descendants<ProfileLegend>(view);
  EXPECT_EQ(legends.size(), 1u);
  return legends.empty() ? nullptr : legends.front();
}

// One series named "Service" with the points [0, 900] and [20, 300]. The lists use Json::array
// throughout, because a braced pair that starts with a string is read as an object member, as in
// the outer braces.
Json profile() {
  return {{"label", "Axial force (kN)"},
          {"series",
           Json::array({Json::array({"Service", Json::array({Json::array({0.0, 900.0}),
                                                             Json::array({20.0, 300.0})})})})}};
}

// A length of 1e6 is past what the geometry check accepts, so the window must show its refusal
// instead of a drawing.
Json refused(Json doc) {
  doc["sections"][0]["length"] = 1e6;
  return doc;
}

// Gives null unless the scene holds exactly one item and that item is text, so a result also
// proves that no part of a model is left beside the note.
QGraphicsSimpleTextItem* only_text(QGraphicsScene& scene) {
  const auto items = scene.items();
  if (items.size() != 1) return nullptr;
  return dynamic_cast<QGraphicsSimpleTextItem*>(items.front());
}

// Yaw falls by 0.45 per unit of dx and wraps at 360; pitch falls by 0.35 per unit of dy and stops
// at 88 and -88. So dx = -800 is a full turn and yaw stays 349, dy = -300 would lead from 22 to
// 127 and is held at 88, and dy = 400 then leads from 88 to -52.
TEST_F(Views, RotationSequence) {
  MainWindow w(model::example_project("driven"));
  struct Step {
    double dx, dy, yaw, pitch;
  };
  // Each row starts from the camera the row before left.
  const Step steps[] = {
      {100, 0, 349.0, 22.0},  {-800, 0, 349.0, 22.0},  {0, -300, 349.0, 88.0},
      {0, 400, 349.0, -52.0}, {0, 1000, 349.0, -88.0}, {349.0 / 0.45, 0, 0.0, -88.0},
  };
  for (const Step& s : steps) {
    w.rotate3d(s.dx, s.dy);
    EXPECT_NEAR(window_view(w).camera3d[0], s.yaw, 1e-9) << s.dx << " " << s.dy;
    EXPECT_NEAR(window_view(w).camera3d[1], s.pitch, 1e-9) << s.dx << " " << s.dy;
    // The range includes 0 but not 360, so the last row, which turns yaw back by 349, must end at
    // 0.
    EXPECT_GE(window_view(w).camera3d[0], 0.0);
    EXPECT_LT(window_view(w).camera3d[0], 360.0);
  }
  EXPECT_GT(view_3d(w)->scene()->items().size(), 5);  // each step draws the 3-D scene
}

TEST_F(Views, RefusalTextColorAndMargin) {
  MainWindow w(model::example_project("driven"));
  // The 3-D scene is drawn when first shown. It is filled here, so that the test can tell an old
  // picture left in place from a scene that was never drawn.
  w.set_model_mode(1);
  const int before3d = view_3d(w)->scene()->items().size();
  ASSERT_GT(before3d, 5);
  w.set_model_mode(0);
  // Draws a draft without applying it: the window's project keeps its valid length, which is why
  // the test can later return to it through w.project().
  w.draw_project(refused(w.project()));
  auto* note = only_text(*view_2d(w)->scene());
  ASSERT_NE(note, nullptr);
  EXPECT_EQ(note->text().toStdString(),
            "The model is not drawn: " + model::geometry_issue(refused(w.project())));
  EXPECT_TRUE(note->text().startsWith("The model is not drawn: Section 1: the length"));
  EXPECT_EQ(note->brush().color(), QColor("#B23B3B"));
  // The scene is cut to the note with 40 units of room on each side, so no extent of the former
  // model remains.
  EXPECT_EQ(view_2d(w)->scene()->sceneRect(), note->sceneBoundingRect().adjusted(-40, -40, 40, 40));
  // The 3-D scene keeps its picture until it is shown again.
  EXPECT_EQ(view_3d(w)->scene()->items().size(), before3d);
  w.set_model_mode(1);
  ASSERT_NE(only_text(*view_3d(w)->scene()), nullptr);
  EXPECT_EQ(only_text(*view_3d(w)->scene())->text(), note->text());
  // Drawing resumes with the next drawable document.
  w.draw_project(w.project());
  // The 3-D view is the one shown now, so this single call brings both scenes up to date. More
  // than five items tells a model from the lone note.
  EXPECT_GT(view_2d(w)->scene()->items().size(), 5);
  EXPECT_GT(view_3d(w)->scene()->items().size(), 5);
}

TEST_F(Views, ThreeDIsDrawnOnlyWhenShown) {
  MainWindow w(model::example_project("driven"));
  EXPECT_TRUE(view_3d(w)->scene()->items().isEmpty());
  w.draw_project(w.project());
  // Drawing the project while the 2-D view is shown leaves the 3-D scene empty; its cost is paid
  // at the first switch.
  EXPECT_TRUE(view_3d(w)->scene()->items().isEmpty());
  switch_button(*view_2d(w), 1)->click();
  const auto drawn = view_3d(w)->scene()->items();
  ASSERT_FALSE(drawn.isEmpty());
  // "3D" again: no redraw, the same items remain.
  switch_button(*view_3d(w), 1)->click();
  // The lists hold pointers, so equality means the same items in the same order, not just a
  // similar picture.
  EXPECT_EQ(view_3d(w)->scene()->items(), drawn);
  // Each view has its own switch. The last click went to the one on the 3-D view, and the one on
  // the 2-D view must still agree with it.
  EXPECT_TRUE(switch_button(*view_2d(w), 1)->isChecked());
}

TEST_F(Views, NarrowViewPutsTheSwitchAtTheLeft) {
  MainWindow w;
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  CanvasView* canvas = view_2d(w);
  QFrame* box = switch_box(*canvas);
  // Normally the switch sits 12 from the right edge and 28 from the top.
  EXPECT_EQ(box->x(), canvas->width() - box->width() - 12);
  EXPECT_EQ(box->y(), 28);
  // Lowered first, because a widget can't be resized below its minimum size.
  canvas->setMinimumSize(10, 10);
  // With 5 to spare, the usual margin would put the switch at 5 - 12 = -7, outside the view; it is
  // held at 0 instead.
  canvas->resize(box->width() + 5, 200);
  w.place_dimensions();
  EXPECT_EQ(box->x(), 0);
}

TEST_F(Views, OverlayNeedsACurrentResult) {
  MainWindow w(model::example_project("driven"));
  w.show_result_profile(profile());
  EXPECT_TRUE(window_view(w).result_profile.is_null());
  // Uses isVisibleTo because the window is never shown here; isVisible would be false for the
  // legend in any case and prove nothing.
  EXPECT_FALSE(legend_of(*view_2d(w))->isVisibleTo(view_2d(w)));

  w.set_analysis_result(
      std::make_shared<const Json>(Json{{"input_hash", engine::fingerprint(w.project())}}));
  w.show_result_profile(profile());
  EXPECT_EQ(window_view(w).result_profile, profile());
  EXPECT_EQ(window_view(w).drawn_result_profile, profile());
  EXPECT_TRUE(legend_of(*view_2d(w))->isVisibleTo(view_2d(w)));
  EXPECT_TRUE(legend_of(*view_3d(w))->isVisibleTo(view_3d(w)));
  w.draw_project(w.project());
  EXPECT_EQ(window_view(w).result_profile, profile());  // the same signature keeps it

  // A draft in US units drops it, and Cancel's redraw does not bring it back.
  Json us = w.project();
  us["options"]["units"] = "US";
  w.draw_project(us);
  // The signature goes together with the profile. With both dropped, a later redraw of the old
  // project has nothing to match and the overlay stays away until it is asked for again.
  EXPECT_TRUE(window_view(w).result_profile.is_null());
  EXPECT_FALSE(window_view(w).profile_signature.has_value());
  w.draw_project(w.project());
  EXPECT_TRUE(window_view(w).result_profile.is_null());
  EXPECT_FALSE(legend_of(*view_2d(w))->isVisibleTo(view_2d(w)));
}

// Total capacity, then Combined capacity on the shown window: the legend
// holds the new rows at once, inside its frame.
TEST_F(Views, ALegendShownTakesTheRowsOfTheNextProfile) {
  MainWindow w(model::example_project("driven"));
  // The window has to be on screen, as the rows' visibility and laid-out sizes are what this test
  // checks.
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  w.set_analysis_result(
      std::make_shared<const Json>(Json{{"input_hash", engine::fingerprint(w.project())}}));
  const auto series = [](const char* name, double top) {
    return Json::array({name, Json::array({Json::array({0.0, 0.0}), Json::array({20.0, top})})});
  };
  w.show_result_profile(
      Json{{"label", "Total capacity (kN)"}, {"series", Json::array({series("API", 1944.2)})}});
  // Lets the first legend be laid out with its single row, so the second profile changes a legend
  // already on screen rather than one still being built.
  QCoreApplication::processEvents();
  w.show_result_profile(Json{
      {"label", "Combined capacity (kN)"},
      {"series", Json::array({series("Shaft \u00b7 API", 1378.7), series("Tip \u00b7 API", 565.5),
                              series("Total \u00b7 API", 1944.2)})}});
  QCoreApplication::processEvents();
  ProfileLegend* legend = legend_of(*view_2d(w));
  ASSERT_TRUE(legend->isVisible());
  ASSERT_EQ(legend->body->count(), 4);  // the title and three rows
  for (int i = 0; i < legend->body->count(); ++i) {
    SCOPED_TRACE(i);
    QWidget* row = legend->body->itemAt(i)->widget();
    EXPECT_TRUE(row->isVisible());
    EXPECT_GT(row->height(), 0);
    // Checks each row against the inside of the frame: a legend that kept its former size would
    // leave the added rows outside it.
    EXPECT_TRUE(legend->contentsRect().contains(row->geometry()));
  }
  EXPECT_TRUE(testing::save_artifact(*view_2d(w), "model-view-combined-capacity-legend.png"));
}

TEST_F(Views, AnotherResultDropsTheOverlay) {
  MainWindow w(model::example_project("driven"));
  w.set_analysis_result(
      std::make_shared<const Json>(Json{{"input_hash", engine::fingerprint(w.project())}}));
  w.show_result_profile(profile());
  ASSERT_FALSE(window_view(w).result_profile.is_null());
  // The input changes and is analysed again: another hash.
  Json changed = w.project();
  changed["options"]["mode"] = "capacity";
  w.apply_project(changed);
  // The overlay goes as soon as the input no longer fits the result it was drawn from, before any
  // new analysis.
  EXPECT_TRUE(window_view(w).result_profile.is_null());
  w.set_analysis_result(
      std::make_shared<const Json>(Json{{"input_hash", engine::fingerprint(w.project())}}));
  // Undo returns to the input of the first result, but the window now holds the second, whose hash
  // is for capacity mode. The old overlay must not come back.
  w.undo();
  EXPECT_TRUE(window_view(w).result_profile.is_null());
}

TEST_F(Views, ShownWindowLetsResizesKeepTheScrollPosition) {
  MainWindow w(model::example_project("driven"));
  EXPECT_EQ(view_2d(w)->resizeAnchor(), QGraphicsView::AnchorViewCenter);
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  // The anchor changes after the window is exposed, so the event loop needs a moment to run before
  // the check.
  QTest::qWait(10);
  EXPECT_EQ(view_2d(w)->resizeAnchor(), QGraphicsView::NoAnchor);
}

}  // namespace
}  // namespace tarvex::ui
