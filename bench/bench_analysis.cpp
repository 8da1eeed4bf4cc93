// The whole analysis as a front end calls it: each example in its own mode
// and in combined mode where its pile allows, and a worst legal project:
// 10,000 solver increments and 10,000 capacity rows (a 60 m open pipe),
// all nine capacity methods, LRFD with factors per layer over 20 layers and
// a 10,000-reading sounding, in combined mode.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/analysis.h"
#include "model/examples.h"
#include "model/project.h"

namespace {

using tarvex::base::Json;
using namespace tarvex;

constexpr int INCREMENTS = 10000;
constexpr double LENGTH = 60.0;

Json worst_project() {
  Json p = model::new_project();
  Json section = model::section();
  section["length"] = LENGTH;
  section["diameter"] = 1.5;
  section["shape"] = "Pipe";
  section["wall"] = 0.04;
  section["material"] = "Steel";
  section["modulus"] = 210000.0;
  section["unit_weight"] = 78.5;
  p["sections"] = Json::array({section});
  p["options"]["mode"] = "combined";
  p["options"]["cpt"] = true;
  p["pile"]["tip"] = "Open \u00b7 automatic plug";
  p["water"]["enabled"] = true;
  p["water"]["depth"] = 2.0;
  p["solver"]["increments"] = INCREMENTS;
  p["capacity"]["increment"] = LENGTH / INCREMENTS;
  p["capacity"]["tip_average"] = 1.5;
  p["capacity"]["design"] = "LRFD";
  p["capacity"]["methods"] = Json::array({"API", "USACE", "FHWA", "Revised Lambda",
                                          "User defined", "NGI", "ICP", "UWA", "Fugro"});
  p["capacity"]["reference"] = "API";
  p["materials"] = Json::array();
  p["layers"] = Json::array();
  for (int i = 0; i < 20; ++i) {
    Json m = model::material();
    m["id"] = "m" + std::to_string(i);
    m["name"] = "Layer " + std::to_string(i + 1);
    const bool clay = i % 2 == 0;
    m["family"] = clay ? "Clay" : "Sand";
    m["gamma"] = 18.0;
    m["gamma_sat"] = 19.5;
    m["su_top"] = 40.0 + 5.0 * i;
    m["su_bottom"] = 45.0 + 5.0 * i;
    m["su_remolded"] = 15.0 + i;
    m["pi"] = 25.0;
    m["phi"] = clay ? 0.0 : 32.0;
    m["n60"] = 20.0;
    m["user_shaft"] = 50.0 + i;
    m["user_tip"] = 2000.0 + 100.0 * i;
    m["rf_shaft"] = 0.5 + 0.01 * i;
    m["rf_tip"] = 0.45;
    m["shaft_limit"] = 150.0;
    m["tip_limit"] = 12000.0;
    p["materials"].push_back(m);
    p["layers"].push_back({{"thickness", 4.0}, {"material_id", m["id"]}});
  }
  Json cpt = Json::array();
  for (int i = 0; i < 10000; ++i) {
    const double z = 0.0066 * i;
    cpt.push_back({{"depth", z}, {"qc", 1000.0 + 200.0 * z + 500.0 * std::sin(3.0 * z)},
                   {"fs", 0.0}, {"u2", 0.0}});
  }
  p["cpt"] = cpt;
  p["loads"] = Json::array({{{"name", "Service"}, {"load", 3000.0}, {"tip_movement", 0.002}},
                            {{"name", "Test"}, {"load", 6000.0}, {"tip_movement", 0.01}}});
  return p;
}

void analysis(benchmark::State& state, const Json& project) {
  std::size_t warnings = 0;
  for (auto _ : state) {
    try {
      const Json r = engine::analyse(project);
      warnings = r["warnings"].size();
      benchmark::DoNotOptimize(r.size());
    } catch (const std::exception& e) {
      state.SkipWithError(e.what());
      break;
    }
  }
  state.counters["warnings"] = static_cast<double>(warnings);
}

Json example(const char* kind, const char* mode) {
  Json p = model::example_project(kind);
  if (mode != nullptr) p["options"]["mode"] = mode;
  return p;
}

const bool registered = [] {
  struct Case {
    const char* name;
    Json project;
  };
  static const std::vector<Case> cases = {
      {"Analyse/driven_combined", example("driven", "combined")},
      {"Analyse/driven_capacity", example("driven", "capacity")},
      {"Analyse/driven_settlement", example("driven", "settlement")},
      {"Analyse/drilled_settlement", example("drilled", "settlement")},
      {"Analyse/downdrag_combined", example("downdrag", "combined")},
      {"Analyse/worst_combined", worst_project()},
  };
  for (const Case& c : cases)
    benchmark::RegisterBenchmark(c.name, analysis, c.project)->Unit(benchmark::kMillisecond);
  return true;
}();

}  // namespace

BENCHMARK_MAIN();
