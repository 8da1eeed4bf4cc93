// The transfer curves of a project: law choice, the free length and shaft
// start, peaks, user tables, modifiers and the uplift factor.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../support/project_builder.h"
#include "base/json.h"
#include "engine/capacity/toe.h"
#include "engine/settlement/transfer.h"

namespace tarvex::engine {
namespace {

using testing::Json;
using testing::ProjectBuilder;

const std::string TRANSFER_REESE_ONEILL = "Reese & O\u2019Neill (1987)";
const std::string COYLE_REESE = "Coyle & Reese (1966)";
const std::string MOSHER = "Mosher (1984)";

// std::span has no operator==, so the points are copied into a vector, which compares exactly and
// prints its values on failure.
std::vector<double> transfer_values(std::span<const double> s) { return {s.begin(), s.end()}; }

// A 10 m pile of 0.5 m diameter in a 5 m layer over a 25 m layer, settlement mode.
ProjectBuilder two_layers(Json upper, Json lower) {
  // An argument written as {} arrives as JSON null, and value() below throws on null, so null
  // becomes an empty object.
  if (upper.is_null()) upper = Json::object();
  if (lower.is_null()) lower = Json::object();
  ProjectBuilder pr;
  pr.section(10.0, 0.5).set("options", "mode", "settlement");
  // Unless a test changes it, depth 2 m is clay and 8 m is sand, and the toe at 10 m bears in the
  // lower layer. The tests below rely on these depths.
  pr.layer(5.0, upper.value("family", "Clay"), upper);
  pr.layer(25.0, lower.value("family", "Sand"), lower);
  return pr;
}

// One row of project settings with the shaft law they must select; method and installation are
// project-wide, while family and tz_law belong to the upper layer.
struct LawCase {
  const char* installation;
  const char* method;  // transfer.method; "" leaves the key out
  const char* clay_model;
  const char* sand_model;
  const char* family;
  const char* tz_law;
  std::string expected;
  bool usace;
};

TEST(TransferLawChoice, ShaftLawOfEachSoil) {
  // The order of precedence is: the layer's own tz_law unless Automatic, then the drilled shaft
  // law, then USACE (Coyle & Reese in clay, Mosher in silt), then clay_model for clay and
  // sand_model for sand, silt and rock. So a drilled shaft with Mosher named in its layer gets
  // Mosher, and USACE counts as active for driven piles alone.
  const std::vector<LawCase> cases = {
      {"Driven pile", "Soil models", "API", "Mosher (1984)", "Clay", "Automatic", "API", false},
      {"Driven pile", "Soil models", "API", "Mosher (1984)", "Sand", "Automatic", MOSHER, false},
      {"Driven pile", "Soil models", "API", "Mosher (1984)", "Silt", "Automatic", MOSHER, false},
      {"Driven pile", "Soil models", "API", "Mosher (1984)", "Clay", "Coyle & Reese (1966)",
       COYLE_REESE, false},
      {"Driven pile", "Soil models", "Coyle & Reese (1966)", "API", "Clay", "Automatic",
       COYLE_REESE, false},
      {"Driven pile", "Soil models", "Coyle & Reese (1966)", "API", "Sand", "Automatic", "API",
       false},
      {"Driven pile", "", "API", "Mosher (1984)", "Rock", "Automatic", MOSHER, false},
      {"Driven pile", "USACE", "API", "API", "Clay", "Automatic", COYLE_REESE, true},
      {"Driven pile", "USACE", "API", "API", "Silt", "Automatic", MOSHER, true},
      {"Driven pile", "USACE", "API", "API", "Sand", "API", "API", true},
      {"Drilled shaft", "USACE", "API", "API", "Clay", "Automatic", TRANSFER_REESE_ONEILL, false},
      {"Drilled shaft", "Soil models", "API", "Mosher (1984)", "Sand", "Automatic",
       TRANSFER_REESE_ONEILL, false},
      {"Drilled shaft", "Soil models", "API", "API", "Clay", "Mosher (1984)", MOSHER, false},
  };
  for (const LawCase& c : cases) {
    SCOPED_TRACE(std::string(c.installation) + " / " + c.method + " / " + c.family + " / " +
                 c.tz_law);
    ProjectBuilder pr = two_layers(
        {{"family", c.family}, {"tz_law", c.tz_law}, {"shaft_limit", 50.0}, {"phi", 32.0}},
        {{"shaft_limit", 50.0}});
    pr.set("options", "installation", c.installation)
        .set("transfer", "clay_model", c.clay_model)
        .set("transfer", "sand_model", c.sand_model);
    // Erasing the key checks the behaviour without a method, which is that of the soil models.
    if (*c.method) pr.set("transfer", "method", c.method);
    else pr.json()["transfer"].erase("method");
    auto profile = pr.build();
    Transfer t(*profile);
    EXPECT_EQ(t.usace(), c.usace);
    // kind names the law and shaft builds the curve from it; comparing both catches a choice that
    // is reported but not used.
    EXPECT_EQ(t.kind(profile->soil(2.0)), c.expected);
    EXPECT_EQ(t.shaft(2.0).label(), c.expected);
  }
}

// Toe curves carry labels of their own, so the expected text is not always the law name: Coyle &
// Reese in clay gives Skempton, USACE gives USACE Q-w, and Mosher takes its label from
// sand_tip_model.
struct ToeCase {
  const char* installation;
  const char* method;
  const char* clay_model;
  const char* sand_model;
  const char* family;
  const char* tz_law;
  const char* sand_tip_model;
  std::string expected;
};

TEST(TransferLawChoice, ToeLaw) {
  const std::vector<ToeCase> cases = {
      {"Driven pile", "USACE", "API", "API", "Clay", "Automatic", "Mosher (1984)", "USACE Q-w"},
      {"Driven pile", "USACE", "API", "API", "Sand", "Automatic", "Mosher (1984)", "USACE Q-w"},
      {"Driven pile", "USACE", "API", "API", "Clay", "API", "Mosher (1984)", "API"},
      {"Drilled shaft", "USACE", "API", "API", "Clay", "Automatic", "Mosher (1984)",
       TRANSFER_REESE_ONEILL},
      {"Drilled shaft", "Soil models", "API", "API", "Sand", "Automatic", "Mosher (1984)",
       TRANSFER_REESE_ONEILL},
      {"Driven pile", "Soil models", "Coyle & Reese (1966)", "API", "Clay", "Automatic",
       "Mosher (1984)", "Skempton"},
      {"Driven pile", "Soil models", "API", "Mosher (1984)", "Sand", "Automatic", "Mosher (1984)",
       MOSHER},
      {"Driven pile", "Soil models", "API", "Mosher (1984)", "Sand", "Automatic",
       "Vijayvergiya (1977)", "Vijayvergiya (1977)"},
      {"Driven pile", "Soil models", "API", "Mosher (1984)", "Clay", "Automatic", "Mosher (1984)",
       "API"},
  };
  for (const ToeCase& c : cases) {
    SCOPED_TRACE(std::string(c.installation) + " / " + c.method + " / " + c.family + " / " +
                 c.tz_law + " / " + c.sand_tip_model);
    // The toe stands at 10 m, so the settings under test go into the lower layer; the clay above
    // must have no say in the result.
    ProjectBuilder pr = two_layers({{"family", "Clay"}}, {{"family", c.family},
                                                          {"tz_law", c.tz_law},
                                                          {"sand_tip_model", c.sand_tip_model},
                                                          {"tip_limit", 1000.0},
                                                          {"phi", 33.0}});
    pr.set("options", "installation", c.installation)
        .set("transfer", "method", c.method)
        .set("transfer", "clay_model", c.clay_model)
        .set("transfer", "sand_model", c.sand_model);
    auto profile = pr.build();
    Transfer t(*profile);
    EXPECT_EQ(t.tip().label(), c.expected);
  }
}

struct ZeroCase {
  const char* mode;
  const char* reference;
  double shaft_start;
  // Switches the shaft to a user table with a single curve at 3 m, which then serves the other
  // depths too.
  bool manual;
  double depth;
  std::string label;  // "Free length" for the zero curve
};

TEST(TransferShaft, FreeLengthAndShaftStart) {
  // Depth is measured against shaft_start with a small tolerance: 1.99 m is still free, but 2e-12
  // m short of 2 m already gets a loaded curve. Combined mode with Revised Lambda gets a law curve
  // even at 1.99 m, yet above ground it is free like the others.
  const std::vector<ZeroCase> cases = {
      {"settlement", "API", 0.0, false, -0.5, "Free length"},
      {"combined", "Revised Lambda", 0.0, false, -0.5, "Free length"},
      {"combined", "User defined", 0.0, false, -0.5, "Free length"},
      {"settlement", "API", 0.0, true, -0.5, "Free length"},
      {"settlement", "API", 2.0, false, 1.99, "Free length"},
      {"settlement", "API", 2.0, true, 1.99, "Free length"},
      {"combined", "User defined", 2.0, false, 1.99, "Free length"},
      {"combined", "API", 2.0, false, 1.99, "Free length"},
      {"combined", "Revised Lambda", 2.0, false, 1.99, "API"},
      {"settlement", "API", 2.0, false, 1.999999999998, "API"},
      {"settlement", "API", 2.0, true, 1.999999999998, "User defined"},
      {"combined", "User defined", 2.0, false, 1.999999999998, "API"},
      {"combined", "Revised Lambda", 2.0, false, 1.999999999998, "API"},
      {"settlement", "API", 0.0, false, 0.0, "API"},
      {"combined", "User defined", 0.0, false, 0.0, "API"},
  };
  for (const ZeroCase& c : cases) {
    SCOPED_TRACE(std::string(c.mode) + " / " + c.reference + " / start " +
                 std::to_string(c.shaft_start) + (c.manual ? " / manual" : "") + " / depth " +
                 std::to_string(c.depth));
    ProjectBuilder pr = two_layers({{"shaft_limit", 50.0}, {"user_shaft", 30.0}}, {});
    pr.set("options", "mode", c.mode)
        .set("capacity", "reference", c.reference)
        .set("capacity", "shaft_start", c.shaft_start);
    if (c.manual) {
      pr.set("transfer", "shaft_source", "Manual")
          .set("transfer", "shaft_curves",
               Json::array(
                   {{{"id", "a"},
                     {"name", "a"},
                     {"depth", 3.0},
                     {"points", Json::array({{{"movement", 0.01}, {"resistance", 20.0}}})}}}));
    }
    auto profile = pr.build();
    Transfer t(*profile);
    const Curve curve = t.shaft(c.depth);
    EXPECT_EQ(curve.label(), c.label);
    if (c.label == "Free length") {
      // The free curve still needs two points with increasing movement, so it runs flat from 0 to
      // 1 m.
      EXPECT_EQ(transfer_values(curve.x()), (std::vector<double>{0.0, 1.0}));
      EXPECT_EQ(transfer_values(curve.y()), (std::vector<double>{0.0, 0.0}));
    } else if (std::string(c.reference) != "Revised Lambda") {
      // (The Revised Lambda shaft is zero above the shaft start.)
      EXPECT_GT(curve.y().back(), 0.0);
    }
  }
}

TEST(TransferTip, SettlementMaximumFromTheToeArea) {
  // base 0.2 m2, material area 0.02 m2, toe tip_limit 5000 kPa: the API toe law
  // reaches its maximum at its last point.
  struct Case {
    const char* mode;
    const char* tip;
    double maximum;
  };
  // The toe limit of 5000 kPa acts on the full base, 5000 x 0.2 = 1000 kN, for closed, plugged and
  // automatic tips. Only the unplugged tip falls back to the material area, 5000 x 0.02 = 100 kN,
  // and it does so in capacity mode as well.
  for (const Case& c :
       {Case{"settlement", "Closed end", 1000.0}, Case{"settlement", "Open \u00b7 plugged", 1000.0},
        Case{"settlement", "Open \u00b7 automatic plug", 1000.0},
        Case{"settlement", "Open \u00b7 unplugged", 100.0},
        Case{"capacity", "Open \u00b7 unplugged", 100.0}}) {
    SCOPED_TRACE(std::string(c.mode) + " / " + c.tip);
    ProjectBuilder pr;
    pr.section(10.0, 0.5,
               {{"shape", "User defined"}, {"area", 0.02}, {"perimeter", 1.6}, {"base_area", 0.2}})
        .layer(30.0, "Clay", {{"tip_limit", 5000.0}})
        .set("options", "mode", c.mode)
        .set("pile", "tip", c.tip);
    auto profile = pr.build();
    Transfer t(*profile);
    const Curve toe = t.tip();
    EXPECT_EQ(toe.label(), "API");
    EXPECT_NEAR(toe.y().back(), c.maximum, 1e-9 * c.maximum);
  }
}

TEST(TransferUplift, SettlementModeReducesEveryShaftCurveButNotTheToe) {
  // Both directions get the same uplift_factor of 0.8 and differ in nothing else, so the ratio
  // between their curves shows that the factor acts in uplift alone.
  auto make = [](const char* direction, bool manual) {
    ProjectBuilder pr = two_layers({{"shaft_limit", 50.0}, {"tip_limit", 900.0}},
                                   {{"shaft_limit", 70.0}, {"tip_limit", 900.0}, {"phi", 30.0}});
    pr.set("loading", "direction", direction)
        .set("transfer", "sand_model", "Mosher (1984)")
        .set("capacity", "uplift_factor", 0.8);
    if (manual)
      pr.set("transfer", "shaft_source", "Manual")
          .set("transfer", "shaft_curves",
               Json::array(
                   {{{"id", "a"},
                     {"name", "a"},
                     {"depth", 3.0},
                     {"points", Json::array({{{"movement", 0.01}, {"resistance", 20.0}}})}}}));
    return pr.build();
  };
  for (bool manual : {false, true}) {
    SCOPED_TRACE(manual ? "manual" : "laws");
    auto down = make("Compression", manual);
    auto up = make("Uplift", manual);
    Transfer td(*down), tu(*up);
    for (double depth : {2.0, 8.0}) {
      const Curve a = td.shaft(depth), b = tu.shaft(depth);
      ASSERT_EQ(a.size(), b.size());
      // The movements must match exactly: the factor acts on resistance alone, so the slope of the
      // curve falls by 0.8 too.
      EXPECT_EQ(transfer_values(a.x()), transfer_values(b.x()));
      for (std::size_t i = 0; i < a.size(); ++i) EXPECT_DOUBLE_EQ(b.y()[i], 0.8 * a.y()[i]);
    }
    EXPECT_EQ(transfer_values(td.tip().y()), transfer_values(tu.tip().y()));
  }
  // The law peak itself: 0.8 x 50 kPa at the API peak.
  auto up = make("Uplift", false);
  Transfer t(*up);
  EXPECT_DOUBLE_EQ(t.shaft(2.0).y()[5], 40.0);
}

TEST(TransferModifiers, FactorsOnShaftAndToe) {
  auto make = [](const Json& rows) {
    ProjectBuilder pr = two_layers({{"shaft_limit", 50.0}}, {{"tip_limit", 1000.0}, {"phi", 30.0}});
    // Null rows leave the modifiers option unset, which gives the unmodified curves that the
    // others are compared with.
    if (!rows.is_null()) pr.set("options", "modifiers", true).json()["modifiers"] = rows;
    return pr.build();
  };
  auto plain = make(nullptr);
  Transfer tp(*plain);
  const Curve shaft0 = tp.shaft(2.0), toe0 = tp.tip();

  // tip_movement 2 and movement 1: the toe moves twice as far, the shaft keeps its movements.
  auto twice = make(Json::array({
      {{"depth", 0.0}, {"shaft", 0.5}, {"tip", 3.0}, {"movement", 1.0}, {"tip_movement", 2.0}},
      {{"depth", 20.0}, {"shaft", 0.5}, {"tip", 3.0}, {"movement", 1.0}, {"tip_movement", 2.0}},
  }));
  // Two rows with equal factors at 0 and 20 m bracket both the 2 m shaft point and the 10 m toe,
  // so the factors are constant in depth and interpolation between rows cannot affect the expected
  // values.
  Transfer tt(*twice);
  const Curve shaft1 = tt.shaft(2.0), toe1 = tt.tip();
  ASSERT_EQ(shaft1.size(), shaft0.size());
  ASSERT_EQ(toe1.size(), toe0.size());
  for (std::size_t i = 0; i < shaft0.size(); ++i) {
    EXPECT_DOUBLE_EQ(shaft1.x()[i], shaft0.x()[i]);
    EXPECT_DOUBLE_EQ(shaft1.y()[i], 0.5 * shaft0.y()[i]);
  }
  for (std::size_t i = 0; i < toe0.size(); ++i) {
    EXPECT_DOUBLE_EQ(toe1.x()[i], 2.0 * toe0.x()[i]);
    EXPECT_DOUBLE_EQ(toe1.y()[i], 3.0 * toe0.y()[i]);
  }

  // Rows without tip_movement give the toe their movement factor.
  auto same = make(Json::array({
      {{"depth", 0.0}, {"shaft", 1.0}, {"tip", 1.0}, {"movement", 1.5}},
      {{"depth", 20.0}, {"shaft", 1.0}, {"tip", 1.0}, {"movement", 1.5}},
  }));
  Transfer ts(*same);
  const Curve shaft2 = ts.shaft(2.0), toe2 = ts.tip();
  for (std::size_t i = 0; i < shaft0.size(); ++i)
    EXPECT_DOUBLE_EQ(shaft2.x()[i], 1.5 * shaft0.x()[i]);
  for (std::size_t i = 0; i < toe0.size(); ++i) EXPECT_DOUBLE_EQ(toe2.x()[i], 1.5 * toe0.x()[i]);
}

TEST(TransferManual, UserTablesReplaceTheLaws) {
  ProjectBuilder pr = two_layers({{"shaft_limit", 50.0}}, {{"tip_limit", 1000.0}});
  pr.set("transfer", "shaft_source", "Manual")
      .set("transfer", "tip_source", "Manual")
      .set("transfer", "shaft_curves",
           Json::array({{{"id", "a"},
                         {"name", "a"},
                         {"depth", 2.0},
                         {"points", Json::array({{{"movement", 0.01}, {"resistance", 20.0}}})}},
                        {{"id", "b"},
                         {"name", "b"},
                         {"depth", 6.0},
                         {"points", Json::array({{{"movement", 0.02}, {"resistance", 40.0}}})}}}))
      .set("transfer", "tip_points",
           Json::array({{{"movement", 0.0}, {"resistance", 0.0}},
                        {{"movement", 0.05}, {"resistance", 800.0}}}))
      .set("options", "mode", "combined");
  auto profile = pr.build();
  Transfer t(*profile);
  EXPECT_EQ(t.shaft(1.0).label(), "User defined");
  // Halfway between the curves at 2 m and 6 m. The movements are the union of both sets: at 0.01
  // the curves give 20 and 20 (half of 40), mean 20; at 0.02 the first holds its 20 and the second
  // gives 40, mean 30. An origin is added to tables that lack one.
  const Curve mid = t.shaft(4.0);
  EXPECT_EQ(mid.label(), "User defined, depth interpolation");
  EXPECT_EQ(transfer_values(mid.x()), (std::vector<double>{0.0, 0.01, 0.02}));
  EXPECT_EQ(transfer_values(mid.y()), (std::vector<double>{0.0, 20.0, 30.0}));
  // Above 2 m and below 6 m there is no second curve to interpolate towards, so the label stays
  // plain.
  EXPECT_EQ(t.shaft(8.0).label(), "User defined");
  const Curve toe = t.tip();
  EXPECT_EQ(toe.label(), "User defined");
  EXPECT_EQ(transfer_values(toe.x()), (std::vector<double>{0.0, 0.05}));
  EXPECT_EQ(transfer_values(toe.y()), (std::vector<double>{0.0, 800.0}));
}

TEST(TransferCombined, UnitResistanceMethodsSetThePeak) {
  // User defined: the layer's own unit shaft resistance; the depth is passed on
  // unchanged below the toe.
  ProjectBuilder pr =
      two_layers({{"user_shaft", 30.0}}, {{"family", "Clay"}, {"user_shaft", 45.0}});
  pr.set("options", "mode", "combined").set("capacity", "reference", "User defined");
  // Cutting the pile to 4 m puts the 8 m query below the toe, where it must still read 45 from the
  // lower layer. The API and Revised Lambda methods differ: they hold the toe's value there.
  pr.json()["sections"][0]["length"] = 4.0;
  auto profile = pr.build();
  Transfer t(*profile);
  // Without a method argument the project's reference is used, so both calls give the same 30.
  EXPECT_EQ(t.capacity_shaft(2.0), 30.0);
  EXPECT_EQ(t.capacity_shaft(2.0, Method::user_defined), 30.0);
  EXPECT_EQ(t.capacity_shaft(8.0), 45.0);
  const Curve c = t.shaft(2.0);
  EXPECT_EQ(c.label(), "API");
  // Point 5 is the peak of the API clay curve, which must equal the unit resistance.
  EXPECT_DOUBLE_EQ(c.y()[5], 30.0);
}

TEST(TransferCombined, UpliftScalesTheLawOrLowersTheMosherPeak) {
  auto make = [](const char* direction, const char* reference) {
    ProjectBuilder pr =
        two_layers({{"su_top", 60.0}, {"su_bottom", 60.0}}, {{"phi", 32.0}, {"n60", 0.0}});
    pr.set("options", "mode", "combined")
        .set("capacity", "reference", reference)
        .set("capacity", "uplift_factor", 0.8)
        .set("transfer", "sand_model", "Mosher (1984)")
        .set("loading", "direction", direction);
    return pr.build();
  };
  auto down = make("Compression", "USACE");
  auto up = make("Uplift", "USACE");
  Transfer td(*down), tu(*up);
  // API law in clay: scaled by the factor.
  const Curve a = td.shaft(2.0), b = tu.shaft(2.0);
  ASSERT_GT(a.y()[5], 0.0);
  for (std::size_t i = 0; i < a.size(); ++i) EXPECT_DOUBLE_EQ(b.y()[i], 0.8 * a.y()[i]);
  // Mosher in sand: rebuilt with 0.8 x the peak, not scaled.
  const double peak = tu.capacity_shaft(8.0);
  ASSERT_GT(peak, 0.0);
  const Curve m = tu.shaft(8.0);
  EXPECT_EQ(m.label(), MOSHER);
  // A Mosher curve does not scale in proportion to its peak, so lowering the peak first and
  // scaling afterwards give different curves. The inequality below makes sure that the two cannot
  // be confused.
  const Curve expected =
      shaft_law(MOSHER, 0.5, 0.8 * peak, Json{{"family", "Sand"}, {"phi", 32.0}});
  EXPECT_EQ(transfer_values(m.y()), transfer_values(expected.y()));
  EXPECT_NE(m.y().back(), 0.8 * td.shaft(8.0).y().back());

  // User defined is never reduced in uplift; the toe is not scaled by it either.
  auto ud_down = make("Compression", "User defined");
  auto ud_up = make("Uplift", "User defined");
  Transfer ud(*ud_down), uu(*ud_up);
  EXPECT_EQ(transfer_values(ud.shaft(2.0).y()), transfer_values(uu.shaft(2.0).y()));
}

TEST(TransferErrors, SentencesOfLawsAndProfile) {
  // Transfer is built outside the try block, so these profiles must be accepted at construction
  // and fail only when the curve is asked for.
  auto check = [](ProjectBuilder pr, auto call, const std::string& message) {
    auto profile = pr.build();
    Transfer t(*profile);
    try {
      call(t);
      ADD_FAILURE() << "no failure; expected " << message;
    } catch (const AnalysisError& e) {
      EXPECT_EQ(std::string(e.what()), message);
    }
  };
  check(
      two_layers({{"tz_law", "Bogus"}}, {}), [](Transfer& t) { t.shaft(2.0); },
      "Unknown shaft transfer law: Bogus");
  check(
      two_layers({}, {{"tz_law", "Bogus"}}), [](Transfer& t) { t.tip(); },
      "Unknown tip transfer law: Bogus");
  // The layers are 5 m and 25 m thick, so the soil ends at 30 m and 31.5 m is out of reach.
  check(
      two_layers({}, {}), [](Transfer& t) { t.shaft(31.5); }, "Soil profile does not reach 31.5 m");
  // A zero diameter makes the API peak movement zero.
  ProjectBuilder zero = two_layers({{"shaft_limit", 50.0}}, {});
  zero.json()["sections"][0]["diameter"] = 0.0;
  check(
      zero, [](Transfer& t) { t.shaft(2.0); }, "Curve abscissae must be strictly increasing");
  // A negative toe limit gives negative toe forces.
  ProjectBuilder neg = two_layers({}, {{"tip_limit", -5.0}});
  check(
      neg, [](Transfer& t) { t.tip(); },
      "Transfer curves require finite, nonnegative paired ordinates");
}

// Rock carries its shaft limit under every method: 80 kPa down to 10 m, 200 kPa below.
ProjectBuilder rock(const char* reference) {
  // Grid nodes lie 1 m apart. The layer boundary coincides with the toe at 10 m, and the 3.0 for
  // tip averaging takes the grid past it, so a value of 200 in the results would mean that reads
  // below the toe no longer stop there.
  ProjectBuilder pr;
  pr.section(10.0, 0.5)
      .layer(10.0, "Rock", {{"shaft_limit", 80.0}, {"tip_limit", 5000.0}})
      .layer(20.0, "Rock", {{"shaft_limit", 200.0}, {"tip_limit", 5000.0}})
      .set("options", "mode", "combined")
      .set("capacity", "reference", reference)
      .set("capacity", "increment", 1.0)
      .set("capacity", "tip_average", 3.0);
  return pr;
}

TEST(TransferCapacityShaft, NodalValuesOfApiAndRevisedLambda) {
  // depth, API, Revised Lambda; below the toe (10 m) the toe's value holds,
  // although the API grid reaches into the 200 kPa rock for tip averaging.
  struct Case {
    double depth;
    double api;
    double lambda;
  };
  // The node at the ground line holds 0 and the next one 80, so 0.25 m reads 0.25 x 80 = 20. From
  // 10 m down the result stays at the toe's 80.
  const std::vector<Case> cases = {
      {0.0, 0.0, 0.0},    {0.25, 20.0, 20.0}, {1.0, 80.0, 80.0},  {5.5, 80.0, 80.0},
      {10.0, 80.0, 80.0}, {11.0, 80.0, 80.0}, {40.0, 80.0, 80.0},
  };
  auto profile = rock("API").build();
  Transfer t(*profile);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.depth);
    // The tolerance is relative, so at depth 0 it is zero and the result must be exactly 0.
    EXPECT_NEAR(t.capacity_shaft(c.depth), c.api, 1e-12 * c.api);
    EXPECT_NEAR(t.capacity_shaft(c.depth, Method::api), c.api, 1e-12 * c.api);
    EXPECT_NEAR(t.capacity_shaft(c.depth, Method::revised_lambda), c.lambda, 1e-9 * c.lambda);
  }
  // The curve's peak (the sand curve's second point) is the reference value at the depth.
  const Curve c = t.shaft(4.0);
  EXPECT_EQ(c.label(), "API");
  ASSERT_EQ(c.y().size(), 3u);
  EXPECT_NEAR(c.y()[1], 80.0, 1e-12 * 80.0);
}

