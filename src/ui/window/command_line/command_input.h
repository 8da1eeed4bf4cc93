#pragma once
// The Command Line's input line: remembers the lines entered in this panel
// (in memory only, unrelated to the shared history) and brings them back
// with Up and Down, newest first. GUI thread only.
#include <QLineEdit>
#include <QString>
#include <cstddef>
#include <vector>

class QKeyEvent;

namespace tarvex::ui {

// Command line with history (arrow keys).
class CommandInput : public QLineEdit {
 public:
  explicit CommandInput(QWidget* parent = nullptr);

  // Adds an entered line unless it is empty or repeats the newest entry,
  // and always puts the recall position past the newest entry.
  void remember(const QString& text);

  // The remembered lines, oldest first, and the recall position: from 0 to
  // history.size(), where history.size() stands past the newest (empty line).
  std::vector<QString> history;
  std::size_t input_line = 0;

 protected:
  // Up and Down (modifiers ignored) recall while history is not empty and
  // are consumed; every other key goes to the line edit.
  void keyPressEvent(QKeyEvent* ev) override;
};

}  // namespace tarvex::ui
