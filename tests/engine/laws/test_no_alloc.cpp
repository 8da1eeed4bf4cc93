// The innermost call allocates nothing: once a run's caches are filled,
// unit_resistance makes no heap allocation for any method it carries. The
// FHWA and CPT laws too (the Tomlinson graph walks the layers and their
// records on every call).
#include <gtest/gtest.h>

#include "../support/count_allocations.h"

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#include "engine/laws/frame.h"
#include "engine/profile/profile.h"
#include "fixtures.h"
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
    testing::ProfileRun profile(p);
    ASSERT_GT(allocations.load() - at_start, 0) << "the counter sees the profile's own vectors";
    for (const std::string_view method : model::METHODS) {
      try {
        unit_resistance(profile, method, 1.0);  // fills the run's caches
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

using testing::ProjectBuilder;

TEST(LawAllocations, NoneOnceTheCachesAreFilled) {
  for (const char* tip : {"Closed end", "Open · automatic plug"}) {
    ProjectBuilder project;
    project.steel_pipe(24.0)
        .set("pile", "tip", tip)
        .set("water", "enabled", true)
        .set("water", "depth", 2.0)
        .layer(4.0, "Sand", {{"n60", 12.0}})
        .layer(5.0, "Clay",
               {{"su_top", 20.0}, {"su_bottom", 40.0}, {"su_remolded", 25.0}, {"pi", 30.0}})
        .use(5.0, "m1")
        .layer(6.0, "Clay", {{"su_top", 40.0}, {"su_bottom", 40.0}, {"su_remolded", 10.0}})
        .layer(20.0, "Sand", {{"phi", 36.0}, {"n60", 30.0}});
    testing::ProfileRun profile(project.json());
    for (const Method method :
         {Method::fhwa, Method::ngi, Method::icp, Method::uwa, Method::fugro}) {
      // Fills the caches and records the notes.
      for (int i = 0; i <= 40; ++i) unit_resistance(profile, method, profile.depth * i / 40.0);
      const long before = allocations.load();
      double sum = 0.0;
      for (int i = 0; i <= 40; ++i) {
        const Resistance r = unit_resistance(profile, method, profile.depth * i / 40.0);
        sum += r.fs + r.qb;
      }
      EXPECT_EQ(allocations.load() - before, 0) << method << " " << tip;
      EXPECT_GT(sum, 0.0) << method;
    }
  }
}

}  // namespace
}  // namespace tarvex::engine
