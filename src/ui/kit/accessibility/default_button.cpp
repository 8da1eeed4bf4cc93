#include "ui/kit/accessibility/default_button.h"

#include <QAbstractSpinBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QTextEdit>

namespace tarvex::ui::accessibility {

namespace {

// Dialog classes, with their subclasses, whose buttons Qt and the caller manage.
bool left_alone(const QDialog* d) {
  return qobject_cast<const QMessageBox*>(d) || qobject_cast<const QFileDialog*>(d) ||
         qobject_cast<const QInputDialog*>(d) || qobject_cast<const QProgressDialog*>(d);
}

bool in_window(const QWidget* w, const QDialog* d) { return w->window() == d && w->isVisibleTo(d); }

template <std::size_t N>
bool one_of(const QString& text, const char* const (&texts)[N]) {
  for (const char* t : texts)
    if (text == QLatin1String(t)) return true;
  return false;
}

}  // namespace

QString button_text(const QAbstractButton* b) {
  QString text = b->text();
  text.remove(QLatin1Char('&'));
  return text.trimmed();
}

QList<QPushButton*> candidate_buttons(const QDialog* d) {
  QList<QPushButton*> out;
  for (QPushButton* b : d->findChildren<QPushButton*>())
    if (in_window(b, d)) out.append(b);
  return out;
}

bool has_input_field(const QDialog* d) {
  for (const QWidget* w : d->findChildren<QWidget*>()) {
    const auto* line = qobject_cast<const QLineEdit*>(w);
    const auto* text = qobject_cast<const QTextEdit*>(w);
    const auto* plain = qobject_cast<const QPlainTextEdit*>(w);
    if (!line && !text && !plain && !qobject_cast<const QAbstractSpinBox*>(w)) continue;
    if (!in_window(w, d) || !w->isEnabled()) continue;
    if ((line && line->isReadOnly()) || (text && text->isReadOnly()) ||
        (plain && plain->isReadOnly()))
      continue;
    return true;
  }
  return false;
}

QPushButton* main_button(const QDialog* d,
                         const std::optional<QList<QPushButton*>>& given_buttons) {
  const QList<QPushButton*> candidates = given_buttons ? *given_buttons : candidate_buttons(d);

  // One box is searched for all three roles before the next box.
  static constexpr QDialogButtonBox::ButtonRole roles[] = {
      QDialogButtonBox::AcceptRole, QDialogButtonBox::YesRole, QDialogButtonBox::ApplyRole};
  for (const QDialogButtonBox* box : d->findChildren<QDialogButtonBox*>()) {
    if (!in_window(box, d)) continue;
    const QList<QAbstractButton*> buttons = box->buttons();
    for (QDialogButtonBox::ButtonRole role : roles)
      for (QAbstractButton* b : buttons) {
        auto* push = qobject_cast<QPushButton*>(b);
        if (push && box->buttonRole(b) == role && candidates.contains(push)) return push;
      }
  }

  QList<QString> texts;
  texts.reserve(candidates.size());
  for (const QPushButton* b : candidates) texts.append(button_text(b));

  for (const char* wanted : MAIN_BUTTON_TEXTS)
    for (qsizetype i = 0; i < candidates.size(); ++i)
      if (texts[i] == QLatin1String(wanted)) return candidates[i];

  // Enter in a field must never press a mere close button.
  if (has_input_field(d)) return nullptr;
  for (qsizetype i = 0; i < candidates.size(); ++i)
    if (one_of(texts[i], CLOSE_TEXTS)) return candidates[i];
  return nullptr;
}

QString fix_default_button(QWidget* d) {
  auto* dialog = qobject_cast<QDialog*>(d);
  if (!dialog || left_alone(dialog)) return {};
  const QList<QPushButton*> candidates = candidate_buttons(dialog);
  if (candidates.isEmpty()) return {};

  QPushButton* main = main_button(dialog, candidates);
  if (main && main->autoDefault()) {
    // Qt takes the flag from the dialog's other buttons.
    if (!main->isDefault()) main->setDefault(true);
    return button_text(main);
  }
  // A main button with auto-default off is the dialog's own choice: Enter only
  // completes an input there, so it is left as it is and nothing takes its place.
  for (QPushButton* b : candidates)
    if (b != main && b->isDefault()) b->setDefault(false);
  return {};
}

}  // namespace tarvex::ui::accessibility
