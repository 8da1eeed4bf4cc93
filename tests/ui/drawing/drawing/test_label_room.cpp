// Annotations kept apart at the zoom they are shown at: stacked labels move
// down out of each other's way and back to their places when there is room;
// an aid stands at the first of its places that meets no label; both keep
// clear of what the view paints over the scene.
#include <gtest/gtest.h>

#include <QFont>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QTransform>
#include <vector>

#include "support/qt_app.h"
#include "ui/drawing/canvas_details/canvas_details.h"
#include "ui/drawing/label_room/label_room.h"

namespace tarvex::ui {
namespace {

struct Stack {
  struct AppFirst {
    AppFirst() { testing::qt_app(); }
  } app_first;  // before the scene
  QGraphicsScene scene;
  std::vector<QGraphicsSimpleTextItem*> labels;
  explicit Stack(const std::vector<double>& bases) {
    for (double y : bases) {
      QGraphicsSimpleTextItem* label =
          halo_text(scene, "Layer label", QFont("Segoe UI", 7), QColor("#4A5963"), 30.0, 0.0);
      stack_label(label, y);
      labels.push_back(label);
    }
  }
};

TEST(LabelRoom, StackedLabelsMeetNoOtherAtAnyZoom) {
  Stack s({0.0, 14.0, 28.0, 200.0});
  for (double zoom : {0.1, 0.3, 1.0, 3.0}) {
    SCOPED_TRACE(zoom);
    const QTransform to_device = QTransform::fromScale(zoom, zoom);
    arrange_annotations(s.scene, to_device);
    std::vector<QRectF> rects;
    for (auto* l : s.labels) rects.push_back(device_rect(l, to_device));
    for (std::size_t i = 1; i < rects.size(); ++i) {
      EXPECT_FALSE(rects[i].intersects(rects[i - 1])) << i;
      EXPECT_GE(rects[i].top(), rects[i - 1].top()) << "the order kept";
    }
    EXPECT_EQ(s.labels[0]->pos().y(), 0.0) << "the first never moves";
  }
  // With room enough every label stands at its own place again.
  EXPECT_FALSE(arrange_annotations(s.scene, QTransform::fromScale(3.0, 3.0)));
  EXPECT_EQ(s.labels[1]->pos().y(), 14.0);
  EXPECT_EQ(s.labels[2]->pos().y(), 28.0);
}

TEST(LabelRoom, ZoomedOutTheLabelsMoveAndComeBack) {
  Stack s({0.0, 14.0});
  EXPECT_TRUE(arrange_annotations(s.scene, QTransform::fromScale(0.2, 0.2)));
  EXPECT_GT(s.labels[1]->pos().y(), 14.0);
  EXPECT_FALSE(arrange_annotations(s.scene, QTransform::fromScale(0.2, 0.2))) << "settled";
  EXPECT_TRUE(arrange_annotations(s.scene, QTransform::fromScale(4.0, 4.0)));
  EXPECT_EQ(s.labels[1]->pos().y(), 14.0);
}

// What the view paints over the drawing (its origin marker, its legend)
// pushes a label down below it, and the labels under that one follow; a
// label clear of it stays at its place.
TEST(LabelRoom, StackedLabelsMoveBelowWhatTheViewPaintsOver) {
  Stack s({0.0, 14.0, 200.0});
  const QTransform one;
  const QVector<QRectF> over{QRectF(20, -5, 100, 30), QRectF(0, 34, 200, 10)};
  EXPECT_TRUE(arrange_annotations(s.scene, one, over));
  std::vector<QRectF> rects;
  for (auto* l : s.labels) rects.push_back(device_rect(l, one));
  for (std::size_t i = 0; i < rects.size(); ++i) {
    SCOPED_TRACE(i);
    for (const QRectF& r : over) EXPECT_FALSE(rects[i].intersects(r));
    if (i > 0) {
      EXPECT_GE(rects[i].top(), rects[i - 1].bottom() + STACK_GAP);
    }
  }
  // Below the first rectangle it meets the second, and goes below that too.
  EXPECT_GE(rects[0].top(), 44.0 + STACK_GAP);
  EXPECT_EQ(s.labels[2]->pos().y(), 200.0);
  // Without them the first label stands at its place again.
  EXPECT_TRUE(arrange_annotations(s.scene, one));
  EXPECT_EQ(s.labels[0]->pos().y(), 0.0);
}

// An aid of 40 x 40 screen pixels in scene, at the origin.
QGraphicsRectItem* aid_of_40(QGraphicsScene& scene) {
  auto* aid = new QGraphicsRectItem(QRectF(0, 0, 0, 0));
  aid->setFlag(IGNORE_TF);
  new QGraphicsRectItem(QRectF(0, 0, 40, 40), aid);
  scene.addItem(aid);
  return aid;
}

// An aid stands where it meets none of what the view paints over.
TEST(LabelRoom, AnAidAvoidsWhatTheViewPaintsOver) {
  testing::qt_app();
  QGraphicsScene scene;
  QGraphicsRectItem* aid = aid_of_40(scene);
  offer_places(aid, {QPointF(0, 0), QPointF(200, 0)});
  const QTransform one;
  EXPECT_TRUE(arrange_annotations(scene, one, {QRectF(10, 10, 50, 50)}));
  EXPECT_EQ(aid->pos(), QPointF(200, 0));
}

// An aid of 40 x 40 screen pixels with a label on its first place stands at
// the next free one; where every place meets a label, at the one that
// covers least.
TEST(LabelRoom, AnAidStandsWhereItMeetsNoLabel) {
  testing::qt_app();
  QGraphicsScene scene;
  QGraphicsRectItem* aid = aid_of_40(scene);
  offer_places(aid, {QPointF(0, 0), QPointF(200, 0), QPointF(400, 0)});
  EXPECT_EQ(aid->pos(), QPointF(0, 0));
  QGraphicsSimpleTextItem* label =
      halo_text(scene, "Pile head (z = 0)", QFont("Segoe UI", 7), QColor("#4A5963"), 10.0, 10.0);
  const QTransform one;
  EXPECT_TRUE(arrange_annotations(scene, one));
  EXPECT_EQ(aid->pos(), QPointF(200, 0));
  EXPECT_FALSE(device_rect(aid, one).intersects(device_rect(label, one)));

  // Zoomed far out all places lie under the label: the least covered wins.
  const QTransform far = QTransform::fromScale(0.01, 0.01);
  arrange_annotations(scene, far);
  double least = 1e9;
  QPointF best;
  for (const QPointF& p : {QPointF(0, 0), QPointF(200, 0), QPointF(400, 0)}) {
    aid->setPos(p);
    const QRectF both = device_rect(aid, far).intersected(device_rect(label, far));
    const double covered = both.isEmpty() ? 0.0 : both.width() * both.height();
    if (covered < least) {
      least = covered;
      best = p;
    }
  }
  arrange_annotations(scene, far);
  EXPECT_EQ(aid->pos(), best);
}

}  // namespace
}  // namespace tarvex::ui
