// Pointer handling of the canvas view: which events start or end a drag,
// which reach the scene, what the owner is told, and the wheel zoom.
#include <gtest/gtest.h>

#include <QLabel>
#include <QScrollBar>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "canvas_fixture.h"

namespace tarvex::ui {
namespace {

using testing::SceneMouseLog;
using testing::send_mouse;
using testing::send_wheel;
using testing::ShownCanvas;

enum class Kind { press, move, release, dbl };

// One mouse event in viewport coordinates. button is the one that caused the event and held is the
// state it leaves, so a release of the last button has held set to None.
struct Step {
  Kind kind;
  QPointF pos;
  Qt::MouseButton button;  // none for a move
  Qt::MouseButtons held;   // after the event
};

// Translates the table's short event names into Qt's event types.
QEvent::Type type_of(Kind k) {
  switch (k) {
    case Kind::press:
      return QEvent::MouseButtonPress;
    case Kind::move:
      return QEvent::MouseMove;
    case Kind::release:
      return QEvent::MouseButtonRelease;
    case Kind::dbl:
      return QEvent::MouseButtonDblClick;
  }
  // Not reached for any of the four kinds; it gives the function a value on every path.
  return QEvent::None;
}

// Short names keep each row of the table below readable.
constexpr auto L = Qt::LeftButton;
constexpr auto M = Qt::MiddleButton;
constexpr auto R = Qt::RightButton;
constexpr auto None = Qt::NoButton;

// One row of the routing table: the view's settings, the events that lead up to the step, the step
// itself and what must be seen after it. The rows fill these fields by position, so a new or moved
// field means changing each row, and two swapped bools would still compile.
struct Route {
  const char* name;
  bool ruler;      // elevation ruler on
  bool lock;       // fit lock on
  bool rotate_cb;  // on_rotate set
  // Sent first to bring the view into a state, such as a pan in progress. Cursor and rotation
  // reports from these events are thrown away; the drag state they leave is kept.
  std::vector<Step> before;
  Step step;
  // What the step did:
  bool reaches_scene;
  // The state after the step, not a change made by it: a left release during a rotation leaves
  // rotating true.
  bool panning;
  bool rotating;
  Qt::CursorShape cursor;
  int cursor_reports;
  // Empty means on_rotate must not be called at all, which is different from a call with (0, 0).
  std::optional<QPointF> rotated;  // on_rotate's (dx, dy)
  QPoint scrolled;                 // change of the scroll bar values
  bool double_click_reported;
};

// The table is built on the first call and shared from then on.
const std::vector<Route>& routes() {
  // The ruler strips cover x up to 45 and y up to 19, so 46 and 20 are the first pixels of the
  // drawing. The fit lock lets a left press in a strip through to the scene, but a double-click
  // there is still swallowed. Pan steps scroll against the pointer: from (100, 100) to (103.7,
  // 97.8) is (3.7, -2.2), cut to (3, -2), so the bars change by (-3, 2). Panning and rotating can
  // both be on; then a move rotates and scrolls nothing.
  static const std::vector<Route> table = {
      // Presses.
      {"left press in the left ruler strip is swallowed",
       true,
       false,
       false,
       {},
       {Kind::press, {10, 100}, L, L},
       false,
       false,
       false,
       Qt::ArrowCursor,
       0,
       {},
       {},
       false},
      {"the same press without rulers pans",
       false,
       false,
       false,
       {},
       {Kind::press, {10, 100}, L, L},
       true,
       true,
       false,
       Qt::ClosedHandCursor,
       0,
       {},
       {},
       false},
      {"left press in the top strip is swallowed",
       true,
       false,
       false,
       {},
       {Kind::press, {200, 19}, L, L},
       false,
       false,
       false,
       Qt::ArrowCursor,
       0,
       {},
       {},
       false},
      {"left press under the fit lock reaches the scene only",
       true,
       true,
       false,
       {},
       {Kind::press, {10, 100}, L, L},
       true,
       false,
       false,
       Qt::ArrowCursor,
       0,
       {},
       {},
       false},
      {"middle press without on_rotate",
       true,
       false,
       false,
       {},
       {Kind::press, {100, 100}, M, M},
       true,
       false,
       false,
       Qt::ArrowCursor,
       0,
       {},
       {},
       false},
      {"middle press with on_rotate rotates",
       true,
       false,
       true,
       {},
       {Kind::press, {100, 100}, M, M},
       false,
       false,
       true,
       Qt::SizeAllCursor,
       0,
       {},
       {},
       false},
      {"middle press under the fit lock",
       true,
       true,
       true,
       {},
       {Kind::press, {100, 100}, M, M},
       true,
       false,
       false,
       Qt::ArrowCursor,
       0,
       {},
       {},
       false},
      {"right press",
       true,
       false,
       true,
       {},
       {Kind::press, {100, 100}, R, R},
       true,
       false,
       false,
       Qt::ArrowCursor,
       0,
       {},
       {},
       false},
      // Moves.
      {"pan step drops fractions toward zero",
       true,
       false,
       false,
       {{Kind::press, {100, 100}, L, L}},
       {Kind::move, {103.7, 97.8}, None, L},
       false,
       true,
       false,
       Qt::ClosedHandCursor,
       0,
       {},
       {-3, 2},
       false},
      {"rotation step",
       true,
       false,
       true,
       {{Kind::press, {100, 100}, M, M}},
       {Kind::move, {105.0, 97.5}, None, M},
       false,
       false,
       true,
       Qt::SizeAllCursor,
       0,
       QPointF(5.0, -2.5),
       {},
       false},
      {"rotation wins over a pan",
       true,
       false,
       true,
       {{Kind::press, {100, 100}, M, M}, {Kind::press, {100, 100}, L, M | L}},
       {Kind::move, {110, 100}, None, M | L},
       false,
       true,
       true,
       Qt::ClosedHandCursor,
       0,
       QPointF(10, 0),
       {},
       false},
      {"plain move reports the position",
       true,
       false,
       false,
       {},
       {Kind::move, {120, 130}, None, None},
       true,
       false,
       false,
       Qt::ArrowCursor,
       1,
       {},
       {},
       false},
      {"move with a right button held reports too",
       true,
       false,
       false,
       {{Kind::press, {100, 100}, R, R}},
       {Kind::move, {120, 130}, None, R},
       true,
       false,
       false,
       Qt::ArrowCursor,
       1,
       {},
       {},
       false},
      // Releases.
      {"right release ends a pan",
       true,
       false,
       false,
       {{Kind::press, {100, 100}, L, L}},
       {Kind::release, {100, 100}, R, L},
       true,
       false,
       false,
       Qt::ArrowCursor,
       0,
       {},
       {},
       false},
      {"left release ends a pan",
       true,
       false,
       false,
       {{Kind::press, {100, 100}, L, L}},
       {Kind::release, {100, 100}, L, None},
       true,
       false,
       false,
       Qt::ArrowCursor,
       0,
       {},
       {},
       false},
      {"middle release ends a rotation",
       true,
       false,
       true,
       {{Kind::press, {100, 100}, M, M}},
       {Kind::release, {100, 100}, M, None},
       false,
       false,
       false,
       Qt::ArrowCursor,
       0,
       {},
       {},
       false},
      {"left release does not end a rotation",
       true,
       false,
       true,
       {{Kind::press, {100, 100}, M, M}},
       {Kind::release, {100, 100}, L, M},
       true,
       false,
       true,
       Qt::SizeAllCursor,
       0,
       {},
       {},
       false},
      // Double-clicks.
      {"double-click at y 19 in the top strip",
       true,
       false,
       false,
       {},
       {Kind::dbl, {100, 19}, L, L},
       false,
       false,
       false,
       Qt::ArrowCursor,
       0,
       {},
       {},
       false},
      {"double-click at y 20 is reported",
       true,
       false,
       false,
       {},
       {Kind::dbl, {100, 20}, L, L},
       true,
       false,
       false,
       Qt::ArrowCursor,
       0,
       {},
       {},
       true},
      {"double-click at x 45 in the left strip",
       true,
       false,
       false,
       {},
       {Kind::dbl, {45, 100}, L, L},
       false,
       false,
       false,
       Qt::ArrowCursor,
       0,
       {},
       {},
       false},
      {"double-click at x 46 is reported",
       true,
       false,
       false,
       {},
       {Kind::dbl, {46, 100}, L, L},
       true,
       false,
       false,
       Qt::ArrowCursor,
       0,
       {},
       {},
       true},
      {"double-click in a strip under the fit lock",
       true,
       true,
       false,
       {},
       {Kind::dbl, {100, 5}, L, L},
       false,
       false,
       false,
       Qt::ArrowCursor,
       0,
       {},
       {},
       false},
      {"double-click in the strip area without rulers",
       false,
       false,
       false,
       {},
       {Kind::dbl, {10, 5}, L, L},
       true,
       false,
       false,
       Qt::ArrowCursor,
       0,
       {},
       {},
       true},
      {"right double-click is not reported",
       true,
       false,
       false,
       {},
       {Kind::dbl, {100, 100}, R, R},
       true,
       false,
       false,
       Qt::ArrowCursor,
       0,
       {},
       {},
       false},
  };
  return table;
}

// Plays each row on its own canvas: settings, lead-up events, then the step, with recorders around
// the step so that only its effects are compared.
TEST(CanvasPointer, RoutingTable) {
  for (const Route& r : routes()) {
    SCOPED_TRACE(r.name);
    ShownCanvas c;
    CanvasView& v = c.view;
    // Only switching off is done here, so the rows with rulers rely on a new canvas starting with
    // them on.
    if (!r.ruler) v.set_elev_ruler(std::nullopt);
    // Gives the scene some content before the lock is set, so there is something to fit.
    c.scene.addRect(-100, -100, 200, 200);
    if (r.lock) v.set_lock_fit(true);
    std::vector<QPointF> cursor_reports, double_clicks;
    std::vector<QPointF> rotations;
    v.on_cursor = [&](const QPointF& p) { cursor_reports.push_back(p); };
    v.on_double_click = [&](const QPointF& p) { double_clicks.push_back(p); };
    // Left unset in the other rows, because whether a callback is present decides if a middle
    // press starts a rotation or goes to the scene.
    if (r.rotate_cb) v.on_rotate = [&](double dx, double dy) { rotations.push_back({dx, dy}); };

    for (const Step& s : r.before)
      send_mouse(c.viewport(), type_of(s.kind), s.pos, s.button, s.held);
    // From here on the recorders hold nothing but the step's own reports. No row has a
    // double-click among its lead-up events, so that list needs no clearing.
    cursor_reports.clear();
    rotations.clear();
    // Attached after the lead-up events, so their presses are not taken for the step's.
    SceneMouseLog scene_log(c.scene);
    const QPoint scroll0(v.horizontalScrollBar()->value(), v.verticalScrollBar()->value());
    // Mapped before the step is sent, because the step itself may scroll the view and the same
    // pixel would then be another scene point.
    const QPointF scene_at_step = v.mapToScene(r.step.pos.toPoint());

    send_mouse(c.viewport(), type_of(r.step.kind), r.step.pos, r.step.button, r.step.held);
    EXPECT_TRUE(double_clicks.empty()) << "a double-click is reported from the event loop";
    // Delivers the double-click report, which the view posts instead of calling back from inside
    // the mouse event.
    QCoreApplication::processEvents();

    EXPECT_EQ(scene_log.reached_at(c.viewport()->mapToGlobal(r.step.pos).toPoint()),
              r.reaches_scene);
    EXPECT_EQ(v.panning(), r.panning);
    EXPECT_EQ(v.rotating(), r.rotating);
    EXPECT_EQ(v.cursor().shape(), r.cursor);
    // Fatal because the first report is read next.
    ASSERT_EQ(int(cursor_reports.size()), r.cursor_reports);
    if (r.cursor_reports == 1) {
      EXPECT_EQ(cursor_reports[0], scene_at_step);
    }
    // A row with a rotation expects exactly one call with the exact offsets; the other rows expect
    // none.
    if (r.rotated) {
      ASSERT_EQ(rotations.size(), 1u);
      EXPECT_EQ(rotations[0], *r.rotated);
    } else {
      EXPECT_TRUE(rotations.empty());
    }
    const QPoint scroll1(v.horizontalScrollBar()->value(), v.verticalScrollBar()->value());
    // Checked in every row, so an event that is not a pan step also proves that it leaves the view
    // where it was.
    EXPECT_EQ(scroll1 - scroll0, r.scrolled);
    ASSERT_EQ(double_clicks.size(), r.double_click_reported ? 1u : 0u);
    if (r.double_click_reported) {
      EXPECT_EQ(double_clicks[0], scene_at_step);
    }
  }
}

// The report is delivered later, but the scene position has to be worked out during the event.
// Otherwise a scroll in between would report a point the user did not click.
TEST(CanvasPointer, DoubleClickReportsThePositionOfItsMoment) {
  ShownCanvas c;
  std::vector<QPointF> reports;
  c.view.on_double_click = [&](const QPointF& p) { reports.push_back(p); };
  const QPointF expected = c.view.mapToScene(QPoint(200, 150));
  send_mouse(c.viewport(), QEvent::MouseButtonDblClick, {200, 150}, L, L);
  c.view.horizontalScrollBar()->setValue(c.view.horizontalScrollBar()->value() + 50);
  // Guards the premise: if the scroll bar were already at its end, the view would not move and the
  // last check would prove nothing.
  ASSERT_NE(c.view.mapToScene(QPoint(200, 150)), expected) << "the view moved meanwhile";
  QCoreApplication::processEvents();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0], expected);
}

