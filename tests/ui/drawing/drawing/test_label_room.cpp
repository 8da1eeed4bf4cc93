// Annotations kept apart at the zoom they are shown at: stacked labels move
// down out of each other's way and back to their places when there is room;
// an aid stands at the first of its places that meets no label; both keep
// clear of what the view paints over the scene.
#include <gtest/gtest.h>

#include <QFont>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QPainterPath>
#include <QTransform>
#include <functional>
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

// A label placed beside the point (100, 100), wanted 30 px right of it and
// 8 px up, 4 px clear of it on any other side.
struct BesideScene {
  struct AppFirst {
    AppFirst() { testing::qt_app(); }
  } app_first;  // before the scene
  QGraphicsScene scene;
  QPointF anchor{100.0, 100.0};
  QPointF wanted{30.0, -8.0};
  QGraphicsSimpleTextItem* label = nullptr;
  explicit BesideScene(QGraphicsItem* parent = nullptr) {
    label = halo_text(scene, "Pile head (z = 0)", QFont("Segoe UI", 7), QColor("#4A5963"), 0, 0);
    if (parent) label->setParentItem(parent);
    place_beside(label, anchor, wanted, 4.0);
  }
  // Where the label stands now, about the anchor on the device.
  QRectF about_anchor(const QTransform& to_device) const {
    const QTransform parent =
        label->parentItem() ? label->parentItem()->deviceTransform(to_device) : to_device;
    return device_rect(label, to_device).translated(-parent.map(anchor));
  }
  QRectF wanted_about_anchor() const { return about_anchor(QTransform()); }
};

// Unhindered, the label keeps its screen offset from its point at every zoom,
// also in a turned group (a battered pile).
TEST(PlaceBeside, KeepsItsScreenOffsetAtEveryZoom) {
  const QRectF at_rest = BesideScene().wanted_about_anchor();
  for (const bool turned : {false, true}) {
    SCOPED_TRACE(turned ? "turned" : "upright");
    auto* group = turned ? new QGraphicsRectItem(QRectF()) : nullptr;
    if (group) group->setRotation(-10.0);
    BesideScene s(group);
    if (group) s.scene.addItem(group);
    for (double zoom : {0.2, 1.0, 5.0}) {
      SCOPED_TRACE(zoom);
      const QTransform to_device = QTransform::fromScale(zoom, zoom).translate(40, -25);
      arrange_annotations(s.scene, to_device);
      const QRectF now = s.about_anchor(to_device);
      EXPECT_NEAR(now.left(), at_rest.left(), 1e-9);
      EXPECT_NEAR(now.top(), at_rest.top(), 1e-9);
    }
  }
}

// What stands in the wanted place sends the label to the first free side of
// its point: what the view paints over, a symbol, a curve by its line (not
// by its rectangle), a label drawn before it; where every side is taken, it
// stays where it covers least.
TEST(PlaceBeside, GoesToTheFirstFreeSide) {
  enum Side { wanted, right, left };
  // The label's rectangle at its wanted place and right of its point, the
  // first other side it tries; each from the label's own size.
  const auto own_rect = [](const BesideScene& s) { return wanted_rect(s.label, QTransform()); };
  const auto right_rect = [&](const BesideScene& s) {
    const QRectF w = own_rect(s);
    return QRectF(s.anchor.x() + 4.0, s.anchor.y() - w.height() / 2, w.width(), w.height());
  };
  const auto box = [](BesideScene& s, const QRectF& r) {
    keep_labels_off(s.scene.addRect(r), KeepOff::box);
  };
  const auto line = [](BesideScene& s, QPointF a, QPointF b) {
    QPainterPath path(a);
    path.lineTo(b);
    keep_labels_off(s.scene.addPath(path), KeepOff::line);
  };
  const struct {
    const char* name;
    std::function<QVector<QRectF>(BesideScene&)> block;  // gives what the view paints over
    Side expected;
  } cases[] = {
      {"nothing in the way", [](BesideScene&) { return QVector<QRectF>{}; }, wanted},
      {"the view's switches over the far end of the wanted place",
       [&](BesideScene& s) {
         const QRectF w = own_rect(s), r = right_rect(s);
         return QVector<QRectF>{QRectF(r.right() + 1, w.top(), w.right() - r.right() - 1, 4)};
       },
       right},
      {"a symbol over the wanted place and the right",
       [&](BesideScene& s) {
         box(s, own_rect(s));
         box(s, right_rect(s));
         return QVector<QRectF>{};
       },
       left},
      {"a curve down the right of the point",
       [&](BesideScene& s) {
         line(s, s.anchor + QPointF(40, -100), s.anchor + QPointF(40, 200));
         return QVector<QRectF>{};
       },
       left},
      {"a curve whose rectangle alone covers the place",
       [&](BesideScene& s) {
         line(s, s.anchor + QPointF(-100, 100), s.anchor + QPointF(200, -200));
         return QVector<QRectF>{};
       },
       wanted},
      {"a label drawn before it on the same place",
       [&](BesideScene& s) {
         auto* first = halo_text(s.scene, "GWT", QFont("Segoe UI", 7), QColor("#4A5963"), 0, 0);
         first->setZValue(s.label->zValue() - 1);
         place_beside(first, s.anchor, s.wanted, 4.0);
         return QVector<QRectF>{};
       },
       left},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    BesideScene s;
    const QVector<QRectF> over = c.block(s);
    const QTransform one;
    arrange_annotations(s.scene, one, over);
    const QRectF at = device_rect(s.label, one);
    const QRectF w = own_rect(s);
    if (c.expected == wanted) {
      EXPECT_EQ(at, w);
    } else if (c.expected == right) {
      EXPECT_EQ(at, right_rect(s));
    } else {
      EXPECT_DOUBLE_EQ(at.right(), s.anchor.x() - 4.0);
      EXPECT_DOUBLE_EQ(at.center().y(), s.anchor.y());
    }
    for (const QRectF& r : over) EXPECT_FALSE(at.intersects(r));
  }

  // Where every side is taken it stays at the first that covers least.
  BesideScene s;
  const QRectF all(s.anchor - QPointF(300, 300), QSizeF(600, 600));
  const QRectF free_corner = wanted_rect(s.label, QTransform());
  arrange_annotations(s.scene, QTransform(), {all});
  EXPECT_EQ(device_rect(s.label, QTransform()), free_corner) << "all cover alike: the wanted place";
}

}  // namespace
}  // namespace tarvex::ui
