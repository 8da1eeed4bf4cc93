// Guards the transcription of the design charts: values read straight from
// the published tables, the built axes and the few computed constants.
#include <gtest/gtest.h>

#include <algorithm>
#include <span>
#include <string>

#include "engine/laws/charts.h"
#include "engine/laws/helpers.h"

namespace tarvex::engine {
namespace {

TEST(Charts, ComputedConstantsHoldTheirStoredDoubles) {
  EXPECT_EQ(API_FS[0], 47.8);
  EXPECT_EQ(API_FS[1], 66.91999999999999);
  EXPECT_EQ(API_FS[2], 81.25999999999999);
  EXPECT_EQ(API_FS[3], 95.6);
  EXPECT_EQ(API_FS[4], 114.71999999999998);
  EXPECT_EQ(USACE_DC_STRESS, 167.58090643117544);
  EXPECT_EQ(TSF, 95.76);
  EXPECT_EQ(ICP_ETA_MAX, 513.9802631578947);
  EXPECT_EQ(TOMLINSON_SOFT, 38.304);
  EXPECT_EQ(PSF, 0.04788025898033584);
  EXPECT_EQ(PSI, 6.894757293168361);
  EXPECT_EQ(PA, 100.0);
  EXPECT_EQ(K0_DEFAULT, 0.8);
  EXPECT_EQ(FHWA_TIP_STRESS, 150.0);
  EXPECT_EQ(DRAINED_ANNULUS, 1.6);
  EXPECT_TRUE(NGI_SAND_FLOOR);
  EXPECT_FALSE(NGI_DR_CLAMP);
}

TEST(Charts, BuiltAxesSpanTheirRanges) {
  EXPECT_EQ(FHWA_NQ_PHI.size(), 13u);
  EXPECT_EQ(FHWA_NQ_PHI.front(), 15.0);
  EXPECT_EQ(FHWA_NQ_PHI[5], 27.5);
  EXPECT_EQ(FHWA_NQ_PHI.back(), 45.0);
  EXPECT_EQ(FHWA_QL_PHI.size(), 12u);
  EXPECT_EQ(FHWA_QL_PHI.front(), 30.0);
  EXPECT_EQ(FHWA_QL_PHI[3], 33.75);
  EXPECT_EQ(FHWA_QL_PHI.back(), 43.75);
  EXPECT_EQ(ICP_PI.size(), 17u);
  EXPECT_EQ(ICP_PI.back(), 80.0);
}

struct Lookup {
  const char* chart;
  std::span<const double> x;
  std::span<const double> y;
  double at;
  double expected;
};

// Kd of one taper chart at its ω knot i across the three volumes.
std::array<double, 3> kd_row(const NordlundTaper& t, std::size_t i) {
  return {t.kd[0][i], t.kd[1][i], t.kd[2][i]};
}

TEST(Charts, LookedUpValuesMatchTheTables) {
  const auto t25 = kd_row(NORDLUND_TAPER[0], 8);  // ω 1
  const auto t35 = kd_row(NORDLUND_TAPER[2], 3);  // ω 0.25
  const auto t40 = kd_row(NORDLUND_TAPER[3], 1);  // ω 0.1
  const auto t30 = kd_row(NORDLUND_TAPER[1], 7);  // ω 0.8
  const Lookup cases[] = {
      {"API_NQ at 25", API_DELTA, API_NQ, 25.0, 20.0},
      {"API_NQ at 40 (held)", API_DELTA, API_NQ, 40.0, 50.0},
      {"API_FS at 35", API_DELTA, API_FS, 35.0, 114.71999999999998},
      {"API_QB at Nq 40", API_NQ, API_QB, 40.0, 9600.0},
      {"API_QB at Nq 12", API_NQ, API_QB, 12.0, 2900.0},
      {"SPT_AASHTO at 10", SPT_AASHTO.x, SPT_AASHTO.y, 10.0, 35.0},
      {"SPT_AASHTO at 60", SPT_AASHTO.x, SPT_AASHTO.y, 60.0, 43.0},
      {"SPT_GH_0 at 15", SPT_GH_0.x, SPT_GH_0.y, 15.0, 42.0},
      {"SPT_GH_0 at 0", SPT_GH_0.x, SPT_GH_0.y, 0.0, 0.0},
      {"SPT_GH_20 at 25", SPT_GH_20.x, SPT_GH_20.y, 25.0, 37.0},
      {"SPT_GH_20 at 50", SPT_GH_20.x, SPT_GH_20.y, 50.0, 44.0},
      {"SPT_GH_40 at 35", SPT_GH_40.x, SPT_GH_40.y, 35.0, 36.0},
      {"SPT_GH_40 at 85", SPT_GH_40.x, SPT_GH_40.y, 85.0, 44.0},
      {"USACE_NQ at 34", USACE_PHI, USACE_NQ, 34.0, 43.0},
      {"USACE_NQ at 39", USACE_PHI, USACE_NQ, 39.0, 79.0},
      {"USACE_NQ at 50", USACE_PHI, USACE_NQ, 50.0, 415.1},
      {"Nordlund 25 at V 1", NORDLUND_V, t25, 1.0, 2.337},
      {"Nordlund 25 at V 10", NORDLUND_V, t25, 10.0, 2.316},
      {"Nordlund 35 at V 0.1", NORDLUND_V, t35, 0.1, 2.32},
      {"Nordlund 40 at V 1", NORDLUND_V, t40, 1.0, 6.352},
      {"Nordlund 30 at V 10", NORDLUND_V, t30, 10.0, 4.499},
      {"Nordlund 35 V 1 at ω 0.88", NORDLUND_TAPER[2].omega, NORDLUND_TAPER[2].kd[1], 0.88, 9.75},
      {"Nordlund 25 V 0.1 at ω 0.3", NORDLUND_TAPER[0].omega, NORDLUND_TAPER[0].kd[0], 0.3, 0.922},
      {"Nordlund 40 V 10 at ω 0.15", NORDLUND_TAPER[3].omega, NORDLUND_TAPER[3].kd[2], 0.15, 8.48},
      {"NORDLUND_CF_PHI/beyond at 45", NORDLUND_CF_PHI, NORDLUND_CF_BEYOND, 45.0, 1.16},
      {"NORDLUND_CF_PHI/beyond at 26", NORDLUND_CF_PHI, NORDLUND_CF_BEYOND, 26.0, 1.04},
      {"Cf phi 34 at ratio 0.6", NORDLUND_CF_RATIO, NORDLUND_CF[5], 0.6, 0.77},
      {"Cf phi 14 at ratio 1.2", NORDLUND_CF_RATIO, NORDLUND_CF[0], 1.2, 1.01},
      {"Cf phi 42 at ratio 0.2", NORDLUND_CF_RATIO, NORDLUND_CF[7], 0.2, 0.32},
      {"FHWA_NQ at 37.5", FHWA_NQ_PHI, FHWA_NQ, 37.5, 98.0},
      {"FHWA_NQ at 22.5", FHWA_NQ_PHI, FHWA_NQ, 22.5, 12.0},
      {"FHWA_AT ratio 20 at 36.5", FHWA_AT_PHI, FHWA_AT[0], 36.5, 0.7},
      {"FHWA_AT ratio 30 at 32.5", FHWA_AT_PHI, FHWA_AT[1], 32.5, 0.605},
      {"FHWA_AT ratio 45 at 20", FHWA_AT_PHI, FHWA_AT[2], 20.0, 0.177},
      {"FHWA_QL at 43.75", FHWA_QL_PHI, FHWA_QL_TSF, 43.75, 368.8},
      {"FHWA_QL at 35", FHWA_QL_PHI, FHWA_QL_TSF, 35.0, 53.8},
      {"Tomlinson A40 at 2.5", TOMLINSON_SU, TOMLINSON[0].curves[2].alpha, 2.5, 0.5},
      {"Tomlinson B20 at 2", TOMLINSON_SU, TOMLINSON[1].curves[1].alpha, 2.0, 0.675},
      {"Tomlinson B10 at 4.5", TOMLINSON_SU, TOMLINSON[1].curves[0].alpha, 4.5, 0.186},
      {"Tomlinson C10 at 2.5", TOMLINSON_SU, TOMLINSON[2].curves[0].alpha, 2.5, 0.443},
      {"Tomlinson C40 at 3.5", TOMLINSON_SU, TOMLINSON[2].curves[1].alpha, 3.5, 0.388},
      {"ICP_DELTA_F at 45", ICP_PI, ICP_DELTA_F, 45.0, 15.2},
      {"ICP_DELTA_F at 80", ICP_PI, ICP_DELTA_F, 80.0, 8.5},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(lerp(c.at, c.x, c.y), c.expected) << c.chart;
  }
}

TEST(Charts, NordlundTaperChartsHaveThePublishedKnots) {
  ASSERT_EQ(NORDLUND_TAPER.size(), 4u);
  const double phis[] = {25.0, 30.0, 35.0, 40.0};
  const std::size_t counts[] = {14, 14, 13, 10};
  const double last[] = {2.0, 1.9, 2.0, 2.0};
  for (std::size_t i = 0; i < 4; ++i) {
    const auto& t = NORDLUND_TAPER[i];
    EXPECT_EQ(t.phi, phis[i]);
    EXPECT_EQ(t.omega.size(), counts[i]);
    for (const auto& column : t.kd) EXPECT_EQ(column.size(), counts[i]);
    EXPECT_EQ(t.omega.back(), last[i]);
  }
  EXPECT_EQ(NORDLUND_TAPER[0].kd[0][0], 0.7);
  EXPECT_EQ(NORDLUND_TAPER[1].kd[0][13], 6.494);
  EXPECT_EQ(NORDLUND_TAPER[2].omega[3], 0.25);
  EXPECT_EQ(NORDLUND_TAPER[2].kd[2][11], 10.34);
  EXPECT_EQ(NORDLUND_TAPER[3].omega[6], 0.43);
  EXPECT_EQ(NORDLUND_TAPER[3].kd[1][9], 17.54);
  EXPECT_EQ(NORDLUND_TAPER[0].kd[2][8], 2.316);
}

TEST(Charts, NordlundRatioByKind) {
  const struct {
    std::string_view kind;
    double v, ratio;
  } cases[] = {
      {"pipe", 0.52, 0.476},
      {"timber", 1.9, 0.825},
      {"concrete", 1.0, 0.767},
      {"raymond step", 0.3, 0.571},
      {"raymond uniform", 1.9, 1.27},
      {"monotube taper", 0.8, 0.86},
      {"h", 0.3, 0.8875},
      {"h", 0.08, 0.727},
  };
  for (const auto& c : cases) {
    auto it = std::find_if(NORDLUND_RATIO.begin(), NORDLUND_RATIO.end(),
                           [&](const NordlundRatio& r) { return r.kind == c.kind; });
    ASSERT_NE(it, NORDLUND_RATIO.end()) << c.kind;
    EXPECT_EQ(lerp(c.v, it->volume, it->ratio), c.ratio) << c.kind;
  }
  const auto& h = NORDLUND_RATIO.back();
  EXPECT_EQ(h.kind, "h");
  EXPECT_EQ(h.volume.front(), 0.08);
  EXPECT_EQ(h.volume.back(), 0.6);
  EXPECT_EQ(NORDLUND_RATIO[0].volume.size(), 10u);
}

TEST(Charts, NordlundKindsMapLabelsInOrder) {
  const std::pair<std::string_view, std::string_view> expected[] = {
      {"Pipe / non-tapered monotube", "pipe"},
      {"Timber", "timber"},
      {"Precast concrete", "concrete"},
      {"Raymond step-taper", "raymond step"},
      {"Raymond uniform taper", "raymond uniform"},
      {"H-pile", "h"},
      {"Tapered monotube", "monotube taper"},
  };
  ASSERT_EQ(NORDLUND_KINDS.size(), std::size(expected));
  for (std::size_t i = 0; i < NORDLUND_KINDS.size(); ++i) {
    EXPECT_EQ(NORDLUND_KINDS[i].label, expected[i].first);
    EXPECT_EQ(NORDLUND_KINDS[i].key, expected[i].second);
  }
}

TEST(Charts, TomlinsonGraphsHaveTheirRatios) {
  ASSERT_EQ(TOMLINSON.size(), 3u);
  EXPECT_EQ(TOMLINSON[0].letter, "A");
  EXPECT_EQ(TOMLINSON[1].letter, "B");
  EXPECT_EQ(TOMLINSON[2].letter, "C");
  ASSERT_EQ(TOMLINSON[0].curves.size(), 3u);
  EXPECT_EQ(TOMLINSON[0].curves[2].ratio, 40.0);
  ASSERT_EQ(TOMLINSON[1].curves.size(), 2u);
  EXPECT_EQ(TOMLINSON[1].curves[1].ratio, 20.0);
  ASSERT_EQ(TOMLINSON[2].curves.size(), 2u);
  EXPECT_EQ(TOMLINSON[2].curves[1].ratio, 40.0);
}

// A mistyped knot usually breaks the ascending order that every reading relies on.
TEST(Charts, EveryAxisAscends) {
  const struct {
    const char* name;
    std::span<const double> x;
  } axes[] = {
      {"API_DELTA", API_DELTA},
      {"API_NQ", API_NQ},
      {"SPT_AASHTO", SPT_AASHTO.x},
      {"SPT_GH_0", SPT_GH_0.x},
      {"SPT_GH_20", SPT_GH_20.x},
      {"SPT_GH_40", SPT_GH_40.x},
      {"USACE_PHI", USACE_PHI},
      {"NORDLUND_V", NORDLUND_V},
      {"NORDLUND_CF_PHI", NORDLUND_CF_PHI},
      {"NORDLUND_CF_RATIO", NORDLUND_CF_RATIO},
      {"FHWA_NQ_PHI", FHWA_NQ_PHI},
      {"FHWA_AT_RATIO", FHWA_AT_RATIO},
      {"FHWA_AT_PHI", FHWA_AT_PHI},
      {"FHWA_QL_PHI", FHWA_QL_PHI},
      {"TOMLINSON_SU", TOMLINSON_SU},
      {"ICP_PI", ICP_PI},
  };
  for (const auto& a : axes) {
    EXPECT_TRUE(std::adjacent_find(a.x.begin(), a.x.end(), std::greater_equal<>()) == a.x.end())
        << a.name;
  }
  for (const auto& t : NORDLUND_TAPER) {
    EXPECT_TRUE(std::adjacent_find(t.omega.begin(), t.omega.end(), std::greater_equal<>()) ==
                t.omega.end())
        << "Nordlund taper " << t.phi;
  }
  for (const auto& r : NORDLUND_RATIO) {
    EXPECT_EQ(r.volume.size(), r.ratio.size()) << r.kind;
    EXPECT_TRUE(std::adjacent_find(r.volume.begin(), r.volume.end(), std::greater_equal<>()) ==
                r.volume.end())
        << r.kind;
  }
}

TEST(Charts, MethodGroupsInOrder) {
  const std::string_view own[] = {"NGI", "ICP", "UWA", "Fugro"};
  const std::string_view unreduced[] = {"NGI", "ICP", "UWA", "Fugro", "User defined"};
  EXPECT_TRUE(std::equal(OWN_TENSION_RULES.begin(), OWN_TENSION_RULES.end(), std::begin(own),
                         std::end(own)));
  EXPECT_TRUE(std::equal(UNREDUCED_IN_TENSION.begin(), UNREDUCED_IN_TENSION.end(),
                         std::begin(unreduced), std::end(unreduced)));
}

}  // namespace
}  // namespace tarvex::engine
