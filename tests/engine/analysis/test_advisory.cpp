/*
 * Tests the advisory notes attached to an analysis: when each one appears, what it says and which
 * values it records. The tests start from the fixed "driven" example, change the few fields a rule
 * depends on and call one note function, which returns an empty optional when there is nothing to
 * say. A note carries its finished text and a record, whose template has numbered placeholders and
 * whose values list the numbers with their kind, so wording and values are checked separately.
 * Cases without a note matter as much as those with one.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../support/examples_fixed.h"
#include "base/json.h"
#include "engine/analysis/notes.h"
#include "engine/profile/profile.h"

namespace tarvex::engine {
namespace {

using base::Json;

// Reads the sentence before its placeholders are filled, so a test can tell {0} from the formatted
// depth. The record must hold a string under "template", or get throws.
std::string tmpl(const QuantityNote& note) { return note.record["template"].get<std::string>(); }

// Carried depths are measured along the pile from its head, while the note gives depth below
// ground, so the free length has to come off first.
TEST(LambdaCarried, FirstCarriedDepthAndRowCount) {
  Json p = testing::fixed_example("driven");
  p["pile"]["free_length"] = 2.5;
  const Profile profile(p);
  // With no carried rows there is no note, whatever the profile.
  EXPECT_FALSE(lambda_carried(profile, {}).has_value());

  const std::vector<double> carried{12.5, 13.0, 13.5};
  const auto note = lambda_carried(profile, carried);
  ASSERT_TRUE(note.has_value());
  // 12.5 - 2.5 = 10.0 m for the first carried row; the 0.4 is tagged as a plain number, not a
  // depth.
  EXPECT_EQ(note->record["values"], Json::parse(R"([[10.0, "depth"], [0.4, "number"]])"));
  const std::string t = tmpl(*note);
  // rfind with position 0 can match only at the start, which makes this a prefix test.
  EXPECT_EQ(t.rfind("Revised Lambda: from {0} the lambda-II formula gives less shaft", 0), 0u);
  EXPECT_TRUE(t.ends_with("no longer lower (3 capacity row(s))."));
  EXPECT_NE(note->text.find("from 10 m the lambda-II"), std::string::npos);
  EXPECT_NE(note->text.find("falls below 0.4 times"), std::string::npos);

  // A battered pile measures the depth vertically.
  Json q = p;
  // The 10 m along the pile becomes 10 × cos 60° = 5 m of vertical depth. The cosine is not exact
  // in floating point, hence the tolerance.
  q["pile"]["batter"] = 60.0;
  const auto battered = lambda_carried(Profile(q), carried);
  ASSERT_TRUE(battered.has_value());
  EXPECT_NEAR(battered->record["values"][0][0].get<double>(), 5.0, 1e-12);
}

// The driven example with a blank sand K and the given methods and tip.
Json k0_project(std::vector<std::string> methods, const char* tip = "Closed end") {
  Json p = testing::fixed_example("driven");
  p["capacity"]["methods"] = methods;
  p["pile"]["tip"] = tip;
  // Zero stands for a blank K in both fields. Both are cleared here so that a case can fill in
  // just one of them.
  p["materials"][1]["k0"] = 0.0;
  p["materials"][1]["usace_k"] = 0.0;
  return p;
}

// The profile is built from the same project, so layer reach and material fields always agree.
std::optional<QuantityNote> k0_note(const Json& p) { return k0_blank_warning(p, Profile(p)); }

// For API and Revised Lambda the tip decides: the noted cases are closed or plugged, and an
// unplugged or automatic-plug tip gives no note under API. USACE is noted even with an unplugged
// tip.
TEST(K0BlankWarning, WhenSelectedMethodsTakeTheDefault) {
  const std::string expected =
      "Sand K left blank uses 0.8: API RP 2A takes 1 for full-displacement piles and "
      "EM 1110-2-2906 gives Kc 1\u20132 in compression. Enter K for: Dense sand.";
  struct Case {
    const char* what;
    Json project;
    bool note;
  };
  Json null_k = k0_project({"API"});
  // A null K must count as blank, just as 0 does.
  null_k["materials"][1]["k0"] = nullptr;
  Json usace_k = k0_project({"USACE"}, "Open \u00b7 unplugged");
  // USACE's own K is enough to silence the note when USACE is the only method, although k0 stays
  // blank.
  usace_k["materials"][1]["usace_k"] = 1.2;
  Json entered = k0_project({"API", "USACE"});
  // Here usace_k is still 0, yet the entered k0 silences the note for both methods.
  entered["materials"][1]["k0"] = 0.9;
  Json silt = k0_project({"Revised Lambda"}, "Open \u00b7 plugged");
  // Only the family changes. The material keeps its name, so the expected sentence still ends in
  // "Dense sand".
  silt["materials"][1]["family"] = "Silt";
  Json clay = k0_project({"API", "USACE"});
  clay["materials"][1]["family"] = "Clay";
  const Case cases[] = {
      {"closed end, API", k0_project({"API"}), true},
      {"k0 null", null_k, true},
      {"plugged, Revised Lambda", k0_project({"Revised Lambda"}, "Open \u00b7 plugged"), true},
      {"unplugged, API", k0_project({"API"}, "Open \u00b7 unplugged"), false},
      {"automatic plug, API", k0_project({"API"}, "Open \u00b7 automatic plug"), false},
      {"USACE, K blank, USACE K blank, any tip", k0_project({"USACE"}, "Open \u00b7 unplugged"),
       true},
      {"USACE with USACE K given", usace_k, false},
      {"K entered", entered, false},
      {"silt counts like sand", silt, true},
      {"clay never counts", clay, false},
      {"FHWA only", k0_project({"FHWA", "NGI"}), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto note = k0_note(c.project);
    // Fatal on a mismatch, so the dereferences below never touch an empty optional.
    ASSERT_EQ(note.has_value(), c.note);
    if (c.note) {
      EXPECT_EQ(note->text, expected);
      EXPECT_EQ(note->record["values"],
                Json::parse(R"([[0.8, "number"], [1.0, "number"], [2.0, "number"]])"));
    }
  }
}

TEST(K0BlankWarning, NamesOnceSortedBracedAndInReachOnly) {
  Json p = k0_project({"API"});
  // Layers: clay 0-8, sand 8-12, "alpha {x}" 12-16, sand 16-25, "Zed" 25-30
  // below the tip and out of reach.
  Json alpha = p["materials"][1];
  // The copy keeps the blank K values of the sand, so this material qualifies for the note as
  // well. The new id is what its layer refers to.
  alpha["id"] = "alpha";
  alpha["name"] = "alpha {x}";
  Json zed = p["materials"][1];
  zed["id"] = "zed";
  zed["name"] = "Zed";
  Json sand_id = p["materials"][1]["id"];
  p["materials"].push_back(alpha);
  p["materials"].push_back(zed);
  p["layers"] = Json::array({{{"thickness", 8.0}, {"material_id", p["materials"][0]["id"]}},
                             {{"thickness", 4.0}, {"material_id", sand_id}},
                             {{"thickness", 4.0}, {"material_id", "alpha"}},
                             {{"thickness", 9.0}, {"material_id", sand_id}},
                             {{"thickness", 5.0}, {"material_id", "zed"}}});
  // Dense sand fills two layers but is named once, and Zed starts at 25 m, below the 20 m tip.
  auto note = k0_note(p);
  ASSERT_TRUE(note.has_value());
  EXPECT_TRUE(note->text.ends_with("Enter K for: Dense sand, alpha {x}."));
  // Braces in a material name are doubled in the template, because a single pair would read as a
  // placeholder; the finished text shows them once.
  EXPECT_TRUE(tmpl(*note).ends_with("Enter K for: Dense sand, alpha {{x}}."));

  // In reach an upper-case name sorts before a lower-case one.
  p["layers"][4]["thickness"] = 1.0;
  // The layers above Zed now end at 8 + 4 + 4 + 3 = 19 m, so its 1 m runs from 19 to 20 m.
  p["layers"][3]["thickness"] = 3.0;  // Zed now holds the tip at 20 m
  note = k0_note(p);
  ASSERT_TRUE(note.has_value());
  EXPECT_TRUE(note->text.ends_with("Enter K for: Dense sand, Zed, alpha {x}."));
}

TEST(CptUpliftFactor, OnlyUpliftWithCptMethodsAndAFactor) {
  Json p = testing::fixed_example("driven");
  // API is mixed in to show that the opening words name just the selected CPT methods, NGI/ICP.
  p["capacity"]["methods"] = {"API", "NGI", "ICP"};
  p["capacity"]["uplift_factor"] = 0.8;
  p["loading"]["direction"] = "Uplift";
  const auto note = cpt_uplift_factor(p);
  ASSERT_TRUE(note.has_value());
  EXPECT_EQ(
      note->text,
      "Uplift with NGI/ICP: these methods use their own tension rules (NGI load factor, ICP / "
      "UWA / Fugro tension laws, as API RP2GEO Annex C); the uplift shaft factor (0.8) applies "
      "to API, USACE, FHWA and Revised Lambda only, in capacity and t-z.");
  EXPECT_EQ(note->record["values"], Json::parse(R"([[0.8, "number"]])"));

  struct Case {
    const char* what;
    void (*apply)(Json&);
  };
  // Each edit breaks one condition of the project that gave the note above. The factor is tried as
  // integer and as floating point, since JSON keeps the two apart.
  const Case none[] = {
      {"compression", [](Json& q) { q["loading"]["direction"] = "Compression"; }},
      {"signed", [](Json& q) { q["loading"]["direction"] = "Signed"; }},
      {"factor 1", [](Json& q) { q["capacity"]["uplift_factor"] = 1; }},
      {"factor 1.0", [](Json& q) { q["capacity"]["uplift_factor"] = 1.0; }},
      {"no CPT method",
       [](Json& q) {
         q["capacity"]["methods"] = {"API", "USACE"};
       }},
  };
  for (const Case& c : none) {
    SCOPED_TRACE(c.what);
    // A fresh copy per case keeps one edit from hiding the effect of the next.
    Json q = p;
    c.apply(q);
    EXPECT_FALSE(cpt_uplift_factor(q).has_value());
  }
}

TEST(CptToeAveraging, NamesTheOptionAndTheAuthorsAveraging) {
  Json p = testing::fixed_example("driven");
  p["capacity"]["methods"] = {"API", "ICP", "UWA", "Fugro", "NGI"};
  // A radius of 0 means no averaging and is worded as "None" in the note.
  p["capacity"]["tip_average"] = 0.0;
  const auto note = cpt_toe_averaging(p);
  ASSERT_TRUE(note.has_value());
  EXPECT_EQ(note->text,
            "Tip averaging radius is None: with ICP/UWA/Fugro/NGI qc is "
            "taken at the toe alone, while the methods' authors average it about the toe (ICP-05 "
            "over \u00b1 1.5 D; UWA-05 by the Dutch method; Fugro-05 over \u00b1 1.5 D; NGI-05 "
            "around the tip). Choose \u00b1 1.5 D to average it.");
  EXPECT_EQ(note->record["values"], Json::parse(R"([[1.5, "number"]])"));

  // Only the selected methods are named.
  p["capacity"]["methods"] = {"Fugro"};
  const auto fugro = cpt_toe_averaging(p);
  ASSERT_TRUE(fugro.has_value());
  EXPECT_NE(fugro->text.find("with Fugro qc is taken"), std::string::npos);
  EXPECT_NE(fugro->text.find("(Fugro-05 over \u00b1 1.5 D)"), std::string::npos);

  struct Case {
    const char* what;
    void (*apply)(Json&);
  };
  // The project now selects Fugro with radius 0, which gives a note, so each edit alone has to
  // remove it. Any averaging radius tried does so, not just the suggested 1.5 D.
  const Case none[] = {
      {"averaging 1.5 D", [](Json& q) { q["capacity"]["tip_average"] = 1.5; }},
      {"averaging 3 D", [](Json& q) { q["capacity"]["tip_average"] = 3.0; }},
      {"no CPT method", [](Json& q) { q["capacity"]["methods"] = {"API", "USACE", "FHWA"}; }},
      {"settlement mode", [](Json& q) { q["options"]["mode"] = "settlement"; }},
  };
  for (const Case& c : none) {
    SCOPED_TRACE(c.what);
    Json q = p;
    c.apply(q);
    EXPECT_FALSE(cpt_toe_averaging(q).has_value());
  }
}

// Builds one two-point curve per depth, in the order given. The curves differ in depth alone, so
// the coverage result depends on nothing else in them.
Json manual_curves(std::vector<double> depths, const char* source = "Manual") {
  Json p = testing::fixed_example("driven");  // embedded depth 20 m
  p["transfer"]["shaft_source"] = source;
  Json curves = Json::array();
  for (double d : depths)
    curves.push_back({{"id", "c"},
                      {"name", "c"},
                      {"depth", d},
                      {"points", Json::array({{{"movement", 0.0}, {"resistance", 0.0}},
                                              {{"movement", 0.01}, {"resistance", 50.0}}})}});
  p["transfer"]["shaft_curves"] = curves;
  return p;
}

TEST(ManualShaftCoverage, Gaps) {
  // No note for automatic curves despite their gaps, for an empty manual list, or for curves
  // reaching both ends. The last case allows for rounding: 1e-9 m short at either end is no gap.
  EXPECT_FALSE(manual_shaft_coverage(manual_curves({2.0, 10.0}, "Automatic")).has_value());
  EXPECT_FALSE(manual_shaft_coverage(manual_curves({})).has_value());
  EXPECT_FALSE(manual_shaft_coverage(manual_curves({0.0, 20.0})).has_value());
  EXPECT_FALSE(manual_shaft_coverage(manual_curves({1e-9, 20.0 - 1e-9})).has_value());

  const char* head = "Manual shaft t-z curves do not cover the whole embedded pile: ";
  // Gap at the top only: the deepest curve sits at the 20 m tip, so one depth is recorded.
  auto note = manual_shaft_coverage(manual_curves({2.0, 20.0}));
  ASSERT_TRUE(note.has_value());
  EXPECT_EQ(tmpl(*note), std::string(head) + "the curve at {0} is used from ground level.");
  EXPECT_EQ(note->text, std::string(head) + "the curve at 2 m is used from ground level.");
  EXPECT_EQ(note->record["values"], Json::parse(R"([[2.0, "depth"]])"));

  // Gap at the bottom only: the curve depth comes first, then the tip it is extended to.
  note = manual_shaft_coverage(manual_curves({0.0, 17.0}));
  ASSERT_TRUE(note.has_value());
  EXPECT_EQ(tmpl(*note),
            std::string(head) + "the curve at {0} is extended to the pile tip at {1}.");
  EXPECT_EQ(note->record["values"], Json::parse(R"([[17.0, "depth"], [20.0, "depth"]])"));

  // With gaps at both ends the clauses are joined by a semicolon and the placeholders number on,
  // so the second clause uses {1} and {2}. The curve at 5 m bounds neither gap and is not
  // mentioned.
  note = manual_shaft_coverage(manual_curves({2.0, 5.0, 17.0}));
  ASSERT_TRUE(note.has_value());
  EXPECT_EQ(note->text, std::string(head) +
                            "the curve at 2 m is used from ground level; the curve at 17 m is "
                            "extended to the pile tip at 20 m.");
  EXPECT_EQ(tmpl(*note), std::string(head) +
                             "the curve at {0} is used from ground level; the curve at {1} is "
                             "extended to the pile tip at {2}.");
  EXPECT_EQ(note->record["values"],
            Json::parse(R"([[2.0, "depth"], [17.0, "depth"], [20.0, "depth"]])"));
}

}  // namespace
}  // namespace tarvex::engine
