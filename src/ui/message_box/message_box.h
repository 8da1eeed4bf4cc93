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

}  // namespace tarvex::ui::message_box