TEST(TransferCapacityShaft, TablesAreKeptPerMethod) {
  auto make = [] {
    ProjectBuilder pr;
    pr.section(12.0, 0.6)
        .layer(30.0, "Clay", {{"su_top", 20.0}, {"su_bottom", 80.0}})
        .set("capacity", "increment", 1.0);
    return pr.build();
  };
  auto profile = make();
  Transfer first(*profile);
  // The first object answers API before Revised Lambda, the fresh one the other way round. A table
  // shared between methods would make one of these answers depend on the order of the calls.
  const double api = first.capacity_shaft(6.5, Method::api);
  const double lambda = first.capacity_shaft(6.5, Method::revised_lambda);
  auto other = make();
  Transfer fresh(*other);
  EXPECT_EQ(lambda, fresh.capacity_shaft(6.5, Method::revised_lambda));
  EXPECT_EQ(api, fresh.capacity_shaft(6.5, Method::api));
  // If the two methods agreed at this depth, the equalities above would pass even with a mixed-up
  // table.
  EXPECT_NE(api, lambda);
}

TEST(TransferCapacityShaft, CancelledNodesLeaveNothingBehind) {
  ProjectBuilder pr;
  pr.section(12.0, 0.6)
      .layer(30.0, "Clay", {{"su_top", 20.0}, {"su_bottom", 80.0}})
      .set("capacity", "increment", 1.0);
  auto profile = pr.build();
  bool stop = false;
  // Cancelling is off while Transfer is constructed and on for the first query, so the exception
  // arises while the nodes are being computed. The lambda reads stop by reference, which lets the
  // same profile be cancelled and released.
  profile->cancel = [&] { return stop; };
  Transfer t(*profile);
  stop = true;
  try {
    t.capacity_shaft(6.5, Method::revised_lambda);
    ADD_FAILURE() << "not cancelled";
  } catch (const AnalysisCancelled& e) {
    EXPECT_EQ(std::string(e.what()), "Analysis cancelled");
  }
  stop = false;
  // The same object must now compute the complete table. A partly filled one left from the
  // cancelled call could differ from the value of a fresh Transfer.
  const double value = t.capacity_shaft(6.5, Method::revised_lambda);
  auto other = pr.build();
  Transfer fresh(*other);
  EXPECT_EQ(value, fresh.capacity_shaft(6.5, Method::revised_lambda));
  EXPECT_GT(value, 0.0);
}

