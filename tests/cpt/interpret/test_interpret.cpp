// The interpretation of a sounding: the published worked example to six
// significant digits under all three friction-angle methods, then the edges
// of each step.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "base/numtext.h"
#include "cpt/cpt_interpret.h"

namespace {

using namespace tarvex::cpt;
using tarvex::base::Json;

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double INF = std::numeric_limits<double>::infinity();

// A value as the worked example prints it: six significant digits, "true",
// "null", integers and texts as they are.
std::string six_digits(const Json& v) {
  if (v.is_number_float()) return tarvex::base::format_g(v.get<double>(), 6);
  if (v.is_string()) return v.get<std::string>();
  return v.dump();
}

using Record = std::vector<std::pair<std::string, std::string>>;

void expect_record(const Interpreted& r, const Record& expected, const std::string& where) {
  const Json j = to_json(r);
  ASSERT_EQ(j.size(), expected.size()) << where;
  std::size_t i = 0;
  for (const auto& [key, value] : j.items()) {
    EXPECT_EQ(key, expected[i].first) << where;
    EXPECT_EQ(six_digits(value), expected[i].second) << where << " " << key;
    ++i;
  }
}

// Given in the order 2 m, 4 m, 3 m; qc in kPa.
const std::vector<Reading> EXAMPLE{{2, 8000, 40, 0}, {4, 1000, 30, 300}, {3, 5000, 0, 50}};
const InterpretSettings EXAMPLE_SETTINGS{.water_depth = 1.0, .net_area_ratio = 0.78};

const Record AT_2M{{"depth", "2"},
                   {"qc", "8000"},
                   {"fs", "40"},
                   {"u2", "0"},
                   {"qt", "8000"},
                   {"valid", "true"},
                   {"u0", "9.80665"},
                   {"unit_weight", "18.0224"},
                   {"total_stress", "36.0449"},
                   {"effective_stress", "26.2382"},
                   {"net", "7963.96"},
                   {"bq", "-0.00122583"},
                   {"friction_ratio", "0.5"},
                   {"normalized_friction_ratio", "0.502263"},
                   {"qt1", "303.525"},
                   {"qtn", "148.359"},
                   {"exponent", "0.469528"},
                   {"cn", "1.88756"},
                   {"ic", "1.35051"},
                   {"icn", "1.59207"},
                   {"n60", "14.1583"},
                   {"phi", "45.989"},
                   {"phi_valid", "true"},
                   {"su", "0"},
                   {"nkt", "8.40652"},
                   {"ic_type", "2"}};

const Record AT_3M{
    {"depth", "3"},
    {"qc", "5000"},
    {"fs", "0"},
    {"u2", "50"},
    {"qt", "5011"},
    {"valid", "false"},
    {"u0", "19.6133"},
    {"reason", "A valid reading needs finite depth >= 0 and positive qc, qt and fs."},
    {"total_stress", "36.0449"},
    {"effective_stress", "16.4316"}};

const Record AT_4M{{"depth", "4"},
                   {"qc", "1000"},
                   {"fs", "30"},
                   {"u2", "300"},
                   {"qt", "1066"},
                   {"valid", "true"},
                   {"u0", "29.42"},
                   {"unit_weight", "16.919"},
                   {"total_stress", "70.9863"},
                   {"effective_stress", "41.5664"},
                   {"net", "995.014"},
                   {"bq", "0.27058"},
                   {"friction_ratio", "2.81426"},
                   {"normalized_friction_ratio", "3.01503"},
                   {"qt1", "23.9379"},
                   {"qtn", "22.0444"},
                   {"exponent", "0.907675"},
                   {"cn", "2.24484"},
                   {"ic", "2.69435"},
                   {"icn", "2.72221"},
                   {"n60", "4.51064"},
                   {"phi", "0"},
                   {"phi_valid", "true"},
                   {"su", "71.816"},
                   {"nkt", "13.855"},
                   {"ic_type", "4"}};

Record with_phi(Record r, const std::string& phi) {
  for (auto& [key, value] : r) {
    if (key == "phi") value = phi;
    if (key == "phi_valid") value = phi == "null" ? "false" : "true";
  }
  return r;
}

TEST(Interpret, WorkedExampleUnderEachMethod) {
  struct Case {
    const char* method;
    std::string phi_2m, phi_4m;
  };
  const Case cases[] = {
      {"Robertson & Campanella (1983)", "45.989", "0"},
      {"Kulhawy & Mayne (1990)", "41.4844", "32.3763"},
      {"Mayne (2006)", "null", "43.4681"},  // Bq < 0 at 2 m
  };
  for (const Case& c : cases) {
    InterpretSettings s = EXAMPLE_SETTINGS;
    s.phi_method = c.method;
    const std::vector<Interpreted> out = interpret(EXAMPLE, s);
    ASSERT_EQ(out.size(), 3u);
    expect_record(out[0], with_phi(AT_2M, c.phi_2m), std::string(c.method) + " at 2 m");
    expect_record(out[1], AT_3M, std::string(c.method) + " at 3 m");
    expect_record(out[2], with_phi(AT_4M, c.phi_4m), std::string(c.method) + " at 4 m");
  }
}

TEST(Interpret, WorkedExamplePasses) {
  const std::vector<Interpreted> out = interpret(EXAMPLE, EXAMPLE_SETTINGS);
  const auto passes = [](const Interpreted& r) {
    return iterate_exponent(r.net, r.effective_stress, r.normalized_friction_ratio);
  };
  const ExponentIteration at2 = passes(out[0]);
  const ExponentIteration at4 = passes(out[2]);
  EXPECT_EQ(at2.passes, 5);
  EXPECT_EQ(at4.passes, 4);
  // Stopped on the tolerance: icn from the last pass, exponent the last
  // estimate, cn the estimate before it.
  EXPECT_EQ(out[0].icn, at2.icn);
  EXPECT_EQ(out[0].exponent, std::min(1.0, at2.n_latest));
  EXPECT_EQ(out[0].cn, std::pow(PA / out[0].effective_stress, std::min(1.0, at2.m)));
  EXPECT_NE(at2.m, at2.n_latest);
  EXPECT_LT(std::fabs(at2.m - at2.n_latest), 0.001);
}

TEST(Interpret, TwoHundredPasses) {
  // A reading 5 mm down: σ'v of a few hundredths of a kPa, no convergence.
  const std::vector<Interpreted> out = interpret(std::vector<Reading>{{0.005, 100, 0.05, 0}});
  ASSERT_TRUE(out[0].valid);
  const ExponentIteration it =
      iterate_exponent(out[0].net, out[0].effective_stress, out[0].normalized_friction_ratio);
  EXPECT_EQ(it.passes, 200);
  EXPECT_EQ(it.m, it.n_latest);
  EXPECT_EQ(out[0].exponent, std::min(1.0, it.n_latest));
  EXPECT_EQ(out[0].cn, std::pow(PA / out[0].effective_stress, out[0].exponent));

  // Both use the 200th estimate also where it is below 1.
  const ExponentIteration below = iterate_exponent(10000 - 0.1, 0.1, 0.05);
  EXPECT_EQ(below.passes, 200);
  EXPECT_EQ(below.m, below.n_latest);
  EXPECT_LT(below.n_latest, 1.0);
}

TEST(Interpret, RunawayExponentStillGivesARecord) {
  // Within a millimetre of the surface under a stiff cone the unbounded
  // exponent grows until the power overflows. The reading keeps its record,
  // with an infinite Icn (class 6), and the sounding its other readings.
  const std::vector<Reading> rows{{0.001, 1e5, 1e3, 0}, {1e-300, 5000, 50, 0}, {1, 5000, 50, 0}};
  std::vector<Interpreted> out;
  ASSERT_NO_THROW(out = interpret(rows));
  ASSERT_EQ(out.size(), 3u);
  for (std::size_t i : {0u, 1u}) {
    const Interpreted& r = out[i];
    EXPECT_TRUE(r.valid) << i;
    EXPECT_EQ(iterate_exponent(r.net, r.effective_stress, r.normalized_friction_ratio).passes, 200)
        << i;
    EXPECT_EQ(r.icn, INF) << i;
    EXPECT_EQ(r.ic_type, 6) << i;
    EXPECT_EQ(r.exponent, 1.0) << i;
    EXPECT_EQ(r.cn, PA / r.effective_stress) << i;
    EXPECT_TRUE(std::isfinite(r.qtn)) << i;
  }
  EXPECT_TRUE(out[2].valid);
  EXPECT_TRUE(std::isfinite(out[2].icn));
  EXPECT_GT(out[2].total_stress, out[1].total_stress);
}

TEST(Interpret, BehaviorClassLimits) {
  const std::pair<double, int> cases[] = {
      {0.0, 1},       {1.3099999, 1}, {1.31, 2},      {2.0499999, 2}, {2.05, 3},
      {2.5999999, 3}, {2.6, 4},       {2.9499999, 4}, {2.95, 5},      {3.5999999, 5},
      {3.6, 6},       {17.0, 6},      {INF, 6},
  };
  for (const auto& [icn, type] : cases) EXPECT_EQ(behavior_class(icn), type) << icn;
}

TEST(Interpret, IndexFunction) {
  EXPECT_EQ(index_of(0.0, 1.0), 0.0);
  EXPECT_EQ(index_of(10.0, -1.0), 0.0);
  EXPECT_EQ(index_of(NaN, 1.0), 0.0);
  // log10 q = 2.47 and log10 f = -0.22 put the index at exactly sqrt(1 + 1).
  EXPECT_NEAR(index_of(std::pow(10.0, 2.47), std::pow(10.0, -0.22)), std::sqrt(2.0), 1e-14);
  EXPECT_NEAR(index_of(std::pow(10.0, 3.47), std::pow(10.0, -1.22)), 0.0, 1e-14);
}

TEST(Interpret, StressesAcrossReadings) {
  const InterpretSettings dry{.net_area_ratio = 0.8};
  // Out of order, an invalid reading between valid ones, two at one depth.
  const std::vector<Reading> rows{
      {3, 3000, 30, 0}, {1, 2000, 20, 0}, {2, 2500, 0, 0}, {3, 4000, 40, 10}, {0.5, -1, 1, 0}};
  const std::vector<Interpreted> out = interpret(rows, dry);
  ASSERT_EQ(out.size(), 5u);
  const double order[] = {0.5, 1, 2, 3, 3};
  for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(out[i].depth, order[i]);
  EXPECT_EQ(out[3].qc, 3000);  // equal depths keep the input order
  EXPECT_EQ(out[4].qc, 4000);

  // An invalid reading before any valid one: no stress yet.
  EXPECT_FALSE(out[0].valid);
  EXPECT_EQ(out[0].total_stress, 0.0);
  EXPECT_EQ(out[0].effective_stress, 0.0);
  // The first valid reading's weight acts from the surface.
  EXPECT_EQ(out[1].total_stress, 1 * out[1].unit_weight);
  // The invalid reading between carries the stress above it.
  EXPECT_FALSE(out[2].valid);
  EXPECT_EQ(out[2].total_stress, out[1].total_stress);
  // The next valid reading bridges it with one trapezoid.
  EXPECT_EQ(out[3].total_stress,
            out[1].total_stress + (out[1].unit_weight + out[3].unit_weight) / 2 * (3 - 1));
  // The second reading at 3 m adds nothing but becomes the last valid one.
  EXPECT_EQ(out[4].total_stress, out[3].total_stress);
  const std::vector<Interpreted> deeper =
      interpret(std::vector<Reading>{rows[0], rows[1], rows[3], {4, 5000, 50, 0}}, dry);
  EXPECT_EQ(deeper[3].total_stress,
            deeper[2].total_stress + (deeper[2].unit_weight + deeper[3].unit_weight) / 2 * 1);
  // No water table: no pore pressure, Bq = u2 / qc.
  for (const Interpreted& r : out) EXPECT_EQ(r.u0, 0.0);
  EXPECT_EQ(out[4].bq, 10.0 / 4000);
  EXPECT_EQ(out[4].qt, 4000 + 10 * (1 - 0.8));
}

TEST(Interpret, WaterTable) {
  const std::vector<Reading> rows{{2, 3000, 30, 0}, {3, 3000, 30, 0}, {2.5, -1, 0, 0}};
  const std::vector<Interpreted> out = interpret(rows, {.water_depth = 2.0});
  EXPECT_EQ(out[0].u0, 0.0);  // exactly at the water table
  EXPECT_EQ(out[2].u0, GAMMA_W);
  EXPECT_EQ(out[2].effective_stress, out[2].total_stress - GAMMA_W);
  // An invalid reading's effective stress is never negative.
  EXPECT_FALSE(out[1].valid);
  EXPECT_EQ(out[1].u0, GAMMA_W * 0.5);
  const std::vector<Interpreted> flooded =
      interpret(std::vector<Reading>{{1, 3000, 30, 0}, {50, 0, 0, 0}}, {.water_depth = 0.0});
  EXPECT_FALSE(flooded[1].valid);
  EXPECT_EQ(flooded[1].effective_stress, 0.0);
}

TEST(Interpret, InvalidReadings) {
  struct Case {
    const char* edge;
    Reading reading;
  };
  const Case cases[] = {
      {"no friction", {1, 1000, 0, 0}},
      {"negative depth", {-0.5, 1000, 10, 0}},
      {"zero qc", {1, 0, 10, 0}},
      {"negative qc", {1, -5, 10, 0}},
      {"qt not positive", {1, 100, 10, -1000}},
      {"NaN pore pressure", {1, 1000, 10, NaN}},
      {"infinite qc", {1, INF, 10, 0}},
      {"NaN depth", {NaN, 1000, 10, 0}},
  };
  for (const Case& c : cases) {
    const std::vector<Interpreted> out = interpret(std::vector<Reading>{c.reading});
    ASSERT_EQ(out.size(), 1u) << c.edge;
    EXPECT_FALSE(out[0].valid) << c.edge;
    EXPECT_EQ(out[0].reason, INVALID_REASON) << c.edge;
    const Json j = to_json(out[0]);
    std::vector<std::string> keys;
    for (const auto& [key, value] : j.items()) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"depth", "qc", "fs", "u2", "qt", "valid", "u0",
                                              "reason", "total_stress", "effective_stress"}))
        << c.edge;
  }
}

