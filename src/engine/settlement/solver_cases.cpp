// The head-load search and the load cases with the load-settlement curve.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <exception>
#include <limits>
#include <optional>
#include <string>

#include "base/errors.h"
#include "engine/settlement/solver.h"

namespace tarvex::engine {

namespace {

// m, the smallest trial tip movement of the bracket search: far below any
// movement that matters, the start of its geometric series.
constexpr double FIRST_TRIAL_MOVEMENT = 1e-10;

// Raised by the evaluation the moment the force criterion is met; never
// leaves at_load.
struct Converged {
  double root;
};

// Brent's bracketing root search on [xa, xb] (the classic form: inverse
// quadratic or secant steps, bisection when they stray). Evaluates both ends,
// then one point per iteration. Returns the root, or nothing with `failure`
// set when the bracket has no sign change or the cap is reached.
template <class F>
std::optional<double> brent(F&& f, double xa, double xb, double xtol, double rtol,
                            long long max_iterations, std::string& failure, double& last) {
  double xpre = xa, xcur = xb, xblk = 0.0;
  double fpre = f(xpre), fcur = f(xcur), fblk = 0.0;
  double spre = 0.0, scur = 0.0;
  if (fpre == 0.0) return xpre;
  if (fcur == 0.0) return xcur;
  if (std::signbit(fpre) == std::signbit(fcur)) {
    failure = "the head load does not change sign across the bracket";
    return std::nullopt;
  }
  for (long long i = 0; i < max_iterations; ++i) {
    if (fpre != 0.0 && fcur != 0.0 && std::signbit(fpre) != std::signbit(fcur)) {
      xblk = xpre;
      fblk = fpre;
      spre = scur = xcur - xpre;
    }
    if (std::fabs(fblk) < std::fabs(fcur)) {
      xpre = xcur;
      xcur = xblk;
      xblk = xpre;
      fpre = fcur;
      fcur = fblk;
      fblk = fpre;
    }
    const double delta = (xtol + rtol * std::fabs(xcur)) / 2;
    const double sbis = (xblk - xcur) / 2;
    if (fcur == 0.0 || std::fabs(sbis) < delta) return xcur;
    if (std::fabs(spre) > delta && std::fabs(fcur) < std::fabs(fpre)) {
      double stry;
      if (xpre == xblk) {
        stry = -fcur * (xcur - xpre) / (fcur - fpre);
      } else {
        const double dpre = (fpre - fcur) / (xpre - xcur);
        const double dblk = (fblk - fcur) / (xblk - xcur);
        stry = -fcur * (fblk * dblk - fpre * dpre) / (dblk * dpre * (fblk - fpre));
      }
      if (2 * std::fabs(stry) < std::min(std::fabs(spre), 3 * std::fabs(sbis) - delta)) {
        spre = scur;
        scur = stry;
      } else {
        spre = sbis;
        scur = sbis;
      }
    } else {
      spre = sbis;
      scur = sbis;
    }
    xpre = xcur;
    fpre = fcur;
    if (std::fabs(scur) > delta) xcur += scur;
    else xcur += sbis > 0 ? delta : -delta;
    fcur = f(xcur);
  }
  failure = "the bracket was still open";
  last = xcur;
  return std::nullopt;
}

// start * (end / start)^(k / (count - 1)), k = 0 .. count - 1, both ends exact.
void add_geometric(std::vector<double>& out, double start, double end, int count) {
  for (int k = 0; k < count; ++k) {
    if (k == 0) out.push_back(start);
    else if (k == count - 1) out.push_back(end);
    else out.push_back(start * std::pow(end / start, static_cast<double>(k) / (count - 1)));
  }
}

// start + (end - start) * k / (count - 1), k = 0 .. count - 1, both ends exact.
void add_even(std::vector<double>& out, double start, double end, int count) {
  for (int k = 0; k < count; ++k)
    out.push_back(k == count - 1 ? end : start + (end - start) * k / (count - 1));
}

}  // namespace

Solution AxialSolver::summary_at(double movement, KnownTips* known) const {
  if (known == nullptr) return at_tip(movement, false);
  const std::uint64_t key = std::bit_cast<std::uint64_t>(movement);
  if (const auto it = known->find(key); it != known->end()) {
    check_cancel(cancel_);
    Solution out;
    out.head_load = it->second.head_load;
    out.head_movement = it->second.head_movement;
    out.tip_load = it->second.tip_load;
    out.tip_movement = movement;
    return out;
  }
  Solution out = at_tip(movement, false);
  known->emplace(key, TipSummary{out.head_load, out.head_movement, out.tip_load});
  return out;
}

Solution AxialSolver::at_load(double target) const { return at_load(target, nullptr, nullptr); }

Solution AxialSolver::at_load(double target, KnownTips* known, KnownBranches* branches) const {
  const SolverOptions& settings = profile_.options.solver;
  // The engine checks keep it a whole number from 1 to 10000.
  const double cap = settings.max_iterations;
  const long long max_iterations = cap >= 1.0 ? static_cast<long long>(std::min(cap, 1e9)) : 0;
  const double tolerance = settings.tolerance;
  const double allowed = tolerance * std::max(1.0, std::fabs(target));
  const double sense = target < 0.0 ? -1.0 : 1.0;

  struct Best {
    double w;
    double f;
  };
  std::optional<Best> best;
  double peak_load = 0.0;
  double peak_w = 0.0;

  auto residual = [&](double w) {
    const double load = summary_at(w, known).head_load;
    const double value = load - target;
    if (sense * load > sense * peak_load) {
      peak_load = load;
      peak_w = w;
    }
    if (!best || std::fabs(value) < std::fabs(best->f)) best = Best{w, value};
    if (std::fabs(value) <= allowed) throw Converged{w};
    return value;
  };
  auto full = [&](double w, long long iterations) {
    Solution s = at_tip(w, true);
    s.iterations = iterations;
    return s;
  };

  double f0;
  try {
    f0 = residual(0.0);
  } catch (const Converged&) {
    f0 = 0.0;
  }
  if (std::fabs(f0) <= allowed) return full(0.0, 0);
  const double direction = f0 > 0.0 ? -1.0 : 1.0;

  // Farthest candidate: the toe diameter, the curves' ends and the downdrag reach.
  double limit = profile_.sections.empty() ? 0.0 : 5.0 * profile_.sections.back().diameter;
  limit = std::max(limit, tip_curve_.x().back());
  double soil_reach = 0.0;
  for (const Element& e : elements_) {
    limit = std::max(limit, e.curve.x().back());
    soil_reach = std::max(soil_reach, std::fabs(e.soil));
  }
  limit = std::max(limit, 2.0 * soil_reach);

  std::vector<double> candidates;
  candidates.reserve(240 + tip_curve_.size());
  add_geometric(candidates, FIRST_TRIAL_MOVEMENT, limit, 240);
  candidates.insert(candidates.end(), tip_curve_.x().begin() + 1, tip_curve_.x().end());
  std::sort(candidates.begin(), candidates.end());
  candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());

