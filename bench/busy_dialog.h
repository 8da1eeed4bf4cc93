#pragma once
// The busy dialog of a window's long work (a run, an export) as the user
// sees it, for the benchmarks that watch it stand still.
#include <QProgressBar>
#include <QProgressDialog>
#include <QString>
#include <QWidget>

namespace tarvex::bench {

// The visible busy dialog of window, or null when none is shown.
inline QProgressDialog* busy_dialog(QWidget& window) {
  for (QProgressDialog* d : window.findChildren<QProgressDialog*>())
    if (d->isVisible()) return d;
  return nullptr;
}

// What the dialog shows: its label and where its bar stands.
inline QString shown_state(const QProgressDialog& dialog) {
  const auto* bar = dialog.findChild<QProgressBar*>();
  return dialog.labelText() + "|" +
         (bar ? QString::number(bar->value()) + "/" + QString::number(bar->maximum()) : QString());
}

}  // namespace tarvex::bench