TEST(Interpret, DepthsThatAreNotNumbersComeLast) {
  const std::vector<Reading> rows{{NaN, 1, 1, 0},   {2, 3000, 30, 0}, {INF, 2, 2, 0},
                                  {1, 2000, 20, 0}, {-INF, 3, 3, 0},  {NaN, 4, 4, 0}};
  const std::vector<Interpreted> out = interpret(rows);
  ASSERT_EQ(out.size(), 6u);
  EXPECT_EQ(out[0].depth, 1);
  EXPECT_EQ(out[1].depth, 2);
  // The rest in their input order, all invalid, under the deepest stress.
  const double qc[] = {1, 2, 3, 4};
  for (std::size_t i = 2; i < 6; ++i) {
    EXPECT_FALSE(out[i].valid);
    EXPECT_EQ(out[i].qc, qc[i - 2]);
    EXPECT_EQ(out[i].total_stress, out[1].total_stress);
  }
}

TEST(Interpret, NoEffectiveStress) {
  // At the surface σv is 0; a water table above the ground makes σ'v negative.
  const std::vector<std::pair<const char*, InterpretSettings>> settings{
      {"surface", {}}, {"water above the ground", {.water_depth = -10.0}}};
  for (const char* method :
       {"Robertson & Campanella (1983)", "Kulhawy & Mayne (1990)", "Mayne (2006)"}) {
    for (auto [edge, s] : settings) {
      s.phi_method = method;
      const double depth = s.water_depth ? 1.0 : 0.0;
      const Interpreted r = interpret(std::vector<Reading>{{depth, 2000, 40, 100}}, s)[0];
      ASSERT_TRUE(r.valid) << edge;
      EXPECT_LE(r.effective_stress, 0.0) << edge;
      for (double v : {r.qt1, r.cn, r.qtn, r.ic, r.icn}) EXPECT_EQ(v, 0.0) << edge << method;
      EXPECT_EQ(r.ic_type, 1) << edge;
      EXPECT_FALSE(r.phi.has_value()) << edge << method;
      EXPECT_FALSE(r.phi_valid) << edge << method;
      EXPECT_EQ(r.su, 0.0) << edge;
    }
  }
}

