// The cross-section preview of the section editor: the scene items it draws
// for each shape, the sentences in place of a drawing, and that it shows the
// editor's row as it was at the last redraw.
#include <gtest/gtest.h>

#include <QGraphicsEllipseItem>
#include <QGraphicsLineItem>
#include <QGraphicsPolygonItem>
#include <QGraphicsRectItem>
#include <QGraphicsTextItem>
#include <QList>
#include <QTest>
#include <algorithm>
#include <string>

#include "support/styled_app.h"
#include "ui/drawing/section_preview/section_preview.h"
#include "ui/drawing/previews/preview_fixture.h"

namespace tarvex::ui {
namespace {

using base::Json;

const QColor CONCRETE("#D3D3D3");
const QColor STEEL("#7F8B8F");
const QColor VOID("#EDEFF1");
const QColor OUTLINE("#111111");
const QColor CENTER_LINE("#0A4D8C");
const QString ENTER_SIZES = "Enter the section dimensions to see the preview.";

Json row(const char* shape, double diameter, double width = 0.0, double wall = 0.0,
         const char* material = "Concrete") {
  return {{"shape", shape}, {"diameter", diameter}, {"width", width},
          {"wall", wall},   {"material", material}, {"diameter_bottom", 0.0}};
}

// Items in the order they were added (the scene's own list is by stacking).
QList<QGraphicsItem*> in_order(const SectionPreview& p) {
  return p.scene()->items(Qt::AscendingOrder);
}

QString sentence_of(const SectionPreview& p) {
  const QList<QGraphicsItem*> items = in_order(p);
  if (items.size() != 1) return "<" + QString::number(items.size()) + " items>";
  auto* text = qgraphicsitem_cast<QGraphicsTextItem*>(items.front());
  return text ? text->toPlainText() : "<not a text>";
}

void expect_outline(const QAbstractGraphicsShapeItem* item, const QColor& fill, const char* what) {
  ASSERT_NE(item, nullptr) << what;
  EXPECT_EQ(item->pen().color(), OUTLINE) << what;
  EXPECT_EQ(item->pen().widthF(), 1.6) << what;
  EXPECT_TRUE(item->pen().isCosmetic()) << what;
  EXPECT_EQ(item->pen().style(), Qt::SolidLine) << what;
  EXPECT_EQ(item->brush().color(), fill) << what;
  EXPECT_EQ(item->brush().style(), Qt::SolidPattern) << what;
}

// The last item: a dash-dot line on y = 0 from 10 units left of the section's
// bounding rectangle to 10 units right of it; the scene rectangle holds it all.
void expect_center_line(const SectionPreview& p, const char* what) {
  const QList<QGraphicsItem*> items = in_order(p);
  ASSERT_GE(items.size(), 2) << what;
  auto* line = qgraphicsitem_cast<QGraphicsLineItem*>(items.back());
  ASSERT_NE(line, nullptr) << what;
  QRectF section;
  for (int i = 0; i + 1 < items.size(); ++i) section |= items[i]->sceneBoundingRect();
  EXPECT_EQ(line->line(), QLineF(section.left() - 10, 0, section.right() + 10, 0)) << what;
  EXPECT_EQ(line->pen().color(), CENTER_LINE) << what;
  EXPECT_EQ(line->pen().style(), Qt::DashDotLine) << what;
  EXPECT_TRUE(line->pen().isCosmetic()) << what;
  EXPECT_EQ(line->pen().widthF(), 1.0) << what;
  EXPECT_EQ(p.scene()->sceneRect(), p.scene()->itemsBoundingRect()) << what;
}

TEST(SectionPreview, DiscsByMaterial) {
  tarvex::testing::styled_app();
  struct Case {
    const char* material;
    QColor fill;
  };
  const Case cases[] = {
      {"Concrete", CONCRETE}, {"Steel", STEEL}, {"Timber", CONCRETE}, {"Other", CONCRETE}};
  for (const Case& c : cases) {
    Json data = row("Circular", 600, 600, 12, c.material);
    SectionPreview p(data);
    const QList<QGraphicsItem*> items = in_order(p);
    ASSERT_EQ(items.size(), 2) << c.material;
    auto* disc = qgraphicsitem_cast<QGraphicsEllipseItem*>(items[0]);
    expect_outline(disc, c.fill, c.material);
    EXPECT_EQ(disc->rect(), QRectF(-300, -300, 600, 600)) << c.material;
    expect_center_line(p, c.material);
  }
}

TEST(SectionPreview, PipeBoreWhenTheWallLeavesOne) {
  tarvex::testing::styled_app();
  struct Case {
    const char* what;
    double wall;
    const char* material;
    double bore;  // 0: a solid disc
  };
  const Case cases[] = {
      {"wall 12", 12, "Steel", 576},
      {"concrete is still steel grey", 12, "Concrete", 576},
      {"wall just under half", 299.5, "Steel", 1},
      {"wall of half the diameter", 300, "Steel", 0},
      {"wall 0", 0, "Steel", 0},
      {"negative wall", -4, "Steel", 0},
  };
  for (const Case& c : cases) {
    Json data = row("Pipe", 600, 600, c.wall, c.material);
    SectionPreview p(data);
    const QList<QGraphicsItem*> items = in_order(p);
    ASSERT_EQ(items.size(), c.bore > 0 ? 3 : 2) << c.what;
    auto* disc = qgraphicsitem_cast<QGraphicsEllipseItem*>(items[0]);
    expect_outline(disc, STEEL, c.what);
    EXPECT_EQ(disc->rect(), QRectF(-300, -300, 600, 600)) << c.what;
    if (c.bore > 0) {
      auto* bore = qgraphicsitem_cast<QGraphicsEllipseItem*>(items[1]);
      expect_outline(bore, VOID, c.what);
      EXPECT_EQ(bore->rect(), QRectF(-c.bore / 2, -c.bore / 2, c.bore, c.bore)) << c.what;
    }
    expect_center_line(p, c.what);
  }
}

TEST(SectionPreview, Rectangle) {
  tarvex::testing::styled_app();
  Json data = row("Rectangular", 500, 300);
  SectionPreview p(data);
  const QList<QGraphicsItem*> items = in_order(p);
  ASSERT_EQ(items.size(), 2);
  auto* rect = qgraphicsitem_cast<QGraphicsRectItem*>(items[0]);
  expect_outline(rect, CONCRETE, "rectangle");
  EXPECT_EQ(rect->rect(), QRectF(-150, -250, 300, 500));
  expect_center_line(p, "rectangle");

  data["material"] = "Steel";
  p.redraw();
  expect_outline(qgraphicsitem_cast<QGraphicsRectItem*>(in_order(p).value(0)), STEEL,
                 "steel rectangle");
}

TEST(SectionPreview, SchematicH) {
  tarvex::testing::styled_app();
  struct Case {
    const char* what;
    Json data;
    double w;
  };
  const Case cases[] = {
      {"no flange width: 0.66 of the depth", row("H section", 300, 0, 0, "Concrete"), 198},
      {"flange width given", row("H section", 300, 500, 0, "Timber"), 500},
      {"a shape of no known kind is drawn as an H", row("Octagon", 300, 0, 0, "Steel"), 198},
  };
  for (const Case& c : cases) {
    Json data = c.data;
    SectionPreview p(data);
    const QList<QGraphicsItem*> items = in_order(p);
    ASSERT_EQ(items.size(), 2) << c.what;
    auto* h = qgraphicsitem_cast<QGraphicsPolygonItem*>(items[0]);
    expect_outline(h, STEEL, c.what);
    // Flanges 15 thick, a web 9 thick.
    const double xl = -c.w / 2, xr = c.w / 2;
    const QPolygonF expected({{xl, -150},
                              {xr, -150},
                              {xr, -135},
                              {4.5, -135},
                              {4.5, 135},
                              {xr, 135},
                              {xr, 150},
                              {xl, 150},
                              {xl, 135},
                              {-4.5, 135},
                              {-4.5, -135},
                              {xl, -135}});
    EXPECT_EQ(h->polygon(), expected) << c.what;
    expect_center_line(p, c.what);
  }
}

TEST(SectionPreview, SentencesInsteadOfADrawing) {
  tarvex::testing::styled_app();
  Json no_diameter = row("Circular", 600);
  no_diameter.erase("diameter");
  Json text_diameter = row("Circular", 600);
  text_diameter["diameter"] = "600";
  Json no_shape = row("Circular", 0);
  no_shape.erase("shape");
  struct Case {
    const char* what;
    Json data;
    QString sentence;
  };
  const Case cases[] = {
      {"a new section row", Json(row("Circular", 0)), ENTER_SIZES},
      {"user defined, tested before the sizes", row("User defined", 0), "Manual area / perimeter."},
      {"user defined with sizes", row("User defined", 600, 600), "Manual area / perimeter."},
      {"negative diameter", row("Pipe", -600, 600, 12), ENTER_SIZES},
      {"rectangle without width", row("Rectangular", 500, 0), ENTER_SIZES},
      {"rectangle with a negative width", row("Rectangular", 500, -300), ENTER_SIZES},
      {"a row without diameter", no_diameter, ENTER_SIZES},
      {"a diameter that is not a number", text_diameter, ENTER_SIZES},
      {"no shape and no size", no_shape, ENTER_SIZES},
      {"not a record at all", Json::array({600}), ENTER_SIZES},
  };
  for (const Case& c : cases) {
    Json data = c.data;
    SectionPreview p(data);
    EXPECT_EQ(sentence_of(p), c.sentence) << c.what;
  }
}

// The width is tested for rectangles only; a tapered section shows its top.
TEST(SectionPreview, WhatIsNotRead) {
  tarvex::testing::styled_app();
  Json disc = row("Circular", 500, 0);
  SectionPreview no_width(disc);
  ASSERT_EQ(in_order(no_width).size(), 2);
  EXPECT_EQ(qgraphicsitem_cast<QGraphicsEllipseItem*>(in_order(no_width)[0])->rect(),
            QRectF(-250, -250, 500, 500));

  Json taper = row("Circular", 600, 600);
  taper["diameter_bottom"] = 400.0;
  SectionPreview tapered(taper);
  EXPECT_EQ(qgraphicsitem_cast<QGraphicsEllipseItem*>(in_order(tapered)[0])->rect(),
            QRectF(-300, -300, 600, 600));
}

// The overhang is 10 units whatever the size: long beside a section in
// inches, short beside one in millimetres.
TEST(SectionPreview, TenUnitOverhang) {
  tarvex::testing::styled_app();
  for (const double d : {24.0, 600.0, 3000.0}) {
    Json data = row("Circular", d);
    SectionPreview p(data);
    auto* line = qgraphicsitem_cast<QGraphicsLineItem*>(in_order(p).back());
    const QRectF disc = in_order(p).front()->sceneBoundingRect();
    ASSERT_NE(line, nullptr);
    EXPECT_DOUBLE_EQ(disc.left() - line->line().x1(), 10) << d;
    EXPECT_DOUBLE_EQ(line->line().x2() - disc.right(), 10) << d;
  }
}

// The preview keeps the editor's row itself: a change shows at the next
// redraw and not before; the row is never changed by it.
TEST(SectionPreview, ShowsTheRowAtTheLastRedraw) {
  tarvex::testing::styled_app();
  Json data = row("Circular", 0);
  SectionPreview p(data);
  EXPECT_EQ(p.data, &data);
  ASSERT_TRUE(fixture::shown_at(p, QSize(250, 300)));
  EXPECT_EQ(sentence_of(p), ENTER_SIZES);

  data["diameter"] = 600.0;
  EXPECT_EQ(sentence_of(p), ENTER_SIZES);
  p.redraw();
  auto* disc = qgraphicsitem_cast<QGraphicsEllipseItem*>(in_order(p).value(0));
  ASSERT_NE(disc, nullptr);
  EXPECT_EQ(disc->rect(), QRectF(-300, -300, 600, 600));

  data["shape"] = "Pipe";
  data["wall"] = 20.0;
  EXPECT_EQ(in_order(p).size(), 2);
  p.redraw();
  EXPECT_EQ(in_order(p).size(), 3);
  EXPECT_EQ(data, row("Pipe", 600, 0, 20));

  // Fitted: the whole drawing centered, the same scale both ways.
  const QRectF shown = p.viewportTransform().mapRect(p.scene()->itemsBoundingRect());
  EXPECT_TRUE(QRectF(p.viewport()->rect()).contains(shown));
  EXPECT_NEAR(shown.center().x(), p.viewport()->rect().center().x(), 1.0);
  EXPECT_NEAR(shown.center().y(), p.viewport()->rect().center().y(), 1.0);
}

}  // namespace
}  // namespace tarvex::ui
