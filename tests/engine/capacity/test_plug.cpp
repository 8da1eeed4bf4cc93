/*
 * Checks the plug history of an open pipe pile, which steps down the pile and tracks tip force,
 * plug length and internal friction. Each profile holds one history per method; at() extends its
 * stored edges and states as deeper lengths are asked, and works out a length between edges from
 * the edge above without storing it. The tests compare the sampling rules of USACE and FHWA with
 * hand formulas, and check that results don't depend on query order or on a cancelled run.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "engine/capacity/lengths.h"
#include "engine/capacity/plug_history.h"
#include "engine/capacity/rows.h"
#include "engine/capacity/toe.h"
#include "engine/laws/frame.h"
#include "fixtures.h"

namespace tarvex::engine {
namespace {

using capacity_testing::Json;
using capacity_testing::ProjectBuilder;
using std::numbers::pi;

// The clay covers the top 4 m and the given soil everything below. Steps are 0.5 m, so the 12 m
// pile has edges at 0, 0.5, 1 and so on.
ProjectBuilder plug_open_pipe(const Json& soil, const char* family = "Sand") {
  ProjectBuilder b;
  b.section(12.0, 0.8,
            {{"shape", "Pipe"}, {"wall", 0.02}, {"material", "Steel"}, {"modulus", 2e8}});
  b.layer(4.0, "Clay", {{"su_top", 20.0}, {"su_bottom", 30.0}, {"su_remolded", 10.0}});
  b.layer(30.0, family, soil);
  b.set("pile", "tip", "Open · automatic plug").set("capacity", "increment", 0.5);
  return b;
}

// Compares without a tolerance: equal states must come from the same arithmetic. The length only
// labels a failure.
void expect_same(const PlugState& a, const PlugState& b, double length) {
  EXPECT_EQ(a.tip, b.tip) << length;
  EXPECT_EQ(a.plug_length, b.plug_length) << length;
  EXPECT_EQ(a.internal, b.internal) << length;
}

// A history only grows forward, so a row never depends on the order in
// which rows are asked.
TEST(PlugHistory, SameRowsDeepFirstOrShallowFirst) {
  for (const Method method : {Method::usace, Method::fhwa}) {
    ProjectBuilder b = plug_open_pipe({{"phi", 33.0}});
    // Two builds of the same project, so that each query order starts from an empty history.
    auto shallow_first = b.build();
    auto deep_first = b.build();
    std::vector<double> lengths = capacity_lengths(*shallow_first);
    // Lengths off the 0.5 m grid, which make at() take partial steps.
    lengths.insert(lengths.end(), {0.3, 3.3, 7.77, 11.9});
    std::sort(lengths.begin(), lengths.end());
    std::vector<PlugState> up;
    for (double x : lengths) up.push_back(plug_history(*shallow_first, method).at(x));
    std::vector<PlugState> down(lengths.size());
    // Counts down to index 0 without letting the unsigned index wrap in the body. The first query
    // is the deepest, so the later ones read a history already built.
    for (std::size_t i = lengths.size(); i-- > 0;)
      down[i] = plug_history(*deep_first, method).at(lengths[i]);
    for (std::size_t i = 0; i < lengths.size(); ++i) {
      SCOPED_TRACE(method);
      expect_same(up[i], down[i], lengths[i]);
    }
    // The rows through capacity_at agree as well.
    for (double x : {12.0, 6.0, 0.5})
      EXPECT_EQ(capacity_at(*deep_first, method, x).to_json(),
                capacity_at(*shallow_first, method, x).to_json())
          << method;
    EXPECT_TRUE(capacity_at(*deep_first, method, 6.0).plug_length) << method;
  }
}

TEST(PlugHistory, ZeroPenetrationBearsOnTheAnnulus) {
  ProjectBuilder b = plug_open_pipe({{"phi", 33.0}});
  b.set("pile", "free_length", 1.0);
  auto profile = b.build();
  PlugHistory& h = plug_history(*profile, Method::usace);
  // Length 0.5 is still within the 1 m of free pile, so nothing has penetrated. The tip then takes
  // the toe pressure at ground level, length 1.0, on the steel annulus alone.
  const PlugState zero = h.at(0.5);
  EXPECT_EQ(zero.tip, toe_pressure(*profile, Method::usace, 1.0) * profile->toe_section().annulus);
  EXPECT_EQ(zero.plug_length, 0.0);
  EXPECT_EQ(zero.internal, 0.0);
  // Only the starting edge exists, as no segment has been driven.
  EXPECT_EQ(h.edges, std::vector<double>{0.0});
}

TEST(PlugHistory, EdgesStoredPartialStepsNot) {
  auto profile = plug_open_pipe({{"phi", 33.0}}).build();
  PlugHistory& h = plug_history(*profile, Method::usace);
  const PlugState on = h.at(3.0);
  // Edges at 0, 0.5 ... 3 m, the start included.
  EXPECT_EQ(h.edges.size(), 7u);
  EXPECT_EQ(h.edges.back(), 3.0);
  // This close to an edge the stored state is returned, with no tiny extra step.
  const PlugState near = h.at(3.0 + 5e-11);
  expect_same(near, on, 3.0);
  const PlugState part = h.at(2.2);
  EXPECT_EQ(h.edges.size(), 7u);
  expect_same(h.at(2.2), part, 2.2);
  // states[4] belongs to the edge at 4 x 0.5 = 2 m, from which a partial step to 2.2 m has to
  // start.
  expect_same(h.advance(2.0, 2.2, h.states[4]), part, 2.2);
}

TEST(PlugHistory, ZeroIncrementStepsByThePileOverTheSolverIncrements) {
  ProjectBuilder b = plug_open_pipe({{"phi", 33.0}});
  b.set("capacity", "increment", 0.0).set("solver", "increments", 48);
  auto profile = b.build();
  // The 12 m pile over 48 increments gives 0.25 m.
  EXPECT_EQ(plug_history(*profile, Method::usace).step, 0.25);
}

// USACE: half the external friction outside clay, sampled at the new
// segment's lower end; in clay su_remolded / su of the external.
TEST(PlugHistory, UsaceSamplesAtTheLowerEnd) {
  auto profile = plug_open_pipe({{"phi", 33.0}}).build();
  PlugHistory& h = plug_history(*profile, Method::usace);
  const double inner = profile->toe_section().inner;
  const PlugState first = h.at(0.5);
  const SoilState clay = profile->soil(0.5);
  // The first segment lies in clay, so the external friction at its lower end is scaled by
  // su_remolded / su.
  const double fs = unit_resistance(*profile, "USACE", 0.5, 0.5).fs * clay.su_remolded / clay.su;
  EXPECT_NEAR(first.internal, fs * 0.5 * pi * inner, 1e-12);
  EXPECT_EQ(first.plug_length, 0.5);
  const PlugState a = h.at(5.5), b = h.at(6.0);
  const double sand = 0.5 * unit_resistance(*profile, "USACE", 6.0, 6.0).fs * 0.5 * pi * inner;
  // The whole segment must have entered, or the friction would not act over the full 0.5 m assumed
  // above.
  ASSERT_EQ(b.plug_length - a.plug_length, 0.5);
  EXPECT_NEAR(b.internal - a.internal, sand, 1e-9);
}

// With no remolded strength given, the inside friction stays zero. Nothing then holds the soil
// back, so the plug keeps up with the pile and the tip bears on the annulus at every depth, 7.5 m
// between edges included.
TEST(PlugHistory, ClayWithoutRemoldedStrengthEntersFreely) {
  ProjectBuilder b;
  b.section(10.0, 0.8,
            {{"shape", "Pipe"}, {"wall", 0.02}, {"material", "Steel"}, {"modulus", 2e8}});
  b.layer(30.0, "Clay", {{"su_top", 40.0}, {"su_bottom", 80.0}});
  b.set("pile", "tip", "Open · automatic plug").set("capacity", "increment", 1.0);
  auto profile = b.build();
  const Section& toe = profile->toe_section();
  for (const double x : {1.0, 4.0, 7.5, 10.0}) {
    const PlugState s = plug_history(*profile, Method::usace).at(x);
    EXPECT_NEAR(s.plug_length, x, 1e-12);
    EXPECT_EQ(s.internal, 0.0);
    EXPECT_EQ(s.tip, toe_pressure(*profile, Method::usace, x) * toe.annulus);
  }
}

TEST(PlugHistory, AboveTheShaftStartSegmentsEnterWhole) {
  ProjectBuilder b = plug_open_pipe({{"phi", 33.0}});
  b.set("capacity", "shaft_start", 2.0);
  auto profile = b.build();
  // USACE samples a segment at its lower end: the one ending at 2 m counts.
  const PlugState s = plug_history(*profile, Method::usace).at(1.5);
  EXPECT_EQ(s.internal, 0.0);
  EXPECT_EQ(s.plug_length, 1.5);
  // The segment from 1.5 to 2 m is sampled at 2 m, right at the shaft start, and so is the first
  // to add friction.
  EXPECT_GT(plug_history(*profile, Method::usace).at(2.0).internal, 0.0);
}

TEST(PlugHistory, PlugsOnceTheFrictionCarriesTheBase) {
  // Remolded strength equal to su gives the lower clay its full external friction inside the pipe,
  // enough to plug it before the toe reaches 12 m.
  auto profile =
      plug_open_pipe({{"su_top", 50.0}, {"su_bottom", 50.0}, {"su_remolded", 50.0}}, "Clay")
          .build();
  PlugHistory& h = plug_history(*profile, Method::usace);
  const Section& toe = profile->toe_section();
  double last_plug = 0.0;
  bool plugged = false;
  for (const double x : capacity_lengths(*profile)) {
    const PlugState s = h.at(x);
    const double qb = toe_pressure(*profile, Method::usace, x);
    EXPECT_LE(s.tip, qb * toe.base) << x;
    EXPECT_GE(s.plug_length, last_plug) << x;
    // A plugged tip equals pressure times the full base area exactly, so no tolerance is needed.
    if (s.tip == qb * toe.base) plugged = true;
    last_plug = s.plug_length;
  }
  EXPECT_TRUE(plugged);
  // A final plug shorter than the pile shows that soil stopped entering at some depth.
  EXPECT_LT(last_plug, 12.0);
}

}  // namespace
}  // namespace tarvex::engine

namespace tarvex::engine {
namespace {

// FHWA: the whole external friction outside clay, sampled at the middle.
TEST(PlugHistory, FhwaSamplesAtTheMiddle) {
  ProjectBuilder b;
  b.section(10.0, 0.8,
            {{"shape", "Pipe"}, {"wall", 0.02}, {"material", "Steel"}, {"modulus", 2e8}});
  b.layer(30.0, "Sand", {{"phi", 33.0}});
  b.set("pile", "tip", "Open · automatic plug").set("capacity", "increment", 0.5);
  auto profile = b.build();
  PlugHistory& h = plug_history(*profile, Method::fhwa);
  EXPECT_EQ(h.ratio, 1.0);
  EXPECT_TRUE(h.middle);
  const double inner = profile->toe_section().inner;
  const PlugState a = h.at(4.0), s = h.at(4.5);
  ASSERT_EQ(s.plug_length - a.plug_length, 0.5);
  // The segment runs from 4.0 to 4.5 m, so friction is read at 4.25 m with the toe at 4.5 m.
  const double fs = unit_resistance(*profile, "FHWA", 4.25, 4.5).fs;
  EXPECT_NEAR(s.internal - a.internal, fs * 0.5 * pi * inner, 1e-9);
  EXPECT_EQ(toe_force(*profile, Method::fhwa, 4.5), s.tip);
}

TEST(PlugHistory, CancelledStepsKeepTheStoredOnes) {
  auto profile = plug_open_pipe({{"phi", 33.0}}).build();
  PlugHistory& h = plug_history(*profile, Method::usace);
  h.at(2.0);
  int calls = 0;
  // Set after the steps to 2 m, so those are not counted. Three polls pass, letting the steps to
  // 2.5, 3 and 3.5 m finish, and the fourth cancels.
  profile->cancel = [&calls] { return ++calls > 3; };
  EXPECT_THROW(h.at(6.0), AnalysisCancelled);
  EXPECT_EQ(h.edges.size(), h.states.size());
  EXPECT_EQ(h.edges.back(), 3.5);
  profile->cancel = nullptr;
  auto fresh = plug_open_pipe({{"phi", 33.0}}).build();
  // Resuming from the edge at 3.5 m must give exactly what an uninterrupted run gives.
  expect_same(h.at(6.0), plug_history(*fresh, Method::usace).at(6.0), 6.0);
}

}  // namespace
}  // namespace tarvex::engine
