#pragma once
// Projects and readings for the CPT interpretation dialog tests, the
// dialog's widgets by object name, and a way to answer its modal layer review
// from inside the nested event loop.
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/json.h"
#include "cpt/cpt_interpret.h"
#include "model/project.h"
#include "ui/dialogs/cpt/cpt_interpret_dialog.h"
#include "ui/kit/common/descendants.h"
#include "ui/kit/widgets/bound_form.h"
#include "ui/kit/widgets/data_plot.h"

namespace tarvex::ui::cpttest {

using base::Json;

// A blank project in system with the given (depth m, qc MPa, fs kPa, u2 kPa) rows.
inline Json project_with(const std::vector<std::array<double, 4>>& readings,
                         const std::string& system = "SI") {
  Json p = model::new_project();
  p["options"]["units"] = system;
  p["cpt"] = Json::array();
  for (const auto& r : readings)
    p["cpt"].push_back({{"depth", r[0]}, {"qc", r[1]}, {"fs", r[2]}, {"u2", r[3]}});
  return p;
}

inline Json material(const std::string& id, const std::string& family, const std::string& color) {
  Json m = model::material();
  m["id"] = id;
  m["name"] = family + " soil";
  m["family"] = family;
  m["color"] = color;
  return m;
}

// The dialog's widgets, by object name or "part".
inline BoundForm* form_of(const CptInterpretDialog& d) {
  return named<BoundForm>(d, "settings_form");
}
inline QTabWidget* tabs_of(const CptInterpretDialog& d) {
  return d.findChild<QTabWidget*>("view_tabs");
}
inline QTableWidget* table_of(const CptInterpretDialog& d) {
  return d.findChild<QTableWidget*>("interpretation_table");
}
inline QComboBox* property_of(const CptInterpretDialog& d) {
  return d.findChild<QComboBox*>("profile_quantity");
}
inline DataPlot* profile_of(const CptInterpretDialog& d) {
  return d.findChild<DataPlot*>("depth_profile");
}
inline QComboBox* chart_mode_of(const CptInterpretDialog& d) {
  return d.findChild<QComboBox*>("chart_choice");
}
inline DataPlot* sbt_of(const CptInterpretDialog& d) {
  return d.findChild<DataPlot*>("soil_chart");
}
inline QLabel* legend_of(const CptInterpretDialog& d) { return part<QLabel>(d, "chart_legend"); }
inline QLabel* note_of(const CptInterpretDialog& d) { return part<QLabel>(d, "status_note"); }
inline QPushButton* fill_button_of(const CptInterpretDialog& d) {
  return d.findChild<QPushButton*>("fill_layers_button");
}
inline QDialogButtonBox* buttons_of(const CptInterpretDialog& d) {
  return d.findChild<QDialogButtonBox*>("dialog_buttons");
}

// A valid interpreted reading with the values a layer fill reads.
inline cpt::Interpreted reading(double depth, double unit_weight, double su,
                                std::optional<double> phi = {}) {
  cpt::Interpreted r;
  r.depth = depth;
  r.valid = true;
  r.qc = r.qt = 2000.0;
  r.fs = 20.0;
  r.effective_stress = 10.0;
  r.unit_weight = unit_weight;
  r.su = su;
  r.phi = phi;
  r.phi_valid = phi.has_value();
  return r;
}

// Puts a fixed interpreter in place for one test and counts its calls,
// keeping what it was given last.
struct FakeInterpreter {
  explicit FakeInterpreter(std::vector<cpt::Interpreted> answer = {}) : answer(std::move(answer)) {
    saved = CptInterpretDialog::interpreter();
    CptInterpretDialog::interpreter() = [this](std::span<const cpt::Reading> r,
                                               const cpt::InterpretSettings& s) {
      ++calls;
      readings.assign(r.begin(), r.end());
      settings = s;
      if (error) error();
      return this->answer;
    };
  }
  ~FakeInterpreter() { CptInterpretDialog::interpreter() = saved; }
  FakeInterpreter(const FakeInterpreter&) = delete;
  FakeInterpreter& operator=(const FakeInterpreter&) = delete;

  std::vector<cpt::Interpreted> answer;
  std::function<void()> error;  // throws when set
  int calls = 0;
  std::vector<cpt::Reading> readings;
  cpt::InterpretSettings settings;
  CptInterpretDialog::Interpreter saved;
};

// The review dialog's state as it opened.
struct Review {
  bool opened = false;
  std::vector<QStringList> rows;
  QString caption;
  bool ok_enabled = false;
};

// Runs d.fill_layers() and answers its review with OK (accept) or Cancel.
Review run_review(CptInterpretDialog& d, bool accept);

}  // namespace tarvex::ui::cpttest
