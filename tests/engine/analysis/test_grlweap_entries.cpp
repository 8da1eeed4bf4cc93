/*
 * Exports soil resistance entries from small built projects and compares them with values worked
 * out here. Most tests take the project of driven(), change one setting, call entries() and check
 * the rows, often through expected() and expect_near(). Unit resistances are typed constants per
 * layer, so a row shows which layer it was read from. The later tests cover the refusals, the
 * settings that must not matter and the thinning of long lists.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include "../support/project_builder.h"
#include "engine/analysis/grlweap.h"

namespace tarvex::engine::grlweap {
namespace {

using engine::testing::ProjectBuilder;

constexpr double PI = std::numbers::pi;
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double INF = std::numeric_limits<double>::infinity();

// Clay 6.3 m (su 30 at the top to 60 at its bottom) over sand (phi 34); the
// user's unit resistances of each layer; capacity rows every metre.
constexpr double CLAY_FS = 20.0, CLAY_QT = 400.0, SAND_FS = 55.0, SAND_QT = 4000.0;
// With the free length of 2 m the default 12 m pile stands 10 m in the ground, which gives ten
// capacity lengths at the 1 m increment. The shaft and toe limits lie far above the typed
// resistances, so they cap nothing.
ProjectBuilder driven(double pile_length = 12.0, double diameter = 0.6,
                      const Json& section = Json::object()) {
  ProjectBuilder p;
  p.section(pile_length, diameter, section)
      .layer(6.3, "Clay",
             {{"su_top", 30.0},
              {"su_bottom", 60.0},
              {"user_shaft", CLAY_FS},
              {"user_tip", CLAY_QT},
              {"shaft_limit", 1000.0},
              {"tip_limit", 1e5}})
      .layer(40.0, "Sand",
             {{"phi", 34.0},
              {"user_shaft", SAND_FS},
              {"user_tip", SAND_QT},
              {"shaft_limit", 1000.0},
              {"tip_limit", 1e5}});
  // API is enabled beside the reference method, so finding the typed constants in the rows shows
  // that the reference was used and not simply the first method listed.
  p.set("pile", "free_length", 2.0)
      .set("capacity", "increment", 1.0)
      .set("capacity", "methods", Json::array({"API", "User defined"}))
      .set("capacity", "reference", "User defined");
  return p;
}

// Runs linearly from D/60 at t = 0 to D/120 at t = 1. For D = 0.6 m that is 10 mm down to 5 mm,
// and t = 4/11 in the sand gives 8.18 mm.
double quake(double diameter, double t) {
  return diameter / 60 + t * (diameter / 120 - diameter / 60);
}

// The entry expected of the soil at vertical depth z (below ground) for the
// driven() project with a solid toe of diameter d.
Entry expected(double along, double z, double d, const UserValues& s) {
  // A depth exactly on the layer boundary counts as clay.
  const bool clay = z <= 6.3;
  const double area = PI * d * d / 4;
  const double su = 30.0 + 30.0 * z / 6.3;
  Entry e;
  // The reported depth is measured along the pile axis, while layer and strength follow z. The two
  // differ only for a battered pile.
  e.Depth = along;
  e.UnitShaftResist = clay ? CLAY_FS : SAND_FS;
  e.UnitToeResist = clay ? CLAY_QT : SAND_QT;
  e.ShaftQuake = 0.0025;
  // In the clay t follows the strength at the toe: at z = 3 m su is 44.3, t is 0.217 and the quake
  // of a 0.6 m toe is 8.9 mm. Over the layer su runs from 30 to 60, so t stays between 0.11 and
  // 0.33 and never reaches an end of the range.
  e.ToeQuake = clay ? quake(d, (su - 15.0) / 135.0) : quake(d, 4.0 / 11.0);
  e.ShaftDamp = clay ? 0.65 : 0.15;
  e.ToeDamp = 0.5;
  e.SetupFac = clay ? s.setup_clay : s.setup_sand;
  e.LimitDist = s.limit_distance;
  e.SetupTime = s.setup_time;
  e.ShapeFactor = s.shape_factor;
  e.ToeArea = area;
  return e;
}

void expect_near(const Entry& got, const Entry& want) {
  // The tolerance is relative for values above 1 and an absolute 1e-9 below, so quakes of a few
  // millimetres are still compared closely. values() must list the fields in the order of KEYS for
  // the failure message to name the right one.
  const std::array<double, 12> g = values(got), w = values(want);
  for (std::size_t k = 0; k < KEYS.size(); ++k)
    EXPECT_NEAR(g[k], w[k], 1e-9 * std::max(1.0, std::fabs(w[k]))) << KEYS[k];
}

TEST(SrpEntries, OneEntryPairPerPenetrationFromTheReferenceMethod) {
  ProjectBuilder p = driven();
  const Json before = p.json();
  // In order: clay setup, sand setup, setup time, limit distance and shape factor. All five
  // differ, so a mix-up of two fields shows.
  const UserValues setup{1.3, 1.1, 48.0, 2.5, 0.7};
  const std::vector<Entry> rows = entries(p.json(), setup);
  EXPECT_EQ(p.json(), before);  // the project is left as it was

  // Penetrations 1 ... 10 m: the first and last once, the others twice.
  ASSERT_EQ(rows.size(), 18u);
  std::vector<double> along;
  // Equal neighbours are folded into one, which leaves each penetration once.
  for (std::size_t i = 0; i < rows.size(); ++i)
    if (i == 0 || rows[i].Depth != rows[i - 1].Depth) along.push_back(rows[i].Depth);
  EXPECT_EQ(along, (std::vector<double>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
  // Pairs start at row 1, because the first penetration has a single row: rows 1 and 2 are 2 m,
  // rows 3 and 4 are 3 m, and row 17 alone is 10 m.
  for (std::size_t i = 1; i + 1 < rows.size(); i += 2) EXPECT_EQ(rows[i], rows[i + 1]) << i;
  for (const Entry& e : rows) {
    SCOPED_TRACE(e.Depth);
    expect_near(e, expected(e.Depth, e.Depth, 0.6, setup));
  }
}

TEST(SrpEntries, DefaultSetupValues) {
  const std::vector<Entry> rows = entries(driven().json());
  ASSERT_FALSE(rows.empty());
  // The first row lies in the clay and the last in the sand, so both setup factors are covered.
  EXPECT_EQ(rows.front().SetupFac, 1.0);
  EXPECT_EQ(rows.back().SetupFac, 1.0);
  EXPECT_EQ(rows.back().SetupTime, 0.0);
  EXPECT_EQ(rows.back().LimitDist, 0.0);
  EXPECT_EQ(rows.back().ShapeFactor, 0.0);
}

TEST(SrpEntries, BatteredPileTakesTheSoilAtTheVerticalDepth) {
  // 30 degrees: 7 m along the axis lies 6.06 m down (clay), 8 m lies 6.93 m down (sand).
  ProjectBuilder p = driven(18.0);
  p.set("pile", "batter", 30.0);
  const std::vector<Entry> rows = entries(p.json());
  ASSERT_EQ(rows.size(), 30u);
  const double cos30 = std::cos(30.0 * PI / 180.0);
  for (const Entry& e : rows) {
    SCOPED_TRACE(e.Depth);
    expect_near(e, expected(e.Depth, e.Depth * cos30, 0.6, UserValues{}));
  }
  // Penetration n from 2 on takes rows 2n - 3 and 2n - 2, so 7 m is rows 11 and 12. Reading the
  // soil at 7 m instead of 6.06 m would give the sand's damping of 0.15.
  EXPECT_EQ(rows[11].Depth, 7.0);
  EXPECT_EQ(rows[11].ShaftDamp, 0.65);
  EXPECT_EQ(rows.back().Depth, 16.0);  // along the axis, not 13.9 m
}

TEST(SrpEntries, NoShaftResistanceAtOrAboveTheShaftStart) {
  ProjectBuilder p = driven();
  p.set("capacity", "shaft_start", 4.0);
  const std::vector<Entry> rows = entries(p.json());
  for (const Entry& e : rows) {
    SCOPED_TRACE(e.Depth);
    // The start depth itself still has no shaft resistance: 4 m gives 0, 5 and 6 m give the clay's
    // 20, and 7 m on gives the sand's 55.
    EXPECT_EQ(e.UnitShaftResist, e.Depth <= 4.0 ? 0.0 : (e.Depth <= 6.3 ? CLAY_FS : SAND_FS));
  }
}

TEST(SrpEntries, ToeAreaAndDiameterFollowTheToe) {
  const double d = 0.6, wall = 0.02;
  // The whole end is 0.2827 m² and the steel ring 0.0364 m². An open pipe takes the ring as its
  // area but keeps the outside diameter for its quake.
  const double gross = PI * d * d / 4, ring = PI * (d * d - (d - 2 * wall) * (d - 2 * wall)) / 4;
  struct Case {
    const char* what;
    Json section;
    const char* tip;
    double area;
    double diameter;
  };
  const std::vector<Case> cases = {
      {"open pipe bears on its wall",
       {{"shape", "Pipe"}, {"wall", wall}},
       "Open \u00b7 unplugged",
       ring,
       d},
      {"plugged pipe bears on its whole end",
       {{"shape", "Pipe"}, {"wall", wall}},
       "Open \u00b7 plugged",
       gross,
       d},
      {"closed pipe", {{"shape", "Pipe"}, {"wall", wall}}, "Closed end", gross, d},
      {"solid circle", Json::object(), "Closed end", gross, d},
      {"H section: diameter from its perimeter",
       {{"shape", "H section"},
        {"area", 0.012},
        {"perimeter", 1.8},
        {"base_area", 0.09},
        {"width", 0.3}},
       "Closed end",
       0.09,
       1.8 / PI},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ProjectBuilder p = driven(12.0, d, c.section);
    p.set("pile", "tip", c.tip);
    const std::vector<Entry> rows = entries(p.json());
    ASSERT_FALSE(rows.empty());
    const Entry& toe = rows.back();  // 10 m down, in the sand
    EXPECT_NEAR(toe.ToeArea, c.area, 1e-12);
    // The unit resistance is the same for each toe; only the area tells an open pipe from a
    // plugged one.
    EXPECT_NEAR(toe.UnitToeResist, SAND_QT, 1e-9 * SAND_QT);
    EXPECT_NEAR(toe.ToeQuake, quake(c.diameter, 4.0 / 11.0), 1e-15);
  }
}

TEST(SrpEntries, RefusalsInTheirOrder) {
  const std::string driven_only =
      "GRLWEAP export requires a driven-pile Capacity or Capacity + Settlement analysis.";
  const std::string setup_values = "GRLWEAP setup values must be finite and non-negative.";
  const std::string not_enabled = "Select a capacity method enabled in this project.";
  struct Case {
    const char* what;
    std::function<void(ProjectBuilder&)> change;
    UserValues setup;
    std::string message;
  };
  // Some cases hold two faults to fix the order of the checks: settlement mode wins over a NaN
  // setup value, and a NaN shape factor wins over a reference that is not enabled. The -1e-300
  // shows that no negative value is small enough to pass as zero.
  const std::vector<Case> cases = {
      {"settlement mode", [](ProjectBuilder& p) { p.set("options", "mode", "settlement"); },
       UserValues{NaN}, driven_only},
      {"drilled shaft",
       [](ProjectBuilder& p) { p.set("options", "installation", "Drilled shaft"); }, UserValues{},
       driven_only},
      {"NaN clay setup", [](ProjectBuilder&) {}, UserValues{NaN}, setup_values},
      {"infinite sand setup", [](ProjectBuilder&) {}, UserValues{1, INF}, setup_values},
      {"negative setup time", [](ProjectBuilder&) {}, UserValues{1, 1, -1}, setup_values},
      {"negative limit distance", [](ProjectBuilder&) {}, UserValues{1, 1, 0, -1e-300},
       setup_values},
      {"NaN shape factor", [](ProjectBuilder& p) { p.set("capacity", "reference", "FHWA"); },
       UserValues{1, 1, 0, 0, NaN}, setup_values},
      {"reference not enabled", [](ProjectBuilder& p) { p.set("capacity", "reference", "FHWA"); },
       UserValues{}, not_enabled},
      {"no methods at all", [](ProjectBuilder& p) { p.set("capacity", "methods", Json::array()); },
       UserValues{}, not_enabled},
      {"engine findings, joined by line feeds",
       [](ProjectBuilder& p) {
         // Two faults at once show that the engine's findings are reported together and do not
         // stop at the first.
         p.set("capacity", "increment", 0.001).set("capacity", "clay_toe", "Sideways");
       },
       UserValues{},
       "Clay toe condition must be Undrained or Drained.\n"
       "Capacity increment produces more than 10000 pile intervals."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ProjectBuilder p = driven();
    c.change(p);
    try {
      entries(p.json(), c.setup);
      ADD_FAILURE() << "accepted";
    } catch (const AnalysisError& e) {
      EXPECT_EQ(e.what(), c.message);
    }
  }
}

TEST(SrpEntries, ChecksSeeACompressionCapacityRunOfTheOneMethod) {
  // Each of these is a finding of the project as it is, none of the export's copy.
  struct Case {
    const char* what;
    std::function<void(ProjectBuilder&)> change;
  };
  const std::vector<Case> cases = {
      {"combined mode passes the first check",
       [](ProjectBuilder& p) { p.set("options", "mode", "combined"); }},
      {"capacity mode", [](ProjectBuilder& p) { p.set("options", "mode", "capacity"); }},
      {"an unknown load direction",
       [](ProjectBuilder& p) { p.set("loading", "direction", "Sideways"); }},
      {"USACE transfer without USACE as reference",
       [](ProjectBuilder& p) { p.set("transfer", "method", "USACE"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ProjectBuilder p = driven();
    c.change(p);
    // The same 18 rows as for the unchanged project, so none of these settings shortens the
    // export.
    EXPECT_EQ(entries(p.json()).size(), 18u);
  }
}

TEST(SrpEntries, ThinnedToAtMostAHundredPenetrations) {
  struct Case {
    int lengths;  // capacity lengths below the free length
    std::size_t penetrations;
  };
  // Beyond 100 lengths only every second or third is kept, plus the last. For 102 the lengths 1, 3
  // ... 101 make 51 and the last makes 52. For 200 every second would make 100 and the last one
  // too many, so every third is taken: 67 and the last, 68.
  const std::vector<Case> cases = {{1, 1},    {2, 2},    {100, 100}, {101, 51},
                                   {102, 52}, {150, 76}, {200, 68}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lengths);
    // An eighth is exact in binary, so the depths below can be compared without a tolerance.
    const double step = 0.125;
    ProjectBuilder p = driven(2.0 + c.lengths * step);
    p.set("capacity", "increment", step);
    const std::vector<Entry> rows = entries(p.json());
    const std::size_t k = c.penetrations;
    // A single penetration is both first and last and has one row, where 2k - 2 would give none.
    ASSERT_EQ(rows.size(), k == 1 ? 1 : 2 * k - 2);
    EXPECT_EQ(rows.front().Depth, step);
    EXPECT_EQ(rows.back().Depth, c.lengths * step);
  }
}

}  // namespace
}  // namespace tarvex::engine::grlweap