  double previous = 0.0;
  double trial = 0.0;
  bool bracketed = false;
  if (const std::optional<std::size_t> k =
          first_crossing(candidates, direction, target, allowed, f0, known, branches)) {
    trial = direction * candidates[*k];
    if (*k > 0) previous = direction * candidates[*k - 1];
    try {
      (void)residual(trial);
    } catch (const Converged&) {
      return full(trial, 0);
    }
    bracketed = true;
  } else {
    // No trial stops the scan: walk them all in order for the peak the
    // message names.
    double prev_f = f0;
    for (double s : candidates) {
      trial = direction * s;
      double value;
      try {
        value = residual(trial);
      } catch (const Converged&) {
        return full(trial, 0);
      }
      if (value * prev_f <= 0.0) {
        bracketed = true;
        break;
      }
      previous = trial;
      prev_f = value;
    }
  }
  if (!bracketed) {
    const double reached = sense * peak_load;
    if (reached > 0.0 && reached < std::fabs(target))
      throw AnalysisError("No equilibrium found for " + load_text(target) +
                          " on the first loading branch: the computed response of the pile "
                          "reaches at most " +
                          shown(reached, "force") + " (tip movement " +
                          shown(std::fabs(peak_w), "movement") +
                          "), so the load exceeds its axial resistance.");
    throw AnalysisError("No equilibrium found for " + load_text(target) +
                        " on the first loading branch");
  }

