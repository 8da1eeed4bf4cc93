// The shared plot look: pens, grid, frame, fonts, titles, the x axis on top,
// the plot menu and its lifetime.
#include <gtest/gtest.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTest>
#include <optional>

#include "support/qt_app.h"
#include "ui/kit/common/palette.h"
#include "ui/kit/plots/plot_menu.h"
#include "ui/kit/plots/plot_series.h"
#include "ui/kit/plots/plot_style.h"
#include "ui/kit/plots/plot_widget.h"
#include "ui/kit/plots/tick_labels.h"
#include "ui/kit/result_style/result_style.h"

using namespace tarvex::ui;

namespace {

// Goes through every widget of the application, hidden ones and those without a parent included,
// so a menu that outlives its plot is found. The count covers other plots' menus as well, so tests
// compare it with an earlier count.
int live_menus() {
  int n = 0;
  for (QWidget* w : QApplication::allWidgets()) n += qobject_cast<QMenu*>(w) != nullptr;
  return n;
}

// Shows the plot, right-clicks it and tells whether its menu opened.
bool right_click(QCustomPlot* pw) {
  // The size must contain the click at (100, 100), and the window must be exposed before the menu
  // can open over it.
  pw->resize(400, 300);
  pw->show();
  EXPECT_TRUE(QTest::qWaitForWindowExposed(pw));
  QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(100, 100),
                          pw->mapToGlobal(QPoint(100, 100)));
  // sendEvent returns once the click is handled, so the menu's state can be read at once. The menu
  // must open without waiting for a choice; otherwise this call would block until it closed.
  // plot_menu must also return a menu for plots that refuse the click.
  QApplication::sendEvent(pw, &click);
  return plot_menu(pw)->isVisible();
}

// value(0) gives an empty string when the font has no family list, so a wrong font fails the check
// instead of reading past the end.
void expect_bold_ui_font(const QFont& font, int pt, const char* what) {
  EXPECT_EQ(font.families().value(0), "Segoe UI") << what;
  EXPECT_EQ(font.pointSize(), pt) << what;
  EXPECT_TRUE(font.bold()) << what;
}

}  // namespace

TEST(PlotStyle, AxisPensGridAndFrame) {
  tarvex::testing::qt_app();
  QCustomPlot* pw = make_plot("Force (kN)", "Depth (m)");
  const QColor frame = LIGHT.color("border_strong");
  // The bottom and left axes carry the values and a dash-dot pen. Their grid has the same color
  // made translucent, so the lines stay behind the data.
  for (QCPAxis* axis : {pw->xAxis, pw->yAxis}) {
    const QPen pen = axis->basePen();
    EXPECT_EQ(pen.color(), QColor(120, 130, 138));
    EXPECT_EQ(pen.style(), Qt::CustomDashLine);
    EXPECT_EQ(pen.dashPattern(), QList<qreal>({7, 3, 1, 3}));
    EXPECT_EQ(pen.width(), 1);
    EXPECT_EQ(axis->tickPen(), pen);
    EXPECT_TRUE(axis->grid()->visible());
    EXPECT_EQ(axis->grid()->pen().color(), QColor(120, 130, 138, GRID_ALPHA));
    EXPECT_EQ(axis->grid()->pen().style(), Qt::CustomDashLine);
    EXPECT_EQ(axis->tickLabelColor(), LIGHT.color("text"));
    EXPECT_TRUE(axis->tickLabels());
    expect_bold_ui_font(axis->tickLabelFont(), 8, "tick font");
  }
  // The top and right axes close the frame: visible, without values, and drawn with the frame's
  // own pen.
  for (QCPAxis* axis : {pw->xAxis2, pw->yAxis2}) {
    EXPECT_TRUE(axis->visible());
    EXPECT_FALSE(axis->tickLabels());
    EXPECT_EQ(axis->basePen(), frame_pen());
    EXPECT_EQ(axis->basePen().color(), frame);
    EXPECT_TRUE(axis->grid()->visible());
    EXPECT_EQ(axis->grid()->pen().color(), QColor(frame.red(), frame.green(), frame.blue(), 140));
  }
  // The checks above compare with the constant itself, so this one fixes its value.
  EXPECT_EQ(GRID_ALPHA, 140);
  const PlotFrame* border = view_box_frame(pw);
  EXPECT_EQ(border->pen().color(), frame);
  EXPECT_EQ(border->pen().style(), Qt::SolidLine);
  EXPECT_EQ(pw->findChildren<PlotFrame*>().size(), 1);
  delete pw;
}

