// Values the capacity computation keeps from one tip to the next: the law
// values at the integration points (kept where the law says they do not
// depend on the tip) and the toe-window terms of the API grid.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "../support/project_builder.h"
#include "engine/capacity/api_grid.h"
#include "engine/laws/api.h"
#include "engine/laws/frame.h"
#include "engine/laws/helpers.h"
#include "engine/laws/lambda.h"

namespace tarvex::engine {
namespace {

using testing::ProjectBuilder;

// Every family, clays whose USACE and FHWA adhesion follow the tip, a rock
// layer, a water table; a slender pile so that the tip-dependent charts
// move over its length.
ProjectBuilder mixed_layers() {
  ProjectBuilder b;
  b.section(14.0, 0.2)
      .layer(2.0, "Clay", {{"su_top", 30.0}, {"su_bottom", 60.0}, {"long_pile", true}})
      .layer(2.0, "Sand", {{"phi", 33.0}, {"shaft_limit", 25.0}})
      .layer(3.0, "Clay", {{"su_top", 50.0}, {"su_bottom", 70.0}, {"long_pile", true}})
      .layer(2.0, "Silt", {{"phi", 28.0}, {"su_top", 20.0}, {"su_bottom", 20.0}})
      .layer(2.0, "Rock", {{"shaft_limit", 300.0}, {"tip_limit", 5000.0}})
      .layer(30.0, "Sand", {{"phi", 0.0}, {"n60", 25.0}});
  b.set("water", "enabled", true);
  b.set("water", "depth", 3.0);
  return b;
}

struct TipCase {
  const char* method;
};

class TipIndependence : public ::testing::TestWithParam<TipCase> {};

// Wherever shaft_fixed_from says the unit shaft no longer depends on the
// tip, it is the same at every such tip, bit for bit; with the soil of the
// point's own layer and with that of the layer above (as the kink search
// asks on a boundary), capped or not.
TEST_P(TipIndependence, KeptValuesHoldForEveryDeeperTip) {
  const std::string method = GetParam().method;
  auto profile = mixed_layers().build();
  std::vector<double> tips;
  for (double t = 0.5; t <= 14.0; t += 0.75) tips.push_back(t);
  int compared = 0;
  for (double z = 0.05; z < 13.5; z += 0.37) {
    const std::size_t own = profile->soil_layer_index(z);
    for (const std::size_t layer : {own, own > 0 ? own - 1 : own}) {
      const double at = (profile->layers[layer].top + profile->layers[layer].bottom) / 2;
      const SoilState soil = profile->soil(z, at);
      const double from = shaft_fixed_from(*profile, method_of(method), z, soil);
      for (const bool limits : {true, false}) {
        UnitOptions options;
        options.apply_limits = limits;
        options.soil = &soil;
        std::optional<double> first;
        for (double tip : tips) {
          if (!(tip > z) || !(tip >= from)) continue;
          const double fs = unit_resistance(*profile, method, z, tip, options).fs;
          if (!first) first = fs;
          EXPECT_EQ(fs, *first) << method << " z " << z << " tip " << tip;
          ++compared;
        }
      }
    }
  }
  // Revised Lambda: the rock layer only (elsewhere its term is kept instead).
  EXPECT_GT(compared, 50);
}

INSTANTIATE_TEST_SUITE_P(Methods, TipIndependence,
                         ::testing::Values(TipCase{"API"}, TipCase{"USACE"}, TipCase{"FHWA"},
                                           TipCase{"User defined"}, TipCase{"Revised Lambda"}),
                         [](const auto& info) {
                           std::string name = info.param.method;
                           std::replace(name.begin(), name.end(), ' ', '_');
                           return name;
                         });

TEST(TipIndependence, ClaysThatFollowTheTipAreNotKept) {
  auto profile = mixed_layers().build();
  const double inf = std::numeric_limits<double>::infinity();
  // Long-pile USACE adhesion: its slenderness term follows every tip.
  EXPECT_EQ(shaft_fixed_from(*profile, Method::usace, 1.0, profile->soil(1.0)), inf);
  // Tomlinson (FHWA): the penetrated clay counts down to the clay's bottom.
  EXPECT_EQ(shaft_fixed_from(*profile, Method::fhwa, 5.0, profile->soil(5.0)), 7.0);
  EXPECT_EQ(shaft_fixed_from(*profile, Method::fhwa, 3.0, profile->soil(3.0)), -inf);
  // An adhesion entered by hand does not depend on the tip.
  ProjectBuilder b = mixed_layers();
  b.json()["materials"][2]["alpha"] = 0.6;
  auto given = b.build();
  EXPECT_EQ(shaft_fixed_from(*given, Method::fhwa, 5.0, given->soil(5.0)), -inf);
  // The CPT methods follow every tip (friction fatigue).
  EXPECT_EQ(shaft_fixed_from(*profile, Method::ngi, 3.0, profile->soil(3.0)), inf);
}

// The Revised Lambda unit shaft is the tip's factor times the point's term,
// finished as the law frame finishes it.
TEST(TipIndependence, RevisedLambdaIsTheFactorTimesTheTerm) {
  auto profile = mixed_layers().build();
  int compared = 0;
  for (double z = 0.05; z < 13.5; z += 0.37) {
    const SoilState soil = profile->soil(z);
    const std::optional<double> term = lambda_shaft_term(*profile, z);
    ASSERT_EQ(term.has_value(), soil.family != SoilFamily::rock) << z;
    if (!term) continue;
    for (double tip = 1.0; tip <= 14.0; tip += 1.3) {
      const double expected = unit_resistance(*profile, "Revised Lambda", z, tip).fs;
      const double fs = lambda_factor(*profile, tip) * *term;
      EXPECT_EQ(std::max(0.0, limited(fs, soil.shaft_limit)), expected) << z << " " << tip;
      ++compared;
    }
  }
  EXPECT_GT(compared, 100);
}

// A toe window over cells already summed for other tips gives what a new
// grid gives for that tip alone.
TEST(ApiGridWindow, KeptCellTermsGiveTheSameWindow) {
  ProjectBuilder b = mixed_layers();
  b.json()["layers"][4]["thickness"] = 2.0;
  b.set("capacity", "increment", 0.05).set("capacity", "tip_average", 3.0);
  auto shared_profile = b.build();
  ApiGrid& shared = api_grid(*shared_profile);
  std::vector<double> depths;
  for (double d = 0.0; d <= 13.0; d += 0.123) depths.push_back(d);
  for (auto it = depths.rbegin(); it != depths.rend(); ++it) shared.pressure(*it);
  for (double d : depths) {
    auto fresh_profile = b.build();
    const double expected = api_grid(*fresh_profile).pressure(d);
    EXPECT_EQ(shared.pressure(d), expected) << d;
  }
  // The toe of the installation history, deepest first.
  for (double x = 14.0; x > 0.0; x -= 0.35) {
    auto fresh_profile = b.build();
    const double expected = api_grid(*fresh_profile).at(x).tip;
    EXPECT_EQ(shared.at(x).tip, expected) << x;
  }
}

}  // namespace
}  // namespace tarvex::engine
