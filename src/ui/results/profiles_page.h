#pragma once
// The Profiles page: one quantity against depth for one load case or tip
// step, or axial force and pile movement side by side on one depth span.
#include <vector>

#include "ui/results/results_page.h"

class QComboBox;
class QStackedWidget;
class QTableView;
class QWidget;

namespace tarvex::ui {

class DataPlot;

// One load case or tip step of the page: its row in the result and the keys
// of its node and element tables.
struct ProfileSource {
  const base::Json* row = nullptr;
  std::string nodes;
  std::string elements;
};

class ProfilesPage final : public ResultsPage {
 public:
  using ResultsPage::ResultsPage;
  void build() override;
  void update();
  std::optional<base::Json> graph_along_pile() const override;

  // The axial-force plot, then the pile-movement plot, with (value key, unit kind).
  struct CombinedPlot {
    DataPlot* plot;
    std::string key;
    std::string unit;
  };

 private:
  // The load cases and tip steps offered (rows of the result, which the view
  // keeps alive), the chosen one, and the kind, whose data is
  // QStringList{value key, unit kind, "nodes" or "elements"}.
  std::vector<ProfileSource> profile_sources;
  QComboBox* profile_case = nullptr;
  QComboBox* profile_kind = nullptr;
  DataPlot* profile_plot = nullptr;
  QWidget* combined = nullptr;
  std::vector<CombinedPlot> combined_plots;
  QStackedWidget* profile_views = nullptr;  // 0: profile_plot, 1: combined
  QTableView* profile_nodes = nullptr;
  QTableView* profile_elements = nullptr;
};

}  // namespace tarvex::ui
