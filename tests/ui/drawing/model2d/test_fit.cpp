// The queued fit of the 2-D model drawing, and the pointer on the pile:
// sections light under it, also when turned, and a double-click reaches the
// host's section editing with the section's row index.
#include <gtest/gtest.h>

#include <QGraphicsItemGroup>
#include <QGraphicsSceneMouseEvent>
#include <QTest>
#include <optional>
#include <vector>

#include "model/examples.h"
#include "model_fixture.h"
#include "scene_listing.h"
#include "ui/drawing/canvas_details/canvas_details.h"
#include "ui/kit/common/look.h"

namespace tarvex::ui {
namespace {

using base::Json;
using testing::ModelTab;
using testing::section;

// A 20 m pile in 15 m of clay, head load, water at 2 m: rows 0 (8 m),
// 1 (0 m, skipped) and 2 (12 m).
Json pile_project(double batter = 0.0) {
  Json p = testing::bare_project();
  p["materials"] = Json::array({testing::material("m", "Clay")});
  p["layers"] = Json::array({testing::layer(15, "m")});
  p["water"] = {{"enabled", true}, {"depth", 2.0}};
  p["sections"] = Json::array({section("Circular", 8, 1.0, "Upper"), section("Circular", 0, 1.0),
                               section("Circular", 12, 1.0, "Lower")});
  p["pile"]["batter"] = batter;
  p["loads"] = Json::array({{{"name", "LC 1"}, {"load", 500.0}, {"tip_movement", 0.0}}});
  return p;
}

// The drawing's rectangle grown by 18 % of its longer side, 28 px more on top.
QRectF padded(const QRectF& r) {
  const double pad = std::max(r.width(), r.height()) * 0.18;
  return r.adjusted(-pad, -pad - 28, pad, pad);
}

// The view shows r whole, as large as it fits (inside the 2 px margin Qt
// keeps) and centered.
void expect_fitted(ModelTab& tab, const QRectF& r) {
  const QRectF inner = QRectF(tab.view.viewport()->rect()).adjusted(2, 2, -2, -2);
  const double scale = std::min(inner.width() / r.width(), inner.height() / r.height());
  EXPECT_NEAR(tab.view.transform().m11(), scale, 1e-12 * scale);
  EXPECT_NEAR(tab.view.transform().m22(), scale, 1e-12 * scale);
  const QPointF center_point = tab.view.mapToScene(tab.view.viewport()->rect().center());
  EXPECT_LE(QLineF(center_point, r.center()).length(), 1.5 / scale);
}

TEST(ModelFit, QueuedForTheNextTurnOfTheEventLoop) {
  ModelTab tab("loads");
  ASSERT_TRUE(tab.exposed);
  tab.draw(pile_project(), true);
  EXPECT_TRUE(tab.view.transform().isIdentity()) << "not before the loop turns";
  EXPECT_TRUE(tab.win.fit_pending);
  ModelTab::turn();
  EXPECT_FALSE(tab.win.fit_pending);
  expect_fitted(tab, padded(tab.scene.itemsBoundingRect()));

  // Without fit, and nothing owed, the user's zoom stays.
  tab.view.setTransform(QTransform::fromScale(3, 3));
  tab.draw(pile_project(10));
  ModelTab::turn();
  EXPECT_EQ(tab.view.transform(), QTransform::fromScale(3, 3));
}

// A report figure draws into a scene with no view: the same items as on
// the window's tab, no widget made, and a fit asked for is never queued
// (it would need the view).
TEST(ModelFit, WithoutAViewTheSceneAloneIsDrawnAndNothingIsFitted) {
  ModelTab tab("loads");
  for (const Json& p : {pile_project(), pile_project(10), model::example_project("driven")}) {
    tab.draw(p, true);
    const testing::Lines on_tab = testing::scene_listing(tab.scene);
    const qsizetype widgets = QApplication::allWidgets().size();
    QGraphicsScene alone;
    ModelCanvasHost host;
    host.scene = &alone;
    host.current_step = "loads";
    draw_model(host, p, true);
    EXPECT_EQ(testing::scene_listing(alone), on_tab);
    ModelTab::turn();
    EXPECT_EQ(QApplication::allWidgets().size(), widgets);
    EXPECT_TRUE(alone.views().isEmpty());
    EXPECT_EQ(host.canvas_revision, 1);
  }
}

// A pile of 1,000 m reaches 12,000 scene units below its head, beyond the
// least scrollable area of +-8,000: the fit still shows it whole, centered.
TEST(ModelFit, ThousandMeterPileIsFittedWhole) {
  ModelTab tab("loads");
  ASSERT_TRUE(tab.exposed);
  Json p = pile_project();
  p["sections"] = Json::array({section("Circular", 1000, 1.0, "Long")});
  p["layers"] = Json::array({testing::layer(1200, "m")});
  tab.draw(p, true);
  ModelTab::turn();
  const QRectF drawn = tab.scene.itemsBoundingRect();
  ASSERT_GT(drawn.bottom(), 12000.0);
  const QPointF tip(drawn.center().x(), 12000.0);
  EXPECT_TRUE(tab.view.sceneRect().contains(tip));
  expect_fitted(tab, padded(drawn));
  EXPECT_TRUE(QRectF(tab.view.viewport()->rect()).contains(tab.view.mapFromScene(tip)));
}

TEST(ModelFit, TwoDrawingsBeforeTheLoopTurnsFitOnceToTheSecond) {
  ModelTab tab;
  Json big = pile_project();
  big["layers"][0]["thickness"] = 80.0;
  tab.draw(big, true);
  tab.draw(pile_project(), false);  // still fitted: the fit is owed
  EXPECT_EQ(tab.win.canvas_revision, 2);
  ModelTab::turn();
  EXPECT_FALSE(tab.win.fit_pending);
  expect_fitted(tab, padded(tab.scene.itemsBoundingRect()));
}

TEST(ModelFit, AStaleFitDoesNothingAndStaysOwed) {
  ModelTab tab;
  tab.draw(pile_project(), true);
  tab.draw(testing::bare_project(),
           false);  // nothing to draw: queues nothing, supersedes the first
  ModelTab::turn();
  EXPECT_TRUE(tab.win.fit_pending);
  EXPECT_TRUE(tab.view.transform().isIdentity());
  tab.draw(pile_project(), false);
  ModelTab::turn();
  EXPECT_FALSE(tab.win.fit_pending);
  expect_fitted(tab, padded(tab.scene.itemsBoundingRect()));
}

TEST(ModelFit, AnEmptyRectangleSettlesTheFitWithoutFitting) {
  ModelTab tab;
  tab.view.setTransform(QTransform::fromScale(2, 2));
  tab.draw(pile_project(), true);
  tab.scene.clear();  // nothing left when the fit runs
  ModelTab::turn();
  EXPECT_FALSE(tab.win.fit_pending);
  EXPECT_EQ(tab.view.transform(), QTransform::fromScale(2, 2));
}

TEST(ModelFit, DiesWithTheView) {
  testing::qt_app();
  QGraphicsScene scene;
  ModelCanvasHost win;
  win.scene = &scene;
  win.view = new CanvasView(&scene);
  draw_model(win, pile_project(), true);
  delete win.view;  // its queued fit goes with it
  win.view = nullptr;
  ModelTab::turn();
  EXPECT_TRUE(win.fit_pending);
}

TEST(SectionPick, TopmostSectionUnderThePoint) {
  struct Row {
    const char* name;
    double batter;
    QPointF at;  // in the upright pile's coordinates
    std::optional<int> index;
  };
  const Row rows[] = {
      {"upper body, beside the axis", 0, {206, 30}, 0},
      {"on the axis, which lets clicks through", 0, {204, 30}, 0},
      {"on the joint: the lower body, after the skipped row", 0, {204, 96}, 2},
      {"lower body", 0, {202, 200}, 2},
      {"soil beside the pile", 0, {100, 30}, std::nullopt},
      {"above the head, under the load arrow", 0, {204, -30}, std::nullopt},
      {"below the tip", 0, {204, 260}, std::nullopt},
      {"a battered pile, lower body", 10, {204, 200}, 2},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    ModelTab tab("loads");
    tab.draw(pile_project(r.batter));
    const QPointF at = tab.win.pile_group ? tab.win.pile_group->mapToScene(r.at) : r.at;
    EXPECT_EQ(section_at(tab.scene, at), r.index);
  }
}

TEST(SectionPick, DoubleClickReachesSectionEditing) {
  struct Row {
    const char* name;
    double batter;
    QPointF at;
    std::vector<int> edited;
  };
  const Row rows[] = {
      {"the lower section", 0, {204, 200}, {2}},
      {"the upper section of a battered pile", 10, {204, 40}, {0}},
      {"soil", 0, {60, 100}, {}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    ModelTab tab;
    std::vector<int> edited;
    tab.win.on_edit_section = [&](int index) { edited.push_back(index); };
    arm_section_editing(tab.win);
    tab.draw(pile_project(r.batter), true);
    ModelTab::turn();  // fitted
    const QPointF scene_at = tab.win.pile_group ? tab.win.pile_group->mapToScene(r.at) : r.at;
    QTest::mouseDClick(tab.view.viewport(), Qt::LeftButton, Qt::NoModifier,
                       tab.view.mapFromScene(scene_at));
    ModelTab::turn();  // the view hands the double-click on from the event loop
    EXPECT_EQ(edited, r.edited);
  }
}

// The window's path on the driven example: drawn with a fit, then the pile
// double-clicked halfway down.
TEST(SectionPick, DrivenExampleFittedAndItsPileEditable) {
  ModelTab tab("analysis");
  ASSERT_TRUE(tab.exposed);
  std::vector<int> edited;
  tab.win.on_edit_section = [&](int index) { edited.push_back(index); };
  arm_section_editing(tab.win);
  tab.draw(model::example_project("driven"), true);
  ModelTab::turn();
  EXPECT_FALSE(tab.win.fit_pending);
  expect_fitted(tab, padded(tab.scene.itemsBoundingRect()));
  QTest::mouseDClick(tab.view.viewport(), Qt::LeftButton, Qt::NoModifier,
                     tab.view.mapFromScene(QPointF(204, 10 * 12)));
  ModelTab::turn();
  EXPECT_EQ(edited, std::vector<int>{0});
}

TEST(SectionPick, TurnedSectionsStillLightUnderThePointer) {
  ModelTab tab;
  tab.draw(pile_project(10));
  ASSERT_NE(tab.win.pile_group, nullptr);
  EXPECT_FALSE(tab.win.pile_group->handlesChildEvents());
  auto* lower = dynamic_cast<SectionRect*>(
      tab.scene.itemAt(tab.win.pile_group->mapToScene(QPointF(206, 200)), QTransform()));
  ASSERT_NE(lower, nullptr);
  EXPECT_EQ(lower->idx(), 2);
  const QBrush drawn = lower->brush();

  QGraphicsSceneMouseEvent move(QEvent::GraphicsSceneMouseMove);
  move.setScenePos(tab.win.pile_group->mapToScene(QPointF(206, 200)));
  QApplication::sendEvent(&tab.scene, &move);
  EXPECT_EQ(lower->brush(), QBrush(to_qcolor(C_HOVER)));
  move.setScenePos(QPointF(40, 100));
  QApplication::sendEvent(&tab.scene, &move);
  EXPECT_EQ(lower->brush(), drawn);
}

}  // namespace
}  // namespace tarvex::ui
