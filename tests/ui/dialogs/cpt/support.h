#pragma once
// Projects and readings for the CPT interpretation dialog tests, and a way
// to answer its modal layer review from inside the nested event loop.
#include <QDialog>
#include <QTimer>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/json.h"
#include "cpt/cpt_interpret.h"
#include "model/project.h"
#include "ui/dialogs/cpt/cpt_interpret_dialog.h"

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
