#pragma once
// A small soil table built either as a QTableWidget or as a QTableView over a
// QStandardItemModel, with fixed column widths and row heights so that cell
// positions never depend on fonts.
#include <memory>
#include <ostream>

#include <QColor>
#include <QHeaderView>
#include <QStandardItemModel>
#include <QString>
#include <QStringList>
#include <QTableView>
#include <QTableWidget>

namespace tarvex::testing {

enum class TableKind { widget, view };

inline const char* kind_name(TableKind kind) {
  return kind == TableKind::widget ? "widget" : "view";
}
inline void PrintTo(TableKind kind, std::ostream* os) { *os << kind_name(kind); }

struct CellSpec {
  int row;
  int column;
  QColor background;  // invalid: the model gives none
};

constexpr int ROW_HEIGHT = 28;
constexpr int COLUMN_WIDTHS[] = {60, 80, 90};

// The table and, for a view, the model it shows; members go in reverse
// order, so the model outlives the table.
struct SampleTable {
  std::unique_ptr<QStandardItemModel> model;
  std::unique_ptr<QTableView> table;
};

// rows x 3 cells "r,c" under titles, with the given cell backgrounds; the
// columns are Fixed at COLUMN_WIDTHS, the rows ROW_HEIGHT high, no vertical header.
inline SampleTable sample_table(TableKind kind, int rows, const QStringList& titles,
                                std::initializer_list<CellSpec> backgrounds = {}) {
  SampleTable s;
  const int columns = int(titles.size());
  if (kind == TableKind::widget) {
    auto* w = new QTableWidget(rows, columns);
    w->setHorizontalHeaderLabels(titles);
    for (int r = 0; r < rows; ++r) {
      for (int c = 0; c < columns; ++c) {
        w->setItem(r, c, new QTableWidgetItem(QString("%1,%2").arg(r).arg(c)));
      }
    }
    for (const CellSpec& b : backgrounds) w->item(b.row, b.column)->setBackground(b.background);
    s.table.reset(w);
  } else {
    s.model = std::make_unique<QStandardItemModel>(rows, columns);
    s.model->setHorizontalHeaderLabels(titles);
    for (int r = 0; r < rows; ++r) {
      for (int c = 0; c < columns; ++c) {
        s.model->setItem(r, c, new QStandardItem(QString("%1,%2").arg(r).arg(c)));
      }
    }
    for (const CellSpec& b : backgrounds) {
      s.model->item(b.row, b.column)->setBackground(b.background);
    }
    s.table = std::make_unique<QTableView>();
    s.table->setModel(s.model.get());
  }
  QTableView& t = *s.table;
  t.verticalHeader()->hide();
  t.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  t.verticalHeader()->setDefaultSectionSize(ROW_HEIGHT);
  t.horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  for (int c = 0; c < columns && c < 3; ++c) t.setColumnWidth(c, COLUMN_WIDTHS[c]);
  return s;
}

}  // namespace tarvex::testing
