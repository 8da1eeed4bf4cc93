/*
 * Computes the equilibrium of an axially loaded pile for a given tip movement and turns the
 * results into JSON records. The AxialSolver constructor cuts the profile's mesh into elements,
 * halving stiff intervals through add, then flattens each element into a Spring that points into
 * elements_ and spring_tables_. shoot and summaries walk springs_ from the toe up, and advance
 * hands movement and force from one element to the next. With details, shoot also gathers rows,
 * checks the force balance and finds neutral depths. For output, take_json hands the row vectors
 * to a RowArrays, while built_json does so on a copy.
 */
#include "engine/settlement/solver.h"
#include "engine/profile/record_keys.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <span>

#include "base/json_append.h"
#include "base/json_dismantle.h"
#include "base/numtext.h"
#include "model/messages.h"
#include "model/units.h"

namespace tarvex::engine {

// ---------------------------------------------------------------- records

namespace {

Json node_json(const NodeRow& n) {
  Json row = Json::object();
  const base::DismantleOnUnwind guard_row(row);
  // The room matches the four members appended below, so no append has to regrow the object.
  row.get_ref<Json::object_t&>().reserve(4);
  base::append_member(row, keys::DISTANCE, n.distance);
  base::append_member(row, keys::DEPTH, n.depth);
  base::append_member(row, keys::MOVEMENT, n.movement);
  base::append_member(row, keys::FORCE, n.force);
  return row;
}

Json element_json(const ElementRow& e) {
  Json row = Json::object();
  const base::DismantleOnUnwind guard_row(row);
  row.get_ref<Json::object_t&>().reserve(9);
  base::append_member(row, keys::DISTANCE, e.distance);
  base::append_member(row, keys::DEPTH, e.depth);
  base::append_member(row, keys::MOVEMENT, e.movement);
  base::append_member(row, keys::SOIL_MOVEMENT, e.soil_movement);
  base::append_member(row, keys::RELATIVE, e.relative);
  base::append_member(row, keys::SHAFT_STRESS, e.shaft_stress);
  base::append_member(row, keys::SHAFT_FORCE, e.shaft_force);
  base::append_member(row, keys::WEIGHT, e.weight);
  base::append_member(row, keys::STRAIN, e.strain);
  return row;
}

// The first NaN or infinity of a row in its record's key order.
const char* node_non_finite(const NodeRow& n) {
  for (double x : {n.distance, n.depth, n.movement, n.force})
    if (const char* found = base::non_finite_name(x)) return found;
  return nullptr;
}

// Has to list the fields in the order element_json appends them, or the name returned would not
// belong to the first bad value of the record.
const char* element_non_finite(const ElementRow& e) {
  for (double x : {e.distance, e.depth, e.movement, e.soil_movement, e.relative, e.shaft_stress,
                   e.shaft_force, e.weight, e.strain})
    if (const char* found = base::non_finite_name(x)) return found;
  return nullptr;
}

// The record a taker of rows makes, with its rows built in (copies of the
// rows are taken, the solution itself is left as it is).
template <class Record>
Json built_json(const Record& solution) {
  // take_json empties the row vectors of the object it is called on, so it runs on a copy and
  // json() can stay const.
  Record copy = solution;
  base::RowArrays kept;
  Json out = copy.take_json(kept);
  const base::DismantleOnUnwind guard_out(out);
  // Until this call out holds only placeholders for the rows, so kept has to live until they are
  // built in.
  kept.build(out);
  return out;
}

}  // namespace

// A load case of many elements, times many cases, is where memory runs out:
// every value is guarded or filled in place (see base/json_dismantle.h).
Json Solution::take_json(base::RowArrays& kept) {
  // At most 13 keys are set here: four for the summary, eight with details and one for iterations.
  // CaseRecord adds four more, which makes the 17 reserved.
  Json out = Json::object();
  const base::DismantleOnUnwind guard_out(out);
  // Room for every key, with those a load case or a sweep step adds: growing
  // an ordered object copies its members, the row arrays with them.
  out.get_ref<Json::object_t&>().reserve(17);
  out[keys::HEAD_LOAD] = head_load;
  out[keys::HEAD_MOVEMENT] = head_movement;
  out[keys::TIP_LOAD] = tip_load;
  out[keys::TIP_MOVEMENT] = tip_movement;
  if (details) {
    out[keys::NODES] = kept.keep(std::move(nodes), &node_json, &node_non_finite);
    // The standard leaves a moved-from vector's content unspecified; clearing it makes the
    // promised empty state certain.
    nodes.clear();
    out[keys::ELEMENTS] = kept.keep(std::move(elements), &element_json, &element_non_finite);
    elements.clear();
    out[keys::BALANCE_ERROR] = balance_error;
    out[keys::SHAFT_FORCE] = shaft_force;
    out[keys::WEIGHT] = weight;
    out[keys::MAX_FORCE] = max_force;
    out[keys::MAX_ABS_FORCE] = max_abs_force;
    out[keys::NEUTRAL_DEPTHS] = neutral_depths;
  }
  if (iterations) out[keys::ITERATIONS] = *iterations;
  return out;
}

Json Solution::json() const { return built_json(*this); }

Json CaseRecord::take_json(base::RowArrays& kept) {
  Json out = Solution::take_json(kept);
  // The guard inside Solution::take_json ended with that call, so the keys added here need their
  // own.
  const base::DismantleOnUnwind guard_out(out);
  out[keys::NAME] = name;
  out[keys::CONTROL] = control;
  out[keys::TARGET] = target;
  out[keys::CONTROL_ERROR] = control_error;
  return out;
}

// Not inherited from Solution: built_json works on the static type, so the base version would
// slice the copy and lose the name, control, target and control error.
Json CaseRecord::json() const { return built_json(*this); }

// ---------------------------------------------------------------- elements

AxialSolver::AxialSolver(const Profile& profile, const ShaftCurveFn& shaft, Curve tip_curve,
                         CancelFn cancel)
    : profile_(profile), cancel_(std::move(cancel)), tip_curve_(std::move(tip_curve)) {
  const std::vector<double> nodes = profile_.mesh();
  // The test i + 1 < size() also copes with an empty mesh, where size() - 1 would wrap around.
  for (std::size_t i = 0; i + 1 < nodes.size(); ++i) add(nodes[i], nodes[i + 1], shaft);

  // Each curve's closed-form midpoint constants, made once here instead of
  // on every shot: the mapped points, then each segment's offset and divisor.
  std::size_t table_size = 0;
  // A curve of n points needs n mapped values, n - 1 offsets and n - 1 divisors: 5 points take 5 +
  // 4 + 4 = 13 doubles.
  for (const Element& e : elements_) table_size += 3 * e.curve.size() - 2;
  // Sized once before any pointer into it is taken; growing it later would leave the springs
  // pointing at freed memory.
  spring_tables_.resize(table_size);
  double* table = spring_tables_.data();
  bool ordered = true;
  springs_.reserve(elements_.size());
  // Reversed, because a shot starts at the toe while elements_ runs from the head down.
  for (auto it = elements_.rbegin(); it != elements_.rend(); ++it) {
    const Element& e = *it;
    const double length = e.end - e.start;
    const double c = e.perimeter * length * length / (4 * e.ea);
    const std::size_t n = e.curve.size();
    const double* xs = e.curve.x().data();
    const double* ys = e.curve.y().data();
    const double* slopes = e.curve.slopes().data();
    double* mapped = table;
    double* offset = mapped + n;
    double* divisor = offset + (n - 1);
    table = divisor + (n - 1);
    // On a segment the midpoint equation y - c * t(y) = rhs is linear, so y = (rhs + offset) /
    // divisor. For c = 0.00002 and a first segment from (0, 0) to (0.01, 50), the slope is 5000,
    // the mapped end 0.009 and the divisor 0.9; rhs 0.0045 then gives y = 0.005 and t = 25.
    for (std::size_t i = 0; i < n; ++i) mapped[i] = xs[i] - c * ys[i];
    for (std::size_t j = 0; j + 1 < n; ++j) {
      offset[j] = c * (ys[j] - slopes[j] * xs[j]);
      divisor[j] = 1.0 - c * slopes[j];
      ordered = ordered && divisor[j] > 0.0 && mapped[j] <= mapped[j + 1];
    }
    // A NaN fails these comparisons, and an infinite factor makes the product infinite or NaN, so
    // either clears the flag. first_crossing then scans every trial instead of skipping stretches.
    ordered = ordered && length > 0.0 && 2 * e.ea > 0.0 && e.perimeter >= 0.0 && c >= 0.0 &&
              std::isfinite(length * c * e.ea * e.perimeter);
    // Built only after the last add: the springs keep pointers to the elements and their curve
    // data, and a growing elements_ would move the elements away.
    springs_.push_back(Spring{length, c, 2 * e.ea, e.weight * length * length / (4 * e.ea),
                              e.perimeter, e.weight, e.soil, mapped[n - 1], c * ys[n - 1], n, xs,
                              ys, slopes, mapped, offset, divisor, &e.curve});
  }
  ordered_ = ordered;
}

// Adds the interval [a, b] as one element, or halves it until its spring is soft enough. The upper
// half goes first, so elements_ stays in head-to-toe order, which shoot relies on when it pairs
// springs with elements.
void AxialSolver::add(double a, double b, const ShaftCurveFn& shaft) {
  check_cancel(cancel_);
  const double mid = (a + b) / 2;
  const double depth = (mid - profile_.free) * profile_.cos;
  const Section sec = profile_.section(mid);
  Curve curve = shaft(depth);
  const double ea = sec.ea_at(mid);
  const double coefficient = sec.perimeter * (b - a) * (b - a) / (4 * ea);
  // The limit of 0.5 keeps the divisor 1 - c * slope well above zero. The coefficient grows with
  // the length squared, so with equal section and curve a product of 0.8 falls to 0.2 in each
  // half. A falling curve counts as zero, since its divisor is above 1 anyway.
  if (coefficient * std::max(0.0, curve.max_slope()) >= 0.5) {
    // Ends the recursion for a spring that no halving can soften. The element count is looked at
    // only when a split is due, so it does not cap the mesh itself.
    if (b - a < 1e-6 || elements_.size() > 20000)
      throw AnalysisError("Shaft spring is too stiff; review curve units and pile EA");
    refined_ = true;
    add(a, mid, shaft);
    add(mid, b, shaft);
    return;
  }
  double soil = 0.0;
  if (profile_.options.downdrag && depth >= 0.0)
    soil = interp(std::span<const SettlementRow>(profile_.settlement), depth,
                  &SettlementRow::movement, 0.0) *
           profile_.cos;
  double weight = 0.0;
  if (profile_.options.capacity.include_weight) {
    const bool wet = profile_.options.water_enabled && depth >= profile_.options.water_depth;
    const bool closed = profile_.options.tip == TipCondition::closed;
    const double displaced = wet ? sec.displaced_area(mid, closed) : 0.0;
    // Can turn negative when the displaced water weighs more than the section; the element then
    // pulls upward in the force balance.
    weight = (sec.area * sec.weight - displaced * WATER_WEIGHT) * profile_.cos;
  }
  elements_.push_back(Element{a, b, depth, ea, sec.perimeter, std::move(curve), soil, weight});
}

// ---------------------------------------------------------------- shooting

[[gnu::always_inline]] inline void AxialSolver::advance(const Spring& e, Step& s) noexcept {
  const double w = s.w;
  const double force = s.force;
  const double length = e.length;
  // The midpoint movement is the mean of the two end movements. Putting the force balance into it
  // leaves the relative movement y on both sides, as y = rhs + c * t(y); rhs gathers what is known
  // before t is.
  const double rhs = w + force * length / e.two_ea - e.weight_term - e.soil;

  // The curve's relative_midpoint(rhs, c) and value_on(y, segment), on the
  // constants made beforehand.
  const double sign = rhs < 0.0 ? -1.0 : 1.0;
  // The resistance is odd in y, so the solution is found for the magnitude and the sign put back
  // afterwards.
  const double target = std::fabs(rhs);
  std::size_t segment;
  double y;
  if (target >= e.beyond) {
    segment = e.n - 1;
    y = sign * (target + e.c_last);
  } else {
    // Ends with lo as the number of mapped points not above target. With mapped points 0, 0.009
    // and 0.029, a target of 0.0045 gives lo = 1 and so segment 0.
    std::size_t lo = 0;
    std::size_t hi = e.n;
    while (lo < hi) {
      const std::size_t mid = lo + (hi - lo) / 2;
      if (e.mapped[mid] <= target) lo = mid + 1;
      else hi = mid;
    }
    segment = lo == 0 ? 0 : lo - 1;
    if (segment > e.n - 2) segment = e.n - 2;
    y = sign * (target + e.offset[segment]) / e.divisor[segment];
  }
  const double a = std::fabs(y);
  double t;
  bool searched = false;
  // Rounding can put y just outside the segment it was solved on. The curve then looks the value
  // up itself, and searched tells shoot that the resistance may come from another segment.
  if (segment + 1 < e.n && e.x[segment] <= a && a < e.x[segment + 1]) {
    const double r = e.slope[segment] * (a - e.x[segment]) + e.y[segment];
    t = y < 0.0 ? -r : r;
  } else {
    t = e.curve->value(y);
    searched = true;
  }
  // Going up, shaft resistance adds to the compression and self-weight takes from it: 100 kN
  // below, 25 kPa on a 2 m perimeter over 1 m and 5 kN/m of weight give 100 + 50 - 5 = 145 kN.
  const double force_top = force + t * e.perimeter * length - e.weight * length;
  s.w = w + (force + force_top) * length / e.two_ea;
  s.force = force_top;
  s.rhs = rhs;
  s.y = y;
  s.t = t;
  s.segment = segment;
  s.searched = searched;
}

template <std::size_t Lanes>
void AxialSolver::summaries(const double* movements, TipSummary* out, bool* failed) const {
  for (std::size_t i = 0; i < Lanes; ++i) check_cancel(cancel_);
  Step steps[Lanes];
  for (std::size_t i = 0; i < Lanes; ++i) {
    const double force = tip_curve_.value(movements[i], false);
    out[i].tip_load = force;
    steps[i] = Step{movements[i], force, 0.0, 0.0, 0.0, 0, false};
    if (failed != nullptr) failed[i] = false;
  }
  std::size_t k = 0;
  for (const Spring& e : springs_) {
    if (k % 128 == 0) check_cancel(cancel_);
    ++k;
    for (std::size_t i = 0; i < Lanes; ++i) {
      advance(e, steps[i]);
      // One test covers both values, since a NaN or infinity in either spoils the sum. A marked
      // lane is still carried on with the others, so its summary means nothing and the caller must
      // look at failed first.
      if (!std::isfinite(steps[i].w + steps[i].force)) {
        if (failed == nullptr) throw AnalysisError("Non-finite axial solution");
        failed[i] = true;
      }
    }
  }
  for (std::size_t i = 0; i < Lanes; ++i) {
    out[i].head_load = steps[i].force;
    out[i].head_movement = steps[i].w;
  }
}

// The template's body is visible only here, so solver_cases.cpp can link against it only through
// this instantiation; shoot<false> below needs the same.
template void AxialSolver::summaries<4>(const double*, TipSummary*, bool*) const;

Solution AxialSolver::at_tip(double movement, bool details) const {
  return details ? shoot<true>(movement) : shoot<false>(movement);
}

// When given, regimes must have room for elements_.size() + 1 entries: the toe's at 0, then the
// k-th spring from the toe at k. first_crossing compares two such lists to tell whether two
// movements took the same branches.
template <bool Details>
Solution AxialSolver::shoot(double movement, std::uint64_t* regimes, bool* rising) const {
  check_cancel(cancel_);
  double w = movement;
  double force = tip_curve_.value(w, false);
  Solution out;
  out.tip_load = force;
  out.tip_movement = movement;
  out.details = Details;
  if constexpr (Details) {
    out.nodes.reserve(elements_.size() + 1);
    out.elements.reserve(elements_.size());
    out.nodes.push_back(NodeRow{profile_.length, profile_.depth, w, force});
  }
  bool up = true;
  if (regimes != nullptr) {
    // The toe's branch: none at and below zero, flat past the last point,
    // else its segment.
    const std::span<const double> xs = tip_curve_.x();
    if (!(w > 0.0)) {
      regimes[0] = 0;
    } else if (!(w < xs.back())) {
      regimes[0] = 1;
    } else {
      // For toe points 0, 0.01 and 0.05 a movement of 0.02 gives j = 1 and the code 3; codes 0 and
      // 1 are taken by the two flat branches.
      const std::size_t j =
          static_cast<std::size_t>(std::upper_bound(xs.begin(), xs.end(), w) - xs.begin()) - 1;
      regimes[0] = 2 + j;
      up = tip_curve_.slopes()[j] >= 0.0;
    }
  }
  std::size_t k = 0;
  for (const Spring& e : springs_) {
    if (k % 128 == 0) check_cancel(cancel_);
    ++k;
    Step step{w, force, 0.0, 0.0, 0.0, 0, false};
    advance(e, step);
    const double rhs = step.rhs;
    const double y = step.y;
    const double t = step.t;
    const double length = e.length;
    const double force_top = step.force;
    const double w_top = step.w;
    if (!std::isfinite(w_top + force_top)) throw AnalysisError("Non-finite axial solution");
    if (regimes != nullptr) {
      const double a = std::fabs(y);
      const std::size_t segment = step.segment;
      std::size_t on = segment;
      if (step.searched)
        on = !(a < e.x[e.n - 1])
                 ? e.n - 1
                 : static_cast<std::size_t>(std::upper_bound(e.x, e.x + e.n, a) - e.x) - 1;
      // Packs the branch into one number: bit 0 for a negative y, bit 1 for a negative rhs, the
      // segment of the resistance from bit 2 and the segment of the midpoint solution from bit 33.
      regimes[k] = (static_cast<std::uint64_t>(segment) << 33) |
                   (static_cast<std::uint64_t>(on) << 2) | (rhs < 0.0 ? 2u : 0u) |
                   (y < 0.0 ? 1u : 0u);
      // The flat part past the last point counts as rising, because the resistance does not fall
      // there.
      up = up && (on == e.n - 1 || e.slope[on] >= 0.0);
    }
    if constexpr (Details) {
      // k was already raised for this spring, so the first one, k = 1, picks the last element, at
      // the toe.
      const Element& el = elements_[elements_.size() - k];
      out.elements.push_back(ElementRow{(el.start + el.end) / 2, el.depth, (w + w_top) / 2, el.soil,
                                        y, t, t * el.perimeter * length, el.weight * length,
                                        (force + force_top) / e.two_ea});
      out.nodes.push_back(
          NodeRow{el.start, (el.start - profile_.free) * profile_.cos, w_top, force_top});
    }
    w = w_top;
    force = force_top;
  }
  if (rising != nullptr) *rising = up;
  out.head_load = force;
  out.head_movement = w;
  if constexpr (!Details) return out;

  // The rows were gathered toe first. From here on the head must come first: neutral_depths
  // expects that order, and nodes.front() is read as the head.
  std::reverse(out.nodes.begin(), out.nodes.end());
  std::reverse(out.elements.begin(), out.elements.end());
  double weight_sum = 0.0;
  double shaft_sum = 0.0;
  double shaft_abs = 0.0;
  for (const ElementRow& r : out.elements) {
    weight_sum += r.weight;
    shaft_sum += r.shaft_force;
    shaft_abs += std::fabs(r.shaft_force);
  }
  const double balance = out.head_load + weight_sum - out.tip_load - shaft_sum;
  // Uses the sum of absolute shaft forces, as downdrag and resistance can cancel in the plain sum
  // and make the tolerance too tight. A scale of 1000 kN allows 0.00001 kN.
  const double scale =
      std::max({1.0, std::fabs(out.head_load), std::fabs(out.tip_load), shaft_abs});
  if (std::fabs(balance) > 1e-8 * scale) throw AnalysisError("Axial equilibrium failed");

  out.neutral_depths = neutral_depths(out.elements);
  out.balance_error = balance;
  out.shaft_force = shaft_sum;
  out.weight = weight_sum;
  // Starts from the head node instead of zero, so a pile in tension throughout reports a negative
  // maximum.
  out.max_force = out.nodes.front().force;
  out.max_abs_force = std::fabs(out.nodes.front().force);
  for (const NodeRow& n : out.nodes) {
    out.max_force = std::max(out.max_force, n.force);
    out.max_abs_force = std::max(out.max_abs_force, std::fabs(n.force));
  }
  return out;
}

template Solution AxialSolver::shoot<false>(double, std::uint64_t*, bool*) const;

std::vector<double> neutral_depths(const std::vector<ElementRow>& rows) {
  // Only embedded elements count; a run of exactly zero relative movement
  // between opposite signs puts the neutral depth in its middle.
  std::vector<const ElementRow*> embedded;
  for (const ElementRow& r : rows)
    if (r.depth >= 0.0) embedded.push_back(&r);
  std::vector<double> out;
  bool have_left = false;
  std::size_t left = 0;
  for (std::size_t j = 0; j < embedded.size(); ++j) {
    // Zeros do not move left, which stays at the last nonzero element; the zero run is then what
    // lies between left and j.
    if (embedded[j]->relative == 0.0) continue;
    if (have_left) {
      const ElementRow& l = *embedded[left];
      const ElementRow& r = *embedded[j];
      if (l.relative * r.relative < 0.0) {
        // Zeros at depths 5, 6 and 7 between opposite signs give 6. Without zeros the crossing is
        // interpolated: -0.003 at depth 4 and 0.001 at depth 6 give 4 + 2 * 0.003 / 0.004 = 5.5.
        if (j > left + 1) out.push_back((embedded[left + 1]->depth + embedded[j - 1]->depth) / 2);
        else
          out.push_back(l.depth + (r.depth - l.depth) * (-l.relative) / (r.relative - l.relative));
      }
    }
    have_left = true;
    left = j;
  }
  return out;
}

// ---------------------------------------------------------------- messages

std::string AxialSolver::shown(double value, std::string_view kind) const {
  const std::string& system = profile_.options.units;
  return model::message_number(model::shown(value, system, kind), ".6g") + " " +
         model::unit_label(system, kind);
}

std::string AxialSolver::load_text(double target) const {
  // Uplift targets are negative inside the solver, so the sign is turned back for the message.
  if (profile_.options.loading.direction == LoadDirection::uplift)
    return "uplift head load " + shown(-target, "force");
  return "head load " + shown(target, "force");
}

}  // namespace tarvex::engine
