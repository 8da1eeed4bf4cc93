// The model drawing of the main window as a user sees it on a laptop screen,
// under Xvfb with a window manager and the Command Line shown: 1366 x 768, or
// 1920 x 1080 at 150 % (run once more with QT_SCALE_FACTOR 1.5). With a result
// profile and its legend in view, no layer label meets the origin marker's
// glyphs, the legend or the 2D/3D switch; in 3-D the water, head and tip
// texts keep off the switch and the curve. Left as
// build/artifacts/<prefix>-model-legend.png and <prefix>-model3d-zoomed.png.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/analysis/analysis.h"
#include "model/examples.h"
#include "support/desktop_test.h"
#include "ui/drawing/label_obstacles.h"
#include "ui/drawing/canvas/canvas_view.h"
#include "ui/drawing/label_room/label_room.h"
#include "ui/kit/common/look.h"
#include "ui/window/main_window/main_window.h"

namespace tarvex::ui {
namespace {

struct LabelPlace {
  const char* name;
  std::function<void()> arrange;
};

using ModelLabels = testing::DesktopTest;

// The device rectangles the layer labels of view's drawing cover now, after
// the paint that places them.
std::vector<QRectF> layer_labels(CanvasView& view) {
  view.viewport()->repaint();
  QApplication::processEvents();
  view.viewport()->repaint();
  std::vector<QRectF> out;
  for (QGraphicsItem* item : view.scene()->items())
    if (item->data(DATA_STACK_BASE).isValid())
      out.push_back(device_rect(item, view.viewportTransform()));
  return out;
}

std::string text_of(const QRectF& r) {
  return QString("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toStdString();
}

// The driven example with its result and the total capacity profile chosen
// on the Results step, shown maximised with the Command Line open.
void show_with_capacity(MainWindow& w) {
  w.set_analysis_result(std::make_shared<const base::Json>(engine::analyze(w.project())));
  w.showMaximized();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  QTest::qWait(400);
  w.findChild<QToolButton*>("StatusToggle")->setChecked(true);
  QTest::qWait(300);
  QDialog* results = w.open_step("results");
  ASSERT_NE(results, nullptr);
  QTest::qWait(300);
  auto* pages = results->findChild<QTreeWidget*>();
  ASSERT_NE(pages, nullptr);
  for (QTreeWidgetItemIterator it(pages); *it; ++it)
    if ((*it)->text(0) == "Total capacity") pages->setCurrentItem(*it);
  QTest::qWait(300);
  results->accept();
  QTest::qWait(400);
}

TEST_F(ModelLabels, LayerLabelsStandClearOfTheMarkerAndTheLegend) {
  MainWindow w(model::example_project("driven"));
  // A capacity profile chosen on the Results step stays in the drawing.
  show_with_capacity(w);
  if (HasFatalFailure()) return;

  CanvasView* view = nullptr;
  for (CanvasView* v : w.findChildren<CanvasView*>())
    if (!v->model_3d) view = v;
  ASSERT_NE(view, nullptr);
  // The legend has no meta-object of its own: found by its name.
  QWidget* legend = nullptr;
  for (QWidget* l : w.findChildren<QWidget*>("ProfileLegend"))
    if (l->parentWidget() == view) legend = l;
  ASSERT_NE(legend, nullptr);
  ASSERT_TRUE(legend->isVisible()) << "no result profile in the drawing";
  const auto legend_box = [&] {
    return QRectF(legend->geometry().translated(-view->viewport()->pos()));
  };
  QWidget* toggle = nullptr;
  for (QWidget* box : w.findChildren<QWidget*>("DimensionBox"))
    if (box->parentWidget() == view) toggle = box;
  ASSERT_NE(toggle, nullptr);
  const auto switch_box = [&] {
    return QRectF(toggle->geometry().translated(-view->viewport()->pos()));
  };
  QFont bold = axis_font();
  bold.setBold(true);

  // Fitted, then moved so that the first layer label's own place is in box.
  const auto put_first_under = [&](const QRectF& box) {
    view->fit_now();
    QGraphicsItem* first = nullptr;
    for (QGraphicsItem* item : view->scene()->items())
      if (item->data(DATA_STACK_BASE).isValid() &&
          (!first ||
           item->data(DATA_STACK_BASE).toDouble() < first->data(DATA_STACK_BASE).toDouble()))
        first = item;
    ASSERT_NE(first, nullptr);
    const QPointF base(first->pos().x(), first->data(DATA_STACK_BASE).toDouble());
    const QPointF move = box.center() - view->viewportTransform().map(base);
    const QPointF middle = view->mapToScene(view->viewport()->rect().center());
    view->centerOn(middle - move / view->transform().m11());
  };
  // As fitted; zoomed out about the origin, where the X of the marker comes
  // onto the first label; and moved so that the first label's own place is
  // under the legend, and under the switch.
  const std::vector<LabelPlace> places = [&] {
    std::vector<LabelPlace> out;
    out.push_back({"fitted", [] {}});
    out.push_back({"zoomed out", [&] {
                     view->scale(0.45, 0.45);
                     view->centerOn(QPointF(20 * CanvasView::PX_PER_M, 15 * CanvasView::PX_PER_M));
                   }});
    out.push_back({"under the legend", [&] { put_first_under(legend_box()); }});
    out.push_back({"under the switch", [&] { put_first_under(switch_box()); }});
    return out;
  }();
  for (const LabelPlace& place : places) {
    SCOPED_TRACE(place.name);
    place.arrange();
    const std::vector<QRectF> labels = layer_labels(*view);
    ASSERT_FALSE(labels.empty());
    const std::optional<CanvasView::ElevRuler> ruler = view->overlay_ruler();
    ASSERT_TRUE(ruler);
    const std::optional<QPoint> marker = view->origin_marker(*ruler);
    for (const QRectF& label : labels) {
      SCOPED_TRACE(text_of(label));
      EXPECT_FALSE(label.intersects(legend_box())) << "under the legend " << text_of(legend_box());
      EXPECT_FALSE(label.intersects(switch_box())) << "under the switch " << text_of(switch_box());
      if (marker) {
        const QRectF glyph(origin_marker_box(*marker, QFontMetrics(bold)));
        EXPECT_FALSE(label.intersects(glyph)) << "under the marker " << text_of(glyph);
      }
    }
    if (place.name == std::string("fitted")) {
      EXPECT_TRUE(testing::save_screen(w, testing::screen_prefix() + "-model-legend.png"));
    }
  }
}

// In 3-D, zoomed in with the pile head's text where the 2D/3D switch is and
// zoomed out where the capacity curve runs past the tip: the water, head and
// tip texts stand beside what they name, off the switch, the water symbol
// and the curve. Left as build/artifacts/<prefix>-model3d-zoomed.png.
TEST_F(ModelLabels, TheTextsOfThe3dViewStandClearOfTheSwitchAndTheCurve) {
  MainWindow w(model::example_project("driven"));
  show_with_capacity(w);
  if (HasFatalFailure()) return;
  CanvasView* view = nullptr;
  for (CanvasView* v : w.findChildren<CanvasView*>())
    if (v->model_3d) view = v;
  ASSERT_NE(view, nullptr);
  QWidget* toggle = nullptr;
  for (QWidget* box : w.findChildren<QWidget*>("DimensionBox"))
    if (box->parentWidget() == view) toggle = box;
  ASSERT_NE(toggle, nullptr);
  for (QPushButton* b : toggle->findChildren<QPushButton*>())
    if (b->text() == "3D") b->click();
  QTest::qWait(400);
  ASSERT_TRUE(view->isVisible());
  const std::vector<QGraphicsSimpleTextItem*> texts = testing::placed_labels(*view->scene());
  ASSERT_EQ(texts.size(), 3u);
  QGraphicsSimpleTextItem* head = texts[1];

  const std::vector<LabelPlace> places{
      {"zoomed out", [&] { view->scale(0.5, 0.5); }},
      {"the head's place under the switch", [&] {
         view->fit_now();
         view->scale(2.0, 2.0);
         const QPointF move = QRectF(toggle->geometry().translated(-view->viewport()->pos()))
                                  .center() -
                              wanted_rect(head, view->viewportTransform()).center();
         view->centerOn(view->mapToScene(view->viewport()->rect().center()) -
                        move / view->transform().m11());
       }}};
  std::set<std::string> in_own_place;
  for (const LabelPlace& place : places) {
    SCOPED_TRACE(place.name);
    place.arrange();
    view->viewport()->repaint();
    QApplication::processEvents();
    view->viewport()->repaint();
    for (QGraphicsSimpleTextItem* t : texts) {
      SCOPED_TRACE(t->text().toStdString());
      in_own_place.insert(testing::expect_clear_beside(*view, *toggle, t));
    }
  }
  EXPECT_TRUE(in_own_place.count("switch")) << "the switch never came in the way";
  EXPECT_TRUE(testing::save_screen(w, testing::screen_prefix() + "-model3d-zoomed.png"));
}

}  // namespace
}  // namespace tarvex::ui
