// The status bar's read-out of the height or elevation under the mouse in
// the 2-D drawing, run once with a decimal point and once with a comma.
#include <gtest/gtest.h>

#include <QLabel>
#include <QRegularExpression>
#include <QTest>

#include <cmath>

#include "model/examples.h"
#include "model/geometry.h"
#include "support/comma_locale.h"
#include "support/qt_app.h"
#include "ui/drawing/canvas/canvas_view.h"
#include "ui/window/main_window/main_window.h"
#include "ui/window/window/window_widgets.h"

namespace tarvex::ui {
namespace {

using base::Json;

// The status bar's read-out.
QLabel* coord(const MainWindow& w) { return testing::widget<QLabel>(w, "status_coord"); }

// The text with the decimal point this run shows.
QString local(QString text) {
  if (testing::comma_locale()) text.replace(QRegularExpression("(\\d)\\.(\\d)"), "\\1,\\2");
  return text;
}

Json with_options(const std::string& units, bool elevations, double surface_m, double free_m,
                  double batter_deg) {
  Json p = model::example_project("driven");
  p["options"]["units"] = units;
  p["options"]["use_elevation"] = elevations;
  p["options"]["surface_elevation"] = surface_m;
  p["pile"]["free_length"] = free_m;
  p["pile"]["batter"] = batter_deg;
  return p;
}

TEST(Cursor, ReadsTheHeightOrElevationUnderTheMouse) {
  testing::qt_app();
  struct Case {
    const char* edge;
    Json project;
    double meters_below_head;
    const char* shown;  // with a decimal point; the comma run swaps it
  };
  const Case cases[] = {
      {"below the head", with_options("SI", false, 0, 0, 0), 3.25, "Depth z = 3.25 m"},
      {"always two decimals", with_options("SI", false, 0, 0, 0), 12.0, "Depth z = 12.00 m"},
      {"above the head", with_options("SI", false, 0, 0, 0), -1.5, "Depth z = -1.50 m"},
      // The depth below the ground surface, as the Geometry step gives depths:
      // a head 2 m above the ground puts 3.25 m below it at 1.25 m.
      {"a free length raises the head above the ground", with_options("SI", false, 50, 2.0, 0),
       3.25, "Depth z = 1.25 m"},
      {"US project in feet", with_options("US", false, 0, 0, 0), 3.048, "Depth z = 10.00 ft"},
      // surface 100 m, head 1.5 m above it: 100 + 1.5 - 3.25
      {"elevations", with_options("SI", true, 100, 1.5, 0), 3.25, "El. = 98.25 m"},
      // a battered pile's head stands 2 m x cos 60° = 1 m above the surface
      {"elevations, battered pile", with_options("SI", true, 100, 2.0, 60), 3.0, "El. = 98.00 m"},
      // surface 30.48 m = 100 ft, head 0.3048 m = 1 ft above it, 10 ft below the head
      {"elevations in feet", with_options("US", true, 30.48, 0.3048, 0), 3.048, "El. = 91.00 ft"},
  };
  for (const Case& c : cases) {
    MainWindow w(c.project);
    EXPECT_EQ(coord(w)->text(), QString("Depth z = \u2014")) << c.edge;
    w.cursor_mode(QPointF(77, c.meters_below_head * CanvasView::PX_PER_M));
    EXPECT_EQ(coord(w)->text(), local(c.shown)) << c.edge;
  }
}

TEST(Cursor, AnythingButAPointIsIgnored) {
  testing::qt_app();
  MainWindow w(model::example_project("driven"));
  for (const QVariant& v :
       {QVariant(), QVariant(QString("1.5")), QVariant(39), QVariant(QPoint(0, 39))}) {
    w.cursor_mode(v);
    EXPECT_EQ(coord(w)->text(), QString("Depth z = \u2014")) << v.typeName();
  }
  w.cursor_mode(QPointF(0, 39));
  w.cursor_mode(QVariant(QString("x")));
  EXPECT_EQ(coord(w)->text(), local("Depth z = 3.25 m")) << "the last read-out stays";
}

TEST(Cursor, FollowsTheMouseOverThe2DViewAndStaysWhenItLeaves) {
  testing::qt_app();
  MainWindow w(model::example_project("driven"));
  w.resize(1000, 760);
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  QWidget* port = w.model_view()->viewport();
  const QPoint at(port->width() / 2, port->height() / 2);
  QTest::mouseMove(port, at);
  const double y = w.model_view()->mapToScene(at).y();
  const double depth =
      y / CanvasView::PX_PER_M - model::head_elevation_above_ground(w.project()) + 0.0;
  const QString expected = local(QString("Depth z = %1 m").arg(depth, 0, 'f', 2));
  EXPECT_EQ(coord(w)->text(), expected);
  QTest::mouseMove(coord(w), QPoint(2, 2));
  EXPECT_EQ(coord(w)->text(), expected);
  EXPECT_FALSE(testing::view_3d(w)->on_cursor) << "the 3-D view has no read-out";
}

}  // namespace
}  // namespace tarvex::ui