TEST(TransferCapacityShaft, RevisedLambdaShaftThatFallsIsRefused) {
  // A soft 1 m segment between two section joints lowers the Revised Lambda
  // shaft from one grid node to the next.
  std::ifstream in(std::string(TARVEX_TEST_DATA) +
                   "/engine/capacity_driver/lambda_soft_segment.json");
  std::stringstream text;
  text << in.rdbuf();
  Json p = base::read_json(text.str());
  p["options"]["mode"] = "combined";
  const std::string message =
      "Revised Lambda capacity decreases with penetration; use manual transfer curves or "
      "another reference method for this profile.";
  testing::ProfileRun profile(p);
  Transfer t(profile);
  // Two calls, the first through the curve and the second straight to the nodal values. The
  // refusal must repeat; a table stored before the check would let the second call through.
  for (int call = 0; call < 2; ++call) {
    SCOPED_TRACE(call);
    try {
      // Both arms are cast to void because shaft and capacity_shaft return different types, which
      // the conditional operator would otherwise have to reconcile.
      call == 0 ? (void)t.shaft(5.0) : (void)t.capacity_shaft(5.0, Method::revised_lambda);
      ADD_FAILURE() << "no failure";
    } catch (const AnalysisError& e) {
      EXPECT_EQ(std::string(e.what()), message);
    }
  }
  // API nodes of the same profile are fine.
  EXPECT_GT(t.capacity_shaft(5.0, Method::api), 0.0);
}