TEST(PlotStyle, TitlesOnlyWhenGiven) {
  tarvex::testing::qt_app();
  QCustomPlot* titled = make_plot("Force (kN)", "Depth (m)", "Capacity");
  EXPECT_EQ(titled->xAxis->label(), "Force (kN)");
  EXPECT_EQ(titled->yAxis->label(), "Depth (m)");
  expect_bold_ui_font(titled->xAxis->labelFont(), 9, "axis title");
  EXPECT_EQ(titled->yAxis->labelColor(), LIGHT.color("text"));
  // The title takes row 0 of the layout and moves the axes to row 1. Without a title there is a
  // single row, as checked for the bare plot below.
  ASSERT_EQ(titled->plotLayout()->rowCount(), 2);
  auto* title = qobject_cast<QCPTextElement*>(titled->plotLayout()->element(0, 0));
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->text(), "Capacity");
  EXPECT_EQ(title->font().pointSize(), 10);
  EXPECT_EQ(title->textColor(), LIGHT.color("text"));
  delete titled;

  QCustomPlot* bare = make_plot();
  EXPECT_EQ(bare->xAxis->label(), "");
  EXPECT_EQ(bare->yAxis->label(), "");
  EXPECT_EQ(bare->plotLayout()->rowCount(), 1);
  // The rest of the look is there all the same.
  EXPECT_EQ(bare->xAxis->basePen().style(), Qt::CustomDashLine);
  EXPECT_EQ(view_box_frame(bare)->pen().color(), LIGHT.color("border_strong"));
  // The cast gives a null pointer for any other ticker, so this proves that the plot's own ticker
  // is set even without titles.
  EXPECT_TRUE(bare->xAxis->ticker().dynamicCast<PlotTicker>());
  delete bare;
}

TEST(PlotStyle, StylingAgainKeepsOneTitleAndOneFrame) {
  tarvex::testing::qt_app();
  QCustomPlot* pw = make_plot("x", "y", "First");
  // Empty axis titles mean "keep the present one", while a new plot title replaces the old text in
  // its row. A second title row would make the row count 3, and a second frame would be drawn over
  // the first.
  style_plot(pw, "", "", "Second");
  ASSERT_EQ(pw->plotLayout()->rowCount(), 2);
  EXPECT_EQ(qobject_cast<QCPTextElement*>(pw->plotLayout()->element(0, 0))->text(), "Second");
  EXPECT_EQ(pw->findChildren<PlotFrame*>().size(), 1);
  EXPECT_EQ(pw->xAxis->label(), "x");
  delete pw;
}

TEST(PlotStyle, SetAxisLabelsWithEmptyX) {
  tarvex::testing::qt_app();
  QCustomPlot* pw = make_plot("Force (kN)", "Depth (m)");
  // An empty title leaves that axis alone, so either one can be changed without knowing the other.
  // The price is that a title cannot be cleared through this call.
  set_axis_labels(pw, "", "Depth (ft)");
  EXPECT_EQ(pw->xAxis->label(), "Force (kN)");
  EXPECT_EQ(pw->yAxis->label(), "Depth (ft)");
  expect_bold_ui_font(pw->yAxis->labelFont(), 9, "new title");
  set_axis_labels(pw, "Force (kip)", "");
  EXPECT_EQ(pw->xAxis->label(), "Force (kip)");
  EXPECT_EQ(pw->yAxis->label(), "Depth (ft)");
  delete pw;
}

