#pragma once
// The Export page: the button that opens the report and export dialog, and
// below it what that dialog exports for this result (export_choices).
#include <QStringList>

#include "ui/results/results_page.h"

namespace tarvex::ui {

// What the Report Builder exports, one line each, for project and whether a
// current result exists: the report always, the result's CSV and JSON with a
// result, the GRLWEAP file with a result where that export may run
// (grlweap_refusal), and the model picture.
QStringList export_choices(const base::Json& project, bool with_result);

class ExportPage final : public ResultsPage {
 public:
  using ResultsPage::ResultsPage;
  void build() override;
  // The page draws nothing along the pile: the drawing keeps what it shows.
  std::optional<base::Json> graph_along_pile() const override { return std::nullopt; }
};

}  // namespace tarvex::ui
