// A single capacity row asked on its own costs and gives what that row gives
// inside the whole sweep: the CPT grid of a method is built once per run and
// every later row, in any order, reads it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <span>
#include <vector>

#include "../capacity/cpt_fixtures.h"
#include "engine/capacity/cpt_grid.h"
#include "engine/capacity/lengths.h"
#include "engine/capacity/results.h"
#include "engine/capacity/rows.h"
#include "engine/laws/frame.h"

namespace tarvex::engine {
namespace {

using cpt_testing::ProjectBuilder;

const Method METHODS[] = {Method::ngi, Method::icp, Method::uwa, Method::fugro};

// An open pipe on the automatic plug through clay over sand, LRFD with a
// factor per layer, tip averaging: every part of a CPT row is in play.
ProjectBuilder cpt_pile() {
  ProjectBuilder b;
  b.pipe(12.0, 0.6, 0.02)
      .layer(5.0, "Clay",
             {{"su_top", 30.0}, {"su_bottom", 60.0}, {"su_remolded", 15.0}, {"rf_shaft", 0.6}})
      .layer(30.0, "Sand", {{"phi", 33.0}, {"rf_shaft", 0.5}, {"rf_tip", 0.45}});
  b.cpt({{0.0, 0.8}, {5.0, 1.6}, {5.0, 9.0}, {20.0, 18.0}, {30.0, 20.0}});
  b.set("pile", "tip", "Open · automatic plug")
      .set("capacity", "increment", 0.4)
      .set("capacity", "tip_average", 1.5)
      .set("capacity", "design", "LRFD");
  return b;
}

bool same_bits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

void expect_same_row(const CapacityRow& at, const CapacityRow& swept, double length) {
  EXPECT_TRUE(same_bits(at.shaft, swept.shaft)) << length;
  EXPECT_TRUE(same_bits(at.tip, swept.tip)) << length;
  EXPECT_TRUE(same_bits(at.weight, swept.weight)) << length;
  EXPECT_TRUE(same_bits(at.nominal, swept.nominal)) << length;
  EXPECT_TRUE(same_bits(at.design_shaft, swept.design_shaft)) << length;
  EXPECT_TRUE(same_bits(at.design_tip, swept.design_tip)) << length;
  EXPECT_TRUE(same_bits(at.design, swept.design)) << length;
  ASSERT_TRUE(at.plug_length && swept.plug_length) << length;
  EXPECT_TRUE(same_bits(*at.plug_length, *swept.plug_length)) << length;
  EXPECT_TRUE(same_bits(*at.internal_resistance, *swept.internal_resistance)) << length;
}

// Every length asked alone, deepest first, on one run and on runs of its
// own, gives the sweep's row bit for bit.
TEST(CapacityAt, EveryLengthEqualsTheSweptRow) {
  const ProjectBuilder b = cpt_pile();
  for (const Method method : METHODS) {
    SCOPED_TRACE(method_name(method));
    auto swept_run = b.build();
    const Method one[] = {method};
    const std::vector<CapacityRow> swept = capacity_results(*swept_run, one)[0].rows;
    const std::vector<double> lengths = capacity_lengths(*swept_run);
    ASSERT_EQ(swept.size(), lengths.size());
    ASSERT_GT(lengths.size(), 20u);

    auto reversed = b.build();
    for (std::size_t i = lengths.size(); i-- > 0;)
      expect_same_row(capacity_at(*reversed, method, lengths[i]), swept[i], lengths[i]);
    for (const std::size_t i : {std::size_t{1}, lengths.size() / 2, lengths.size() - 1}) {
      auto alone = b.build();
      expect_same_row(capacity_at(*alone, method, lengths[i]), swept[i], lengths[i]);
    }
  }
}

// Counts the evaluations of the resistance law the grid hands.
int law_calls = 0;
Resistance counted(LawRun& run, Method m, double z, std::optional<double> length,
                   const UnitOptions& o) {
  ++law_calls;
  return unit_resistance(run, m, z, length, o);
}

// The run keeps one grid per method: the first row builds it, and asking
// for the same rows again evaluates nothing more.
TEST(CapacityAt, TheGridIsBuiltOnce) {
  for (const Method method : METHODS) {
    SCOPED_TRACE(method_name(method));
    auto run = cpt_pile().build();
    law_calls = 0;
    CptGrid* grid = &cpt_grid(*run, method, &counted);
    const int built = law_calls;
    ASSERT_GT(built, 0);
    const std::vector<double> lengths = capacity_lengths(*run);
    std::vector<CapacityRow> first;
    for (const double x : lengths) first.push_back(capacity_at(*run, method, x));
    const int swept = law_calls;
    EXPECT_EQ(&cpt_grid(*run, method), grid);
    EXPECT_EQ(run->capacity.cpt_grids.size(), 1u);
    for (std::size_t i = 0; i < lengths.size(); ++i)
      expect_same_row(capacity_at(*run, method, lengths[i]), first[i], lengths[i]);
    EXPECT_EQ(law_calls, swept);
    EXPECT_EQ(&cpt_grid(*run, method), grid);
  }
}

}  // namespace
}  // namespace tarvex::engine
