#pragma once
// A stand-in for the main window that holds one analysed project and its
// result, for the pictures and benchmarks of the results view; its other
// hooks do nothing.
#include <QDialog>
#include <QLabel>
#include <memory>
#include <optional>
#include <string>

#include "engine/analysis/analysis.h"
#include "ui/results/results_window.h"

namespace tarvex::testing {

class AnalyzedWindow : public ui::ResultsWindow {
 public:
  explicit AnalyzedWindow(base::Json project)
      : doc(std::move(project)), results(engine::analyze(doc).shared()) {}
  base::Json doc;
  std::shared_ptr<const base::Json> results;
  const base::Json& project() const override { return doc; }
  std::optional<std::string> current_file() const override { return std::nullopt; }
  std::shared_ptr<const base::Json> current_results() const override { return results; }
  QDialog* dialog() const override { return nullptr; }
  void run_analysis() override {}
  void show_report() override {}
  void show_result_profile(const base::Json&) override {}
  QLabel* status_message() const override { return nullptr; }
};

}  // namespace tarvex::testing
