#pragma once
// The Neutral Plane (FHWA) page: a toe penetration and a permanent load typed
// by the user, the neutral plane the engine finds for them, its rows and its
// four curves.
#include <memory>
#include <vector>

#include "engine/analysis/preview.h"
#include "ui/results/results_page.h"

class QTableWidget;

namespace tarvex::ui {

class DataPlot;
class NumericLineEdit;

// One input of the page and the unit kind it is typed in.
struct NeutralPlaneField {
  std::string key;  // "toe" or "load"
  NumericLineEdit* field = nullptr;
  std::string unit;
};

class NeutralPlanePage final : public ResultsPage {
 public:
  using ResultsPage::ResultsPage;
  void build() override;
  // Reads both fields, asks the engine and shows the outcome, or the
  // engine's sentence in the plot's note. Only AnalysisError is caught here.
  void update();
  // The first view of the page computes once.
  void page_shown() override;

 private:
  std::vector<NeutralPlaneField> neutral_plane_fields;  // "toe", then "load"
  DataPlot* neutral_plane_plot = nullptr;
  QTableWidget* neutral_plane_table = nullptr;
  // The project copy's preview, which keeps the capacity rows fetched so
  // far: made at the first computation that passes the field test, then
  // kept for the life of the view.
  std::unique_ptr<engine::ProjectPreview> neutral_plane_preview;
  bool neutral_plane_done = false;
};

}  // namespace tarvex::ui
