#include "ui/kit/widgets/refusal_line.h"

#include <QLayout>
#include <utility>

#include "ui/kit/dialog_fit/dialog_bounds.h"

namespace tarvex::ui {

RefusalLine::RefusalLine(QWidget* parent) : QLabel(parent) {
  setObjectName("ErrorText");
  setTextFormat(Qt::PlainText);
  setWordWrap(true);
  hide();
}

void RefusalLine::refuse(const QString& text, Check still) {
  still_ = std::move(still);
  show_text(text);
}

void RefusalLine::show_text(const QString& text) {
  setText(text);
  show();
  QWidget* dialog = window();
  if (dialog == this || !dialog->isVisible()) return;
  // The line's room comes from the screen while it has some, not from the body.
  if (QLayout* layout = dialog->layout()) layout->activate();
  fit_dialog_to_contents(dialog);
}

void RefusalLine::recheck() {
  // A check that reads its forms may set off the change that called here.
  if (isHidden() || !still_ || checking_) return;
  checking_ = true;
  std::optional<QString> now;
  try {
    now = still_();
  } catch (...) {
    checking_ = false;
    throw;
  }
  checking_ = false;
  if (!now) clear();
  else if (*now != text()) show_text(*now);  // still refused: in the words of now
}

void RefusalLine::clear() {
  still_ = {};
  setText(QString());
  hide();
}

}  // namespace tarvex::ui
