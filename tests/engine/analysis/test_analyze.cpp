// The analysis entry on the example projects: the record's keys by mode, the
// progress texts, cancellation, refusal with findings, the fingerprint, the
// settings and load-test copies, the tip-movement sweep and the warnings.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <limits>
#include <regex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "../support/examples_fixed.h"
#include "engine/analysis/analysis.h"
#include "engine/analysis/fingerprint.h"
#include "engine/capacity/results.h"
#include "engine/checks/checks.h"
#include "engine/settlement/solver.h"
#include "model/examples.h"

namespace tarvex::engine {
namespace {

using base::Json;
using Texts = std::vector<std::string>;

// Keys that every mode writes, in record order. The tests compare whole key lists, so adding,
// dropping or moving a key in the record fails them until this list is changed too.
const Texts FIRST_KEYS = {"engine_version", "input_hash", "created_utc",     "units",
                          "capacity",       "cases",      "load_settlement", "shaft_curves",
                          "tip_curve",      "warnings",   "settings",        "load_test"};
// Keys that follow only when settlement is computed. An optional "note_quantities" goes between
// the two lists, which is why they are kept apart.
const Texts SETTLEMENT_KEYS = {"sweep_profiles", "element_count", "generated_shaft_curves",
                               "tip_model"};

// Returns the keys in iteration order. This checks order only because Json keeps insertion order:
// a sorting object would put "capacity" before "engine_version" and no mode would match
// FIRST_KEYS.
Texts keys_of(const Json& record) {
  Texts out;
  for (const auto& item : record.items()) out.push_back(item.key());
  return out;
}

// The first list is taken by value, so appending to it leaves shared constants such as FIRST_KEYS
// unchanged.
Texts concat(Texts a, const Texts& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Starts from a fresh fixed example on each call, so a test can edit the returned project without
// affecting another test.
Json with_mode(std::string_view kind, std::string_view mode) {
  Json p = testing::fixed_example(kind);
  p["options"]["mode"] = mode;
  return p;
}

// Every progress text, and the number of cancel polls.
struct Calls {
  Texts progress;
  int polls = 0;
  // The callback captures this object by pointer. The Calls object must therefore stay in place
  // and outlive the analyze call that receives the callback.
  ProgressFn progress_fn() {
    return [this](const std::string& text) { progress.push_back(text); };
  }
};

struct ModeCase {
  const char* kind;
  const char* mode;
  // Null means the run must succeed. Otherwise this is the exact text of the AnalysisError that
  // the run must raise.
  const char* refusal = nullptr;
};
// GoogleTest finds this by argument-dependent lookup and prints, for example, "driven combined"
// for a failing case. Without it the parameter would appear as raw bytes.
void PrintTo(const ModeCase& c, std::ostream* os) { *os << c.kind << " " << c.mode; }

// A drilled shaft has no capacity methods yet.
constexpr const char* DRILLED = "Drilled shafts use Settlement mode in this version.";

class ModeKeys : public ::testing::TestWithParam<ModeCase> {};

// A refused case ends after its message is compared. An accepted case goes on to the key list,
// then to the settlement part and the capacity part as the mode selects them, so "combined" passes
// through both.
TEST_P(ModeKeys, KeySetAndOrderFollowTheMode) {
  const ModeCase c = GetParam();
  const Json p = with_mode(c.kind, c.mode);
  if (c.refusal != nullptr) {
    // Only AnalysisError is caught here. An exception of another type leaves the test body, and
    // GoogleTest reports it as a failure.
    try {
      analyze(p);
      ADD_FAILURE() << "analysed";
    } catch (const AnalysisError& e) {
      EXPECT_STREQ(e.what(), c.refusal);
    }
    return;
  }
  const Json r = analyze(p);
  const std::string mode = c.mode;
  // Each flag is defined by the one mode that excludes it, so "combined" sets both.
  const bool capacity = mode != "settlement";
  const bool settlement = mode != "capacity";
  // The examples add no quantity note.
  ASSERT_FALSE(r.contains("note_quantities")) << r["warnings"].dump();
  EXPECT_EQ(keys_of(r), settlement ? concat(FIRST_KEYS, SETTLEMENT_KEYS) : FIRST_KEYS);

  EXPECT_EQ(r["engine_version"], "1.0.8");
  EXPECT_EQ(r["units"], "m, kN, kPa");
  EXPECT_EQ(r["capacity"].size(), capacity ? p["capacity"]["methods"].size() : 0u);
  // These four keys are present in capacity mode as well, but their values are empty there. A
  // reader of the record can look them up without knowing the mode.
  for (const char* key : {"cases", "load_settlement", "shaft_curves", "tip_curve"})
    EXPECT_EQ(r[key].empty(), !settlement) << key;
  if (settlement) {
    EXPECT_EQ(r["cases"].size(), p["loads"].size());
    EXPECT_EQ(r["sweep_profiles"].size(), p["output_movements"].size());
    EXPECT_EQ(r["shaft_curves"].size(), p["output_depths"].size());
    EXPECT_TRUE(r["element_count"].is_number_integer());
    EXPECT_GE(r["element_count"].get<long long>(), 1);
    EXPECT_TRUE(r["tip_model"].is_string());
    EXPECT_FALSE(r["tip_model"].get<std::string>().empty());
    // Index 1 needs at least two output depths in the example. Taking the second curve also shows
    // that curves keep the order of the requested depths, which the first alone would not.
    const Json& curve = r["shaft_curves"][1];
    EXPECT_EQ(keys_of(curve), (Texts{"depth", "model", "points"}));
    EXPECT_EQ(curve["depth"], p["output_depths"][1]["depth"]);
    EXPECT_EQ(keys_of(curve["points"][0]), (Texts{"movement", "resistance"}));
  }
  if (capacity) {
    const Json& first = r["capacity"][0];
    EXPECT_EQ(keys_of(first), (Texts{"method", "rows", "tip"}));
    EXPECT_EQ(first["method"], p["capacity"]["methods"][0]);
    // The tip entry repeats the last row, so the rows have to end at the pile tip.
    EXPECT_EQ(first["tip"], first["rows"].back());
  }
}

// Three example kinds in three modes make nine cases. The suffix joins kind and mode with an
// underscore because GoogleTest accepts only letters, digits and underscores in parameter names,
// for example "driven_combined".
INSTANTIATE_TEST_SUITE_P(
    Examples, ModeKeys,
    ::testing::Values(ModeCase{"driven", "combined"}, ModeCase{"driven", "capacity"},
                      ModeCase{"driven", "settlement"}, ModeCase{"drilled", "combined", DRILLED},
                      ModeCase{"drilled", "capacity", DRILLED}, ModeCase{"drilled", "settlement"},
                      ModeCase{"downdrag", "combined"}, ModeCase{"downdrag", "capacity"},
                      ModeCase{"downdrag", "settlement"}),
    [](const auto& info) { return std::string(info.param.kind) + "_" + info.param.mode; });

TEST(Analyze, QuantityNoteStandsBeforeTheSettlementKeys) {
  // Settlement mode is left out because it computes no capacity method, so the FHWA note that
  // carries a quantity would not arise.
  for (const char* mode : {"combined", "capacity"}) {
    Json p = with_mode("driven", mode);
    // FHWA is the method that brings the note with a quantity. The example's own methods add none,
    // as the mode test asserts.
    p["capacity"]["methods"] = Json::array({"API", "FHWA"});
    const Json r = analyze(p);
    Texts expected = concat(FIRST_KEYS, {"note_quantities"});
    if (std::string(mode) == "combined") expected = concat(expected, SETTLEMENT_KEYS);
    EXPECT_EQ(keys_of(r), expected) << mode;
  }
}

TEST(Analyze, ProgressOfEachMode) {
  // One general text comes first, then one per method with its position and the total. Two methods
  // therefore give three texts.
  const Texts capacity = {"Computing capacity profiles",
                          "Computing capacity profiles \u00b7 API (1/2)",
                          "Computing capacity profiles \u00b7 FHWA (2/2)"};
  // The totals come from the driven example: two load cases and nine output movements. Changing
  // either in the example changes this list.
  const Texts settlement = {
      "Generating transfer curves", "Load case 1/2: Service", "Load case 2/2: Test",
      "Load-settlement curve",      "Tip-movement step 1/9",  "Tip-movement step 2/9",
      "Tip-movement step 3/9",      "Tip-movement step 4/9",  "Tip-movement step 5/9",
      "Tip-movement step 6/9",      "Tip-movement step 7/9",  "Tip-movement step 8/9",
      "Tip-movement step 9/9"};
  const std::pair<const char*, Texts> cases[] = {
      {"combined", concat(capacity, settlement)},
      {"capacity", capacity},
      {"settlement", settlement},
  };
  for (const auto& [mode, expected] : cases) {
    Json p = with_mode("driven", mode);
    p["capacity"]["methods"] = Json::array({"API", "FHWA"});
    Calls calls;
    // The empty second argument is the cancel callback; a run without one has to go through to the
    // end.
    analyze(p, {}, calls.progress_fn());
    EXPECT_EQ(calls.progress, expected) << mode;
  }
}

TEST(Analyze, CancelAtTheFirstPollEndsTheRun) {
  for (const char* mode : {"combined", "capacity", "settlement"}) {
    const Json p = with_mode("driven", mode);
    const std::string before = p.dump();
    Calls calls;
    // Answers true at once while counting. A count of exactly 1 afterwards proves both that each
    // mode polls at all and that nothing polls again once the answer was true.
    auto cancel = [&calls] {
      ++calls.polls;
      return true;
    };
    try {
      analyze(p, cancel, calls.progress_fn());
      ADD_FAILURE() << mode << ": no cancellation";
    } catch (const AnalysisCancelled& e) {
      EXPECT_STREQ(e.what(), "Analysis cancelled");
    }
    EXPECT_EQ(calls.polls, 1) << mode;
    EXPECT_EQ(p.dump(), before);
  }
}

TEST(Analyze, CancelDuringTheSweepStopsBeforeTheNextStep) {
  const Json p = testing::fixed_example("driven");
  Calls calls;
  // Turns true only after the text of step 3 has been reported. The run must therefore poll
  // between that text and the text of step 4; a later poll would leave "Tip-movement step 4/9" as
  // the last entry.
  auto cancel = [&calls] {
    return !calls.progress.empty() && calls.progress.back() == "Tip-movement step 3/9";
  };
  EXPECT_THROW(analyze(p, cancel, calls.progress_fn()), AnalysisCancelled);
  ASSERT_FALSE(calls.progress.empty());
  EXPECT_EQ(calls.progress.back(), "Tip-movement step 3/9");
}

TEST(Analyze, FindingsRefuseTheProjectOneMessagePerLine) {
  Json p = testing::fixed_example("driven");
  p["materials"][0]["gamma"] = -1.0;
  p["materials"][1]["gamma"] = -1.0;
  // The same check is called directly to get the findings, so the error text can be compared with
  // their messages joined by a newline.
  const Findings findings = analysis_issues(p);
  // This has to be an ASSERT, because both findings are indexed below.
  ASSERT_EQ(findings.size(), 2u);
  Calls calls;
  auto cancel = [&calls] {
    ++calls.polls;
    return false;
  };
  try {
    analyze(p, cancel, calls.progress_fn());
    ADD_FAILURE() << "the project was analysed";
  } catch (const AnalysisError& e) {
    const std::string message = e.what();
    EXPECT_EQ(message, findings[0].message + "\n" + findings[1].message);
    // Both sentences, whatever the check order; the steps are not shown.
    EXPECT_EQ(
        message,
        "Soft clay: unit weight must be positive.\nDense sand: unit weight must be positive.");
  }
  // A refused project must be turned away before the work starts: no text was reported and the
  // cancel callback was never asked.
  EXPECT_TRUE(calls.progress.empty());
  EXPECT_EQ(calls.polls, 0);
}

TEST(Analyze, InputHashIsTheFingerprintOfTheProject) {
  std::ifstream golden(std::string(TARVEX_TEST_DATA) + "/engine/analysis/fingerprints.txt");
  std::string kind, digest;
  int seen = 0;
  // Each entry is an example kind and its expected digest, separated by white space. Reading stops
  // at the first incomplete pair.
  while (golden >> kind >> digest) {
    const Json p = testing::fixed_example(kind);
    const Json r = analyze(p);
    EXPECT_EQ(r["input_hash"], digest) << kind;
    // The stored digest pins the value itself, while this comparison ties the record to the public
    // function. If the algorithm changed in both places at once, only the stored digest would
    // notice.
    EXPECT_EQ(r["input_hash"], fingerprint(p)) << kind;
    ++seen;
  }
  // Guards against a missing or shortened data file, for which the loop would run too few times
  // and the test would pass without checking anything.
  EXPECT_EQ(seen, 3);

  // Presentation settings leave the hash alone.
  Json shown = testing::fixed_example("driven");
  // Neither the display units nor the project name may enter the hash, so both are changed
  // together and the digest must stay that of the untouched example.
  shown["options"]["units"] = "US";
  shown["info"]["name"] = "Renamed";
  EXPECT_EQ(analyze(shown)->at("input_hash"),
            analyze(testing::fixed_example("driven"))->at("input_hash"));
}

TEST(Analyze, CreatedUtcIsAnIsoTimeInUtc) {
  const Json r = analyze(with_mode("driven", "capacity"));
  // The fraction is optional because utc_stamp leaves it out when the microseconds are zero. The
  // zone is written as an offset, not as "Z".
  const std::regex form(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d(\.\d{6})?\+00:00)");
  EXPECT_TRUE(std::regex_match(r["created_utc"].get<std::string>(), form)) << r["created_utc"];
}

TEST(Analyze, UtcStamp) {
  // Input is microseconds since 1970. A fraction always has six digits, so 100000 becomes
  // ".100000", and a zero fraction disappears. Negative input must round down to the second: -1 is
  // second -1 plus 999999 microseconds, which gives 23:59:59.999999 on the day before.
  const std::pair<long long, const char*> cases[] = {
      {0, "1970-01-01T00:00:00+00:00"},
      {1, "1970-01-01T00:00:00.000001+00:00"},
      {1772600767123456, "2026-03-04T05:06:07.123456+00:00"},
      {1772600767000000, "2026-03-04T05:06:07+00:00"},
      {1772600767100000, "2026-03-04T05:06:07.100000+00:00"},
      {-1, "1969-12-31T23:59:59.999999+00:00"},
  };
  for (const auto& [micros, text] : cases) EXPECT_EQ(utc_stamp(micros), text) << micros;
}

TEST(Analyze, SettingsAndLoadTestCopies) {
  Json p = testing::fixed_example("driven");
  p["load_test"] =
      Json::array({{{"movement", 0.001}, {"load", 300.0}}, {{"movement", 0.01}, {"load", 1100.0}}});
  // The project holds load-test points here, but the option has not been switched on, so the
  // record must carry an empty array and not the points.
  const Json off = analyze(p);
  EXPECT_EQ(off["load_test"], Json::array());

  p["options"]["load_test"] = true;
  const Json on = analyze(p);
  EXPECT_EQ(on["load_test"], p["load_test"]);

  // The settings are the options in their own order followed by four values gathered from other
  // sections: loading, capacity and pile. A new option therefore appears without a change here,
  // but a fifth gathered value needs one.
  Texts expected = keys_of(p["options"]);
  expected = concat(expected, {"direction", "control", "design", "tip_condition"});
  EXPECT_EQ(keys_of(on["settings"]), expected);
  for (const auto& item : p["options"].items()) EXPECT_EQ(on["settings"][item.key()], item.value());
  EXPECT_EQ(on["settings"]["direction"], p["loading"]["direction"]);
  EXPECT_EQ(on["settings"]["control"], p["loading"]["control"]);
  EXPECT_EQ(on["settings"]["design"], p["capacity"]["design"]);
  EXPECT_EQ(on["settings"]["tip_condition"], p["pile"]["tip"]);
}

TEST(Analyze, SweepStepsFollowTheLoadingDirection) {
  // Output movements are entered as positive sizes and the direction gives the sign. A movement of
  // 0.005 is imposed as 0.005 for Compression and Signed, and as -0.005 for Uplift.
  const std::pair<const char*, double> cases[] = {
      {"Compression", 1.0}, {"Signed", 1.0}, {"Uplift", -1.0}};
  for (const auto& [direction, sign] : cases) {
    Json p = with_mode("driven", "settlement");
    p["loading"]["direction"] = direction;
    p["loading"]["control"] = "Tip movement";
    const Json r = analyze(p);
    const Json& steps = r["sweep_profiles"];
    ASSERT_EQ(steps.size(), p["output_movements"].size()) << direction;
    for (std::size_t i = 0; i < steps.size(); ++i) {
      const Json& step = steps[i];
      const double target = sign * p["output_movements"][i]["movement"].get<double>();
      EXPECT_EQ(step["name"], "Tip step " + std::to_string(i + 1));
      EXPECT_EQ(step["control"], "Tip movement");
      // Exact comparison is sound, since multiplying by 1 or -1 does not round.
      EXPECT_EQ(step["target"].get<double>(), target) << direction << " " << i;
      EXPECT_EQ(step["tip_movement"].get<double>(), target);
      // The type is checked separately because get<double>() would also accept an integer 0, which
      // is written differently in JSON.
      EXPECT_TRUE(step["control_error"].is_number_float());
      EXPECT_EQ(step["control_error"].get<double>(), 0.0);
      EXPECT_TRUE(step["iterations"].is_number_integer());
      // A sweep step imposes the tip movement directly, so nothing has to be searched for: zero
      // iterations and no control error.
      EXPECT_EQ(step["iterations"].get<long long>(), 0);
      // The load-case record's fields, with the pile's rows.
      Texts keys = keys_of(step);
      // Only the last five keys are compared here. The subtraction needs a record with at least
      // five keys.
      Texts tail(keys.end() - 5, keys.end());
      EXPECT_EQ(tail, (Texts{"name", "control", "target", "control_error", "iterations"}));
      EXPECT_FALSE(step["nodes"].empty());
      EXPECT_EQ(step["elements"].size(), r["element_count"].get<std::size_t>());
    }
  }
}

TEST(Analyze, NoOutputMovementsNoSweep) {
  // A missing key and an empty array must behave alike: an empty sweep in the record and no sweep
  // text.
  for (bool drop_key : {true, false}) {
    Json p = testing::fixed_example("driven");
    if (drop_key) p.erase("output_movements");
    else p["output_movements"] = Json::array();
    Calls calls;
    const Json r = analyze(p, {}, calls.progress_fn());
    EXPECT_EQ(r["sweep_profiles"], Json::array());
    for (const std::string& text : calls.progress)
      EXPECT_EQ(text.rfind("Tip-movement step", 0), std::string::npos) << text;
    // The load-settlement curve becomes the last reported stage, which shows that the run
    // completed the stages before the sweep.
    EXPECT_EQ(calls.progress.back(), "Load-settlement curve");
  }
}

TEST(Analyze, DefaultAndGeneratedOutputDepths) {
  // Layers 0-8 and 8-25 m, tip 20 m.
  Json p = testing::fixed_example("driven");
  // An empty list asks for the default depths.
  p["output_depths"] = Json::array();
  const Json r = analyze(p);
  Texts models;
  std::vector<double> depths, generated;
  for (const Json& c : r["shaft_curves"]) depths.push_back(c["depth"].get<double>());
  for (const Json& c : r["generated_shaft_curves"]) generated.push_back(c["depth"].get<double>());
  // Defaults are the ground surface, the layer boundary above the tip, and the tip. The lower
  // layer ends at 25 m, below the pile, so 20 m stands in its place.
  EXPECT_EQ(depths, (std::vector<double>{0.0, 8.0, 20.0}));
  // Each layer gives points just inside its boundaries and one at its middle. The middle of the
  // lower layer is (8 + 25) / 2 = 16.5, taken over the full layer and not just down to the tip;
  // 24.99 lies below the tip and is absent. The sums are written out because the doubles are
  // compared exactly.
  EXPECT_EQ(generated, (std::vector<double>{0.0 + 0.01, 4.0, 8.0 - 0.01, 8.0 + 0.01, 16.5}));

  // A requested depth drops the same generated depth.
  p["output_depths"] = Json::array({{{"depth", 4.0}}, {{"depth", 8.0 + 0.01}}});
  p["output_curve_offset"] = 0.01;
  const Json q = analyze(p);
  depths.clear();
  generated.clear();
  for (const Json& c : q["shaft_curves"]) depths.push_back(c["depth"].get<double>());
  for (const Json& c : q["generated_shaft_curves"]) generated.push_back(c["depth"].get<double>());
  EXPECT_EQ(depths, (std::vector<double>{4.0, 8.0 + 0.01}));
  // Of the five generated depths, 4.0 and 8.0 + 0.01 were requested and so drop out, leaving
  // three.
  EXPECT_EQ(generated, (std::vector<double>{0.01, 8.0 - 0.01, 16.5}));
}

// Capacity-side warnings come first, then the settlement-side ones; each
// part adds only its own.
TEST(Analyze, WarningsOfACombinedRun) {
  // Builds the same project for each mode, so that differences between the warning lists come from
  // the mode alone.
  auto project = [](const char* mode) {
    Json p = with_mode("driven", mode);
    p["capacity"]["methods"] = Json::array({"API", "FHWA", "USACE", "NGI"});
    p["transfer"]["shaft_source"] = "Manual";
    Json curves = Json::array();
    // Neither end of the pile is covered: the first curve lies below ground level and the last
    // lies 3 m above the 20 m tip. That produces the coverage warning.
    for (double d : {2.0, 17.0})
      curves.push_back({{"id", "c" + std::to_string(curves.size())},
                        {"name", "c"},
                        {"depth", d},
                        {"points", Json::array({{{"movement", 0.0}, {"resistance", 0.0}},
                                                {{"movement", 0.01}, {"resistance", 50.0}}})}});
    p["transfer"]["shaft_curves"] = curves;
    return p;
  };
  const Json combined = analyze(project("combined"));
  const Json capacity = analyze(project("capacity"));
  const Json settlement = analyze(project("settlement"));
  const Texts all = combined["warnings"].get<Texts>();
  // Equality with the joined lists rules out a warning that is lost, repeated or interleaved when
  // both parts run together.
  EXPECT_EQ(all, concat(capacity["warnings"].get<Texts>(), settlement["warnings"].get<Texts>()));

  // Five capacity-side texts, then the single settlement-side one. Entries are prefixes, so the
  // end of a long text may change without touching this list.
  const Texts starts = {
      "FHWA coefficients left at 0 use the charts of the method",
      "USACE coefficients left at 0: sand Nq from the Terzaghi-Peck chart",
      "NGI clay with a blank or low PI (<= 10 %)",
      "Tip averaging radius is None: with NGI qc is taken at the toe alone",
      "NGI: no CPT readings; qc is estimated from the layer SPT N60 (qc = 2.8 N pa",
      "Manual shaft t-z curves do not cover the whole embedded pile: the curve at 2 m is used "
      "from ground level; the curve at 17 m is extended to the pile tip at 20 m.",
  };
  // Stops the test on a length mismatch, since the loop below indexes both lists with one counter.
  ASSERT_EQ(all.size(), starts.size()) << combined["warnings"].dump(1);
  for (std::size_t i = 0; i < all.size(); ++i) EXPECT_EQ(all[i].rfind(starts[i], 0), 0u) << all[i];
  EXPECT_EQ(settlement["warnings"], Json::array({all.back()}));

  // Every note is recorded under its text; the FHWA threshold in kPa.
  const Json& notes = combined["note_quantities"];
  // Notes are keyed by the warning text, so equal sizes also mean that no two warnings share a
  // text.
  EXPECT_EQ(notes.size(), all.size());
  // The stored quantity keeps full precision while the sentence shows it rounded, here 38.3042.
  // Each value is paired with the kind of quantity it is.
  EXPECT_EQ(notes[all[0]]["values"], Json::parse(R"([[38.30420718426868, "stress"]])"));
  EXPECT_NE(all[0].find("(su < 38.3042 kPa)"), std::string::npos);
  // The values stand in the order in which the sentence mentions them: 2 m, 17 m, then the tip at
  // 20 m.
  EXPECT_EQ(notes[all.back()]["values"],
            Json::parse(R"([[2.0, "depth"], [17.0, "depth"], [20.0, "depth"]])"));
}

TEST(Analyze, SignedLoadingNoteInSettlementMode) {
  // A factor of 1.0 changes nothing when left out, so it must give no note; 0.8 would reduce the
  // uplift shaft resistance, so ignoring it has to be reported.
  for (double factor : {0.8, 1.0}) {
    Json p = with_mode("driven", "settlement");
    p["capacity"]["methods"] = Json::array({"API", "FHWA"});  // not computed: no FHWA note
    p["loading"]["direction"] = "Signed";
    p["capacity"]["uplift_factor"] = factor;
    const Json r = analyze(p);
    if (factor == 1.0) {
      EXPECT_EQ(r["warnings"], Json::array());
      EXPECT_FALSE(r.contains("note_quantities"));
      continue;
    }
    ASSERT_EQ(r["warnings"].size(), 1u) << r["warnings"].dump();
    EXPECT_EQ(r["warnings"][0],
              "Signed loading: the uplift shaft factor (0.8) is not applied; t-z curves are "
              "symmetric in tension and compression. Choose Uplift to apply it.");
    // One note is enough to bring in "note_quantities", and it still stands ahead of the
    // settlement keys.
    EXPECT_EQ(keys_of(r), concat(concat(FIRST_KEYS, {"note_quantities"}), SETTLEMENT_KEYS));
  }
}

// Springs too stiff for the element length make the solver halve elements;
// its warning comes after the settlement-side notes.
TEST(Analyze, MeshRefinedWarningComesLast) {
  Json p = with_mode("driven", "settlement");
  p["loading"]["direction"] = "Signed";
  p["loading"]["control"] = "Tip movement";
  // Together with the Signed direction this raises one settlement-side note, which gives the mesh
  // warning something to come after.
  p["capacity"]["uplift_factor"] = 0.8;
  p["transfer"]["shaft_source"] = "Manual";
  Json curves = Json::array();
  // Curves at 0 m and at the 20 m tip cover the whole pile, so the coverage warning stays away and
  // exactly two warnings remain. Each curve reaches 1e4 at a movement of only 1e-6, which makes
  // the springs very stiff.
  for (double d : {0.0, 20.0})
    curves.push_back({{"id", "c" + std::to_string(curves.size())},
                      {"name", "c"},
                      {"depth", d},
                      {"points", Json::array({{{"movement", 0.0}, {"resistance", 0.0}},
                                              {{"movement", 1e-6}, {"resistance", 1e4}}})}});
  p["transfer"]["shaft_curves"] = curves;
  const Json r = analyze(p);
  ASSERT_EQ(r["warnings"].size(), 2u) << r["warnings"].dump(1);
  EXPECT_EQ(r["warnings"][0].get<std::string>().rfind("Signed loading:", 0), 0u);
  EXPECT_EQ(r["warnings"][1], "Mesh refined locally to resolve stiff shaft springs.");
  // Without refinement the element count equals the solver's increments, as the soft run below
  // shows, so a larger count proves that elements were halved.
  EXPECT_GT(r["element_count"].get<long long>(), p["solver"]["increments"].get<long long>());

  // The same pile with the soft example curves keeps its mesh.
  const Json soft = analyze(with_mode("driven", "settlement"));
  EXPECT_EQ(soft["element_count"], p["solver"]["increments"]);
  EXPECT_EQ(soft["warnings"], Json::array());
}

TEST(Analyze, NonFiniteNumbersAreRefusedByName) {
  // A NaN has no sign in its name, even when negated, while infinity keeps its minus. The third
  // case lies inside nested containers, and the fourth holds two bad numbers, of which the first
  // in writing order gives the name.
  const std::pair<Json, const char*> cases[] = {
      {Json::array({1.0, std::numeric_limits<double>::quiet_NaN()}), "nan"},
      {Json::array({-std::numeric_limits<double>::quiet_NaN()}), "nan"},
      {Json{{"a", {{"b", Json::array({0.0, std::numeric_limits<double>::infinity()})}}}}, "inf"},
      {Json{{"a", -std::numeric_limits<double>::infinity()},
            {"b", std::numeric_limits<double>::quiet_NaN()}},
       "-inf"},
  };
  for (const auto& [record, name] : cases) {
    try {
      refuse_non_finite(record);
      ADD_FAILURE() << record.dump();
    } catch (const AnalysisError&) {
      ADD_FAILURE() << "an AnalysisError, not the writer's value error";
    } catch (const InputError& e) {
      EXPECT_EQ(std::string(e.what()),
                std::string("Out of range float values are not JSON compliant: ") + name);
    }
  }
  // Very large finite numbers, negative zero, integers and the string "nan" are all valid JSON and
  // must pass.
  EXPECT_NO_THROW(refuse_non_finite(Json{{"a", Json::array({1e308, -0.0, 7, "nan"})}}));
  EXPECT_NO_THROW(refuse_non_finite(analyze(testing::fixed_example("driven"))));
}

TEST(Analyze, CallersProjectIsUnchanged) {
  for (const char* kind : {"driven", "downdrag"}) {
    Json p = model::example_project(kind);
    p["options"]["load_test"] = true;
    p["load_test"] = Json::array(
        {{{"movement", 0.001}, {"load", 300.0}}, {{"movement", 0.01}, {"load", 1100.0}}});
    const Json before = p;
    Json r = analyze(p);
    EXPECT_EQ(p, before);
    // Editing the returned load test must not reach the caller's project, so the record has to own
    // a copy of the points.
    r["load_test"][0]["load"] = 1.0;
    EXPECT_EQ(p, before);
  }
}

// The large row arrays stay rows until somebody reads the record: written
// from the rows, the record is the very text of the record read as a tree.
TEST(Analyze, KeptRowsWriteTheWholeRecord) {
  // The runs include records with capacity rows only, with load cases only, and with both. Where a
  // part is empty, its loop below does nothing.
  const std::pair<const char*, const char*> runs[] = {{"driven", "combined"},
                                                      {"driven", "capacity"},
                                                      {"drilled", "settlement"},
                                                      {"downdrag", "combined"}};
  for (const auto& [kind, mode] : runs) {
    // Held as a Result, since turning it into Json here would build the tree before the rows had
    // been written.
    const Result r = analyze(with_mode(kind, mode));
    std::string written;
    // This call must come before json(): it exercises writing from the kept rows, and the tree
    // built next then serves as the independent reference.
    r.write_export_line([&](std::string_view piece) { written += piece; });  // tree not yet built
    const Json& tree = r.json();
    EXPECT_EQ(written, base::write_export_line(tree)) << kind << " " << mode;
    for (const Json& c : tree["capacity"]) EXPECT_EQ(c["rows"].back(), c["tip"]) << kind;
    for (const Json& c : tree["cases"]) {
      ASSERT_TRUE(c["nodes"].is_array()) << kind;
      // Nodes bound the elements at both ends, so there is one more of them: two elements have
      // three nodes.
      EXPECT_EQ(c["nodes"].size(), c["elements"].size() + 1) << kind;
      EXPECT_EQ(keys_of(c["elements"][0]),
                (Texts{"distance", "depth", "movement", "soil_movement", "relative", "shaft_stress",
                       "shaft_force", "weight", "strain"}));
    }
  }
}

TEST(Analyze, NonFiniteNumbersInKeptRowsAreNamedInWritingOrder) {
  struct Pair {
    double a, b;
  };
  // Lambdas without captures convert to plain function pointers, so neither of these two may use a
  // local variable.
  Json (*to_json)(const Pair&) = [](const Pair& r) { return Json{{"a", r.a}, {"b", r.b}}; };
  // The name the record of a row would give, made the slow way.
  const char* (*non_finite)(const Pair&) = [](const Pair& r) {
    return base::first_non_finite(Json{{"a", r.a}, {"b", r.b}}, base::RowArrays{});
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();

  base::RowArrays kept;
  Json record = Json::object();
  record["first"] = 1.0;
  // The rows go into the store, and the record holds what keep returns in their place. A search of
  // the record therefore needs the same store alongside it.
  record["rows"] = kept.keep(std::vector<Pair>{{1, 2}, {3, -inf}, {nan, 4}}, to_json, non_finite);
  record["after"] = nan;
  // The search passes 1.0 and the row {1, 2}, then stops at the second field of {3, -inf}. Looking
  // at the tree's own numbers before the kept rows would give "nan" from "after" instead.
  EXPECT_STREQ(base::first_non_finite(record, kept), "-inf");

  base::RowArrays finite;
  Json later = Json::object();
  later["rows"] = finite.keep(std::vector<Pair>{{1, 2}, {5, 6}}, to_json, non_finite);
  // Finite rows give a null pointer, and the search must then go on to later keys, as the infinity
  // added below checks.
  EXPECT_EQ(base::first_non_finite(later, finite), nullptr);
  later["x"] = inf;
  EXPECT_STREQ(base::first_non_finite(later, finite), "inf");
}

// A kept row names its first NaN or infinity as its record would: one bad
// number in each field in turn, with a differently named one in a later field.
TEST(Analyze, KeptRowsNameNonFiniteNumbersAsTheirRecords) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // The two names in each pair differ, so a search that reports the later number instead of the
  // first is caught.
  const std::pair<double, double> bad[] = {{nan, inf}, {inf, -inf}, {-inf, nan}};
  // The expected name comes from the plain tree with an empty row store. Both results must be
  // non-null, so a bad number missed by both searches counts as a failure and not as agreement.
  auto same_name = [](const Json& tree, const Json& record, const base::RowArrays& kept) {
    const char* expected = base::first_non_finite(tree, base::RowArrays{});
    const char* found = base::first_non_finite(record, kept);
    return expected != nullptr && found != nullptr && std::string(expected) == found;
  };

  using CapacitySet = void (*)(CapacityRow&, double);
  // One setter for each field. A field added to the row is not covered until it has a setter here,
  // and the last entry also serves as the place of the later bad number.
  const CapacitySet capacity_fields[] = {
      [](CapacityRow& r, double x) { r.distance = x; },
      [](CapacityRow& r, double x) { r.depth = x; },
      [](CapacityRow& r, double x) { r.shaft = x; },
      [](CapacityRow& r, double x) { r.tip = x; },
      [](CapacityRow& r, double x) { r.weight = x; },
      [](CapacityRow& r, double x) { r.nominal = x; },
      [](CapacityRow& r, double x) { r.design_shaft = x; },
      [](CapacityRow& r, double x) { r.design_tip = x; },
      [](CapacityRow& r, double x) { r.design = x; },
      [](CapacityRow& r, double x) { r.plug_length = x; },
      [](CapacityRow& r, double x) { r.internal_resistance = x; },
      [](CapacityRow& r, double x) { r.unit_shaft = x; },
  };
  const std::size_t n_capacity = std::size(capacity_fields);
  for (std::size_t k = 0; k < n_capacity; ++k)
    for (const auto& [first, later] : bad) {
      CapacityRow row;
      // These three are filled with finite numbers first, so they take part in the search
      // whichever field is spoilt afterwards.
      row.plug_length = 1.0;
      row.internal_resistance = 2.0;
      row.unit_shaft = 3.0;
      capacity_fields[k](row, first);
      // The last field has no later one; writing to it again would overwrite the number under
      // test. With twelve setters, k = 11 is skipped.
      if (k + 1 < n_capacity) capacity_fields[n_capacity - 1](row, later);
      // A finite row comes first, so the search has to move past it to reach the spoilt one.
      CapacityProfile profile{"API", {CapacityRow{}, row}};
      // The reference tree is made before take_json, so it does not depend on what that call
      // leaves in the profile.
      const Json tree = profile.to_json();
      base::RowArrays kept;
      const Json record = profile.take_json(kept);
      EXPECT_TRUE(same_name(tree, record, kept)) << "capacity field " << k;
    }

  using NodeSet = void (*)(NodeRow&, double);
  const NodeSet node_fields[] = {
      [](NodeRow& r, double x) { r.distance = x; }, [](NodeRow& r, double x) { r.depth = x; },
      [](NodeRow& r, double x) { r.movement = x; }, [](NodeRow& r, double x) { r.force = x; }};
  using ElementSet = void (*)(ElementRow&, double);
  const ElementSet element_fields[] = {[](ElementRow& r, double x) { r.distance = x; },
                                       [](ElementRow& r, double x) { r.depth = x; },
                                       [](ElementRow& r, double x) { r.movement = x; },
                                       [](ElementRow& r, double x) { r.soil_movement = x; },
                                       [](ElementRow& r, double x) { r.relative = x; },
                                       [](ElementRow& r, double x) { r.shaft_stress = x; },
                                       [](ElementRow& r, double x) { r.shaft_force = x; },
                                       [](ElementRow& r, double x) { r.weight = x; },
                                       [](ElementRow& r, double x) { r.strain = x; }};
  // Builds a small finite solution, lets the callback spoil it, and compares the name found in the
  // full tree with the one found through kept rows. Three nodes and two elements keep the usual
  // relation between the two.
  auto solution_case = [&](const std::function<void(Solution&)>& spoil, const std::string& what) {
    Solution s;
    s.details = true;
    s.nodes.resize(3);
    s.elements.resize(2);
    spoil(s);
    const Json tree = s.json();
    base::RowArrays kept;
    const Json record = s.take_json(kept);
    EXPECT_TRUE(same_name(tree, record, kept)) << what;
  };
  for (std::size_t k = 0; k < std::size(node_fields); ++k)
    for (const auto& [first, later] : bad)
      solution_case(
          [&](Solution& s) {
            node_fields[k](s.nodes[1], first);
            // The later number sits in the next node, so even the last field needs no exception
            // here, unlike the loops that spoil a single row.
            node_fields[std::size(node_fields) - 1](s.nodes[2], later);
            element_fields[0](s.elements[0], later);  // elements come after the nodes
          },
          "node field " + std::to_string(k));
  for (std::size_t k = 0; k < std::size(element_fields); ++k)
    for (const auto& [first, later] : bad)
      solution_case(
          [&](Solution& s) {
            // All nodes stay finite in this loop, so the search must pass through every node row
            // before it reaches the element.
            element_fields[k](s.elements[0], first);
            if (k + 1 < std::size(element_fields))
              element_fields[std::size(element_fields) - 1](s.elements[0], later);
          },
          "element field " + std::to_string(k));
}

}  // namespace
}  // namespace tarvex::engine
