// Completion of documents written before later fields existed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../document/document_support.h"
#include "model/examples.h"
#include "model/reader.h"
#include "model/upgrade.h"

namespace tarvex::model {
namespace {

using testing::expect_same;

std::vector<std::string> keys_of(const Json& object) {
  std::vector<std::string> out;
  for (auto it = object.begin(); it != object.end(); ++it) out.push_back(it.key());
  return out;
}

// The driven example without every field added after version 1.
Json version1() {
  Json p = example_project();
  p["version"] = 1;
  p["info"].erase("date");
  for (const char* k :
       {"cpt_options", "output_movements", "output_curve_offset", "solver", "_blank"})
    p.erase(k);
  p["options"].erase("use_elevation");
  p["options"].erase("surface_elevation");
  for (Json& s : p["sections"])
    for (const char* k : {"base_area", "modulus_bottom", "diameter_bottom", "nordlund_type"})
      s.erase(k);
  for (const char* k : {"tip_average", "shaft_start", "include_weight", "increment", "usace_dc",
                        "print_every", "clay_toe"})
    p["capacity"].erase(k);
  p["transfer"].erase("method");
  const Json defaults = engine_soil_defaults();
  for (Json& m : p["materials"]) {
    for (const char* k : {"gamma_sat", "color"}) m.erase(k);
    for (auto it = defaults.begin(); it != defaults.end(); ++it) m.erase(it.key());
  }
  return p;
}

Json material_row(std::initializer_list<std::pair<const char*, Json>> fields) {
  Json row = Json::object();
  for (const auto& [k, v] : fields) row[k] = v;
  return row;
}

TEST(Upgrade, CompleteDocumentUnchanged) {
  for (const char* kind : {"driven", "downdrag"}) {
    const Json original = example_project(kind);
    Json p = original;
    upgrade(p);
    expect_same(p, original);
  }
}

TEST(Upgrade, VersionOneGainsFieldsAtTheEndInOrder) {
  Json p = version1();
  upgrade(p);
  const std::vector<std::string> top = keys_of(p);
  const std::vector<std::string> tail(top.end() - 5, top.end());
  EXPECT_EQ(tail, (std::vector<std::string>{"cpt_options", "output_movements",
                                            "output_curve_offset", "solver", "_blank"}));
  EXPECT_EQ(p["_blank"], false);
  EXPECT_EQ(p["version"], 1);  // the gate stamps the version, not the upgrade
  expect_same(p["solver"], new_project()["solver"]);
  expect_same(p["cpt_options"], new_project()["cpt_options"]);
  expect_same(p["output_movements"], standard_tip_steps());
  EXPECT_EQ(keys_of(p["info"]).back(), "date");
  const auto options = keys_of(p["options"]);
  EXPECT_EQ(std::vector<std::string>(options.end() - 2, options.end()),
            (std::vector<std::string>{"use_elevation", "surface_elevation"}));
  const auto capacity = keys_of(p["capacity"]);
  EXPECT_EQ(std::vector<std::string>(capacity.end() - 7, capacity.end()),
            (std::vector<std::string>{"tip_average", "shaft_start", "include_weight", "increment",
                                      "usace_dc", "print_every", "clay_toe"}));
  EXPECT_TRUE(p["capacity"]["print_every"].is_number_integer());
  const auto section = keys_of(p["sections"][0]);
  EXPECT_EQ(std::vector<std::string>(section.end() - 4, section.end()),
            (std::vector<std::string>{"base_area", "modulus_bottom", "diameter_bottom",
                                      "nordlund_type"}));

  // A material: user fields from the limits, then gamma_sat, colour, the engine defaults.
  const Json& clay = p["materials"][0];
  const auto fields = keys_of(clay);
  const std::vector<std::string> main_v1{
      "id",  "name", "family", "gamma", "su_top", "su_bottom", "phi",         "n60",
      "ocr", "dr",   "k0",     "delta", "alpha",  "beta",      "shaft_limit", "tip_limit"};
  EXPECT_EQ(std::vector<std::string>(fields.begin(), fields.begin() + 16), main_v1);
  EXPECT_EQ(std::vector<std::string>(fields.begin() + 16, fields.begin() + 20),
            (std::vector<std::string>{"user_shaft", "user_tip", "gamma_sat", "color"}));
  EXPECT_EQ(fields.back(), "bottom");
  EXPECT_EQ(fields.size(), 44u);
  EXPECT_EQ(clay["user_shaft"], 60.0);
  EXPECT_EQ(clay["user_tip"], 2000.0);
  EXPECT_EQ(clay["gamma_sat"], 18.0);
  EXPECT_EQ(clay["color"], "#E7C66B");
  EXPECT_EQ(p["materials"][1]["color"], "#C9A24B");
  expect_same(clay["bottom"], engine_soil_defaults()["bottom"]);

  // The gate accepts the completed document and stamps version 2.
  checked_project(p);
  EXPECT_EQ(p["version"], 2);
}

TEST(Upgrade, UserResistancesOfVersionOneMaterials) {
  Json p = version1();
  p["materials"][0] =
      material_row({{"id", "a"}, {"k0", 0.0}, {"shaft_limit", 50.0}, {"tip_limit", 2000.0}});
  p["materials"][1] = material_row({{"id", "b"},
                                    {"k0", 0.0},
                                    {"user_shaft", 7.0},
                                    {"user_tip", 8.0},
                                    {"shaft_limit", 50.0},
                                    {"tip_limit", 2000.0}});
  p["materials"].push_back(
      material_row({{"id", "c"}, {"k0", 0.0}, {"user_tip", 300.0}, {"tip_limit", 2000.0}}));
  p["materials"].push_back(material_row({{"id", "d"},
                                         {"k0", 0.4},
                                         {"shaft_limit", 20.0},
                                         {"tip_limit", 900.0},
                                         {"bottom", material_row({{"shaft_limit", 80.0}})}}));
  upgrade(p);
  const Json& m = p["materials"];
  EXPECT_EQ(m[0]["user_shaft"], 50.0);
  EXPECT_EQ(m[0]["user_tip"], 2000.0);
  EXPECT_EQ(m[1]["user_shaft"], 7.0);
  EXPECT_EQ(m[1]["user_tip"], 8.0);
  EXPECT_EQ(m[2]["user_shaft"], 0.0);
  EXPECT_EQ(m[2]["user_tip"], 2000.0);      // the one overwrite
  EXPECT_EQ(keys_of(m[2])[2], "user_tip");  // kept in place
  const Json& bottom = m[3]["bottom"];
  EXPECT_EQ(keys_of(bottom), (std::vector<std::string>{"shaft_limit", "user_shaft", "user_tip",
                                                       "k0", "nq", "su_remolded"}));
  EXPECT_EQ(bottom["user_shaft"], 80.0);
  EXPECT_EQ(bottom["user_tip"], 900.0);
  EXPECT_EQ(bottom["k0"], 0.4);
  EXPECT_EQ(bottom["nq"], 0.0);
}

TEST(Upgrade, UnitWeightsColorsAndSeparateBottoms) {
  Json p = version1();
  Json rows = Json::array();
  for (int i = 0; i < 5; ++i) rows.push_back(material_row({{"k0", 0.0}}));
  rows[0]["gamma"] = 18.0;
  p["materials"] = rows;
  upgrade(p);
  const char* colors[] = {"#E7C66B", "#C9A24B", "#9FB87A", "#7FA0B5", "#E7C66B"};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(p["materials"][i]["color"], colors[i]) << i;
  EXPECT_EQ(p["materials"][0]["gamma_sat"], 18.0);
  EXPECT_EQ(p["materials"][1]["gamma_sat"], 20.0);
  p["materials"][0]["bottom"]["gamma"] = 5.0;
  EXPECT_EQ(p["materials"][1]["bottom"]["gamma"], 0.0);

  // A row that is not an object is passed over but still counts.
  Json q = version1();
  q["materials"] = Json::array({material_row({{"k0", 0.0}}), 3, material_row({{"k0", 0.0}}),
                                material_row({{"k0", 0.0}}), material_row({{"k0", 0.0}})});
  upgrade(q);
  EXPECT_EQ(q["materials"][1], 3);
  EXPECT_EQ(q["materials"][2]["color"], "#9FB87A");
  EXPECT_EQ(q["materials"][4]["color"], "#E7C66B");
}

TEST(Upgrade, TablesAndMissingFields) {
  Json tip = version1();
  tip["loading"]["control"] = "Tip movement";
  upgrade(tip);
  EXPECT_EQ(tip["output_movements"], Json::array());

  Json mods = version1();
  mods["modifiers"] = Json::array(
      {material_row({{"depth", 0.0}, {"movement", 0.8}}), material_row({{"depth", 1.0}})});
  upgrade(mods);
  EXPECT_EQ(mods["modifiers"][0]["tip_movement"], 0.8);
  EXPECT_EQ(mods["modifiers"][1]["tip_movement"], 1.0);

  Json no_options = version1();
  no_options.erase("options");
  upgrade(no_options);
  EXPECT_FALSE(no_options.contains("options"));

  auto missing = [](Json p) -> std::string {
    try {
      upgrade(p);
    } catch (const UpgradeMissingField& e) {
      return e.key();
    }
    return "";
  };
  Json no_loading = version1();
  no_loading.erase("loading");
  no_loading["output_movements"] = Json::array();
  EXPECT_EQ(missing(no_loading), "loading");
  Json no_control = version1();
  no_control["loading"].erase("control");
  EXPECT_EQ(missing(no_control), "control");
  Json no_k0 = version1();
  no_k0["materials"][1].erase("k0");
  no_k0["materials"][1]["bottom"] = material_row({{"k0", 0.5}});
  EXPECT_EQ(missing(no_k0), "k0");

  Json bad_bottom = version1();
  bad_bottom["materials"][0]["bottom"] = 1.0;
  EXPECT_THROW(upgrade(bad_bottom), UpgradeWrongKind);
}

}  // namespace
}  // namespace tarvex::model
