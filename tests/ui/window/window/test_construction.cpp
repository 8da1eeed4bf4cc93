// A real main window offscreen: its state right after construction, its
// widget tree, menus, toolbar, sidebar and status bar, and the disk stamp.
#include <gtest/gtest.h>

#include <QAction>
#include <QButtonGroup>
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

namespace tarvex::ui {
namespace {

using base::Json;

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
    EXPECT_EQ(window_parts(w).status_message->text(), "Ready");
    EXPECT_EQ(window_parts(w).status_coord->text(), QString("z = \u2014"));
    EXPECT_EQ(window_parts(w).status_units->text(), QString("SI \u00b7 kN, m, mm"));
    EXPECT_EQ(window_parts(w).status_mode->text(), "Capacity + Settlement");
    EXPECT_FALSE(window_parts(w).undo_action->isEnabled());
    EXPECT_FALSE(window_parts(w).redo_action->isEnabled());
    EXPECT_TRUE(window_parts(w).run_action->isEnabled());
    EXPECT_EQ(window_parts(w).current_step, "project");
    EXPECT_FALSE(w.current_file().has_value());
    EXPECT_FALSE(w.document().stamp().has_value());
    EXPECT_EQ(w.analysis_result(), nullptr);
    EXPECT_EQ(window_parts(w).workspace_tabs->currentIndex(), 0);
    EXPECT_FALSE(window_parts(w).workspace_tabs->tabBar()->isVisibleTo(&w));
    EXPECT_EQ(window_parts(w).workspace_tabs->tabText(0), "Model 2D");
    EXPECT_EQ(window_parts(w).workspace_tabs->tabText(1), "Model 3D");
    EXPECT_FALSE(window_parts(w).command_toggle->isChecked());
    EXPECT_EQ(window_parts(w).command_line_window, nullptr);
    ASSERT_NE(window_parts(w).mcp_live, nullptr);
    EXPECT_FALSE(window_parts(w).mcp_live->listening);  // offscreen without a pipe name
    EXPECT_EQ(w.size(), QSize(1280, 880));
    EXPECT_EQ(window_parts(w).camera3d[0], 34.0);
    EXPECT_EQ(window_parts(w).camera3d[1], 22.0);
    EXPECT_TRUE(window_parts(w).nav_buttons.at("project")->isChecked());
    EXPECT_FALSE(window_parts(w).nav_buttons.at("options")->isChecked());
  }
}

TEST_F(Window, ProjectIsADeepCopyBothWays) {
  Json doc = model::example_project("driven");
  MainWindow w(doc);
  EXPECT_TRUE(base::value_equals(w.project(), doc));
  EXPECT_FALSE(w.modified());
  doc["info"]["name"] = "caller changed";
  EXPECT_NE(w.project()["info"]["name"], "caller changed");
  WindowTestHook::project(w)["pile"] = "window changed";
  EXPECT_NE(doc["pile"], "window changed");
  EXPECT_TRUE(w.modified());
}

TEST_F(Window, TitleNamesTheProject) {
  Json doc = model::example_project("driven");
  doc["info"]["name"] = "  Pier 7  ";
  MainWindow w(doc);
  EXPECT_EQ(w.windowTitle(), QString("Pier 7 \u2014 Tarvex"));
  WindowTestHook::file(w) = "/tmp/x/pier.tvxp";
  w.refresh_state();
  EXPECT_EQ(w.windowTitle(), QString("Pier 7 \u2014 pier.tvxp \u2014 Tarvex"));
  WindowTestHook::project(w)["info"]["name"] = "pier";
  w.refresh_state();
  EXPECT_EQ(w.windowTitle(), QString("*pier.tvxp \u2014 Tarvex"));
}

TEST_F(Window, CallbacksOfTheTwoViews) {
  MainWindow w;
  EXPECT_TRUE(window_parts(w).view->on_cursor);
  EXPECT_TRUE(window_parts(w).view->on_double_click);
  EXPECT_TRUE(window_parts(w).view->on_resize);
  EXPECT_FALSE(window_parts(w).view->on_rotate);
  EXPECT_TRUE(window_parts(w).view3d->on_rotate);
  EXPECT_TRUE(window_parts(w).view3d->on_resize);
  EXPECT_FALSE(window_parts(w).view3d->on_cursor);
  EXPECT_FALSE(window_parts(w).view3d->on_double_click);
  EXPECT_TRUE(window_parts(w).view3d->model_3d);
  EXPECT_FALSE(window_parts(w).view3d->elev_ruler().has_value());
  EXPECT_EQ(window_parts(w).view3d->toolTip(),
            QString("Middle-drag to rotate \u00b7 scroll to zoom"));
  EXPECT_EQ(window_parts(w).view->minimumSize(), QSize(320, 320));
}

