/*
 * Checks the toe curves of load against movement that tip_law builds from a law name, a diameter,
 * a maximum force and a JSON soil. Expected points are worked out beside each test from the law's
 * table or power rise, then compared with the curve's points, label and interpolated values.
 * tip_error turns a refused input into its message, so the failure cases can be compared as text.
 * The tests share no changing state and can run in any order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "base/errors.h"
#include "engine/settlement/curves.h"

namespace tarvex::engine {
namespace {

const std::string TIP_REESE_ONEILL = "Reese & O\u2019Neill (1987)";

std::string tip_error(const std::string& kind, double diameter, double maximum, const Json& soil) {
  try {
    (void)tip_law(kind, diameter, maximum, soil);
    return "";
  } catch (const AnalysisError& e) {
    return e.what();
  }
}

TEST(TipLaw, Usace) {
  struct Case {
    const char* name;
    Json soil;
    double diameter;
    std::size_t points;
    double knee;
  };
  // In these cases zc replaces the default knee for sand when it is positive, and silt and clay
  // ignore it. The knee decides the length: 10 points when it falls within the tabulated
  // movements, 16 when the curve must be carried on to it, as with 0.05 x 2.0 = 0.1 m.
  const std::vector<Case> cases = {
      {"clay, knee 0.04 D", {{"family", "Clay"}}, 1.0, 10, 0.04},
      {"sand, knee 0.05 D beyond the table", {{"family", "Sand"}, {"zc", 0}}, 2.0, 16, 0.1},
      {"sand with its own knee", {{"family", "Sand"}, {"zc", 0.02}}, 2.0, 10, 0.02},
      {"silt ignores zc", {{"family", "Silt"}, {"zc", 0.02}}, 2.0, 16, 0.1},
      {"clay ignores zc", {{"family", "Clay"}, {"zc", 0.5}}, 1.0, 10, 0.04},
  };
  for (const auto& k : cases) {
    const Curve c = tip_law("USACE", k.diameter, 1000.0, k.soil);
    EXPECT_EQ(c.label(), "USACE Q-w") << k.name;
    ASSERT_EQ(c.size(), k.points) << k.name;
    for (std::size_t i = 0; i < USACE_QW_INCHES.size(); ++i)
      EXPECT_DOUBLE_EQ(c.x()[i], USACE_QW_INCHES[i] * 0.0254) << k.name;
    for (std::size_t i = 0; i < c.size(); ++i)
      EXPECT_DOUBLE_EQ(c.y()[i], 1000.0 * std::min(1.0, std::sqrt(c.x()[i] / k.knee)))
          << k.name << " point " << i;
    if (k.points == 16) {
      EXPECT_EQ(c.x()[15], k.knee) << k.name;
      EXPECT_EQ(c.y()[15], 1000.0) << k.name;
      // A geometric run from the last table movement to the knee.
      const double ratio = c.x()[11] / c.x()[10];
      for (std::size_t i = 11; i < 16; ++i)
        EXPECT_NEAR(c.x()[i] / c.x()[i - 1], ratio, 1e-12) << k.name;
    }
  }
  const Curve clay = tip_law("USACE", 1.0, 1000.0, Json{{"family", "Clay"}});
  EXPECT_NEAR(clay.value(0.0254), 796.87, 0.005);
  EXPECT_EQ(clay.value(0.0508), 1000.0);
}

TEST(TipLaw, ApiTable) {
  const Curve c = tip_law("API", 0.5, 800.0, Json{{"family", "Sand"}});
  EXPECT_EQ(c.label(), "API");
  const std::vector<double> z{0, 0.0005, 0.001, 0.002, 0.013, 0.042, 0.073, 0.1, 0.15, 0.2};
  const std::vector<double> q{0, 0.0625, 0.125, 0.25, 0.5, 0.75, 0.9, 1.0, 1.0, 1.0};
  ASSERT_EQ(c.size(), z.size());
  for (std::size_t i = 0; i < z.size(); ++i) {
    EXPECT_DOUBLE_EQ(c.x()[i], z[i] * 0.5);
    EXPECT_DOUBLE_EQ(c.y()[i], q[i] * 800.0);
  }
  EXPECT_DOUBLE_EQ(c.x()[9], 0.1);
  // The peak is at 0.1 D = 0.05 m; the two later table points repeat it, which keeps the curve
  // flat up to 0.2 D.
  EXPECT_LT(c.value(0.0499), 800.0);
  EXPECT_EQ(c.value(0.05), 800.0);
}

TEST(TipLaw, SkemptonClayToe) {
  const Curve c =
      tip_law("Coyle & Reese (1966)", 0.5, 1000.0, Json{{"family", "Clay"}, {"e50", 0.01}});
  EXPECT_EQ(c.label(), "Skempton");
  // Eight equal steps to the knee at 0.04 m, then one point at ten times that to hold the maximum.
  // The rise is a square root: sqrt(0.005 / 0.04) = 0.35355 at the first step.
  const std::vector<double> x{0, 0.005, 0.01, 0.015, 0.02, 0.025, 0.03, 0.035, 0.04, 0.4};
  ASSERT_EQ(c.size(), x.size());
  for (std::size_t i = 0; i < x.size(); ++i) EXPECT_DOUBLE_EQ(c.x()[i], x[i]);
  EXPECT_NEAR(c.y()[1] / 1000.0, 0.35355, 5e-6);
  EXPECT_DOUBLE_EQ(c.y()[8], 1000.0);
  EXPECT_DOUBLE_EQ(c.y()[9], 1000.0);
  EXPECT_LT(c.y()[7], 1000.0);
}

// The exponent n of a power rise y = Q (x / zc)^n, read back at point i.
double exponent(const Curve& c, std::size_t i, double q, double zc) {
  // Needs a point other than the origin and zc: x = 0 has no finite logarithm, and x = zc divides
  // by log 1 = 0.
  return std::log(c.y()[i] / q) / std::log(c.x()[i] / zc);
}

TEST(TipLaw, MosherExponentsByShape) {
  struct Case {
    double phi;
    double vijayvergiya;
    double mosher;
  };
  // The angles sit on both sides of the steps in the exponent. The two models differ at 36 and 38
  // degrees, where Mosher has dropped to 1/4 and Vijayvergiya still uses 1/3.
  const std::vector<Case> cases = {
      {31.0, 0.5, 0.5},      {31.5, 1.0 / 3, 1.0 / 3}, {34.0, 1.0 / 3, 1.0 / 3},
      {36.0, 1.0 / 3, 0.25}, {38.0, 1.0 / 3, 0.25},    {39.0, 0.25, 0.25},
  };
  for (const auto& k : cases) {
    const Curve v = tip_law("Mosher (1984)", 0.5, 100.0,
                            Json{{"family", "Sand"},
                                 {"phi", k.phi},
                                 {"zc", 0.01},
                                 {"sand_tip_model", "Vijayvergiya (1977)"}});
    EXPECT_EQ(v.label(), "Vijayvergiya (1977)");
    EXPECT_NEAR(exponent(v, 2, 100.0, 0.01), k.vijayvergiya, 1e-12) << "phi " << k.phi;
    const Curve m = tip_law(
        "Mosher (1984)", 0.5, 100.0,
        Json{
            {"family", "Sand"}, {"phi", k.phi}, {"zc", 0.01}, {"sand_tip_model", "Mosher (1984)"}});
    EXPECT_EQ(m.label(), "Mosher (1984)");
    EXPECT_NEAR(exponent(m, 1, 100.0, 0.01), k.mosher, 1e-12) << "phi " << k.phi;
  }
  // Without an angle the N60 correlation gives it: N60 25 reads 45 degrees.
  const Curve n60 = tip_law("Mosher (1984)", 0.5, 100.0,
                            Json{{"family", "Sand"},
                                 {"n60", 25},
                                 {"zc", 0.01},
                                 {"sand_tip_model", "Vijayvergiya (1977)"}});
  EXPECT_NEAR(exponent(n60, 2, 100.0, 0.01), 0.25, 1e-12);
}

TEST(TipLaw, VijayvergiyaHasNoCap) {
  struct Case {
    double diameter;
    double last;  // times Qmax
  };
  // The power rise runs on to 0.0254 m whatever the knee. With zc 0 the knee is 0.05 D: 0.015 m
  // for D = 0.3, and (0.0254 / 0.015)^(1/3) = 1.19192, above the maximum; for D = 0.6 the rise
  // stops short of it at 0.94603.
  for (const auto& k : std::vector<Case>{{0.3, 1.19192}, {0.6, 0.94603}}) {
    const Curve c = tip_law(
        "Mosher (1984)", k.diameter, 100.0,
        Json{
            {"family", "Sand"}, {"phi", 35}, {"zc", 0}, {"sand_tip_model", "Vijayvergiya (1977)"}});
    ASSERT_EQ(c.size(), 10u);
    EXPECT_DOUBLE_EQ(c.x()[9], 0.0254);
    EXPECT_NEAR(c.y()[9] / 100.0, k.last, 5e-6) << k.diameter;
    EXPECT_EQ(c.value(1.0), c.y()[9]);
  }
}

TEST(TipLaw, MosherShape) {
  const Curve c = tip_law(
      "Mosher (1984)", 0.3, 100.0,
      Json{{"family", "Sand"}, {"phi", 33}, {"zc", 0}, {"sand_tip_model", "Mosher (1984)"}});
  // The origin, 140 points of the rise ending exactly at zc, and one last point that holds the
  // maximum. A power below 1 is infinitely steep at the origin, and the first movement of 1e-7 zc
  // follows it closely there.
  ASSERT_EQ(c.size(), 142u);
  EXPECT_EQ(c.x()[0], 0.0);
  EXPECT_DOUBLE_EQ(c.x()[1], 0.00635e-7);
  EXPECT_EQ(c.x()[140], 0.00635);
  // This is 0.1 D, which here exceeds 2 zc = 0.0127 m.
  EXPECT_EQ(c.x()[141], 0.03);
  EXPECT_EQ(c.value(0.00635), 100.0);
  EXPECT_EQ(c.value(0.02), 100.0);
  EXPECT_LT(c.value(0.006), 100.0);
  // A small toe: 2 zc is the last movement.
  const Curve small = tip_law(
      "Mosher (1984)", 0.05, 100.0,
      Json{{"family", "Sand"}, {"phi", 33}, {"zc", 0.01}, {"sand_tip_model", "Mosher (1984)"}});
  EXPECT_EQ(small.x()[141], 0.02);
}

TEST(TipLaw, ReeseONeill) {
  const std::vector<double> z{0, 0.005, 0.01, 0.015, 0.025, 0.03, 0.04, 0.05, 0.07, 0.1};
  struct Case {
    const char* family;
    std::vector<double> q;
  };
  // Factors of the maximum force. Sand and rock have the same row, which passes 1 at 5% of the
  // diameter and reaches 1.46 at 10%, so 730 kN here for a maximum of 500; clay stays below 1.
  const std::vector<Case> cases = {
      {"Clay", {0, 0.395, 0.56, 0.7, 0.865, 0.9, 0.95, 0.97, 0.98, 0.99}},
      {"Sand", {0, 0.2, 0.345, 0.485, 0.64, 0.73, 0.83, 1.015, 1.195, 1.46}},
      {"Rock", {0, 0.2, 0.345, 0.485, 0.64, 0.73, 0.83, 1.015, 1.195, 1.46}},
  };
  for (const auto& k : cases) {
    const Curve c = tip_law(TIP_REESE_ONEILL, 1.2, 500.0, Json{{"family", k.family}});
    EXPECT_EQ(c.label(), TIP_REESE_ONEILL);
    ASSERT_EQ(c.size(), z.size());
    for (std::size_t i = 0; i < z.size(); ++i) {
      EXPECT_DOUBLE_EQ(c.x()[i], z[i] * 1.2) << k.family;
      EXPECT_DOUBLE_EQ(c.y()[i], k.q[i] * 500.0) << k.family;
    }
  }
}

TEST(TipLaw, Failures) {
  const std::string bad = "Transfer curves require finite, nonnegative paired ordinates";
  const std::string order = "Curve abscissae must be strictly increasing";
  struct Case {
    const char* kind;
    double diameter;
    Json soil;
    std::string message;
  };
  // Curve labels such as Skempton and USACE Q-w are not accepted as law names, and Automatic has
  // to be resolved before the call. A zero diameter collapses the tabulated movements to 0 and
  // breaks their order; a zero knee instead spoils the ordinates.
  const std::vector<Case> cases = {
      {"Skempton", 0.5, Json::object(), "Unknown tip transfer law: Skempton"},
      {"Automatic", 0.5, Json::object(), "Unknown tip transfer law: Automatic"},
      {"USACE Q-w", 0.5, Json::object(), "Unknown tip transfer law: USACE Q-w"},
      {"API", 0.0, Json::object(), order},
      {"Reese & O\u2019Neill (1987)", 0.0, Json::object(), order},
      {"Coyle & Reese (1966)", 0.5, {{"e50", 0}}, bad},
      {"USACE", 0.0, {{"family", "Clay"}}, bad},
  };
  for (const auto& k : cases)
    EXPECT_EQ(tip_error(k.kind, k.diameter, 100.0, k.soil), k.message) << k.kind;
}

}  // namespace
}  // namespace tarvex::engine
