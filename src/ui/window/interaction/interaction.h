#pragma once
// Two application-wide rules of the desktop window:
// - menu mnemonics ("&File") stay hidden until the first Alt press, then stay
//   underlined in every window and menu for the rest of the process;
// - the mouse wheel leaves a combo box or spin box alone unless it has the
//   keyboard focus, so scrolling a form past one never changes a value.
// The wheel filter also gives every window the white title bar as it is shown.
// The window start installs both once. GUI thread only.
#include <QObject>
#include <QProxyStyle>

class QEvent;
class QWidget;

namespace tarvex::ui {

// Answers SH_UnderlineShortcut from the one process-wide switch `show`; every
// other hint from the style beneath. The switch is shared by all instances, so
// one Alt press reaches the menu bar and popups made later alike.
class MnemonicStyle : public QProxyStyle {
 public:
  using QProxyStyle::QProxyStyle;
  static inline bool show = false;
  int styleHint(StyleHint hint, const QStyleOption* option = nullptr,
                const QWidget* widget = nullptr,
                QStyleHintReturn* returnData = nullptr) const override;
};

// Once per process, with an application running: sets as the application
// style a MnemonicStyle over a new instance of the style named by the current
// style's object name (none known: over no explicit base). Without an
// application it does nothing, and a later call can still install.
void install_mnemonic_style();

// The installed style; null before installation (or once Qt has dropped it).
const MnemonicStyle* installed_mnemonic_style();

// Consumes wheel events over an unfocused QComboBox, QSpinBox or
// QDoubleSpinBox (subclasses too), judged where the event reaches the window
// and again where it reaches the box; turns `show` on at the first Alt press and
// repaints every top-level widget; calls the title-bar step for every window
// shown. Passes every other event on unchanged.
class WheelFocusFilter : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject* watched, QEvent* event) noexcept override;
};

// The title-bar step of a shown window: white_title_bar unless a test puts
// its own in place (null restores it).
using TitleBarStep = void (*)(QWidget*) noexcept;
void set_title_bar_step_for_test(TitleBarStep step);

}  // namespace tarvex::ui