TEST_F(Window, SwitchBoxesKeepOneButtonChecked) {
  MainWindow w;
  ASSERT_EQ(window_parts(w).dimension_boxes.size(), 2u);
  EXPECT_EQ(window_parts(w).dimension_boxes[0].canvas, window_parts(w).view);
  EXPECT_EQ(window_parts(w).dimension_boxes[1].canvas, window_parts(w).view3d);
  for (const auto& d : window_parts(w).dimension_boxes) {
    EXPECT_EQ(d.box->objectName(), "DimensionBox");
    EXPECT_EQ(d.box->parentWidget(), d.canvas);
    EXPECT_TRUE(d.buttons->button(0)->isChecked());
    EXPECT_FALSE(d.buttons->button(1)->isChecked());
    EXPECT_EQ(d.buttons->button(0)->text(), "2D");
    EXPECT_EQ(d.buttons->button(1)->size(), QSize(30, 21));
  }
  window_parts(w).dimension_boxes[0].buttons->button(1)->click();
  EXPECT_EQ(window_parts(w).workspace_tabs->currentIndex(), 1);
  for (const auto& d : window_parts(w).dimension_boxes) {
    EXPECT_FALSE(d.buttons->button(0)->isChecked());
    EXPECT_TRUE(d.buttons->button(1)->isChecked());
  }
  window_parts(w).dimension_boxes[1].buttons->button(0)->click();
  EXPECT_EQ(window_parts(w).workspace_tabs->currentIndex(), 0);
  EXPECT_TRUE(window_parts(w).dimension_boxes[0].buttons->button(0)->isChecked());
}

