// The CPT methods on their capacity grid, worst legal case: 10,000 capacity
// rows (a 60 m open pipe at 6 mm increments), a 10,000-reading sounding,
// 20 layers with their own LRFD factors, tip averaging over 1.5 diameters and
// the automatic plug. One iteration is one fresh profile, one method: the
// grid, then every row's shaft (nominal and LRFD), averaged toe and plug
// state; BM_CptCapacityAt takes the same rows through capacity_at.
//
// The resistance laws of the CPT methods run when the build carries them;
// the stand-in law (a cheap function of the same inputs) isolates the grid's
// own cost. BM_RowShaftResummed is the row shaft summed node by node as a
// row would be without the grid's running totals, for comparison.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/capacity/cpt_grid.h"
#include "engine/capacity/lengths.h"
#include "engine/capacity/rows.h"
#include "engine/capacity/run.h"
#include "engine/laws/frame.h"
#include "engine/laws/helpers.h"
#include "engine/profile/profile.h"
#include "model/project.h"
#include "worst_project.h"

namespace {

using tarvex::base::Json;
using namespace tarvex::engine;

constexpr int ROWS = tarvex::bench::WORST_INCREMENTS;
constexpr double LENGTH = tarvex::bench::WORST_LENGTH;

const Json& worst_project() {
  static const Json project = tarvex::bench::worst_project();
  return project;
}

// A fresh profile of the worst project with a run of its own.
struct Fresh {
  Fresh() : profile(worst_project()), run(profile) {}
  const Profile profile;
  CapacityRun run;
};

Resistance stand_in(LawRun& r, Method, double z, std::optional<double>, const UnitOptions& o) {
  const Profile& p = r.profile;
  const double qc = o.qc ? *o.qc : p.qc(z);
  const double h = o.h ? *o.h : 1.0;
  return {0.01 * qc / std::max(1.0, std::sqrt(h)) + 0.1 * p.stress(z), 0.4 * qc};
}

void capacity_rows(benchmark::State& state, Method method, CptLaw law) {
  for (auto _ : state) {
    state.PauseTiming();
    auto fresh = std::make_unique<Fresh>();
    const Profile* profile = &fresh->profile;
    state.ResumeTiming();
    try {
      CptGrid& grid = cpt_grid(fresh->run, method, law);
      CptPlugHistory plug(fresh->run, method, law);
      const double step = LENGTH / ROWS;
      double sum = 0.0;
      for (int i = 1; i <= ROWS; ++i) {
        const double length = i * step;
        const double depth = length * profile->cos;
        sum += grid.shaft(length) + grid.shaft(length, true);
        sum += grid.window(ToeKind::unit, depth);
        sum += plug.at(length).tip;
      }
      benchmark::DoNotOptimize(sum);
    } catch (const AnalysisError& e) {
      state.SkipWithError(e.what());
      break;
    }
    state.PauseTiming();
    fresh.reset();
    state.ResumeTiming();
  }
}

void BM_CptCapacity(benchmark::State& state, Method method) {
  capacity_rows(state, method, &unit_resistance);
}
void BM_CptCapacityStandIn(benchmark::State& state, Method method) {
  capacity_rows(state, method, &stand_in);
}

// The same rows through the capacity stage: capacity_at for every capacity
// length (shaft, LRFD design shaft, toe, weight and plug fields), real laws.
void BM_CptCapacityAt(benchmark::State& state, Method method) {
  for (auto _ : state) {
    state.PauseTiming();
    auto fresh = std::make_unique<Fresh>();
    state.ResumeTiming();
    try {
      double sum = 0.0;
      for (const double length : capacity_lengths(fresh->run))
        sum += capacity_at(fresh->run, method, length).design;
      benchmark::DoNotOptimize(sum);
    } catch (const AnalysisError& e) {
      state.SkipWithError(e.what());
      break;
    }
    state.PauseTiming();
    fresh.reset();
    state.ResumeTiming();
  }
}

// Every row's shaft summed again node by node, with a section look-up, a
// perimeter product and an LRFD factor per node.
void BM_RowShaftResummed(benchmark::State& state) {
  auto fresh = std::make_unique<Fresh>();
  const Profile* profile = &fresh->profile;
  CptGrid grid(fresh->run, Method::icp, &stand_in);
  const double step = LENGTH / ROWS;
  for (auto _ : state) {
    double sum = 0.0;
    for (int i = 1; i <= ROWS; ++i) {
      const double length = i * step;
      const std::vector<double> nodes = grid.row_nodes(length * profile->cos);
      const std::vector<double> units = grid.row_units(nodes);
      double total = 0.0, prev = 0.0;
      for (std::size_t k = 0; k < nodes.size(); ++k) {
        const double v = units[k] * profile->section(nodes[k]).perimeter;
        if (k > 0)
          total = total + (prev + v) / 2 * (nodes[k] - nodes[k - 1]) / profile->cos *
                              lrfd_factor(*profile, nodes[k], ResistanceKind::shaft);
        prev = v;
      }
      sum += total;
    }
    benchmark::DoNotOptimize(sum);
  }
}

void BM_RowShaftCached(benchmark::State& state) {
  auto fresh = std::make_unique<Fresh>();
  CptGrid grid(fresh->run, Method::icp, &stand_in);
  const double step = LENGTH / ROWS;
  for (auto _ : state) {
    double sum = 0.0;
    for (int i = 1; i <= ROWS; ++i) sum += grid.shaft(i * step, true);
    benchmark::DoNotOptimize(sum);
  }
}

}  // namespace

BENCHMARK_CAPTURE(BM_CptCapacity, NGI, Method::ngi)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CptCapacity, ICP, Method::icp)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CptCapacity, UWA, Method::uwa)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CptCapacity, Fugro, Method::fugro)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CptCapacityAt, NGI, Method::ngi)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CptCapacityAt, ICP, Method::icp)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CptCapacityAt, UWA, Method::uwa)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CptCapacityAt, Fugro, Method::fugro)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CptCapacityStandIn, NGI, Method::ngi)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CptCapacityStandIn, ICP, Method::icp)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CptCapacityStandIn, UWA, Method::uwa)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CptCapacityStandIn, Fugro, Method::fugro)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RowShaftResummed)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_RowShaftCached)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
