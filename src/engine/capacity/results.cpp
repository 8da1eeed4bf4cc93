// The capacity driver.
#include "engine/capacity/results.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string_view>

#include "engine/capacity/lengths.h"
#include "engine/settlement/transfer.h"

namespace tarvex::engine {

namespace {

// Every how many capacity lengths a row is computed: the whole part of
// capacity.print_every, at least 1. Anything at or above the count of lengths
// keeps only the first and last, so the value is capped there before it
// becomes an integer.
std::size_t print_every(const Profile& profile, std::size_t count) {
  double every = 1.0;
  const auto capacity = profile.p.find("capacity");
  if (capacity != profile.p.end() && capacity->is_object()) {
    const auto it = capacity->find("print_every");
    if (it != capacity->end() && it->is_number()) every = std::trunc(it->get<double>());
  }
  if (!(every >= 1.0)) every = 1.0;
  every = std::min(every, static_cast<double>(std::max<std::size_t>(count, 1)));
  return static_cast<std::size_t>(every);
}

}  // namespace

base::Json CapacityProfile::to_json() const {
  base::Json out = base::Json::object();
  out["method"] = method;
  base::Json list = base::Json::array();
  list.get_ref<base::Json::array_t&>().reserve(rows.size());
  for (const CapacityRow& row : rows) list.push_back(row.to_json());
  out["rows"] = std::move(list);
  out["tip"] = rows.empty() ? base::Json() : rows.back().to_json();
  return out;
}

std::vector<CapacityProfile> capacity_results(Profile& profile,
                                              std::span<const std::string> methods,
                                              const CancelFn& cancel, const ProgressFn& progress) {
  const std::vector<double>& lengths = capacity_lengths(profile);
  const std::size_t every = print_every(profile, lengths.size());
  const double shaft_start = profile.options.shaft_start;

  std::vector<CapacityProfile> result;
  result.reserve(methods.size());
  for (std::size_t m = 0; m < methods.size(); ++m) {
    const std::string& method = methods[m];
    if (progress)
      progress("Computing capacity profiles \u00b7 " + method + " (" + std::to_string(m + 1) + "/" +
               std::to_string(methods.size()) + ")");
    // One builder per method: its nodal tables belong to this method's rows.
    Transfer transfer(profile);
    const bool lambda = method == "Revised Lambda";
    const double factor = uplift_shaft_factor(profile, method);
    CapacityProfile out;
    out.method = method;
    for (std::size_t i = 0; i < lengths.size(); ++i) {
      if (i % every != 0 && i + 1 != lengths.size()) continue;
      check_cancel(cancel);
      CapacityRow row = capacity_at(profile, method, lengths[i]);
      const double fs = lambda || row.depth >= shaft_start - 1e-12
                            ? transfer.capacity_shaft(row.depth, method)
                            : 0.0;
      row.unit_shaft = fs * factor;
      out.rows.push_back(std::move(row));
    }
    result.push_back(std::move(out));
  }
  return result;
}

}  // namespace tarvex::engine
