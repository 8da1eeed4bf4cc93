#pragma once
// The unit shaft resistance of a capacity method along the pile, as the
// load-transfer curves scale to it and the capacity rows report it.
#include <optional>
#include <vector>

#include "engine/profile/method.h"
#include "engine/profile/profile.h"

namespace tarvex::engine {

class CapacityRun;

// Unit shaft resistance (kPa) of a capacity method at a depth, before the
// modifiers and the uplift factor. API and Revised Lambda read a table of
// nodal values built at their first request and kept by this object, one
// table per method; the CPT methods read their grid; the others their law
// at the depth.
class UnitShaft {
 public:
  explicit UnitShaft(CapacityRun& run);
  UnitShaft(const UnitShaft&) = delete;
  UnitShaft& operator=(const UnitShaft&) = delete;

  double at(double depth, Method method);

 private:
  struct Nodes {
    std::vector<double> x;  // m, node depths
    std::vector<double> y;  // kPa
  };
  const Nodes& nodes(bool lambda);
  Nodes api_nodes();
  Nodes lambda_nodes();

  CapacityRun& run_;
  std::optional<Nodes> api_nodes_;
  std::optional<Nodes> lambda_nodes_;
};

}  // namespace tarvex::engine
