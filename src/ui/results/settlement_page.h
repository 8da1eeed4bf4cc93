#pragma once
// The Load–settlement page: the computed curve, the load cases and the
// measured test, drawn and tabled.
#include "ui/results/results_page.h"

class QTabWidget;

namespace tarvex::ui {

class DataPlot;

class SettlementPage final : public ResultsPage {
 public:
  using ResultsPage::ResultsPage;
  void build() override;

 private:
  DataPlot* settlement_plot = nullptr;
  QTabWidget* settlement_tables = nullptr;
};

}  // namespace tarvex::ui