TEST(XAxisTop, TopTakesTitleAndValuesBottomHides) {
  tarvex::testing::qt_app();
  QCustomPlot* pw = make_plot("Force (kN)", "Depth (m)");
  // Copies the bottom title to the top and hides the bottom axis. The hidden axis keeps its label,
  // and a later call copies from it again.
  x_axis_top(pw);
  EXPECT_EQ(pw->xAxis2->label(), "Force (kN)");
  expect_bold_ui_font(pw->xAxis2->labelFont(), 9, "top title");
  EXPECT_EQ(pw->xAxis2->labelColor(), LIGHT.color("text"));
  EXPECT_TRUE(pw->xAxis2->tickLabels());
  expect_bold_ui_font(pw->xAxis2->tickLabelFont(), 8, "top ticks");
  EXPECT_EQ(pw->xAxis2->tickLabelColor(), LIGHT.color("text"));
  EXPECT_EQ(pw->xAxis2->basePen(), frame_pen());
  EXPECT_TRUE(pw->xAxis2->visible());
  EXPECT_FALSE(pw->xAxis->visible());
  // The right axis must stay without values; only the top one changes its role.
  EXPECT_FALSE(pw->yAxis2->tickLabels());

  // A copy: a later bottom title reaches the top only through another call.
  set_axis_labels(pw, "Force (kip)", "");
  EXPECT_EQ(pw->xAxis2->label(), "Force (kN)");
  x_axis_top(pw);
  EXPECT_EQ(pw->xAxis2->label(), "Force (kip)");
  delete pw;
}

TEST(XAxisTop, NoBottomTitleNoTopTitle) {
  tarvex::testing::qt_app();
  QCustomPlot* pw = make_plot();
  x_axis_top(pw);
  EXPECT_EQ(pw->xAxis2->label(), "");
  EXPECT_TRUE(pw->xAxis2->tickLabels());
  EXPECT_FALSE(pw->xAxis->visible());
  delete pw;
}

TEST(MirrorAxes, TopAndRightFollowRangeAndDirection) {
  tarvex::testing::qt_app();
  QCustomPlot* pw = make_plot();
  pw->xAxis->setRange(3, 7);
  // The top axis follows as soon as the range is set, with no replot in between.
  EXPECT_EQ(pw->xAxis2->range(), QCPRange(3, 7));
  pw->yAxis->setRangeReversed(true);
  pw->yAxis->setRange(0, 25);
  // QCPAxis has no signal for a change of direction, so the right axis is checked after a replot.
  pw->replot();
  EXPECT_TRUE(pw->yAxis2->rangeReversed());
  EXPECT_EQ(pw->yAxis2->range(), QCPRange(0, 25));
  delete pw;
}

TEST(Font, UiStackAtThePointSize) {
  const QFont plain = axis_font(9);
  EXPECT_EQ(plain.families().value(0), "Segoe UI");
  EXPECT_EQ(plain.pointSize(), 9);
  EXPECT_FALSE(plain.bold());
  expect_bold_ui_font(axis_font(8, true), 8, "bold");
}

