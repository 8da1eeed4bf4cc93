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
// profile record for the model drawing (pile_graph.h).
//
// The view is the shell and the page kit the pages build with; each page is
// its own class (results_page.h) in its own file. GUI thread only.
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
#include "model/vocabulary.h"
#include "results/table.h"
#include "ui/results/results_window.h"

class QCheckBox;
class QComboBox;
class QTabWidget;
class QTableView;
class QTreeWidget;
class QTreeWidgetItem;
class QVBoxLayout;

namespace tarvex::ui {

class CapacityPage;
class ExportPage;
class NeutralPlanePage;
class ProfilesPage;
class ResultsPage;
class SettlementPage;
class SummaryPage;
class TransferPage;

// Page titles, also the texts of the tree's page items.
inline const QString SUMMARY_PAGE = "Summary";
inline const QString CAPACITY_PAGE = "Capacity";
inline const QString SETTLEMENT_PAGE = QString::fromUtf8(model::LOAD_SETTLEMENT);
inline const QString PROFILES_PAGE = "Profiles";
inline const QString TRANSFER_PAGE = "Transfer curves";
inline const QString NEUTRAL_PLANE_PAGE = "Neutral Plane (FHWA)";
inline const QString EXPORT_PAGE = "Export";

inline const QString NO_RESULTS_TEXT = "No current results. Run Analysis after checking the input.";
inline const QString NO_PLUG_NOTE = "This method does not calculate plug history.";
inline const QString COMBINED_PROFILE = "Combined force / movement";
inline const QString NP_INVALID_INPUT = "Enter a valid toe penetration and permanent load.";
inline const QString NP_METHOD_TEXT =
    "FHWA force balance: the neutral plane lies where the permanent load plus the shaft "
    "resistance above it equals the toe and shaft resistance mobilised below it. The soil "
    "settlement (Loading \u2192 Soil Movement) is not used here. When the soil settles, the "
    "settlement analysis gives its own neutral plane and drag load on the Summary and " +
    SETTLEMENT_PAGE + " pages.";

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
  // read for its unit system (options.units) only. capacity_rows is where
  // the neutral plane takes its capacity rows from; empty: the engine's own.
  // A result record that lacks what its tables need fails with NotFoundError
  // or WrongTypeError.
  ResultsWidget(ResultsWindow& window, const base::Json& draft, QWidget* parent = nullptr,
                engine::CapacitySource capacity_rows = {});
  ~ResultsWidget() override;

  // What the pages read: the window, the result shown (null without a
  // current result), the unit system ("SI" or "US"), the soil surface (m)
  // when depths show as elevations, the result's tables by key and where
  // the neutral plane's capacity rows come from.
  ResultsWindow& results_window() const { return win; }
  const std::shared_ptr<const base::Json>& shown_result() const { return result; }
  const std::string& unit_system() const { return system; }
  const std::optional<double>& surface_elevation() const { return surface; }
  const std::map<std::string, results::ResultTable>& result_tables() const { return tables; }
  const engine::CapacitySource& capacity_rows() const { return capacity_source; }

  // The page kit of the pages.
  // A new page of owner with its tree item; returns the page's layout.
  QVBoxLayout* page(const QString& title, ResultsPage& owner);
  // One child item under the page item of title per entry of combo, as the
  // combo holds them now.
  void graph_choices(const QString& title, QComboBox* combo);
  // Widens the tree's side of the splitter to its longest entry, within
  // the tree's bounds.
  void fit_navigation();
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

  // Hands the window the graph of the page in view (its graph_along_pile).
  // Every choice in the tree and every redraw of a page ends here.
  void publish_graph();

  // Handlers of the tree, the column controls and "Run Analysis".
  void choose_result(QTreeWidgetItem* item, QTreeWidgetItem* previous = nullptr);
  void toggle_details(bool on);
  void change_group(int index);
  // Names each entry of the column-group list by the columns that group
  // shows in the widest table of the page in view: "Group 3: Neutral
  // depths, Balance error, Control, Target". Follows the page and each
  // refill of one of its tables.
  void label_column_groups();
  // Closes the host dialog, then asks the window to analyse. Touches nothing
  // of the view after the dialog is closed: the view may be gone.
  void run_analysis();

 private:
  bool has_result() const { return result && !result->empty(); }
  void build_shell(QVBoxLayout* root);

  bool building = true;
  ResultsWindow& win;
  std::shared_ptr<const base::Json> result;  // null without a current result
  std::string system;                        // "SI" or "US"
  std::optional<double> surface;             // m, when depths show as elevations
  std::map<std::string, results::ResultTable> tables;
  engine::CapacitySource capacity_source;  // empty: the engine's own
  QTreeWidget* navigation = nullptr;
  QTabWidget* tabs = nullptr;
  std::map<QString, QTreeWidgetItem*> nav_groups;
  std::vector<ResultsPage*> tab_pages;  // the page of each tab, by tab index
  QCheckBox* detailed_columns = nullptr;
  QComboBox* column_groups = nullptr;
  std::unique_ptr<SummaryPage> summary_page;
  std::unique_ptr<CapacityPage> capacity_page;
  std::unique_ptr<SettlementPage> settlement_page;
  std::unique_ptr<ProfilesPage> profiles_page;
  std::unique_ptr<TransferPage> transfer_page;
  std::unique_ptr<NeutralPlanePage> neutral_plane_page;
  std::unique_ptr<ExportPage> export_page;
};

}  // namespace tarvex::ui
