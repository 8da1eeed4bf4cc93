// The step table's titles and the helpers the step builders describe their
// inputs with.
#include <gtest/gtest.h>

#include <string>
#include <vector>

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
  const Column c = col("depth", "Depth", "length", 0.0);
  EXPECT_EQ(c.attr, "depth");
  EXPECT_EQ(c.header, "Depth");
  EXPECT_EQ(c.unit, "length");
  EXPECT_EQ(c.lo, 0.0);
  EXPECT_FALSE(c.hi.has_value());
  const Column plain = col("name", "Name");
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
    const Column d = depth_col(draft, "Depth to top");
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

TEST(StepFields, DialogSizesByKey) {
  struct Case {
    const char* key;
    int w, h;
  };
  for (const Case& c :
       {Case{"capacity", 790, 650}, Case{"transfer", 720, 740}, Case{"loads", 800, 770},
        Case{"modifiers", 650, 530}, Case{"load_test", 650, 720}, Case{"output", 560, 490},
        Case{"analysis", 810, 560}, Case{"results", 950, 650}, Case{"elsewhere", 760, 560}}) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(step_width(c.key), c.w);
    EXPECT_EQ(step_height(c.key), c.h);
  }
}

}  // namespace
}  // namespace tarvex::ui