TEST_F(Window, StatusBarWidgetsInOrder) {
  MainWindow w;
  QList<QWidget*> order;
  for (QWidget* child : w.statusBar()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    if (child == window_parts(w).status_message || child == window_parts(w).status_coord ||
        child == window_parts(w).status_units || child == window_parts(w).status_mode ||
        child == window_parts(w).command_toggle)
      order << child;
  w.show();
  // Laid out left to right: the message first, the toggle last.
  const QList<QWidget*> expected{window_parts(w).status_message, window_parts(w).status_coord,
                                 window_parts(w).status_units, window_parts(w).status_mode,
                                 window_parts(w).command_toggle};
  for (int i = 0; i + 1 < expected.size(); ++i)
    EXPECT_LT(expected[i]->geometry().x(), expected[i + 1]->geometry().x()) << i;
  EXPECT_GE(window_parts(w).status_message->width(), 300);
  EXPECT_EQ(window_parts(w).command_toggle->objectName(), "StatusToggle");
  EXPECT_EQ(window_parts(w).command_toggle->text(), "Command");
  EXPECT_EQ(window_parts(w).status_coord->minimumWidth(), 130);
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
  EXPECT_TRUE(window_parts(w).side_action->isChecked());
  EXPECT_FALSE(window_parts(w).command_action->isChecked());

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
  EXPECT_EQ(window_parts(w).run_action->toolTip(),
            QString("Calculate axial capacity and load\u2013settlement response."));
  EXPECT_EQ(window_parts(w).batch_action->toolTip(),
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
  ASSERT_EQ(texts.size(), 12);
  EXPECT_EQ(texts.front(), "Project Information");
  EXPECT_EQ(texts.back(), "Output Depths");
  EXPECT_EQ(texts[9], "Modifiers && Factors");
  EXPECT_EQ(window_parts(w).data_actions.size(), 12u);
  EXPECT_EQ(window_parts(w).data_actions.count("analysis"), 0u);
  EXPECT_EQ(window_parts(w).data_actions.at("loads")->text(), "Loading");
  // Each entry shows its step's icon in the text colour, never the step's accent.
  for (std::size_t i = 0; i + 2 < STEPS.size(); ++i) {
    const QString icon = QString::fromUtf8(STEPS[i].icon.data(), int(STEPS[i].icon.size()));
    EXPECT_EQ(icon_image(window_parts(w).data_actions.at(std::string(STEPS[i].key))->icon()),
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
  EXPECT_EQ(buttons, (QList<QAction*>{window_parts(w).new_action, window_parts(w).open_action,
                                      window_parts(w).save_action, window_parts(w).undo_action,
                                      window_parts(w).redo_action, window_parts(w).zoom_in,
                                      window_parts(w).zoom_out, window_parts(w).fit_action,
                                      window_parts(w).check_action, window_parts(w).run_action,
                                      window_parts(w).export_action}));
}

TEST_F(Window, SidebarButtonsFollowTheSteps) {
  MainWindow w;
  ASSERT_NE(window_parts(w).sidebar, nullptr);
  EXPECT_EQ(window_parts(w).sidebar->objectName(), "StepSidebar");
  EXPECT_EQ(window_parts(w).sidebar->width(), 216);
  ASSERT_EQ(window_parts(w).nav_buttons.size(), STEPS.size());
  EXPECT_EQ(window_parts(w).nav_buttons.at("modifiers")->text(), "  Modifiers && Factors");
  EXPECT_EQ(window_parts(w).nav_buttons.at("results")->objectName(), "StepNavButton");
  auto* header = window_parts(w).sidebar->findChild<QLabel*>("SidebarHeader");
  ASSERT_NE(header, nullptr);
  EXPECT_EQ(header->text(), QString("DATA  \u00b7  INPUT"));
  // Top to bottom in step order, each icon in its step's accent colour.
  int previous_y = -1;
  window_parts(w).sidebar->resize(216, 900);
  window_parts(w).sidebar->show();
  for (const Step& step : STEPS) {
    QPushButton* button = window_parts(w).nav_buttons.at(std::string(step.key));
    const QString icon = QString::fromUtf8(step.icon.data(), int(step.icon.size()));
    const QString paint_color =
        QString::fromUtf8(step.paint_color.data(), int(step.paint_color.size()));
    EXPECT_EQ(icon_image(button->icon()), icon_image(artwork::load_icon(icon, paint_color, 18)))
        << step.key;
    const int y = button->mapTo(window_parts(w).sidebar, QPoint(0, 0)).y();
    EXPECT_GT(y, previous_y) << step.key;
    previous_y = y;
  }
  window_parts(w).sidebar->hide();
  // A blank project switches the optional inputs off: the button and the
  // Data entry share the enabled state and the tooltip.
  for (const char* key : {"modifiers", "load_test"}) {
    EXPECT_FALSE(window_parts(w).nav_buttons.at(key)->isEnabled()) << key;
    EXPECT_FALSE(window_parts(w).data_actions.at(key)->isEnabled()) << key;
    EXPECT_EQ(window_parts(w).data_actions.at(key)->toolTip(),
              "Enable this input in Program Options / the relevant analysis mode.");
  }
  EXPECT_TRUE(window_parts(w).nav_buttons.at("geometry")->isEnabled());
  EXPECT_EQ(window_parts(w).nav_buttons.at("geometry")->toolTip(), "");
  WindowTestHook::project(w)["options"]["modifiers"] = true;
  w.refresh();
  EXPECT_TRUE(window_parts(w).nav_buttons.at("modifiers")->isEnabled());
  EXPECT_TRUE(window_parts(w).data_actions.at("modifiers")->isEnabled());
}

TEST_F(Window, ViewsAndRefusedGeometry) {
  MainWindow w(model::example_project("driven"));
  EXPECT_GT(window_parts(w).scene->items().size(), 10);
  EXPECT_EQ(window_parts(w).status_units->text(), QString("SI \u00b7 kN, m, mm"));
  WindowTestHook::project(w)["options"]["units"] = "US";
  WindowTestHook::project(w)["options"]["mode"] = "capacity";
  w.refresh();
  EXPECT_EQ(window_parts(w).status_units->text(), QString("US \u00b7 kip, ft, in"));
  EXPECT_EQ(window_parts(w).status_mode->text(), "Capacity");
  // A pile far beyond the geometry limits is refused with its reason.
  WindowTestHook::project(w)["sections"][0]["length"] = 1e6;
  w.refresh();
  const QList<QGraphicsItem*> items = window_parts(w).scene->items();
  ASSERT_EQ(items.size(), 1);
  auto* note = dynamic_cast<QGraphicsSimpleTextItem*>(items.front());
  ASSERT_NE(note, nullptr);
  EXPECT_TRUE(note->text().startsWith("The model is not drawn: ")) << note->text().toStdString();
  EXPECT_EQ(note->brush().color(), QColor("#B23B3B"));
}

TEST_F(Window, CursorReadOut) {
  MainWindow w(model::example_project("driven"));
  w.cursor_mode(QPointF(0, 60));
  EXPECT_TRUE(window_parts(w).status_coord->text().startsWith("z = -5"))
      << window_parts(w).status_coord->text().toStdString();
  EXPECT_TRUE(window_parts(w).status_coord->text().endsWith(" m"));
  // A switch of the units shows the same point in the new units at once,
  // whichever door made it.
  ASSERT_FALSE(w.session().command("units US").text.empty());
  w.session_changed(0, nullptr);
  EXPECT_TRUE(window_parts(w).status_coord->text().startsWith("z = -16.40"))
      << window_parts(w).status_coord->text().toStdString();
  EXPECT_TRUE(window_parts(w).status_coord->text().endsWith(" ft"));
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
    EXPECT_NEAR(window_parts(w).camera3d[0], c.yaw, 1e-9) << c.dx;
    EXPECT_LT(window_parts(w).camera3d[0], 360.0);
    EXPECT_GE(window_parts(w).camera3d[0], 0.0);
    EXPECT_NEAR(window_parts(w).camera3d[1], c.pitch, 1e-9) << c.dy;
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
