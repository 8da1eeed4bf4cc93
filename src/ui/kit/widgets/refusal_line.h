#pragma once
// The line of a dialog that says why OK was refused. Showing it grows the
// dialog where the screen has room, so the body does not drop into its
// scroll area for one more line; it goes away as soon as the check that
// gave it no longer does (the field it names holds a valid value). GUI
// thread only.
#include <QLabel>
#include <QString>
#include <functional>
#include <optional>

namespace tarvex::ui {

class RefusalLine : public QLabel {
 public:
  // The refusal the dialog's OK would give now, or none.
  using Check = std::function<std::optional<QString>()>;

  // Hidden; object name "ErrorText", plain text, wrapped.
  explicit RefusalLine(QWidget* parent = nullptr);

  // Shows text; still, when given, is asked by recheck whether it stands.
  void refuse(const QString& text, Check still = {});
  // Hides the line when its check gives no refusal any more, and words it
  // as the check does while it still gives one. A refusal without a check
  // stays until refuse or clear.
  void recheck();
  // Hides the line and forgets its check.
  void clear();

 private:
  void show_text(const QString& text);

  Check still_;
  bool checking_ = false;
};

}  // namespace tarvex::ui
