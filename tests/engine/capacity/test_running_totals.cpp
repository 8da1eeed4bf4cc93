// The capacity sums that continue from kept running totals give, bit for
// bit, what the sum worked out from the surface for that one length gives,
// whatever lengths the profile was asked before and in whatever order.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "../support/project_builder.h"
#include "engine/capacity/lambda_history.h"
#include "engine/capacity/lengths.h"
#include "engine/capacity/shaft.h"
#include "engine/laws/helpers.h"

namespace tarvex::engine {
namespace {

using testing::ProjectBuilder;

// Clay and sand layers with a shaft factor of their own (one without), a
// graded shaft limit the sand law crosses, a clay whose USACE adhesion
// follows the tip (long pile) and whose FHWA adhesion follows it down to its
// bottom, a water table and rows every 0.25 m.
ProjectBuilder factored_layers() {
  ProjectBuilder b;
  // Slender enough for the long-pile adhesion and the Tomlinson ratio to
  // change over the rows.
  b.section(12.0, 0.2)
      .layer(2.5, "Clay", {{"su_top", 20.0}, {"su_bottom", 40.0}, {"rf_shaft", 0.7}})
      .layer(3.0, "Sand",
             {{"phi", 34.0},
              {"rf_shaft", 0.45},
              {"shaft_limit", 30.0},
              {"gradient", true},
              {"bottom", {{"shaft_limit", 45.0}}}})
      .layer(2.0, "Clay", {{"su_top", 60.0}, {"su_bottom", 70.0}, {"long_pile", true}})
      .layer(30.0, "Sand", {{"phi", 31.0}, {"n60", 20.0}, {"rf_shaft", 0.6}});
  b.set("capacity", "increment", 0.25);
  b.set("capacity", "design", "LRFD");
  b.set("water", "enabled", true);
  b.set("water", "depth", 1.5);
  return b;
}

// The capacity rows and lengths between, on and just off them.
std::vector<double> asked_lengths(testing::ProfileRun& profile) {
  std::vector<double> out;
  for (double x : capacity_lengths(profile)) {
    out.push_back(x);
    out.push_back(x + 0.1);
    out.push_back(x - 0.5e-12);
  }
  out.push_back(2.5);  // on a layer bottom
  out.push_back(profile.free);
  return out;
}

enum class Order { ascending, descending, interleaved };

std::vector<double> ordered(std::vector<double> xs, Order order) {
  std::sort(xs.begin(), xs.end());
  if (order == Order::descending) std::reverse(xs.begin(), xs.end());
  if (order == Order::interleaved) {
    std::vector<double> out;
    for (std::size_t i = 0, j = xs.size(); i < j; ++i) {
      out.push_back(xs[--j]);
      if (i < j) out.push_back(xs[i]);
    }
    return out;
  }
  return xs;
}

// The design shaft of Revised Lambda as its rule states it: every row above
// the length, then the length, each increment of the shaft history times the
// factor at its lower node, summed from the surface down.
double lambda_design_from_the_surface(testing::ProfileRun& profile, double length) {
  std::vector<double> nodes;
  for (double x : capacity_lengths(profile))
    if (x < length - 1e-12) nodes.push_back(x);
  nodes.push_back(length);
  double total = 0.0, previous = 0.0, a = profile.free;
  for (double b : nodes) {
    if (b > a) {
      const double current = lambda_shaft(profile, b);
      total += lrfd_factor(profile, (b - profile.free) * profile.cos, ResistanceKind::shaft) *
               (current - previous);
      previous = current;
    }
    a = b;
  }
  return total;
}

class RunningTotals : public ::testing::TestWithParam<Order> {};

TEST_P(RunningTotals, LambdaDesignShaftEqualsTheSumFromTheSurface) {
  auto reference = factored_layers().build();
  auto profile = factored_layers().build();
  for (double x : ordered(asked_lengths(*profile), GetParam())) {
    const double expected = lambda_design_from_the_surface(*reference, x);
    EXPECT_EQ(lambda_design_shaft(*profile, x), expected) << x;
  }
}

TEST_P(RunningTotals, DesignShaftEqualsAFreshProfileAskedOnlyForThatLength) {
  auto shared = factored_layers().build();
  const std::vector<double> xs = ordered(asked_lengths(*shared), GetParam());
  for (const Method method :
       {Method::usace, Method::fhwa, Method::revised_lambda, Method::user_defined}) {
    for (double x : xs) {
      for (const bool design : {false, true}) {
        // A new profile for each: nothing kept from the other shaft either.
        auto fresh = factored_layers().build();
        EXPECT_EQ(integrate_shaft(*shared, method, x, false, design),
                  integrate_shaft(*fresh, method, x, false, design))
            << method << " at " << x << (design ? " design" : "");
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Orders, RunningTotals,
                         ::testing::Values(Order::ascending, Order::descending, Order::interleaved),
                         [](const auto& info) {
                           switch (info.param) {
                             case Order::ascending:
                               return std::string("ascending");
                             case Order::descending:
                               return std::string("descending");
                             default:
                               return std::string("interleaved");
                           }
                         });

// A long-pile clay whose USACE adhesion crosses its shaft limit at a depth
// that moves with the tip (through the pile's slenderness), as the Revised
// Lambda shaft does through its factor.
ProjectBuilder moving_kinks() {
  ProjectBuilder b;
  b.section(14.0, 0.2)
      .layer(2.0, "Sand", {{"phi", 30.0}})
      .layer(5.0, "Clay",
             {{"su_top", 26.0}, {"su_bottom", 70.0}, {"long_pile", true}, {"shaft_limit", 30.0}})
      .layer(30.0, "Clay", {{"su_top", 40.0}, {"su_bottom", 90.0}, {"shaft_limit", 45.0}});
  b.set("capacity", "increment", 0.25);
  return b;
}

TEST(RunningTotals, KinksThatMoveWithTheTipAreSoughtAgain) {
  for (const Method method : {Method::usace, Method::revised_lambda}) {
    auto shared = moving_kinks().build();
    const std::vector<double> lengths = capacity_lengths(*shared);
    for (auto x = lengths.rbegin(); x != lengths.rend(); ++x) {
      auto fresh = moving_kinks().build();
      EXPECT_EQ(integrate_shaft(*shared, method, *x), integrate_shaft(*fresh, method, *x))
          << method << " at " << *x;
    }
  }
}

// User-defined unit shafts, constant per layer: 30 kPa with factor 0.7 over
// 0-5 m, 50 kPa with factor 0.4 below; rows every metre.
ProjectBuilder user_layer_project() {
  ProjectBuilder b;
  b.section(10.0, 0.6)
      .layer(5.0, "Clay", {{"user_shaft", 30.0}, {"rf_shaft", 0.7}})
      .layer(30.0, "Clay", {{"user_shaft", 50.0}, {"rf_shaft", 0.4}});
  b.set("capacity", "increment", 1.0);
  return b;
}

struct DesignCase {
  double tip;
  double expected;  // kN per m of perimeter
};

class KeptShaftFactors : public ::testing::TestWithParam<DesignCase> {};

TEST_P(KeptShaftFactors, EachIncrementTakesTheFactorOfItsLowerNode) {
  const DesignCase& c = GetParam();
  const double p = 3.141592653589793 * 0.6;
  auto shared = user_layer_project().build();
  // Deeper rows first, so the kept factors exist before this tip is asked.
  integrate_shaft(*shared, Method::user_defined, 10.0, false, true);
  auto fresh = user_layer_project().build();
  const double design = integrate_shaft(*fresh, Method::user_defined, c.tip, false, true);
  EXPECT_NEAR(design, p * c.expected, 1e-9) << c.tip;
  EXPECT_EQ(integrate_shaft(*shared, Method::user_defined, c.tip, false, true), design) << c.tip;
}

INSTANTIATE_TEST_SUITE_P(
    Tips, KeptShaftFactors,
    ::testing::Values(DesignCase{4.5, 0.7 * 30.0 * 4.5},
                      // The row 4 m is the last node above: its increment keeps 0.7, the
                      // last one, ending on the layer bottom, takes the lower layer's 0.4.
                      DesignCase{5.0, 0.7 * 30.0 * 4 + 0.4 * 30.0 * 1},
                      // A row less than 1e-12 m above the tip gives way to the tip.
                      DesignCase{5.0 + 0.5e-12, 0.7 * 30.0 * 4 + 0.4 * (30.0 * 1 + 50.0 * 0.5e-12)},
                      DesignCase{5.5, 0.7 * 30.0 * 4 + 0.4 * (30.0 * 1 + 50.0 * 0.5)},
                      DesignCase{6.0, 0.7 * 30.0 * 4 + 0.4 * (30.0 * 1 + 50.0 * 1)},
                      DesignCase{10.0, 0.7 * 30.0 * 4 + 0.4 * (30.0 * 1 + 50.0 * 5)}));

// A piece that took the factor of a tip between rows takes that of the row
// below once a deeper tip makes the row a node: 4-4.5 m ends the increment
// of a tip at 4.8 m (factor 0.5), but lies in the increment 4-5 m (factor
// 0.4 of the row at 5 m) for a tip at 5.6 m.
TEST(RunningTotals, PiecesTakeTheFactorOfTheirIncrementForEachTip) {
  ProjectBuilder b;
  b.section(10.0, 0.6)
      .layer(4.5, "Clay", {{"user_shaft", 30.0}, {"rf_shaft", 0.7}})
      .layer(0.4, "Clay", {{"user_shaft", 40.0}, {"rf_shaft", 0.5}})
      .layer(30.0, "Clay", {{"user_shaft", 50.0}, {"rf_shaft", 0.4}});
  b.set("capacity", "increment", 1.0);
  for (const Method method : {Method::user_defined, Method::usace}) {
    auto shared = b.build();
    integrate_shaft(*shared, method, 4.8, false, true);
    auto fresh = b.build();
    EXPECT_EQ(integrate_shaft(*shared, method, 5.6, false, true),
              integrate_shaft(*fresh, method, 5.6, false, true))
        << method;
  }
}

TEST(RunningTotals, LambdaDesignShaftWithTheSameFactorEverywhere) {
  // No layer factor of its own: every increment takes phi_shaft, and the
  // rows still sum to the factored shaft.
  ProjectBuilder b = factored_layers();
  for (Json& m : b.json()["materials"]) m["rf_shaft"] = 0.0;
  auto profile = b.build();
  const double length = profile->length;
  const double shaft = lambda_shaft(*profile, length);
  ASSERT_GT(shaft, 0.0);
  EXPECT_NEAR(lambda_design_shaft(*profile, length), 0.55 * shaft, 1e-12 * shaft);
}

}  // namespace
}  // namespace tarvex::engine
