// The load-transfer laws named for a project and its result: read from a
// result record, planned from a project before a run (and then the same as
// the run's), and worded for the project summary.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/analysis/analysis.h"
#include "model/examples.h"
#include "model/transfer_laws.h"
#include "results/transfer_laws.h"

namespace tarvex::results {
namespace {

using base::Json;

const std::string REESE = "Reese & O\u2019Neill (1987)";

Json curve(double depth, const std::string& model) {
  return Json{{"depth", depth}, {"model", model}, {"points", Json::array()}};
}

TEST(TransferLawsUsed, TopDownEachOnceWithoutTheFreeLength) {
  Json result = Json::object();
  result["shaft_curves"] = Json::array({curve(0.0, "Free length"), curve(9.0, "API"),
                                        curve(2.0, "Coyle & Reese (1966)"), curve(12.0, "API")});
  result["generated_shaft_curves"] =
      Json::array({curve(1.0, "User defined, depth interpolation"), curve(20.0, "Mosher (1984)")});
  result["tip_model"] = "Skempton";
  const std::optional<model::TransferLaws> laws = transfer_laws_used(result);
  ASSERT_TRUE(laws);
  EXPECT_EQ(laws->shaft, (std::vector<std::string>{"User defined", "Coyle & Reese (1966)", "API",
                                                   "Mosher (1984)"}));
  EXPECT_EQ(laws->tip, "Skempton");
}

TEST(TransferLawsUsed, NoneForACapacityRun) {
  Json result = Json::object();
  result["shaft_curves"] = Json::array();
  EXPECT_FALSE(transfer_laws_used(result));
  EXPECT_FALSE(transfer_laws_used(Json::object()));
  // Only the free length: still a run with load transfer, but no law.
  result["shaft_curves"] = Json::array({curve(0.0, "Free length")});
  result["tip_model"] = "API";
  ASSERT_TRUE(transfer_laws_used(result));
  EXPECT_TRUE(transfer_laws_used(result)->shaft.empty());
}

// What the project plans is what the engine then does, on the examples and
// on edits that change the engine's choice of law.
TEST(TransferLawsPlanned, TheSameAsTheRunsLaws) {
  struct Case {
    const char* name;
    const char* kind;
    void (*edit)(Json&);
    std::vector<std::string> shaft;
    std::string tip;
  };
  const std::vector<Case> cases{
      {"drilled shaft", "drilled", [](Json&) {}, {REESE}, REESE},
      {"drilled, a soil's own law wins",
       "drilled",
       [](Json& p) { p["materials"][0]["tz_law"] = "API"; },
       {"API", REESE},
       REESE},
      {"driven", "driven", [](Json&) {}, {"API"}, "API"},
      {"driven, clay and sand models",
       "driven",
       [](Json& p) {
         p["transfer"]["clay_model"] = "Coyle & Reese (1966)";
         p["transfer"]["sand_model"] = "Mosher (1984)";
       },
       {"Coyle & Reese (1966)", "Mosher (1984)"},
       "Vijayvergiya (1977)"},  // the sand's toe model
      {"driven, toe in clay",
       "driven",
       [](Json& p) {
         p["transfer"]["clay_model"] = "Coyle & Reese (1966)";
         p["layers"][0]["thickness"] = 30.0;
         for (Json& load : p["loads"]) load["load"] = 300.0;  // what soft clay carries
       },
       {"Coyle & Reese (1966)"},
       "Skempton"},
      {"driven, USACE",
       "driven",
       [](Json& p) {
         p["transfer"]["method"] = "USACE";
         p["capacity"]["methods"] = Json::array({"USACE"});
         p["capacity"]["reference"] = "USACE";
       },
       {"Coyle & Reese (1966)", "Mosher (1984)"},
       "USACE Q-w"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Json p = model::example_project(c.kind);
    c.edit(p);
    const std::optional<model::TransferLaws> planned = model::transfer_laws_planned(p);
    ASSERT_TRUE(planned);
    EXPECT_EQ(planned->shaft, c.shaft);
    EXPECT_EQ(planned->tip, c.tip);
    const engine::Result run = engine::analyze(p);
    const std::optional<model::TransferLaws> used = transfer_laws_used(run.json());
    ASSERT_TRUE(used);
    EXPECT_EQ(used->shaft, planned->shaft);
    EXPECT_EQ(used->tip, planned->tip);
    // The result's laws win over the plan; a capacity-only project has none.
    EXPECT_EQ(transfer_laws(p, &run.json())->tip, used->tip);
  }
  Json capacity = model::example_project("driven");
  capacity["options"]["mode"] = "capacity";
  EXPECT_FALSE(model::transfer_laws_planned(capacity));
  EXPECT_FALSE(transfer_laws(capacity, nullptr));
  // Nor with the record of another run beside it.
  const engine::Result combined = engine::analyze(model::example_project("driven"));
  EXPECT_FALSE(transfer_laws(capacity, &combined.json()));
}

TEST(TransferLawsText, NamesEachPartThatHasALaw) {
  const struct {
    model::TransferLaws laws;
    const char* text;
  } cases[] = {
      {{{"API"}, "API"}, "t-z API \u00b7 Q-w API"},
      {{{"Coyle & Reese (1966)", "Mosher (1984)"}, "USACE Q-w"},
       "t-z Coyle & Reese (1966), Mosher (1984) \u00b7 Q-w USACE Q-w"},
      {{{}, "Skempton"}, "Q-w Skempton"},  // no layer along the shaft
      {{{"API"}, ""}, "t-z API"},          // no layer at the toe
      {{{}, ""}, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(transfer_laws_text(c.laws), c.text);
}

}  // namespace
}  // namespace tarvex::results
