#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "base/errors.h"
#include "engine/settlement/curves.h"
#include "model/project.h"

namespace tarvex::engine {
namespace {

const std::string REESE_ONEILL = "Reese & O\u2019Neill (1987)";

std::vector<double> values(std::span<const double> s) { return {s.begin(), s.end()}; }

void expect_points(const Curve& c, const std::vector<double>& x, const std::vector<double>& y,
                   const std::string& what) {
  ASSERT_EQ(c.size(), x.size()) << what;
  for (std::size_t i = 0; i < x.size(); ++i) {
    EXPECT_DOUBLE_EQ(c.x()[i], x[i]) << what << " point " << i;
    EXPECT_DOUBLE_EQ(c.y()[i], y[i]) << what << " point " << i;
  }
}

std::string law_error(const std::string& kind, double diameter, double maximum, const Json& soil) {
  try {
    (void)shaft_law(kind, diameter, maximum, soil);
    return "";
  } catch (const AnalysisError& e) {
    return e.what();
  }
}

TEST(ShaftLaw, Api) {
  struct Case {
    const char* name;
    Json soil;
    double diameter;
    std::vector<double> x;
    std::vector<double> y;
  };
  const std::vector<double> blank_x{0,     0.0008, 0.00155, 0.00285, 0.004,
                                    0.005, 0.01,   0.015,   0.025,   0.1};
  const std::vector<Case> cases = {
      {"clay, blank z_peak and t_res",
       {{"family", "Clay"}, {"z_peak", 0}, {"t_res", 0}},
       0.5,
       blank_x,
       {0, 15, 25, 37.5, 45, 50, 45, 45, 45, 45}},
      {"clay, null values read as blank",
       {{"family", "Clay"}, {"z_peak", nullptr}, {"t_res", nullptr}},
       0.5,
       blank_x,
       {0, 15, 25, 37.5, 45, 50, 45, 45, 45, 45}},
      {"clay, own residual ratio",
       {{"family", "Clay"}, {"t_res", 0.7}},
       0.5,
       blank_x,
       {0, 15, 25, 37.5, 45, 50, 35, 35, 35, 35}},
      {"sand: linear to 0.1 in, then constant, whatever t_res",
       {{"family", "Sand"}, {"t_res", 0.7}},
       0.5,
       {0, 0.00254, 0.0508},
       {0, 50, 50}},
      {"silt takes the sand curve",
       {{"family", "Silt"}},
       2.0,
       {0, 0.00254, 0.0508},
       {0, 50, 50}},
      {"sand, own peak movement",
       {{"family", "Sand"}, {"z_peak", 0.004}},
       3.0,
       {0, 0.004, 0.08},
       {0, 50, 50}},
  };
  for (const auto& c : cases) {
    const Curve curve = shaft_law("API", c.diameter, 50.0, c.soil);
    EXPECT_EQ(curve.label(), "API") << c.name;
    expect_points(curve, c.x, c.y, c.name);
  }
}

// The sand curve by hand: t = t_max z / 2.54 mm up to 2.54 mm, then t_max;
// the clay curve's peak at 0.01 D would be 6 mm on this 0.6 m pile.
TEST(ShaftLaw, ApiSandByHand) {
  const double t_max = 40.0;
  const Curve sand = shaft_law("API", 0.6, t_max, Json{{"family", "Sand"}});
  struct Point {
    double z, t;
  };
  const Point points[] = {
      {0.0005, t_max * 0.5 / 2.54},
      {0.001, t_max * 1.0 / 2.54},
      {0.00254, t_max},
      {0.010, t_max},
  };
  for (const Point& p : points) EXPECT_NEAR(sand.value(p.z), p.t, 1e-12) << p.z;
  // A peak movement the user gives is kept: 5 mm.
  const Curve own = shaft_law("API", 0.6, t_max, Json{{"family", "Sand"}, {"z_peak", 0.005}});
  EXPECT_NEAR(own.value(0.00254), t_max * 2.54 / 5.0, 1e-12);
  EXPECT_NEAR(own.value(0.010), t_max, 1e-12);
  // Clay keeps its own curve: the peak at 0.01 D = 6 mm, 0.9 t_max beyond.
  const Curve clay = shaft_law("API", 0.6, t_max, Json{{"family", "Clay"}});
  EXPECT_NEAR(clay.value(0.006), t_max, 1e-12);
  EXPECT_NEAR(clay.value(0.020), 0.9 * t_max, 1e-12);
}

TEST(ShaftLaw, CoyleReese) {
  const Curve c = shaft_law("Coyle & Reese (1966)", 0.0, 40.0, Json::object());
  EXPECT_EQ(c.label(), "Coyle & Reese (1966)");
  expect_points(
      c, {0, 0.000254, 0.000508, 0.001016, 0.001524, 0.002032, 0.003048, 0.004064, 0.0127, 0.254},
      {0, 7.2, 15.2, 31.6, 38.8, 40, 38.8, 37.2, 37.2, 37.2}, "Coyle & Reese");
  EXPECT_DOUBLE_EQ(c.value(0.002032), 40.0);
  EXPECT_DOUBLE_EQ(c.value(0.1), 0.93 * 40.0);
  EXPECT_DOUBLE_EQ(c.value(1.0), 0.93 * 40.0);
}

// The initial modulus (psf per inch) behind a Mosher curve, read back from
// its first point: t = z / (1/Es + z/max).
double mosher_modulus(const Curve& c, double maximum) {
  const double z = c.x()[1];
  const double t = c.y()[1];
  return 1.0 / (z / t - z / maximum) / 1.8850495661549544;
}

TEST(ShaftLaw, MosherBands) {
  struct Case {
    double phi;
    double es;  // psf per inch
  };
  const std::vector<Case> cases = {
      {28.0, 6000.0},
      {30.0, 8666.666666666666},
      {31.0, 10000.0},
      {31.5, 10000.0},
      {32.0, 10000.0},
      {33.0, 11333.333333333334},
      {34.0, 12666.666666666666},
      {34.01, 14000.0},
      {36.0, 15333.333333333334},
      {38.0, 18000.0},
      {45.0, 18000.0},
      {20.0, 6000.0},
  };
  for (const auto& k : cases) {
    const Curve c = shaft_law("Mosher (1984)", 0.5, 50.0, Json{{"phi", k.phi}});
    EXPECT_EQ(c.label(), "Mosher (1984)");
    EXPECT_NEAR(mosher_modulus(c, 50.0), k.es, 1e-9 * k.es) << "phi " << k.phi;
  }
  const Curve c = shaft_law("Mosher (1984)", 0.5, 50.0, Json{{"phi", 30.0}});
  ASSERT_EQ(c.size(), 10u);
  EXPECT_DOUBLE_EQ(c.x()[9], 0.254);
  EXPECT_NEAR(c.y()[9], 49.40, 0.005);
  EXPECT_LT(c.y()[9], 50.0);
  // 16,337.1 kPa per m
  EXPECT_NEAR(mosher_modulus(c, 50.0) * 1.8850495661549544, 16337.1, 0.05);

  const Curve flat = shaft_law("Mosher (1984)", 0.5, 0.0, Json{{"phi", 30.0}});
  for (double v : flat.y()) EXPECT_EQ(v, 0.0);
  // Without an angle the N60 correlation decides: N60 8 gives 37 degrees.
  EXPECT_NEAR(
      mosher_modulus(shaft_law("Mosher (1984)", 0.5, 50.0, Json{{"phi", 0}, {"n60", 8}}), 50.0),
      16666.666666666668, 1e-6);
}

TEST(ShaftLaw, ReeseONeill) {
  const std::vector<double> x{0, 0.001, 0.002, 0.003, 0.005, 0.006, 0.008, 0.012, 0.016, 0.1};
  struct Case {
    const char* family;
    std::vector<double> ratio;
  };
  const std::vector<Case> cases = {
      {"Clay", {0, 0.51, 0.72, 0.9, 0.925, 0.945, 0.955, 0.925, 0.9, 0.835}},
      {"Sand", {0, 0.335, 0.58, 0.72, 0.86, 0.91, 0.95, 0.965, 0.96, 0.95}},
      {"Silt", {0, 0.335, 0.58, 0.72, 0.86, 0.91, 0.95, 0.965, 0.96, 0.95}},
  };
  for (const auto& k : cases) {
    const Curve c = shaft_law(REESE_ONEILL, 2.0, 100.0, Json{{"family", k.family}});
    EXPECT_EQ(c.label(), REESE_ONEILL);
    std::vector<double> xs, ys;
    for (std::size_t i = 0; i < x.size(); ++i) {
      xs.push_back(x[i] * 2.0);
      ys.push_back(k.ratio[i] * 100.0);
    }
    expect_points(c, xs, ys, k.family);
  }
}

TEST(ShaftLaw, Failures) {
  struct Case {
    const char* kind;
    double diameter;
    double maximum;
    Json soil;
    std::string message;
  };
  const std::string bad = "Transfer curves require finite, nonnegative paired ordinates";
  const std::string order = "Curve abscissae must be strictly increasing";
  const std::vector<Case> cases = {
      {"Automatic", 0.5, 50, Json::object(), "Unknown shaft transfer law: Automatic"},
      {"Reese & O'Neill (1987)", 0.5, 50, Json::object(),
       "Unknown shaft transfer law: Reese & O'Neill (1987)"},
      {"api", 0.5, 50, Json::object(), "Unknown shaft transfer law: api"},
      {"", 0.5, 50, Json::object(), "Unknown shaft transfer law: "},
      {"API", 0.5, -1, {{"family", "Sand"}}, bad},
      {"Coyle & Reese (1966)", 0.5, -1, Json::object(), bad},
      {"Reese & O\u2019Neill (1987)", 0.5, -1, Json::object(), bad},
      {"API", 0.0, 50, {{"family", "Clay"}}, order},
      {"Reese & O\u2019Neill (1987)", 0.0, 50, Json::object(), order},
  };
  for (const auto& k : cases)
    EXPECT_EQ(law_error(k.kind, k.diameter, k.maximum, k.soil), k.message) << k.kind;
  // An explicit peak movement keeps the API curve valid on a zero diameter.
  EXPECT_EQ(law_error("API", 0.0, 50, Json{{"z_peak", 0.002}}), "");
}

TEST(TransferFrictionAngle, ExplicitAngleElseN60Table) {
  struct Case {
    Json soil;
    double phi;
  };
  const std::vector<Case> cases = {
      {{{"phi", 33}, {"n60", 2}}, 33.0},
      {{{"phi", 0}, {"n60", 8}}, 37.0},
      {{{"phi", 0}, {"n60", 1}}, 16.0},
      {{{"phi", 0}, {"n60", 25}}, 45.0},
      {{{"phi", 0}, {"n60", 20}}, 45.0},
      {{{"phi", 0}, {"n60", 0}}, 0.0},
      {{{"phi", 0}, {"n60", -3}}, 0.0},
      {{{"phi", nullptr}, {"n60", 12.5}}, 40.0},
      {{{"n60", 4}}, 34.0},
      {Json::object(), 0.0},
  };
  for (const auto& k : cases)
    EXPECT_DOUBLE_EQ(transfer_friction_angle(k.soil), k.phi) << k.soil.dump();
}

TEST(TransferSoil, FromProfileSoilState) {
  Json p = model::new_project();
  Json& m = p["materials"][0];
  m["family"] = "Sand";
  m["phi"] = 0.0;
  m["n60"] = 8.0;
  m["z_peak"] = 0.003;
  m["zc"] = 0.02;
  m["sand_tip_model"] = "Mosher (1984)";
  const Profile profile(p);
  const TransferSoil soil = transfer_soil(profile.soil(1.0));
  EXPECT_EQ(soil.family, "Sand");
  EXPECT_EQ(soil.sand_tip_model, "Mosher (1984)");
  EXPECT_EQ(soil.z_peak, 0.003);
  EXPECT_EQ(soil.zc, 0.02);
  EXPECT_EQ(soil.e50, 0.01);
  EXPECT_EQ(soil.t_res, 0.9);
  EXPECT_EQ(transfer_friction_angle(soil), 37.0);
  EXPECT_EQ(shaft_law("API", 0.6, 50.0, soil).x()[1], 0.003);
}

TEST(ManualShaft, TablesHoldAboveBlendBetweenHoldBelow) {
  const Json tables = Json::parse(R"([
    {"id": "a", "name": "Upper", "depth": 2.0,
     "points": [{"movement": 0.0, "resistance": 0.0}, {"movement": 0.01, "resistance": 20.0}]},
    {"id": "b", "name": "Lower", "depth": 6.0,
     "points": [{"movement": 0.005, "resistance": 30.0}, {"movement": 0.02, "resistance": 60.0}]}
  ])");
  const Curve above = manual_shaft(tables, 1.0);
  EXPECT_EQ(above.label(), "User defined");
  EXPECT_EQ(values(above.x()), (std::vector<double>{0.0, 0.01}));
  EXPECT_EQ(values(above.y()), (std::vector<double>{0.0, 20.0}));
  EXPECT_EQ(manual_shaft(tables, 2.0).label(), "User defined");