  const double a = std::min(previous, trial);
  const double b = std::max(previous, trial);
  long long calls = 0;
  auto counted = [&](double w) {
    ++calls;
    return residual(w);
  };
  best.reset();
  const std::string not_converged = "Head-load solution did not converge within " +
                                    std::to_string(max_iterations) + " iterations: ";
  std::optional<double> found;
  std::string failure;
  double last = std::numeric_limits<double>::quiet_NaN();
  try {
    found = brent(counted, a, b, TOE_MOVEMENT_FLOOR, 4 * std::numeric_limits<double>::epsilon(),
                  max_iterations, failure, last);
  } catch (const Converged& c) {
    found = c.root;
  } catch (const AnalysisError& e) {
    throw AnalysisError(not_converged + e.what(), std::current_exception());
  }
  if (!found)
    throw AnalysisError(not_converged + failure +
                        (std::isnan(last) ? "" : "; last tip movement " + shown(last, "movement")));
  const double root = best ? best->w : *found;

  Solution out = full(root, std::max(0LL, calls - 2));
  const double error = std::fabs(out.head_load - target);
  if (error > allowed)
    throw AnalysisError("Head-load force tolerance was not met: |P - target| = " +
                        shown(error, "force") + " > " + shown(allowed, "force") +
                        " at tip movement " + shown(root, "movement") + " (" + load_text(target) +
                        "). The load-movement response is too steep to resolve at this load; "
                        "review very stiff transfer curves or a very low pile modulus.");
  return out;
}

