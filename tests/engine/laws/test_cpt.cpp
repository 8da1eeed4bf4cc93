// The CPT-based laws on a toe of D = 1.0 m (open: bore 0.95 m) at a point of
// 100 kPa effective stress, 10 m above the tip, blank δ, dilation 2e-05 m.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/laws/charts.h"
#include "engine/laws/cpt.h"
#include "fixtures.h"
#include "model/messages.h"

namespace tarvex::engine {
namespace {

using testing::ProjectBuilder;
using testing::state;

class CptLaws : public ::testing::Test {
 protected:
  // The profile of a closed or open pipe; the point is set by hand.
  testing::ProfileRun& pile(bool open, const char* clay_toe = "Undrained") {
    ProjectBuilder project;
    project.steel_pipe(30.0)
        .layer(40.0, "Sand")
        .set("pile", "tip", open ? "Open · automatic plug" : "Closed end");
    project.set("capacity", "clay_toe", clay_toe);
    profiles_.push_back(project.build());
    return *profiles_.back();
  }

  LawPoint at(testing::ProfileRun& profile, std::string_view method, const SoilState& soil,
              double qc, bool uplift = false) {
    LawPoint pt = testing::point(profile, method, 20.0, soil);
    pt.qc = qc;
    pt.stress = 100.0;
    pt.h = 10.0;
    pt.uplift = uplift;
    pt.su = soil.su;
    pt.phi = soil.phi;
    return pt;
  }

