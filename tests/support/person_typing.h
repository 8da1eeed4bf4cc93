#pragma once
// Input as a person gives it: keys with a pause between them in which the
// event loop runs (or all at once, as a program driving the keyboard does),
// and mouse clicks through the window, which Qt routes to the widget under
// the cursor (a cell's open editor included) and tells a double click by
// their timing.
#include <gtest/gtest.h>

#include <QApplication>
#include <QString>
#include <QTableWidget>
#include <QTest>
#include <QWidget>

namespace tarvex::testing {

// A person's pause between two keys, or between a click and the first key.
inline constexpr int PACE_MS = 80;

// Types text into whatever has the focus at each key.
inline void type_like_a_person(const QString& text, bool at_once = false) {
  for (const QChar ch : text) {
    QWidget* target = QApplication::focusWidget();
    ASSERT_NE(target, nullptr) << "nothing has the focus";
    QTest::keyClick(target, ch.toLatin1());
    if (!at_once) QTest::qWait(PACE_MS);
  }
}

// Presses key on whatever has the focus, then pauses.
inline void press_like_a_person(Qt::Key key) {
  QWidget* target = QApplication::focusWidget();
  ASSERT_NE(target, nullptr) << "nothing has the focus";
  QTest::keyClick(target, key);
  QTest::qWait(PACE_MS);
}

// A click (or a double click) at the middle of cell (row, c).
inline void click_cell(QTableWidget& t, int row, int c, bool twice = false) {
  QWidget* top = t.window();
  const QPoint at = t.viewport()->mapTo(top, t.visualItemRect(t.item(row, c)).center());
  if (twice) QTest::mouseDClick(top->windowHandle(), Qt::LeftButton, {}, at);
  else QTest::mouseClick(top->windowHandle(), Qt::LeftButton, {}, at);
}

}  // namespace tarvex::testing