TEST(LegendName, EscapesMarkupAndNothingElse) {
  struct Case {
    QString name, expected;
  };
  // The ampersand has to be replaced before the angle brackets; in the other order "<" would
  // become "&lt;" and then "&amp;lt;". Quotes stay as they are.
  const Case cases[] = {
      {"Clay < 5 m", "Clay &lt; 5 m"},
      {"A & B", "A &amp; B"},
      {"&lt;", "&amp;lt;"},  // already escaped: escaped again
      {"<b>Pier</b>", "&lt;b&gt;Pier&lt;/b&gt;"},
      {"\"Soft\" clay's", "\"Soft\" clay's"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(legend_name(c.name), c.expected) << c.name.toStdString();
  // A missing name stays missing and does not become an empty one, since a series without a name
  // gets no legend row.
  EXPECT_EQ(legend_name(std::optional<QString>()), std::nullopt);
  EXPECT_EQ(legend_name(std::optional<QString>("a>b")), std::optional<QString>("a&gt;b"));
}

TEST(PlotMenu, ShowAllAndExportImage) {
  tarvex::testing::qt_app();
  QCustomPlot* pw = make_plot();
  QMenu* menu = plot_menu(pw);
  ASSERT_NE(menu, nullptr);
  // The plot is the menu's parent, so deleting the plot deletes the menu with it.
  EXPECT_EQ(menu->parent(), pw);
  ASSERT_EQ(menu->actions().size(), 2);
  EXPECT_EQ(menu->actions()[0]->text(), "Show all");
  EXPECT_EQ(menu->actions()[1]->text(), "Export image\u2026");
  EXPECT_EQ(pw->contextMenuPolicy(), Qt::CustomContextMenu);

  add_curve(pw, {0, 10}, {0, 100});
  pw->xAxis->setRange(50, 60);  // the user panned away
  pw->yAxis->setRange(-5, 5);
  // Show all fits both axes to the data with 2% of the span added at each end: 0.02 * 10 = 0.2 on
  // x and 0.02 * 100 = 2 on y.
  menu->actions()[0]->trigger();
  EXPECT_DOUBLE_EQ(pw->xAxis->range().lower, -0.2);
  EXPECT_DOUBLE_EQ(pw->xAxis->range().upper, 10.2);
  EXPECT_DOUBLE_EQ(pw->yAxis->range().lower, -2.0);
  EXPECT_DOUBLE_EQ(pw->yAxis->range().upper, 102.0);
  delete pw;
}

TEST(PlotMenu, RightClickOpensIt) {
  tarvex::testing::qt_app();
  QCustomPlot* pw = make_plot();
  EXPECT_TRUE(right_click(pw));
  plot_menu(pw)->close();
  delete pw;
}

TEST(PlotMenu, NoMenuLeftAfterThePlotDies) {
  tarvex::testing::qt_app();
  // Widgets that earlier tests left for deleteLater would vanish during this test and spoil the
  // count, so they are deleted before it is taken.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  const int before = live_menus();
  QCustomPlot* pw = make_plot("x", "y");
  // The menu is made together with the plot, not at the first click, and it has no submenu, which
  // would count as another.
  EXPECT_EQ(live_menus(), before + 1);
  EXPECT_TRUE(right_click(pw));
  delete pw;  // with its menu open
  // A menu released through deleteLater dies only when this event is delivered, so it must be sent
  // before the count.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(live_menus(), before);
}

TEST(ProfilePlot, CompactDepthDownwardWithoutMenu) {
  tarvex::testing::qt_app();
  // By default the y axis points down and the minimum height is 165. The maximum is 90 px above
  // the minimum, as the call with 200 below shows: 200 + 90 = 290.
  QCustomPlot* pw = make_profile_plot("t (kPa)", "z (m)");
  EXPECT_EQ(pw->minimumHeight(), 165);
  EXPECT_EQ(pw->maximumHeight(), 255);
  EXPECT_TRUE(pw->yAxis->rangeReversed());
  EXPECT_EQ(pw->xAxis->label(), "t (kPa)");
  // With this policy the widget drops the context menu event, so the menu exists but never opens.
  EXPECT_EQ(pw->contextMenuPolicy(), Qt::PreventContextMenu);
  EXPECT_FALSE(right_click(pw));
  delete pw;

  QCustomPlot* upright = make_profile_plot("w (mm)", "Q (kN)", false, 200);
  EXPECT_FALSE(upright->yAxis->rangeReversed());
  EXPECT_EQ(upright->minimumHeight(), 200);
  EXPECT_EQ(upright->maximumHeight(), 290);
  delete upright;
}
