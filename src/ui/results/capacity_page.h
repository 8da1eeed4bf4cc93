#pragma once
// The Capacity page: one capacity quantity against depth for one method or
// all of them, beside the soil strip, over the matching table.
#include <optional>
#include <vector>

#include "ui/results/results_page.h"

class QComboBox;
class QLabel;
class QTableView;

namespace tarvex::ui {

class DataPlot;
class SoilStripPanel;

// One curve of the Capacity page's choice: a method's rows for one value key,
// with its look. part is the combined-capacity part's title, or empty.
struct CapacityCurve {
  std::string method;
  std::string part;
  std::string key;
  const base::Json* rows = nullptr;
  QString color;         // empty: the palette colour of its position
  std::size_t line = 0;  // its entry of METHOD_LINES
};

class CapacityPage final : public ResultsPage {
 public:
  using ResultsPage::ResultsPage;
  void build() override;
  void update();
  std::optional<base::Json> graph_along_pile() const override;

  // The curves of the chosen method and kind, in drawing order: one per
  // method that has the kind; for "Combined capacity" the three parts of
  // each chosen method ("All methods": every method), each part in its own
  // colour and each method in its own line. The chart and the drawing beside
  // the pile both draw these.
  std::vector<CapacityCurve> curves() const;

  // The all-methods capacity table: method name first, then depth, the
  // capacities, distance and the plug and unit-shaft columns that some
  // method's tip row holds; one row per capacity row of every method. Made
  // on first use and kept: the result never changes, and a long pile's
  // table takes longer to make than a redraw may.
  const results::ResultTable& all_methods_table();

 private:
  QComboBox* capacity_method = nullptr;  // "All methods", then each method
  QComboBox* capacity_kind = nullptr;    // data: QStringList{value key, unit kind}
  DataPlot* capacity_plot = nullptr;
  SoilStripPanel* capacity_panel = nullptr;
  QTableView* capacity_table = nullptr;
  QLabel* capacity_note = nullptr;  // what the shown table's unit shaft column holds
  std::optional<results::ResultTable> all_methods;
};

}  // namespace tarvex::ui
