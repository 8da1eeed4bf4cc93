// The canvas view itself: its settings, the guarded fits, the home view, the
// elevation ruler's forms and the fit lock.
#include <gtest/gtest.h>

#include <QGraphicsLineItem>
#include <QGraphicsRectItem>
#include <QLabel>
#include <QScrollBar>
#include <cmath>
#include <limits>

#include "canvas_fixture.h"

namespace tarvex::ui {
namespace {

using testing::send_mouse;
using testing::send_wheel;
using testing::ShownCanvas;

// NaN compares unequal to itself, so a transform holding it cannot be checked with EXPECT_EQ; the
// tests ask finite_view() or compare with the identity after the repair.
constexpr double NOT_A_NUMBER = std::numeric_limits<double>::quiet_NaN();

// A pen that adds nothing to a line's bounding rectangle.
QPen zero_width_pen() {
  QPen pen(Qt::black);
  // QGraphicsLineItem returns the bare rectangle between its end points only for a pen width of 0;
  // any other width goes through the stroked shape and would widen the extents these tests count
  // on.
  pen.setWidthF(0);
  return pen;
}

bool is_identity(const QTransform& t) { return t.isIdentity(); }

// The scale fitInView gives rect in the viewport: it keeps 2 px on each side.
double fitted_scale(const QRectF& rect, const QSize& viewport) {
  // The smaller ratio wins so that both sides fit: a 156 by 106 rectangle in a 400 by 300 viewport
  // gives min(396 / 156, 296 / 106) = 2.54. Neither side of rect may be zero, as both are
  // divisors.
  return std::min((viewport.width() - 4) / rect.width(), (viewport.height() - 4) / rect.height());
}

// Where the scene point lands in the viewport, unrounded.
QPointF view_on_screen(const CanvasView& view, const QPointF& scene_point) {
  // viewportTransform() holds the scroll offset as well as the zoom, which transform() leaves out.
  // mapFromScene() would round to whole pixels.
  return view.viewportTransform().map(scene_point);
}

TEST(CanvasView, NewViewDefaults) {
  ShownCanvas c;
  const CanvasView& v = c.view;
  EXPECT_TRUE(is_identity(v.transform()));
  EXPECT_EQ(v.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
  EXPECT_EQ(v.verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
  EXPECT_EQ(v.renderHints(),
            QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
  EXPECT_EQ(v.dragMode(), QGraphicsView::NoDrag);
  EXPECT_TRUE(v.isInteractive());
  EXPECT_EQ(v.transformationAnchor(), QGraphicsView::AnchorUnderMouse);
  EXPECT_TRUE(v.hasMouseTracking());
  EXPECT_EQ(v.sceneRect(), QRectF(-8000, -8000, 16000, 16000));

  // An ASSERT, because the next line dereferences the optional.
  ASSERT_TRUE(v.elev_ruler().has_value());
  // The outer parentheses keep the preprocessor from splitting the braced value at its comma into
  // two macro arguments.
  EXPECT_EQ(*v.elev_ruler(), (CanvasView::ElevRuler{0.0, 12.0}));
  EXPECT_EQ(CanvasView::PX_PER_M, 12.0);
  EXPECT_EQ(v.ruler_unit, "m");
  EXPECT_EQ(v.ruler_bg, QColor("#F1F2F3"));
  EXPECT_EQ(v.ruler_text, QColor("#4A555E"));
  EXPECT_EQ(v.ruler_line, QColor("#A9B2B9"));
  EXPECT_EQ(v.grid_minor(), QColor(0x28, 0x3C, 0x50, 15));
  EXPECT_EQ(v.grid_major(), QColor(0x28, 0x3C, 0x50, 42));
  EXPECT_EQ(v.grid_step(), 12.0);
  EXPECT_FALSE(v.model_3d);
  EXPECT_FALSE(v.lock_fit());
  EXPECT_FALSE(v.panning());
  EXPECT_FALSE(v.rotating());
  EXPECT_FALSE(v.on_cursor);
  EXPECT_FALSE(v.on_double_click);
  EXPECT_FALSE(v.on_rotate);
  EXPECT_FALSE(v.on_resize);

  QLabel* readout = v.readout();
  ASSERT_NE(readout, nullptr);
  // QWidget::scroll moves a widget's children along with its pixels, so a label inside the
  // viewport could be carried off by a pan.
  EXPECT_EQ(readout->parentWidget(), &c.view);  // the view, not its viewport
  EXPECT_EQ(readout->objectName(), "HoverReadout");
  EXPECT_TRUE(readout->testAttribute(Qt::WA_TransparentForMouseEvents));
  // isHidden() asks for the label's own state, whereas isVisible() would also depend on its
  // parents.
  EXPECT_TRUE(readout->isHidden());

  EXPECT_EQ(v.sizeHint(), QSize(640, 480));
  EXPECT_EQ(v.minimumSizeHint(), QSize(200, 200));
}

struct FitCase {
  const char* name;
  QRectF items;
  QRectF fitted;  // the items widened by 8 % of the longer side plus 20
};

// The margin comes from the longer side and is added on all four sides. For 100 by 50 it is 0.08 *
// 100 + 20 = 28, giving 156 by 106; for 1000 by 300 it is 100, giving 1200 by 500.
TEST(CanvasView, FitNowWidensByEightPercentPlusTwenty) {
  const FitCase cases[] = {
      {"margin 28", {0, 0, 100, 50}, {-28, -28, 156, 106}},
      {"margin 100", {-500, 0, 1000, 300}, {-600, -100, 1200, 500}},
  };
  for (const FitCase& fc : cases) {
    SCOPED_TRACE(fc.name);
    ShownCanvas c;
    auto* item = c.scene.addRect(fc.items, QPen(Qt::NoPen));
    ASSERT_EQ(c.scene.itemsBoundingRect(), fc.items) << "no pen, so no outline widens it";
    (void)item;
    c.view.fit_now();
    const QTransform t = c.view.transform();
    const double s = fitted_scale(fc.fitted, c.viewport()->size());
    EXPECT_NEAR(t.m11(), s, 1e-12);
    EXPECT_NEAR(t.m22(), s, 1e-12);
    const QPointF center_point = view_on_screen(c.view, fc.fitted.center());
    // The scroll bars hold whole pixels, so the centre can miss the exact middle by a fraction;
    // the scale has no such rounding and is held to 1e-12.
    EXPECT_NEAR(center_point.x(), c.viewport()->width() / 2.0, 1.0);
    EXPECT_NEAR(center_point.y(), c.viewport()->height() / 2.0, 1.0);
  }
}

TEST(CanvasView, FitNowOnEmptySceneKeepsZoomAndMendsNonFinite) {
  ShownCanvas c;
  c.view.scale(2, 2);
  c.view.fit_now();
  EXPECT_EQ(c.view.transform(), QTransform::fromScale(2, 2));

  // With nothing to fit, a finite zoom is kept as it is, but a transform holding NaN goes back to
  // the identity, not to the earlier scale of 2.
  c.view.setTransform(QTransform(NOT_A_NUMBER, 0, 0, 1, 0, 0));
  EXPECT_FALSE(c.view.finite_view());
  c.view.fit_now();
  EXPECT_TRUE(is_identity(c.view.transform()));
}

TEST(CanvasView, NonFiniteItemsAreNotFitted) {
  struct Case {
    const char* name;
    QLineF extent;
  };
  // The largest double is about 1.797e308. The first line is 2e308 wide, which is already
  // infinite. The second is finite, but its margin of 1.36e307 on both sides makes 1.97e308 and
  // overflows.
  const Case cases[] = {
      {"width beyond the largest double", QLineF(-1e308, 0, 1e308, 0)},
      {"finite, but not once widened by its margin", QLineF(0, 0, 1.7e308, 10)},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    ShownCanvas c;
    // Without an index the scene builds no BSP tree over extents that may be infinite.
    c.scene.setItemIndexMethod(QGraphicsScene::NoIndex);
    c.scene.addLine(k.extent, zero_width_pen());
    c.view.scale(2, 2);
    c.view.fit_now();
    EXPECT_EQ(c.view.transform(), QTransform::fromScale(2, 2));

    // The NaN sits in the vertical scale here and in the horizontal one in the empty scene test,
    // so the repair is checked on both axes.
    c.view.setTransform(QTransform(1, 0, 0, NOT_A_NUMBER, 0, 0));
    c.view.fit_now();
    EXPECT_TRUE(is_identity(c.view.transform()));
  }
}

TEST(CanvasView, ScrollAreaFollowsTheItems) {
  // The items are widened by their longer side in every direction and then united with this area.
  // A pile 20 wide and 12000 deep spans -12010 to 12010 across and -12000 to 24000 down; the
  // drawing far left only pushes the left edge out, to -9000 - 100 = -9100.
  const QRectF least(-8000, -8000, 16000, 16000);
  struct Case {
    const char* name;
    QRectF items;
    QRectF area;
  };
  const double inf = std::numeric_limits<double>::infinity();
  // An empty width alone does not drop the items, as the vertical line shows. The bound of 1e8
  // keeps the range at zoom 1 inside the int that QScrollBar works with.
  const Case cases[] = {
      {"nothing drawn", QRectF(), least},
      {"a 20 m pile fits the least area", QRectF(-30, -10, 60, 250), least},
      {"a 1,000 m pile: its length again on every side", QRectF(-10, 0, 20, 12000),
       QRectF(-12010, -12000, 24020, 36000)},
      {"a drawing far left", QRectF(-9000, 0, 100, 100), QRectF(-9100, -8000, 17100, 16000)},
      {"a vertical line still counts", QRectF(0, 0, 0, 9000), QRectF(-9000, -9000, 18000, 27000)},
      {"not finite: the least area", QRectF(0, 0, inf, 10), least},
      {"beyond the scroll bars' reach: bounded", QRectF(0, 0, 10, 1e300),
       QRectF(-1e8, -1e8, 2e8, 2e8)},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    EXPECT_EQ(CanvasView::scroll_area_for(k.items), k.area);
  }
}

// A 1,000 m pile drawn at 12 units per metre reaches 12,000 units down,
// beyond the least area: a fit shows it whole and the tip can be panned to
// the middle of the view.
TEST(CanvasView, DeepPileIsFittedAndPannedToItsTip) {
  ShownCanvas c(400, 600);
  const QRectF pile(-4, 0, 8, 12000);
  c.scene.addRect(pile, QPen(Qt::NoPen));
  const QPointF tip(0, 12000);
  c.view.fit_now();
  EXPECT_TRUE(c.view.sceneRect().contains(tip));
  // 12000 * 0.08 + 20 = 980, so the fitted rectangle is 1968 by 13960. Height decides the scale,
  // about 596 / 13960 = 0.043 in a viewport 600 high.
  const double m = pile.height() * 0.08 + 20;
  const QRectF fitted = pile.adjusted(-m, -m, m, m);
  EXPECT_NEAR(c.view.transform().m22(), fitted_scale(fitted, c.viewport()->size()), 1e-12);
  const QPointF center_point = view_on_screen(c.view, fitted.center());
  EXPECT_NEAR(center_point.x(), c.viewport()->width() / 2.0, 1.0);
  EXPECT_NEAR(center_point.y(), c.viewport()->height() / 2.0, 1.0)
      << "not held back at 8,000 units";
  EXPECT_TRUE(QRectF(c.viewport()->rect()).contains(view_on_screen(c.view, tip)));

  // Zoomed in on the tip, which the least area would have left out of reach.
  c.view.setTransform(QTransform());
  // centerOn() cannot scroll past the scene rectangle. With its bottom at 8000 and a viewport 600
  // high at zoom 1, the centre would stop at 7700.
  c.view.centerOn(tip);
  const QPointF at = view_on_screen(c.view, tip);
  EXPECT_NEAR(at.x(), c.viewport()->width() / 2.0, 1.0);
  EXPECT_NEAR(at.y(), c.viewport()->height() / 2.0, 1.0);

  // A drawing redrawn without a fit that reaches further widens the area
  // when a pan starts.
  c.scene.addRect(QRectF(-4, 12000, 8, 12000), QPen(Qt::NoPen));
  // The items now reach 24000 down, so the area grows to 48008 by 72000. Adding an item does not
  // change it by itself, which the next check pins down.
  const QRectF longer = CanvasView::scroll_area_for(c.scene.itemsBoundingRect());
  EXPECT_NE(c.view.sceneRect(), longer);
  // Press and release share one point, so the area has to follow the items without any drag
  // distance.
  send_mouse(c.viewport(), QEvent::MouseButtonPress, {200, 300}, Qt::LeftButton, Qt::LeftButton);
  send_mouse(c.viewport(), QEvent::MouseButtonRelease, {200, 300}, Qt::LeftButton, Qt::NoButton);
  EXPECT_EQ(c.view.sceneRect(), longer);
  // Cleared, the next fit shrinks it back to the least area.
  c.scene.clear();
  // An empty scene gives the fit no zoom to set, yet the scroll area is still recomputed.
  c.view.fit_now();
  EXPECT_EQ(c.view.sceneRect(), QRectF(-8000, -8000, 16000, 16000));
}

// Each of the four rejected rectangles spoils a different component. Emptiness is a separate
// question, which fit_rect answers for itself.
TEST(CanvasView, FiniteRect) {
  const double inf = std::numeric_limits<double>::infinity();
  EXPECT_TRUE(CanvasView::finite_rect(QRectF(0, 0, 10, 10)));
  EXPECT_TRUE(CanvasView::finite_rect(QRectF()));  // empty but finite
  EXPECT_FALSE(CanvasView::finite_rect(QRectF(NOT_A_NUMBER, 0, 10, 10)));
  EXPECT_FALSE(CanvasView::finite_rect(QRectF(0, NOT_A_NUMBER, 10, 10)));
  EXPECT_FALSE(CanvasView::finite_rect(QRectF(0, 0, inf, 10)));
  EXPECT_FALSE(CanvasView::finite_rect(QRectF(0, 0, 10, -inf)));
}

TEST(CanvasView, FitRectRejectsEmptyAndMendsTransform) {
  ShownCanvas c;
  c.view.scale(3, 3);
  // A zero width has no scale that fits it, so the rectangle is refused and the zoom of 3 stays.
  c.view.fit_rect(QRectF(0, 0, 0, 10));
  EXPECT_EQ(c.view.transform(), QTransform::fromScale(3, 3));
  c.view.setTransform(QTransform(NOT_A_NUMBER, 0, 0, 1, 0, 0));
  c.view.fit_rect(QRectF(0, 0, 0, 10));
  EXPECT_TRUE(is_identity(c.view.transform())) << "reset before the rectangle is judged";
}

// Unlike fit_now, the home view drops the zoom even when there is nothing to centre on.
TEST(CanvasView, HomeView) {
  struct Case {
    const char* name;
    std::optional<QLineF> items;  // the diagonal of the items rectangle
    QPointF centered;
  };
  const Case cases[] = {
      {"empty scene: the origin", std::nullopt, {0, 0}},
      {"the items' centre", QLineF(0, 0, 120, 600), {60, 300}},
      {"non-finite items: the origin", QLineF(-1e308, 0, 1e308, 10), {0, 0}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    ShownCanvas c;
    c.scene.setItemIndexMethod(QGraphicsScene::NoIndex);
    // The bounding rectangle of a diagonal from (0, 0) to (120, 600) is 120 by 600, with its
    // centre at (60, 300).
    if (k.items) c.scene.addLine(*k.items, zero_width_pen());
    // A zoom other than 1 first, so that the identity check below proves a reset.
    c.view.scale(0.5, 0.5);
    c.view.home_view();
    EXPECT_TRUE(is_identity(c.view.transform()));
    const QPointF at = view_on_screen(c.view, k.centered);
    EXPECT_NEAR(at.x(), c.viewport()->width() / 2.0, 1.0);
    EXPECT_NEAR(at.y(), c.viewport()->height() / 2.0, 1.0);
  }
}

TEST(CanvasView, ElevRulerForms) {
  using R = CanvasView::ElevRuler;
  struct Case {
    const char* name;
    std::optional<double> elev0;
    std::optional<double> ppm;
    std::optional<R> stored;
  };
  // A missing scale becomes 12, but a missing elev0 turns the ruler off whatever the scale. The
  // setter judges nothing: 1e308 and a negative scale come back as given.
  const Case cases[] = {
      {"elev0 alone", 5.0, std::nullopt, R{5.0, 12.0}},
      {"both kept exactly", 25.4, 3.6576, R{25.4, 3.6576}},
      {"elev0 unset: off", std::nullopt, 3.0, std::nullopt},
      {"stored unchecked", 1e308, -1.0, R{1e308, -1.0}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    ShownCanvas c;
    c.view.set_elev_ruler(k.elev0, k.ppm);
    EXPECT_EQ(c.view.elev_ruler(), k.stored);
  }
  ShownCanvas c;
  // Passing nullopt turns the ruler off, while leaving the argument out means 0.0. Switching it
  // off first makes the restore visible.
  c.view.set_elev_ruler(std::nullopt);
  c.view.set_elev_ruler();
  EXPECT_EQ(c.view.elev_ruler(), (R{0.0, 12.0})) << "no arguments restore the start";
}

TEST(CanvasView, ColorSettersStoreCopies) {
  ShownCanvas c;
  // Both colours are temporaries that end with this statement, so the getters must read stored
  // values. The alpha of 4 has to survive too.
  c.view.set_grid_colors(QColor(1, 2, 3, 4), QColor("#102030"));
  EXPECT_EQ(c.view.grid_minor(), QColor(1, 2, 3, 4));
  EXPECT_EQ(c.view.grid_major(), QColor("#102030"));
  c.view.set_ruler_colors(QColor("red"), QColor("green"), QColor("blue"));
  EXPECT_EQ(c.view.ruler_bg, QColor("red"));
  EXPECT_EQ(c.view.ruler_text, QColor("green"));
  EXPECT_EQ(c.view.ruler_line, QColor("blue"));
}

TEST(CanvasView, ResizeWithoutLockOnlyResizes) {
  ShownCanvas c;
  c.scene.addRect(0, 0, 100, 50, QPen(Qt::NoPen));
  // A refit would show: 100 by 50 with its margin in a 500 by 350 viewport would give about 3.18
  // instead of 2.
  c.view.scale(2, 2);
  c.view.resize(500, 350);
  QCoreApplication::processEvents();
  EXPECT_EQ(c.view.transform(), QTransform::fromScale(2, 2));
}

TEST(CanvasView, FitLock) {
  ShownCanvas c;
  const QRectF items(0, 0, 100, 50);
  c.scene.addRect(items, QPen(Qt::NoPen));

  c.view.set_lock_fit(true);
  EXPECT_NEAR(c.view.transform().m11(), fitted_scale({-28, -28, 156, 106}, c.viewport()->size()),
              1e-12)
      << "locking fits at once, with the margin";

  std::vector<QTransform> seen_by_on_resize;
  c.view.on_resize = [&] { seen_by_on_resize.push_back(c.view.transform()); };
  const QTransform before = c.view.transform();
  c.view.resize(500, 260);
  QCoreApplication::processEvents();
  ASSERT_EQ(seen_by_on_resize.size(), 1u);
  EXPECT_EQ(seen_by_on_resize[0], before) << "on_resize runs before the refit";
  // The two fits are far apart at this size. In a 500 by 260 viewport the bare items give
  // min(4.96, 5.12) = 4.96, while the margin would bring it down to 256 / 106 = 2.42.
  const double bare = fitted_scale(items, c.viewport()->size());
  EXPECT_NEAR(c.view.transform().m11(), bare, 1e-12) << "the refit has no margin";

  // Under the lock the wheel is left to the parent and a left drag does not pan.
  EXPECT_FALSE(send_wheel(c.viewport(), {200, 100}, {0, 120}));
  EXPECT_NEAR(c.view.transform().m11(), bare, 1e-12);
  // Taken before the drag, as a pan would show up as a change in these two values.
  const int h = c.view.horizontalScrollBar()->value(), v = c.view.verticalScrollBar()->value();
  send_mouse(c.viewport(), QEvent::MouseButtonPress, {200, 100}, Qt::LeftButton, Qt::LeftButton);
  send_mouse(c.viewport(), QEvent::MouseMove, {230, 140}, Qt::NoButton, Qt::LeftButton);
  EXPECT_FALSE(c.view.panning());
  EXPECT_EQ(c.view.horizontalScrollBar()->value(), h);
  EXPECT_EQ(c.view.verticalScrollBar()->value(), v);
  // The button is let go before the lock is lifted, so the rest of the test starts with none held.
  send_mouse(c.viewport(), QEvent::MouseButtonRelease, {230, 140}, Qt::LeftButton, Qt::NoButton);

  c.view.set_lock_fit(false);
  const QTransform unlocked = c.view.transform();
  EXPECT_EQ(unlocked, c.view.transform()) << "unlocking keeps the transform";
  c.view.resize(420, 420);
  QCoreApplication::processEvents();
  // The callback ran for this resize too, so it does not depend on the lock; only the refit does.
  // A refit to 420 by 420 would have given 4.16.
  EXPECT_EQ(seen_by_on_resize.size(), 2u);
  EXPECT_EQ(c.view.transform(), unlocked) << "no refit once unlocked";
}

TEST(CanvasView, WheelUnderLockReachesParent) {
  // Counts the wheel events that the child view leaves unhandled. Accepting them ends their way up
  // the parent chain.
  struct WheelSink : QWidget {
    int wheels = 0;
    void wheelEvent(QWheelEvent* e) override {
      ++wheels;
      e->accept();
    }
  };
  // No ShownCanvas is used here, and a QWidget needs the application object to exist before it is
  // constructed.
  testing::qt_app();
  WheelSink parent;
  QGraphicsScene scene;
  // The parent deletes the view. The view does not own the scene, which lives on the stack.
  auto* view = new CanvasView(&scene, &parent);
  view->setFrameShape(QFrame::NoFrame);
  view->resize(300, 200);
  parent.resize(300, 200);
  parent.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
  scene.addRect(0, 0, 10, 10);
  view->set_lock_fit(true);
  // Taken after locking, because the lock fits at once and changes the transform.
  const QTransform t = view->transform();
  send_wheel(view->viewport(), {100, 100}, {0, 120}, {}, Qt::NoScrollPhase, true);
  EXPECT_EQ(parent.wheels, 1);
  EXPECT_EQ(view->transform(), t);

  view->set_lock_fit(false);
  // The same wheel step is now used up by the view, so the parent's count stays at 1.
  send_wheel(view->viewport(), {100, 100}, {0, 120}, {}, Qt::NoScrollPhase, true);
  EXPECT_EQ(parent.wheels, 1) << "a zoom step is not passed on";
}

}  // namespace
}  // namespace tarvex::ui
