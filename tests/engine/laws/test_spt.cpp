#include <gtest/gtest.h>

#include "engine/laws/charts.h"
#include "engine/laws/spt.h"

namespace tarvex::engine {
namespace {

TEST(SptFrictionAngle, WorkedCases) {
  const struct {
    double n60, stress, expected, tolerance;
  } cases[] = {
      {10.0, 0.0, 35.0, 0.0},                 // aashto 35 below gibbs 38
      {10.0, 275.79029172673444, 30.0, 0.0},  // 40 psi: aashto 30, gibbs 31
      {10.0, 100.0 * PSI, 30.0, 0.0},         // beyond 40 psi counts as 40
      {1.0, 0.0, 16.0, 0.0},                  // the 0 psi curve starts at 0 degrees
      {8.0, 30.0 * PSI, 30.25, 0.0},          // below 10 blows the 20 psi value stands in
      {60.0, 689.5, 38.0, 0.0},               // 40 psi, 20 psi curve held at 45
      {20.0, 50.0, 36.594, 5e-4},             // p = 7.25189: aashto 36.594, gibbs 41.737
      {10.0, -20.0, 35.0, 0.0},               // a negative stress counts as 0
  };
  for (const auto& c : cases) {
    if (c.tolerance == 0.0) {
      EXPECT_EQ(spt_friction_angle(c.n60, c.stress), c.expected) << c.n60 << " " << c.stress;
    } else {
      EXPECT_NEAR(spt_friction_angle(c.n60, c.stress), c.expected, c.tolerance)
          << c.n60 << " " << c.stress;
    }
  }
}

// 20 psi sits on the seam of the two blends: the angle follows the 20 psi curve.
TEST(SptFrictionAngle, At20PsiTakesTheMiddleCurve) {
  EXPECT_EQ(spt_friction_angle(10.0, 137.89514586336722), 32.0);
}

// Between 20 and 40 psi the angle blends the 20 and 40 psi curves linearly.
TEST(SptFrictionAngle, BlendsBetween20And40Psi) {
  // N60 = 40: mid 41, high 37; at 30 psi gibbs = 39; aashto = 40.833 - 3.75.
  const double phi = spt_friction_angle(40.0, 30.0 * PSI);
  EXPECT_NEAR(phi, 40.0 + 10.0 * 3.0 / 30.0 - 3.75, 1e-12);
  EXPECT_NEAR(spt_friction_angle(25.0, 30.0 * PSI), std::min(38.75 - 3.75, 36.0), 1e-12);
}

}  // namespace
}  // namespace tarvex::engine
