// Canvas details: inert decorations, pile sections that light under the
// pointer, the annotation tag, plated labels and the water-table symbol.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGraphicsItemGroup>
#include <QGraphicsLineItem>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsSimpleTextItem>

#include "scene_fixture.h"
#include "ui/drawing/canvas_details/canvas_details.h"
#include "ui/drawing/canvas_materials/drawing_colors.h"
#include "ui/kit/common/look.h"

namespace tarvex::ui {
namespace {

struct DetailScene : testing::SceneFixture {
  // Moves the pointer (no button held) to pos, as the view passes it on.
  void move_to(const QPointF& pos) {
    QGraphicsSceneMouseEvent move(QEvent::GraphicsSceneMouseMove);
    move.setScenePos(pos);
    move.setScreenPos(pos.toPoint());
    QApplication::sendEvent(&scene, &move);
  }
};

TEST(NotClickable, SameItemNoButtonHoverKept) {
  DetailScene f;
  QGraphicsRectItem* item = f.scene.addRect(0, 0, 10, 10);
  item->setAcceptHoverEvents(true);
  item->setCursor(Qt::CrossCursor);
  EXPECT_EQ(not_clickable(item), item);
  EXPECT_EQ(item->acceptedMouseButtons(), Qt::NoButton);
  EXPECT_TRUE(item->acceptHoverEvents());
  EXPECT_EQ(item->cursor().shape(), Qt::CrossCursor);
}

// A section armed as the 2-D drawing arms it: a cosmetic 0.9 px PILE_EDGE pen
// and a pile brush.
QPen edge_pen() {
  QPen pen(to_qcolor(PILE_EDGE), 0.9);
  pen.setCosmetic(true);
  return pen;
}

void expect_lit(const QAbstractGraphicsShapeItem& item, const char* what) {
  EXPECT_EQ(item.brush(), QBrush(to_qcolor(C_HOVER))) << what;
  EXPECT_EQ(item.pen().color(), to_qcolor(C_HOVER_LINE)) << what;
  EXPECT_DOUBLE_EQ(item.pen().widthF(), 2.0) << what;
  EXPECT_FALSE(item.pen().isCosmetic()) << what;  // grows with the zoom
  EXPECT_EQ(item.pen().style(), Qt::SolidLine) << what;
}

template <class Section>
void check_hover_cycle(Section* section, DetailScene& f, const char* what) {
  const QBrush brush = pile_brush(-3, 3, true);
  const QPen pen = edge_pen();
  section->setPen(pen);
  section->setBrush(brush);
  EXPECT_EQ(section->highlight(4, brush, pen), section) << what;
  EXPECT_EQ(section->idx(), 4);
  EXPECT_TRUE(section->acceptHoverEvents());
  EXPECT_EQ(section->cursor().shape(), Qt::PointingHandCursor);
  EXPECT_EQ(section->zValue(), 0.0);
  EXPECT_FALSE(section->data(0).isValid());  // no item data of its own
  EXPECT_TRUE(section->toolTip().isEmpty());

  // Changed after arming: leaving still restores what it was armed with.
  section->setPen(QPen(Qt::red, 5));
  section->setBrush(Qt::green);
  f.move_to(QPointF(0, 5));
  expect_lit(*section, what);
  f.move_to(QPointF(50, 50));
  EXPECT_EQ(section->brush(), brush) << what;
  EXPECT_EQ(section->pen(), pen) << what;
}

TEST(SectionItems, HoverLightsAndLeaveRestores) {
  {
    DetailScene f;
    auto* rect = new SectionRect(QRectF(-3, 0, 6, 20));
    f.scene.addItem(rect);
    check_hover_cycle(rect, f, "rectangle");
  }
  {
    DetailScene f;
    auto* poly = new SectionPoly(
        QPolygonF({QPointF(-3, 0), QPointF(3, 0), QPointF(2, 20), QPointF(-2, 20)}));
    f.scene.addItem(poly);
    check_hover_cycle(poly, f, "tapered polygon");
  }
}

TEST(SectionItems, UnarmedItemDoesNotLight) {
  DetailScene f;
  auto* rect = new SectionRect(QRectF(-3, 0, 6, 20));
  rect->setBrush(Qt::gray);
  f.scene.addItem(rect);
  f.move_to(QPointF(0, 5));
  EXPECT_EQ(rect->brush(), QBrush(Qt::gray));
  EXPECT_FALSE(rect->acceptHoverEvents());
}

TEST(SectionItems, LightsUnderAnInertDecoration) {
  DetailScene f;
  auto* rect = new SectionRect(QRectF(-3, 0, 6, 20));
  f.scene.addItem(rect);
  rect->highlight(0, QBrush(Qt::gray), edge_pen());
  // The pile axis drawn over the body.
  not_clickable(f.scene.addLine(0, -2, 0, 22, edge_pen()));
  f.move_to(QPointF(0, 5));
  expect_lit(*rect, "under the axis");
}

TEST(SectionItems, GroupedSectionsLightOnlyWithoutChildEventHandling) {
  struct Case {
    bool handles_child_events;
    bool lights;
  };
  const Case cases[] = {{true, false}, {false, true}};
  for (const Case& c : cases) {
    DetailScene f;
    auto* rect = new SectionRect(QRectF(-3, 0, 6, 20));
    rect->highlight(1, QBrush(Qt::gray), edge_pen());
    rect->setBrush(Qt::gray);
    auto* group = new QGraphicsItemGroup;
    group->setHandlesChildEvents(c.handles_child_events);
    f.scene.addItem(group);
    group->addToGroup(rect);
    group->setRotation(10);  // a battered pile
    f.move_to(group->mapToScene(QPointF(0, 10)));
    EXPECT_EQ(rect->brush() == QBrush(to_qcolor(C_HOVER)), c.lights) << c.handles_child_events;
  }
}

TEST(MarkAnnotation, ItemAndDirectChildrenOnly) {
  DetailScene f;
  QGraphicsRectItem* item = f.scene.addRect(0, 0, 10, 10);
  auto* child = new QGraphicsRectItem(0, 0, 5, 5, item);
  auto* second_child = new QGraphicsRectItem(0, 0, 5, 5, item);
  auto* grandchild = new QGraphicsRectItem(0, 0, 2, 2, child);
  EXPECT_EQ(mark_annotation(item), item);
  EXPECT_EQ(item->data(DATA_ANNOTATION), QVariant(true));
  EXPECT_EQ(child->data(DATA_ANNOTATION), QVariant(true));
  EXPECT_EQ(second_child->data(DATA_ANNOTATION), QVariant(true));
  EXPECT_FALSE(grandchild->data(DATA_ANNOTATION).isValid());
}

TEST(HaloText, LabelAndPlate) {
  DetailScene f;
  QFont font;
  font.setPointSize(9);
  QGraphicsSimpleTextItem* label = halo_text(f.scene, "Clay", font, "#4386A2", 30.5, -12);
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->scene(), &f.scene);
  EXPECT_EQ(label->text(), "Clay");
  EXPECT_EQ(label->font(), font);
  EXPECT_EQ(label->brush(), QBrush(QColor("#4386A2")));
  EXPECT_EQ(label->pen().style(), Qt::NoPen);
  EXPECT_TRUE(label->flags() & QGraphicsItem::ItemIgnoresTransformations);
  EXPECT_EQ(label->pos(), QPointF(30.5, -12));
  // The text starts 4 screen px inside the label's corner.
  EXPECT_EQ(label->transform(), QTransform::fromTranslate(4, 4));
  EXPECT_EQ(label->zValue(), 21.0);
  EXPECT_EQ(label->data(DATA_ANNOTATION), QVariant(true));
  EXPECT_EQ(label->acceptedMouseButtons(), QGraphicsRectItem().acceptedMouseButtons());

