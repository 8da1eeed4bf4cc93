#pragma once
// Whether the window can be opened at all. Qt ends the process (SIGABRT, exit
// 134) from the application's constructor when its platform finds no display,
// so the window start asks first and refuses with a sentence instead.
#include <string>
#include <string_view>
#include <vector>

namespace tarvex::app {

// What the start says, on the error stream, before ending with exit code 1.
inline constexpr std::string_view NO_DISPLAY =
    "Tarvex cannot open its window: no display is available. "
    "Use tarvex-cli --shell or --script FILE instead.";

// On a desktop with QT_QPA_PLATFORM unset and DISPLAY set, chooses "xcb"
// (XWayland under Wayland): the window places its Command Line and fits its
// dialogs, which Wayland does not let a program do. A user's value stays.
void choose_window_platform();

// The platforms Qt will try, in order: QT_QPA_PLATFORM split at ';' (its
// arguments after ':' dropped); unset, what Qt picks by itself ("wayland" in a
// Wayland session outside GNOME, else "xcb").
std::vector<std::string> platform_candidates();

// True when Qt can start the platform: "offscreen" and "minimal" always;
// "xcb" when an X connection opens; another one when its plugin is found.
bool platform_usable(std::string_view platform);

// True when one of the candidates is usable.
bool display_available();

}  // namespace tarvex::app
