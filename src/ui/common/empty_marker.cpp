#include "ui/common/empty_marker.h"

#include <QAbstractItemModel>
#include <QPointer>
#include <QStyle>
#include <QTableView>
#include <QVariant>

namespace tarvex::ui {

namespace {

constexpr const char* kKosong = "kosong";

int row_count(const QTableView& table) {
  const QAbstractItemModel* model = table.model();
  return model ? model->rowCount(table.rootIndex()) : 0;
}

}  // namespace

bool tandai_tabel_kosong(QTableView* table) {
  const bool empty = row_count(*table) == 0;
  const QVariant mark = table->property(kKosong);
  if (mark.typeId() != QMetaType::Bool || mark.toBool() != empty) {
    table->setProperty(kKosong, empty);
    QStyle* style = table->style();
    style->unpolish(table);
    style->polish(table);
    table->update();
  }
  return empty;
}

void pasang_penanda_kosong(QTableView* table) {
  if (QAbstractItemModel* model = table->model()) {
    // The table is the context object, so Qt drops these connections when it
    // is destroyed. A signal during its destruction (a model it owns going
    // with it) finds the guard still set but no longer a table view: the
    // cast sees the class whose destructor is running.
    auto _perbarui = [guard = QPointer<QTableView>(table)] {
      if (auto* live = qobject_cast<QTableView*>(guard.data())) tandai_tabel_kosong(live);
    };
    QObject::connect(model, &QAbstractItemModel::rowsInserted, table, _perbarui);
    QObject::connect(model, &QAbstractItemModel::rowsRemoved, table, _perbarui);
    QObject::connect(model, &QAbstractItemModel::modelReset, table, _perbarui);
    QObject::connect(model, &QAbstractItemModel::layoutChanged, table, _perbarui);
  }
  tandai_tabel_kosong(table);
}

}  // namespace tarvex::ui
