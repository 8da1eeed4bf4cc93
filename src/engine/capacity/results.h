#pragma once
// The capacity driver: for every selected method, the capacity rows at the
// capacity lengths (thinned by the print interval), each with the unit shaft
// resistance that the load-transfer curves of the complete pile use.
#include <span>
#include <string>
#include <vector>

#include "base/json.h"
#include "base/row_arrays.h"
#include "engine/capacity/rows.h"
#include "engine/profile/common.h"
#include "engine/profile/method.h"
#include "engine/profile/profile.h"

namespace tarvex::engine {

class CapacityRun;

// The capacity profile of one method.
struct CapacityProfile {
  std::string method;
  std::vector<CapacityRow> rows;  // ascending distance; never empty

  // The row of the complete pile: the last row itself.
  const CapacityRow& tip() const { return rows.back(); }
  // {"method", "rows", "tip"}.
  base::Json to_json() const;
  // The same record with its rows moved into kept: the record holds their
  // placeholder, and rows is left empty.
  base::Json take_json(base::RowArrays& kept);
};

// One capacity profile per method, in the order given. Polls `cancel` (the
// analysis hands the run's own) before every computed row (AnalysisCancelled
// drops everything) and calls `progress` once per method. Failures of the
// rows pass unchanged.
std::vector<CapacityProfile> capacity_results(CapacityRun& run, std::span<const Method> methods,
                                              const CancelFn& cancel = {},
                                              const ProgressFn& progress = {});

}  // namespace tarvex::engine
