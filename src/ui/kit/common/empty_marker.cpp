#include "ui/kit/common/empty_marker.h"

#include <QAbstractItemModel>
#include <QPointer>
#include <QStyle>
#include <QTableView>
#include <QVariant>

namespace tarvex::ui {

namespace {

constexpr const char* EMPTY_PROPERTY = "empty_table";

int row_count(const QTableView& table) {
  const QAbstractItemModel* model = table.model();
  return model ? model->rowCount(table.rootIndex()) : 0;
}

}  // namespace

bool mark_empty_table(QTableView* table) {
  const bool empty = row_count(*table) == 0;
  const QVariant mark = table->property(EMPTY_PROPERTY);
  if (mark.typeId() != QMetaType::Bool || mark.toBool() != empty) {
    table->setProperty(EMPTY_PROPERTY, empty);
    QStyle* style = table->style();
    style->unpolish(table);
    style->polish(table);
    table->update();
  }
  return empty;
}

void install_empty_marker(QTableView* table) {
  if (QAbstractItemModel* model = table->model()) {
    // The table is the context object, so Qt drops these connections when it
    // is destroyed. A signal during its destruction (a model it owns going
    // with it) finds the guard still set but no longer a table view: the
    // cast sees the class whose destructor is running.
    auto update_marker = [guard = QPointer<QTableView>(table)] {
      if (auto* live = qobject_cast<QTableView*>(guard.data())) mark_empty_table(live);
    };
    QObject::connect(model, &QAbstractItemModel::rowsInserted, table, update_marker);
    QObject::connect(model, &QAbstractItemModel::rowsRemoved, table, update_marker);
    QObject::connect(model, &QAbstractItemModel::modelReset, table, update_marker);
    QObject::connect(model, &QAbstractItemModel::layoutChanged, table, update_marker);
  }
  mark_empty_table(table);
}

}  // namespace tarvex::ui
