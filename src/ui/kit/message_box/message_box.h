#pragma once
// Every message box of the window goes through here, never through
// QMessageBox's statics: tests answer boxes without showing them, and the
// window bridge answers them while an assistant drives the window.
//
// Texts are shown as plain text: a message may hold a file name or pasted
// text, which must never be read as markup.
#include <QMessageBox>
#include <QString>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/json.h"

class QWidget;

namespace tarvex::ui::message_box {

// What a box is about to ask.
struct Request {
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QString title;
  QString text;
  QMessageBox::StandardButtons buttons = QMessageBox::Ok;
  QMessageBox::StandardButton default_button = QMessageBox::NoButton;
  QWidget* parent = nullptr;
  QMessageBox* box = nullptr;  // the box object, for exec(box); else null
};

// Answers a box instead of showing it: the button's value (a StandardButton,
// or exec's result for a box object), or nothing to let the box show.
using Answerer = std::function<std::optional<int>(const Request&)>;

// Puts answerer in place (empty: boxes show) and returns the one it replaces.
// For tests and the window bridge; GUI thread only.
Answerer set_answerer(Answerer answerer);

QMessageBox::StandardButton information(
    QWidget* parent, const QString& title, const QString& text,
    QMessageBox::StandardButtons buttons = QMessageBox::Ok,
    QMessageBox::StandardButton default_button = QMessageBox::NoButton);
QMessageBox::StandardButton warning(
    QWidget* parent, const QString& title, const QString& text,
    QMessageBox::StandardButtons buttons = QMessageBox::Ok,
    QMessageBox::StandardButton default_button = QMessageBox::NoButton);
QMessageBox::StandardButton critical(
    QWidget* parent, const QString& title, const QString& text,
    QMessageBox::StandardButtons buttons = QMessageBox::Ok,
    QMessageBox::StandardButton default_button = QMessageBox::NoButton);
QMessageBox::StandardButton question(
    QWidget* parent, const QString& title, const QString& text,
    QMessageBox::StandardButtons buttons = QMessageBox::Yes | QMessageBox::No,
    QMessageBox::StandardButton default_button = QMessageBox::NoButton);

// Runs a box object the caller built (custom buttons, details): the answerer
// sees it first; otherwise box.exec().
int exec(QMessageBox& box);

// Automatic answers while a bridged tool runs in the window: an assistant
// must not wait on a box nobody clicks. While a scope is open, information,
// warning and error boxes (and box objects without the Question icon) are
// not shown: their texts are collected, "title: text" (a box object's
// informative text on a line of its own after it), and they answer Ok, or a
// box object its escape or else default button's role (0 with neither).
// Questions still go to the user. Scopes nest; only the innermost collects,
// and closing one returns to the scope below. Open scopes come before the
// answerer. GUI thread only.
class AutoAnswers {
 public:
  AutoAnswers() = default;
  ~AutoAnswers();  // closes the scope when it is still open
  AutoAnswers(const AutoAnswers&) = delete;
  AutoAnswers& operator=(const AutoAnswers&) = delete;

  // Opens the scope on top of those open now.
  void open_scope();
  // Closes it; scopes close in the reverse order of opening.
  void cap();

  // out with "window_messages" set to the collected texts when there are
  // any and out is an object; else out unchanged.
  base::Json add_to(const base::Json& out) const;

  std::vector<std::string> text;

 private:
  bool open_ = false;
};

}  // namespace tarvex::ui::message_box
