#pragma once
// The empty-table mark: while a table has no rows it carries the dynamic
// property "empty_table" = true, for the stylesheet and for tests that ask
// whether a table shows anything. The body below the rows is white either
// way. GUI thread only.
class QTableView;

namespace tarvex::ui {

// Sets "empty_table" to whether the table has no rows (a table without a model has
// none) and returns that. Only when the value changes (an absent property
// always does) is the table re-polished and repainted, since a changed dynamic
// property alone does not make the stylesheet apply anew. Hidden rows count as
// rows, and so do rows without columns.
bool mark_empty_table(QTableView* table);

// Marks the table now and again at every rowsInserted, rowsRemoved, modelReset
// and layoutChanged of the model it has now; a model set later is not watched.
// Once the table is destroyed its former model's signals touch nothing.
// Builders call it once, when the table is built.
void install_empty_marker(QTableView* table);

}  // namespace tarvex::ui
