#pragma once
// The Transfer curves page: one t-z curve (at an output depth or of a layer)
// or the tip's Q-w curve at a time, chosen in a combo box, over its table.
#include "ui/results/results_page.h"

class QComboBox;
class QTableView;

namespace tarvex::ui {

class DataPlot;

class TransferPage final : public ResultsPage {
 public:
  using ResultsPage::ResultsPage;
  void build() override;
  void update();

 private:
  // The data of a curve is QStringList{table key, unit kind}.
  QComboBox* transfer_choose = nullptr;
  DataPlot* transfer_plot = nullptr;
  QTableView* transfer_table = nullptr;
};

}  // namespace tarvex::ui
