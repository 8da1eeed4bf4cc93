#pragma once
// What the curve editor and step tests share: the points a plot draws, a
// cell editor opened and typed into, and the curve editor a step opened.
#include <QApplication>
#include <QLineEdit>
#include <QPointF>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QVector>
#include <functional>

#include <qcustomplot.h>

#include "ui/dialogs/curves/curve_input_dialog.h"

namespace tarvex::testing {

// The points of the first (line) curve of a plot, in drawing order; empty
// when the plot has no curve.
inline QVector<QPointF> drawn_points(QCustomPlot* pw) {
  QVector<QPointF> out;
  if (pw->plottableCount() == 0) return out;
  auto* c = qobject_cast<QCPCurve*>(pw->plottable(0));
  if (!c) return out;
  for (auto it = c->data()->constBegin(); it != c->data()->constEnd(); ++it)
    out.push_back({it->key, it->value});
  return out;
}

// Opens the cell editor of (row, column) in the active window and types
// text into it; the editor stays open. Null when no editor opened.
inline QLineEdit* type_in_cell(QWidget* window, QTableWidget* t, int row, int column,
                               const QString& text) {
  QApplication::setActiveWindow(window);
  if (!QTest::qWaitForWindowActive(window)) return nullptr;
  t->setFocus();
  t->setCurrentCell(row, column);
  t->editItem(t->item(row, column));
  auto* edit = qobject_cast<QLineEdit*>(QApplication::focusWidget());
  if (!edit) return nullptr;
  edit->selectAll();
  QTest::keyClicks(edit, text);
  return edit;
}

// Runs open (which runs a curve editor modally) and, once the editor is up,
// hands it to act, which must close it. True when act ran.
inline bool with_editor(QWidget* parent, const std::function<void()>& open,
                        const std::function<void(ui::CurveInputDialog&)>& act) {
  bool ran = false;
  QTimer::singleShot(0, parent, [&] {
    ui::CurveInputDialog* editor = nullptr;
    for (auto* e : parent->findChildren<ui::CurveInputDialog*>())
      if (e->isVisible()) editor = e;
    if (!editor) return;
    ran = true;
    act(*editor);
    if (editor->isVisible()) editor->reject();  // a failed expectation never hangs the test
  });
  open();
  return ran;
}

}  // namespace tarvex::testing