// The lock is looked at on each move and not just at the press that began the pan.
TEST(CanvasPointer, FitLockDuringPanStopsPanSteps) {
  ShownCanvas c;
  c.scene.addRect(0, 0, 50, 50);
  int reports = 0;
  c.view.on_cursor = [&](const QPointF&) { ++reports; };
  send_mouse(c.viewport(), QEvent::MouseButtonPress, {100, 100}, L, L);
  ASSERT_TRUE(c.view.panning());
  c.view.set_lock_fit(true);
  // Read after the lock is set, since fitting the view may itself change the scroll bars.
  const int h = c.view.horizontalScrollBar()->value();
  // Without the lock this move of 40 px to the right would lower the scroll value by 40.
  send_mouse(c.viewport(), QEvent::MouseMove, {140, 100}, None, L);
  EXPECT_EQ(c.view.horizontalScrollBar()->value(), h);
  EXPECT_EQ(reports, 1) << "the move is a plain one again";
}

// An exception must not leave a Qt event handler, so the view catches it. The scene still gets the
// move: a broken status display must not stop items from reacting to the pointer.
TEST(CanvasPointer, FailingCursorCallbackIsSwallowed) {
  ShownCanvas c;
  SceneMouseLog log(c.scene);
  c.view.on_cursor = [](const QPointF&) { throw std::runtime_error("status bar gone"); };
  EXPECT_NO_THROW(send_mouse(c.viewport(), QEvent::MouseMove, {120, 120}, None, None));
  // Exactly one event, so the failure causes neither a lost move nor a second one.
  EXPECT_EQ(log.types, std::vector<QEvent::Type>{QEvent::GraphicsSceneMouseMove});
}