  ASSERT_EQ(label->childItems().size(), 1);
  auto* plate = dynamic_cast<QGraphicsRectItem*>(label->childItems().first());
  ASSERT_NE(plate, nullptr);
  // At (1, 3) of the frame 4 px around the text, 2 px narrower and 6 px
  // shorter than the frame: 3 px beyond the text at the sides, 1 px above and below.
  const QRectF text = label->boundingRect();
  const QRectF frame = text.adjusted(-4, -4, 4, 4);
  EXPECT_EQ(plate->mapRectToParent(plate->rect()),
            QRectF(frame.x() + 1, frame.y() + 3, frame.width() - 2, frame.height() - 6));
  EXPECT_EQ(plate->mapRectToParent(plate->rect()), text.adjusted(-3, -1, 3, 1));
  EXPECT_EQ(plate->brush(), QBrush(QColor(255, 255, 255, 185)));
  EXPECT_EQ(plate->pen().style(), Qt::NoPen);
  EXPECT_TRUE(plate->flags() & QGraphicsItem::ItemStacksBehindParent);
  EXPECT_FALSE(plate->flags() & QGraphicsItem::ItemIgnoresTransformations);
  EXPECT_EQ(plate->data(DATA_ANNOTATION), QVariant(true));
  // The plate keeps its pixel size with its label: at twice the zoom it maps
  // to the same device rectangle size.
  const QTransform zoom = QTransform::fromScale(2, 2);
  EXPECT_EQ(plate->deviceTransform(zoom).mapRect(plate->rect()).size(),
            plate->deviceTransform(QTransform()).mapRect(plate->rect()).size());
  // The label's corner stays on its scene point at any zoom: the text 4 px
  // in from it on the screen.
  for (double z : {0.5, 1.0, 3.0}) {
    const QTransform view = QTransform::fromScale(z, z);
    EXPECT_EQ(label->deviceTransform(view).map(QPointF(0, 0)),
              view.map(QPointF(30.5, -12)) + QPointF(4, 4))
        << z;
  }
}

TEST(HaloText, MarkupShowsLiterally) {
  DetailScene f;
  const QString names[] = {"<b>Clay</b>", "Sand & <i>gravel</i>", "a < b > c"};
  for (const QString& name : names) {
    // A simple text item never reads markup.
    QGraphicsSimpleTextItem* label = halo_text(f.scene, name, QFont(), "#25303A", 0, 0);
    EXPECT_EQ(label->text(), name);
  }
}

TEST(WaterSymbol, ThreeItemsOfFixedSize) {
  DetailScene f;
  f.scene.addRect(-100, -100, 10, 10);  // an item of the drawing already there
  water_symbol(f.scene, 40, 96);
  QList<QGraphicsItem*> items = f.scene.items(Qt::AscendingOrder);
  ASSERT_EQ(items.size(), 4);
  items.removeFirst();

  const QPen pen(to_qcolor(WATER), 1.0);
  auto* triangle = dynamic_cast<QGraphicsPolygonItem*>(items[0]);
  auto* first = dynamic_cast<QGraphicsLineItem*>(items[1]);
  auto* second = dynamic_cast<QGraphicsLineItem*>(items[2]);
  ASSERT_TRUE(triangle && first && second);
  EXPECT_EQ(triangle->polygon(), QPolygonF({QPointF(-4, -7), QPointF(4, -7), QPointF(0, 0)}));
  EXPECT_EQ(triangle->pen(), pen);
  EXPECT_EQ(triangle->brush().style(), Qt::NoBrush);
  EXPECT_EQ(first->line(), QLineF(-5, 1.5, 5, 1.5));
  EXPECT_EQ(second->line(), QLineF(-3, 3.9, 3, 3.9));
  EXPECT_EQ(first->pen(), pen);
  EXPECT_EQ(second->pen(), pen);
  for (QGraphicsItem* item : items) {
    EXPECT_EQ(item->pos(), QPointF(40, 96));
    EXPECT_EQ(item->zValue(), 40.0);
    EXPECT_TRUE(item->flags() & QGraphicsItem::ItemIgnoresTransformations);
    EXPECT_EQ(item->parentItem(), nullptr);
    EXPECT_FALSE(item->data(DATA_ANNOTATION).isValid());
    EXPECT_NE(item->acceptedMouseButtons(), Qt::NoButton);
  }
  // At any zoom the tip sits on the level and the lines 1.5 and 3.9 px below.
  for (double zoom : {0.25, 1.0, 2.0, 7.5}) {
    const QTransform view = QTransform::fromScale(zoom, zoom);
    const QPointF level = view.map(QPointF(40, 96));
    EXPECT_EQ(triangle->deviceTransform(view).map(QPointF(0, 0)), level) << zoom;
    EXPECT_EQ(first->deviceTransform(view).map(first->line().p1()), level + QPointF(-5, 1.5));
    EXPECT_EQ(second->deviceTransform(view).map(second->line().p2()), level + QPointF(3, 3.9));
  }
}

}  // namespace
}  // namespace tarvex::ui
