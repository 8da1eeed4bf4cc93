#pragma once
// The results view: one analysis result of the open project, page by page.
// A "Choose result" tree at the left lists the pages and, under a page with
// a graph selector, one item per graph; the pages stand in a tab widget
// whose tab bar is hidden, so pages change only through the tree. Above
// them, "Detailed columns" and the column-group list steer every result
// table of the view at once. Without a current result the view says so and
// offers "Run Analysis".
//
// The view takes the window's current result, the project's elevation
// setting and the draft's unit system once, when it is made, and has no
// refresh: the host makes a new view whenever it shows results again. It
// reads the result and the project and changes neither. It keeps the result
// handle, so the tables that borrow its rows stay valid.
//
// Every choice in the tree and every redraw of a page ends with
// publish_graph, which hands the window the graph in view as a result
// profile record for the model drawing.
//
// The class is spread over several files: the shell and its page kit here,
// one file per page, and the profile record. GUI thread only.
#include <QPointF>
#include <QString>
#include <QVector>
#include <QWidget>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/json.h"
#include "engine/analysis/preview.h"
#include "results/table.h"
#include "ui/results/results_window.h"

class QCheckBox;
class QComboBox;
class QStackedWidget;
class QTabWidget;
class QTableView;
class QTableWidget;
class QTreeWidget;
class QTreeWidgetItem;
class QVBoxLayout;

namespace tarvex::ui {

class DataPlot;
class NumericLineEdit;
class NeutralPlanePage;
class SettlementPage;
class SoilStripPanel;
class SummaryPage;
class TransferPage;

// Page titles, also the texts of the tree's page items.
inline const QString SUMMARY_PAGE = "Summary";
inline const QString CAPACITY_PAGE = "Capacity";
inline const QString SETTLEMENT_PAGE = "Load\u2013settlement";
inline const QString PROFILES_PAGE = "Profiles";
inline const QString TRANSFER_PAGE = "Transfer curves";
inline const QString NEUTRAL_PLANE_PAGE = "Neutral Plane (FHWA)";
inline const QString EXPORT_PAGE = "Export";

inline const QString NO_RESULTS_TEXT = "No current results. Run Analysis after checking the input.";
inline const QString NO_PLUG_NOTE = "This method does not calculate plug history.";
inline const QString COMBINED_PROFILE = "Combined force / movement";
inline const QString NP_INVALID_INPUT = "Enter a valid toe penetration and permanent load.";

// One load case or tip step of the Profiles page: its row in the result and
// the keys of its node and element tables.
struct ProfileSource {
  const base::Json* row = nullptr;
  std::string nodes;
  std::string elements;
};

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

// One input of the neutral plane page and the unit kind it is typed in.
struct NeutralPlaneField {
  std::string key;  // "toe" or "load"
  NumericLineEdit* field = nullptr;
  std::string unit;
};

// Item data of a tree item, under Qt::UserRole of column 0: the page's tab
// index, the graph selector (a combo box of the page; null for a page item)
// and the entry of the selector (invalid for a page item).
struct NavTarget {
  int page = -1;
  QComboBox* selector = nullptr;
  int entry = -1;
};
NavTarget nav_target(const QTreeWidgetItem* item);

class ResultsWidget : public QWidget {
  Q_OBJECT

 public:
  // window must outlive the view; draft is the host dialog's display draft,
  // read for its unit system (options.units) only. A result record that
  // lacks what its tables need fails with LookupError or TypeError.
  ResultsWidget(ResultsWindow& window, const base::Json& draft, QWidget* parent = nullptr);
  ~ResultsWidget() override;

  // The page kit of the page builders.
  // A new page with its tree item; returns the page's layout.
  QVBoxLayout* page(const QString& title);
  // One child item under the page item of title per entry of combo, as the
  // combo holds them now.
  void graph_choices(const QString& title, QComboBox* combo);
  // A new result table view of tables[key] in system.
  QTableView* grid(const std::string& key);
  // label, then " (unit label)" for a non-empty quantity kind.
  QString axis(const QString& label, std::string_view unit) const;
  // (x, y) per row in display units, in row order; a "depth" value becomes
  // an elevation (surface - depth) when surface is set; an empty kind leaves
  // the value as stored.
  QVector<QPointF> points(const base::Json& rows, const std::string& x, std::string_view xunit,
                          const std::string& y, std::string_view yunit) const;
  // Depth (m) or Elevation (m), in the display length unit.
  QString vertical() const;
  // A "Graph" / "Table" tab pair added to layout with stretch 1. A table
  // view of at most 4 columns is capped at 620 px (420 px for up to 2) and
  // stands at the left.
  void split(QVBoxLayout* layout, QWidget* plot, QWidget* table);

