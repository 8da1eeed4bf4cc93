/*
 * Rebuilds the example documents by hand from the new-document fixture and compares them with what
 * example_project returns. The driven document is the base: drilled and downdrag are stated as a
 * few changes to it, so an edit to the driven data reaches their tests too. The comparison hides
 * the identifiers, so a separate test checks which layer names which material. The rest tests
 * embedded_depth for exact values, including rounding, infinite and NaN input.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "document_support.h"
#include "model/examples.h"
#include "model/geometry.h"
#include "model/project.h"

namespace tarvex::model {
namespace {

using testing::expect_same;
using testing::load_fixture;
using testing::strip_ids;

// The driven example written out as the changes to a new document.
Json expected_driven() {
  Json p = load_fixture("new_project.json");
  p["_blank"] = false;
  p["output_movements"] = standard_tip_steps();  // the inch steps the example files hold
  p["info"]["name"] = "Axial pile \u2014 input example";
  p["info"]["number"] = "TX-001";
  p["info"]["notes"] = "Illustrative input; verify site parameters before design.";
  Json& s = p["sections"][0];
  s["name"] = "Concrete pile";
  s["length"] = 20.0;
  s["diameter"] = 0.6;
  s["width"] = 0.6;
  s["wall"] = 0.012;
  s["area"] = 0.02;
  s["perimeter"] = 1.6;
  s["modulus"] = 30000.0;
  s["unit_weight"] = 24.0;
  Json clay = p["materials"][0];
  // The first element spells out std::pair so that the braced ones after it can convert to the
  // same type.
  for (auto [k, v] : {std::pair{"gamma", 18.0},
                      {"gamma_sat", 20.0},
                      {"su_top", 25.0},
                      {"su_bottom", 40.0},
                      {"phi", 32.0},
                      {"n60", 20.0},
                      {"dr", 50.0},
                      {"k0", 0.5},
                      {"delta", 25.0},
                      {"shaft_limit", 60.0},
                      {"tip_limit", 2000.0}})
    clay[k] = v;
  clay["name"] = "Soft clay";
  // Copied after the clay is filled in, so the sand keeps what is not overwritten, such as
  // gamma_sat 20.0 and k0 0.5.
  Json sand = clay;
  sand["name"] = "Dense sand";
  sand["family"] = "Sand";
  sand["gamma"] = 20.0;
  sand["phi"] = 36.0;
  sand["n60"] = 35.0;
  sand["dr"] = 75.0;
  sand["color"] = "#C9A24B";
  p["materials"] = Json::array({clay, sand});
  // The layers add up to 25 m, 5 m more than the 20 m pile, so the pile ends inside the sand.
  p["layers"] = Json::parse(R"([{"thickness": 8.0, "material_id": "<id>"},
                                {"thickness": 17.0, "material_id": "<id>"}])");
  p["water"] = Json::parse(R"({"enabled": true, "depth": 2.0})");
  p["loads"] = Json::parse(R"([{"name": "Service", "load": 800.0, "tip_movement": 0.002},
                               {"name": "Test", "load": 1200.0, "tip_movement": 0.01}])");
  p["output_depths"] = Json::parse(
      R"([{"depth": 0.0}, {"depth": 4.0}, {"depth": 8.0}, {"depth": 12.0}, {"depth": 20.0}])");
  return p;
}

TEST(ExampleProject, DrivenIsTheDocumentedChangesToANewDocument) {
  expect_same(strip_ids(example_project()), expected_driven());
  expect_same(strip_ids(example_project("driven")), expected_driven());
}

TEST(ExampleProject, OtherWordsGiveTheDrivenExample) {
  // Matching is exact, so a capital letter or a trailing space is enough to give the driven
  // example, without an error.
  for (const char* kind : {"Drilled", "DOWNDRAG", "blank", "", "drilled "})
    expect_same(strip_ids(example_project(kind)), expected_driven());
}

TEST(ExampleProject, Drilled) {
  Json expected = expected_driven();
  expected["info"]["name"] = "Drilled shaft \u2014 input example";
  expected["options"]["installation"] = "Drilled shaft";
  expected["options"]["mode"] = "settlement";
  expected["sections"][0]["name"] = "Drilled shaft";
  expected["sections"][0]["diameter"] = 1.0;
  expect_same(strip_ids(example_project("drilled")), expected);
}

TEST(ExampleProject, Downdrag) {
  Json expected = expected_driven();
  expected["info"]["name"] = "Downdrag \u2014 input example";
  expected["options"]["downdrag"] = true;
  // The movement falls from 0.03 at the surface to 0 at 8 m, the base of the clay, and is still 0
  // at the pile's length of 20 m.
  expected["settlement"] = Json::parse(R"([{"depth": 0.0, "movement": 0.03},
      {"depth": 8.0, "movement": 0.0}, {"depth": 20.0, "movement": 0.0}])");
  expect_same(strip_ids(example_project("downdrag")), expected);
}

TEST(ExampleProject, LayersNameTheTwoMaterialsInOrder) {
  for (const char* kind : {"driven", "drilled", "downdrag"}) {
    const Json p = example_project(kind);
    EXPECT_NE(p["materials"][0]["id"], p["materials"][1]["id"]) << kind;
    // strip_ids accepts any existing material for a layer, so swapped references would pass there
    // and fail here.
    EXPECT_EQ(p["layers"][0]["material_id"], p["materials"][0]["id"]) << kind;
    EXPECT_EQ(p["layers"][1]["material_id"], p["materials"][1]["id"]) << kind;
  }
  const Json a = example_project(), b = example_project();
  EXPECT_NE(a["sections"][0]["id"], b["sections"][0]["id"]);
  EXPECT_NE(a["materials"][0]["id"], b["materials"][0]["id"]);
}

TEST(ExampleProject, SandIsADeepCopyOfTheClay) {
  Json p = example_project();
  p["materials"][1]["phi"] = 40.0;
  // bottom is a nested object, so a shallow copy could share it even where phi itself is separate.
  p["materials"][1]["bottom"]["phi"] = 40.0;
  EXPECT_EQ(p["materials"][0]["phi"].get<double>(), 32.0);
  EXPECT_EQ(p["materials"][0]["bottom"]["phi"].get<double>(), 0.0);
  // ...and nothing leaks into the next example.
  EXPECT_EQ(example_project()["materials"][1]["phi"].get<double>(), 36.0);
}

TEST(EmbeddedDepth, Table) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* name;
    double free_length;
    double batter;
    double expected;
  };
  // The 20 m pile loses its free length, so 20 - 1.5 = 18.5 and 20 - (-2) = 22, while 20 - 25
  // gives 0 and not -5. At 60 degrees the cosine computes to 0.5000000000000001, hence the last
  // digit of the 10.
  const Case cases[] = {
      {"driven", 0.0, 0.0, 20.0},
      {"free length", 1.5, 0.0, 18.5},
      {"batter 60", 0.0, 60.0, 10.000000000000002},
      {"head below ground", -2.0, 0.0, 22.0},
      {"free length longer than pile", 25.0, 0.0, 0.0},
      {"free length equal to pile", 20.0, 30.0, 0.0},
      {"free length not a number", nan, 0.0, 0.0},
  };
  for (const auto& c : cases) {
    Json p = example_project();
    p["pile"]["free_length"] = c.free_length;
    p["pile"]["batter"] = c.batter;
    EXPECT_EQ(embedded_depth(p), c.expected) << c.name;
  }
}

TEST(EmbeddedDepth, WithoutSectionsAndCompensatedSum) {
  Json p = new_project();
  p["sections"] = Json::array();
  p["pile"]["free_length"] = -1.0;
  EXPECT_EQ(embedded_depth(p), 1.0);

  // Ten sections of 0.1 m: a plain running sum gives 0.9999999999999999.
  p["pile"]["free_length"] = 0.0;
  for (int i = 0; i < 10; ++i) {
    Json s = section();
    s["length"] = 0.1;
    p["sections"].push_back(s);
  }
  EXPECT_EQ(embedded_depth(p), 1.0);

  // A length that cancels a huge one keeps the small remainder.
  p["sections"] = Json::array();
  // Doubles near 1e16 are 2 apart, so 1e16 + 1 rounds back and a plain sum ends at 0. Basic Kahan
  // summation also gives 0, as the saved 1 is lost again when it is added to -1e16.
  for (double len : {1e16, 1.0, -1e16}) {
    Json s = section();
    s["length"] = len;
    p["sections"].push_back(s);
  }
  EXPECT_EQ(embedded_depth(p), 1.0);

  // An infinite length stays infinite (no NaN from the compensation).
  p["sections"][0]["length"] = std::numeric_limits<double>::infinity();
  p["sections"][2]["length"] = 1.0;
  // A correction term is built by subtracting partial sums, and infinity minus infinity is NaN, so
  // it must not reach the result once the sum is infinite.
  EXPECT_EQ(embedded_depth(p), std::numeric_limits<double>::infinity());
}

}  // namespace
}  // namespace tarvex::model
