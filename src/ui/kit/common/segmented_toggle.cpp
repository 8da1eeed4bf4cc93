#include "ui/kit/common/segmented_toggle.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QSizePolicy>

namespace tarvex::ui {

SegmentedToggle::SegmentedToggle(const std::vector<Option>& options, std::optional<QString> value,
                                 QWidget* parent)
    : QWidget(parent) {
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);

  // The frame keeps its natural width at the left; the stretch takes the rest.
  auto* outer = new QHBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* frame = new QFrame(this);
  frame->setObjectName("SegToggle");
  outer->addWidget(frame);
  outer->addStretch();

  auto* inner = new QHBoxLayout(frame);
  inner->setContentsMargins(3, 3, 3, 3);
  inner->setSpacing(2);

  group_ = new QButtonGroup(this);
  group_->setExclusive(true);

  int id = 0;
  for (const auto& [val, label] : options) {
    auto* button = new QPushButton(label, frame);
    button->setObjectName("SegButton");
    button->setCheckable(true);
    button->setCursor(Qt::PointingHandCursor);
    group_->addButton(button, id++);
    inner->addWidget(button);
    values_.append(val);
    buttons_.append(button);
    connect(button, &QPushButton::clicked, this, [this, val] { on_click(val); });
  }

  if (value) {
    set_value(*value);
  } else if (!values_.isEmpty()) {
    set_value(values_.front());
  }
}

std::optional<QString> SegmentedToggle::value() const {
  for (qsizetype i = 0; i < buttons_.size(); ++i) {
    if (buttons_[i]->isChecked()) return values_[i];
  }
  return std::nullopt;
}

void SegmentedToggle::set_value(const QString& val) {
  emit_ = false;
  for (qsizetype i = 0; i < buttons_.size(); ++i) buttons_[i]->setChecked(values_[i] == val);
  emit_ = true;
}

void SegmentedToggle::set_segments_enabled(bool enabled) {
  for (QPushButton* button : buttons_) button->setEnabled(enabled);
  setEnabled(enabled);
}

void SegmentedToggle::on_click(const QString& val) {
  if (emit_) emit changed(val);
}

}  // namespace tarvex::ui