  // Handlers of the tree, the column controls and "Run Analysis".
  void choose_result(QTreeWidgetItem* item, QTreeWidgetItem* previous = nullptr);
  void toggle_details(bool on);
  void change_group(int index);
  // Closes the host dialog, then asks the window to analyse. Touches nothing
  // of the view after the dialog is closed: the view may be gone.
  void run_neutral_plane();

  // Page builders and redraws.
  void build_capacity();
  void update_capacity();
  void build_profiles();
  void update_profiles();
  void build_report();

  // The graph in view as a result profile record for the window; see
  // result_profile.cpp.
  void publish_graph();

  // The curves of the Capacity page's method and kind, in drawing order:
  // one per method that has the kind; for "Combined capacity" the three parts
  // of each chosen method ("All methods": every method), each part in its
  // own colour and each method in its own line. The chart and the drawing
  // beside the pile both draw these.
  std::vector<CapacityCurve> capacity_curves() const;

  // The all-methods capacity table: method name first, then depth, the
  // capacities, distance and the plug and unit-shaft columns that some
  // method's tip row holds; one row per capacity row of every method. Made
  // on first use and kept: the result never changes, and a long pile's
  // table takes longer to make than a redraw may.
  const results::ResultTable& all_methods_table();

  // The axial-force plot, then the pile-movement plot, with (value key, unit kind).
  struct CombinedPlot {
    DataPlot* plot;
    std::string key;
    std::string unit;
  };

 private:
  bool has_result() const { return result && !result->empty(); }
  std::optional<results::ResultTable> all_methods_;
  void build_shell(QVBoxLayout* root);

 private:
  friend struct ResultsWidgetTestHook;  // tests reach the insides by name
  friend class ResultsPage;             // the pages read the result and its tables
  bool building = true;
  ResultsWindow& win;
  std::shared_ptr<const base::Json> result;  // null without a current result
  std::string system;                        // "SI" or "US"
  std::optional<double> surface;             // m, when depths show as elevations
  std::map<std::string, results::ResultTable> tables;
  QTreeWidget* navigation = nullptr;
  QTabWidget* tabs = nullptr;
  std::map<QString, QTreeWidgetItem*> nav_groups;
  QCheckBox* detailed_columns = nullptr;
  QComboBox* column_groups = nullptr;
  // Capacity page.
  QComboBox* capacity_method = nullptr;  // "All methods", then each method
  QComboBox* capacity_kind = nullptr;    // data: QStringList{value key, unit kind}
  DataPlot* capacity_plot = nullptr;
  SoilStripPanel* capacity_panel = nullptr;
  QTableView* capacity_table = nullptr;
  std::unique_ptr<SummaryPage> summary_page_;
  std::unique_ptr<SettlementPage> settlement_page_;
  // Profiles page: the load cases and tip steps offered (rows of result,
  // which the view keeps alive), the chosen one, and the kind, whose data
  // is QStringList{value key, unit kind, "nodes" or "elements"}.
  std::vector<ProfileSource> profile_sources;
  QComboBox* profile_case = nullptr;
  QComboBox* profile_kind = nullptr;
  DataPlot* profile_plot = nullptr;
  QWidget* combined = nullptr;
  std::vector<CombinedPlot> combined_plots;
  QStackedWidget* profile_views = nullptr;  // 0: profile_plot, 1: combined
  QTableView* profile_nodes = nullptr;
  QTableView* profile_elements = nullptr;
  std::unique_ptr<TransferPage> transfer_page_;
  std::unique_ptr<NeutralPlanePage> neutral_plane_page_;
};

}  // namespace tarvex::ui