std::optional<std::size_t> AxialSolver::first_crossing(const std::vector<double>& candidates,
                                                       double direction, double target,
                                                       double allowed, double f0, KnownTips* known,
                                                       KnownBranches* branches) const {
  // The plain scan: a trial stops it when its residual meets the tolerance or
  // its product with the previous residual is not positive.
  const std::size_t count = candidates.size();
  auto stops = [&](double value, double previous) {
    return std::fabs(value) <= allowed || value * previous <= 0.0;
  };
  // Residuals beyond the tolerance have products far from underflow only
  // above this; below it every trial is shot.
  if (!ordered_ || !(allowed > 1e-150)) {
    double previous = f0;
    for (std::size_t k = 0; k < count; ++k) {
      const double value = summary_at(direction * candidates[k], known).head_load - target;
      if (stops(value, previous)) return k;
      previous = value;
    }
    return std::nullopt;
  }

  // Between two movements whose every spring and the toe take the same branch,
  // each on a rising segment, every step of the shot is a rounded sum,
  // product or quotient that cannot fall as the movement grows, so every
  // residual between lies between the two. When both lie beyond the tolerance
  // on the side of f0, no trial between them stops the scan, and they are
  // skipped unshot.
  const std::size_t m = elements_.size() + 1;
  std::vector<std::uint64_t> low_regimes(m);
  std::vector<std::uint64_t> probe_regimes(m);
  bool low_rising = false;
  bool probe_rising = false;
  constexpr std::size_t LANES = 4;
  // Kept branches are bounded: 2 MB however long the pile or many the cases.
  constexpr std::size_t MAX_KEPT = std::size_t{1} << 18;
  auto shot = [&](double w, std::vector<std::uint64_t>& regimes, bool& rising) {
    const std::uint64_t key = std::bit_cast<std::uint64_t>(w);
    if (branches != nullptr && known != nullptr) {
      if (const auto it = branches->shots.find(key); it != branches->shots.end()) {
        std::copy(it->second.regimes.begin(), it->second.regimes.end(), regimes.begin());
        rising = it->second.rising;
        return summary_at(w, known).head_load - target;
      }
    }
    const Solution s = shoot<false>(w, regimes.data(), &rising);
    if (known != nullptr) {
      known->emplace(key, TipSummary{s.head_load, s.head_movement, s.tip_load});
      if (branches != nullptr && branches->kept + m <= MAX_KEPT) {
        branches->shots.emplace(key, Branches{regimes, rising});
        branches->kept += m;
      }
    }
    return s.head_load - target;
  };
  (void)shot(0.0, low_regimes, low_rising);
  bool low_known = true;  // low_regimes belong to the trial `low`
  std::size_t low = 0;    // one past the last trial known not to stop the scan
  double low_value = f0;
  std::size_t step = 1;
  while (low < count) {
    const std::size_t k = low_known ? std::min(low + step, count) - 1 : low;
    const double w = direction * candidates[k];
    if (k == low && low_known && !low_rising && known != nullptr) {
      // No stretch can be skipped from here: shoot the trials the scan in
      // order comes to next four abreast, then read them in order. Those
      // that turn non-finite stay unshot, for the scan to fail on in order.
      std::size_t group[LANES];
      std::size_t lanes = 0;
      for (std::size_t j = low; j < count && j < low + 2 * LANES; ++j) {
        const double wj = direction * candidates[j];
        if (known->contains(std::bit_cast<std::uint64_t>(wj))) continue;
        group[lanes++] = j;
        if (lanes < LANES) continue;
        double movements[LANES];
        TipSummary shots[LANES];
        bool failed[LANES];
        for (std::size_t i = 0; i < LANES; ++i) movements[i] = direction * candidates[group[i]];
        summaries<LANES>(movements, shots, failed);
        for (std::size_t i = 0; i < LANES; ++i)
          if (!failed[i]) known->emplace(std::bit_cast<std::uint64_t>(movements[i]), shots[i]);
        lanes = 0;
      }
      low_known = false;
      continue;
    }
    if (k == low) {
      // The next trial in order: read it when it was shot before.
      double value;
      bool same = false;
      const std::uint64_t key = std::bit_cast<std::uint64_t>(w);
      if (known != nullptr && known->contains(key) &&
          (branches == nullptr || !branches->shots.contains(key))) {
        value = summary_at(w, known).head_load - target;
        low_known = false;
      } else {
        value = shot(w, probe_regimes, probe_rising);
        same = low_known && probe_rising == low_rising && probe_regimes == low_regimes;
        std::swap(low_regimes, probe_regimes);
        low_rising = probe_rising;
        low_known = true;
      }
      if (stops(value, low_value)) return k;
      low = k + 1;
      low_value = value;
      step = same ? 2 * step : 1;
      continue;
    }
    // A trial ahead that cannot be shot only says nothing: the scan in order
    // may stop before it.
    double value = std::numeric_limits<double>::quiet_NaN();
    try {
      value = shot(w, probe_regimes, probe_rising);
    } catch (const AnalysisError&) {
    }
    if (low_rising && std::fabs(value) > allowed && value * low_value > 0.0 &&
        probe_regimes == low_regimes) {
      low = k + 1;
      low_value = value;
      step *= 2;
    } else {
      step = std::max<std::size_t>(1, (k + 1 - low) / 2);
    }
  }
  return std::nullopt;
}

