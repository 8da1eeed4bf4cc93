#pragma once
// One capacity row: shaft, toe, weight, nominal and design capacity of one
// method at one penetration.
//
// A length (distance) is along the pile axis from the head, m; a depth is
// vertical below the ground surface, m: depth = (length - free) * cos.
#include <optional>

#include "base/json.h"
#include "engine/profile/method.h"
#include "engine/profile/profile.h"

namespace tarvex::engine {

class CapacityRun;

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
  // The first NaN or infinity of the record in its key order, as a writer
  // names it; nullptr when every number is finite.
  const char* first_non_finite() const;
};

// The factor on the shaft of a method: capacity.uplift_factor in uplift,
// except for the methods whose tension law already reduces it.
double uplift_shaft_factor(const Profile& profile, Method method);

// The capacity row of a method with its toe at `length` (the pile length when absent).
CapacityRow capacity_at(CapacityRun& run, Method method,
                        std::optional<double> length = std::nullopt);

}  // namespace tarvex::engine
