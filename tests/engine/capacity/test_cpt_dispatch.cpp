// The CPT methods through the capacity stage: shaft integration, toe
// pressure, toe force, plug histories and the capacity row reach the grid
// and the CPT plug history. The grid is built first with the stand-in law;
// the stage then finds it in the run.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "cpt_fixtures.h"
#include "engine/capacity/cpt_grid.h"
#include "engine/capacity/lengths.h"
#include "engine/capacity/plug_history.h"
#include "engine/capacity/rows.h"
#include "engine/capacity/shaft.h"
#include "engine/capacity/toe.h"

namespace tarvex::engine {
namespace {

using namespace cpt_testing;

class CptDispatch : public ::testing::Test {
 protected:
  void SetUp() override { reset_fake(); }
};

const Method METHODS[] = {Method::ngi, Method::icp, Method::uwa, Method::fugro};

ProjectBuilder averaged_pile(const char* tip) {
  ProjectBuilder b = cpt_project();
  b.pipe(10.0, 0.6, 0.02).layer(30.0, "Sand", {{"phi", 32.0}, {"rf_shaft", 0.6}});
  b.cpt({{0.0, 1.0}, {7.0, 8.0}, {7.0, 3.0}, {30.0, 10.0}});
  b.set("pile", "tip", tip).set("pile", "free_length", 1.0);
  b.set("capacity", "tip_average", 1.5).set("capacity", "design", "LRFD");
  return b;
}

TEST_F(CptDispatch, ShaftAndToePressureFromTheGrid) {
  for (const Method method : METHODS) {
    auto pr = averaged_pile("Closed end").build();
    CptGrid& g = cpt_grid(*pr, method, &fake_law);
    for (const double length : {1.5, 4.0, 7.25, 11.0}) {
      const double depth = (length - pr->free) * pr->cos;
      EXPECT_EQ(integrate_shaft(*pr, method, length), g.shaft(length)) << method;
      EXPECT_EQ(integrate_shaft(*pr, method, length, false, true), g.shaft(length, true)) << method;
      EXPECT_EQ(toe_pressure(*pr, method, length), g.window(ToeKind::unit, depth)) << method;
      // A closed toe bears the averaged unit toe on its gross base.
      EXPECT_EQ(toe_force(*pr, method, length),
                g.window(ToeKind::unit, depth) * pr->toe_section(length).base)
          << method;
    }
  }
}

// A tip shallower than the averaging half-width: the window starts at the
// ground surface and the divisor stays the full width.
TEST_F(CptDispatch, ShallowTipAveragesOverTheFullWidth) {
  fake().qb_const = 800.0;
  for (const Method method : METHODS) {
    auto pr = averaged_pile("Closed end").build();
    CptGrid& g = cpt_grid(*pr, method, &fake_law);
    const double w = 1.5 * 0.6;
    ASSERT_NEAR(g.w, w, 1e-15);
    EXPECT_NEAR(toe_pressure(*pr, method, pr->free), 400.0, 1e-12) << method;
    for (const double depth : {0.1, 0.45, 0.8}) {
      const double expected = 800.0 * (depth + w) / (2 * w);
      EXPECT_NEAR(toe_pressure(*pr, method, pr->free + depth), expected, 1e-12 * expected)
          << method << " " << depth;
    }
  }
}

// Without tip averaging the toe pressure is the resistance law's unit toe at
// the tip depth, for the CPT methods too: no grid is built for it.
TEST_F(CptDispatch, NoAveragingTakesTheLawAtTheTip) {
  for (const Method method : METHODS) {
    ProjectBuilder b = averaged_pile("Closed end");
    b.set("capacity", "tip_average", 0.0);
    auto pr = b.build();
    for (const double length : {2.0, 6.5, 11.0}) {
      const double depth = (length - pr->free) * pr->cos;
      const double qb = unit_resistance(*pr, method, depth, length).qb;
      EXPECT_GT(qb, 0.0) << method;
      EXPECT_EQ(toe_pressure(*pr, method, length), qb) << method;
      EXPECT_EQ(toe_force(*pr, method, length), qb * pr->toe_section(length).base) << method;
    }
    EXPECT_TRUE(pr->capacity.cpt_grids.empty()) << method;
  }
}

TEST_F(CptDispatch, SolidToeIsClosedWhateverTheTipCondition) {
  ProjectBuilder b = cpt_project();
  b.section(10.0, 0.6).layer(30.0, "Sand", {{"phi", 32.0}});
  b.cpt({{0.0, 1.0}, {30.0, 10.0}});
  b.set("pile", "tip", "Open · unplugged").set("capacity", "tip_average", 3.0);
  auto pr = b.build();
  CptGrid& g = cpt_grid(*pr, Method::uwa, &fake_law);
  EXPECT_EQ(toe_force(*pr, Method::uwa, 6.0),
            g.window(ToeKind::unit, 6.0) * pr->toe_section(6.0).base);
}

TEST_F(CptDispatch, OpenToeTakesThePlugHistory) {
  for (const Method method : METHODS) {
    auto pr = averaged_pile("Open · automatic plug").build();
    cpt_grid(*pr, method, &fake_law);
    PlugHistory& h = plug_history(*pr, method);
    auto* cpt = dynamic_cast<CptPlugHistory*>(&h);
    ASSERT_NE(cpt, nullptr) << method;
    EXPECT_EQ(&plug_history(*pr, method), &h);
    // A tip above the ground surface bears nothing.
    EXPECT_EQ(toe_force(*pr, method, 0.5), 0.0);
    for (const double length : {1.0, 3.3, 8.0, 11.0}) {
      const PlugState s = h.at(length);
      EXPECT_EQ(toe_force(*pr, method, length), s.tip) << method << " " << length;
      ASSERT_TRUE(s.plugged.has_value());
      ASSERT_TRUE(s.coring.has_value());
      EXPECT_EQ(s.tip, std::min(*s.plugged, *s.coring));
    }
    // The full-length pile when no length is given.
    EXPECT_EQ(toe_force(*pr, method), h.at(pr->length).tip);
  }
}

// Explicit plug conditions are refused for the CPT methods on an open toe,
// and no history is kept.
TEST_F(CptDispatch, ExplicitPlugsRefused) {
  for (const char* tip : {"Open · plugged", "Open · unplugged"}) {
    for (const Method method : METHODS) {
      auto pr = averaged_pile(tip).build();
      cpt_grid(*pr, method, &fake_law);
      for (int attempt = 0; attempt < 2; ++attempt) {
        try {
          toe_force(*pr, method, 5.0);
          ADD_FAILURE() << tip << " " << method << ": no failure";
        } catch (const AnalysisError& e) {
          EXPECT_STREQ(e.what(),
                       "The CPT methods compute open-ended piles with the automatic plug only.");
        }
      }
      EXPECT_TRUE(pr->capacity.plug_histories.empty()) << tip << " " << method;
    }
  }
}

TEST_F(CptDispatch, CapacityRowCarriesThePlug) {
  for (const Method method : METHODS) {
    auto pr = averaged_pile("Open · automatic plug").build();
    CptGrid& g = cpt_grid(*pr, method, &fake_law);
    PlugHistory& h = plug_history(*pr, method);
    for (const double length : {3.0, 7.5, 11.0}) {
      const CapacityRow row = capacity_at(*pr, method, length);
      const PlugState s = h.at(length);
      EXPECT_EQ(row.tip, s.tip) << method;
      EXPECT_EQ(row.shaft, g.shaft(length)) << method;
      ASSERT_TRUE(row.plug_length.has_value());
      EXPECT_EQ(*row.plug_length, s.plug_length);
      EXPECT_EQ(*row.internal_resistance, s.internal);
      // Per-layer LRFD factors: the grid's design shaft.
      EXPECT_EQ(row.design_shaft, g.shaft(length, true)) << method;
    }
  }
}

// With the real laws over every capacity row of an open pipe in layered soil:
// the shaft never falls (each node's friction is that of the final pile), the
// plug only grows and never exceeds the penetration, and the toe is the
// weaker of plugged base and coring toe.
TEST_F(CptDispatch, RealLawsOverEveryRow) {
  for (const Method method : METHODS) {
    ProjectBuilder b = cpt_project();
    b.pipe(12.0, 0.9, 0.025);
    b.layer(4.0, "Clay",
            {{"su_top", 30.0}, {"su_bottom", 45.0}, {"su_remolded", 12.0}, {"pi", 30.0}})
        .layer(5.0, "Sand", {{"phi", 33.0}})
        .layer(20.0, "Clay",
               {{"su_top", 60.0}, {"su_bottom", 90.0}, {"su_remolded", 25.0}, {"pi", 25.0}});
    std::vector<std::pair<double, double>> rows;
    for (int i = 0; i <= 300; ++i)
      rows.emplace_back(0.1 * i, i < 40 || i > 90 ? 0.8 + 0.01 * i : 9.0 + 0.05 * i);
    b.cpt(rows);
    b.set("pile", "tip", "Open · automatic plug").set("pile", "free_length", 1.0);
    b.set("capacity", "increment", 0.25).set("capacity", "tip_average", 1.5);
    b.set("water", "enabled", true).set("water", "depth", 1.0);
    auto pr = b.build();
    double shaft = 0.0, plug = 0.0;
    for (const double length : capacity_lengths(*pr)) {
      const CapacityRow row = capacity_at(*pr, method, length);
      EXPECT_GE(row.shaft, shaft) << method << " " << length;
      shaft = row.shaft;
      ASSERT_TRUE(row.plug_length.has_value());
      EXPECT_GE(*row.plug_length, plug) << method << " " << length;
      EXPECT_LE(*row.plug_length, std::max(0.0, length - pr->free) + 1e-9);
      plug = *row.plug_length;
      const PlugState s = plug_history(*pr, method).at(length);
      EXPECT_EQ(row.tip, std::min(*s.plugged, *s.coring));
      EXPECT_GE(row.tip, 0.0);
    }
    EXPECT_GT(shaft, 0.0) << method;
  }
}

}  // namespace
}  // namespace tarvex::engine
