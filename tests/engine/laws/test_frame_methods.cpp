// The FHWA and CPT laws reached through unit_resistance: the early answers
// without cone resistance or stress, the limits and floor of the frame, the
// notes, and the surface of a dry sand.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/laws/cpt.h"
#include "engine/laws/fhwa.h"
#include "engine/laws/frame.h"
#include "fixtures.h"

namespace tarvex::engine {
namespace {

using testing::ProjectBuilder;

constexpr const char* CPT[] = {"NGI", "ICP", "UWA", "Fugro"};

std::unique_ptr<testing::ProfileRun> sand_profile(const Json& changes = Json::object()) {
  return ProjectBuilder().steel_pipe(20.0).layer(30.0, "Sand", changes).build();
}

TEST(CptFrame, SandWithoutConeResistanceCarriesNothing) {
  // No readings and no blow count: the profile's qc is 0.
  auto profile = sand_profile({{"phi", 35.0}, {"shaft_limit", 5.0}, {"tip_limit", 5.0}});
  for (const char* method : CPT) {
    for (const std::optional<double> qc :
         {std::optional<double>(), std::optional<double>(0.0), std::optional<double>(-10.0)}) {
      UnitOptions options;
      options.qc = qc;
      const Resistance r = unit_resistance(*profile, method, 10.0, std::nullopt, options);
      EXPECT_EQ(r.fs, 0.0) << method;
      EXPECT_EQ(r.qb, 0.0) << method;
    }
  }
}

TEST(CptFrame, ClayWithoutConeResistanceStillHasItsLaw) {
  auto profile = ProjectBuilder()
                     .steel_pipe(20.0)
                     .layer(30.0, "Clay",
                            {{"su_top", 50.0}, {"su_bottom", 50.0}, {"pi", 30.0}, {"gamma", 20.0}})
                     .build();
  UnitOptions options;
  options.qc = 0.0;
  // σ'v = 100 kPa at 5 m: ψ = 0.5.
  const Resistance r = unit_resistance(*profile, "NGI", 5.0, std::nullopt, options);
  EXPECT_NEAR(r.fs, 36.4617346683445, 1e-12);
  EXPECT_EQ(r.qb, 450.0);
}

TEST(CptFrame, DrySandSurface) {
  auto profile = sand_profile({{"phi", 35.0}});
  ASSERT_EQ(profile->stress(0.0), 0.0);
  UnitOptions options;
  options.qc = 5000.0;
  // NGI: no effective stress, no resistance.
  const Resistance ngi = unit_resistance(*profile, "NGI", 0.0, std::nullopt, options);
  EXPECT_EQ(ngi.fs, 0.0);
  EXPECT_EQ(ngi.qb, 0.0);
  // Fugro in compression: no shaft without stress, the toe from qc alone.
  const Resistance fugro = unit_resistance(*profile, "Fugro", 0.0, std::nullopt, options);
  EXPECT_EQ(fugro.fs, 0.0);
  EXPECT_EQ(fugro.qb, 8.5 * 100.0 * std::sqrt(5000.0 / 100.0));
  // ICP: the dilation term remains, η held at its peak and noted.
  const Resistance icp = unit_resistance(*profile, "ICP", 0.0, std::nullopt, options);
  EXPECT_GT(icp.fs, 0.0);
  EXPECT_TRUE(std::isfinite(icp.fs));
  EXPECT_TRUE(profile->laws.notes.contains("icp_eta"));
  const Resistance uwa = unit_resistance(*profile, "UWA", 0.0, std::nullopt, options);
  EXPECT_TRUE(std::isfinite(uwa.fs));
  EXPECT_EQ(uwa.qb, 0.6 * 5000.0);
  // FHWA: nothing on the shaft or at the toe without stress.
  const Resistance fhwa = unit_resistance(*profile, "FHWA", 0.0);
  EXPECT_EQ(fhwa.fs, 0.0);
  EXPECT_EQ(fhwa.qb, 0.0);
}

TEST(CptFrame, UnknownMethodOnSand) {
  auto profile = sand_profile({{"phi", 35.0}});
  UnitOptions options;
  options.qc = 5000.0;
  try {
    unit_resistance(*profile, "Foo", 10.0, std::nullopt, options);
    ADD_FAILURE();
  } catch (const AnalysisError& e) {
    EXPECT_STREQ(e.what(), "Unknown capacity method: Foo");
  }
}

TEST(CptFrame, MudlineSensitivityNotedOnceForTheProfile) {
  auto profile = ProjectBuilder()
                     .steel_pipe(20.0)
                     .layer(30.0, "Clay",
                            {{"su_top", 0.0},
                             {"su_bottom", 90.0},
                             {"su_remolded", 30.0},
                             {"gradient", true},
                             {"bottom", {{"su_remolded", 30.0}}}})
                     .build();
  UnitOptions options;
  options.qc = 800.0;
  for (int i = 0; i <= 20; ++i)
    for (const Method method : {Method::icp, Method::uwa, Method::fugro}) {
      const Resistance r = unit_resistance(*profile, method, i, std::nullopt, options);
      EXPECT_GE(r.fs, 0.0);
      EXPECT_EQ(r.qb, 800.0 * 0.8);
    }
  ASSERT_EQ(profile->laws.notes.keys().size(), 1u);
  EXPECT_EQ(profile->laws.notes.keys()[0], "icp_sensitivity");
}

TEST(CptFrame, LimitsAndFloorApplyToTheLaws) {
  auto profile = sand_profile({{"phi", 35.0}, {"gamma", 20.0}});
  UnitOptions options;
  options.qc = 10000.0;
  const Resistance free = unit_resistance(*profile, "UWA", 10.0, std::nullopt, options);
  auto limited =
      sand_profile({{"phi", 35.0}, {"gamma", 20.0}, {"shaft_limit", 10.0}, {"tip_limit", 100.0}});
  const Resistance capped = unit_resistance(*limited, "UWA", 10.0, std::nullopt, options);
  ASSERT_GT(free.fs, 10.0);
  EXPECT_EQ(capped.fs, 10.0);
  EXPECT_EQ(capped.qb, 100.0);
  options.apply_limits = false;
  const Resistance unlimited = unit_resistance(*limited, "UWA", 10.0, std::nullopt, options);
  EXPECT_EQ(unlimited.fs, free.fs);

  // FHWA in sand under a limit.
  const Resistance fhwa = unit_resistance(*limited, "FHWA", 10.0);
  EXPECT_EQ(fhwa.fs, 10.0);
  EXPECT_EQ(fhwa.qb, 100.0);
}

TEST(FhwaFrame, SiltCalledDirectlyTakesTheSandLaw) {
  auto silt = ProjectBuilder().section(20.0, 0.5).layer(30.0, "Silt", {{"phi", 32.0}}).build();
  auto sand = ProjectBuilder().section(20.0, 0.5).layer(30.0, "Sand", {{"phi", 32.0}}).build();
  const Resistance a = unit_resistance(*silt, "FHWA", 10.0);
  const Resistance b = unit_resistance(*sand, "FHWA", 10.0);
  EXPECT_GT(a.fs, 0.0);
  EXPECT_EQ(a.fs, b.fs);
  EXPECT_EQ(a.qb, b.qb);
}

TEST(FhwaFrame, SptAngleBelowTheChartsGivesNoShaft) {
  // A blow count of 1 at the surface: φ of 16 degrees, below the Kd charts.
  auto profile = ProjectBuilder().section(20.0, 0.5).layer(30.0, "Sand", {{"n60", 1.0}}).build();
  const Resistance r = unit_resistance(*profile, "FHWA", 0.0);
  EXPECT_EQ(r.fs, 0.0);
  // At 3 m (54 kPa) the correlation gives 21.5 degrees: still no shaft.
  const Resistance deeper = unit_resistance(*profile, "FHWA", 3.0);
  EXPECT_EQ(deeper.fs, 0.0);
  EXPECT_GT(deeper.qb, 0.0);
}

}  // namespace
}  // namespace tarvex::engine

