// The innermost call allocates nothing: once a profile's caches are filled,
// unit_resistance makes no heap allocation for any method it carries.
#include <gtest/gtest.h>

#include "../support/count_allocations.h"

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#include "engine/laws.h"
#include "engine/profile.h"
#include "model/examples.h"
#include "model/project.h"

using tarvex::testing::allocations;

namespace tarvex::engine {
namespace {

TEST(UnitResistanceAllocations, NoneOnceTheCachesAreFilled) {
  for (const char* usace_dc : {"Diameter", "3500 psf"}) {
    base::Json p = model::example_project("driven");
    p["capacity"]["usace_dc"] = usace_dc;
    for (auto& m : p["materials"]) m["user_shaft"] = 10.0;
    const long at_start = allocations.load();
    Profile profile(std::move(p));
    ASSERT_GT(allocations.load() - at_start, 0) << "the counter sees the profile's own vectors";
    for (const std::string_view method : model::METHODS) {
      try {
        unit_resistance(profile, method, 1.0);  // fills the profile's caches
      } catch (const AnalysisError&) {
        continue;  // not carried by this build
      }
      const long before = allocations.load();
      double sum = 0.0;
      for (int i = 0; i <= 100; ++i) {
        const Resistance r = unit_resistance(profile, method, profile.depth * i / 100.0);
        sum += r.fs + r.qb;
      }
      EXPECT_EQ(allocations.load() - before, 0) << method << " " << usace_dc;
      EXPECT_GT(sum, 0.0) << method;
    }
  }
}

}  // namespace
}  // namespace tarvex::engine
