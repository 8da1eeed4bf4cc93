// A sheet of the drawing materials shown for real under Xvfb: a band of every
// soil kind with its texture and a plated label, a pile of concrete, steel
// and tapered sections with the middle one lit as under the pointer, load
// arrows (solid, dashed, upward) seen at three zooms, the water line with its
// symbol and label, and a three-series result profile with its legend. Saved
// as build/artifacts/drawing-materials.png for a person to look at; nothing
// is compared by pixels.
#include <gtest/gtest.h>

#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>
#include <cmath>

#include "model/project.h"
#include "support/styled_app.h"
#include "ui/drawing/canvas/canvas_view.h"
#include "ui/drawing/canvas_details/canvas_details.h"
#include "ui/drawing/canvas_materials/drawing_colors.h"
#include "ui/drawing/canvas_materials/load_arrow_glyph.h"
#include "ui/drawing/canvas_materials/soil_texture.h"
#include "ui/drawing/canvas_results/profile_legend.h"
#include "ui/drawing/canvas_results/result_profile.h"
#include "ui/drawing/canvas_rules/drawing_rules.h"
#include "ui/kit/common/look.h"

namespace tarvex::ui {
namespace {

using base::Json;

// Drawing units per metre, 12, with y growing downwards. Depths in metres are multiplied by it
// throughout this sheet.
constexpr double M = CanvasView::PX_PER_M;
// 0.6 * 12 = 7.2 units on either side of the axis, a pile 1.2 m wide.
constexpr double PILE_HALF = 0.6 * M;

void draw_soils(QGraphicsScene& scene, const QFont& font) {
  const char* const kinds[] = {"Sand", "Gravel", "Clay", "Silty clay",
                               "Silt", "Loess",  "Rock", "User defined"};
  double top = 0;
  // The bound must match the number of names in kinds. Eight bands of 3 m, 36 units each, reach 24
  // m, one metre below the pile.
  for (int i = 0; i < 8; ++i) {
    const double bottom = top + 3 * M;
    const QPolygonF band(QRectF(QPointF(-8 * M, top), QPointF(8 * M, bottom)));
    // No colour is given, so the index alone sets the bands apart.
    const QColor color(QString::fromStdString(soil_color(std::nullopt, i)));
    QGraphicsPolygonItem* fill =
        scene.addPolygon(band, QPen(Qt::NoPen), soil_brush(color, top, bottom));
    fill->setData(DATA_MATERIAL, "soil");
    // Items with equal z values stack in the order they were added, so the fill goes in first,
    // then the texture, then the label.
    soil_texture(scene, band, kinds[i], color);
    not_clickable(halo_text(scene, kinds[i], font, "#25303A", -7.8 * M, top + 2));
    top = bottom;
  }
  // This pen is not cosmetic, so the ground line thickens with the zoom, unlike the pile's edges.
  scene.addLine(-8 * M, 0, 8 * M, 0, QPen(to_qcolor(GROUND), 1.4));
}

// Concrete, steel (lit) and a tapered concrete section, 23 m in all.
void draw_pile(QGraphicsScene& scene) {
  QPen edge(to_qcolor(PILE_EDGE), 0.9);
  edge.setCosmetic(true);
  // Generic over the section type, because SectionRect and SectionPoly both take the same calls
  // but are passed as their own types.
  auto arm = [&](auto* section, int idx, bool metallic, const QString& name) {
    // The brush spans the full pile width for every section, the narrowing one included, so the
    // shading lines up from one to the next.
    const QBrush brush = pile_brush(-PILE_HALF, PILE_HALF, metallic);
    section->setPen(edge);
    section->setBrush(brush);
    section->highlight(idx, brush, edge);
    section->setData(0, "sections");
    section->setData(1, idx);
    section->setToolTip(name + " (double-click to edit)");
    // The scene takes ownership here, so the sections created below need no delete.
    scene.addItem(section);
  };
  arm(new SectionRect(QRectF(-PILE_HALF, 0, 2 * PILE_HALF, 8 * M)), 0, false, "Concrete");
  arm(new SectionRect(QRectF(-PILE_HALF, 8 * M, 2 * PILE_HALF, 8 * M)), 1, true, "Pipe");
  // Corners run round the outline in order; swapping two would cross the sides. The width falls
  // from 14.4 units at 16 m to 7.2 at 23 m.
  arm(new SectionPoly(QPolygonF({QPointF(-PILE_HALF, 16 * M), QPointF(PILE_HALF, 16 * M),
                                 QPointF(0.3 * M, 23 * M), QPointF(-0.3 * M, 23 * M)})),
      2, false, "Tapered");
  // The pile axis over the body lets clicks through.
  QPen axis(to_qcolor(PILE_EDGE), 0.8, Qt::DashDotLine);
  axis.setCosmetic(true);
  // The axis sticks out 1 m beyond both ends of the pile, from -12 to 288 units.
  not_clickable(scene.addLine(0, -1 * M, 0, 24 * M, axis));
}

void draw_arrows(QGraphicsScene& scene) {
  scene.addItem(new LoadArrow(QPointF(0, -62), QPointF(0, -8), to_qcolor(LOAD)));
  scene.addItem(
      new LoadArrow(QPointF(2.5 * M, -62), QPointF(2.5 * M, -8), to_qcolor(MOVEMENT), true));
  // The end points are swapped against the first arrow, which turns this one upward. The arrows
  // all stop 8 units above the ground line at 0.
  scene.addItem(new LoadArrow(QPointF(-2.5 * M, -8), QPointF(-2.5 * M, -62), to_qcolor(LOAD)));
}

void draw_water(QGraphicsScene& scene, const QFont& font) {
  // 7.5 m is y = 90, inside the third band, which runs from 72 to 108.
  const double depth = 7.5;
  QGraphicsLineItem* line =
      scene.addLine(-8 * M, depth * M, 8 * M, depth * M, QPen(to_qcolor(WATER), 1.2));
  line->setData(DATA_WATER, true);
  water_symbol(scene, 6.5 * M, depth * M);
  // The conversion passes metres through unchanged, to match the unit text.
  const std::string label = water_label(
      model::new_project(), depth, [](double m) { return m; }, "m");
  not_clickable(halo_text(scene, QString::fromStdString(label), font, to_qcolor(WATER), 4.6 * M,
                          depth * M - 20));
}

Json profile() {
  Json series = Json::array();
  const char* names[] = {"LC 1", "LC 2", "LC 3"};
  for (int s = 0; s < 3; ++s) {
    Json points = Json::array();
    // 47 points at 0.5 m steps end at 23 m, the depth of the pile tip.
    for (int i = 0; i <= 46; ++i) {
      const double d = i * 0.5;
      // The series start at 1200, 700 and 200 and decay at different rates. The third changes sign
      // near 12.3 m and ends at about -108, so the profile is drawn on both sides of its axis.
      const double v = (1200.0 - 350.0 * s) * std::exp(-d / (12.0 + 6 * s)) - 150.0 * s;
      points.push_back(Json::array({d, v}));
    }
    series.push_back(Json::array({names[s], points}));
  }
  return Json{{"label", "Axial force (kN)"}, {"series", series}};
}

CanvasView* zoomed_view(QGraphicsScene& scene, double zoom, QWidget* parent) {
  auto* view = new CanvasView(&scene, parent);
  view->set_elev_ruler(std::nullopt);
  view->setBackgroundBrush(LIGHT.color("canvas"));
  view->setTransform(QTransform::fromScale(zoom, zoom));
  view->setMinimumSize(300, 250);
  return view;
}

TEST(DrawingSheet, EveryMaterial) {
  testing::styled_app();
  if (QGuiApplication::platformName() == "offscreen")
    GTEST_SKIP() << "the picture needs a display (it runs under Xvfb)";

  QGraphicsScene scene;
  QFont font = axis_font();
  draw_soils(scene, font);
  draw_pile(scene);
  draw_arrows(scene);
  draw_water(scene, font);
  const Json selection = profile();
  // Depth is scaled to drawing units here, while the offset is used as it comes.
  draw_profile(
      scene, selection, [](double d, double o) { return QPointF(o, d * M); }, 72.0, 23.0);

  // Declared after the scene, so the window and its views are destroyed first.
  QWidget window;
  auto* grid = new QGridLayout(&window);
  auto* main_view = new CanvasView(&scene, &window);
  main_view->setBackgroundBrush(LIGHT.color("canvas"));
  main_view->setMinimumSize(840, 840);
  // The main view spans three rows, one for each zoomed view in the second column. All of them
  // show the same scene.
  grid->addWidget(main_view, 0, 0, 3, 1);
  const double zooms[] = {0.6, 1.5, 4.0};
  for (int i = 0; i < 3; ++i) {
    auto* caption = new QLabel(QString("Arrows at zoom %1").arg(zooms[i]), &window);
    CanvasView* v = zoomed_view(scene, zooms[i], &window);
    auto* box = new QWidget(&window);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(caption);
    column->addWidget(v);
    grid->addWidget(box, i, 1);
    // The arrows run from -62 to -8, so -35 is their middle.
    v->centerOn(QPointF(0, -35));
  }
  // A child of the view outside any layout, so it floats over the drawing and is still caught by
  // the grab.
  auto* legend = new ProfileLegend(main_view);
  legend->set_selection(selection);

  window.resize(1260, 880);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  // Close enough for the textures to read as their soils.
  main_view->setTransform(QTransform::fromScale(2.1, 2.1));
  // Centring comes after the zoom, since the scroll position depends on the scale. At 2.1 the 288
  // units of soil take about 605 px of height.
  main_view->centerOn(QPointF(-20, 11 * M));
  legend->place(0);

  // The pointer over the tapered section lights it.
  QGraphicsSceneMouseEvent move(QEvent::GraphicsSceneMouseMove);
  // At 19 m the tapered section is still 0.47 m wide on either side, so a point 0.1 m off the axis
  // lies inside it. The event carries no button, and QGraphicsScene turns such a move into hover
  // events.
  move.setScenePos(QPointF(0.1 * M, 19 * M));
  QApplication::sendEvent(&scene, &move);
  // Runs the event loop so that the repaint is done before the picture is taken.
  QTest::qWait(200);

  const QImage shot = window.grab().toImage();
  ASSERT_FALSE(shot.isNull());
  EXPECT_TRUE(shot.save(tarvex::testing::artifact_path("drawing-materials.png")));
}

}  // namespace
}  // namespace tarvex::ui
