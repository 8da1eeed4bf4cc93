#pragma once
// The Summary page: the overview tables and the analysis notes.
#include "ui/results/results_page.h"

namespace tarvex::ui {

class SummaryPage final : public ResultsPage {
 public:
  using ResultsPage::ResultsPage;
  void build() override;
  // The page draws nothing along the pile: the drawing keeps what it shows.
  std::optional<base::Json> graph_along_pile() const override { return std::nullopt; }
};

}  // namespace tarvex::ui
