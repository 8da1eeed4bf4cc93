// One full viewport paint of a large table with the table look, against the
// same table with Qt's own delegate and header. A paint must stay well under
// one frame (16 ms) so that scrolling and moving the current cell stay smooth.
#include <benchmark/benchmark.h>

#include <QAbstractTableModel>
#include <QApplication>
#include <QBrush>
#include <QHeaderView>
#include <QImage>
#include <QItemSelectionModel>
#include <QTableView>

#include "bench_app.h"
#include "ui/kit/common/empty_marker.h"
#include "ui/kit/common/look.h"
#include "ui/kit/common/table_look.h"

namespace {

constexpr int ROWS = 10'000;
constexpr int COLUMNS = 10;

// Row numbers in column 0, numbers elsewhere, a soil swatch in column 3.
class BigModel : public QAbstractTableModel {
 public:
  // A table has no rows below a cell, so a valid parent gets 0, as Qt's model contract asks;
  // columnCount does the same.
  int rowCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() ? 0 : ROWS;
  }
  int columnCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() ? 0 : COLUMNS;
  }
  // Values are computed on request, nothing is stored: row 12, column 4 gives 12 * 0.25 + 4 =
  // "7.00". Roles not handled here return an invalid QVariant, which leaves the view its defaults.
  QVariant data(const QModelIndex& index, int role) const override {
    if (role == Qt::DisplayRole) {
      if (index.column() == 0) return QString::number(index.row() + 1);
      return QString::number(index.row() * 0.25 + index.column(), 'f', 2);
    }
    if (role == Qt::BackgroundRole && index.column() == 3) {
      return QBrush(tarvex::ui::to_qcolor(tarvex::ui::soil_chip(std::size_t(index.row()))));
    }
    return {};
  }
  QVariant headerData(int section, Qt::Orientation o, int role) const override {
    if (o != Qt::Horizontal || role != Qt::DisplayRole) return {};
    return section == 0 ? QString("No") : QString("Column %1 (kPa)").arg(section);
  }
};

QApplication& app() { return styled_bench_app(); }

void paint_viewport(benchmark::State& state, bool with_look) {
  // Must come first: Qt allows no widget before the application object exists, and main makes
  // none.
  app();
  BigModel model;
  QTableView table;
  table.setModel(&model);
  table.verticalHeader()->hide();
  // Fixed sizes keep the view from measuring contents. Ten columns of 110 take 1100 of the 1200
  // pixels, so all are in view.
  table.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  table.verticalHeader()->setDefaultSectionSize(tarvex::ui::ROW_H_DATA);
  table.horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  table.horizontalHeader()->setDefaultSectionSize(110);
  if (with_look) {
    tarvex::ui::install_table_look(&table);
    tarvex::ui::install_empty_marker(&table);
  }
  table.resize(1200, 900);
  table.show();
  // Lets the queued show and layout work finish, so that the viewport has its final size when the
  // image is made from it.
  QApplication::processEvents();
  // Selects the whole of row 12 with its current cell in column 4, so each paint includes selected
  // cells and a current one.
  table.selectionModel()->setCurrentIndex(
      model.index(12, 4), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  QApplication::processEvents();

  QWidget* viewport = table.viewport();
  QImage image(viewport->size(), QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    // render paints at once into the image; update would only queue a paint and could merge
    // several into one.
    viewport->render(&image);
    benchmark::DoNotOptimize(image.constBits());
  }
  // Rows in view, plus one for a row cut off at the foot, times the columns: a height of 870 with
  // rows of 28 would give (31 + 1) * 10 = 320.
  state.counters["cells"] = double((viewport->height() / tarvex::ui::ROW_H_DATA + 1) * COLUMNS);
}

void BM_TablePaintWithLook(benchmark::State& state) { paint_viewport(state, true); }
BENCHMARK(BM_TablePaintWithLook)->Unit(benchmark::kMillisecond);

void BM_TablePaintPlain(benchmark::State& state) { paint_viewport(state, false); }
BENCHMARK(BM_TablePaintPlain)->Unit(benchmark::kMillisecond);

}  // namespace
BENCHMARK_MAIN();