TEST(CanvasPointer, LeavingHidesReadoutWithoutReport) {
  ShownCanvas c;
  int reports = 0;
  c.view.on_cursor = [&](const QPointF&) { ++reports; };
  c.view.show_readout("12.5 m", {100, 100});
  ASSERT_TRUE(c.view.readout()->isVisible());
  QEvent leave(QEvent::Leave);
  // Sent to the view itself, not to its viewport, where the mouse events of the other tests go.
  QApplication::sendEvent(&c.view, &leave);
  EXPECT_FALSE(c.view.readout()->isVisible());
  EXPECT_EQ(reports, 0);
  // Leaving hides the label for the moment; the next show_readout brings it back with the new
  // text.
  c.view.show_readout("13 m", {120, 100});
  EXPECT_TRUE(c.view.readout()->isVisible());
  EXPECT_EQ(c.view.readout()->text(), "13 m");
}

// One wheel event and the scale it must leave on a fresh view. angle is the delta in wheel units,
// pixel the finer one a touchpad may add, and their y parts are the vertical ones.
struct WheelCase {
  const char* name;
  QPoint angle;
  QPoint pixel;
  Qt::ScrollPhase phase;
  double factor;  // 1: no zoom
};

TEST(CanvasPointer, WheelZoomsOneStepPerEvent) {
  // Just the sign of the vertical delta counts, not its size: 15 and 120 both give 1.18, and a
  // step out gives 1 / 1.18 = 0.8474576271186441. The pixel delta stands in when there is no angle
  // delta. The phase does not matter by itself: a gesture's start or end without a delta zooms
  // nothing, while an end with a delta zooms as usual.
  const WheelCase cases[] = {
      {"a notch in", {0, 120}, {}, Qt::NoScrollPhase, 1.18},
      {"a fine step in is a full step", {0, 15}, {}, Qt::NoScrollPhase, 1.18},
      {"a notch out", {0, -120}, {}, Qt::NoScrollPhase, 0.8474576271186441},
      {"a sideways wheel does nothing", {120, 0}, {}, Qt::NoScrollPhase, 1.0},
      {"a sideways wheel the other way does nothing", {-120, 0}, {}, Qt::NoScrollPhase, 1.0},
      {"a sideways touchpad swipe does nothing", {40, 0}, {16, 0}, Qt::ScrollUpdate, 1.0},
      {"a sideways swipe in pixels only does nothing", {}, {16, 0}, Qt::ScrollUpdate, 1.0},
      {"a slanting wheel zooms by its vertical part",
       {120, -15},
       {},
       Qt::NoScrollPhase,
       0.8474576271186441},
      {"touchpad update", {0, 30}, {0, 12}, Qt::ScrollUpdate, 1.18},
      {"touchpad update with pixels only zooms by them", {}, {0, 12}, Qt::ScrollUpdate, 1.18},
      {"touchpad update with pixels only, out", {}, {0, -12}, Qt::ScrollUpdate, 0.8474576271186441},
      {"gesture start without delta", {}, {}, Qt::ScrollBegin, 1.0},
      {"gesture end without delta", {}, {}, Qt::ScrollEnd, 1.0},
      {"gesture end with a delta", {0, 120}, {}, Qt::ScrollEnd, 1.18},
      {"no delta outside a gesture does nothing", {}, {}, Qt::NoScrollPhase, 1.0},
  };
  for (const WheelCase& k : cases) {
    SCOPED_TRACE(k.name);
    // A fresh view has scale 1, so after one event the scale is the factor itself and can be
    // compared exactly.
    ShownCanvas c;
    SceneMouseLog log(c.scene);
    EXPECT_TRUE(send_wheel(c.viewport(), {150, 100}, k.angle, k.pixel, k.phase));
    EXPECT_EQ(c.view.transform().m11(), k.factor);
    EXPECT_EQ(c.view.transform().m22(), k.factor);
    if (k.factor == 1.0) {
      // Also rules out a shift, which the two scale factors would not show.
      EXPECT_TRUE(c.view.transform().isIdentity()) << "nor moves";
    }
    EXPECT_TRUE(log.types.empty()) << "the wheel never reaches the scene";
  }
}

