// The capacity driver and the transfer curves on the example projects: every
// method gives a profile with finite, nonnegative unit shaft resistances, and
// the transfer curves exist at every element midpoint of the solver mesh.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "../support/profile_run.h"
#include "engine/capacity/results.h"
#include "engine/settlement/transfer.h"
#include "model/examples.h"
#include "model/project.h"

namespace tarvex::engine {
namespace {

class ExampleCapacity : public ::testing::TestWithParam<const char*> {};

TEST_P(ExampleCapacity, EveryMethodGivesAFiniteProfile) {
  base::Json project = model::example_project(GetParam());
  // The ICP clay law needs a remolded strength, which the examples leave blank.
  for (auto& m : project["materials"])
    if (m["family"] == "Clay") m["su_remolded"] = 10.0;
  testing::ProfileRun profile(std::move(project));
  std::vector<Method> methods;
  for (std::string_view m : model::METHODS) methods.push_back(method_of(m));
  const auto result = capacity_results(profile, methods);
  ASSERT_EQ(result.size(), methods.size());
  for (const CapacityProfile& p : result) {
    SCOPED_TRACE(p.method);
    ASSERT_FALSE(p.rows.empty());
    EXPECT_EQ(p.tip().distance, profile.length);
    for (const CapacityRow& r : p.rows) {
      ASSERT_TRUE(r.unit_shaft.has_value());
      EXPECT_TRUE(std::isfinite(*r.unit_shaft)) << r.depth;
      EXPECT_GE(*r.unit_shaft, 0.0) << r.depth;
    }
  }
}

TEST_P(ExampleCapacity, TransferCurvesAlongTheMesh) {
  const base::Json project = model::example_project(GetParam());
  testing::ProfileRun profile(project);
  Transfer t(profile);
  const std::vector<double> mesh = profile.mesh();
  for (std::size_t i = 0; i + 1 < mesh.size(); ++i) {
    const double depth = ((mesh[i] + mesh[i + 1]) / 2 - profile.free) * profile.cos;
    const Curve c = t.shaft(depth);
    EXPECT_GE(c.size(), 2u);
    EXPECT_TRUE(std::isfinite(c.max_slope())) << depth;
  }
  const Curve toe = t.tip();
  EXPECT_GT(toe.y().back(), 0.0);
}

INSTANTIATE_TEST_SUITE_P(Examples, ExampleCapacity,
                         ::testing::Values("driven", "drilled", "downdrag"));

}  // namespace
}  // namespace tarvex::engine
