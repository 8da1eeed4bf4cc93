#pragma once
// What the Geometry and Assign Materials tests read off their tables.
#include <QComboBox>
#include <QString>
#include <QStringList>
#include <QTableWidget>
#include <ostream>

// Readable QString values in failure messages.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace tarvex::testing {

// The texts of one table row, joined by ", " ("1, 8.00, 0.00, 8.00").
inline QString row_text(const QTableWidget* t, int row) {
  QStringList cells;
  for (int c = 0; c < t->columnCount(); ++c) {
    const QTableWidgetItem* item = t->item(row, c);
    if (item) cells << item->text();
    else if (auto* list = qobject_cast<QComboBox*>(t->cellWidget(row, c)))
      cells << list->currentText();
    else cells << "";
  }
  return cells.join(", ");
}

inline QStringList header_texts(const QTableWidget* t) {
  QStringList titles;
  for (int c = 0; c < t->columnCount(); ++c) titles << t->horizontalHeaderItem(c)->text();
  return titles;
}

// A display number with the run's decimal separator ("3.67" -> "3,67").
inline QString local(QString text, bool comma) { return comma ? text.replace('.', ',') : text; }

}  // namespace tarvex::testing