// Zooming must keep the scene point under the pointer in place, for pointers away from the centre
// and for steps in both directions.
TEST(CanvasPointer, WheelKeepsThePointUnderThePointer) {
  ShownCanvas c(500, 400);
  const QPointF pointers[] = {{300, 80}, {60, 350}, {250, 200}};
  // Three steps in and three out, so each pointer position starts at about the scale the one
  // before it started at.
  const QPoint steps[] = {{0, 120}, {0, 120}, {0, -120}, {0, 120}, {0, -120}, {0, -120}};
  for (const QPointF& pointer : pointers) {
    for (const QPoint& step : steps) {
      // Taken anew for each step, so the tolerance below applies to one step and not to a sum of
      // them.
      const QPointF under = c.view.mapToScene(pointer.toPoint());
      send_wheel(c.viewport(), pointer, step);
      // viewportTransform maps in doubles, while mapFromScene would round to whole pixels. One
      // pixel of slack is left because the scroll bars hold whole numbers.
      const QPointF now = c.view.viewportTransform().map(under);
      EXPECT_NEAR(now.x(), pointer.x(), 1.0);
      EXPECT_NEAR(now.y(), pointer.y(), 1.0);
    }
  }
}

}  // namespace
}  // namespace tarvex::ui

namespace tarvex::ui {
namespace {

// Collects what reaches the failure sink while it lives.
class CaughtFailures {
 public:
  // The sink is shared by all views, so the previous one is kept and put back in the destructor.
  // The new sink captures this: the object has to stay where it is until then and must not be
  // copied.
  CaughtFailures() : saved_(CanvasView::failure_sink()) {
    CanvasView::failure_sink() = [this](std::exception_ptr f) {
      // An exception_ptr can be read only by throwing it again and catching it.
      try {
        std::rethrow_exception(f);
      } catch (const std::exception& e) {
        messages.push_back(e.what());
      }
    };
  }
  ~CaughtFailures() { CanvasView::failure_sink() = saved_; }
  std::vector<std::string> messages;