TEST(Interpret, NoNetResistance) {
  // 20 m down a cone of 100 kPa is below the total stress.
  const Interpreted r = interpret(std::vector<Reading>{{20, 100, 5, 0}})[0];
  ASSERT_TRUE(r.valid);
  EXPECT_LE(r.net, 0.0);
  EXPECT_EQ(r.normalized_friction_ratio, 0.0);
  EXPECT_EQ(r.ic, 0.0);
  EXPECT_EQ(r.icn, 0.0);
  EXPECT_EQ(r.ic_type, 1);
  EXPECT_EQ(r.nkt, 0.0);
  EXPECT_EQ(r.su, 0.0);
  EXPECT_EQ(interpret(std::vector<Reading>{{20, 100, 5, 0}}, {.nkt = 12.0})[0].nkt, 12.0);
}

TEST(Interpret, NetAreaRatio) {
  const std::vector<Reading> rows{{1, 1000, 10, 200}};
  EXPECT_EQ(interpret(rows, {.net_area_ratio = 0.0})[0].qt, 1200);
  EXPECT_EQ(interpret(rows, {.net_area_ratio = 1.0})[0].qt, 1000);
}

TEST(Interpret, UndrainedStrength) {
  // Clay-like at 4 m of the worked example: a given Nkt divides the net resistance.
  InterpretSettings s = EXAMPLE_SETTINGS;
  s.nkt = 15.0;
  const Interpreted clay = interpret(EXAMPLE, s)[2];
  EXPECT_EQ(clay.nkt, 15.0);
  EXPECT_EQ(clay.su, clay.net / 15.0);
  EXPECT_EQ(interpret(EXAMPLE, s)[0].su, 0.0);  // sand-like at 2 m

  // A clay-like reading with F below 10^-1.5 %: the automatic factor is not
  // positive, so there is no su, and nkt keeps that factor.
  const Interpreted low = interpret(std::vector<Reading>{{2, 100, 0.01, 0}})[0];
  ASSERT_TRUE(low.valid);
  EXPECT_GE(low.icn, 2.6);
  EXPECT_LT(low.normalized_friction_ratio, std::pow(10.0, -1.5));
  EXPECT_EQ(low.nkt, 10.5 + 7 * std::log10(low.normalized_friction_ratio));
  EXPECT_LT(low.nkt, 0.0);
  EXPECT_EQ(low.su, 0.0);
}

