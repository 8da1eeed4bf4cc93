// Every law on the example projects: no NaN from any law, at any depth of
// the pile, for the whole pile and for shorter penetrations.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <string>

#include "../support/profile_run.h"
#include "engine/laws/frame.h"
#include "engine/profile/profile.h"
#include "model/examples.h"
#include "model/project.h"

namespace tarvex::engine {
namespace {

class ExampleLaws : public ::testing::TestWithParam<const char*> {};

TEST_P(ExampleLaws, NoLawYieldsNaN) {
  base::Json project = model::example_project(GetParam());
  // The ICP clay law needs a remolded strength, which the examples leave blank.
  for (auto& m : project["materials"])
    if (m["family"] == "Clay") m["su_remolded"] = 10.0;
  testing::ProfileRun profile(project);
  ASSERT_GT(profile.depth, 0.0);
  int evaluated = 0;
  for (const std::string_view method : model::METHODS) {
    for (const double fraction : {1.0, 0.5}) {
      const double length = profile.free + (profile.length - profile.free) * fraction;
      for (int i = 0; i <= 40; ++i) {
        const double z = profile.depth * i / 40.0;
        Resistance raw;
        try {
          raw = law_values(profile, method_of(method), z, length);
        } catch (const AnalysisError& e) {
          // Methods this build does not carry yet.
          ASSERT_NE(std::string(e.what()).find("not available yet"), std::string::npos)
              << method << ": " << e.what();
          continue;
        }
        EXPECT_FALSE(std::isnan(raw.fs)) << method << " z " << z;
        EXPECT_FALSE(std::isnan(raw.qb)) << method << " z " << z;
        const Resistance r = unit_resistance(profile, method, z, length);
        EXPECT_GE(r.fs, 0.0);
        EXPECT_GE(r.qb, 0.0);
        ++evaluated;
      }
    }
  }
  EXPECT_GT(evaluated, 0);
}

// What a run keeps from one point to the next (chart look-ups, tangents, the
// last lambda factor) gives back what a fresh run works out, bit for bit, and
// the toe alone is the toe of the whole evaluation. The depths jump between
// the layers so that no point follows one with the same arguments.
TEST_P(ExampleLaws, KeptValuesMatchAFreshRun) {
  base::Json project = model::example_project(GetParam());
  for (auto& m : project["materials"])
    if (m["family"] == "Clay") m["su_remolded"] = 10.0;
  const Profile profile(project);
  LawRun shared(profile);
  const auto bits = [](double x) { return std::bit_cast<std::uint64_t>(x); };
  int compared = 0;
  for (const std::string_view name : model::METHODS) {
    const Method method = method_of(name);
    for (const double fraction : {1.0, 0.6}) {
      const double length = profile.free + (profile.length - profile.free) * fraction;
      for (int i = 0; i <= 40; ++i) {
        const double z = profile.depth * ((i * 17) % 41) / 40.0;
        LawRun fresh(profile);
        Resistance expected;
        try {
          expected = unit_resistance(fresh, method, z, length);
        } catch (const AnalysisError&) {
          continue;  // a method this build does not carry yet
        }
        const Resistance got = unit_resistance(shared, method, z, length);
        EXPECT_EQ(bits(got.fs), bits(expected.fs)) << name << " z " << z;
        EXPECT_EQ(bits(got.qb), bits(expected.qb)) << name << " z " << z;
        EXPECT_EQ(bits(unit_toe_resistance(shared, method, z, length)), bits(expected.qb))
            << name << " z " << z;
        ++compared;
      }
    }
  }
  EXPECT_GT(compared, 0);
}

INSTANTIATE_TEST_SUITE_P(Examples, ExampleLaws, ::testing::Values("driven", "drilled", "downdrag"));

}  // namespace
}  // namespace tarvex::engine
