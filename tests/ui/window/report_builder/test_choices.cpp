// The Report Builder's choices and their states: what is offered without a
// result, after a full, a capacity-only and a run without layer curves; the
// blank-project rule; stored values winning; charts forced on with a result.
#include <gtest/gtest.h>

#include "engine/analysis/analysis.h"
#include "model/examples.h"
#include "model/project.h"
#include "ui/report/report_choices.h"

namespace tarvex::ui {
namespace {

using base::Json;

// Keeps the order of the choices, so comparing the returned list also checks the order in which
// they are offered.
std::vector<std::string> keys_of(const std::vector<ReportChoice>& choices) {
  std::vector<std::string> out;
  for (const auto& c : choices) out.push_back(c.key);
  return out;
}

std::vector<std::string> with_prefix(const std::vector<ReportChoice>& choices, const char* p) {
  std::vector<std::string> out;
  for (const auto& c : choices)
    if (c.key.starts_with(p)) out.push_back(c.key);
  return out;
}

// Returns a reference into the vector passed in, so that vector must outlive its use. A missing
// key throws, which fails the calling test instead of letting it compare a made-up default.
const ReportChoice& choice(const std::vector<ReportChoice>& choices, const std::string& key) {
  for (const auto& c : choices)
    if (c.key == key) return c;
  throw std::out_of_range(key);
}

// Runs the real engine, so the choices are tested against the result a user would get. The tests
// pass nullptr instead of this pointer where there is no result.
std::shared_ptr<const Json> analyzed(const Json& project) {
  return engine::analyze(project).shared();
}

TEST(ReportChoices, WithoutAResult) {
  const Json project = model::example_project("driven");
  const auto choices = report_choices(project, nullptr);
  // Comparing the whole list also catches an extra key or a changed order, not just a missing one.
  EXPECT_EQ(keys_of(choices),
            (std::vector<std::string>{"inputs", "soil_parameters", "method_settings", "geometry",
                                      "sweep_profiles", "generated_transfer", "model2d", "model3d",
                                      "stored_input", "diagnostics"}));
  EXPECT_EQ(choice(choices, "soil_parameters").section, "inputs");
  EXPECT_EQ(choice(choices, "stored_input").section, "inputs");
  EXPECT_EQ(choice(choices, "geometry").title, "Pile & soil geometry");
  // Without a result the key is absent altogether, which differs from being stored as false.
  const Json selection = report_selection(project, nullptr, choices);
  EXPECT_FALSE(selection.contains("charts"));
  // The options hold one boolean for every choice offered, those that are off included, so the
  // whole object can be compared.
  EXPECT_EQ(report_options_of(choices, selection), (Json{{"inputs", true},
                                                         {"soil_parameters", true},
                                                         {"method_settings", true},
                                                         {"geometry", true},
                                                         {"sweep_profiles", false},
                                                         {"generated_transfer", false},
                                                         {"model2d", true},
                                                         {"model3d", false},
                                                         {"stored_input", false},
                                                         {"diagnostics", false}}));
}

TEST(ReportChoices, AfterAFullRun) {
  const Json project = model::example_project("driven");
  const auto result = analyzed(project);
  const auto choices = report_choices(project, result);
  const auto keys = keys_of(choices);
  // The first twelve keys and the last two are checked by name and place; the charts and tables
  // are picked out by prefix below.
  const std::vector<std::string> head(keys.begin(), keys.begin() + 12);
  EXPECT_EQ(head, (std::vector<std::string>{"inputs", "soil_parameters", "method_settings",
                                            "geometry", "capacity", "settlement", "profiles",
                                            "transfer", "sweep_profiles", "generated_transfer",
                                            "model2d", "model3d"}));
  EXPECT_EQ(
      with_prefix(choices, "chart:"),
      (std::vector<std::string>{"chart:capacity", "chart:settlement", "chart:force",
                                "chart:movement", "chart:unit_shaft", "chart:combined_capacity",
                                "chart:auto_tz", "chart:tz", "chart:qw"}));
  // Of the charts, capacity and settlement alone start on; chart:force, for example, is offered
  // but off.
  for (const auto& c : choices) {
    if (!c.key.starts_with("chart:")) continue;
    EXPECT_EQ(c.default_on, c.key == "chart:capacity" || c.key == "chart:settlement") << c.key;
    EXPECT_EQ(c.group, "Result Charts");
  }
  // Table keys are not spelled out here, so the test asks for at least one and takes the first as
  // the sample.
  const auto tables = with_prefix(choices, "table:");
  ASSERT_FALSE(tables.empty());
  EXPECT_EQ(choice(choices, tables.front()).group, "Result Tables");
  EXPECT_TRUE(choice(choices, tables.front()).default_on);
  EXPECT_EQ(keys.back(), "diagnostics");
  EXPECT_EQ(keys[keys.size() - 2], "stored_input");
  EXPECT_EQ(report_selection(project, result, choices).at("charts"), Json(true));
}

TEST(ReportChoices, ACapacityOnlyRunAndARunWithoutLayerCurves) {
  Json project = model::example_project("driven");
  // A capacity run has no settlement part: of the nine charts of a full run three remain, and the
  // settlement section is not offered at all, rather than offered and off.
  project["options"]["mode"] = "capacity";
  const auto capacity_only = report_choices(project, analyzed(project));
  EXPECT_EQ(
      with_prefix(capacity_only, "chart:"),
      (std::vector<std::string>{"chart:capacity", "chart:unit_shaft", "chart:combined_capacity"}));
  const auto keys = keys_of(capacity_only);
  EXPECT_EQ(std::count(keys.begin(), keys.end(), "settlement"), 0);
  EXPECT_EQ(std::count(keys.begin(), keys.end(), "capacity"), 1);

  Json full = model::example_project("driven");
  // The shared result is const, so it is copied before a part is taken out.
  Json result = *analyzed(full);
  // Without the layer curves only their chart must go. The generated_transfer section stays, as it
  // is offered even when there is no result at all.
  result.erase("generated_shaft_curves");
  const auto choices = report_choices(full, std::make_shared<const Json>(result));
  const auto charts = with_prefix(choices, "chart:");
  EXPECT_EQ(std::count(charts.begin(), charts.end(), "chart:auto_tz"), 0);
  // choice throws for a missing key, so not throwing means that the section is still offered.
  EXPECT_NO_THROW(choice(choices, "generated_transfer"));
}

TEST(ReportChoices, StoredValuesWinAndChartsAreForcedOn) {
  Json project = model::example_project("driven");
  // The run comes before the report choices are stored, so they can reach only the choice and
  // selection functions, not the analysis.
  const auto result = analyzed(project);
  // The stored values go against the defaults where it matters: chart:force starts off and is
  // stored on, and charts is stored off although a result exists. The number 1 for model3d checks
  // that a value other than a boolean still becomes a plain true in the options.
  project["report"] = {{"capacity", false},
                       {"chart:force", true},
                       {"charts", false},
                       {"model3d", 1},
                       {"diagnostics", ""}};
  const auto choices = report_choices(project, result);
  const Json selection = report_selection(project, result, choices);
  EXPECT_EQ(selection.at("charts"), Json(true));
  // This key is not among the stored ones, so the selection fills it with the choice's default.
  EXPECT_EQ(selection.at("stored_input"), Json(false));
  const Json options = report_options_of(choices, selection);
  EXPECT_EQ(options.at("capacity"), Json(false));
  EXPECT_EQ(options.at("chart:force"), Json(true));
  EXPECT_EQ(options.at("model3d"), Json(true));
  EXPECT_EQ(options.at("diagnostics"), Json(false));
  // Storing one chart leaves the others alone: chart:movement keeps its default, off, while
  // chart:force is on.
  EXPECT_EQ(options.at("chart:movement"), Json(false));
  EXPECT_FALSE(options.contains("charts"));  // no check box of its own
}

TEST(ReportChoices, ABlankProjectStartsWithoutTheTwoDModel) {
  Json blank = model::new_project();
  // The null entry stands for a project without the key. Only a flag that is present and true
  // turns the 2D model off.
  for (const auto& [flag, on] : std::vector<std::pair<Json, bool>>{
           {Json(true), false}, {Json(false), true}, {Json(), true}}) {
    // The key still holds false from the pass before, so it must be erased to test its absence.
    if (flag.is_null()) blank.erase("_blank");
    else blank["_blank"] = flag;
    // The vector is a temporary, but it lives to the end of the whole statement, so the reference
    // that choice returns is still valid when it is compared.
    EXPECT_EQ(choice(report_choices(blank, nullptr), "model2d").default_on, on) << flag.dump();
  }
}

}  // namespace
}  // namespace tarvex::ui
