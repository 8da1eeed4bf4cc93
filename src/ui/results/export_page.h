#pragma once
// The Export page: the button that opens the report and export dialog.
#include "ui/results/results_page.h"

namespace tarvex::ui {

class ExportPage final : public ResultsPage {
 public:
  using ResultsPage::ResultsPage;
  void build() override;
  // The page draws nothing along the pile: the drawing keeps what it shows.
  std::optional<base::Json> graph_along_pile() const override { return std::nullopt; }
};

}  // namespace tarvex::ui
