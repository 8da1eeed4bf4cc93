#pragma once
// Static axial capacity versus penetration: the capacity lengths, shaft
// integration between break depths, toe pressure with tip averaging, toe
// force, the Revised Lambda shaft history and one capacity row.
//
// A length (distance) is along the pile axis from the head, m; a depth is
// vertical below the ground surface, m: depth = (length - free) * cos.
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/json.h"
#include "engine/capacity_grid.h"
#include "engine/profile.h"

namespace tarvex::engine {

// The project's capacity keys, read once per profile.
struct CapacitySettings {
  double increment = 0.0;    // m along the axis; 0: the solver mesh
  double shaft_start = 0.0;  // m below ground, as stored (may be negative)
  double tip_average = 0.0;  // toe diameters
  std::string design = "Nominal";
  double safety_factor = 2.5;
  double uplift_factor = 0.8;
  // max(0, shaft_start)
  double start() const { return shaft_start > 0 ? shaft_start : 0.0; }
};
const CapacitySettings& capacity_settings(Profile& profile);

// ---- capacity lengths ----

// Pile lengths of the capacity rows, ascending, from the free length to the
// pile length; built once and kept on the profile.
const std::vector<double>& capacity_lengths(Profile& profile);
// The depth of every capacity length, in the same order.
std::vector<double> capacity_depths(Profile& profile);

// ---- shaft ----

// Depths where the USACE law can kink or jump for a tip at `length`:
// critical depths and friction-angle class crossings, unsorted.
std::vector<double> usace_breaks(Profile& profile, double length);

// Depths where a law crosses its layer's shaft limit, at most one per piece of `edges`.
std::vector<double> shaft_limit_kinks(Profile& profile, std::string_view method, double length,
                                      std::span<const double> edges);

// Shaft resistance of the pile with its tip at `length` (the whole pile when
// absent), kN, without the uplift factor. `internal`: on the inner wall.
// `design`: each increment weighted by its per-layer LRFD shaft factor.
double integrate_shaft(Profile& profile, std::string_view method,
                       std::optional<double> length = std::nullopt, bool internal = false,
                       bool design = false);

// ---- toe ----

// Unit toe resistance at the tip of the pile of this length, kPa, averaged
// over the tip depth +- tip_average toe diameters when the project asks for it.
double toe_pressure(Profile& profile, std::string_view method, double length);

// Nominal toe force of the pile of this length (the whole pile when absent), kN.
double toe_force(Profile& profile, std::string_view method,
                 std::optional<double> length = std::nullopt);

// The plug history of USACE, FHWA or a CPT method, kept on the profile.
PlugHistory& plug_history(Profile& profile, std::string_view method);

// ---- Revised Lambda ----

struct LambdaHistory {
  std::vector<double> lengths;  // m, the capacity lengths
  std::vector<double> shaft;    // kN
  std::vector<double> slopes;   // kN/m, carry slope after each row
  std::vector<double> carried;  // m, lengths of the carried rows
};
// The Revised Lambda shaft along the capacity rows: never below the row above.
const LambdaHistory& lambda_history(Profile& profile);
// The carrying rule itself, over the formula values of the rows; start is
// the shaft start depth, at least 0.
LambdaHistory lambda_rows(std::span<const double> lengths, std::span<const double> formula,
                          double free, double cos, double start);
// Revised Lambda shaft at any length, kN.
double lambda_shaft(Profile& profile, double length);
// Its LRFD design shaft: each history increment takes the factor at its lower node, kN.
double lambda_design_shaft(Profile& profile, double length);

// ---- rows ----

// The capacity of one method at one penetration. Forces are positive as
// resistance; the weight is positive downward.
struct CapacityRow {
  double distance = 0.0;                      // m
  double depth = 0.0;                         // m
  double shaft = 0.0;                         // kN, after the uplift shaft factor
  double tip = 0.0;                           // kN
  double weight = 0.0;                        // kN
  double nominal = 0.0;                       // kN
  double design_shaft = 0.0;                  // kN
  double design_tip = 0.0;                    // kN
  double design = 0.0;                        // kN
  std::optional<double> plug_length;          // m, automatic plug only
  std::optional<double> internal_resistance;  // kN, automatic plug only
  std::optional<double> unit_shaft;           // kPa, set by the capacity driver

  // The row as a record, keys in the row's order.
  base::Json to_json() const;
};

// The factor on the shaft of a method: capacity.uplift_factor in uplift,
// except for the methods whose tension law already reduces it.
double uplift_shaft_factor(Profile& profile, std::string_view method);

// The capacity row of a method with its toe at `length` (the pile length when absent).
CapacityRow capacity_at(Profile& profile, std::string_view method,
                        std::optional<double> length = std::nullopt);

}  // namespace tarvex::engine
