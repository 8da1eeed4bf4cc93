// The result digests (results, run, the CSV export): the result's numbers in
// the display units current at the call, unrounded, and the capacity profile
// of one method found by its name in any letter case.
#include <gtest/gtest.h>

#include <string>

#include "base/errors.h"
#include "model/units.h"
#include "operations_fixture.h"
#include "support/session_setup.h"

namespace tarvex::testing {
namespace {

// The stored number times the display factor of the system, exactly.
void expect_shown(const Json& shown, const Json& stored, const char* system, const char* quantity) {
  // The comparison is exact, so a number rounded for display, or converted there and back, fails
  // here.
  EXPECT_EQ(shown.get<double>(), stored.get<double>() * model::factor(system, quantity))
      << quantity << " in " << system;
}

// The same result digested under SI and under US: the factors and the labels
// differ, nothing else.
TEST(SessionSummary, ShowsTheResultInTheUnitsOfTheCall) {
  for (const std::string& name : PROJECTS) {
    SCOPED_TRACE(name);
    // The reference stays good through the loop: analyzed() keeps its results in a static map,
    // whose elements don't move when others are added.
    const Json& r = *analyzed(name).result;
    auto s = session_with_result(name);
    for (const char* system : {"SI", "US"}) {
      // The result stays: units are no input.
      edit_project(*s, [&](Json& p) { p["options"]["units"] = system; });
      const Json summary = s->summary();
      std::vector<std::string> keys;
      for (auto it = summary.begin(); it != summary.end(); ++it) keys.push_back(it.key());
      // The order of the keys counts as well as their names: "units" comes after "warnings".
      EXPECT_EQ(keys, (std::vector<std::string>{"capacity", "cases", "load_settlement_points",
                                                "warnings", "units"}));

      // Stops the test on a different count, since the loop below indexes both arrays by the same
      // i.
      ASSERT_EQ(summary["capacity"].size(), r["capacity"].size());
      for (std::size_t i = 0; i < r["capacity"].size(); ++i) {
        const Json& c = summary["capacity"][i];
        const Json& tip = r["capacity"][i]["tip"];
        EXPECT_EQ(c["method"], r["capacity"][i]["method"]);
        expect_shown(c["depth"], tip["depth"], system, "length");
        for (const char* key : {"shaft", "tip", "weight", "nominal", "design"})
          expect_shown(c[key], tip[key], system, "force");
        // The method, the depth and five forces: a key added to the digest has to be added to the
        // checks above too.
        EXPECT_EQ(c.size(), 7u);
      }

      ASSERT_EQ(summary["cases"].size(), r["cases"].size());
      for (std::size_t i = 0; i < r["cases"].size(); ++i) {
        const Json& c = summary["cases"][i];
        const Json& stored = r["cases"][i];
        // The default covers only a name that is missing; a null name is tried in a test of its
        // own below.
        EXPECT_EQ(c["name"], stored.value("name", ""));
        for (const char* key : {"head_load", "tip_load", "max_force"})
          expect_shown(c[key], stored[key], system, "force");
        for (const char* key : {"head_movement", "tip_movement"})
          expect_shown(c[key], stored[key], system, "movement");
        // The name, three forces and two movements.
        EXPECT_EQ(c.size(), 6u);
      }

      EXPECT_EQ(summary["load_settlement_points"], r["load_settlement"].size());
      EXPECT_EQ(summary["warnings"], r["warnings"]);
      const bool si = std::string(system) == "SI";
      EXPECT_EQ(summary["units"], (Json{{"force", si ? "kN" : "kip"},
                                        {"length", si ? "m" : "ft"},
                                        {"movement", si ? "mm" : "in"}}));
    }
  }
}

TEST(SessionSummary, ShowsOnlyWhatTheModeComputes) {
  Json p = model::example_project("driven");
  // The mode is an input of the analysis, so this project needs a run of its own instead of the
  // shared result.
  p["options"]["mode"] = "capacity";
  Session capacity(p);
  capacity.run();
  const Json by_capacity = capacity.summary();
  EXPECT_FALSE(by_capacity["capacity"].empty());
  // What the mode leaves out is still there as an empty array or a zero, so a reader of the digest
  // finds the same keys in both modes.
  EXPECT_EQ(by_capacity["cases"], Json::array());
  EXPECT_EQ(by_capacity["load_settlement_points"], 0);

  const Json by_settlement = session_with_result("drilled")->summary();
  EXPECT_EQ(by_settlement["capacity"], Json::array());
  EXPECT_FALSE(by_settlement["cases"].empty());
  EXPECT_GT(by_settlement["load_settlement_points"], 0);
}

TEST(SessionSummary, NamesACaseWithoutNameByAnEmptyText) {
  Session s;
  // A copy, because the stored result is const and shared with the other tests.
  Json r = *analyzed("driven").result;
  // Two ways to have no name: the key is gone in the first case and null in the second.
  r["cases"][0].erase("name");
  r["cases"][1]["name"] = nullptr;
  s.set_result(std::make_shared<const Json>(std::move(r)));
  const Json summary = s.summary();
  EXPECT_EQ(summary["cases"][0]["name"], "");
  EXPECT_EQ(summary["cases"][1]["name"], "");
}

// A result of two methods, one of them computed twice (the later counts).
Json three_entries() {
  // For example, entry("API", 100.0) has nominal 105 and design 52.5 in both rows and at the tip.
  auto entry = [](const char* method, double shaft) {
    Json row = {{"depth", 10.0},
                {"shaft", shaft},
                {"tip", 5.0},
                {"nominal", shaft + 5.0},
                {"design", (shaft + 5.0) / 2.0},
                {"weight", 0.0}};
    return Json{{"method", method}, {"rows", Json::array({row, row})}, {"tip", row}};
  };
  Json r = *analyzed("driven").result;
  // The two API entries differ in shaft, 100 and 300, so the value read back tells which one was
  // taken.
  r["capacity"] = Json::array({entry("API", 100.0), entry("FHWA", 200.0), entry("API", 300.0)});
  return r;
}

TEST(SessionProfile, FindsTheMethodByNameInAnyLetterCase) {
  auto s = session_with_result("us-elevations");
  const Json& rows = (*s->result())["capacity"][0]["rows"];
  for (const char* asked : {"api", "API", "Api", ""}) {
    SCOPED_TRACE(asked);
    const Json profile = s->profile(asked);
    ASSERT_EQ(profile.size(), rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
      std::vector<std::string> keys;
      for (auto it = profile[i].begin(); it != profile[i].end(); ++it) keys.push_back(it.key());
      // The rows carry a weight too, but the profile leaves it out, unlike the summary.
      EXPECT_EQ(keys, (std::vector<std::string>{"depth", "shaft", "tip", "nominal", "design"}));
      // The project shows elevations, yet depths stay depths: 10 m gives about 32.8 ft, not a
      // level counted from the surface at 100 m.
      expect_shown(profile[i]["depth"], rows[i]["depth"], "US", "length");
      for (const char* key : {"shaft", "tip", "nominal", "design"})
        expect_shown(profile[i][key], rows[i][key], "US", "force");
    }
  }

  Session twice;
  twice.set_result(std::make_shared<const Json>(three_entries()));
  EXPECT_EQ(twice.profile("api")[0]["shaft"], 300.0);
  EXPECT_EQ(twice.profile("fhwa")[0]["shaft"], 200.0);
  EXPECT_EQ(twice.profile(" Fhwa ")[0]["shaft"], 200.0);  // blanks around, as any typed choice
  try {
    twice.profile("USACE");
    ADD_FAILURE() << "found";
  } catch (const CommandError& e) {
    // API is named once, though the result holds it twice.
    EXPECT_STREQ(e.what(), "Methods with results: API, FHWA.");
  }
}

TEST(SessionProfile, RefusesWhatTheResultDoesNotHold) {
  auto s = session_with_result("driven");
  // The edit keeps the result but points the empty name at a method without one: it is refused,
  // not answered with the first method there is. Blanks inside a name, as in "ap i", are not
  // dropped either.
  edit_project(*s, [](Json& p) { p["capacity"]["reference"] = "FHWA"; });  // no results
  const struct {
    const char* asked;
    const char* sentence;
  } cases[] = {{"", "Methods with results: API."},
               {"USACE", "Methods with results: API."},
               {"ap i", "Methods with results: API."}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.asked);
    try {
      s->profile(c.asked);
      ADD_FAILURE() << "found";
    } catch (const CommandError& e) {
      EXPECT_STREQ(e.what(), c.sentence);
    }
  }

