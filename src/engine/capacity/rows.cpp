/*
 * Computes one capacity row for a method and pile length: shaft, toe and weight are combined into
 * a nominal and a design capacity according to load direction and design basis. Plug data are
 * added for open pipes with an automatic plug. A finished row can be written as JSON or searched
 * for its first non-finite value.
 */
#include "engine/capacity/rows.h"

#include "base/json_append.h"
#include "base/json_dismantle.h"
#include "engine/profile/record_keys.h"

#include <algorithm>
#include <limits>

#include "engine/capacity/api_grid.h"
#include "engine/capacity/lambda_history.h"
#include "engine/capacity/run.h"
#include "engine/capacity/shaft.h"
#include "engine/capacity/toe.h"
#include "base/row_arrays.h"
#include "engine/laws/api.h"
#include "engine/laws/charts.h"
#include "engine/laws/frame.h"
#include "engine/laws/helpers.h"

namespace tarvex::engine {

base::Json CapacityRow::to_json() const {
  base::Json row = base::Json::object();
  const base::DismantleOnUnwind guard_row(row);
  // One allocation for the keys: growing an ordered object copies its members.
  row.get_ref<base::Json::object_t&>().reserve(12);
  base::append_member(row, keys::DISTANCE, distance);
  base::append_member(row, keys::DEPTH, depth);
  base::append_member(row, keys::SHAFT, shaft);
  base::append_member(row, keys::TIP, tip);
  base::append_member(row, keys::WEIGHT, weight);
  base::append_member(row, keys::NOMINAL, nominal);
  base::append_member(row, keys::DESIGN_SHAFT, design_shaft);
  base::append_member(row, keys::DESIGN_TIP, design_tip);
  base::append_member(row, keys::DESIGN, design);
  if (plug_length) base::append_member(row, keys::PLUG_LENGTH, *plug_length);
  if (internal_resistance) base::append_member(row, keys::INTERNAL_RESISTANCE, *internal_resistance);
  if (unit_shaft) base::append_member(row, keys::UNIT_SHAFT, *unit_shaft);
  return row;
}

// A new numeric member must be listed here as well as in to_json, or its non-finite values go
// unreported. The result is null when every value present is finite.
const char* CapacityRow::first_non_finite() const {
  for (double x :
       {distance, depth, shaft, tip, weight, nominal, design_shaft, design_tip, design})
    if (const char* found = base::non_finite_name(x)) return found;
  for (const std::optional<double>& x : {plug_length, internal_resistance, unit_shaft})
    if (x)
      if (const char* found = base::non_finite_name(*x)) return found;
  return nullptr;
}

// Stays at 1 in compression and for the methods listed as unreduced in tension; otherwise it is
// the uplift factor of the options.
double uplift_shaft_factor(const Profile& profile, Method method) {
  if (profile.options.loading.direction != LoadDirection::uplift) return 1.0;
  if (std::find(UNREDUCED_IN_TENSION.begin(), UNREDUCED_IN_TENSION.end(), method_name(method)) !=
      UNREDUCED_IN_TENSION.end())
    return 1.0;
  return profile.options.capacity.uplift_factor;
}

CapacityRow capacity_at(CapacityRun& run, Method m, std::optional<double> length_arg) {
  const Profile& profile = run.profile;
  const double length = length_arg ? *length_arg : profile.length;
  const double free = profile.free, cos = profile.cos;
  const CapacityOptions& settings = profile.options.capacity;
  CapacityRow row;
  row.distance = length;
  row.depth = std::max(0.0, (length - free) * cos);
  const bool uplift = profile.options.loading.direction == LoadDirection::uplift;

  const double r = uplift_shaft_factor(profile, m);
  const double shaft =
      (m == Method::revised_lambda ? lambda_shaft(run, length) : integrate_shaft(run, m, length)) *
      r;
  const double tip = toe_force(run, m, length);

  double weight = 0.0;
  if (profile.options.capacity.include_weight) {
    const bool closed = profile.options.tip == TipCondition::closed;
    // The water depth is vertical, so dividing by cos turns it into a length: free 2 m, water at 3
    // m and cos 0.8 give 5.75 m. With water disabled, infinity puts the water below any toe.
    const double water = profile.options.water_enabled ? free + profile.options.water_depth / cos
                                                       : std::numeric_limits<double>::infinity();
    // Section weight less the weight of the water displaced below the water level; cos keeps the
    // part acting along the pile axis.
    for (const Section& s : profile.sections)
      weight += (s.volume(s.start, length) * s.weight -
                 s.displaced_volume(std::max(s.start, water), length, closed) * WATER_WEIGHT) *
                cos;
  }
  // Weight helps against uplift but loads the pile in compression. Shaft 500, tip 300 and weight
  // 50 kN give 750 in compression; in uplift the same numbers would give 850.
  const double nominal = uplift ? shaft + tip + weight : shaft + tip - weight;

  double design_shaft = shaft, design_tip = tip, w = weight;
  // The safety factor divides the resistances, not the weight: with a factor of 2 the compression
  // example gives 250 + 150 - 50 = 350 kN.
  if (settings.design == DesignBasis::asd) {
    design_shaft = shaft / settings.safety_factor;
    design_tip = tip / settings.safety_factor;
  } else if (settings.design == DesignBasis::lrfd) {
    // With factors per layer the shaft has to be summed again, each part with its own factor. That
    // sum starts from the unreduced shaft, so r is applied again, whereas the single factor below
    // multiplies a shaft that already contains it.
    if (layer_factors(profile)) {
      design_shaft = (m == Method::revised_lambda ? lambda_design_shaft(run, length)
                                                  : integrate_shaft(run, m, length, false, true)) *
                     r;
    } else {
      design_shaft = profile.options.capacity.phi_shaft * shaft;
    }
    const double toe_factor = lrfd_factor(profile, row.depth, ResistanceKind::tip);
    design_tip = toe_factor * tip;
    // In uplift the weight acts as a resistance and takes the toe factor; in compression it stays
    // unfactored.
    if (uplift) w = toe_factor * weight;
  }
  row.shaft = shaft;
  row.tip = tip;
  row.weight = weight;
  row.nominal = nominal;
  row.design_shaft = design_shaft;
  row.design_tip = design_tip;
  row.design = uplift ? design_shaft + design_tip + w : design_shaft + design_tip - w;

  const bool automatic = m != Method::user_defined && m != Method::unknown;
  // For other piles the plug fields stay empty, and to_json then leaves their keys out.
  if (automatic && profile.options.tip == TipCondition::open_automatic && is_open(profile)) {
    if (m == Method::api || m == Method::revised_lambda) {
      const ApiState state = api_grid(run, m).at(length);
      row.plug_length = state.plug_length;
      row.internal_resistance = state.internal;
    } else {
      const PlugState state = plug_history(run, m).at(length);
      row.plug_length = state.plug_length;
      row.internal_resistance = state.internal;
    }
  }
  return row;
}

}  // namespace tarvex::engine