std::pair<std::vector<CaseRecord>, std::vector<Solution>> AxialSolver::solve_cases(
    const ProgressFn& progress) const {
  const LoadingOptions& loading = profile_.options.loading;
  const double sign = loading.direction == LoadDirection::uplift ? -1.0 : 1.0;
  const bool head_control = loading.control == LoadControl::head_load;

  KnownTips known;
  KnownBranches branches;
  std::vector<CaseRecord> cases;
  const std::vector<LoadCase>& loads = profile_.loads;
  const std::size_t n = loads.size();
  cases.reserve(n);
  for (std::size_t i = 0; i < n; ++i) {
    const LoadCase& row = loads[i];
    check_cancel(cancel_);
    if (progress)
      progress("Load case " + std::to_string(i + 1) + "/" + std::to_string(n) + ": " + row.name);
    CaseRecord record;
    if (head_control) {
      static_cast<Solution&>(record) = at_load(sign * row.load, &known, &branches);
    } else {
      static_cast<Solution&>(record) = at_tip(sign * row.tip_movement, true);
      record.iterations = 0;
    }
    record.name = row.name;
    record.control = std::string(load_control_name(loading.control));
    record.target = sign * (head_control ? row.load : row.tip_movement);
    record.control_error =
        head_control ? record.head_load - record.target : record.tip_movement - record.target;
    cases.push_back(std::move(record));
  }

  if (progress) progress("Load-settlement curve");
  double low = 0.0;
  double high = 0.0;
  for (const CaseRecord& c : cases) {
    low = std::min(low, c.tip_movement);
    high = std::max(high, c.tip_movement);
  }
  std::vector<double> steps;
  for (double movement : profile_.output_movements) steps.push_back(sign * movement);

  std::vector<double> knots;
  for (const CaseRecord& c : cases) knots.push_back(c.tip_movement);
  add_even(knots, low, high, 51);
  knots.insert(knots.end(), steps.begin(), steps.end());

  // Beyond the cases, out to the farthest output movement of each side.
  auto extend = [&](double edge, bool upper) {
    std::optional<double> end;
    for (double s : steps) {
      if (upper ? !(s > edge) : !(s < edge)) continue;
      if (!end || std::fabs(s) > std::fabs(*end)) end = s;
    }
    if (!end) return;
    const double start = std::fabs(edge) > 1e-4 * std::fabs(*end)
                             ? edge
                             : std::copysign(1e-4 * std::fabs(*end), *end);
    add_geometric(knots, start, *end, 31);
    add_even(knots, edge, *end, 11);
  };
  extend(high, true);
  extend(low, false);

  std::sort(knots.begin(), knots.end());
  knots.erase(std::unique(knots.begin(), knots.end()), knots.end());
  // The knots not shot yet go four abreast.
  std::vector<Solution> curve(knots.size());
  std::vector<std::size_t> fresh;
  for (std::size_t i = 0; i < knots.size(); ++i) {
    if (known.contains(std::bit_cast<std::uint64_t>(knots[i])))
      curve[i] = summary_at(knots[i], &known);
    else fresh.push_back(i);
  }
  constexpr std::size_t LANES = 4;
  std::size_t done = 0;
  for (; done + LANES <= fresh.size(); done += LANES) {
    double movements[LANES];
    TipSummary shot[LANES];
    for (std::size_t i = 0; i < LANES; ++i) movements[i] = knots[fresh[done + i]];
    summaries<LANES>(movements, shot);
    for (std::size_t i = 0; i < LANES; ++i) {
      Solution& s = curve[fresh[done + i]];
      s.head_load = shot[i].head_load;
      s.head_movement = shot[i].head_movement;
      s.tip_load = shot[i].tip_load;
      s.tip_movement = movements[i];
    }
  }
  for (; done < fresh.size(); ++done) curve[fresh[done]] = at_tip(knots[fresh[done]], false);
  return {std::move(cases), std::move(curve)};
}

}  // namespace tarvex::engine
