/*
 * A line edit that keeps the entries handed to remember and walks through them with Up and Down.
 */
#include "ui/command_line/command_input.h"

#include <QKeyEvent>
#include <algorithm>

namespace tarvex::ui {

_Input::_Input(QWidget* parent) : QLineEdit(parent) {}

void _Input::remember(const QString& text) {
  if (!text.isEmpty() && (history.empty() || history.back() != text)) history.push_back(text);
  // One past the newest entry, so the next Up shows that one.
  _i = history.size();
}

void _Input::keyPressEvent(QKeyEvent* ev) {
  const int key = ev->key();
  if ((key == Qt::Key_Up || key == Qt::Key_Down) && !history.empty()) {
    if (key == Qt::Key_Up) _i = _i == 0 ? 0 : _i - 1;
    else _i = std::min(history.size(), _i + 1);
    // Down beyond the newest entry lands on history.size(), which shows an empty line.
    setText(_i < history.size() ? history[_i] : QString());
    ev->accept();
    return;
  }
  QLineEdit::keyPressEvent(ev);
}

}  // namespace tarvex::ui
