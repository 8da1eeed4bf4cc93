#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numeric>
#include <string>
#include <vector>

#include "engine/analysis/grlweap.h"

namespace tarvex::engine::grlweap {
namespace {

TEST(SrpNumber, ThreeSignificantDigitsInExponentForm) {
  struct Case {
    double value;
    const char* text;
  };
  const std::vector<Case> cases = {
      {0.0, "0.00E+0"},     {-0.0, "0.00E+0"},   {1.0, "1.00E+0"},
      {0.0025, "2.50E-3"},  {0.15, "1.50E-1"},   {0.5, "5.00E-1"},
      {1234.5, "1.23E+3"},  {9.996, "1.00E+1"},  // the rounding carries into the exponent
      {99.96, "1.00E+2"},   {9.995, "9.99E+0"},  // its double lies just below 9.995
      {-0.5, "-5.00E-1"},   {1e-12, "1.00E-12"}, {0.01, "1.00E-2"},
      {0.65, "6.50E-1"},    {1000.0, "1.00E+3"}, {2.5e12, "2.50E+12"},
      {-9.999, "-1.00E+1"}, {12.5, "1.25E+1"},   {0.2827433388230814, "2.83E-1"},
      {1.125, "1.12E+0"},  // exact ties go to the even digit
      {1.375, "1.38E+0"},   {11.25, "1.12E+1"},  {2.675, "2.67E+0"},  // below the tie as a double
  };
  for (const Case& c : cases) EXPECT_EQ(file_number(c.value), c.text) << c.value;
}

TEST(SrpNumber, RefusesWhatTheFormatCannotHold) {
  constexpr double INF = std::numeric_limits<double>::infinity();
  for (double v : {std::numeric_limits<double>::quiet_NaN(), INF, -INF})
    EXPECT_THROW(file_number(v), AnalysisError) << v;
}

TEST(ToeQuake, FallsFromASixtiethToAHundredTwentiethOfTheDiameter) {
  const double d = 0.6;
  auto soil = [](SoilFamily family, double su, double phi, double n60) {
    SoilState s;
    s.family = family;
    s.su = su;
    s.phi = phi;
    s.n60 = n60;
    return s;
  };
  struct Case {
    const char* what;
    SoilState soil;
    std::optional<double> phi;
    double quake;
  };
  const std::vector<Case> cases = {
      {"soft clay", soil(SoilFamily::clay, 15.0, 30.0, 40.0), {}, 0.01},
      {"stiff clay", soil(SoilFamily::clay, 150.0, 0.0, 0.0), {}, 0.005},
      {"clay between", soil(SoilFamily::clay, 82.5, 0.0, 0.0), {}, 0.0075},
      {"clay stiffer than the bound", soil(SoilFamily::clay, 900.0, 0.0, 0.0), {}, 0.005},
      {"clay softer than the bound", soil(SoilFamily::clay, 2.0, 0.0, 0.0), {}, 0.01},
      {"sand by its angle", soil(SoilFamily::sand, 0.0, 35.5, 0.0), {}, 0.0075},
      {"sand by N60", soil(SoilFamily::sand, 0.0, 0.0, 17.5), {}, 0.0075},
      {"sand without N60", soil(SoilFamily::sand, 0.0, 0.0, 0.0), {}, 0.01},
      {"dense sand", soil(SoilFamily::sand, 0.0, 45.0, 0.0), {}, 0.005},
      {"a given angle replaces the soil's", soil(SoilFamily::sand, 0.0, 30.0, 0.0), 41.0, 0.005},
      {"silt is not clay", soil(SoilFamily::silt, 150.0, 0.0, 5.0), {}, 0.01},
      {"rock by its angle", soil(SoilFamily::rock, 0.0, 41.0, 0.0), {}, 0.005},
  };
  for (const Case& c : cases) EXPECT_NEAR(toe_quake(c.soil, d, c.phi), c.quake, 1e-15) << c.what;
}

std::vector<double> count(std::size_t n) {
  std::vector<double> v(n);
  std::iota(v.begin(), v.end(), 0.0);
  return v;
}

TEST(Thinning, AtMostAHundredWithTheLastAlwaysKept) {
  struct Case {
    std::size_t n;
    std::size_t kept;
    std::size_t step;
  };
  const std::vector<Case> cases = {
      {0, 0, 1},    {1, 1, 1},    {2, 2, 1},    {100, 100, 1}, {101, 51, 2},
      {102, 52, 2}, {150, 76, 2}, {200, 68, 3}, {298, 100, 3}, {299, 76, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    const std::vector<double> kept = thinned(count(c.n));
    ASSERT_EQ(kept.size(), c.kept);
    if (c.n == 0) continue;
    EXPECT_EQ(kept.front(), 0.0);
    EXPECT_EQ(kept.back(), static_cast<double>(c.n - 1));
    // Evenly stepped from the first; only the last interval may be shorter.
    for (std::size_t i = 1; i + 1 < kept.size(); ++i)
      EXPECT_EQ(kept[i] - kept[i - 1], static_cast<double>(c.step)) << i;
    if (kept.size() > 1) {
      EXPECT_LE(kept.back() - kept[kept.size() - 2], c.step);
    }
  }
}

}  // namespace
}  // namespace tarvex::engine::grlweap
