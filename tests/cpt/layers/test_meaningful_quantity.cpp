// The values a view shows of an interpreted reading: the interpretation
// keeps 0.0 for a value without meaning (phi of a clay-like reading under
// Robertson & Campanella, su of a sand-like one), and meaningful_quantity
// turns those into no value, so no view draws an invented zero.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "cpt/cpt_interpret.h"
#include "cpt/cpt_layers.h"

namespace {

using namespace tarvex::cpt;

// qc in kPa, as the interpretation takes it.
const Reading CLAY{5.0, 500.0, 20.0, 100.0};
const Reading SAND{5.0, 15000.0, 80.0, 0.0};

Interpreted one(const Reading& r, const char* method = "Robertson & Campanella (1983)") {
  InterpretSettings s;
  s.water_depth = 1.0;
  s.phi_method = method;
  return interpret(std::vector<Reading>{r}, s).at(0);
}

TEST(MeaningfulQuantity, PhiOfClayAndSuOfSandAreNoValue) {
  const Interpreted clay = one(CLAY);
  const Interpreted sand = one(SAND);
  ASSERT_GE(clay.ic_type, 4);  // the fixtures are what their names say
  ASSERT_LT(sand.ic_type, 4);
  // What the interpretation itself keeps: zeros.
  EXPECT_EQ(quantity(clay, "phi"), 0.0);
  EXPECT_EQ(quantity(sand, "su"), 0.0);

  EXPECT_EQ(meaningful_quantity(clay, "phi"), std::nullopt);
  EXPECT_GT(meaningful_quantity(clay, "su").value_or(0.0), 0.0);
  EXPECT_GT(meaningful_quantity(sand, "phi").value_or(0.0), 0.0);
  EXPECT_EQ(meaningful_quantity(sand, "su"), std::nullopt);
  // Every other value passes as the interpretation gives it.
  for (const char* key :
       {"depth", "qc", "unit_weight", "effective_stress", "qtn", "icn", "n60", "ic_type"}) {
    SCOPED_TRACE(key);
    EXPECT_EQ(meaningful_quantity(clay, key), quantity(clay, key));
    EXPECT_EQ(meaningful_quantity(sand, key), quantity(sand, key));
  }
}

TEST(MeaningfulQuantity, ClayHasAnAngleUnderTheOtherMethods) {
  const Interpreted clay = one(CLAY, "Kulhawy & Mayne (1990)");
  ASSERT_GE(clay.ic_type, 4);
  EXPECT_EQ(meaningful_quantity(clay, "phi"), clay.phi);
  EXPECT_TRUE(clay.phi.has_value());
}

TEST(MeaningfulQuantity, ValuesThatCouldNotBeFormed) {
  const struct {
    const char* name;
    void (*edit)(Interpreted&);
    const char* key;
  } cases[] = {
      {"no effective stress", [](Interpreted& r) { r.effective_stress = 0.0; }, "qtn"},
      {"no effective stress", [](Interpreted& r) { r.effective_stress = 0.0; }, "qt1"},
      {"no net resistance", [](Interpreted& r) { r.net = -1.0; }, "normalized_friction_ratio"},
      {"no index", [](Interpreted& r) { r.icn = 0.0; }, "ic_type"},
      {"no index", [](Interpreted& r) { r.ic = 0.0; }, "n60"},
      {"no Nkt", [](Interpreted& r) { r.nkt = 0.0; }, "su"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + c.key);
    Interpreted r = one(CLAY);
    ASSERT_TRUE(meaningful_quantity(r, c.key));
    c.edit(r);
    EXPECT_EQ(meaningful_quantity(r, c.key), std::nullopt);
  }
}

TEST(MeaningfulQuantity, AnInvalidReadingKeepsItsMeasuredValuesOnly) {
  const Interpreted bad = one(Reading{2.0, 0.0, 10.0, 0.0});
  ASSERT_FALSE(bad.valid);
  EXPECT_EQ(meaningful_quantity(bad, "qc"), 0.0);  // measured: shown as measured
  EXPECT_EQ(meaningful_quantity(bad, "fs"), 10.0);
  EXPECT_EQ(meaningful_quantity(bad, "unit_weight"), std::nullopt);
  EXPECT_EQ(meaningful_quantity(bad, "phi"), std::nullopt);
}

}  // namespace
