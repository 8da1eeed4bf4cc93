#pragma once
// The main window's widgets and actions as a test finds them: by object name,
// or by the "part" property where the object name gives the look. A look-up
// that finds nothing fails the test that asked.
#include <gtest/gtest.h>

#include <QAction>
#include <QFrame>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QString>
#include <QToolButton>
#include <string>
#include <string_view>

#include "ui/dialogs/steps/steps.h"
#include "ui/drawing/canvas/canvas_view.h"
#include "ui/kit/common/descendants.h"
#include "ui/window/command_line/command_window.h"
#include "ui/window/main_window/main_window.h"

namespace tarvex::testing {

// The descendant of parent of class T named name.
template <class T>
T* widget(const QWidget& parent, const QString& name) {
  T* found = ui::named<T>(parent, name);
  if (!found) ADD_FAILURE() << "no widget named " << name.toStdString();
  return found;
}

// The entry text of menu (its own text, "&File"), or of a submenu of it.
inline QAction* menu_entry(const ui::MainWindow& w, const QString& menu, const QString& text) {
  for (QAction* m : w.menuBar()->actions()) {
    if (m->text() != menu) continue;
    for (QAction* a : m->menu()->actions()) {
      if (a->text() == text) return a;
      if (a->menu())
        for (QAction* s : a->menu()->actions())
          if (s->text() == text) return s;
    }
  }
  ADD_FAILURE() << "no entry " << text.toStdString() << " in " << menu.toStdString();
  return nullptr;
}

// The window's action named name ("run_action", "undo_action", "zoom_in"…).
inline QAction* action(const ui::MainWindow& w, const QString& name) {
  auto* found = w.findChild<QAction*>(name, Qt::FindDirectChildrenOnly);
  if (!found) ADD_FAILURE() << "no action named " << name.toStdString();
  return found;
}

// The Data menu's entry of a step; none for the steps that have no entry
// there (the analysis and the results).
inline QAction* step_action(const ui::MainWindow& w, std::string_view key) {
  return w.findChild<QAction*>(QString::fromUtf8(key.data(), int(key.size())) + "_step_action",
                               Qt::FindDirectChildrenOnly);
}

// The sidebar's button of a step.
inline QPushButton* step_button(const ui::MainWindow& w, std::string_view key) {
  const QString part = QString::fromUtf8(key.data(), int(key.size())) + "_step_button";
  auto* found = ui::part<QPushButton>(*widget<QWidget>(w, "StepSidebar"), part);
  if (!found) ADD_FAILURE() << "no step button " << part.toStdString();
  return found;
}

// The keys of the sidebar's checked buttons, in step order, joined by " ":
// the step the window is at.
inline std::string checked_step(const ui::MainWindow& w) {
  std::string keys;
  for (const ui::Step& step : ui::STEPS)
    if (QPushButton* b = step_button(w, step.key); b && b->isChecked())
      keys += (keys.empty() ? "" : " ") + std::string(step.key);
  return keys;
}

inline ui::CanvasView* view_2d(const ui::MainWindow& w) {
  return widget<ui::CanvasView>(w, "model_view_2d");
}
inline ui::CanvasView* view_3d(const ui::MainWindow& w) {
  return widget<ui::CanvasView>(w, "model_view_3d");
}

// The 2D/3D switch box floating over a model view, and its button id (0:
// 2D, 1: 3D).
inline QFrame* switch_box(const ui::CanvasView& view) {
  auto* found = view.findChild<QFrame*>("DimensionBox", Qt::FindDirectChildrenOnly);
  if (!found) ADD_FAILURE() << "no 2D/3D switch on " << view.objectName().toStdString();
  return found;
}
inline QPushButton* switch_button(const ui::CanvasView& view, int id) {
  const auto buttons = switch_box(view)->findChildren<QPushButton*>(Qt::FindDirectChildrenOnly);
  if (id >= buttons.size()) {
    ADD_FAILURE() << "no switch button " << id;
    return nullptr;
  }
  return buttons[id];
}

// The status bar's Command toggle.
inline QToolButton* command_toggle(const ui::MainWindow& w) {
  return widget<QToolButton>(w, "StatusToggle");
}
// The Command Line window; none before the toggle first shows it.
inline ui::CommandWindow* command_line(const ui::MainWindow& w) {
  return ui::named<ui::CommandWindow>(w, "command_line_window");
}

}  // namespace tarvex::testing