  const Curve middle = manual_shaft(tables, 4.0);
  EXPECT_EQ(middle.label(), "User defined, depth interpolation");
  // Upper at 0.005, 0.01, 0.02: 10, 20, 20. Lower: 30, 40, 60.
  expect_points(middle, {0.0, 0.005, 0.01, 0.02}, {0.0, 20.0, 30.0, 40.0}, "4 m");

  const Curve bottom = manual_shaft(tables, 6.0);
  EXPECT_EQ(bottom.label(), "User defined, depth interpolation");
  expect_points(bottom, {0.0, 0.005, 0.01, 0.02}, {0.0, 30.0, 40.0, 60.0}, "6 m");

  const Curve below = manual_shaft(tables, 8.0);
  EXPECT_EQ(below.label(), "User defined");
  EXPECT_EQ(values(below.x()), (std::vector<double>{0.0, 0.005, 0.02}));

  const Json origin_load = Json::parse(R"([{"depth": 2.0,
     "points": [{"movement": 0.0, "resistance": 5.0}, {"movement": 0.01, "resistance": 20.0}]}])");
  try {
    (void)manual_shaft(origin_load, 1.0);
    ADD_FAILURE() << "expected a failure";
  } catch (const AnalysisError& e) {
    EXPECT_STREQ(e.what(), "Transfer curves must have zero resistance at zero movement");
  }
}

}  // namespace
}  // namespace tarvex::engine
