#include <gtest/gtest.h>

#include "engine/profile/profile.h"
#include "projects.h"

namespace tarvex::engine {
namespace {

using namespace fixtures;

Json layered(Json water, std::initializer_list<std::pair<double, Json>> layers_and_soils) {
  Json p = blank_project();
  p["water"] = std::move(water);
  int i = 0;
  for (const auto& [thickness, fields] : layers_and_soils) {
    const std::string id = "M" + std::to_string(i++);
    p["materials"].push_back(soil(id, fields));
    p["layers"].push_back(layer(thickness, id));
  }
  return p;
}

Json no_water() { return {{"enabled", false}, {"depth", 2.0}}; }
Json water_at(double d) { return {{"enabled", true}, {"depth", d}}; }
Json weights(double gamma, double gamma_sat) {
  return {{"gamma", gamma}, {"gamma_sat", gamma_sat}};
}

TEST(Stress, NothingAtOrAboveTheSurfaceOrWithoutLayers) {
  const Profile pr(layered(water_at(2), {{10, weights(18, 20)}}));
  EXPECT_EQ(pr.stress(0.0), 0.0);
  EXPECT_EQ(pr.stress(-3.0), 0.0);
  EXPECT_EQ(Profile(blank_project()).stress(5.0), 0.0);
}

TEST(Stress, WorkedValues) {
  const double w = WATER_WEIGHT;
  struct Case {
    Json project;
    double z;
    double expected;
  };
  const Case cases[] = {
      {layered(water_at(2), {{10, weights(18, 20)}}), 5, 66.58005},
      {layered(water_at(2), {{10, weights(18, 20)}}), 5, 2 * 18 + 3 * (20 - w)},
      // water off: total unit weight whatever depth the water block holds
      {layered(no_water(), {{10, weights(18, 20)}}), 5, 90},
      // water at the surface: submerged everywhere
      {layered(water_at(0), {{4, weights(17, 19)}, {6, weights(18, 21)}}), 7,
       4 * (19 - w) + 3 * (21 - w)},
      // water below the last layer: total everywhere
      {layered(water_at(50), {{4, weights(17, 19)}, {6, weights(18, 21)}}), 7, 4 * 17 + 3 * 18},
      // water inside a layer splits it
      {layered(water_at(3), {{4, weights(17, 19)}, {6, weights(18, 21)}}), 7,
       3 * 17 + 1 * (19 - w) + 3 * (21 - w)},
      // water on a boundary: the upper layer dry, the lower wet
      {layered(water_at(4), {{4, weights(17, 19)}, {6, weights(18, 21)}}), 7,
       4 * 17 + 3 * (21 - w)},
      // a depth on a boundary gives the running sum there; below the last layer, its bottom
      {layered(no_water(), {{4, weights(17, 19)}, {6, weights(18, 21)}}), 4, 68},
      {layered(no_water(), {{4, weights(17, 19)}, {6, weights(18, 21)}}), 25, 68 + 108},
  };
  for (const Case& c : cases) {
    const Profile pr(c.project);
    EXPECT_NEAR(pr.stress(c.z), c.expected, 1e-12 * c.expected) << c.project["water"].dump();
  }
}

Json graded(double gamma_top, double gamma_bottom, double sat_top, double sat_bottom) {
  return {{"gamma", gamma_top},
          {"gamma_sat", sat_top},
          {"gradient", true},
          {"bottom", {{"gamma", gamma_bottom}, {"gamma_sat", sat_bottom}}}};
}

TEST(Stress, GradedLayerIntegratesLinearUnitWeights) {
  const Profile dry(layered(no_water(), {{10, graded(16, 20, 18, 22)}}));
  EXPECT_DOUBLE_EQ(dry.stress(5), 85.0);
  EXPECT_DOUBLE_EQ(dry.stress(10), 180.0);
  const Profile wet(layered(water_at(4), {{10, graded(16, 20, 18, 22)}}));
  EXPECT_NEAR(wet.stress(10), 133.1601, 1e-12 * 133.1601);
  // Inside the wet part: the dry 4 m plus the mean wet weight down to 7 m.
  const double mean_wet = (18 + 4 * 0.4 + 18 + 4 * 0.7) / 2;
  EXPECT_NEAR(wet.stress(7), 4 * 16.8 + 3 * (mean_wet - WATER_WEIGHT), 1e-12);
}

TEST(Stress, LightSaturatedLayerLowersTheSumAndTheResultIsClamped) {
  // 1 m dry at 10, then 5 m with gamma_sat 5: the sum falls below zero.
  const Profile pr(
      layered(water_at(1), {{1, weights(10, 20)}, {5, weights(18, 5)}, {4, weights(18, 30)}}));
  const double light = 5 - WATER_WEIGHT;
  EXPECT_NEAR(pr.stress(2), 10 + light, 1e-12);
  EXPECT_EQ(pr.stress(6), 0.0);  // 10 + 5 * light < 0
  // The next layer starts from the lowered (negative) sum.
  const double at7 = 10 + 5 * light + (30 - WATER_WEIGHT);
  EXPECT_NEAR(pr.stress(7), std::max(0.0, at7), 1e-12);
  EXPECT_NEAR(pr.stress(10), 10 + 5 * light + 4 * (30 - WATER_WEIGHT), 1e-12);
}

TEST(Stress, LayerIncrementIsAFunctionOfItsArguments) {
  Json p = layered(no_water(), {{10, graded(16, 20, 18, 22)}});
  const Profile pr(p);
  const Material& m = pr.materials[0];
  EXPECT_DOUBLE_EQ(Profile::layer_stress(0, 10, m, 10, std::numeric_limits<double>::infinity()),
                   180.0);
  EXPECT_DOUBLE_EQ(Profile::layer_stress(0, 10, m, 0, 4), 0.0);
}

}  // namespace
}  // namespace tarvex::engine