  std::vector<std::unique_ptr<testing::ProfileRun>> profiles_;
};

TEST_F(CptLaws, ToeRadii) {
  const LawPoint closed = testing::point(pile(false), "ICP", 5.0, state(SoilFamily::sand));
  EXPECT_EQ(closed.radius, 0.5);
  EXPECT_EQ(closed.rstar, 0.5);
  const LawPoint open = testing::point(pile(true), "ICP", 5.0, state(SoilFamily::sand));
  EXPECT_TRUE(open.opened);
  EXPECT_EQ(open.radius, 0.5);
  EXPECT_EQ(open.rstar, 0.15612494995995999);
}

// ---- NGI-05 ----

TEST(NgiDr, NotClampedAndRefusedWithoutQcOrStress) {
  EXPECT_EQ(ngi_dr(10000, 100), 0.6056510930519102);
  EXPECT_EQ(ngi_dr(2000, 100), -0.03812407192172996);
  for (const auto& [qc, stress] : {std::pair{0.0, 100.0},
                                   {1000.0, 0.0},
                                   {-5.0, 100.0},
                                   {std::nan(""), 100.0},
                                   {1000.0, std::nan("")}}) {
    try {
      ngi_dr(qc, stress);
      ADD_FAILURE() << qc << " " << stress;
    } catch (const AnalysisError& e) {
      EXPECT_STREQ(e.what(), "NGI requires positive CPT qc and effective stress");
    }
  }
}

TEST(NgiFdr, DensityFloor) {
  EXPECT_EQ(ngi_fdr(-0.03812407192172996, false), 0.0);
  EXPECT_EQ(ngi_fdr(0.1, false), 0.0);
  EXPECT_EQ(ngi_fdr(-0.03812407192172996, true), 0.04190050861434648);
}

TEST(NgiClay, WorkedValues) {
  struct Case {
    double su, stress, pi;
    bool opened;
    double fs;
  };
  const Case cases[] = {
      {24.9, 100, 30, false, 19.651648417852645},  // ψ just below 0.25
      {25, 100, 30, false, 19.651648417852645},    // ψ = 0.25: both sides meet
      {50, 100, 30, false, 36.4617346683445},
      {50, 100, 30, true, 36.4617346683445},     // Ftip is 1 at ψ = 0.5
      {150, 100, 20, false, 69.39512616569884},  // Ftip 1.0449
      {150, 100, 20, true, 66.41006199716671},
      {100, 100, 5, false, 50.0},               // ψ = 1: 0.5 su whatever PI
      {50, 100, 11, false, 23.39174385355341},  // PI taken as 12
      {10, 100, 8, false, 0.0},                 // ψ < 0.25 and PI ≤ 10
  };
  for (const Case& c : cases)
    EXPECT_EQ(ngi_clay(c.su, c.stress, c.pi, c.opened), c.fs)
        << c.su << " " << c.pi << " " << c.opened;
}

TEST_F(CptLaws, NgiSand) {
  SoilState sand = state(SoilFamily::sand);
  struct Case {
    const char* name;
    bool open, uplift, concrete;
    double qc, fs, qb;
  };
  const Case cases[] = {
      {"closed", false, false, false, 10000, 68.51714363778046, 5853.030778270526},
      {"open", true, false, false, 10000, 42.82321477361279, 3332.635480185979},
      {"open uplift", true, true, false, 10000, 32.94093444124061, 3332.635480185979},
      {"closed concrete", false, false, true, 10000, 82.22057236533655, 5853.030778270526},
      // Dr below 0.1: FDr 0, the floor 0.1 σ'v holds the shaft.
      {"loose", false, false, false, 2000, 10.0, 1597.6778633217896},
  };
  for (const Case& c : cases) {
    LawPoint pt = at(pile(c.open), "NGI", sand, c.qc, c.uplift);
    pt.z = 10.0;
    pt.depth = 20.0;
    if (c.concrete) pt.sec.material = PileMaterial::concrete;
    const Resistance r = ngi_law(pt);
    EXPECT_EQ(r.fs, c.fs) << c.name;
    EXPECT_EQ(r.qb, c.qb) << c.name;
  }
}

TEST_F(CptLaws, NgiSandDepthRatio) {
  SoilState sand = state(SoilFamily::sand);
  LawPoint pt = at(pile(false), "NGI", sand, 10000);
  pt.z = 10.0;
  pt.depth = 20.0;
  const double half = ngi_law(pt).fs;
  // At the tip the ratio is 1; a given ratio replaces z / depth.
  pt.z = 20.0;
  const double tip = ngi_law(pt).fs;
  EXPECT_DOUBLE_EQ(tip, 2 * half);
  pt.z_ratio = 0.5;
  EXPECT_EQ(ngi_law(pt).fs, half);
}

TEST_F(CptLaws, NgiSandWithoutStressCarriesNothing) {
  SoilState sand = state(SoilFamily::sand);
  LawPoint pt = at(pile(false), "NGI", sand, 10000);
  pt.stress = 0.0;
  const Resistance r = ngi_law(pt);
  EXPECT_EQ(r.fs, 0.0);
  EXPECT_EQ(r.qb, 0.0);
}

TEST_F(CptLaws, NgiClayTakesNoCone) {
  SoilState clay = state(SoilFamily::clay);
  clay.su = 50.0;
  clay.pi = 30.0;
  LawPoint pt = at(pile(false), "NGI", clay, 0.0);
  const Resistance r = ngi_law(pt);
  EXPECT_EQ(r.fs, 36.4617346683445);
  EXPECT_EQ(r.qb, 450.0);
}

// ---- ICP clay law ----

SoilState icp_clay_state(double su, double remolded, double ocr, double pi) {
  SoilState s = state(SoilFamily::clay);
  s.su = su;
  s.su_remolded = remolded;
  s.ocr = ocr;
  s.pi = pi;
  return s;
}

TEST_F(CptLaws, IcpClayWorkedValues) {
  struct Case {
    const char* name;
    bool open, uplift, drained;
    double su, remolded, ocr, pi, delta, fs, qb;
  };
  const Case cases[] = {
      {"closed", false, false, false, 60, 20, 2, 30, 0, 36.415876995645164, 1200.0},
      {"closed drained", false, false, true, 60, 20, 2, 30, 0, 36.415876995645164, 1950.0},
      {"closed uplift", false, true, false, 60, 20, 2, 30, 0, 36.415876995645164, 1200.0},
      {"open", true, false, false, 60, 20, 2, 30, 0, 28.853017224133307, 600.0},
      {"open uplift", true, true, false, 60, 20, 2, 30, 0, 28.853017224133307, 600.0},
      {"open drained", true, false, true, 60, 20, 2, 30, 0, 28.853017224133307, 1500 * 0.65},
      {"delta 25", false, false, false, 60, 20, 2, 30, 25, 46.654920438027176, 1200.0},
      {"pi 100", false, false, false, 60, 20, 2, 100, 0, 14.952841660192895, 1200.0},
      {"su below remoulded", false, false, false, 10, 20, 1, 30, 0, 31.987467064218738, 1200.0},
  };
  for (const Case& c : cases) {
    SoilState s = icp_clay_state(c.su, c.remolded, c.ocr, c.pi);
    s.delta = c.delta;
    for (const char* method : {"ICP", "Fugro", "UWA"}) {
      LawPoint pt =
          at(pile(c.open, c.drained ? "Drained" : "Undrained"), method, s, 1500, c.uplift);
      const Resistance r = icp_clay(pt);
      EXPECT_EQ(r.fs, c.fs) << c.name << " " << method;
      EXPECT_EQ(r.qb, c.qb) << c.name << " " << method;
    }
  }
}

TEST_F(CptLaws, IcpClayPlasticityChart) {
  // PI 32 reads δf 19.4 between the 30 and 35 knots.
  SoilState s30 = icp_clay_state(60, 20, 2, 30);
  SoilState s32 = icp_clay_state(60, 20, 2, 32);
  SoilState s19 = icp_clay_state(60, 20, 2, 30);
  s19.delta = 19.4;
  testing::ProfileRun& profile = pile(false);
  EXPECT_EQ(icp_clay(at(profile, "ICP", s32, 1500)).fs, icp_clay(at(profile, "ICP", s19, 1500)).fs);
  EXPECT_NE(icp_clay(at(profile, "ICP", s32, 1500)).fs, icp_clay(at(profile, "ICP", s30, 1500)).fs);
}

TEST_F(CptLaws, IcpClaySensitivityNotedOnce) {
  testing::ProfileRun& profile = pile(false);
  SoilState s = icp_clay_state(10, 20, 1, 30);
  EXPECT_TRUE(profile.laws.notes.empty());
  icp_clay(at(profile, "ICP", s, 1500));
  s.su = 0.0;  // the mudline
  icp_clay(at(profile, "ICP", s, 1500));
  ASSERT_EQ(profile.laws.notes.keys().size(), 1u);
  EXPECT_EQ(profile.laws.notes.keys()[0], "icp_sensitivity");

  // A sensitivity of 1 exactly is no guard.
  testing::ProfileRun& other = pile(false);
  icp_clay(at(other, "ICP", icp_clay_state(20, 20, 1, 30), 1500));
  EXPECT_TRUE(other.laws.notes.empty());
}

TEST_F(CptLaws, IcpClayRefusals) {
  testing::ProfileRun& profile = pile(false);
  for (const double remolded : {0.0, -1.0, std::nan("")}) {
    try {
      icp_clay(at(profile, "ICP", icp_clay_state(60, remolded, 1, 30), 1500));
      ADD_FAILURE() << remolded;
    } catch (const AnalysisError& e) {
      EXPECT_STREQ(e.what(), "ICP clay law requires a positive remoulded strength");
    }
  }

  // St = 2000: Kc = 2 - 0.625 log10 St is no longer positive.
  const Profile& named = *profiles_.back();
  SoilState s = icp_clay_state(40000, 20, 1, 30);
  s.material = &named.materials[0];
  try {
    icp_clay(at(profile, "ICP", s, 1500));
    ADD_FAILURE() << "St 2000";
  } catch (const AnalysisError& e) {
    EXPECT_EQ(std::string(e.what()),
              named.materials[0].name +
                  ": the ICP clay law gives no radial stress at sensitivity St = su / remoulded "
                  "strength = 2000; Kc = 2 - 0.625 log10 St is positive only for St below "
                  "1585. Check the remoulded strength of this layer.");
  }

  // The numbers show the display decimal point.
  model::set_decimal_point_provider([] { return std::string(","); });
  s.su = 20 * 15850.0;
  try {
    icp_clay(at(profile, "ICP", s, 1500));
    ADD_FAILURE() << "St 15850";
  } catch (const AnalysisError& e) {
    EXPECT_NE(std::string(e.what()).find("= 1,585e+04; Kc"), std::string::npos) << e.what();
  }
  model::set_decimal_point_provider(nullptr);

  // Just below the limit the law still answers.
  s.su = 20 * 1584.0;
  EXPECT_GT(icp_clay(at(profile, "ICP", s, 1500)).fs, 0.0);
}

TEST(DrainedClayToe, OnlyIcpFugroAndUwaWithTheDrainedOption) {
  ProjectBuilder drained;
  drained.section(10.0, 0.5).layer(20.0, "Clay").set("capacity", "clay_toe", "Drained");
  auto p = drained.build();
  EXPECT_TRUE(drained_clay_toe(*p, Method::icp));
  EXPECT_TRUE(drained_clay_toe(*p, Method::fugro));
  EXPECT_TRUE(drained_clay_toe(*p, Method::uwa));
  EXPECT_FALSE(drained_clay_toe(*p, Method::ngi));
  EXPECT_FALSE(drained_clay_toe(*p, Method::api));

  ProjectBuilder missing;
  missing.section(10.0, 0.5).layer(20.0, "Clay");
  missing.json()["capacity"].erase("clay_toe");
  EXPECT_FALSE(drained_clay_toe(*missing.build(), Method::icp));
}

// ---- Sand laws ----

TEST_F(CptLaws, IcpSand) {
  SoilState sand = state(SoilFamily::sand);
  sand.phi = 35.0;
  struct Case {
    const char* name;
    bool open, uplift;
    double fs, qb;
  };
  const Case cases[] = {
      {"closed", false, false, 57.10384623175797, 3000.0},  // least factor 0.3 at D = 1 m
      {"open", true, false, 37.93243095310044, 1500.0},
      {"open uplift", true, true, 27.935794020371617, 1500.0},
  };
  for (const Case& c : cases) {
    testing::ProfileRun& profile = pile(c.open);
    const Resistance r = icp_sand(at(profile, "ICP", sand, 10000, c.uplift));
    EXPECT_EQ(r.fs, c.fs) << c.name;
    EXPECT_EQ(r.qb, c.qb) << c.name;
    EXPECT_TRUE(profile.laws.notes.empty()) << c.name;  // η = 100
  }
}

TEST_F(CptLaws, IcpSandHoldsEtaAtItsPeak) {
  SoilState sand = state(SoilFamily::sand);
  sand.phi = 35.0;
  testing::ProfileRun& profile = pile(false);
  LawPoint pt = at(profile, "ICP", sand, 20000);
  pt.stress = 10.0;  // η = 632.5
  const Resistance r = icp_sand(pt);
  EXPECT_EQ(r.fs, 82.22463638739346);
  EXPECT_EQ(r.qb, 6000.0);
  icp_sand(pt);
  ASSERT_EQ(profile.laws.notes.keys().size(), 1u);
  EXPECT_EQ(profile.laws.notes.keys()[0], "icp_eta");
}

TEST_F(CptLaws, Fugro) {
  SoilState sand = state(SoilFamily::sand);
  struct Case {
    const char* name;
    bool open, uplift;
    double h, fs, qb;
  };
  const Case cases[] = {
      {"closed", false, false, 10.0, 53.971313906942534, 8500.0},
      {"closed at the tip", false, false, 0.0, 0.0, 8500.0},
      {"closed uplift", false, true, 10.0, 35.26444209741929, 8500.0},
      {"open", true, false, 10.0, 18.932809625076867, 4749.742652945969},  // area ratio 0.0975
  };
  for (const Case& c : cases) {
    LawPoint pt = at(pile(c.open), "Fugro", sand, 10000, c.uplift);
    pt.h = c.h;
    const Resistance r = fugro_sand(pt);
    EXPECT_EQ(r.fs, c.fs) << c.name;
    EXPECT_EQ(r.qb, c.qb) << c.name;
  }
}

// Near the toe the fatigue term stays at its 4 R* value and the shaft falls
// linearly to the tip. Closed pile D = 1 m, so R* = 0.5 m; σ'v = pa, so the
// stress term is 1 and fs = 0.08 qc · max(h/R*, 4)^-0.9 · min(1, h/4R*).
TEST_F(CptLaws, FugroNearTheToe) {
  SoilState sand = state(SoilFamily::sand);
  const double qc = 10000;
  struct Case {
    double h_over_rstar, factor;
  };
  const Case compression[] = {
      {1.0, std::pow(4.0, -0.9) * 0.25},  // 0.0717936: not (1)^-0.9 · 1/4 = 0.25
      {2.0, std::pow(4.0, -0.9) * 0.5},
      {4.0, std::pow(4.0, -0.9)},
      {8.0, std::pow(8.0, -0.9)},
  };
  for (const Case& c : compression) {
    LawPoint pt = at(pile(false), "Fugro", sand, qc);
    pt.h = c.h_over_rstar * 0.5;
    EXPECT_NEAR(fugro_sand(pt).fs, 0.08 * qc * c.factor, 1e-9) << "h/R* " << c.h_over_rstar;
  }
  // The tension law holds max(h/R*, 4) alone, as published.
  const Case tension[] = {
      {1.0, std::pow(4.0, -0.85)},
      {4.0, std::pow(4.0, -0.85)},
      {8.0, std::pow(8.0, -0.85)},
  };
  for (const Case& c : tension) {
    LawPoint pt = at(pile(false), "Fugro", sand, qc, true);
    pt.h = c.h_over_rstar * 0.5;
    EXPECT_NEAR(fugro_sand(pt).fs, 0.045 * qc * c.factor, 1e-9) << "h/R* " << c.h_over_rstar;
  }
}

TEST_F(CptLaws, Uwa) {
  SoilState sand = state(SoilFamily::sand);
  sand.phi = 35.0;
  struct Case {
    const char* name;
    bool open, uplift;
    double fs, qb;
  };
  const Case cases[] = {
      {"closed", false, false, 57.47435370087543, 6000.0},
      {"open", true, false, 35.243019950864, 2293.3106212282637},
      {"open uplift", true, true, 26.432264963148008, 2293.3106212282637},
  };
  for (const Case& c : cases) {
    const Resistance r = uwa_sand(at(pile(c.open), "UWA", sand, 10000, c.uplift));
    EXPECT_EQ(r.fs, c.fs) << c.name;
    EXPECT_EQ(r.qb, c.qb) << c.name;
  }
}

TEST_F(CptLaws, EnteredDeltaReplacesPhiMinusFive) {
  SoilState sand = state(SoilFamily::sand);
  sand.phi = 35.0;
  SoilState entered = state(SoilFamily::sand);
  entered.phi = 20.0;
  entered.delta = 30.0;
  testing::ProfileRun& profile = pile(false);
  EXPECT_EQ(icp_sand(at(profile, "ICP", entered, 10000)).fs,
            icp_sand(at(profile, "ICP", sand, 10000)).fs);
  EXPECT_EQ(uwa_sand(at(profile, "UWA", entered, 10000)).fs,
            uwa_sand(at(profile, "UWA", sand, 10000)).fs);
}

TEST_F(CptLaws, MethodOrder) {
  testing::ProfileRun& profile = pile(false);
  SoilState sand = state(SoilFamily::sand);
  sand.phi = 35.0;
  SoilState clay = icp_clay_state(60, 20, 2, 30);
  // In clay every method but NGI takes the ICP clay law, an unknown one too.
  for (const char* method : {"ICP", "Fugro", "UWA", "Foo"})
    EXPECT_EQ(cpt_law(at(profile, method, clay, 1500)).fs, 36.415876995645164) << method;
  EXPECT_EQ(cpt_law(at(profile, "NGI", clay, 1500)).qb, 540.0);
  EXPECT_EQ(cpt_law(at(profile, "ICP", sand, 10000)).fs, 57.10384623175797);
  EXPECT_EQ(cpt_law(at(profile, "Fugro", sand, 10000)).qb, 8500.0);
  EXPECT_EQ(cpt_law(at(profile, "UWA", sand, 10000)).qb, 6000.0);
  try {
    cpt_law(at(profile, "Foo", sand, 10000));
    ADD_FAILURE();
  } catch (const AnalysisError& e) {
    EXPECT_STREQ(e.what(), "Unknown capacity method: Foo");
  }
}

}  // namespace
}  // namespace tarvex::engine
