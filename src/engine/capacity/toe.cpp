#include "engine/capacity/toe.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/capacity/api_grid.h"
#include "engine/capacity/cpt_grid.h"
#include "engine/capacity/lengths.h"
#include "engine/capacity/shaft.h"
#include "engine/laws/api.h"
#include "engine/laws/charts.h"
#include "engine/laws/frame.h"
#include "engine/laws/helpers.h"

namespace tarvex::engine {

double toe_pressure(Profile& profile, std::string_view method, double length) {
  const double depth = (length - profile.free) * profile.cos;
  const double average =
      capacity_settings(profile).tip_average * profile.toe_section(length).diameter;
  const Method m = method_of(method);
  if (average == 0 || m == Method::user_defined)
    return unit_resistance(profile, method, depth, length).qb;
  if (is_cpt(m)) return cpt_window(profile, method, depth);

  const double top = std::max(0.0, depth - average);
  std::vector<double> breaks;
  if (m == Method::usace) breaks = usace_breaks(profile, length);
  if (m == Method::fhwa) {
    double lo = top, hi = std::min(depth + average, profile.bottom);
    if (profile.stress(lo) < FHWA_TIP_STRESS && profile.stress(hi) > FHWA_TIP_STRESS) {
      for (int k = 0; k < 60; ++k) {
        const double mid = (lo + hi) / 2;
        if (profile.stress(mid) < FHWA_TIP_STRESS) lo = mid;
        else hi = mid;
      }
      breaks.push_back((lo + hi) / 2);
    }
  }
  const auto q = [&profile, method, length](double z) {
    return unit_resistance(profile, method, z, length).qb;
  };
  const double mean = profile.average(q, top, depth + average, breaks, 8);
  // The part of the window above the ground counts zero: the whole window divides.
  return mean * (depth + average - top) / (2 * average);
}

double toe_force(Profile& profile, std::string_view method, std::optional<double> length_arg) {
  const double length = length_arg ? *length_arg : profile.length;
  const double depth = (length - profile.free) * profile.cos;
  if (!(depth >= 0) || profile.options.direction == LoadDirection::uplift) return 0.0;
  const Method m = method_of(method);
  if (m == Method::api || m == Method::revised_lambda)
    return api_grid(profile, method).at(length).tip;
  const TipCondition mode = profile.options.tip;
  const bool open = is_open(profile);
  if ((m == Method::usace || m == Method::fhwa) && mode == TipCondition::open_automatic && open)
    return plug_history(profile, method).at(length).tip;
  if (is_cpt(m) && open) return plug_history(profile, method).at(length).tip;
  const Section& sec = profile.toe_section(length);
  const double qb = toe_pressure(profile, method, length);
  if (!open) return qb * sec.base;
  if (mode == TipCondition::open_unplugged) return qb * sec.annulus;
  if (mode == TipCondition::open_plugged || m == Method::user_defined) return qb * sec.base;
  throw AnalysisError("Automatic plugging is not available for " + std::string(method) +
                      "; choose an explicit plug condition.");
}

PlugHistory& plug_history(Profile& profile, std::string_view method) {
  auto& cache = profile.slot<std::map<std::string, std::unique_ptr<PlugHistory>, std::less<>>>(
      "_plug_history");
  if (const auto it = cache.find(method); it != cache.end()) return *it->second;
  std::unique_ptr<PlugHistory> history;
  const Method m = method_of(method);
  if (is_cpt(m)) {
    history = std::make_unique<CptPlugHistory>(profile, method);
  } else if (m == Method::usace) {
    history = std::make_unique<PlugHistory>(profile, "USACE", 0.5);
  } else {
    history = std::make_unique<PlugHistory>(profile, "FHWA", 1.0, true);
  }
  return *cache.emplace(std::string(method), std::move(history)).first->second;
}

}  // namespace tarvex::engine
