/*
 * Finds the depth at which the permanent load plus the shaft resistance above equals the mobilised
 * toe plus the shaft resistance below. Capacity rows are gathered down to the chosen toe, reusing
 * those the run already holds, and the balance is then solved for each mobilised toe fraction on
 * the same depth and shaft lists. The same lists give the load and resistance curves, and the
 * whole answer can be written as JSON.
 */
#include "engine/capacity/neutral_plane.h"

#include <algorithm>
#include <cmath>

#include "base/numtext.h"
#include "engine/capacity/depth_steps.h"
#include "engine/capacity/lengths.h"

namespace tarvex::engine {

namespace {

// Relative: a shaft this close to the target meets it (the rows' sums carry
// round-off far below).
constexpr double MEET_TOLERANCE = 1e-10;

base::Json number_list(const std::vector<double>& values) {
  base::Json out = base::Json::array();
  for (double v : values) out.push_back(v);
  return out;
}

base::Json optional_number(const std::optional<double>& value) {
  return value ? base::Json(*value) : base::Json(nullptr);
}

// "r100", "r50", "r0": "r" and the integer part of 100 k.
std::string resistance_key(double k) {
  return "r" + base::integer_text(static_cast<long long>(100.0 * k));
}

// Setting permanent + s equal to k * tip + total - s gives the shaft s that the neutral plane
// needs. For k = 1, tip 400, total 1000 and permanent 600 the target is 400 kN; between 300 kN at
// 4 m and 500 kN at 6 m it is met at 5 m, where the axial load is 1000 kN.
NeutralRow meet(double k, double tip, double total, double permanent,
                const std::vector<double>& depth, const std::vector<double>& shaft) {
  NeutralRow row;
  row.mobilised = k;
  const double target = (k * tip + total - permanent) / 2;
  // Scaled by the largest load involved, but by no less than 1 kN, so small loads keep a usable
  // tolerance.
  const double tolerance =
      MEET_TOLERANCE * std::max({1.0, std::fabs(total), std::fabs(tip), permanent});
  std::vector<double>& found = row.intersections;
  for (std::size_t i = 0; i < shaft.size(); ++i) {
    const double value = shaft[i];
    if (std::fabs(value - target) <= tolerance) found.push_back(depth[i]);
    // A strict change of sign between two rows: the crossing lies between them.
    if (i > 0 && (shaft[i - 1] - target) * (value - target) < 0)
      found.push_back(depth[i - 1] +
                      (depth[i] - depth[i - 1]) * (target - shaft[i - 1]) / (value - shaft[i - 1]));
  }
  std::sort(found.begin(), found.end());
  // Only equal neighbours are removed, hence the sort first; rows that repeat a depth would
  // otherwise count as several intersections.
  found.erase(std::unique(found.begin(), found.end()), found.end());
  // Depth, axial load and drag are filled in for a single intersection only; otherwise they stay
  // empty and are written as null.
  if (found.size() == 1) {
    row.status = "found";
    row.depth = found.front();
    row.axial = permanent + target;
    row.drag = target;
  } else {
    row.status = found.empty() ? "no_intersection" : "multiple_intersections";
  }
  return row;
}

}  // namespace

base::Json NeutralPlane::to_json() const {
  base::Json out = base::Json::object();
  out["toe"] = toe;
  out["permanent"] = permanent;
  out["tip"] = tip;
  out["shaft"] = shaft;
  base::Json row_list = base::Json::array();
  for (const NeutralRow& r : rows) {
    base::Json row = base::Json::object();
    row["mobilised"] = r.mobilised;
    row["status"] = r.status;
    row["intersections"] = number_list(r.intersections);
    row["depth"] = optional_number(r.depth);
    row["axial"] = optional_number(r.axial);
    row["drag"] = optional_number(r.drag);
    row_list.push_back(std::move(row));
  }
  out["rows"] = std::move(row_list);
  base::Json curves = base::Json::object();
  curves["depth"] = number_list(depth);
  curves["plsr"] = number_list(plsr);
  for (std::size_t j = 0; j < MOBILISED.size(); ++j)
    curves[resistance_key(MOBILISED[j])] = number_list(resistance[j]);
  out["curves"] = std::move(curves);
  return out;
}

NeutralPlane neutral_plane(CapacityRun& run, std::optional<double> toe_length, double permanent,
                           Method method, const CapacitySource& source) {
  const Profile& profile = run.profile;
  const double free = profile.free;
  const double embedded = profile.length - free;
  const double toe = !toe_length || *toe_length == 0 ? embedded : *toe_length;
  // No tolerance on the upper bound: a toe below the tip has no capacity row.
  if (!(std::isfinite(toe) && toe > 0 && toe <= embedded))
    throw AnalysisError(
        "Toe penetration must be between zero (pile tip) and the embedded pile length.");
  if (!(std::isfinite(permanent) && permanent >= 0))
    throw AnalysisError("Permanent load must be finite and non-negative.");

  // Rows down to the toe are used, and the toe itself is added if no row lies on it: rows at 0, 1,
  // 2 and 3 m below ground with a toe at 2.5 m give 0, 1, 2 and 2.5 m.
  std::vector<double> lengths;
  for (double x : capacity_lengths(run))
    if (x - free <= toe + SAME_PLACE) lengths.push_back(x);
  if (lengths.empty() || lengths.back() - free < toe - SAME_PLACE) lengths.push_back(free + toe);

  // Rows are kept per run: the results page calls again after every edit.
  NeutralRows& known = run.capacity.neutral_rows;
  NeutralPlane out;
  std::vector<double>& depth = out.depth;
  std::vector<double> shaft;
  depth.reserve(lengths.size());
  shaft.reserve(lengths.size());
  const CapacityRow* last = nullptr;
  for (double x : lengths) {
    // Rounding lets lengths that differ in their last digits share one row. The key holds method
    // and length only, so a stored row is returned whatever source is passed.
    std::pair<Method, double> key(method, depth_steps::round12(x));
    auto it = known.find(key);
    if (it == known.end()) {
      CapacityRow row = source ? source(run, method, x) : capacity_at(run, method, x);
      it = known.try_emplace(std::move(key), std::move(row)).first;
    }
    // Overwritten on each pass, so after the loop it is the row at the toe. The list holds at
    // least the toe length, so the pointer is set by then.
    last = &it->second;
    depth.push_back(x - free);
    shaft.push_back(last->shaft);
  }
  // Both values belong to a pile ending at the chosen toe, not to the complete pile.
  const double total = shaft.back();
  const double tip = last->tip;

  out.toe = toe;
  out.permanent = permanent;
  out.tip = tip;
  out.shaft = total;
  for (std::size_t j = 0; j < MOBILISED.size(); ++j)
    out.rows[j] = meet(MOBILISED[j], tip, total, permanent, depth, shaft);

  out.plsr.reserve(shaft.size());
  for (double s : shaft) out.plsr.push_back(permanent + s);
  // At a shaft of 300 kN in the example of meet, the load curve gives 900 and the full-toe
  // resistance 1100 kN; both reach 1000 kN at the neutral plane.
  for (std::size_t j = 0; j < MOBILISED.size(); ++j) {
    std::vector<double>& r = out.resistance[j];
    r.reserve(shaft.size());
    for (double s : shaft) r.push_back(MOBILISED[j] * tip + total - s);
  }
  return out;
}

}  // namespace tarvex::engine
