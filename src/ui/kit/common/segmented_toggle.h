#pragma once
// A few mutually exclusive choices as push buttons side by side in one framed
// strip, in place of a drop-down list. One segment at a time is pressed; a
// click on a segment, also on the pressed one, reports that segment's value.
// The look comes from the application stylesheet alone, through the object
// names "SegToggle" (the frame) and "SegButton" (each segment) and the
// segments' checked state. The options are fixed at construction. GUI thread
// only.
#include <optional>
#include <utility>
#include <vector>

#include <QButtonGroup>
#include <QList>
#include <QPushButton>
#include <QString>
#include <QWidget>

namespace tarvex::ui {

class SegmentedToggle : public QWidget {
  Q_OBJECT

 public:
  // (value, label): value is what value() returns and changed carries, label
  // the caption of the segment.
  using Option = std::pair<QString, QString>;

  // Selects value, else the first option; with no options nothing. Construction
  // emits no changed.
  explicit SegmentedToggle(const std::vector<Option>& options,
                           std::optional<QString> value = std::nullopt, QWidget* parent = nullptr);

  // The value of the pressed segment; none when no segment is pressed.
  std::optional<QString> value() const;

  // Presses the segment of val and releases the others, without emitting
  // changed. A val that matches no segment leaves the selection as it is (an
  // exclusive group keeps its pressed button).
  void set_value(const QString& val);

  // Enables or disables every segment, then the widget itself.
  void set_segments_enabled(bool enabled);

  // The segments in option order, for layouts and tests that need a button.
  const QList<QPushButton*>& buttons() const { return buttons_; }

 signals:
  // The value of the segment the user clicked (mouse or keyboard), also when
  // it was pressed already.
  void changed(const QString& value);

 private:
  void on_click(const QString& val);

  QList<QString> values_;
  QList<QPushButton*> buttons_;
  bool emit_ = true;  // false only while set_value runs
  QButtonGroup* group_ = nullptr;
};

}  // namespace tarvex::ui
