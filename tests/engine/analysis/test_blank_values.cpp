// What the analysis takes for blank soil coefficients, against hand
// calculations on the driven example (a 0.6 m concrete pile 20 m long, soft
// clay to 8 m over dense sand with φ = 36°).
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../support/examples_fixed.h"
#include "base/json.h"
#include "base/numtext.h"
#include "engine/analysis/blank_values.h"

namespace tarvex::engine {
namespace {

using base::Json;

constexpr std::size_t CLAY = 0, SAND = 1;

// The driven example with the sand's coefficients blank and the given methods.
Json blank_sand(const std::vector<std::string>& methods) {
  Json p = testing::fixed_example("driven");
  for (const char* key : {"k0", "nq", "delta", "shaft_limit", "tip_limit"})
    p["materials"][SAND][key] = 0.0;
  p["capacity"]["methods"] = methods;
  return p;
}

std::optional<BlankValue> rule_of(const BlankValues& values, const std::string& key,
                                  const std::string& rule) {
  for (const BlankValue& v : values)
    if (v.key == key && v.rule == rule) return v;
  return std::nullopt;
}

bool has_key(const BlankValues& values, const std::string& key) {
  for (const BlankValue& v : values)
    if (v.key == key) return true;
  return false;
}

struct Expected {
  std::string key, rule;
  double value;
};

TEST(BlankValues, EachBlankTakesTheLawsValue) {
  const Json p = blank_sand({"API", "USACE", "FHWA", "ICP"});
  const std::vector<BlankValues> all = blank_values(p);
  ASSERT_EQ(all.size(), 2u);
  const BlankValues& sand = all[SAND];
  // δ = φ - 5 = 31° for API: Nq 40 + 10 · 1/5, the shaft cap 95.6 + 19.12 / 5,
  // the toe cap 9600 + 2400 · 2/10. USACE: δ = 0.95 φ on concrete, Nq 56 at
  // 36°, critical depth 20 B. Nordlund at V = π/4 0.6² m³/m = 3.0432 ft³/ft:
  // Kd between the 35° and 40° charts at ω = 0, δ/φ held at 0.914.
  const double v = std::acos(-1.0) / 4 * 0.36 / 0.09290304;
  const double kd35 = 1.75 + 0.6 * (v - 1) / 9, kd40 = 3.0 + 1.3 * (v - 1) / 9;
  const std::vector<Expected> cases{
      {"k0", "default", 0.8},
      {"nq", "api", 42.0},
      {"shaft_limit", "api", 99.424},
      {"tip_limit", "api", 10080.0},
      {"delta", "cpt", 31.0},
      {"delta", "usace", 34.2},
      {"delta", "fhwa", 0.914 * 36},
      {"usace_nq", "usace", 56.0},
      {"usace_k", "default", 0.8},
      {"critical_depth", "usace", 12.0},
      {"nordlund_k", "fhwa", kd35 + (kd40 - kd35) / 5},
  };
  for (const Expected& e : cases) {
    SCOPED_TRACE(e.key + " " + e.rule);
    const auto found = rule_of(sand, e.key, e.rule);
    ASSERT_TRUE(found.has_value());
    EXPECT_NEAR(found->low, e.value, 1e-9 * std::max(1.0, e.value));
    EXPECT_DOUBLE_EQ(found->low, found->high);
  }
  // The other methods cap nothing with a blank limit.
  const auto others = rule_of(sand, "shaft_limit", "others");
  ASSERT_TRUE(others.has_value());
  EXPECT_TRUE(std::isnan(others->low));
  // The clay's K₀ and δ are typed; API in clay reads no Nq.
  EXPECT_FALSE(has_key(all[CLAY], "k0"));
  EXPECT_FALSE(has_key(all[CLAY], "nq"));
}

TEST(BlankValues, TypedUnreadAndSettlementOnlyFieldsHaveNone) {
  Json typed = blank_sand({"API"});
  typed["materials"][SAND]["k0"] = 0.45;
  EXPECT_FALSE(has_key(blank_values(typed)[SAND], "k0"));
  // USACE alone reads no API Nq; its K takes the typed K₀.
  Json usace = typed;
  usace["capacity"]["methods"] = Json::array({"USACE"});
  usace["capacity"]["reference"] = "USACE";
  const BlankValues values = blank_values(usace)[SAND];
  EXPECT_FALSE(has_key(values, "nq"));
  const auto k = rule_of(values, "usace_k", "k0");
  ASSERT_TRUE(k.has_value());
  EXPECT_DOUBLE_EQ(k->low, 0.45);
  // Settlement mode with the soil's own limits typed reads no capacity
  // coefficient; a blank limit is the reference method's, which reads them.
  Json settlement = blank_sand({"API"});
  settlement["options"]["mode"] = "settlement";
  EXPECT_TRUE(has_key(blank_values(settlement)[SAND], "k0"));
  settlement["materials"][SAND]["shaft_limit"] = 80.0;
  settlement["materials"][SAND]["tip_limit"] = 4000.0;
  const std::vector<BlankValues> settled = blank_values(settlement);
  for (const BlankValue& b : settled[SAND])
    EXPECT_TRUE(b.key == "z_peak" || b.key == "zc") << b.key;
  // A project the engine cannot read prints its blanks as they are.
  Json broken = blank_sand({"API"});
  broken["layers"][0]["material_id"] = "gone";
  for (const BlankValues& m : blank_values(broken)) EXPECT_TRUE(m.empty());
}

TEST(BlankValues, DepthAndPileRulesAndTheirTexts) {
  // A friction angle from N60 changes with the stress: a range.
  Json spt = blank_sand({"API"});
  spt["materials"][SAND]["phi"] = 0.0;
  const auto phi = rule_of(blank_values(spt)[SAND], "phi", "spt");
  ASSERT_TRUE(phi.has_value());
  EXPECT_LT(phi->low, phi->high);
  EXPECT_GE(phi->low, 30.0);
  EXPECT_LE(phi->high, 45.0);

  // The API clay curve peaks at 0.01 D and keeps 0.9 of its peak.
  const BlankValues clay = blank_values(blank_sand({"API"}))[CLAY];
  const auto peak = rule_of(clay, "z_peak", "api_clay");
  ASSERT_TRUE(peak.has_value());
  EXPECT_NEAR(peak->low, 0.006, 1e-15);
  EXPECT_FALSE(has_key(clay, "t_res"));  // the example stores 0.9
  Json residual = blank_sand({"API"});
  residual["materials"][CLAY]["t_res"] = 0.0;
  const auto t_res = rule_of(blank_values(residual)[CLAY], "t_res", "api");
  ASSERT_TRUE(t_res.has_value());
  EXPECT_NEAR(t_res->low, 0.9, 1e-12);

  // The Mosher toe law of the sand at the toe: 0.05 D by Vijayvergiya, 6.35 mm by Mosher.
  Json mosher = blank_sand({"API"});
  mosher["transfer"]["sand_model"] = "Mosher (1984)";
  const auto vijayvergiya = rule_of(blank_values(mosher)[SAND], "zc", "vijayvergiya");
  ASSERT_TRUE(vijayvergiya.has_value());
  EXPECT_NEAR(vijayvergiya->low, 0.03, 1e-15);
  mosher["materials"][SAND]["sand_tip_model"] = "Mosher (1984)";
  const auto own = rule_of(blank_values(mosher)[SAND], "zc", "mosher");
  ASSERT_TRUE(own.has_value());
  EXPECT_DOUBLE_EQ(own->low, 0.00635);
  // Without φ the Mosher laws read their own N60 table: 45° from N60 = 20 on.
  mosher["materials"][SAND]["phi"] = 0.0;
  const auto table = rule_of(blank_values(mosher)[SAND], "phi", "mosher");
  ASSERT_TRUE(table.has_value());
  EXPECT_DOUBLE_EQ(table->low, 45.0);
  EXPECT_DOUBLE_EQ(table->high, 45.0);

  // Texts: the display value, a range with a dash, the rule's words, rules joined.
  const auto number = [](double x) { return base::format_g(x, 6); };
  const BlankValues sand = blank_values(blank_sand({"API", "USACE"}))[SAND];
  EXPECT_EQ(blank_text(sand, "k0", "SI", number), "0.8 (blank: API default)");
  EXPECT_EQ(blank_text(sand, "shaft_limit", "SI", number),
            "99.424 (blank: API table by \u03b4 = \u03c6 \u2212 5\u00b0); none (blank: no limit "
            "in the other methods)");
  // 12 m in feet.
  EXPECT_EQ(blank_text(sand, "critical_depth", "US", number),
            "39.3701 (blank: USACE: 10, 15 or 20 B by \u03c6)");
  EXPECT_EQ(blank_text(sand, "phi", "SI", number), "");
  const BlankValues ranged{{"phi", "spt", 31.5, 33.0}};
  EXPECT_EQ(blank_text(ranged, "phi", "SI", number),
            "31.5 \u2013 33 (blank: SPT correlation from N60)");
}

}  // namespace
}  // namespace tarvex::engine
