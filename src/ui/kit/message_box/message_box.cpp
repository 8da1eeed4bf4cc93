/*
 * Decides who answers a message box. Outside questions, an open AutoAnswers scope takes the
 * message first and records its text; next the installed answerer may choose, and if it declines
 * the real box runs modally. Texts given as arguments go through ask, ready-made boxes through
 * exec, in the same order. The answerer and the scope stack are process-wide state.
 */
#include "ui/kit/message_box/message_box.h"

#include <QPushButton>

#include <algorithm>
#include <utility>

namespace tarvex::ui::message_box {

namespace {

// A function-local static is built on first use, so an answerer can be installed even during
// static initialisation. An empty one means that nobody answers.
Answerer& answerer_slot() {
  static Answerer answerer;
  return answerer;
}

// The open scopes, innermost last.
std::vector<AutoAnswers*>& scopes() {
  static std::vector<AutoAnswers*> open;
  return open;
}

// Needs an open scope, since back() on an empty list is undefined. Only the innermost scope gets
// the message: "Save" and "Done" become "Save: Done".
void collect(const QString& title, const QString& content) {
  scopes().back()->text.push_back((title + ": " + content).toStdString());
}

QMessageBox::StandardButton ask(QMessageBox::Icon icon, QWidget* parent, const QString& title,
                                const QString& text, QMessageBox::StandardButtons buttons,
                                QMessageBox::StandardButton default_button) {
  // Questions pass by the scope because their answer steers the caller. Other messages return Ok
  // whatever buttons were asked for.
  if (!scopes().empty() && icon != QMessageBox::Question) {
    collect(title, text);
    return QMessageBox::Ok;
  }
  if (const Answerer& answer = answerer_slot()) {
    const Request request{icon, title, text, buttons, default_button, parent, nullptr};
    if (const std::optional<int> chosen = answer(request))
      return static_cast<QMessageBox::StandardButton>(*chosen);
  }
  QMessageBox box(icon, title, text, buttons, parent);
  // Without this Qt guesses the format, and a text holding something like "<b>" could be shown as
  // markup.
  box.setTextFormat(Qt::PlainText);
  if (default_button != QMessageBox::NoButton) box.setDefaultButton(default_button);
  return static_cast<QMessageBox::StandardButton>(box.exec());
}

}  // namespace

// Returns the previous answerer, so that a caller can put it back afterwards.
Answerer set_answerer(Answerer answerer) {
  return std::exchange(answerer_slot(), std::move(answerer));
}

QMessageBox::StandardButton information(QWidget* parent, const QString& title, const QString& text,
                                        QMessageBox::StandardButtons buttons,
                                        QMessageBox::StandardButton default_button) {
  return ask(QMessageBox::Information, parent, title, text, buttons, default_button);
}

QMessageBox::StandardButton warning(QWidget* parent, const QString& title, const QString& text,
                                    QMessageBox::StandardButtons buttons,
                                    QMessageBox::StandardButton default_button) {
  return ask(QMessageBox::Warning, parent, title, text, buttons, default_button);
}

QMessageBox::StandardButton critical(QWidget* parent, const QString& title, const QString& text,
                                     QMessageBox::StandardButtons buttons,
                                     QMessageBox::StandardButton default_button) {
  return ask(QMessageBox::Critical, parent, title, text, buttons, default_button);
}

QMessageBox::StandardButton question(QWidget* parent, const QString& title, const QString& text,
                                     QMessageBox::StandardButtons buttons,
                                     QMessageBox::StandardButton default_button) {
  return ask(QMessageBox::Question, parent, title, text, buttons, default_button);
}

int exec(QMessageBox& box) {
  if (!scopes().empty() && box.icon() != QMessageBox::Question) {
    QString content = box.text();
    // The informative text follows on its own line: title "T", text "A" and informative "B" are
    // recorded as "T: A\nB".
    if (!box.informativeText().isEmpty()) content += "\n" + box.informativeText();
    collect(box.windowTitle(), content);
    QAbstractButton* button = box.escapeButton();
    if (!button) button = box.defaultButton();
    return button ? static_cast<int>(box.buttonRole(button)) : 0;
  }
  if (const Answerer& answer = answerer_slot()) {
    QMessageBox::StandardButtons buttons = box.standardButtons();
    // A default button that is not a standard one also gives NoButton here.
    const QMessageBox::StandardButton default_button =
        box.defaultButton() ? box.standardButton(box.defaultButton()) : QMessageBox::NoButton;
    const Request request{box.icon(),     box.windowTitle(),  box.text(), buttons,
                          default_button, box.parentWidget(), &box};
    if (const std::optional<int> chosen = answer(request)) return *chosen;
  }
  return box.exec();
}

// The list holds raw pointers, so a scope must leave it before it dies.
AutoAnswers::~AutoAnswers() {
  if (open_) cap();
}

void AutoAnswers::open_scope() {
  if (open_) return;
  scopes().push_back(this);
  open_ = true;
}

// Removes this scope wherever it stands, so scopes may close in any order. The collected text
// stays readable.
void AutoAnswers::cap() {
  if (!open_) return;
  auto& open = scopes();
  open.erase(std::remove(open.begin(), open.end(), this), open.end());
  open_ = false;
}

// Without messages, or when out is not an object, the copy is unchanged; otherwise an existing
// "window_messages" is replaced.
base::Json AutoAnswers::add_to(const base::Json& out) const {
  if (text.empty() || !out.is_object()) return out;
  base::Json with = out;
  with["window_messages"] = text;
  return with;
}

}  // namespace tarvex::ui::message_box
