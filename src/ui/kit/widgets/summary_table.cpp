/*
 * Builds a finished display table in one call: plain_text turns each value into the text of its
 * cell, and summary_table sets up the widget, fills it and then applies the look and the empty
 * marker. Nothing is kept between calls, and later changes to the caller's rows do not reach the
 * table.
 */
#include "ui/kit/widgets/summary_table.h"

#include <QHeaderView>

#include "base/numtext.h"
#include "ui/kit/common/empty_marker.h"
#include "ui/kit/common/look.h"
#include "ui/kit/common/table_look.h"

namespace tarvex::ui {

namespace {

constexpr int TABLE_MIN_HEIGHT = 130;

}  // namespace

QString plain_text(const QVariant& value) {
  switch (value.typeId()) {
    case QMetaType::UnknownType:
      return QString();
    // Handled apart because Qt's own conversion would write "true" and "false" in lower case.
    case QMetaType::Bool:
      return value.toBool() ? "True" : "False";
    case QMetaType::Double:
    case QMetaType::Float:
      return QString::fromStdString(base::shortest(value.toDouble()));
    default:
      return value.toString();
  }
}

// The caller owns the returned table until it is given a parent; the table owns its items.
QTableWidget* summary_table(const QStringList& headers, const QList<QVariantList>& rows) {
  auto* table = new QTableWidget(int(rows.size()), int(headers.size()));
  table->setHorizontalHeaderLabels(headers);
  table->verticalHeader()->hide();
  table->verticalHeader()->setDefaultSectionSize(ROW_H_INFO);
  table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table->setSelectionBehavior(QAbstractItemView::SelectRows);
  table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  for (int r = 0; r < rows.size(); ++r) {
    const QVariantList& row = rows[r];
    // Both bounds are needed for uneven rows: with 3 headers, a row of 2 values leaves column 2
    // without an item, so item(r, 2) is null there, and a row of 5 stops after column 2.
    for (int c = 0; c < row.size() && c < headers.size(); ++c)
      table->setItem(r, c, new QTableWidgetItem(plain_text(row[c])));
  }
  install_table_look(table);
  install_empty_marker(table);
  table->setMinimumHeight(TABLE_MIN_HEIGHT);
  return table;
}

}  // namespace tarvex::ui
