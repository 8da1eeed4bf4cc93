#pragma once
// A click on a table's current cell opens its editor at once. Qt waits the
// double-click interval before it edits a cell clicked while current (to
// tell a double click from it), and the keys typed meanwhile go to the
// table's keyboard search and are lost. Our tables edit on no double click,
// so the wait buys nothing. GUI thread only.
#include <QAbstractItemView>

namespace tarvex::ui {

// Sets view's edit triggers, where SelectedClicked (a click on the current
// cell) opens the editor as the mouse button is released, and watches the
// viewport for it for the rest of the view's life.
void set_edit_triggers(QAbstractItemView* view, QAbstractItemView::EditTriggers triggers);

}  // namespace tarvex::ui
