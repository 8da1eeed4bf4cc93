#pragma once
// Small builders for fixture dialogs. Widgets are placed with setGeometry and no
// layouts, so every position in a test is exact and independent of fonts.
#include <QDialog>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <ostream>

// Readable QString values in failure messages.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace tarvex::testing {

inline QPushButton* push(QWidget* parent, const QString& text, const QString& name,
                         QRect where = {10, 120, 90, 25}) {
  auto* b = new QPushButton(text, parent);
  b->setObjectName(name);
  b->setGeometry(where);
  return b;
}

// A button box whose buttons are named after their roles' usual texts in lower
// case ("ok", "cancel", "yes", "no", "apply", "close").
inline QDialogButtonBox* button_box(QWidget* parent, QDialogButtonBox::StandardButtons buttons,
                                    QRect where = {10, 160, 380, 30}) {
  auto* box = new QDialogButtonBox(buttons, parent);
  box->setGeometry(where);
  const std::pair<QDialogButtonBox::StandardButton, const char*> names[] = {
      {QDialogButtonBox::Ok, "ok"},       {QDialogButtonBox::Cancel, "cancel"},
      {QDialogButtonBox::Yes, "yes"},     {QDialogButtonBox::No, "no"},
      {QDialogButtonBox::Apply, "apply"}, {QDialogButtonBox::Close, "close"}};
  for (const auto& [which, name] : names)
    if (QPushButton* b = box->button(which)) b->setObjectName(name);
  return box;
}

inline QLineEdit* line_edit(QWidget* parent, QRect where = {10, 10, 120, 23}) {
  auto* e = new QLineEdit(parent);
  e->setObjectName("field");
  e->setGeometry(where);
  return e;
}

// The object names of the push buttons of window d that are its default, in
// child order, joined with ","; "" when none is. Nested windows are not looked at.
inline QString default_buttons(const QWidget& d) {
  QStringList names;
  for (const QPushButton* b : d.findChildren<QPushButton*>())
    if (b->window() == &d && b->isDefault()) names << b->objectName();
  return names.join(',');
}

}  // namespace tarvex::testing