TEST(TransferCapacityShaft, ModifiersActOnceOnTheRevisedLambdaCurve) {
  ProjectBuilder pr = rock("Revised Lambda");
  pr.set("options", "modifiers", true);
  pr.json()["modifiers"] = Json::array({
      {{"depth", 0.0}, {"shaft", 0.5}, {"tip", 1.0}, {"movement", 2.0}},
      {{"depth", 20.0}, {"shaft", 0.5}, {"tip", 1.0}, {"movement", 2.0}},
  });
  auto profile = pr.build();
  Transfer t(*profile);
  // capacity_shaft gives the reference value before modifiers, 80, and the curve carries the 0.5
  // once, giving 40. A factor applied in both places would show as 20.
  EXPECT_NEAR(t.capacity_shaft(4.0), 80.0, 80.0 * 1e-9);
  const Curve c = t.shaft(4.0);
  ASSERT_EQ(c.y().size(), 3u);
  EXPECT_NEAR(c.y()[1], 40.0, 40.0 * 1e-9);
  EXPECT_DOUBLE_EQ(c.x()[1], 2.0 * 0.00254);  // the sand curve's peak at 0.1 in
}

TEST(TransferTip, CombinedModeTakesTheToeForce) {
  for (const char* direction : {"Compression", "Uplift"}) {
    SCOPED_TRACE(direction);
    ProjectBuilder pr = rock("API");
    pr.set("loading", "direction", direction);
    auto profile = pr.build();
    Transfer t(*profile);
    const Curve toe = t.tip();
    EXPECT_EQ(toe.label(), "API");
    const double force = toe_force(*profile, Method::api);
    // In combined mode the maximum is the force from toe_force, taken over unchanged, hence the
    // exact comparison. In uplift it is 0 and the toe curve is still built, with no resistance.
    EXPECT_EQ(toe.y().back(), force);
    if (std::string(direction) == "Uplift") {
      EXPECT_EQ(force, 0.0);
    } else {
      EXPECT_GT(force, 0.0);
    }
  }
}