TEST(Interpret, FrictionAngleOutsideItsRange) {
  const auto phi = [](Reading reading, const char* method) {
    return interpret(std::vector<Reading>{reading}, {.phi_method = method})[0];
  };
  // Qtn above 10^6.58: 90 degrees or more.
  const Interpreted steep = phi({0.01, 1e7, 1e5, 0}, "Kulhawy & Mayne (1990)");
  EXPECT_GT(steep.qtn, 4e6);
  EXPECT_FALSE(steep.phi_valid);
  // Qtn below 10^-1.6: zero degrees or less.
  const Interpreted flat = phi({20, 250, 1, 0}, "Kulhawy & Mayne (1990)");
  EXPECT_GT(flat.qtn, 0.0);
  EXPECT_LT(flat.qtn, 0.025);
  EXPECT_FALSE(flat.phi.has_value());
  // Bq = 0 gives a candidate of 0: excluded.
  const Interpreted zero_bq = phi({2, 8000, 40, 0}, "Mayne (2006)");
  EXPECT_EQ(zero_bq.bq, 0.0);
  EXPECT_FALSE(zero_bq.phi_valid);
  // A clay-like reading under the other methods gets an angle like a sand.
  InterpretSettings s = EXAMPLE_SETTINGS;
  s.phi_method = "Kulhawy & Mayne (1990)";
  const Interpreted clay = interpret(EXAMPLE, s)[2];
  EXPECT_GE(clay.ic_type, 4);
  EXPECT_EQ(*clay.phi, 17.6 + 11 * std::log10(clay.qtn));
}

TEST(Interpret, EmptySounding) {
  EXPECT_TRUE(interpret({}).empty());
  EXPECT_THROW(interpret({}, {.net_area_ratio = 2.0}), tarvex::InputError);
}

}  // namespace
