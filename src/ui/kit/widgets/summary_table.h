#pragma once
// A read-only table of texts in the house table look, for values the caller
// has already computed and formatted. GUI thread only.
#include <QList>
#include <QString>
#include <QStringList>
#include <QTableWidget>
#include <QVariant>

namespace tarvex::ui {

// The plain text of a cell value: a text as it is, a whole number in digits,
// a real number as its shortest exact text (100.0 -> "100.0", 0.1 -> "0.1"),
// a truth value as "True" or "False", no value as an empty text, anything
// else as Qt converts it.
QString plain_text(const QVariant& value);

// A new parentless table: one column per header, one row per entry of rows,
// each value in its own cell as plain_text (a short row leaves its last cells
// empty; values beyond the headers are dropped). No row numbers, rows
// ROW_H_INFO high, no editing by any trigger, whole rows selected, columns
// stretched to the width, the house look and the empty-table mark, at least
// 130 px high. Nothing else: no alignment, sorting or height fitting.
QTableWidget* summary_table(const QStringList& headers, const QList<QVariantList>& rows);

}  // namespace tarvex::ui
