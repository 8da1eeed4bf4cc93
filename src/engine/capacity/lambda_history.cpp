/*
 * Builds the Revised Lambda shaft row by row, replacing a formula value that falls below the row
 * above with a continuation of the last slope, and keeps the result on the run. A shaft at an
 * arbitrary length is read from those rows or computed from the formula and bounded by them. The
 * LRFD design shaft adds up the increments of that shaft, each times its own factor. Stored rows
 * and sums are reused by later calls, so the profile and its options must not change once the
 * first of them has been made.
 */
#include "engine/capacity/lambda_history.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/capacity/lengths.h"
#include "engine/capacity/run.h"
#include "engine/capacity/shaft.h"
#include "engine/laws/helpers.h"

namespace tarvex::engine {

LambdaHistory lambda_rows(std::span<const double> lengths, std::span<const double> formula,
                          double free, double cos, double start) {
  // The margin is relative and absolute, so a node on the start depth itself, or at the ground
  // with a start of 0, does not count as active.
  const auto active = [&](double x) {
    return (x - free) * cos > start * (1 + ROUND_OFF) + ROUND_OFF;
  };
  LambdaHistory h;
  h.lengths.reserve(lengths.size());
  h.shaft.reserve(lengths.size());
  h.slopes.reserve(lengths.size());
  double previous_length = free, previous_shaft = 0.0, slope = 0.0;
  for (std::size_t i = 0; i < lengths.size(); ++i) {
    const double x = lengths[i];
    double q = formula[i];
    // A row at the free length or repeating the previous length keeps its formula value and the
    // old slope; this also keeps the division below away from a zero interval.
    if (x > previous_length + ROUND_OFF) {
      // With 100, 120 and 115 kN at 10, 11 and 12 m (10 m active), the slope is 20 kN/m and the
      // last row becomes 140 kN. The next row is compared with 140, not 115, and the slope stays
      // at 20 until the formula catches up.
      if (q < previous_shaft - SAME_VALUE * std::max(1.0, previous_shaft)) {
        // Driven piles do not lose shaft: keep rising at the last slope.
        q = previous_shaft + slope * (x - previous_length);
        h.carried.push_back(x);
      } else {
        // The onset of the overburden term is a jump, never a slope.
        slope = active(previous_length) ? (q - previous_shaft) / (x - previous_length) : 0.0;
      }
    }
    h.lengths.push_back(x);
    h.shaft.push_back(q);
    h.slopes.push_back(slope);
    previous_length = x;
    previous_shaft = q;
  }
  return h;
}

const LambdaHistory& lambda_history(CapacityRun& run) {
  std::optional<LambdaHistory>& kept = run.capacity.lambda_history;
  if (kept) return *kept;
  const Profile& profile = run.profile;
  const std::vector<double>& lengths = capacity_lengths(run);
  std::vector<double> formula;
  formula.reserve(lengths.size());
  for (double x : lengths)
    formula.push_back(x > profile.free ? integrate_shaft(run, Method::revised_lambda, x) : 0.0);
  kept = lambda_rows(lengths, formula, profile.free, profile.cos,
                     std::max(0.0, profile.options.capacity.shaft_start));
  return *kept;
}

double lambda_shaft(CapacityRun& run, double length) {
  const Profile& profile = run.profile;
  const LambdaHistory& h = lambda_history(run);
  if (!(length > profile.free)) return 0.0;
  const std::size_t n = h.lengths.size();
  // Searching from slightly before the length lets a row that differs only by round-off be found
  // and returned as stored.
  const std::size_t i = static_cast<std::size_t>(
      std::lower_bound(h.lengths.begin(), h.lengths.end(), length - SAME_PLACE) -
      h.lengths.begin());
  if (i < n && std::fabs(h.lengths[i] - length) <= SAME_PLACE) return h.shaft[i];
  const std::size_t k = i > 0 ? i - 1 : 0;
  double q = integrate_shaft(run, Method::revised_lambda, length);
  // Between rows the same carrying rule starts from the row above. With 120 kN at 11 m, a slope of
  // 20 and a formula value of 117 at 11.5 m, the result is 130 kN; the cap below then keeps it
  // from exceeding the next row.
  if (q < h.shaft[k] - SAME_VALUE * std::max(1.0, h.shaft[k]))
    q = h.shaft[k] + h.slopes[k] * (length - h.lengths[k]);
  return i < n ? std::min(q, h.shaft[i]) : q;
}

double lambda_design_shaft(CapacityRun& run, double length) {
  const Profile& profile = run.profile;
  auto& known = run.capacity.lambda_shafts;
  const auto shaft_at = [&](double x) {
    if (const auto it = known.find(x); it != known.end()) return it->second;
    const double v = lambda_shaft(run, x);
    // NaN equals nothing, itself included, so it cannot serve as a lookup key.
    if (!std::isnan(x)) known.emplace(x, v);
    return v;
  };
  const std::vector<double>& lengths = capacity_lengths(run);
  const double free = profile.free;
  // The rows shorter than length - ROUND_OFF (ascending, so a leading run).
  const std::size_t above = static_cast<std::size_t>(
      std::lower_bound(lengths.begin(), lengths.end(), length - ROUND_OFF) - lengths.begin());
  LambdaDesignSums& prefix = run.capacity.lambda_design_sums;
  // The sums start with one zero entry, so size - 1 is the number of rows already counted and a
  // longer request only adds the missing ones.
  for (std::size_t k = prefix.total.size() - 1; k < above; ++k) {
    const double a = k > 0 ? lengths[k - 1] : free, b = lengths[k];
    double total = prefix.total[k], previous = prefix.previous[k];
    // A row that does not advance adds no increment, but its entry is still pushed: index k must
    // keep meaning "after k rows".
    if (b > a) {
      const double current = shaft_at(b);
      total += lrfd_factor(profile, (b - free) * profile.cos, ResistanceKind::shaft) *
               (current - previous);
      previous = current;
    }
    prefix.total.push_back(total);
    prefix.previous.push_back(previous);
  }
  double total = prefix.total[above];
  const double a = above > 0 ? lengths[above - 1] : free;
  // The last step runs from the row above to the length itself and is not stored. For shafts of
  // 100 and 180 kN with factors 0.5 and 0.4 the sum is 50 + 32 = 82 kN.
  if (length > a) {
    const double current = shaft_at(length);
    total += lrfd_factor(profile, (length - free) * profile.cos, ResistanceKind::shaft) *
             (current - prefix.previous[above]);
  }
  return total;
}

}  // namespace tarvex::engine
