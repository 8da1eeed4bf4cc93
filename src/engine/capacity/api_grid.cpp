/*
 * Computes API shaft and toe capacity at any pile length by stepping down a depth grid whose cells
 * each hold one soil state and one unit weight. The constructor fixes the edges, the cells and the
 * state at ground level. After that, `at` extends a list of running states cell by cell, as deep
 * as the longest length asked for so far. `advance` adds one whole or partial cell to a state and
 * takes its toe pressure from `pressure`. Each state needs the one above it, because shaft force
 * and plug friction accumulate with depth. `api_grid` keeps one grid for Revised Lambda and
 * another for the remaining callers.
 */
#include "engine/capacity/api_grid.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "engine/capacity/depth_steps.h"
#include "engine/capacity/plug_history.h"
#include "engine/capacity/run.h"
#include "engine/laws/api.h"
#include "engine/laws/frame.h"
#include "engine/laws/helpers.h"

namespace tarvex::engine {

using depth_steps::count_at_most;
using depth_steps::count_below;
using depth_steps::round12;

namespace {

// The error message in the constructor repeats this number, so change both together.
constexpr int MAX_INTERVALS = 20000;

// Turns a count of edges at or above a depth into the index of the cell holding it: with 4 cells,
// counts 0 and 1 give cell 0, and count 5 gives cell 3. Needs at least one cell, as `cells - 1`
// would wrap around.
std::size_t clamp_index(std::size_t count, std::size_t cells) {
  if (count == 0) return 0;
  return std::min(count - 1, cells - 1);
}

}  // namespace

ApiGrid::ApiGrid(const Profile& pr, const CancelFn& cancel_query, bool table_limit)
    : profile(pr), cancel(cancel_query), internal_table_limit(table_limit) {
  shaft_start_ = pr.options.capacity.shaft_start;
  tip_average_ = pr.options.capacity.tip_average;
  step = pr.installation_step();

  // The grid reaches the deepest soil a toe averaging window can read, never
  // below the soil profile, and always at least to the tip.
  const double end = std::max(pr.depth, std::min(pr.averaging_reach, pr.bottom));
  // Steps are measured along the axis but edges are vertical depths. A step of 0.5 m at cos 0.8
  // gives dz 0.4 m; an end at 10.1 m then takes 26 intervals, the last only 0.1 m long.
  const double dz = step * pr.cos;
  const double count = std::ceil(end / dz);
  // Also refuses a NaN count, so nothing non-finite is converted below.
  if (!(count <= MAX_INTERVALS))
    throw AnalysisError("Capacity increment produces more than 20000 intervals.");
  const int n = count > 0 ? static_cast<int>(count) : 0;

  std::vector<double> candidates;
  candidates.reserve(static_cast<std::size_t>(n) + 8 + pr.layers.size() + pr.modifiers.size() +
                     pr.joints().size());
  for (int i = 0; i < n; ++i) candidates.push_back(static_cast<double>(i) * dz);
  candidates.push_back(end);
  const auto inside = [end](double e) { return 0 < e && e < end; };
  for (double j : pr.joints()) {
    const double e = (j - pr.free) * pr.cos;
    if (inside(e)) candidates.push_back(e);
  }
  for (const ModifierRow& r : pr.modifiers)
    if (inside(r.depth)) candidates.push_back(r.depth);
  // Without alignment a cell may span a layer boundary, and the soil at its middle then stands for
  // the whole cell.
  if (pr.options.solver.align_boundaries)
    for (const Layer& l : pr.layers)
      if (inside(l.bottom)) candidates.push_back(l.bottom);
  if (pr.options.water_enabled && inside(pr.options.water_depth))
    candidates.push_back(pr.options.water_depth);
  // Rounding comes before `unique` so that one depth reached by different arithmetic yields a
  // single edge. `at` rounds its depth the same way, which lets it compare with an edge by exact
  // equality.
  for (double& c : candidates) c = round12(c);
  std::sort(candidates.begin(), candidates.end());
  candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
  edges = std::move(candidates);

  cells.reserve(edges.size());
  double stress = 0.0;
  for (std::size_t k = 0; k + 1 < edges.size(); ++k) {
    check_cancel(cancel);
    ApiCell cell;
    cell.a = edges[k];
    cell.b = edges[k + 1];
    const double mid = (cell.a + cell.b) / 2;
    cell.soil = pr.soil(mid, cell.a + 1e-8);
    // The water depth is itself an edge when it lies inside the grid, so testing the middle
    // settles the whole cell.
    cell.gamma = pr.options.water_enabled && mid >= pr.options.water_depth
                     ? cell.soil.gamma_sat - WATER_WEIGHT
                     : cell.soil.gamma;
    cell.stress = stress;
    const double bottom_stress = stress + cell.gamma * (cell.b - cell.a);
    // This friction belongs to the bottom edge of the cell, not to its middle.
    cell.fs = api_resistance(cell.soil, bottom_stress).fs;
    cells.push_back(std::move(cell));
    stress = bottom_stress;
  }

  if (const auto& shoe = pr.shoe()) shoe_length = shoe->length;

  // Needs the edges and cells, hence its place at the end. An automatic plug starts on the annulus
  // because no inner friction has built up yet.
  const Section& head = pr.toe_section(pr.free);
  const bool annulus = is_open(pr) && pr.options.tip != TipCondition::open_plugged;
  ApiState zero;
  zero.tip = pressure(0.0) * (annulus ? head.annulus : head.base);
  states_.reserve(edges.size());
  states_.push_back(std::move(zero));
}

// Friction at an edge comes from the cell above it. The ground edge has none above, so clay
// borrows the value of the first cell and other soils start from zero.
double ApiGrid::unit_friction(std::size_t index) const {
  if (edges[index] < shaft_start_ - ON_BOUNDARY) return 0.0;
  if (cells.empty()) return 0.0;
  if (index == 0) return cells[0].soil.family == SoilFamily::clay ? cells[0].fs : 0.0;
  return cells[index - 1].fs;
}

// Toe pressure at depth d: a point value when no averaging is set, otherwise an integral over d
// plus and minus the radius. The first averaged call fills a cache from a const method, so
// concurrent calls on one grid would need a lock.
double ApiGrid::pressure(double d) const {
  if (cells.empty()) return 0.0;
  const Section& toe = profile.toe_section(profile.free + d / profile.cos);
  const double radius = tip_average_ * toe.diameter;
  if (radius == 0) {
    // A depth on an edge belongs to the cell above it.
    const ApiCell& cell = cells[clamp_index(count_below(edges, d), cells.size())];
    const double stress = cell.stress + cell.gamma * (d - cell.a);
    return api_resistance(cell.soil, stress, &sand_table_).qb;
  }
  const double low = std::max(0.0, d - radius);
  const double high = std::min(profile.bottom, d + radius);
  if (window_terms_.empty()) {
    // Every window of the run reads whole cells by the hundred: their Gauss
    // terms are worked out once, and the sum below walks the flat edges and
    // terms alone, adding in the same order as ever.
    window_terms_.resize(cells.size());
    for (std::size_t k = 0; k < cells.size(); ++k) {
      const ApiCell& cell = cells[k];
      const double a = cell.a, b = cell.b;
      for (std::size_t i = 0; i < 3; ++i) {
        const double z = (a + b) / 2 + GAUSS_X[i] * (b - a) / 2;
        const double stress = cell.stress + cell.gamma * (z - cell.a);
        window_terms_[k][i] =
            GAUSS_W[i] * (b - a) / 2 * api_resistance(cell.soil, stress, &sand_table_).qb;
      }
    }
  }
  double total = 0.0;
  // A window starting exactly on an edge begins with the cell below it.
  for (std::size_t k = clamp_index(count_at_most(edges, low), cells.size()); k < cells.size();
       ++k) {
    const double cell_a = edges[k], cell_b = edges[k + 1];
    if (cell_a >= high) break;
    const double a = std::max(low, cell_a);
    const double b = std::min(high, cell_b);
    if (b <= a) continue;
    if (a == cell_a && b == cell_b) {
      // Every following cell whose bottom stays within the window is whole
      // too: add their terms in one run, in the same order.
      const auto beyond =
          std::upper_bound(edges.begin() + static_cast<std::ptrdiff_t>(k) + 1, edges.end(), high);
      // `beyond` is the first edge deeper than the window, so the last whole cell starts two edges
      // earlier. With edges 0, 1, 2, 3, 4 and high 3.5, `beyond` is index 4 and `last` is cell 2,
      // from 2 to 3 m.
      const std::size_t last = static_cast<std::size_t>(beyond - edges.begin()) - 2;
      for (std::size_t j = k; j <= last; ++j) {
        const std::array<double, 3>& terms = window_terms_[j];
        total += terms[0];
        total += terms[1];
        total += terms[2];
      }
      // The loop increment then moves on to the partly covered cell, if there is one.
      k = last;
      continue;
    }
    const ApiCell& cell = cells[k];
    for (std::size_t i = 0; i < 3; ++i) {
      const double z = (a + b) / 2 + GAUSS_X[i] * (b - a) / 2;
      const double stress = cell.stress + cell.gamma * (z - cell.a);
      total += GAUSS_W[i] * (b - a) / 2 * api_resistance(cell.soil, stress, &sand_table_).qb;
    }
  }
  // The whole window divides: soil outside it counts as zero.
  return total / (2 * radius);
}

// `previous` must be the state at the top edge of this cell. `end` may lie inside the cell, so
// friction at the toe is worked out afresh instead of read from `cell.fs`.
ApiState ApiGrid::advance(std::size_t index, double end, const ApiState& previous) const {
  const ApiCell& cell = cells[index];
  const double a = cell.a;
  const double cos = profile.cos;
  const double ds = (end - a) / cos;
  const Section sec = profile.section(profile.free + (a + end) / 2 / cos);
  const double tip_stress = cell.stress + cell.gamma * (end - a);
  const double fs_tip = api_resistance(cell.soil, tip_stress, &sand_table_).fs;
  const double fs_top = unit_friction(index);
  // The start depth is not an edge, so a cell straddling it ramps up from zero. With end friction
  // 40 kPa, ds 0.5 m and perimeter 2 m, it adds (0 + 40) / 2 * 0.5 * 2 = 20 kN.
  const double left = a >= shaft_start_ - ON_BOUNDARY ? fs_top : 0.0;
  const double right = end >= shaft_start_ - ON_BOUNDARY ? fs_tip : 0.0;
  const double increment = (left + right) / 2 * ds * sec.perimeter;

  ApiState state;
  state.shaft = previous.shaft + increment;
  state.design = previous.design + increment * lrfd_factor(profile, end, ResistanceKind::shaft);

  const Section& toe = profile.toe_section(profile.free + end / cos);
  const double qb = pressure(end);
  const TipCondition mode = profile.options.tip;
  if (!is_open(profile) || mode == TipCondition::open_plugged ||
      mode == TipCondition::open_unplugged) {
    state.tip =
        qb * (mode == TipCondition::open_unplugged && is_open(profile) ? toe.annulus : toe.base);
    state.plug_length = previous.plug_length;
    state.internal = previous.internal;
    state.entered = previous.entered;
    return state;
  }

  // Automatic plug.
  const SoilState& soil = cell.soil;
  double fi;
  if (soil.family == SoilFamily::clay) {
    fi = api_alpha(soil.su, tip_stress) * soil.su_remolded;
  } else {
    const double mean_stress = (cell.stress + tip_stress) / 2;
    // Without the table limit only the layer's own limit caps the plug
    // friction. Rock and user-defined layers are their limits: lifting a
    // blank one would make the plug friction infinite.
    const bool lift = !internal_table_limit && soil.shaft_limit == 0 &&
                      soil.family != SoilFamily::rock && soil.family != SoilFamily::user_defined;
    if (lift) {
      SoilState unlimited = soil;
      unlimited.shaft_limit = std::numeric_limits<double>::infinity();
      fi = api_resistance(unlimited, mean_stress).fs;
    } else {
      fi = api_resistance(soil, mean_stress).fs;
    }
  }
  const double whole = fi * ds * std::numbers::pi * toe.inner;
  // Inner friction still missing before the toe bears on its full base. With qb 1000 kPa, base 0.5
  // m2, annulus 0.1 m2 and 380 kN already present, 20 kN is needed.
  const double needed = std::max(0.0, qb * (toe.base - toe.annulus) - previous.internal);
  // Share of the step that enters as plug. If the whole step could give 50 kN, e is 0.4 and a 0.5
  // m step adds 0.2 m of plug. Soil without inner friction enters fully.
  const double e = whole > 0 ? std::min(1.0, needed / whole) : 1.0;
  state.plug_length = previous.plug_length + ds * e;
  if (!shoe_length) {
    state.internal = previous.internal + whole * e;
  } else {
    // With a shoe, only friction within its length from the toe counts, so `internal` is summed
    // anew and can fall as weaker soil enters.
    state.entered = trim(previous.entered);
    state.entered.emplace_back(ds * e, whole * e);
    state.internal = within_shoe(state.entered);
  }
  state.tip = std::min(qb * toe.base, qb * toe.annulus + state.internal);
  return state;
}

// Keeps the newest pieces, stored last, until they cover the shoe. Older ones can be dropped since
// later pieces only push them further from the toe. The piece crossing the shoe's end stays whole;
// `within_shoe` takes its share.
std::vector<std::pair<double, double>> ApiGrid::trim(
    const std::vector<std::pair<double, double>>& entered) const {
  const double shoe = shoe_length.value_or(0.0);
  double room = shoe;
  std::size_t count = 0;
  for (auto it = entered.rbegin(); it != entered.rend(); ++it) {
    ++count;
    room -= it->first;
    if (room <= ROUND_OFF) break;
  }
  return {entered.end() - static_cast<std::ptrdiff_t>(count), entered.end()};
}

// Sums from the toe upwards. For a 1.0 m shoe and three pieces of 0.4 m and 10 kN, it takes 10 +
// 10 + 5 = 25 kN.
double ApiGrid::within_shoe(const std::vector<std::pair<double, double>>& entered) const {
  double room = shoe_length.value_or(0.0);
  double total = 0.0;
  for (auto it = entered.rbegin(); it != entered.rend(); ++it) {
    if (room <= ROUND_OFF) break;
    const double take = std::min(it->first, room);
    // A step that needed no more friction leaves a piece of zero length, which would otherwise
    // divide zero by zero.
    total += it->first != 0 ? it->second * take / it->first : 0.0;
    room -= take;
  }
  return total;
}

ApiState ApiGrid::at(double length) {
  const double depth = round12(std::max(0.0, (length - profile.free) * profile.cos));
  if (depth == 0 || cells.empty()) return states_.front();
  // Stored states end on edges only, so results do not depend on the order in which lengths are
  // queried.
  while (built_ < cells.size() && cells[built_].b <= depth + ON_BOUNDARY) {
    check_cancel(cancel);
    states_.push_back(advance(built_, cells[built_].b, states_[built_]));
    ++built_;
  }
  const std::size_t below = count_below(edges, depth);
  // The count of shallower edges is also the index of an edge equal to the depth.
  if (below <= built_ && below < edges.size() && edges[below] == depth) return states_[below];
  const std::size_t k = clamp_index(count_at_most(edges, depth), cells.size());
  // A depth between edges gets a temporary state that is not stored.
  return advance(k, depth, states_[k]);
}

// Built on first use and then shared through the run. The Revised Lambda grid passes false for the
// table limit, which changes plug friction only.
ApiGrid& api_grid(CapacityRun& run, Method method) {
  const bool lambda = method == Method::revised_lambda;
  std::unique_ptr<ApiGrid>& grid = lambda ? run.capacity.lambda_grid : run.capacity.api_grid;
  if (!grid) grid = std::make_unique<ApiGrid>(run.profile, run.cancel, !lambda);
  return *grid;
}

}  // namespace tarvex::engine
