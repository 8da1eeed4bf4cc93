#include "ui/kit/message_box/user_wait.h"

#include <QApplication>
#include <QProgressDialog>
#include <QVariant>
#include <QWidget>

namespace tarvex::ui {

namespace {

constexpr const char* KEEPS_WORKING = "tarvex_keeps_working";

}  // namespace

void keeps_working(QWidget* window, bool on) {
  if (window) window->setProperty(KEEPS_WORKING, on);
}

bool waiting_for_user() {
  // Only the topmost modal window takes input: a question over a step
  // dialog is what the user answers now.
  const QWidget* modal = QApplication::activeModalWidget();
  if (!modal) return false;
  if (qobject_cast<const QProgressDialog*>(modal)) return false;
  return !modal->property(KEEPS_WORKING).toBool();
}

}  // namespace tarvex::ui
