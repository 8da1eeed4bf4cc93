#include "ui/kit/first_click/first_click.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPointer>
#include <QVariant>
#include <algorithm>

#include "ui/kit/common/select_all.h"

namespace tarvex::ui::first_click {

const char* const MARK = SELECT_AFTER_CLICK;

QLineEdit* text_box(QObject* obj) {
  if (auto* le = qobject_cast<QLineEdit*>(obj)) return le;
  if (auto* spin = qobject_cast<QAbstractSpinBox*>(obj)) return spin->findChild<QLineEdit*>();
  if (auto* combo = qobject_cast<QComboBox*>(obj)) {
    return combo->isEditable() ? combo->lineEdit() : nullptr;
  }
  return nullptr;
}

bool in_item_view(const QWidget* w) {
  for (const QWidget* p = w ? w->parentWidget() : nullptr; p && !p->isWindow();
       p = p->parentWidget()) {
    if (qobject_cast<const QAbstractItemView*>(p)) return true;
  }
  return false;
}

bool FirstClickBlock::eventFilter(QObject* obj, QEvent* event) noexcept {
  // One comparison for every event but a focus arrival.
  if (!event || event->type() != QEvent::FocusIn || !obj) return false;
  try {
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    if (std::find(REASONS.begin(), REASONS.end(), reason) == REASONS.end()) return false;
    // A widget whose destruction has begun no longer casts to its class.
    QLineEdit* box = text_box(obj);
    if (!box || box->isReadOnly() || in_item_view(box)) return false;
    box->setProperty(MARK, true);
  } catch (...) {
    // The widget went away while we looked at it: the event passes unchanged.
  }
  return false;
}

void install(QCoreApplication& app) {
  if (app.property(APP_PROPERTY).value<QObject*>()) return;
  auto* block = new FirstClickBlock(&app);
  block->setObjectName(APP_PROPERTY);
  app.setProperty(APP_PROPERTY, QVariant::fromValue<QObject*>(block));
  app.installEventFilter(block);
}

}  // namespace tarvex::ui::first_click
