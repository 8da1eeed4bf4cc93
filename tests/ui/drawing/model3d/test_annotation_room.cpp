// The 3-D view keeps its annotations apart at whatever zoom it is shown: the
// axis triad stands at the first corner of the soil block where it meets no
// label, and the water, head and tip texts stand beside what they name, off
// the view's switch, the water symbol and the result curves.
#include <gtest/gtest.h>

#include <QFrame>
#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QTest>
#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "model/examples.h"
#include "support/qt_app.h"
#include "ui/drawing/canvas/canvas_view.h"
#include "ui/drawing/canvas_details/canvas_details.h"
#include "ui/drawing/label_obstacles.h"
#include "ui/drawing/label_room/label_room.h"
#include "ui/drawing/model_3d/model_3d.h"
#include "ui/drawing/renderer_3d/renderer_3d.h"

namespace tarvex::ui {
namespace {

TEST(AnnotationRoom3D, TheTriadMeetsNoLabelAtAnyZoom) {
  testing::qt_app();
  QGraphicsScene scene;
  CanvasView view(&scene);
  view.setFrameShape(QFrame::NoFrame);
  view.resize(640, 480);
  view.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
  base::Json p = model::example_project("driven");  // water table at 2 m
  draw_model_3d(scene, p, Camera3D{34.0, 22.0}, &view);
  view.fit_now();

  QGraphicsItem* triad = nullptr;
  std::vector<QGraphicsSimpleTextItem*> texts;
  for (QGraphicsItem* item : scene.items()) {
    if (item->data(DATA_PLACES).isValid()) triad = item;
    auto* text = dynamic_cast<QGraphicsSimpleTextItem*>(item);
    if (text && item->data(DATA_ANNOTATION).toBool() &&
        (text->text() == "Pile head (z = 0)" || text->text().startsWith("GWT")))
      texts.push_back(text);
  }
  ASSERT_NE(triad, nullptr);
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_TRUE(triad->data(DATA_TRIAD).toBool());
  const QPointF first = triad->data(DATA_PLACES).toList().front().toPointF();
  bool first_would_meet = false;
  for (double zoom : {1.0, 0.5, 2.0}) {  // fitted, zoomed out and in
    SCOPED_TRACE(zoom);
    if (zoom != 1.0) view.scale(zoom, zoom);
    view.grab();  // a paint: the aids are placed for its zoom
    const QTransform to_device = view.viewportTransform();
    const QRectF covers = device_rect(triad, to_device);
    const QRectF at_first =
        covers.translated(to_device.map(first) - to_device.map(triad->scenePos()));
    for (QGraphicsSimpleTextItem* text : texts) {
      const QRectF label = device_rect(text, to_device);
      EXPECT_FALSE(covers.intersects(label)) << text->text().toStdString();
      first_would_meet |= at_first.intersects(label);
    }
    if (zoom != 1.0) view.scale(1.0 / zoom, 1.0 / zoom);
  }
  EXPECT_TRUE(first_would_meet) << "the fixed corner was never in the way: the test shows nothing";
}

// The water, head and tip texts stay beside what they name at every zoom and
// pan, never under the view's switch, on the water symbol or on a result
// curve. The places are chosen so that the switch and a curve each come onto
// a text's own place at least once.
TEST(AnnotationRoom3D, TextsKeepOffTheSwitchTheSymbolAndTheCurves) {
  testing::qt_app();
  QGraphicsScene scene;
  CanvasView view(&scene);
  view.setFrameShape(QFrame::NoFrame);
  view.resize(640, 480);
  QFrame toggle(&view);  // where the window puts its 2D/3D switch
  toggle.setGeometry(560, 8, 66, 27);
  view.keep_labels_clear_of(&toggle);
  view.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
  const base::Json capacity = base::Json::parse(R"json({"label": "Total capacity (kN)", "series":
      [["API", [[0.0, 0.0], [5.0, 300.0], [10.0, 700.0], [15.0, 1300.0], [20.0, 2000.0]]]]})json");
  draw_model_3d(scene, model::example_project("driven"), Camera3D{34.0, 22.0}, &view, "project",
                capacity);
  const std::vector<QGraphicsSimpleTextItem*> texts = testing::placed_labels(scene);
  ASSERT_EQ(texts.size(), 3u);  // the water table's, the head's and the tip's
  EXPECT_TRUE(texts[0]->text().startsWith("GWT"));
  EXPECT_EQ(texts[1]->text(), "Pile head (z = 0)");
  EXPECT_TRUE(texts[2]->text().startsWith("Tip"));

  // Zoomed in with the head's own place under the switch; zoomed in on the
  // tip, where the curve ends; far out, where the curve runs past the texts.
  const auto on_the_switch = [&](QGraphicsSimpleTextItem* text, double zoom) {
    view.fit_now();
    view.scale(zoom, zoom);
    const QPointF move =
        QRectF(toggle.geometry()).center() - wanted_rect(text, view.viewportTransform()).center();
    view.centerOn(view.mapToScene(view.viewport()->rect().center()) -
                  move / view.transform().m11());
  };
  const auto zoomed = [&](double zoom, QPointF about) {
    view.fit_now();
    view.scale(zoom, zoom);
    view.centerOn(about);
  };
  const std::vector<std::pair<std::string, std::function<void()>>> places{
      {"fitted", [&] { view.fit_now(); }},
      {"the head's place under the switch", [&] { on_the_switch(texts[1], 1.0); }},
      {"zoomed in, the water's place under the switch", [&] { on_the_switch(texts[0], 2.5); }},
      {"zoomed in on the tip", [&] { zoomed(3.0, texts[2]->pos()); }},
      {"zoomed far out", [&] { zoomed(0.3, scene.itemsBoundingRect().center()); }},
  };
  std::set<std::string> in_own_place;  // what stood in a text's own place
  for (const auto& [name, arrange] : places) {
    SCOPED_TRACE(name);
    arrange();
    view.grab();  // a paint places the texts for its zoom
    for (QGraphicsSimpleTextItem* t : texts) {
      SCOPED_TRACE(t->text().toStdString());
      in_own_place.insert(testing::expect_clear_beside(view, toggle, t));
    }
  }
  EXPECT_TRUE(in_own_place.count("switch")) << "the switch never came in the way";
  EXPECT_TRUE(in_own_place.count("curve")) << "no curve ever came in the way";
}

}  // namespace
}  // namespace tarvex::ui
