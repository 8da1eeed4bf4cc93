#pragma once
// Shared by the results view tests: a fake main window that records what the
// view asks of it, the fixture result and analysed examples.
#include <QDialog>
#include <QLabel>
#include <fstream>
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
};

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

}  // namespace tarvex::testing