  // With no capacity entries at all the refusal names the mode instead of listing methods, whether
  // or not a method was asked for.
  auto settlement = session_with_result("drilled");
  for (const char* asked : {"", "API"}) {
    try {
      settlement->profile(asked);
      ADD_FAILURE() << "found";
    } catch (const CommandError& e) {
      EXPECT_STREQ(e.what(), "This analysis mode computes no capacity profile.");
    }
  }
}

TEST(SessionDigests, AreGoneAfterAChange) {
  auto s = session_with_result("driven");
  // Shows that the digest works before the change, so the refusals below come from the commit.
  ASSERT_NO_THROW(s->summary());
  Json d = s->display_draft();
  // A load is an input of the analysis, so committing it drops the result, where a change of units
  // keeps it.
  d["loads"][0]["load"] = 950.0;
  s->commit_draft(d);
  for (int digest = 0; digest < 2; ++digest) {
    try {
      // The first turn asks for the summary, the second for the profile; both give the same
      // sentence, so a missing result is reported ahead of any question of method.
      digest == 0 ? s->summary() : s->profile();
      ADD_FAILURE() << "a digest without a result";
    } catch (const CommandError& e) {
      EXPECT_STREQ(e.what(), "No results: run the analysis first (run).");
    }
  }
}

}  // namespace
}  // namespace tarvex::testing
