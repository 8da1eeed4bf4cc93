/*
 * Drives an open pipe downwards in equal steps and tracks how much soil enters, the friction it
 * builds on the inner wall and the toe resistance that follows. Each full step starts from the
 * stored state of the one before, so the states must be built in order from the ground. A request
 * between two stored depths adds one partial step to the state above it.
 */
#include "engine/capacity/plug_history.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/capacity/depth_steps.h"
#include "engine/capacity/run.h"
#include "engine/capacity/toe.h"
#include "engine/laws/frame.h"

namespace tarvex::engine {

using depth_steps::count_at_most;
using depth_steps::round12;

// Leaves edges and states empty. A derived history must push a first edge and state before at() is
// called, since at() reads the last of each.
PlugHistory::PlugHistory(CapacityRun& r, Method m) : run(r), profile(r.profile), method(m) {
  shaft_start_ = profile.options.capacity.shaft_start;
  step = profile.installation_step();
  // A step that is not positive would never reach a deeper toe.
  if (!(step > 0)) throw AnalysisError("Capacity increment cannot be negative.");
}

PlugHistory::PlugHistory(CapacityRun& r, Method m, double sand_ratio, bool at_middle)
    : PlugHistory(r, m) {
  ratio = sand_ratio;
  middle = at_middle;
  const Section& head = profile.toe_section(profile.free);
  PlugState zero;
  // At the ground nothing has entered yet, so the toe bears on the annulus alone.
  zero.tip = toe_pressure(run, method, profile.free) * head.annulus;
  states.push_back(zero);
  edges.push_back(0.0);
}

PlugState PlugHistory::at(double length) {
  const double depth = round12(std::max(0.0, (length - profile.free) * profile.cos));
  const double dz = step * profile.cos;
  while (edges.back() + dz <= depth + ON_BOUNDARY) {
    check_cancel(run.cancel);
    const double a = edges.back();
    // Taken from the step count so that edges stay on multiples of dz without accumulated
    // round-off.
    const double b = round12(static_cast<double>(edges.size()) * dz);
    PlugState next = advance(a, b, states.back());
    states.push_back(std::move(next));
    edges.push_back(b);
  }
  if (std::fabs(edges.back() - depth) <= ON_BOUNDARY) return states.back();
  const std::size_t count = count_at_most(edges, depth + ON_BOUNDARY);
  const std::size_t i = count == 0 ? 0 : count - 1;
  if (std::fabs(edges[i] - depth) <= ON_BOUNDARY) return states[i];
  // The partial step is not stored, so results do not depend on the order of requests. With dz =
  // 0.5 and a depth of 1.2, the edges are 0, 0.5 and 1.0, and this step runs from 1.0 to 1.2.
  return advance(edges[i], depth, states[i]);
}

PlugState PlugHistory::advance(double a, double b, const PlugState& previous) const {
  const double cos = profile.cos;
  const double length = profile.free + b / cos;
  const Section& toe = profile.toe_section(length);
  const double qb = toe_pressure(run, method, length);
  const double at = middle ? (a + b) / 2 : b;
  const SoilState soil = profile.soil(at);
  double factor = ratio;
  if (soil.family == SoilFamily::clay) factor = soil.su > 0 ? soil.su_remolded / soil.su : 0.0;
  const double fs =
      at >= shaft_start_ - ON_BOUNDARY ? unit_resistance(run, method, at, length).fs * factor : 0.0;
  const double increment = fs * (b - a) / cos * std::numbers::pi * toe.inner;
  // The inner friction still missing before annulus plus friction equals the plugged base; zero
  // once the pipe has plugged.
  const double needed = std::max(0.0, qb * (toe.base - toe.annulus) - previous.internal);
  // The share of the step in which soil enters. With 30 kN needed and 40 kN available it is 0.75,
  // so a 0.5 m step adds 0.375 m of plug. Without friction the whole step enters, which also
  // avoids dividing by zero.
  const double entering = increment > 0 ? std::min(1.0, needed / increment) : 1.0;
  PlugState state;
  state.internal = previous.internal + increment * entering;
  state.plug_length = previous.plug_length + (b - a) / cos * entering;
  state.tip = std::min(qb * toe.base, qb * toe.annulus + state.internal);
  return state;
}

}  // namespace tarvex::engine
