#pragma once
// The push buttons a screen test presses in a dialog, found as a user finds
// them: by their text, or the OK of the dialog's own button box. Buttons of
// a nested dialog are not the dialog's. Null when there is none.
#include <QDialogButtonBox>
#include <QPushButton>
#include <QString>
#include <QWidget>

namespace tarvex::testing {

inline QPushButton* button_named(QWidget& in, const QString& text) {
  for (QPushButton* b : in.findChildren<QPushButton*>())
    if (b->text() == text && b->window() == &in) return b;
  return nullptr;
}

inline QPushButton* ok_of(QWidget& dialog) {
  for (QDialogButtonBox* box : dialog.findChildren<QDialogButtonBox*>())
    if (box->window() == &dialog) return box->button(QDialogButtonBox::Ok);
  return nullptr;
}

}  // namespace tarvex::testing
