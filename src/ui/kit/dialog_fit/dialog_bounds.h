#pragma once
// Keeps a dialog's footer and buttons on the screen on small or scaled
// displays: only the dialog's body scrolls (scroll_body), and a shown dialog
// is never larger than its screen's free area nor partly outside it
// (fit_dialog). Sizes are device-independent pixels. GUI thread only.
#include <QPoint>
#include <QRect>
#include <QScreen>
#include <QScrollArea>
#include <QSize>
#include <QWidget>
#include <functional>

namespace tarvex::ui {

// widget inside a new scroll area without parent: widget-resizable, no frame,
// no horizontal scroll bar and no sideways scrolling (a body wider than the
// area is cut at the right), never the keyboard focus (Tab goes through
// to the body's inputs), minimum size 0 x 0 so the dialog may shrink below
// the body. The caller places the area above its footer.
QScrollArea* scroll_body(QWidget* widget);

// A dialog's bounds as the window system reports them.
struct DialogBounds {
  QSize minimum;
  QSize size;
  QRect frame;  // the window with its title bar and borders
};

// What fitting makes of bounds inside the available area (the screen without
// task bars and docked panels): minimum size and size lowered to the limit
// max(300, width - 48) x max(240, height - 72) where they exceed it, never
// raised; the frame, after that resize (its borders unchanged), moved to lie
// 12 px inside the area. Where it is too large for that, the left and top
// margins win and it runs off at the right or bottom. Pure.
DialogBounds fitted_bounds(const QRect& available, const DialogBounds& bounds);

// The size a shown dialog's contents need with the fonts in use: at least its
// present size, its layout's preferred width and minimum height (wrapped
// texts counted at that width), and room for every body scroll area
// (scroll_body) to show its whole body at the body's minimum size (one
// pixel more for a body short of room on a screen of a fractional scale,
// whose rounding would take it again). Scroll areas inside hidden pages and
// inside other scroll areas are left out.
QSize contents_size(const QWidget* dialog);

// What growing makes of a dialog of size now that needs need inside the
// available area: need, lowered to the fitting limit where it exceeds it,
// never below now. Pure.
QSize grown_size(const QRect& available, const QSize& now, const QSize& need);

// Grows a shown top-level dialog to contents_size within its screen, then
// fits it (fit_dialog). No screen: nothing happens. Dialogs whose fixed
// starting size the fonts in use overflow call it where they would call
// fit_dialog.
void fit_dialog_to_contents(QWidget* dialog);
void fit_dialog_to_contents(QWidget* dialog, const QScreen* screen);

// The height a dialog now px high takes so that its body scroll area, whose
// viewport is viewport px high, shows a body that prefers need px without
// scrolling or empty room below: now + need - viewport, at least minimum and
// at most the fitting limit of the available area. Pure.
int followed_height(const QRect& available, int now, int viewport, int need, int minimum);

// Makes a shown top-level dialog as tall as the body of area (its
// scroll_body) prefers at the area's width, within its screen, then fits it;
// the width stays. For a dialog whose body holds nothing that stretches.
// make_room, when given, is asked first when the body prefers more than the
// screen lets the dialog have: when it gives something up (true), the
// dialog stays as it is until the body's layout has settled and it is
// fitted again (follow_body_height does that).
void fit_height_to_body(QWidget* dialog, QScrollArea* area,
                        const std::function<bool()>& make_room = {});
// From now on, fit_height_to_body (with make_room) after every change of the
// body's layout (rows added or deleted, parts shown or hidden), on the next
// turn of the event loop.
void follow_body_height(QWidget* dialog, QScrollArea* area, std::function<bool()> make_room = {});

// Moves a shown dialog so that its frame's centre is that of over's frame,
// then fits it (fit_dialog): centred on the window, whole on the screen.
void center_dialog(QWidget* dialog, const QWidget* over);

// Fits the dialog (fit_dialog) each time it is shown, on the next turn of
// the event loop: for a dialog without a show handler of its own.
void fit_at_every_show(QWidget* dialog);

// Fits a shown top-level dialog to its screen: minimum size, size and
// position change, nothing else. No screen: nothing happens. Dialogs call it
// from their show event, after the base class, so it runs at every showing.
void fit_dialog(QWidget* dialog);
// The same for a given screen, which may be none.
void fit_dialog(QWidget* dialog, const QScreen* screen);

}  // namespace tarvex::ui
