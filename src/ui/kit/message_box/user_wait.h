#pragma once
// Whether the window waits for its user: a question, a message box or any
// dialog run modally is open. An assistant's call through the window bridge
// waits meanwhile, so the user's answer covers only what the user saw.
//
// A modal window that goes on without an answer does not count: a progress
// dialog, and a dialog marked with keeps_working (the step dialogs, whose OK
// refuses a project changed outside them, and the Report Builder). GUI
// thread only.
class QWidget;

namespace tarvex::ui {

// Marks a modal window that leaves the bridge working while it is open.
void keeps_working(QWidget* window);

// True while the topmost modal window waits for the user.
bool waiting_for_user();

}  // namespace tarvex::ui
