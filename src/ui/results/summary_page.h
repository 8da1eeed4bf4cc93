#pragma once
// The Summary page: the overview tables and the analysis notes.
#include "ui/results/results_page.h"

namespace tarvex::ui {

class SummaryPage final : public ResultsPage {
 public:
  using ResultsPage::ResultsPage;
  void build();
};

}  // namespace tarvex::ui