TEST(TransferCombined, CptReferenceIsNeverReducedInUplift) {
  auto make = [](const char* direction) {
    ProjectBuilder pr = two_layers({{"su_top", 60.0}, {"su_bottom", 60.0}}, {{"phi", 32.0}});
    Json rows = Json::array();
    // One reading per metre from 0 to 30 m covers both layers; the cone resistance steps from 1.5
    // to 12.0 at 5 m, where the clay meets the sand.
    for (int i = 0; i <= 30; ++i)
      rows.push_back({{"depth", static_cast<double>(i)}, {"qc", i < 5 ? 1.5 : 12.0}});
    pr.set("options", "mode", "combined")
        .set("options", "cpt", true)
        .set("capacity", "reference", "NGI")
        .set("capacity", "uplift_factor", 0.8)
        .set("transfer", "sand_model", "Mosher (1984)")
        .set("loading", "direction", direction);
    pr.json()["cpt"] = rows;
    return pr.build();
  };
  auto down = make("Compression");
  auto up = make("Uplift");
  Transfer td(*down), tu(*up);
  for (double depth : {2.0, 8.0}) {
    SCOPED_TRACE(depth);
    const double peak = tu.capacity_shaft(depth);
    ASSERT_GT(peak, 0.0);
    const Curve c = tu.shaft(depth);
    // Mosher takes the peak unreduced; API reaches it at its peak point.
    const Curve expected =
        depth < 5.0 ? shaft_law("API", 0.5, peak, Json{{"family", "Clay"}, {"t_res", 0.9}})
                    : shaft_law(MOSHER, 0.5, peak, Json{{"family", "Sand"}, {"phi", 32.0}});
    EXPECT_EQ(transfer_values(c.y()), transfer_values(expected.y()));
  }
  // The loop compares curves with the uplift project's own peak and would miss a factor applied
  // inside capacity_shaft; equality with the compression project rules that out at 2 m.
  EXPECT_EQ(td.capacity_shaft(2.0), tu.capacity_shaft(2.0));
}

}  // namespace
}  // namespace tarvex::engine
