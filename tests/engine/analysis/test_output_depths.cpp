// The t-z output depths of a result when none are requested, and the
// generated depths near every layer boundary.
#include <gtest/gtest.h>

#include <vector>

#include "engine/analysis/analysis.h"

namespace tarvex::engine {
namespace {

using Depths = std::vector<double>;

TEST(OutputDepths, DefaultsAreGroundLayerBottomsAndTip) {
  const LayerSpan layers[] = {{0.0, 5.0}, {5.0, 20.0}};
  EXPECT_EQ(default_output_depths(layers, 12.0), (Depths{0.0, 5.0, 12.0}));
  // A tip on a boundary counts once.
  EXPECT_EQ(default_output_depths(layers, 5.0), (Depths{0.0, 5.0}));
}

struct GeneratedCase {
  const char* name;
  std::vector<LayerSpan> layers;
  double tip;
  double offset;
  Depths requested;
  Depths expected;
};

TEST(OutputDepths, Generated) {
  const GeneratedCase cases[] = {
      // 12.5 and 19.99 lie below the tip.
      {"two layers",
       {{0.0, 5.0}, {5.0, 20.0}},
       12.0,
       0.01,
       {},
       {0.01, 2.5, 5.0 - 0.01, 5.0 + 0.01}},
      {"requested depth dropped",
       {{0.0, 5.0}, {5.0, 20.0}},
       12.0,
       0.01,
       {2.5, 0.01},
       {5.0 - 0.01, 5.0 + 0.01}},
      // Thinner than two offsets: the mid-depth alone.
      {"thin layer",
       {{0.0, 1.7}, {1.7, 1.715}, {1.715, 9.0}},
       9.0,
       0.01,
       {},
       {0.01, 0.85, 1.7 - 0.01, (1.7 + 1.715) / 2, 1.715 + 0.01, (1.715 + 9.0) / 2, 9.0 - 0.01}},
      {"exactly two offsets", {{0.0, 0.02}}, 1.0, 0.01, {}, {0.01}},
      // A layer whose top is at or below the tip gives nothing.
      {"layer below tip", {{0.0, 4.0}, {4.0, 8.0}}, 4.0, 0.5, {}, {0.5, 2.0, 3.5}},
      // Neighbouring layers' candidates meet at a shared value once.
      {"offset zero", {{0.0, 4.0}, {4.0, 8.0}}, 8.0, 0.0, {}, {0.0, 2.0, 4.0, 6.0, 8.0}},
  };
  for (const GeneratedCase& c : cases)
    EXPECT_EQ(generated_depths(c.layers, c.tip, c.offset, c.requested), c.expected) << c.name;
}

}  // namespace
}  // namespace tarvex::engine
