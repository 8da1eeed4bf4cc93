#pragma once
// Whether the window waits for its user: a question, a message box or any
// dialog run modally is open. An assistant's call through the window bridge
// waits meanwhile, so the user's answer covers only what the user saw.
//
// A modal window that goes on without an answer does not count: a progress
// dialog, and a dialog marked with keeps_working (the Report Builder, and a
// step dialog while its draft holds no edit of the user's: its OK would
// take nothing, and it refuses a project changed outside it). GUI thread
// only.
class QWidget;

namespace tarvex::ui {

// Marks a modal window that leaves the bridge working while it is open
// (on), or no longer (off).
void keeps_working(QWidget* window, bool on = true);

// True while the topmost modal window waits for the user.
bool waiting_for_user();

}  // namespace tarvex::ui