 private:
  CanvasView::FailureSink saved_;
};

TEST(CanvasCallbacks, FailuresEndTheirHandlerAndGoToTheSink) {
  // Declared before the canvas and so destroyed after it: a failure while the canvas goes away
  // still reaches this sink.
  CaughtFailures caught;
  ShownCanvas c;
  c.scene.addRect(0, 0, 100, 50, QPen(Qt::NoPen));

  // A failing on_resize: the fit lock's refit is skipped.
  c.view.set_lock_fit(true);
  // The transform fitted to the first size, against which the skipped and the later refit are both
  // measured.
  const QTransform fitted = c.view.transform();
  c.view.on_resize = [] { throw std::runtime_error("switch box gone"); };
  c.view.resize(520, 240);
  QCoreApplication::processEvents();
  // on_resize runs before the refit, and its failure ends the handler, so the old fit stays.
  EXPECT_EQ(c.view.transform(), fitted);
  ASSERT_EQ(caught.messages, std::vector<std::string>{"switch box gone"});
  c.view.on_resize = nullptr;
  // A size different from the last one, since Qt sends no resize event for an unchanged size.
  c.view.resize(500, 260);
  QCoreApplication::processEvents();
  EXPECT_NE(c.view.transform(), fitted) << "the next resize refits again";
  // The lock has to go first: under it a middle press goes to the scene and no rotation would
  // start.
  c.view.set_lock_fit(false);

  // A failing on_rotate: the step's new start point is kept.
  int steps = 0;
  c.view.on_rotate = [&](double, double) {
    ++steps;
    throw std::runtime_error("camera gone");
  };
  send_mouse(c.viewport(), QEvent::MouseButtonPress, {100, 100}, M, M);
  send_mouse(c.viewport(), QEvent::MouseMove, {110, 100}, None, M);
  // The step to 110 failed, yet 110 became the new start point, so the move to 115 gives 5 and not
  // 15. Replacing the callback in the middle of a drag takes effect with the next move.
  c.view.on_rotate = [&](double dx, double) { EXPECT_EQ(dx, 5.0) << "measured from 110"; };
  send_mouse(c.viewport(), QEvent::MouseMove, {115, 100}, None, M);
  // The failing callback ran once and was not tried again for the same step.
  EXPECT_EQ(steps, 1);
  send_mouse(c.viewport(), QEvent::MouseButtonRelease, {115, 100}, M, None);

  // A failing double-click report, from the event loop.
  c.view.on_double_click = [](const QPointF&) { throw std::runtime_error("no editor"); };
  send_mouse(c.viewport(), QEvent::MouseButtonDblClick, {200, 150}, L, L);
  QCoreApplication::processEvents();
  // One message for each failure, in the order they happened. The second resize adds none because
  // on_resize was unset by then.
  EXPECT_EQ(caught.messages,
            (std::vector<std::string>{"switch box gone", "camera gone", "no editor"}));
}

}  // namespace
}  // namespace tarvex::ui
