/*
 * Works out the toe resistance of a pile with its tip at a given length. Uplift gives zero, API
 * and Revised Lambda read their grid, and open piles that need a plug history read that; the rest
 * multiply a toe pressure, averaged around the tip where the method calls for it, by the full base
 * or the annulus. Plug histories are built on first use and kept in the run, so later lengths
 * share them.
 */
#include "engine/capacity/toe.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/capacity/api_grid.h"
#include "engine/capacity/cpt_grid.h"
#include "engine/capacity/run.h"
#include "engine/capacity/shaft.h"
#include "engine/laws/api.h"
#include "engine/laws/charts.h"
#include "engine/laws/frame.h"
#include "engine/laws/helpers.h"

namespace tarvex::engine {

double toe_pressure(CapacityRun& run, Method m, double length) {
  const Profile& profile = run.profile;
  const double depth = (length - profile.free) * profile.cos;
  const double average =
      profile.options.capacity.tip_average * profile.toe_section(length).diameter;
  // A zero averaging distance has to leave here, since the final scaling divides by it.
  if (average == 0 || m == Method::user_defined) return unit_resistance(run, m, depth, length).qb;
  if (is_cpt(m)) return cpt_window(run, m, depth);

  // The window is cut at the ground surface: at depth 0.5 m with average 0.9 m it runs from 0 to
  // 1.4 m, and the mean is scaled at the end by 1.4 / 1.8, about 0.78.
  const double top = std::max(0.0, depth - average);
  std::vector<double> breaks;
  if (m == Method::usace) breaks = usace_breaks(run, length);
  if (m == Method::fhwa) {
    double lo = top, hi = std::min(depth + average, profile.bottom);
    // Ends on opposite sides of the threshold bracket a crossing, and the halving keeps it between
    // lo and hi.
    if (profile.stress(lo) < FHWA_TIP_STRESS && profile.stress(hi) > FHWA_TIP_STRESS) {
      for (int k = 0; k < 60; ++k) {
        const double mid = (lo + hi) / 2;
        if (profile.stress(mid) < FHWA_TIP_STRESS) lo = mid;
        else hi = mid;
      }
      breaks.push_back((lo + hi) / 2);
    }
  }
  const auto q = [&run, m, length](double z) { return unit_toe_resistance(run, m, z, length); };
  const double mean = profile.average(q, top, depth + average, breaks, 8);
  // The part of the window above the ground counts zero: the whole window divides.
  return mean * (depth + average - top) / (2 * average);
}

namespace {

double toe_force(CapacityRun& run, Method m, std::string_view name,
                 std::optional<double> length_arg) {
  const Profile& profile = run.profile;
  const double length = length_arg ? *length_arg : profile.length;
  const double depth = (length - profile.free) * profile.cos;
  // Written as a negation so that a NaN depth also gives zero.
  if (!(depth >= 0) || profile.options.loading.direction == LoadDirection::uplift) return 0.0;
  if (m == Method::api || m == Method::revised_lambda) return api_grid(run, m).at(length).tip;
  const TipCondition mode = profile.options.tip;
  const bool open = is_open(profile);
  if ((m == Method::usace || m == Method::fhwa) && mode == TipCondition::open_automatic && open)
    return plug_history(run, m).at(length).tip;
  // CPT methods take this path for every open pile, whatever the plug condition.
  if (is_cpt(m) && open) return plug_history(run, m).at(length).tip;
  const Section& sec = profile.toe_section(length);
  const double qb = toe_pressure(run, m, length);
  if (!open) return qb * sec.base;
  if (mode == TipCondition::open_unplugged) return qb * sec.annulus;
  if (mode == TipCondition::open_plugged || m == Method::user_defined) return qb * sec.base;
  throw AnalysisError("Automatic plugging is not available for " + std::string(name) +
                      "; choose an explicit plug condition.");
}

}  // namespace

double toe_force(CapacityRun& run, Method method, std::optional<double> length) {
  return toe_force(run, method, method_name(method), length);
}

// Passes the caller's own spelling on for the error text.
double toe_force(CapacityRun& run, std::string_view method, std::optional<double> length) {
  return toe_force(run, method_of(method), method, length);
}

PlugHistory& plug_history(CapacityRun& run, Method m) {
  auto& cache = run.capacity.plug_histories;
  if (const auto it = cache.find(m); it != cache.end()) return *it->second;
  std::unique_ptr<PlugHistory> history;
  if (is_cpt(m)) {
    history = std::make_unique<CptPlugHistory>(run, m);
  } else if (m == Method::usace) {
    history = std::make_unique<PlugHistory>(run, Method::usace, 0.5);
  } else {
    history = std::make_unique<PlugHistory>(run, Method::fhwa, 1.0, true);
  }
  // The returned reference stays good when histories of other methods are added.
  return *cache.emplace(m, std::move(history)).first->second;
}

}  // namespace tarvex::engine
