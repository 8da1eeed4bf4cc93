#pragma once
// One analysis run as the capacity stage sees it: the laws' run and what the
// capacity stage keeps between calls, each under its own name.
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "engine/capacity/api_grid.h"
#include "engine/capacity/cpt_grid.h"
#include "engine/capacity/lambda_history.h"
#include "engine/capacity/plug_history.h"
#include "engine/capacity/rows.h"
#include "engine/capacity/shaft_cache.h"
#include "engine/laws/run.h"
#include "engine/profile/method.h"

namespace tarvex::engine {

// The capacity rows the neutral plane has fetched, by (method, length
// rounded to 12 decimals).
using NeutralRows = std::map<std::pair<Method, double>, CapacityRow>;

// What the capacity stage keeps during one run. Each member is built on its
// first use; a build that fails keeps nothing, so the next request tries
// again.
struct CapacityCache {
  std::optional<std::vector<double>> lengths;  // the capacity lengths
  std::optional<ShaftNodes> shaft_nodes;       // their depths and LRFD shaft factors
  // USACE friction-angle class crossings, by layer index.
  std::map<std::size_t, std::vector<double>> usace_class_breaks;
  std::map<Method, MethodShafts> shafts;  // the shaft integration, per method
  std::unique_ptr<ApiGrid> api_grid;      // API
  std::unique_ptr<ApiGrid> lambda_grid;   // Revised Lambda: no table limit on the plug
  std::map<Method, std::unique_ptr<PlugHistory>> plug_histories;
  std::map<Method, std::unique_ptr<CptGrid>> cpt_grids;
  std::optional<LambdaHistory> lambda_history;
  std::map<double, double> lambda_shafts;  // Revised Lambda shaft per pile length
  LambdaDesignSums lambda_design_sums;
  NeutralRows neutral_rows;
};

// The capacity stage's part of one analysis run. Like the laws' run it
// belongs to one thread at a time; runs on other threads may read the same
// profile.
class CapacityRun : public LawRun {
 public:
  explicit CapacityRun(const Profile& profile, CancelFn cancel = {});

  CapacityCache capacity;
};

}  // namespace tarvex::engine
