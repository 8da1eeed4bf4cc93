// The 3-D view keeps its axis triad clear of the pile-head and water-table
// texts at whatever zoom it is shown: the triad stands at the first corner of
// the soil block where it meets no label.
#include <gtest/gtest.h>

#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QTest>
#include <vector>

#include "model/examples.h"
#include "support/qt_app.h"
#include "ui/drawing/canvas/canvas_view.h"
#include "ui/drawing/canvas_details/canvas_details.h"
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

}  // namespace
}  // namespace tarvex::ui