namespace tarvex::engine {
namespace {

TEST(LawFloor, NegativeLawValuesBecomeZero) {
  // A negative cone resistance in clay gives the ICP clay law a negative toe.
  auto clay =
      testing::ProjectBuilder()
          .steel_pipe(20.0)
          .layer(30.0, "Clay", {{"su_top", 60.0}, {"su_bottom", 60.0}, {"su_remolded", 20.0}})
          .build();
  UnitOptions options;
  options.qc = -100.0;
  const Resistance raw = law_values(*clay, Method::icp, 10.0, std::nullopt, options);
  ASSERT_LT(raw.qb, 0.0);
  const Resistance r = unit_resistance(*clay, "ICP", 10.0, std::nullopt, options);
  EXPECT_EQ(r.qb, 0.0);
  EXPECT_EQ(r.fs, raw.fs);

  // A negative interface angle turns the Nordlund shaft negative.
  auto sand = testing::ProjectBuilder()
                  .section(20.0, 0.5)
                  .layer(30.0, "Sand", {{"phi", 32.0}, {"delta", -10.0}})
                  .build();
  ASSERT_LT(law_values(*sand, Method::fhwa, 10.0).fs, 0.0);
  EXPECT_EQ(unit_resistance(*sand, "FHWA", 10.0).fs, 0.0);
}

}  // namespace
}  // namespace tarvex::engine
