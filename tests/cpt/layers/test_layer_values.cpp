// The line through the two readings that bound a layer: which readings bound
// it (boundaries, repeated readings, readings without effective stress), the
// values read off it, the quantities left out and the four refusals.
#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/errors.h"
#include "cpt/cpt_layers.h"

namespace {

using namespace tarvex::cpt;

constexpr double INF = std::numeric_limits<double>::infinity();
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// A valid reading carrying su (kPa), with effective stress.
Interpreted reading(double depth, double su, double effective_stress = 10.0) {
  Interpreted r;
  r.depth = depth;
  r.valid = true;
  r.su = su;
  r.effective_stress = effective_stress;
  return r;
}

const std::vector<std::string_view> SU{"su"};

// (0, 5), (1, 10), (2, 14), (3, 20), (4, 26); no effective stress at 0 m.
std::vector<Interpreted> five() {
  return {reading(0, 5, 0), reading(1, 10), reading(2, 14), reading(3, 20), reading(4, 26)};
}

// As five() with a second reading at 2 m.
std::vector<Interpreted> repeated() {
  return {reading(0, 5, 0), reading(1, 10), reading(2, 14),
          reading(2, 30),   reading(3, 20), reading(4, 26)};
}

struct PairCase {
  const char* what;
  std::vector<Interpreted> rows;
  double top;
  double bottom;
  double su_top;
  double su_bottom;
};

TEST(LayerValues, ReadsTheLineThroughTheBoundingReadings) {
  const std::vector<PairCase> cases{
      {"between readings", five(), 0.5, 2.5, 7.5, 17.5},
      {"first reading passed over", five(), 0, 2, 6.0, 14.0},
      {"readings on both boundaries", five(), 1, 3, 10.0, 20.0},
      {"deepest layer", five(), 3, 4, 20.0, 26.0},
      {"no reading inside", five(), 1.5, 2.2, 11.0, 15.2},
      {"last repeated reading at the top", repeated(), 2, 4, 30.0, 26.0},
      {"first repeated reading at the bottom", repeated(), 0.5, 2, 8.0, 14.0},
      {"only the first reading passed over",
       {reading(0, 5, 0), reading(1, 10, 0), reading(2, 14)},
       0,
       1.5,
       6.0,
       12.0},
      {"negative line held at zero", {reading(1, 2), reading(2, 10)}, 0, 2, 0.0, 10.0},
      {"line extended up to the top", {reading(1, 10), reading(3, 20)}, 0, 2, 5.0, 15.0},
      {"boundary tolerance", five(), 1 + 5e-11, 2 + 5e-11, 10.0, 14.0},
  };
  for (const PairCase& c : cases) {
    SCOPED_TRACE(c.what);
    const LayerValues v = layer_values(c.rows, c.top, c.bottom, SU);
    ASSERT_EQ(v.size(), 1u);
    EXPECT_EQ(v[0].key, "su");
    EXPECT_NEAR(v[0].top, c.su_top, 1e-8);
    EXPECT_NEAR(v[0].bottom, c.su_bottom, 1e-8);
  }
}

struct RefusalCase {
  const char* what;
  std::vector<Interpreted> rows;
  double top;
  double bottom;
  std::string message;
};

TEST(LayerValues, RefusesWithTheSentenceOfTheFirstFault) {
  const std::string depths = "Invalid layer depths.";
  const std::string order = "CPT depths must not decrease.";
  const std::string reach = "CPT readings do not reach the layer bottom.";
  const std::string two = "This layer needs at least two bounding CPT readings.";
  const std::vector<RefusalCase> cases{
      {"below the last reading", five(), 3, 4.5, reach},
      {"one reading bounds a thin layer", five(), 1.5, 1.8, two},
      {"one reading on the bottom", five(), 1.5, 2, two},
      {"no readings", {}, 0, 1, order},
      {"rising depths", {reading(2, 1), reading(1, 1)}, 0, 1, order},
      {"top equal to bottom", five(), 2, 2, depths},
      {"top above the surface", five(), -1, 2, depths},
      {"infinite bottom", five(), 0, INF, depths},
      {"no-number top", five(), NaN, 2, depths},
      {"top below bottom before the readings are looked at", {}, 3, 2, depths},
      // Thinner than the tolerances over readings repeated at its top: the
      // bounds would end reversed, with no depth between them to divide by.
      {"bounds reversed",
       {reading(0.5, 1), reading(1, 10), reading(1, 12), reading(2, 14)},
       1,
       1 + 5e-11,
       two},
  };
  for (const RefusalCase& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      layer_values(c.rows, c.top, c.bottom, SU);
      ADD_FAILURE() << "no refusal";
    } catch (const tarvex::InputError& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
  }
}

TEST(LayerValues, LeavesOutQuantitiesThatCannotBeGiven) {
  // Not valid at 3 m: su goes, the measured qc stays.
  std::vector<Interpreted> rows{reading(1, 10), reading(3, 20)};
  rows[0].qc = 1000;
  rows[1].qc = 3000;
  rows[1].valid = false;
  const std::vector<std::string_view> su_qc{"su", "qc"};
  LayerValues v = layer_values(rows, 1, 3, su_qc);
  ASSERT_EQ(v.size(), 1u);
  EXPECT_EQ(v[0].key, "qc");
  EXPECT_DOUBLE_EQ(v[0].top, 1000.0);
  EXPECT_DOUBLE_EQ(v[0].bottom, 3000.0);

  // An empty friction angle and an infinite n60 go; the others stay, in the
  // order asked for.
  rows[1].valid = true;
  rows[0].phi = 30.0;
  rows[0].n60 = INF;
  rows[1].n60 = 5;
  rows[0].unit_weight = 17;
  rows[1].unit_weight = 19;
  v = layer_values(rows, 1, 3);
  ASSERT_EQ(v.size(), 3u);
  EXPECT_EQ(v[0].key, "unit_weight");
  EXPECT_EQ(v[1].key, "su");
  EXPECT_EQ(v[2].key, "qc");
  EXPECT_EQ(find_value(v, "phi"), nullptr);
  EXPECT_EQ(find_value(v, "n60"), nullptr);

  // A key no reading has, and the keys of an invalid reading's mapping.
  const std::vector<std::string_view> odd{"sigma", "qt", "effective_stress"};
  rows[1].valid = false;
  v = layer_values(rows, 1, 3, odd);
  ASSERT_EQ(v.size(), 0u);  // not qc, so an invalid bound leaves them all out
  EXPECT_EQ(quantity(rows[1], "qt"), std::optional<double>(0.0));
  EXPECT_EQ(quantity(rows[1], "unit_weight"), std::nullopt);
  EXPECT_EQ(quantity(rows[1], "phi"), std::nullopt);
  EXPECT_EQ(quantity(rows[0], "phi"), std::optional<double>(30.0));
  EXPECT_EQ(quantity(rows[0], "ic_type"), std::optional<double>(0.0));
}

TEST(LayerValues, AnEmptyMappingIsAResult) {
  std::vector<Interpreted> rows{reading(1, 10), reading(3, 20)};
  rows[0].valid = false;
  rows[1].valid = false;
  EXPECT_TRUE(layer_values(rows, 1, 3, SU).empty());
}

}  // namespace
