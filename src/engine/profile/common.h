#pragma once
// What every engine stage shares: the two failure types, the cancellation
// check, depth-table interpolation, Gauss-Legendre nodes and a few constants.
#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/errors.h"
#include "base/json.h"
#include "base/summation.h"
#include "base/tolerances.h"
#include "model/units.h"

namespace tarvex::engine {

using base::Json;
using base::ON_BOUNDARY;
using base::ROUND_OFF;
using base::SAME_PLACE;
using base::SAME_VALUE;
// The engine's failures: AnalysisError carries a sentence for the user;
// AnalysisCancelled is not a InputError, so catching AnalysisError never
// swallows a cancellation.
using tarvex::AnalysisCancelled;
using tarvex::AnalysisError;

// Unit weight of water, kN/m3.
inline constexpr double WATER_WEIGHT = model::WATER_UNIT_WEIGHT;
// Overburden correction of the cone resistance estimated from SPT N60.
inline constexpr bool SPT_QC_NCORR = true;

// The run's cancel query: true when the user asked to stop. An empty
// function means no cancellation.
using CancelFn = std::function<bool()>;

// Receives one progress text, on the analysing thread. An empty function
// means nobody listens.
using ProgressFn = std::function<void(const std::string&)>;

// Throws AnalysisCancelled("Analysis cancelled") when cancel is set and
// returns true; whatever cancel itself throws passes through.
void check_cancel(const CancelFn& cancel);

// A depth in an engine message: six significant digits, general format
// (8 -> "8", 12.5 -> "12.5", 1234567 -> "1.23457e+06"), no unit.
std::string depth_text(double depth);

// Linear interpolation of values against ascending depths (repeated depths
// make a step). Empty table: default_value. Outside the table the end values
// hold; at a depth shared by several rows the last (deeper) row wins.
// A NaN depth gives NaN. Allocates nothing.
double interp(std::span<const double> depths, std::span<const double> values, double depth,
              double default_value = 1.0);

// The same over a depth table of JSON rows (each with "depth" and key); a null
// or empty table gives default_value. Allocates nothing.
double interp(const Json& rows, double depth, std::string_view key, double default_value = 1.0);

// The same over typed rows with a `depth` member, reading the member key.
template <class Row>
double interp(std::span<const Row> rows, double depth, double Row::*key,
              double default_value = 1.0) {
  const std::size_t n = rows.size();
  if (n == 0) return default_value;
  if (std::isnan(depth)) return depth;
  if (depth < rows[0].depth) return rows[0].*key;
  if (depth > rows[n - 1].depth) return rows[n - 1].*key;
  // j: the last row with depth <= the given depth.
  std::size_t lo = 0, hi = n;
  while (lo < hi) {
    const std::size_t mid = lo + (hi - lo) / 2;
    if (rows[mid].depth <= depth) lo = mid + 1;
    else hi = mid;
  }
  if (lo == 0) return rows[0].*key;  // only with NaN depths in the rows
  const std::size_t j = lo - 1;
  if (j == n - 1 || rows[j].depth == depth) return rows[j].*key;
  const double s = (rows[j + 1].*key - rows[j].*key) / (rows[j + 1].depth - rows[j].depth);
  return rows[j].*key + s * (depth - rows[j].depth);
}

// Five-point Gauss-Legendre rule on [-1, 1], nodes ascending.
struct GaussLegendre5 {
  std::array<double, 5> nodes;
  std::array<double, 5> weights;
};
const GaussLegendre5& gauss_legendre_5();

using base::NeumaierSum;

// Sorts the values and drops repeats.
inline void sort_unique(std::vector<double>& v) {
  // Most lists arrive ascending and distinct already (no NaN either): then
  // sorting would move nothing.
  if (std::adjacent_find(v.begin(), v.end(), [](double a, double b) { return !(a < b); }) ==
      v.end())
    return;
  std::sort(v.begin(), v.end());
  v.erase(std::unique(v.begin(), v.end()), v.end());
}

}  // namespace tarvex::engine
