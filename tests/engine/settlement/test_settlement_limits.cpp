// A soil resistance of 0 in settlement mode: no limit, as in the capacity
// laws of combined mode, so the t-z and Q-w curves are those combined mode
// draws for the same soil; a positive resistance stays the curve's own peak.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "../support/project_builder.h"
#include "base/json.h"
#include "engine/settlement/transfer.h"

namespace tarvex::engine {
namespace {

using testing::Json;
using testing::ProjectBuilder;

std::vector<double> limit_values(std::span<const double> s) { return {s.begin(), s.end()}; }

// A 12 m pile of 0.5 m diameter: 5 m of clay over 25 m of sand, the pile toe
// in the sand. The clay keeps positive resistances; the sand has the given ones.
ProjectBuilder clay_over_sand(const char* mode, double sand_shaft, double sand_tip) {
  ProjectBuilder pr;
  pr.section(12.0, 0.5).set("options", "mode", mode);
  pr.layer(5.0, "Clay",
           {{"su_top", 30.0}, {"su_bottom", 40.0}, {"shaft_limit", 50.0}, {"tip_limit", 1000.0}});
  pr.layer(25.0, "Sand", {{"phi", 33.0}, {"shaft_limit", sand_shaft}, {"tip_limit", sand_tip}});
  return pr;
}

// The transfer curves of one project in settlement and in combined mode, with
// group.key set to value in both.
struct BothModes {
  BothModes(double sand_shaft, double sand_tip, const char* group, const char* key,
            const Json& value)
      : settlement(
            clay_over_sand("settlement", sand_shaft, sand_tip).set(group, key, value).build()),
        combined(clay_over_sand("combined", sand_shaft, sand_tip).set(group, key, value).build()),
        in_settlement(*settlement),
        in_combined(*combined) {}

  std::unique_ptr<testing::ProfileRun> settlement, combined;
  Transfer in_settlement, in_combined;
};

void expect_same_curve(const Curve& got, const Curve& want) {
  EXPECT_EQ(got.label(), want.label());
  EXPECT_EQ(limit_values(got.x()), limit_values(want.x()));
  EXPECT_EQ(limit_values(got.y()), limit_values(want.y()));
}

TEST(SettlementLimits, ZeroShaftResistanceIsTheCombinedModeShaft) {
  for (const char* sand_model : {"API", "Mosher (1984)"}) {
    SCOPED_TRACE(sand_model);
    BothModes t(0.0, 3000.0, "transfer", "sand_model", sand_model);
    for (const double depth : {5.5, 8.0, 11.9}) {
      SCOPED_TRACE(depth);
      const Curve curve = t.in_settlement.shaft(depth);
      expect_same_curve(curve, t.in_combined.shaft(depth));
      // Scaled to the reference method's unit shaft resistance, never to 0
      // (the API curve reaches it; the Mosher hyperbola only tends to it).
      const double peak = t.in_settlement.capacity_shaft(depth);
      EXPECT_GT(peak, 0.0);
      const double top = *std::max_element(curve.y().begin(), curve.y().end());
      if (std::string(sand_model) == "API") {
        EXPECT_DOUBLE_EQ(top, peak);
      } else {
        EXPECT_GT(top, 0.9 * peak);
        EXPECT_LT(top, peak);
      }
    }
  }
}

TEST(SettlementLimits, PositiveResistanceStaysThePeak) {
  // 20 kPa lies below the API sand value at these depths, 500 kPa above it:
  // settlement mode takes either as the level, combined mode as a cap.
  for (const double level : {20.0, 500.0}) {
    SCOPED_TRACE(level);
    auto s = clay_over_sand("settlement", level, 3000.0).build();
    auto c = clay_over_sand("combined", level, 3000.0).build();
    Transfer ts(*s), tc(*c);
    const Curve curve = ts.shaft(8.0);
    EXPECT_DOUBLE_EQ(*std::max_element(curve.y().begin(), curve.y().end()), level);
    const Curve capped = tc.shaft(8.0);
    EXPECT_LE(*std::max_element(capped.y().begin(), capped.y().end()), level);
  }
}

TEST(SettlementLimits, ZeroTipResistanceIsTheCombinedModeToe) {
  for (const char* tip : {"Closed end", "Open \u00b7 unplugged"}) {
    SCOPED_TRACE(tip);
    BothModes t(40.0, 0.0, "pile", "tip", tip);
    const Curve toe = t.in_settlement.tip();
    expect_same_curve(toe, t.in_combined.tip());
    EXPECT_GT(toe.y().back(), 0.0);
  }
  // A positive tip resistance is still the level over the toe area.
  auto s = clay_over_sand("settlement", 40.0, 3000.0).build();
  Transfer ts(*s);
  const double base = 3.141592653589793 * 0.25 * 0.25;
  EXPECT_NEAR(ts.tip().y().back(), 3000.0 * base, 1e-9 * 3000.0 * base);
}

}  // namespace
}  // namespace tarvex::engine
