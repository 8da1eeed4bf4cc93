// The step table's titles and the helpers the step builders describe their
// inputs with.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/project.h"
#include "support/qt_app.h"
#include "ui/dialogs/steps/step_fields.h"
#include "ui/dialogs/steps/steps.h"

namespace tarvex::ui {
namespace {

using base::Json;

TEST(StepTitles, FifteenInStepOrderWithSettlementLast) {
  const auto& titles = model::STEP_TITLES;
  ASSERT_EQ(titles.size(), STEPS.size() + 1);
  for (std::size_t i = 0; i < STEPS.size(); ++i) {
    EXPECT_EQ(titles[i].first, STEPS[i].key);
    EXPECT_EQ(titles[i].second, STEPS[i].title);
  }
  EXPECT_EQ(titles.back().first, "settlement");
  EXPECT_EQ(step_title("settlement"), "Loading / Soil Movement");
  EXPECT_EQ(step_title("modifiers"), "Modifiers & Factors");
  EXPECT_EQ(step_title("no_such_step"), "no_such_step");
}

std::vector<std::string> keys_of(const Json& record) {
  std::vector<std::string> keys;
  for (const auto& [k, v] : record.items()) keys.push_back(k);
  return keys;
}

TEST(StepFields, AFieldHasTheFiveEntriesFirstAndExtrasCannotReplaceThem) {
  const Json bare = field("depth", "Depth");
  EXPECT_EQ(keys_of(bare), (std::vector<std::string>{"key", "label", "unit", "lo", "hi"}));
  EXPECT_TRUE(bare["unit"].is_null());
  EXPECT_TRUE(bare["lo"].is_null());
  EXPECT_TRUE(bare["hi"].is_null());

  const Json more = field("n", "Count", std::nullopt, 1.0, 9.0,
                          Json{{"kind", "int"}, {"key", "other"}, {"choices", Json::array()}});
  EXPECT_EQ(keys_of(more),
            (std::vector<std::string>{"key", "label", "unit", "lo", "hi", "kind", "choices"}));
  EXPECT_EQ(more["key"], "n");
  EXPECT_EQ(more["lo"], 1.0);
  EXPECT_EQ(more["hi"], 9.0);
  EXPECT_EQ(more["kind"], "int");
}

TEST(StepFields, AColumnRecord) {
  const TableColumn c = col("depth", "Depth", "length", 0.0);
  EXPECT_EQ(c.attr, "depth");
  EXPECT_EQ(c.header, "Depth");
  EXPECT_EQ(c.unit, "length");
  EXPECT_EQ(c.lo, 0.0);
  EXPECT_FALSE(c.hi.has_value());
  const TableColumn plain = col("name", "Name");
  EXPECT_EQ(plain.unit, "");
  EXPECT_FALSE(plain.lo.has_value());
}

TEST(StepFields, DepthOrElevationByTheDraft) {
  struct Case {
    const char* name;
    Json options;
    bool elevation;
    double zero;
  };
  const std::vector<Case> cases = {
      {"no use_elevation entry: depths", Json{{"units", "SI"}}, false, 0.0},
      {"use_elevation false", Json{{"use_elevation", false}, {"surface_elevation", 7.0}}, false,
       0.0},
      {"elevations without a surface elevation", Json{{"use_elevation", true}}, true, 0.0},
      {"elevations at 12.5", Json{{"use_elevation", true}, {"surface_elevation", 12.5}}, true,
       12.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Json draft{{"options", c.options}};
    EXPECT_EQ(elevation_mode(draft), c.elevation);
    EXPECT_EQ(zero_depth(draft), c.zero);
    const TableColumn d = depth_col(draft, "Depth to top");
    EXPECT_EQ(d.attr, "depth");
    EXPECT_EQ(d.unit, "length");
    EXPECT_FALSE(d.hi.has_value());
    if (c.elevation) {
      EXPECT_EQ(d.header, "Elevation");  // whatever title was asked for
      EXPECT_FALSE(d.lo.has_value());    // negative elevations are valid input
    } else {
      EXPECT_EQ(d.header, "Depth to top");
      EXPECT_EQ(d.lo, 0.0);
    }
  }
  EXPECT_EQ(depth_col(Json{{"options", Json::object()}}).header, "Depth");
}

TEST(StepFields, PagesAreDistinctAndSpaced) {
  testing::qt_app();
  auto [a, la] = page();
  auto [b, lb] = page();
  EXPECT_NE(a, b);
  EXPECT_EQ(la->parentWidget(), a);
  EXPECT_EQ(la->contentsMargins(), QMargins(10, 10, 10, 10));
  EXPECT_EQ(la->spacing(), 8);
  EXPECT_EQ(lb->parentWidget(), b);
  delete a;
  delete b;
}

TEST(StepTable, SizesAndTheDialogThatBuildsEachStep) {
  struct Case {
    const char* key;
    int w, h;
    bool panel;  // else a workflow step
  };
  const std::vector<Case> cases{
      {"project", 421, 283, true},    {"options", 562, 434, true},    {"sections", 758, 348, true},
      {"geometry", 703, 297, true},   {"materials", 823, 300, true},  {"assign", 666, 202, true},
      {"capacity", 790, 650, false},  {"transfer", 720, 740, false},  {"loads", 800, 770, false},
      {"modifiers", 650, 530, false}, {"load_test", 650, 720, false}, {"output", 560, 490, false},
      {"analysis", 810, 560, false},  {"results", 950, 650, false}};
  ASSERT_EQ(cases.size(), STEPS.size());
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.key);
    const Step* step = find_step(c.key);
    ASSERT_EQ(step, &STEPS[i]);
    EXPECT_EQ(step->width, c.w);
    EXPECT_EQ(step->height, c.h);
    EXPECT_EQ(step->panel != nullptr, c.panel);
    EXPECT_EQ(step->workflow != nullptr, !c.panel);
  }
  EXPECT_EQ(find_step("settlement"), nullptr);
  EXPECT_EQ(find_step("elsewhere"), nullptr);
}

// Every step a document key's number messages name has a title of its own.
TEST(StepTable, EveryStepOfADocumentKeyIsTitled) {
  for (const auto& [key, step] : model::STEP_OF_KEY) {
    SCOPED_TRACE(std::string(key));
    EXPECT_TRUE(find_step(step) || step == "settlement");
    EXPECT_NE(step_title(step), std::string(step));
  }
}

}  // namespace
}  // namespace tarvex::ui
