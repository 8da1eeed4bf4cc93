#pragma once
// The first click into a text box that already holds the focus selects its
// whole content. The select-all filter (ui/common/select_all.h) covers a box
// that gets its focus from the click itself; a box focused beforehand by the
// keyboard (Tab, Backtab, a shortcut) or by the program (a tab page moving the
// focus to its first field) gets no focus event from that click, so this
// filter marks such a box at its focus arrival, and the select-all filter then
// treats the first mouse release in it as a focus by mouse. A cell editor is
// left out: the click that opened it was its first click. GUI thread only.
#include <QObject>
#include <array>

class QCoreApplication;
class QEvent;
class QLineEdit;
class QWidget;

namespace tarvex::ui::first_click {

// The mark the select-all filter reads and clears; the same property name.
extern const char* const MARK;

// Focus reasons that count as a focus by the keyboard or the program.
inline constexpr std::array<Qt::FocusReason, 4> REASONS = {
    Qt::TabFocusReason, Qt::BacktabFocusReason, Qt::ShortcutFocusReason, Qt::OtherFocusReason};

// The line edit a user types into for obj: obj itself when it is a line edit;
// a spin box's inner line edit (searched in its whole subtree); an editable
// combo box's line edit; otherwise none.
QLineEdit* text_box(QObject* obj);

// True when an ancestor of w (w itself not tested), below its window, is an
// item view.
bool in_item_view(const QWidget* w);

// Marks the text box of a widget that receives the focus for one of REASONS,
// unless it is read-only or inside an item view. Never consumes an event.
class FirstClickBlock : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject* obj, QEvent* event) noexcept override;
};

// Application property that holds the one installed filter.
inline constexpr const char* APP_PROPERTY = "_tarvex_first_click";

// Once per application: makes the filter a child of app, keeps it under
// APP_PROPERTY and installs it as an application event filter.
void install(QCoreApplication& app);

}  // namespace tarvex::ui::first_click
