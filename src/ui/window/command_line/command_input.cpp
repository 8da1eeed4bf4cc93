/*
 * Keeps the entered lines with a recall index that Up and Down move; remember() resets it, so the
 * next Up brings back the newest line.
 */
#include "ui/window/command_line/command_input.h"

#include <QKeyEvent>
#include <algorithm>

namespace tarvex::ui {

CommandInput::CommandInput(QWidget* parent) : QLineEdit(parent) {}

void CommandInput::remember(const QString& text) {
  if (!text.isEmpty() && (history.empty() || history.back() != text)) history.push_back(text);
  input_line = history.size();
}

void CommandInput::keyPressEvent(QKeyEvent* ev) {
  const int key = ev->key();
  if ((key == Qt::Key_Up || key == Qt::Key_Down) && !history.empty()) {
    // The index is unsigned, so Up checks for 0 before subtracting; Down stops at history.size().
    if (key == Qt::Key_Up) input_line = input_line == 0 ? 0 : input_line - 1;
    else input_line = std::min(history.size(), input_line + 1);
    setText(input_line < history.size() ? history[input_line] : QString());
    ev->accept();
    return;
  }
  QLineEdit::keyPressEvent(ev);
}

}  // namespace tarvex::ui
