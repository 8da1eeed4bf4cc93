// The axial solver on the three example projects and on a 10,000-increment
// pile: building the elements, the load cases with the load-settlement
// curve, and the curve's tip-movement solutions alone.
//
// The element springs are made here the way a settlement-mode analysis makes
// them without depth modifiers: the soil's own shaft and toe limits scaled by
// the default law of the soil.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/profile/profile.h"
#include "engine/settlement/curves.h"
#include "engine/settlement/solver.h"
#include "model/examples.h"
#include "rounds.h"

namespace {

using namespace tarvex;
using engine::AxialSolver;
using engine::Curve;
using engine::Profile;

// Spelled with the typographic apostrophe U+2019, not the ASCII one. The shaft and tip curves
// share this constant, so a drilled pile names one law at both places.
const char* const REESE_ONEILL = "Reese & O\u2019Neill (1987)";

bool drilled(const Profile& profile) { return profile.options.transfer.drilled; }

// depth is vertical, while sections are found by length along the pile: dividing by the cosine and
// adding the free length converts one to the other. With free 2, cos 0.8 and depth 8, the section
// is taken at 2 + 10 = 12.
Curve shaft_curve(const Profile& profile, double depth) {
  // Above the ground there is no soil to look up: a flat curve gives zero resistance at every
  // movement.
  if (depth < 0.0) return Curve({0.0, 1.0}, {0.0, 0.0}, "Free length");
  const engine::SoilState s = profile.soil(depth);
  const engine::Section sec = profile.section(profile.free + depth / profile.cos);
  return engine::shaft_law(drilled(profile) ? REESE_ONEILL : "API", sec.diameter, s.shaft_limit,
                           engine::transfer_soil(s));
}

// The section is found by length along the pile, the soil by vertical depth. The soil's toe limit
// is multiplied by the toe's base before it enters the law, unlike the shaft limit, which goes in
// as it is.
Curve tip_curve(const Profile& profile) {
  const engine::Section& toe = profile.toe_section(profile.length);
  const engine::SoilState s = profile.soil(profile.depth);
  return engine::tip_law(drilled(profile) ? REESE_ONEILL : "API", toe.diameter,
                         s.tip_limit * toe.base, engine::transfer_soil(s));
}

std::unique_ptr<Profile> example(const std::string& kind, int increments) {
  model::Json p = model::example_project(kind);
  // Set before the project is moved into the profile, which is built from the changed copy.
  p["solver"]["increments"] = increments;
  return std::make_unique<Profile>(std::move(p));
}

// The shaft curve is made for each depth the solver asks for, the tip curve once, here. The lambda
// holds the profile by reference, so the profile must outlive the solver; callers declare it
// first.
std::unique_ptr<AxialSolver> solver_for(const Profile& profile) {
  return std::make_unique<AxialSolver>(
      profile, [&profile](double depth) { return shaft_curve(profile, depth); },
      tip_curve(profile));
}

struct Case {
  std::string name;
  std::string kind;
  int increments;
};

const std::vector<Case>& cases() {
  static const std::vector<Case> all = {
      {"driven", "driven", 100},
      {"drilled", "drilled", 100},
      {"downdrag", "downdrag", 100},
      {"driven_10000_increments", "driven", 10000},
  };
  return all;
}

void build_elements(benchmark::State& state, const Case& c) {
  const auto profile = example(c.kind, c.increments);
  for (auto _ : state) {
    // The solver is made and destroyed inside the loop, so both are timed, with the tip curve; the
    // profile is not.
    auto solver = solver_for(*profile);
    benchmark::DoNotOptimize(solver->elements().data());
  }
}

void solve_cases(benchmark::State& state, const Case& c) {
  const auto profile = example(c.kind, c.increments);
  const auto solver = solver_for(*profile);
  std::size_t rows = 0;
  for (auto _ : state) {
    auto result = solver->solve_cases();
    rows = result.second.size();
    benchmark::DoNotOptimize(result.first.data());
  }
  state.counters["elements"] = static_cast<double>(solver->elements().size());
  state.counters["curve_rows"] = static_cast<double>(rows);
}

void load_settlement_curve(benchmark::State& state, const Case& c) {
  const auto profile = example(c.kind, c.increments);
  const auto solver = solver_for(*profile);
  std::vector<double> knots;
  // One untimed solve supplies the tip movements; the timed loop then solves each of them again
  // alone.
  for (const engine::Solution& row : solver->solve_cases().second)
    knots.push_back(row.tip_movement);
  for (auto _ : state) {
    for (double m : knots) benchmark::DoNotOptimize(solver->at_tip(m, false).head_load);
  }
  state.counters["curve_rows"] = static_cast<double>(knots.size());
  // An item is one tip-movement solution: 40 knots over 10 rounds count as 400.
  state.SetItemsProcessed(state.iterations() * static_cast<long long>(knots.size()));
}

// This initializer runs before main, so the benchmarks are registered by the time the library
// looks for them.
const bool registered = [] {
  for (const Case& c : cases()) {
    benchmark::RegisterBenchmark(("BuildElements/" + c.name).c_str(), build_elements, c)
        ->Unit(benchmark::kMillisecond);
    auto* solve = benchmark::RegisterBenchmark(("SolveCases/" + c.name).c_str(), solve_cases, c)
                      ->Unit(benchmark::kMillisecond);
    if (c.increments > 1000) solve->MinTime(tarvex::bench::LONG_ROUND_MIN_TIME);
    benchmark::RegisterBenchmark(("LoadSettlementCurve/" + c.name).c_str(), load_settlement_curve,
                                 c)
        ->Unit(benchmark::kMillisecond);
  }
  return true;
}();

}  // namespace

BENCHMARK_MAIN();
