#pragma once
// Shared by the results view tests: a fake main window that records what the
// view asks of it, the fixture result and analysed examples.
#include <gtest/gtest.h>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTreeWidget>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/json.h"
#include "engine/analysis/analysis.h"
#include "model/examples.h"
#include "support/styled_app.h"
#include "ui/kit/widgets/data_plot.h"
#include "ui/results/results_window.h"

namespace tarvex::testing {

using base::Json;

class FakeWindow : public ui::ResultsWindow {
 public:
  Json project_doc;
  std::shared_ptr<const Json> results;
  QDialog* open_dialog = nullptr;
  std::vector<std::string> calls;  // "run_analysis", "show_report", "reject"
  std::vector<Json> profiles;      // every record handed to show_result_profile
  // Called before each page of a view is built, with its title.
  std::function<void(const QString& title)> on_building_page;
  QLabel status;

  explicit FakeWindow(Json project, std::shared_ptr<const Json> result = nullptr)
      : project_doc(std::move(project)), results(std::move(result)) {}

  const Json& project() const override { return project_doc; }
  std::optional<std::string> current_file() const override { return std::nullopt; }
  std::shared_ptr<const Json> current_results() const override { return results; }
  QDialog* dialog() const override { return open_dialog; }
  void run_analysis() override { calls.push_back("run_analysis"); }
  void show_report() override { calls.push_back("show_report"); }
  void show_result_profile(const Json& selection) override { profiles.push_back(selection); }
  QLabel* status_message() const override { return const_cast<QLabel*>(&status); }
  bool building_page(const QString& title, int, int) override {
    if (on_building_page) on_building_page(title);
    return true;
  }
};

// The view's widgets by object name; null when the view has no such page.
namespace widgets {
using ui::DataPlot;
inline QTreeWidget* result_tree(const QWidget& view) {
  return view.findChild<QTreeWidget*>("result_tree");
}
inline QTabWidget* result_pages(const QWidget& view) {
  return view.findChild<QTabWidget*>("result_pages");
}
inline QCheckBox* detailed_columns(const QWidget& view) {
  return view.findChild<QCheckBox*>("detailed_columns");
}
inline QComboBox* column_groups(const QWidget& view) {
  return view.findChild<QComboBox*>("column_groups");
}
inline QComboBox* capacity_method(const QWidget& view) {
  return view.findChild<QComboBox*>("capacity_method");
}
inline QComboBox* capacity_kind(const QWidget& view) {
  return view.findChild<QComboBox*>("capacity_kind");
}
inline DataPlot* capacity_plot(const QWidget& view) {
  return view.findChild<DataPlot*>("capacity_plot");
}
inline QTableView* capacity_table(const QWidget& view) {
  return view.findChild<QTableView*>("capacity_table");
}
inline DataPlot* settlement_plot(const QWidget& view) {
  return view.findChild<DataPlot*>("settlement_plot");
}
inline QTabWidget* settlement_tables(const QWidget& view) {
  return view.findChild<QTabWidget*>("settlement_tables");
}
inline QComboBox* profile_case(const QWidget& view) {
  return view.findChild<QComboBox*>("profile_case");
}
inline QComboBox* profile_kind(const QWidget& view) {
  return view.findChild<QComboBox*>("profile_kind");
}
inline DataPlot* profile_plot(const QWidget& view) {
  return view.findChild<DataPlot*>("profile_plot");
}
inline QStackedWidget* profile_views(const QWidget& view) {
  return view.findChild<QStackedWidget*>("profile_views");
}
inline QTableView* profile_nodes(const QWidget& view) {
  return view.findChild<QTableView*>("profile_nodes");
}
inline QTableView* profile_elements(const QWidget& view) {
  return view.findChild<QTableView*>("profile_elements");
}
inline QComboBox* transfer_curve(const QWidget& view) {
  return view.findChild<QComboBox*>("transfer_curve");
}
inline DataPlot* transfer_plot(const QWidget& view) {
  return view.findChild<DataPlot*>("transfer_plot");
}
inline QTableView* transfer_table(const QWidget& view) {
  return view.findChild<QTableView*>("transfer_table");
}
inline DataPlot* neutral_plane_plot(const QWidget& view) {
  return view.findChild<DataPlot*>("neutral_plane_plot");
}
inline QTableWidget* neutral_plane_table(const QWidget& view) {
  return view.findChild<QTableWidget*>("neutral_plane_table");
}
}  // namespace widgets

// The item of a page in the view's "Choose result" tree, or null when the
// view has no such page.
inline QTreeWidgetItem* page_item(const QWidget& view, const QString& title) {
  QTreeWidget* tree = widgets::result_tree(view);
  EXPECT_NE(tree, nullptr);
  return tree ? tree->findItems(title, Qt::MatchExactly).value(0) : nullptr;
}

// Chooses a page in the tree, as a click on its item does.
inline void go(QWidget& view, const QString& title) {
  QTreeWidgetItem* item = page_item(view, title);
  ASSERT_NE(item, nullptr) << title.toStdString();
  widgets::result_tree(view)->setCurrentItem(item);
}

// The title of the page in view.
inline QString current_page(const QWidget& view) {
  QTabWidget* pages = widgets::result_pages(view);
  EXPECT_NE(pages, nullptr);
  return pages ? pages->tabText(pages->currentIndex()) : QString();
}

inline Json draft_in(const std::string& system) {
  Json draft = Json::object();
  draft["options"] = Json::object();
  draft["options"]["units"] = system;
  return draft;
}

// tests/data/results/combined.json: methods API (with plug rows, 3 rows) and
// USACE (2 rows), two load cases, one tip-movement step, a load test, shaft
// and tip curves and two notes, one of which recorded its depth.
inline Json combined_record() {
  const std::string path = std::string(TARVEX_TEST_DATA) + "/results/combined.json";
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("missing fixture " + path);
  std::stringstream text;
  text << in.rdbuf();
  return base::read_json(text.str());
}

// The fixture with nodes for its second load case too, as every analysed
// case has them.
inline Json profiled_record() {
  Json r = combined_record();
  r["cases"][1]["nodes"] = Json::array({
      {{"distance", 0.0}, {"depth", 0.0}, {"force", 900.0}, {"movement", 0.0254}},
      {{"distance", 6.0}, {"depth", 6.0}, {"force", 700.0}, {"movement", 0.0241}},
      {{"distance", 12.0}, {"depth", 12.0}, {"force", 450.0}, {"movement", 0.0230}},
  });
  return r;
}

inline std::shared_ptr<const Json> shared(Json record) {
  return std::make_shared<const Json>(std::move(record));
}

// A project for the fixture: the driven example with API as reference.
inline Json fixture_project(bool elevations = false, double surface = 100.0) {
  Json p = model::example_project("driven");
  p["capacity"]["reference"] = "API";
  p["options"]["use_elevation"] = elevations;
  p["options"]["surface_elevation"] = surface;
  return p;
}

// The analysed example, computed once per process.
inline std::shared_ptr<const Json> example_result(const std::string& kind) {
  static std::map<std::string, std::shared_ptr<const Json>> done;
  auto found = done.find(kind);
  if (found == done.end()) {
    found = done.emplace(kind, engine::analyze(model::example_project(kind)).shared()).first;
  }
  return found->second;
}

// The downdrag example with FHWA beside API, so the Neutral Plane (FHWA)
// page exists; with elevations, depths are shown below a surface at 100 m.
inline Json downdrag_project(bool elevations = false) {
  Json p = model::example_project("downdrag");
  p["capacity"]["methods"] = Json::array({"API", "FHWA"});
  p["options"]["use_elevation"] = elevations;
  p["options"]["surface_elevation"] = 100.0;
  return p;
}

// Its analysis, computed once per process.
inline std::shared_ptr<const Json> downdrag_result() {
  static const std::shared_ptr<const Json> done = engine::analyze(downdrag_project()).shared();
  return done;
}

}  // namespace tarvex::testing
