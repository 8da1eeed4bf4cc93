// The capacity driver.
#include "engine/capacity/results.h"
#include "engine/profile/record_keys.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string_view>

#include "base/json_dismantle.h"
#include "engine/capacity/lengths.h"
#include "engine/capacity/run.h"
#include "engine/capacity/unit_shaft.h"

namespace tarvex::engine {

namespace {

// Every how many capacity lengths a row is computed: the whole part of
// capacity.print_every, at least 1. Anything at or above the count of lengths
// keeps only the first and last, so the value is capped there before it
// becomes an integer.
std::size_t print_every(const Profile& profile, std::size_t count) {
  double every = std::trunc(profile.options.capacity.print_every);
  if (!(every >= 1.0)) every = 1.0;
  every = std::min(every, static_cast<double>(std::max<std::size_t>(count, 1)));
  return static_cast<std::size_t>(every);
}

}  // namespace

base::Json CapacityProfile::to_json() const {
  CapacityProfile copy = *this;
  base::RowArrays kept;
  base::Json out = copy.take_json(kept);
  const base::DismantleOnUnwind guard_out(out);  // see base/json_dismantle.h
  kept.build(out);
  return out;
}

base::Json CapacityProfile::take_json(base::RowArrays& kept) {
  base::Json out = base::Json::object();
  const base::DismantleOnUnwind guard_out(out);
  out.get_ref<base::Json::object_t&>().reserve(3);
  out[keys::METHOD] = method;
  out[keys::ROWS] = base::Json();  // its place among the keys
  out[keys::TIP] = rows.empty() ? base::Json() : rows.back().to_json();
  out[keys::ROWS] = kept.keep<CapacityRow>(
      std::move(rows), [](const CapacityRow& row) { return row.to_json(); },
      [](const CapacityRow& row) { return row.first_non_finite(); });
  rows.clear();
  return out;
}

std::vector<CapacityProfile> capacity_results(CapacityRun& run, std::span<const Method> methods,
                                              const CancelFn& cancel, const ProgressFn& progress) {
  const Profile& profile = run.profile;
  const std::vector<double>& lengths = capacity_lengths(run);
  const std::size_t every = print_every(profile, lengths.size());
  const double shaft_start = profile.options.capacity.shaft_start;

  std::vector<CapacityProfile> result;
  result.reserve(methods.size());
  for (std::size_t m = 0; m < methods.size(); ++m) {
    const Method method = methods[m];
    const std::string name(method_name(method));
    if (progress)
      progress("Computing capacity profiles \u00b7 " + name + " (" + std::to_string(m + 1) + "/" +
               std::to_string(methods.size()) + ")");
    // One table per method: its nodes belong to this method's rows.
    UnitShaft unit_shaft(run);
    const bool lambda = method == Method::revised_lambda;
    const double factor = uplift_shaft_factor(profile, method);
    CapacityProfile out;
    out.method = name;
    for (std::size_t i = 0; i < lengths.size(); ++i) {
      if (i % every != 0 && i + 1 != lengths.size()) continue;
      check_cancel(cancel);
      CapacityRow row = capacity_at(run, method, lengths[i]);
      const double fs =
          lambda || row.depth >= shaft_start - ROUND_OFF ? unit_shaft.at(row.depth, method) : 0.0;
      row.unit_shaft = fs * factor;
      out.rows.push_back(std::move(row));
    }
    result.push_back(std::move(out));
  }
  return result;
}

}  // namespace tarvex::engine
