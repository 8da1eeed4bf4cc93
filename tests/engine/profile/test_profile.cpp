/*
 * Covers how a Profile is built from a project document and how it answers queries for soil,
 * section, toe and shoe. Tests take a small project, often the two-layer one, change a field or
 * two and construct a new Profile, because later edits to the document do not reach an existing
 * one. Much of the file is about boundaries: which layer or span owns a shared depth, how wide the
 * tolerance is, and whether a query outside the range is clamped or fails. The last tests cover
 * data with its own lifetime, namely the per-run caches and the copy made without modifiers.
 */
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/capacity/run.h"
#include "engine/profile/profile.h"
#include "projects.h"

namespace tarvex::engine {
namespace {

using namespace fixtures;

// Runs one call and returns its AnalysisError text, so tests can compare the exact wording. Other
// exception types are not caught here and fail the test by themselves.
std::string profile_failure_of(const std::function<void()>& f) {
  try {
    f();
  } catch (const AnalysisError& e) {
    return e.what();
  }
  return "(no AnalysisError)";
}

// Spans are laid end to end from the head. Tip depth is (length - free) cos(batter): 23 m when
// vertical, and 23 x 0.98481 = 22.6506 m at 10 degrees.
TEST(ProfileConstruction, SpansLengthAndTipDepth) {
  Json p = blank_project();
  p["sections"] = {circular(10, 0.6), circular(15, 0.5)};
  p["pile"]["free_length"] = 2.0;
  const Profile vertical(p);
  ASSERT_EQ(vertical.sections.size(), 2u);
  EXPECT_EQ(vertical.sections[0].start, 0.0);
  EXPECT_EQ(vertical.sections[0].end, 10.0);
  EXPECT_EQ(vertical.sections[1].start, 10.0);
  EXPECT_EQ(vertical.sections[1].end, 25.0);
  EXPECT_EQ(vertical.length, 25.0);
  EXPECT_EQ(vertical.free, 2.0);
  EXPECT_EQ(vertical.cos, 1.0);
  EXPECT_EQ(vertical.depth, 23.0);
  p["pile"]["batter"] = 10.0;
  const Profile battered(p);
  EXPECT_EQ(battered.cos, 0.984807753012208);
  EXPECT_EQ(battered.depth, 22.650578319280786);
}

// A runs from 0 to 3 m with strength rising from 10 to 40, B from 3 to 8 m. The pile is 8 m long
// as well, so its tip sits exactly on the profile bottom.
Json two_layer_project() {
  Json p = blank_project();
  p["sections"] = {circular(8, 0.6)};
  p["materials"] = {soil("A", {{"su_top", 10.0}, {"su_bottom", 40.0}}),
                    soil("B", {{"family", "Sand"}, {"phi", 33.0}, {"su_top", 0.0}})};
  p["layers"] = {layer(3, "A"), layer(5, "B")};
  return p;
}

TEST(ProfileConstruction, LayersShareTheirBoundaries) {
  const Profile pr(two_layer_project());
  ASSERT_EQ(pr.layers.size(), 2u);
  EXPECT_EQ(pr.layers[0].top, 0.0);
  EXPECT_EQ(pr.layers[0].bottom, 3.0);
  EXPECT_EQ(pr.layers[0].material->id, "A");
  EXPECT_EQ(pr.layers[1].top, 3.0);
  EXPECT_EQ(pr.layers[1].bottom, 8.0);
  EXPECT_EQ(pr.layers[1].material->id, "B");
  EXPECT_EQ(pr.bottom, 8.0);
}

TEST(ProfileConstruction, LayerNamingNoMaterialFails) {
  Json p = two_layer_project();
  p["layers"][1]["material_id"] = "missing";
  // The index is 1, but the message counts layers from 1 and so names layer 2.
  EXPECT_EQ(profile_failure_of([&] { Profile pr(p); }),
            "Layer 2: assign an existing soil material.");
}

TEST(ProfileConstruction, MaterialFieldsAreReadWithTheirDefaults) {
  Json p = two_layer_project();
  p["materials"][0]["tomlinson_graph"] = "B";
  p["materials"][0]["long_pile"] = true;
  // An explicit null is read as 0, not rejected.
  p["materials"][0]["n60"] = nullptr;
  const Profile pr(p);
  const SoilState s = pr.soil(1.0);
  EXPECT_EQ(s.family, SoilFamily::clay);
  EXPECT_EQ(s.tomlinson_graph, TomlinsonGraph::b);
  EXPECT_TRUE(s.long_pile);
  EXPECT_EQ(s.n60, 0.0);
  EXPECT_EQ(s.ocr, 1.0);
  EXPECT_EQ(s.e50, 0.01);
  EXPECT_EQ(s.t_res, 0.9);
  EXPECT_EQ(s.dilation, 2e-05);
  EXPECT_EQ(s.gamma, 18.0);
  ASSERT_NE(s.material, nullptr);
  EXPECT_EQ(s.material->name, "A");
  EXPECT_EQ(pr.soil(5.0).family, SoilFamily::sand);
  EXPECT_EQ(pr.soil(5.0).phi, 33.0);
}

// soil() gives a shared depth to the layer above, with 1e-10 m of slack below it. Strength follows
// the position in the layer, held between 0 and 1: at 0.75 m in A it is 10 + 30 x 0.25 = 17.5, and
// above ground it stays at 10.
TEST(ProfileSoil, BoundaryBelongsToTheUpperLayer) {
  const Profile pr(two_layer_project());
  struct Case {
    double z;
    const char* id;
    double su;
  };
  const Case cases[] = {
      {3.0, "A", 40.0},                               // ratio 1 in A
      {3.00000000005, "A", 40.0},                     // within 1e-10 below the boundary
      {3.0001, "B", 0.0},         {-1.0, "A", 10.0},  // ratio clamped to 0
      {0.75, "A", 17.5},
  };
  for (const Case& c : cases) {
    const SoilState s = pr.soil(c.z);
    EXPECT_EQ(s.material->id, c.id) << c.z;
    EXPECT_EQ(s.su, c.su) << c.z;
  }
}

// One nanometre past the bottom still counts as the last layer, two do not. The message rounds the
// depth, so it can name 8 m although the profile ends there.
TEST(ProfileSoil, BelowTheProfileFailsBeyondOneNanometer) {
  const Profile pr(two_layer_project());
  EXPECT_EQ(pr.soil(8.0 + 1e-9).material->id, "B");  // validation's tolerance
  EXPECT_EQ(profile_failure_of([&] { pr.soil(8.000000002); }), "Soil profile does not reach 8 m");
  EXPECT_EQ(profile_failure_of([&] { pr.soil(12.5); }), "Soil profile does not reach 12.5 m");
  // The message names the depth, not the layer choice.
  EXPECT_EQ(profile_failure_of([&] { pr.soil(3.0, 20.0); }), "Soil profile does not reach 3 m");
}

TEST(ProfileSoil, NoLayersFails) {
  // A project without layers can still be constructed; the error comes with the first soil query,
  // and soil() and layer_below() word it differently.
  Json p = blank_project();
  const Profile pr(p);
  EXPECT_EQ(profile_failure_of([&] { pr.soil(0.0); }), "Soil profile does not reach 0 m");
  EXPECT_EQ(profile_failure_of([&] { pr.layer_below(0.0); }), "Add the soil layer geometry.");
}

TEST(ProfileSoil, UndrainedStrengthAndGradedFields) {
  Json p = blank_project();
  p["materials"] = {soil("C", {{"su_top", 20.0},
                               {"su_bottom", 60.0},
                               {"phi", 30.0},
                               {"gradient", true},
                               {"bottom", {{"phi", 35.0}, {"gamma", 18.0}, {"n60", 10.0}}}})};
  p["layers"] = {layer(10, "C")};
  const Profile graded(p);
  // Strength runs from su_top to su_bottom: 20 + 40 x 0.25 = 30. Other fields need the gradient
  // switch and an entry in the bottom map: phi midway is 32.5, and n60 goes from 0 to 10, giving
  // 5.
  EXPECT_EQ(graded.soil(2.5).su, 30.0);
  EXPECT_EQ(graded.soil(5.0).phi, 32.5);
  EXPECT_EQ(graded.soil(5.0).n60, 5.0);
  EXPECT_EQ(graded.soil(10.0).phi, 35.0);
  EXPECT_EQ(graded.soil(5.0).gamma_sat, 20.0);  // not in the bottom map
  // Switching the gradient off freezes phi and n60 at their top values but leaves the strength
  // variation alone.
  p["materials"][0]["gradient"] = false;
  const Profile plain(p);
  EXPECT_EQ(plain.soil(2.5).su, 30.0);
  EXPECT_EQ(plain.soil(5.0).phi, 30.0);
  EXPECT_EQ(plain.soil(5.0).n60, 0.0);
}

TEST(ProfileSoil, LayerAtHoldsOneLayer) {
  Json p = blank_project();
  p["materials"] = {soil("U", {{"su_top", 20.0},
                               {"su_bottom", 60.0},
                               {"phi", 30.0},
                               {"gradient", true},
                               {"bottom", {{"phi", 35.0}}}}),
                    soil("L", {{"su_top", 100.0}, {"su_bottom", 100.0}})};
  p["layers"] = {layer(10, "U"), layer(10, "L")};
  const Profile pr(p);
  // The second argument picks the layer, the first the position in it. 12 m lies below U, so its
  // ratio is clamped to 1 and the bottom values of U come back instead of those of L.
  const SoilState s = pr.soil(12.0, 5.0);
  EXPECT_EQ(s.material->id, "U");
  EXPECT_EQ(s.su, 60.0);
  EXPECT_EQ(s.phi, 35.0);
  EXPECT_EQ(pr.soil(12.0).material->id, "L");
}

// The mirror of soil(): a shared depth goes to the layer beneath, with the same 1e-10 m of slack
// on the other side. Depths outside the profile take the nearest layer instead of failing.
TEST(ProfileLayerBelow, BoundaryBelongsToTheLowerLayer) {
  const Profile pr(two_layer_project());
  const std::vector<std::pair<double, const char*>> cases{
      {3.0, "B"}, {2.99999999995, "B"}, {2.9, "A"}, {9.0, "B"}, {-4.0, "A"}, {8.0, "B"}};
  for (const auto& [z, id] : cases) EXPECT_EQ(pr.layer_below(z).id, id) << z;
}

// With the tip on the boundary the two look-ups must disagree: soil() describes A, which the pile
// has passed through, and layer_below() describes B, which it stands on.
TEST(ProfileTip, TipExactlyOnALayerBoundary) {
  Json p = two_layer_project();
  p["sections"] = {circular(3, 0.6)};
  const Profile pr(p);
  ASSERT_EQ(pr.depth, 3.0);
  EXPECT_EQ(pr.soil(pr.depth).material->id, "A");
  EXPECT_EQ(pr.soil(pr.depth).su, 40.0);
  EXPECT_EQ(pr.layer_below(pr.depth).id, "B");
  // Stress at the boundary comes entirely from the upper layer: 3 m at 18 gives 54.
  EXPECT_EQ(pr.stress(pr.depth), 3 * 18.0);
}

// A tip within the tolerance must work in every query, not just in soil(). Stress and cone
// resistance take their values at the 8 m bottom instead of extrapolating.
TEST(ProfileTip, TipOneNanometerBelowTheProfileBottom) {
  Json p = two_layer_project();
  p["materials"][1]["n60"] = 20.0;
  p["sections"] = {circular(8.0 + 1e-9, 0.6)};
  const Profile pr(p);
  ASSERT_GT(pr.depth, pr.bottom);
  ASSERT_LE(pr.depth, pr.bottom + 1e-9);
  EXPECT_EQ(pr.soil(pr.depth).material->id, "B");
  EXPECT_EQ(pr.stress(pr.depth), pr.stress(8.0));
  EXPECT_EQ(pr.qc(pr.depth), pr.qc_spt(8.0));
  EXPECT_EQ(pr.layer_below(pr.depth).id, "B");
}

// A modulus that varies along the span makes the stiffness depend on both span and distance, so
// the joint tests can tell which span answered.
Json graded_modulus(double length, double modulus_bottom) {
  Json row = circular(length, 0.6);
  row["modulus_bottom"] = modulus_bottom;
  return row;
}

// Same ownership rule as for soil(): the joint and the next 1e-10 m belong to the span above.
// Distances beyond either end are clamped, so -3 m gives the top stiffness and 30 m the value at
// the 25 m toe.
TEST(ProfileSection, JointBelongsToTheUpperSpan) {
  Json p = blank_project();
  p["sections"] = {graded_modulus(10, 20000.0), graded_modulus(15, 10000.0)};
  const Profile pr(p);
  const Section& first = pr.sections[0];
  const Section& last = pr.sections[1];
  EXPECT_EQ(pr.section(10.0).ea, first.ea_at(10.0));
  EXPECT_EQ(pr.section(10.00000000005).ea, first.ea_at(10.00000000005));
  EXPECT_EQ(pr.section(10.0001).ea, last.ea_at(10.0001));
  EXPECT_EQ(pr.section(30.0).ea, last.ea_at(30.0));
  EXPECT_EQ(pr.section(-3.0).ea, first.ea);
  // The returned section keeps the start of its span and does not move it to the queried distance.
  EXPECT_EQ(pr.section(4.0).start, 0.0);
}

// The toe is the bottom of the last span whatever distance is passed. It is a section at one
// point, so its diameter is the tapered 0.4 and it carries no end diameter.
TEST(ProfileSection, ToeIsTheSameForEveryDistance) {
  Json p = blank_project();
  Json tapered = circular(10, 0.6);
  tapered["diameter_bottom"] = 0.4;
  p["sections"] = {circular(5, 0.6), tapered};
  const Profile pr(p);
  const Section& toe = pr.toe_section(15.0);
  EXPECT_DOUBLE_EQ(toe.diameter, 0.4);
  EXPECT_EQ(toe.diameter_end, 0.0);
  for (double d : {0.0, 7.0, 15.0, 40.0}) {
    EXPECT_EQ(pr.toe_section(d).diameter, toe.diameter);
    EXPECT_EQ(pr.toe_section(d).base, toe.base);
    EXPECT_EQ(pr.toe_section(d).ea, toe.ea);
  }
}

Json pipes(std::initializer_list<std::pair<double, double>> spans) {  // (length, bore)
  Json rows = Json::array();
  // The wall is 0.02 on each side, so an outer diameter of bore + 0.04 gives back the requested
  // bore.
  for (const auto& [length, bore] : spans) rows.push_back(pipe(length, bore + 0.04, 0.02));
  return rows;
}

// A shoe is the unbroken run of bottom spans sharing the toe bore, provided some span above is
// wider. Two spans of 1.10 under 1.20 give 5 + 1 = 6 m; a 1.00 span in between cuts the run to 1
// m, but the 1.20 at the top still makes it a shoe. Without a wider bore, or with a solid toe,
// there is none.
TEST(ProfileShoe, RunOfBottomSpansWithTheToeBore) {
  struct Case {
    Json sections;
    double shoe_length;  // < 0: none
  };
  const Case cases[] = {
      {pipes({{20, 1.20}, {5, 1.10}, {1, 1.10}}), 6.0},
      {pipes({{20, 1.20}, {5, 1.00}, {1, 1.10}}), 1.0},
      {pipes({{20, 1.10}, {5, 1.10}}), -1},                          // uniform bore
      {pipes({{20, 1.00}, {5, 1.10}}), -1},                          // toe bore the widest
      {Json::array({pipe(20, 1.24, 0.02), circular(2, 1.24)}), -1},  // solid toe
  };
  for (const Case& c : cases) {
    Json p = blank_project();
    p["sections"] = c.sections;
    const Profile pr(p);
    const auto& shoe = pr.shoe();
    if (c.shoe_length < 0) {
      EXPECT_FALSE(shoe.has_value()) << c.sections.dump();
      continue;
    }
    ASSERT_TRUE(shoe.has_value()) << c.sections.dump();
    EXPECT_DOUBLE_EQ(shoe->length, c.shoe_length);
    EXPECT_DOUBLE_EQ(shoe->toe.inner, 1.10);
    EXPECT_EQ(shoe->toe.end, pr.length);
    EXPECT_EQ(&pr.shoe(), &shoe);  // the stored answer
  }
}

TEST(ProfileModifiers, OnlyWhenSwitchedOn) {
  Json p = blank_project();
  p["modifiers"] = {
      {{"depth", 5.0}, {"shaft", 0.8}, {"tip", 1.2}, {"movement", 1.5}},
      {{"depth", 15.0}, {"shaft", 0.6}, {"tip", 0.9}, {"movement", 2.0}, {"tip_movement", 3.0}}};
  // With the switch off the rows are not even stored, so code that reads the modifiers directly
  // needs no check of its own.
  EXPECT_TRUE(Profile(p).modifiers.empty());
  p["options"]["modifiers"] = true;
  const Profile pr(p);
  ASSERT_EQ(pr.modifiers.size(), 2u);
  // A row without tip_movement uses its general movement value for the tip.
  EXPECT_EQ(pr.modifiers[0].tip_movement, 1.5);  // the row's movement
  EXPECT_EQ(pr.modifiers[1].tip_movement, 3.0);
}

TEST(ProfileOptions, ProjectSwitchesAreRead) {
  Json p = blank_project();
  p["water"] = {{"enabled", true}, {"depth", 4.0}};
  p["pile"]["tip"] = "Open \u00b7 unplugged";
  p["loading"]["direction"] = "Uplift";
  p["options"]["mode"] = "settlement";
  const Profile pr(p);
  EXPECT_EQ(pr.water_table(), 4.0);
  EXPECT_EQ(pr.options.tip, TipCondition::open_unplugged);
  EXPECT_EQ(pr.options.loading.direction, LoadDirection::uplift);
  EXPECT_EQ(pr.options.mode, AnalysisMode::settlement);
  p["water"]["enabled"] = false;
  // No water is expressed as an infinitely deep table, so a comparison of a depth with it needs no
  // special case.
  EXPECT_TRUE(std::isinf(Profile(p).water_table()));
}

// Notes keep the order in which they were first added. The caches sit in the run and not in the
// const Profile, so several runs can share one profile without seeing each other's results; an
// unset optional means not computed yet.
TEST(RunCaches, NotesKeepEachKeyOnceAndCachesLiveWithTheRun) {
  const Profile pr(blank_project());
  CapacityRun run(pr);
  EXPECT_TRUE(run.laws.notes.empty());
  run.laws.notes.add("icp_eta");
  run.laws.notes.add("icp_eta");
  run.laws.notes.add("icp_sensitivity");
  EXPECT_EQ(run.laws.notes.keys(), (std::vector<std::string>{"icp_eta", "icp_sensitivity"}));
  EXPECT_FALSE(run.capacity.lengths);
  run.capacity.lengths.emplace().push_back(3.0);
  ASSERT_TRUE(run.capacity.lengths);
  EXPECT_EQ(run.capacity.lengths->size(), 1u);
  // Another run over the same profile keeps its own.
  const CapacityRun other(pr);
  EXPECT_TRUE(other.laws.notes.empty());
  EXPECT_FALSE(other.capacity.lengths);
}

TEST(ProfileConstruction, KeepsNothingOfTheCallersDocument) {
  Json p = two_layer_project();
  const Profile pr(p);
  p["layers"] = Json::array();
  p["materials"][1]["name"] = "changed";
  ASSERT_EQ(pr.layers.size(), 2u);
  // Layers hold pointers into the profile's own materials, so they stay valid when the caller's
  // document changes.
  EXPECT_EQ(pr.layers[1].material, &pr.materials[1]);
  EXPECT_EQ(pr.layers[1].material->row, 1u);
  EXPECT_EQ(pr.layers[1].material->id, "B");
}

TEST(ProfileConstruction, WithoutModifiersIsTheSameProfileWithoutThem) {
  Json p = two_layer_project();
  p["options"]["modifiers"] = true;
  // The row at 5.55 m adds a mesh node through align_boundaries, which makes a mesh wrongly
  // carried over from the original visible.
  p["modifiers"] = {{{"depth", 0.0}, {"shaft", 0.5}, {"tip", 2.0}, {"movement", 1.5}},
                    {{"depth", 5.55}, {"shaft", 0.5}, {"tip", 2.0}, {"movement", 1.5}}};
  p["solver"]["align_boundaries"] = true;
  const Profile with(p);
  ASSERT_EQ(with.modifiers.size(), 2u);
  const auto plain = with.without_modifiers();
  p["options"]["modifiers"] = false;
  const Profile expected(p);
  // The copy must equal a profile built with the option off: flag cleared, rows gone, factors back
  // to 1 and its mesh worked out afresh.
  EXPECT_FALSE(plain->options.modifiers);
  EXPECT_TRUE(plain->modifiers.empty());
  EXPECT_EQ(plain->factors(4.0).shaft, 1.0);
  EXPECT_EQ(plain->mesh(), expected.mesh());
  EXPECT_NE(with.mesh(), expected.mesh());  // the aligned modifier row is gone
  ASSERT_EQ(plain->layers.size(), 2u);
  for (std::size_t i = 0; i < 2; ++i) {
    // Its layers point at its own materials, which outlive the original.
    EXPECT_EQ(plain->layers[i].material, &plain->materials[i]);
    // The depths 1 m and 4 m fall one in each layer, so both material pointers are exercised.
    EXPECT_EQ(plain->soil(i * 3.0 + 1.0).su, with.soil(i * 3.0 + 1.0).su);
    EXPECT_EQ(plain->stress(i * 3.0 + 1.0), with.stress(i * 3.0 + 1.0));
  }
}

}  // namespace
}  // namespace tarvex::engine
