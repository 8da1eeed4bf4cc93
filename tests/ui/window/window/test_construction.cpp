// A real main window offscreen: its state right after construction, its
// widget tree, menus, toolbar, sidebar and status bar, and the disk stamp.
#include <gtest/gtest.h>

#include <QAction>
#include <QButtonGroup>
#include <QEnterEvent>
#include <QFrame>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>
#include <chrono>
#include <fstream>
#include <thread>

#include "mcp/live_server.h"
#include "model/examples.h"
#include "model/project.h"
#include "support/qt_app.h"
#include "ui/dialogs/steps/steps.h"
#include "ui/drawing/canvas/canvas_view.h"
#include "ui/kit/artwork/artwork.h"
#include "ui/kit/common/palette.h"
#include "ui/window/main_window/main_window.h"
#include "ui/window/window/window_test_hook.h"
#include "ui/window/window/window_widgets.h"

namespace tarvex::ui {
namespace {

using base::Json;
using testing::action;
using testing::checked_step;
using testing::menu_entry;
using testing::step_action;
using testing::step_button;
using testing::switch_box;
using testing::switch_button;
using testing::view_2d;
using testing::view_3d;
using testing::widget;

QLabel* status(const MainWindow& w, const char* name) { return widget<QLabel>(w, name); }
QTabWidget* workspace(const MainWindow& w) { return widget<QTabWidget>(w, "workspace_tabs"); }

class Window : public ::testing::Test {
 protected:
  void SetUp() override { testing::qt_app(); }
};

TEST_F(Window, BlankWindowStateAfterConstruction) {
  for (const Json& arg : {Json(), Json::object()}) {
    MainWindow w(arg);
    // A new blank: same blocks as any other blank (row ids differ).
    EXPECT_EQ(w.project().value("_blank", false), true);
    EXPECT_EQ(w.project()["options"], model::new_project()["options"]);
    EXPECT_FALSE(w.modified());
    EXPECT_EQ(w.windowTitle(), QString("Untitled \u2014 Tarvex"));
    EXPECT_EQ(status(w, "status_message")->text(), "Ready");
    EXPECT_EQ(w.status_label(), status(w, "status_message"));
    EXPECT_EQ(status(w, "status_coord")->text(), QString("Depth z = \u2014"));
    EXPECT_EQ(status(w, "status_units")->text(), QString("SI \u00b7 kN, m, mm"));
    EXPECT_EQ(status(w, "status_mode")->text(), "Capacity + Settlement");
    EXPECT_FALSE(action(w, "undo_action")->isEnabled());
    EXPECT_FALSE(action(w, "redo_action")->isEnabled());
    EXPECT_TRUE(action(w, "run_action")->isEnabled());
    EXPECT_EQ(checked_step(w), "project");
    EXPECT_FALSE(w.current_file().has_value());
    EXPECT_FALSE(w.document().stamp().has_value());
    EXPECT_EQ(w.analysis_result(), nullptr);
    EXPECT_EQ(workspace(w)->currentIndex(), 0);
    EXPECT_FALSE(workspace(w)->tabBar()->isVisibleTo(&w));
    EXPECT_EQ(workspace(w)->tabText(0), "Model 2D");
    EXPECT_EQ(workspace(w)->tabText(1), "Model 3D");
    EXPECT_EQ(workspace(w)->widget(0), view_2d(w));
    EXPECT_EQ(workspace(w)->widget(1), view_3d(w));
    EXPECT_EQ(w.model_view(), view_2d(w));
    EXPECT_FALSE(testing::command_toggle(w)->isChecked());
    EXPECT_EQ(testing::command_line(w), nullptr);
    ASSERT_TRUE(window_view(w).bridge_made);
    EXPECT_FALSE(window_view(w).bridge_listening);  // offscreen without a pipe name
    EXPECT_EQ(w.size(), QSize(1280, 880));
    EXPECT_EQ(window_view(w).camera3d[0], 34.0);
    EXPECT_EQ(window_view(w).camera3d[1], 22.0);
    EXPECT_TRUE(step_button(w, "project")->isChecked());
    EXPECT_FALSE(step_button(w, "options")->isChecked());
  }
}

TEST_F(Window, ProjectIsADeepCopyBothWays) {
  Json doc = model::example_project("driven");
  MainWindow w(doc);
  EXPECT_TRUE(base::value_equals(w.project(), doc));
  EXPECT_FALSE(w.modified());
  doc["info"]["name"] = "caller changed";
  EXPECT_NE(w.project()["info"]["name"], "caller changed");
  Json changed = w.project();
  changed["info"]["name"] = "window changed";
  ASSERT_FALSE(w.apply_project(changed).has_value());
  EXPECT_EQ(w.project()["info"]["name"], "window changed");
  EXPECT_EQ(doc["info"]["name"], "caller changed");
  EXPECT_TRUE(w.modified());
}

TEST_F(Window, TitleNamesTheProject) {
  Json doc = model::example_project("driven");
  doc["info"]["name"] = "  Pier 7  ";
  MainWindow w(doc);
  EXPECT_EQ(w.windowTitle(), QString("Pier 7 \u2014 Tarvex"));
  w.replace_project(doc, "/tmp/x/pier.tvxp");
  EXPECT_EQ(w.windowTitle(), QString("Pier 7 \u2014 pier.tvxp \u2014 Tarvex"));
  // The name of the file alone when the project's name is the file's stem.
  Json stem = doc;
  stem["info"]["name"] = "pier";
  ASSERT_FALSE(w.apply_project(stem).has_value());
  EXPECT_EQ(w.windowTitle(), QString("*pier.tvxp \u2014 Tarvex"));
}

TEST_F(Window, CallbacksOfTheTwoViews) {
  MainWindow w;
  EXPECT_TRUE(view_2d(w)->on_cursor);
  EXPECT_TRUE(view_2d(w)->on_double_click);
  EXPECT_TRUE(view_2d(w)->on_resize);
  EXPECT_FALSE(view_2d(w)->on_rotate);
  EXPECT_TRUE(view_3d(w)->on_rotate);
  EXPECT_TRUE(view_3d(w)->on_resize);
  EXPECT_FALSE(view_3d(w)->on_cursor);
  EXPECT_FALSE(view_3d(w)->on_double_click);
  EXPECT_TRUE(view_3d(w)->model_3d);
  EXPECT_FALSE(view_3d(w)->elev_ruler().has_value());
  // The buttons of the 3-D view are said where the pointer is over it: in its
  // tooltip, and in the status bar as it enters.
  const QString buttons =
      "Drag with the left button to pan \u00b7 with the middle button to rotate \u00b7 scroll to "
      "zoom";
  EXPECT_EQ(view_3d(w)->toolTip(), buttons);
  EXPECT_EQ(view_3d(w)->statusTip(), buttons);
  EXPECT_EQ(w.statusBar()->currentMessage(), "");
  QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
  QCoreApplication::sendEvent(view_3d(w), &enter);
  EXPECT_EQ(w.statusBar()->currentMessage(), buttons);
  QEvent leave(QEvent::Leave);
  QCoreApplication::sendEvent(view_3d(w), &leave);
  EXPECT_EQ(w.statusBar()->currentMessage(), "");
  EXPECT_EQ(view_2d(w)->minimumSize(), QSize(320, 320));
}

TEST_F(Window, SwitchBoxesKeepOneButtonChecked) {
  MainWindow w;
  // One box on each view, each with its own 2D and 3D buttons.
  ASSERT_EQ(w.findChildren<QFrame*>("DimensionBox").size(), 2);
  const CanvasView* views[] = {view_2d(w), view_3d(w)};
  for (const CanvasView* v : views) {
    EXPECT_EQ(switch_box(*v)->parentWidget(), v);
    EXPECT_EQ(switch_box(*v)->findChildren<QPushButton*>().size(), 2);
    EXPECT_TRUE(switch_button(*v, 0)->isChecked());
    EXPECT_FALSE(switch_button(*v, 1)->isChecked());
    EXPECT_EQ(switch_button(*v, 0)->text(), "2D");
    EXPECT_EQ(switch_button(*v, 1)->text(), "3D");
    EXPECT_EQ(switch_button(*v, 1)->size(), QSize(30, 21));
  }
  switch_button(*view_2d(w), 1)->click();
  EXPECT_EQ(workspace(w)->currentIndex(), 1);
  for (const CanvasView* v : views) {
    EXPECT_FALSE(switch_button(*v, 0)->isChecked());
    EXPECT_TRUE(switch_button(*v, 1)->isChecked());
  }
  switch_button(*view_3d(w), 0)->click();
  EXPECT_EQ(workspace(w)->currentIndex(), 0);
  EXPECT_TRUE(switch_button(*view_2d(w), 0)->isChecked());
  // The drawing's labels keep clear of the switch of the view they are in.
  w.show();
  for (int shown : {0, 1}) {
    switch_button(*view_2d(w), shown)->click();
    const CanvasView* v = views[shown];
    const QRectF box(switch_box(*v)->geometry().translated(-v->viewport()->pos()));
    EXPECT_TRUE(v->labels_keep_clear().contains(box)) << v->objectName().toStdString();
  }
}

TEST_F(Window, StatusBarWidgetsInOrder) {
  MainWindow w;
  const QList<QWidget*> expected{status(w, "status_message"), status(w, "status_coord"),
                                 status(w, "status_units"), status(w, "status_mode"),
                                 testing::command_toggle(w)};
  for (QWidget* child : expected) EXPECT_EQ(child->parentWidget(), w.statusBar());
  w.show();
  // Laid out left to right: the message first, the toggle last.
  for (int i = 0; i + 1 < expected.size(); ++i)
    EXPECT_LT(expected[i]->geometry().x(), expected[i + 1]->geometry().x()) << i;
  EXPECT_GE(status(w, "status_message")->width(), 300);
  EXPECT_EQ(testing::command_toggle(w)->text(), "Command");
  EXPECT_EQ(status(w, "status_coord")->minimumWidth(), 130);
}

struct MenuEntry {
  const char* menu;
  const char* text;
  const char* shortcut;
  const char* icon;  // empty: none
};

// The pixels of an icon at the menus' size, to tell icon names apart.
QImage icon_image(const QIcon& icon) { return icon.pixmap(18, 18).toImage(); }

TEST_F(Window, MenuTable) {
  MainWindow w;
  const MenuEntry table[] = {
      {"&File", "&New", "Ctrl+N", "file-plus"},
      {"&File", "&Open\u2026", "Ctrl+O", "folder-open"},
      {"&File", "&Save", "Ctrl+S", "save"},
      {"&File", "Save &As\u2026", "Ctrl+Shift+S", "save"},
      {"&File", "Export\u2026", "", "file-text"},
      {"&File", "Exit", "Alt+F4", ""},
      {"&Edit", "Undo", "Ctrl+Z", "undo-2"},
      {"&Edit", "Redo", "Ctrl+Y", "redo-2"},
      {"&View", "Zoom In", "Ctrl++", "zoom-in"},
      {"&View", "Zoom Out", "Ctrl+-", "zoom-out"},
      {"&View", "Fit to View", "Ctrl+0", "maximize"},
      {"&View", "Data Sidebar", "", ""},
      {"&View", "Command Line", "", ""},
      {"&Analysis", "Check Input", "F8", "shield-check"},
      {"&Analysis", "Run Analysis", "F9", "play"},
      {"&Analysis", "Multi-File Analysis (Batch Run)\u2026", "", "play"},
      {"&Results", "Results / Graphics", "", "chart-spline"},
      {"&Help", "Workflow Guide", "F1", "info"},
      {"&Help", "About Tarvex", "", "info"},
  };
  QStringList menus;
  for (QAction* a : w.menuBar()->actions()) menus << a->text();
  EXPECT_EQ(menus,
            (QStringList{"&File", "&Edit", "&Data", "&View", "&Analysis", "&Results", "&Help"}));
  for (const MenuEntry& e : table) {
    QAction* found = nullptr;
    for (QAction* m : w.menuBar()->actions())
      if (m->text() == e.menu)
        for (QAction* a : m->menu()->actions())
          if (a->text() == QString(e.text)) found = a;
    ASSERT_NE(found, nullptr) << e.text;
    EXPECT_EQ(found->shortcut().toString(QKeySequence::PortableText), QString(e.shortcut))
        << e.text;
    if (*e.icon == '\0') {
      EXPECT_TRUE(found->icon().isNull()) << e.text;
    } else {
      EXPECT_EQ(icon_image(found->icon()),
                icon_image(artwork::load_icon(e.icon, LIGHT.text("text"), 18)))
          << e.text << " should show " << e.icon;
    }
  }
  EXPECT_EQ(action(w, "side_action"), menu_entry(w, "&View", "Data Sidebar"));
  EXPECT_EQ(action(w, "command_action"), menu_entry(w, "&View", "Command Line"));
  EXPECT_TRUE(action(w, "side_action")->isChecked());
  EXPECT_FALSE(action(w, "command_action")->isChecked());

  // Every menu in its order; "|" is a separator, a submenu shows its entries in [].
  const auto layout = [](QMenu* menu) {
    QStringList out;
    for (QAction* a : menu->actions()) {
      if (a->isSeparator()) {
        out << "|";
      } else if (a->menu()) {
        QStringList inner;
        for (QAction* s : a->menu()->actions()) inner << s->text();
        out << a->text() + " [" + inner.join(", ") + "]";
      } else {
        out << a->text();
      }
    }
    return out.join("; ");
  };
  const std::pair<const char*, const char*> order[] = {
      {"&File",
       "&New; &Open\u2026; &Save; Save &As\u2026; Input examples [Driven pile, Drilled shaft, "
       "Pile with downdrag]; |; Export\u2026; |; Exit"},
      {"&Edit", "Undo; Redo"},
      {"&View", "Zoom In; Zoom Out; Fit to View; Data Sidebar; Command Line"},
      {"&Analysis", "Check Input; Run Analysis; Multi-File Analysis (Batch Run)\u2026"},
      {"&Results", "Results / Graphics"},
      {"&Help", "Workflow Guide; About Tarvex"},
  };
  for (const auto& [menu, expected] : order) {
    for (QAction* m : w.menuBar()->actions()) {
      if (m->text() == menu) {
        EXPECT_EQ(layout(m->menu()), QString(expected)) << menu;
      }
    }
  }
  EXPECT_EQ(action(w, "run_action"), menu_entry(w, "&Analysis", "Run Analysis"));
  EXPECT_EQ(action(w, "batch_action"),
            menu_entry(w, "&Analysis", "Multi-File Analysis (Batch Run)\u2026"));
  EXPECT_EQ(action(w, "run_action")->toolTip(),
            QString("Calculate axial capacity and load\u2013settlement response."));
  EXPECT_EQ(action(w, "batch_action")->toolTip(),
            QString("Analyse several Tarvex projects one after the other; the open project is not "
                    "modified."));
}

TEST_F(Window, DataMenuHasTwelveStepEntries) {
  MainWindow w;
  QMenu* data = nullptr;
  for (QAction* m : w.menuBar()->actions())
    if (m->text() == "&Data") data = m->menu();
  ASSERT_NE(data, nullptr);
  QStringList texts;
  for (QAction* a : data->actions()) texts << a->text();
  ASSERT_EQ(texts.size(), 14);
  EXPECT_EQ(texts.front(), "Project Information");
  EXPECT_EQ(texts[11], "Output Depths");
  // Then, apart, the road to the CPT table and its import.
  EXPECT_TRUE(data->actions()[12]->isSeparator());
  EXPECT_EQ(texts.back(), "CPT Measurements\u2026");
  EXPECT_EQ(data->actions().back(), action(w, "cpt_data_action"));
  EXPECT_EQ(texts[9], "Modifiers && Factors");
  // The entries are the first twelve steps', in step order.
  for (std::size_t i = 0; i < STEPS.size(); ++i)
    EXPECT_EQ(step_action(w, STEPS[i].key), i < 12 ? data->actions()[int(i)] : nullptr)
        << STEPS[i].key;
  EXPECT_EQ(step_action(w, "analysis"), nullptr);
  EXPECT_EQ(step_action(w, "loads")->text(), "Loading");
  // Each entry shows its step's icon in the text colour, never the step's accent.
  for (std::size_t i = 0; i + 2 < STEPS.size(); ++i) {
    const QString icon = QString::fromUtf8(STEPS[i].icon.data(), int(STEPS[i].icon.size()));
    EXPECT_EQ(icon_image(step_action(w, STEPS[i].key)->icon()),
              icon_image(artwork::load_icon(icon, LIGHT.text("text"), 18)))
        << STEPS[i].key;
  }
}

TEST_F(Window, ToolbarHoldsElevenMenuActionsInFiveGroups) {
  MainWindow w;
  auto* bar = w.findChild<QToolBar*>("Main");
  ASSERT_NE(bar, nullptr);
  EXPECT_FALSE(bar->isMovable());
  EXPECT_EQ(bar->iconSize(), QSize(18, 18));
  QList<QAction*> buttons;
  int groups = 1;
  for (QAction* a : bar->actions()) {
    if (a->isSeparator()) ++groups;
    else buttons << a;
  }
  EXPECT_EQ(groups, 5);
  QStringList names;
  for (QAction* a : buttons) names << a->objectName();
  EXPECT_EQ(names, (QStringList{"new_action", "open_action", "save_action", "undo_action",
                                "redo_action", "zoom_in", "zoom_out", "fit_action", "check_action",
                                "run_action", "export_action"}));
  // The very entries of the menus.
  EXPECT_EQ(buttons[0], menu_entry(w, "&File", "&New"));
  EXPECT_EQ(buttons[4], menu_entry(w, "&Edit", "Redo"));
  EXPECT_EQ(buttons[7], menu_entry(w, "&View", "Fit to View"));
  EXPECT_EQ(buttons[8], menu_entry(w, "&Analysis", "Check Input"));
  EXPECT_EQ(buttons[10], menu_entry(w, "&File", "Export\u2026"));
}

TEST_F(Window, SidebarButtonsFollowTheSteps) {
  MainWindow w;
  QWidget* sidebar = widget<QWidget>(w, "StepSidebar");
  ASSERT_NE(sidebar, nullptr);
  EXPECT_EQ(sidebar->width(), 216);
  ASSERT_EQ(sidebar->findChildren<QPushButton*>("StepNavButton").size(), qsizetype(STEPS.size()));
  EXPECT_EQ(step_button(w, "modifiers")->text(), "  Modifiers && Factors");
  EXPECT_EQ(step_button(w, "results")->objectName(), "StepNavButton");
  auto* header = sidebar->findChild<QLabel*>("SidebarHeader");
  ASSERT_NE(header, nullptr);
  EXPECT_EQ(header->text(), QString("DATA  \u00b7  INPUT"));
  // Top to bottom in step order, each icon in its step's accent colour.
  int previous_y = -1;
  sidebar->resize(216, 900);
  sidebar->show();
  for (const Step& step : STEPS) {
    QPushButton* button = step_button(w, step.key);
    const QString icon = QString::fromUtf8(step.icon.data(), int(step.icon.size()));
    const QString paint_color =
        QString::fromUtf8(step.paint_color.data(), int(step.paint_color.size()));
    EXPECT_EQ(icon_image(button->icon()), icon_image(artwork::load_icon(icon, paint_color, 18)))
        << step.key;
    const int y = button->mapTo(sidebar, QPoint(0, 0)).y();
    EXPECT_GT(y, previous_y) << step.key;
    previous_y = y;
  }
  sidebar->hide();
  // A blank project switches the optional inputs off: the button and the
  // Data entry share the enabled state and the tooltip.
  for (const char* key : {"modifiers", "load_test"}) {
    EXPECT_FALSE(step_button(w, key)->isEnabled()) << key;
    EXPECT_FALSE(step_action(w, key)->isEnabled()) << key;
    EXPECT_TRUE(step_action(w, key)->toolTip().startsWith("Enable this input in Program Options: "
                                                          "turn on \""))
        << step_action(w, key)->toolTip().toStdString();
    EXPECT_EQ(step_action(w, key)->toolTip(), step_button(w, key)->toolTip());
  }
  EXPECT_TRUE(step_button(w, "geometry")->isEnabled());
  EXPECT_EQ(step_button(w, "geometry")->toolTip(), "");
  Json on = w.project();
  on["options"]["modifiers"] = true;
  ASSERT_FALSE(w.apply_project(on).has_value());
  EXPECT_TRUE(step_button(w, "modifiers")->isEnabled());
  EXPECT_TRUE(step_action(w, "modifiers")->isEnabled());
}

TEST_F(Window, ViewsAndRefusedGeometry) {
  MainWindow w(model::example_project("driven"));
  EXPECT_GT(view_2d(w)->scene()->items().size(), 10);
  EXPECT_EQ(status(w, "status_units")->text(), QString("SI \u00b7 kN, m, mm"));
  Json us = w.project();
  us["options"]["units"] = "US";
  us["options"]["mode"] = "capacity";
  ASSERT_FALSE(w.apply_project(us).has_value());
  EXPECT_EQ(status(w, "status_units")->text(), QString("US \u00b7 kip, ft, in"));
  EXPECT_EQ(status(w, "status_mode")->text(), "Capacity");
  // A pile far beyond the geometry limits (a file opened as it is) is not
  // drawn, with its reason.
  Json far = w.project();
  far["sections"][0]["length"] = 1e6;
  w.replace_project(far);
  const QList<QGraphicsItem*> items = view_2d(w)->scene()->items();
  ASSERT_EQ(items.size(), 1);
  auto* note = dynamic_cast<QGraphicsSimpleTextItem*>(items.front());
  ASSERT_NE(note, nullptr);
  EXPECT_TRUE(note->text().startsWith("The model is not drawn: ")) << note->text().toStdString();
  EXPECT_EQ(note->brush().color(), QColor("#B23B3B"));
}

TEST_F(Window, CursorReadOut) {
  MainWindow w(model::example_project("driven"));
  w.cursor_mode(QPointF(0, 60));
  EXPECT_TRUE(status(w, "status_coord")->text().startsWith("Depth z = 5"))
      << status(w, "status_coord")->text().toStdString();
  EXPECT_TRUE(status(w, "status_coord")->text().endsWith(" m"));
  // A switch of the units shows the same point in the new units at once,
  // whichever door made it.
  ASSERT_FALSE(w.session().command("units US").text.empty());
  w.session_changed(0, nullptr);
  EXPECT_TRUE(status(w, "status_coord")->text().startsWith("Depth z = 16.40"))
      << status(w, "status_coord")->text().toStdString();
  EXPECT_TRUE(status(w, "status_coord")->text().endsWith(" ft"));
}

TEST_F(Window, RotationWrapsAndTiltIsHeld) {
  struct Case {
    double dx, dy, yaw, pitch;
  };
  const Case cases[] = {
      {0, 0, 34.0, 22.0},    {100, 0, 349.0, 22.0}, {-100, 0, 79.0, 22.0},
      {0, 400, 34.0, -88.0}, {0, -400, 34.0, 88.0}, {34.0 / 0.45, 0, 0.0, 22.0},
  };
  for (const Case& c : cases) {
    MainWindow w;
    w.rotate3d(c.dx, c.dy);
    EXPECT_NEAR(window_view(w).camera3d[0], c.yaw, 1e-9) << c.dx;
    EXPECT_LT(window_view(w).camera3d[0], 360.0);
    EXPECT_GE(window_view(w).camera3d[0], 0.0);
    EXPECT_NEAR(window_view(w).camera3d[1], c.pitch, 1e-9) << c.dy;
  }
}

TEST_F(Window, DiskStamp) {
  EXPECT_FALSE(disk_stamp(std::nullopt).has_value());
  QTemporaryDir dir;
  const std::string path = dir.filePath("a.tvxp").toStdString();
  EXPECT_FALSE(disk_stamp(path).has_value());
  EXPECT_FALSE(disk_stamp(std::string("a\0b", 3)).has_value());
  { std::ofstream(path) << "abcd"; }
  const auto first = disk_stamp(path);
  ASSERT_TRUE(first.has_value());
  EXPECT_EQ(first->size, 4);
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  { std::ofstream(path) << "wxyz"; }
  const auto second = disk_stamp(path);
  ASSERT_TRUE(second.has_value());
  EXPECT_EQ(second->size, 4);
  EXPECT_NE(*first, *second);
}

}  // namespace
}  // namespace tarvex::ui
