// Input paths typed by users (show, set) and row numbers (edit, delete): where
// each path leads in a display draft, and the sentence of every way it can
// go wrong. Rows are shown counted from 1 whatever was typed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/errors.h"
#include "operations_fixture.h"
#include "script/session.h"
#include "script/tables.h"

namespace tarvex::testing {
namespace {

// The driven example with two sections, one manual t-z curve and two
// capacity methods.
Json two_sections_one_curve() {
  Json p = model::example_project("driven");
  Json second = p["sections"][0];
  second["name"] = "Lower section";
  second["length"] = 5.0;
  p["sections"].push_back(second);
  p["transfer"]["shaft_source"] = "Manual";
  p["transfer"]["shaft_curves"] = one_manual_curve();
  p["capacity"]["methods"] = Json::array({"API", "FHWA"});
  return p;
}

struct Found {
  const char* typed;
  Location location;
};

// The input reached, its parent and its key all agree with the location.
void expect_found(Json& d, const Found& c, const script::Resolved& r) {
  ASSERT_EQ(r.location, c.location);
  EXPECT_EQ(r.key, c.location.back());
  Location above = c.location;
  above.pop_back();
  EXPECT_EQ(r.parent, &script::value_at(d, above));
  EXPECT_EQ(&r.value(), &script::value_at(d, c.location));
}

TEST(SessionResolve, FindsEveryInputOfTheExampleTable) {
  Session s(two_sections_one_curve());
  Json d = s.display_draft();
  const Found cases[] = {
      {"options.mode", at({"options", "mode"})},
      {"options/mode", at({"options", "mode"})},
      {"sections.1.length", at({"sections", 0u, "length"})},
      {"Section/2/diameter", at({"sections", 1u, "diameter"})},
      {"curves.1.points", at({"transfer", "shaft_curves", 0u, "points"})},
      {"capacity.methods.2", at({"capacity", "methods", 1u})},
      {"sections", at({"sections"})},
      // only the first part's table names ignore case
      {"SECTIONS.1.length", at({"sections", 0u, "length"})},
      // doubled, leading and trailing separators, mixed
      {"//options..mode/.", at({"options", "mode"})},
      {"sections/2.name", at({"sections", 1u, "name"})},
      // a row number with a sign and blanks, and one with leading zeros
      {"sections.+2 .length", at({"sections", 1u, "length"})},
      {"sections.02.length", at({"sections", 1u, "length"})},
      // hidden keys are found though never listed
      {"_blank", at({"_blank"})},
      {"curves.1.points.1.resistance",
       at({"transfer", "shaft_curves", 0u, "points", 0u, "resistance"})},
      {"materials.2.bottom.gamma", at({"materials", 1u, "bottom", "gamma"})},
      {"tip", at({"transfer", "tip_points"})},
      {"Cases.2", at({"loads", 1u})},
      // a word that is no table stays a key, typed as it is
      {"transfer.shaft_curves.1.depth", at({"transfer", "shaft_curves", 0u, "depth"})},
  };
  for (const Found& c : cases) {
    SCOPED_TRACE(c.typed);
    expect_found(d, c, s.resolve(d, c.typed));
  }
}

TEST(SessionResolve, EditsThroughTheResultReachTheDraftOnly) {
  Session s(two_sections_one_curve());
  Json d = s.display_draft();
  s.resolve(d, "sections.2.length").value() = 9.5;
  EXPECT_EQ(d["sections"][1]["length"], 9.5);
  EXPECT_EQ(s.project()["sections"][1]["length"], 5.0);
}

constexpr char PROJECT_KEYS[] =
    "format, version, info, options, pile, sections, materials, layers, water, solver, capacity, "
    "transfer, loading, loads, settlement, modifiers, load_test, output_depths, output_movements, "
    "output_curve_offset, cpt, cpt_options, report";
constexpr char SECTION_KEYS[] =
    "id, name, length, shape, diameter, width, wall, area, perimeter, base_area, modulus, "
    "modulus_bottom, unit_weight, material, diameter_bottom, nordlund_type";

TEST(SessionResolve, RefusesWithTheSentenceOfEachFault) {
  Session s(two_sections_one_curve());
  Json d = s.display_draft();
  const std::string not_in_project = std::string("; fields: ") + PROJECT_KEYS + ".";
  const std::string not_in_section = std::string("; fields: ") + SECTION_KEYS + ".";
  const struct {
    const char* typed;
    std::string sentence;
  } cases[] = {
      {"", "Name an input, for example options.mode or sections.1.length."},
      {"./..//", "Name an input, for example options.mode or sections.1.length."},
      // a key other than the first is matched exactly; _blank is not listed
      {"Options.mode", "'Options' is not a field of the project" + not_in_project},
      {"colour", "'colour' is not a field of the project" + not_in_project},
      {"sections.0.length", "sections has 2 row(s); row 0 does not exist."},
      {"sections.3", "sections has 2 row(s); row 3 does not exist."},
      {"sections.-1", "sections has 2 row(s); row -1 does not exist."},
      {"sections.99999999999999999999999.length",
       "sections has 2 row(s); row 99999999999999999999999 does not exist."},
      {"sections.x.length", "Row number of sections must be a whole number, not 'x'."},
      {"sections.1,5", "Row number of sections must be a whole number, not '1,5'."},
      {"sections.1.colour", "'colour' is not a field of sections.1" + not_in_section},
      // the row is shown as its position plus one, not as typed
      {"sections.02.colour", "'colour' is not a field of sections.2" + not_in_section},
      {"options.mode.x", "options.mode is a single value."},
      {"options.mode.x.y", "options.mode is a single value."},
      {"sections.1.length.2", "sections.1.length is a single value."},
      // messages show the table's location, not the alias typed
      {"curves.x", "Row number of transfer.shaft_curves must be a whole number, not 'x'."},
      {"curves.1.points.2", "transfer.shaft_curves.1.points has 1 row(s); row 2 does not exist."},
      {"tip.1", "transfer.tip_points has 0 row(s); row 1 does not exist."},
      {"capacity.methods.3", "capacity.methods has 2 row(s); row 3 does not exist."},
      {"materials.1.bottom.Gamma",
       "'Gamma' is not a field of materials.1.bottom; fields: gamma, gamma_sat, phi, shaft_limit, "
       "tip_limit, user_shaft, user_tip, e50, z_peak, t_res, n60, k0, nq, su_remolded."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    try {
      s.resolve(d, c.typed);
      ADD_FAILURE() << "resolved";
    } catch (const CommandError& e) {
      EXPECT_EQ(std::string(e.what()), c.sentence);
    }
  }
}

// Row numbers: ASCII digits with blanks around and a sign in front, nothing
// else; any number past the rows is out of range, however long.
TEST(SessionIndex, ReadsRowNumbersOfThreeRows) {
  const Session s;
  const Json rows = Json::array({1, 2, 3});
  const struct {
    const char* typed;
    long long position;  // -1: out of range, -2: not a whole number
  } cases[] = {
      {"1", 0},
      {"3", 2},
      {" 2\t", 1},
      {"+2", 1},
      {"001", 0},
      {"\u00a02\u3000", 1},  // a pasted no-break space, an ideographic space
      {"0", -1},
      {"4", -1},
      {"-1", -1},
      {"-0", -1},
      {"18446744073709551617", -1},  // 2^64 + 1 wraps to 1 in 64 bits
      {"99999999999999999999999999999999999999", -1},
      {"", -2},
      {" ", -2},
      {"x", -2},
      {"+", -2},
      {"--1", -2},
      {"1.0", -2},
      {"1e0", -2},
      {"1_0", -2},
      {"1 2", -2},
      {"0x1", -2},
      {"\u0662", -2},  // ARABIC-INDIC DIGIT TWO
      {"\uff12", -2},  // FULLWIDTH DIGIT TWO
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    try {
      const std::size_t position = s.index_of(rows, c.typed, "loads");
      EXPECT_EQ(static_cast<long long>(position), c.position);
    } catch (const CommandError& e) {
      const std::string typed = c.typed;
      EXPECT_EQ(std::string(e.what()),
                c.position == -1
                    ? "loads has 3 row(s); row " + typed + " does not exist."
                    : "Row number of loads must be a whole number, not '" + typed + "'.");
      EXPECT_LT(c.position, 0);
    }
  }
}

TEST(SessionRows, GivesEveryTablesOwnListInsideTheDraft) {
  Session s(two_sections_one_curve());
  Json d = s.display_draft();
  for (const script::InputTable& t : script::TABLES) {
    SCOPED_TRACE(std::string(t.name));
    Location location;
    for (const std::string_view key : t.path()) location.emplace_back(std::string(key));
    EXPECT_EQ(&s.rows_of(d, t.name), &script::value_at(d, location));
  }
  s.rows_of(d, "loads").push_back({{"name", "Extra"}, {"load", 1.0}, {"tip_movement", 0.0}});
  EXPECT_EQ(d["loads"].size(), 3u);
  EXPECT_EQ(s.project()["loads"].size(), 2u);
}

TEST(SessionRows, TakesTableNamesOnly) {
  Session s;
  Json d = s.display_draft();
  EXPECT_THROW(s.rows_of(d, "curves"), NotFoundError);
  EXPECT_THROW(s.rows_of(d, "Sections"), NotFoundError);
}

}  // namespace
}  // namespace tarvex::testing
