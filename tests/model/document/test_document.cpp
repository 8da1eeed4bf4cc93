/*
 * Pins down the documents and rows that the model's builders return, along with its constant
 * tables and lookups. Built documents pass through strip_ids and are compared with one fixture,
 * both fresh and after an earlier result has been changed, which would expose state shared between
 * calls. Identifiers are random, so they are tested by form and by statistics over many draws. The
 * lookups are checked against literal cases, where text must match to the letter.
 */
#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "document_support.h"
#include "model/project.h"

namespace tarvex::model {
namespace {

using testing::expect_same;
using testing::is_identifier;
using testing::load_fixture;
using testing::strip_ids;

TEST(NewProject, HoldsEveryBlockRowDefaultAndKeyInOrder) {
  expect_same(strip_ids(new_project()), load_fixture("new_project.json"));
}

TEST(NewProject, OnlyTheThreeCountsAreIntegers) {
  const Json p = new_project();
  std::vector<std::string> integers;
  // Held in a std::function because the lambda calls itself; an auto variable could not be used in
  // its own initializer.
  std::function<void(const Json&, const std::string&)> walk = [&](const Json& v,
                                                                  const std::string& path) {
    if (v.is_object()) {
      for (auto it = v.begin(); it != v.end(); ++it) walk(it.value(), path + "/" + it.key());
    } else if (v.is_array()) {
      for (std::size_t i = 0; i < v.size(); ++i) walk(v[i], path + "/" + std::to_string(i));
    } else if (v.is_number_integer()) {
      // Reached in document order, so the expected list fixes the sequence too; a count stored as
      // 100.0 would be a float and go missing from it.
      integers.push_back(path);
    }
  };
  walk(p, "");
  EXPECT_EQ(integers,
            (std::vector<std::string>{"/version", "/solver/increments", "/solver/max_iterations",
                                      "/capacity/print_every"}));
}

TEST(NewProject, LayerNamesTheOneMaterial) {
  const Json p = new_project();
  EXPECT_EQ(p["layers"][0]["material_id"], p["materials"][0]["id"]);
  EXPECT_NE(p["sections"][0]["id"], p["materials"][0]["id"]);
}

TEST(Identifier, TwelveLowerCaseHexCharactersAllRandom) {
  std::set<std::string> seen;
  std::vector<std::set<char>> by_position(12);
  for (int i = 0; i < 2000; ++i) {
    const std::string id = identifier();
    // ASSERT rather than EXPECT, because the indexing below needs twelve characters.
    ASSERT_TRUE(is_identifier(Json(id))) << id;
    seen.insert(id);
    for (std::size_t k = 0; k < 12; ++k) by_position[k].insert(id[k]);
  }
  // With 2^48 possible values, 2000 draws contain a repeat with a chance of about 7 in a billion,
  // so a failure points at the generator and not at bad luck.
  EXPECT_EQ(seen.size(), 2000u);
  // 48 random bits: no position is fixed (a UUID's version digit would be).
  for (std::size_t k = 0; k < 12; ++k) EXPECT_EQ(by_position[k].size(), 16u) << "position " << k;
}

TEST(Identifier, FreshForEveryNewRow) {
  const Json a = new_project(), b = new_project();
  EXPECT_NE(a["sections"][0]["id"], b["sections"][0]["id"]);
  EXPECT_NE(a["materials"][0]["id"], b["materials"][0]["id"]);
  EXPECT_NE(section()["id"], section()["id"]);
  EXPECT_NE(material()["id"], material()["id"]);
}

TEST(Builders, ShareNothingWithEarlierResults) {
  // The changes reach into nested arrays and objects, where a builder that handed out a shared
  // default would carry them into the next document.
  Json first = new_project();
  first["capacity"]["methods"].push_back("FHWA");
  first["transfer"]["shaft_curves"].push_back(Json::object({{"id", "x"}}));
  first["transfer"]["tip_points"].push_back(Json::object());
  first["materials"][0]["bottom"]["gamma"] = 19.0;
  first["output_movements"][8]["movement"] = 1.0;
  first["report"]["inputs"] = false;
  first["info"]["name"] = "changed";
  expect_same(strip_ids(new_project()), load_fixture("new_project.json"));

  Json row = material();
  row["bottom"]["gamma"] = 19.0;
  // A leaked key would show in the size of 14 below, which the check of gamma alone would miss.
  row["bottom"]["extra"] = 1.0;
  const Json other = material();
  EXPECT_EQ(other["bottom"]["gamma"].get<double>(), 0.0);
  EXPECT_EQ(other["bottom"].size(), 14u);

  Json defaults = engine_soil_defaults();
  defaults["bottom"]["e50"] = 5.0;
  defaults["nq"] = 5.0;
  EXPECT_EQ(engine_soil_defaults()["bottom"]["e50"].get<double>(), 0.01);
  // material() carries the same defaults, so it too must not see the 5.0 written to nq above.
  EXPECT_EQ(material()["nq"].get<double>(), 0.0);

  Json steps = standard_tip_steps();
  steps.clear();
  EXPECT_EQ(standard_tip_steps().size(), 9u);

  Json s = section();
  s["shape"] = "Pipe";
  EXPECT_EQ(section()["shape"], "Circular");
}

TEST(Material, IsTheMainFieldsThenTheEngineDefaults) {
  const Json row = material();
  const Json defaults = engine_soil_defaults();
  ASSERT_EQ(row.size(), 44u);
  ASSERT_EQ(defaults.size(), 26u);
  auto it = row.begin();
  // Skips the 18 main fields; the 26 defaults that follow bring the row to its 44, so the loop
  // ends exactly at the row's end.
  std::advance(it, 18);
  for (auto d = defaults.begin(); d != defaults.end(); ++d, ++it) {
    EXPECT_EQ(it.key(), d.key());
    expect_same(it.value(), d.value(), "/" + d.key());
  }
  EXPECT_EQ(std::prev(row.end()).key(), "bottom");
}

TEST(SoilConstants, LabelsAndSentinels) {
  struct Case {
    std::string_view field, label;
  };
  const Case cases[] = {
      {"name", "Name"},
      {"k0", "Lateral coefficient K\u2080"},
      {"alpha", "Adhesion factor \u03b1"},
      {"e50", "Clay strain \u03b550"},
      {"fhwa_nq", "FHWA Nq\u2032"},
      {"nordlund_k", "FHWA Nordlund K\u03b4"},
      {"fhwa_alpha_tip", "FHWA tip coefficient \u03b1t"},
      {"tz_law", "t-z law of this layer"},
      {"id", ""},
      {"color", ""},
      {"dr", ""},
      {"beta", ""},
      {"bottom", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(soil_label(c.field), c.label) << c.field;

  // Every labelled field is a field of the row, and the labels follow the row's order.
  const Json row = material();
  std::vector<std::string> row_order;
  for (auto it = row.begin(); it != row.end(); ++it)
    if (!soil_label(it.key()).empty()) row_order.push_back(it.key());
  std::vector<std::string> label_order;
  for (const auto& e : SOIL_LABELS) label_order.emplace_back(e.field);
  // Equal lists prove both claims: a label for a field the row lacks would make label_order
  // longer, and a label out of place would break the sequence.
  EXPECT_EQ(row_order, label_order);

  auto list = [](std::string_view family) {
    std::vector<std::string> out;
    for (auto f : unused_sentinels(family)) out.emplace_back(f);
    return out;
  };
  EXPECT_EQ(list("Clay"),
            (std::vector<std::string>{"phi", "k0", "nq", "usace_nq", "usace_k", "critical_depth"}));
  EXPECT_EQ(list("Sand"), (std::vector<std::string>{"su_remolded"}));
  // Rock leaves unused the six fields of Clay, the one of Sand, and z_peak as well: 6 + 1 + 1 = 8.
  EXPECT_EQ(list("Rock"), (std::vector<std::string>{"phi", "k0", "nq", "z_peak", "su_remolded",
                                                    "usace_nq", "usace_k", "critical_depth"}));
  EXPECT_EQ(list("User defined"), list("Rock"));
  EXPECT_TRUE(list("Silt").empty());
  EXPECT_TRUE(list("clay").empty());
  // This table has its own wording: the capital C differs from the label soil_label gives k0.
  EXPECT_EQ(GRADED_SENTINELS[1].label, "Lateral Coefficient K\u2080");
  EXPECT_EQ(GRADED_SENTINELS[9].field, "critical_depth");
}

TEST(DocumentConstants, GeometryPathMatchesWholePathsOnly) {
  struct Case {
    const char* path;
    bool geometry;
  };
  // The false rows each break one part of the pattern: a letter or nothing as the index, a tail
  // after the field, no leading slash, or a block or field outside the set.
  const Case cases[] = {
      {"/sections/0/length", true},
      {"/sections/12/diameter_bottom", true},
      {"/sections/3/wall", true},
      {"/layers/9999/thickness", true},
      {"/water/depth", true},
      {"/pile/free_length", true},
      {"/options/surface_elevation", true},
      {"/sections/0/area", false},
      {"/sections/x/length", false},
      {"/sections//length", false},
      {"/sections/0/length/0", false},
      {"/sections/0/lengthx", false},
      {"sections/0/length", false},
      {"/settlement/0/depth", false},
      {"/pile/batter", false},
  };
  for (const auto& c : cases) EXPECT_EQ(is_geometry_path(c.path), c.geometry) << c.path;
}

TEST(DocumentConstants, StepsAndMethods) {
  EXPECT_EQ(step_of_key("pile"), "sections");
  EXPECT_EQ(step_of_key("output_movements"), "loads");
  EXPECT_EQ(step_of_key("cpt_options"), "options");
  // Keys without a step and unknown keys both give an empty text, so a caller can't tell them
  // apart by the result.
  for (const char* key : {"format", "version", "_blank", "info", "report", "nothing"})
    EXPECT_TRUE(step_of_key(key).empty()) << key;
  for (const char* m : {"NGI", "ICP", "UWA", "Fugro"}) EXPECT_TRUE(is_cpt_method(m)) << m;
  for (const char* m : {"API", "USACE", "ngi", ""}) EXPECT_FALSE(is_cpt_method(m)) << m;
  EXPECT_EQ(PHI_METHODS[0], "Robertson & Campanella (1983)");
}

}  // namespace
}  // namespace tarvex::model
