// One project file into one summary row: every way a file fails, and what a
// finished analysis leaves in the row, in the file's own display units.
#include <algorithm>
#include <cmath>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/errors.h"
#include "base/numtext.h"
#include "batch_fixture.h"
#include "engine/analysis/analysis.h"
#include "model/project.h"
#include "script/batch.h"

namespace tarvex::testing {
namespace {

using script::run_one;
using script::SummaryRow;
using RunTexts = std::vector<std::string>;

// Expected for the paths whose suffix is refused. Those cases still write a valid project, so only
// the suffix can be the cause.
const std::string UNSUPPORTED = "Unsupported file (Tarvex projects: *.tvxp)";

// A cancel query that fails with failure instead of answering.
template <class Failure>
engine::CancelFn failing(std::string message) {
  // The message is captured by value because the query outlives this call. The return type must be
  // spelled out: the body never returns a value, so it would be deduced as void.
  return [message]() -> bool { throw Failure(message); };
}

// Everything of a row that no step sets on a failure keeps its start value.
void expect_untouched_after_status(const SummaryRow& row) {
  EXPECT_EQ(row.method, "");
  EXPECT_FALSE(row.nominal.has_value());
  EXPECT_FALSE(row.design.has_value());
  EXPECT_EQ(row.force_unit, "");
  EXPECT_FALSE(row.head_movement.has_value());
  EXPECT_EQ(row.movement_unit, "");
  EXPECT_EQ(row.cases, 0);
  // The time is measured, so only its sign can be checked.
  EXPECT_GE(row.seconds, 0.0);
}

// One file and the row it must end in. Without a project nothing is written, which is how the
// missing file is made. An empty cancel means that no query is given.
struct FailureCase {
  const char* name;
  std::string path;
  std::optional<Json> project;  // written to path when given
  engine::CancelFn cancel;
  std::string status;
  RunTexts notes;
};

class RunOne : public InScratchFolder {};

// The cases follow the stages of run_one: suffix, opening, input checks, analysis. The cancel
// query is first asked in the analysis, so a query that throws stands in for a failure there, and
// one that answers true cannot hide an input error.
TEST_F(RunOne, EveryFailureEndsInTheStatus) {
  const Json driven = example("driven");
  const std::string e_acute = "\xC3\xA9";
  std::string long_line;
  // 130 letters of two bytes each, 260 bytes in all. The dashes below take three bytes each, 600
  // in all, so a cut by characters or by bytes would show in the status.
  for (int i = 0; i < 130; ++i) long_line += e_acute;
  std::string dashes;
  for (int i = 0; i < 200; ++i) dashes += "\xE2\x80\x94";
  // A blank project's soil has its unit weights; its section no length yet.
  const RunTexts findings{"Section 1: length and modulus must be positive.",
                          "Section 1: dimensions must be positive."};

  // An AnalysisError puts its first line that is not blank in the status and all such lines in the
  // notes. Leading blanks are kept, hence the three spaces before "first line", and "?" stands in
  // when every line is blank. Other exceptions get a family name as prefix, only their first line,
  // and no notes: InputError gives ValueError, while std::out_of_range and NotFoundError both give
  // LookupError.
  const FailureCase cases[] = {
      {"backup suffix, never opened", "pile.tvxp.bak", driven, {}, UNSUPPORTED, {}},
      {"no suffix", "designs/pile", driven, {}, UNSUPPORTED, {}},
      {"a JSON file", "pile.json", driven, {}, UNSUPPORTED, {}},
      {"a name that is only a suffix", ".tvxp", driven, {}, UNSUPPORTED, {}},
      {"missing file",
       "gone/missing.tvxp",
       std::nullopt,
       {},
       "Cannot open: missing.tvxp could not be read: No such file or directory.",
       {}},
      {"findings stop before the analysis",
       "blank.tvxp",
       model::new_project(),
       {},
       "Input error: " + findings[0],
       findings},
      {"checks are not interruptible", "blank2.tvxp", model::new_project(), [] { return true; },
       "Input error: " + findings[0], findings},
      {"cancel answering true", "cancelled.tvxp", driven, [] { return true; }, "Cancelled", {}},
      {"analysis error after blank lines",
       "err.tvxp",
       driven,
       failing<AnalysisError>("\n   \n\t\n  first line\n\nsecond  "),
       "Analysis error:   first line",
       {"  first line", "second  "}},
      {"analysis error of blank lines only",
       "blank-err.tvxp",
       driven,
       failing<AnalysisError>("\n \n"),
       "Analysis error: ?",
       {}},
      // A status is never cut: the CSV holds it whole, the table marks its cut.
      {"a long analysis error kept whole",
       "long-err.tvxp",
       driven,
       failing<AnalysisError>(long_line),
       "Analysis error: " + long_line,
       {long_line}},
      {"a value error is no analysis error",
       "nan.tvxp",
       driven,
       failing<InputError>("Out of range float values are not JSON compliant: nan"),
       "ValueError: Out of range float values are not JSON compliant: nan",
       {}},
      {"a library failure by its family",
       "lookup.tvxp",
       driven,
       failing<std::out_of_range>("row 9"),
       "LookupError: row 9",
       {}},
      {"a long failure kept whole, its first line",
       "long-lookup.tvxp",
       driven,
       failing<NotFoundError>(dashes + "\nsecond line"),
       "LookupError: " + dashes,
       {}},
  };
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.project) put(c.path, *c.project);
    const SummaryRow row = run_one(c.path, c.cancel);
    EXPECT_EQ(row.path, c.path);
    // The path is kept as given, and the file is its last part: "gone/missing.tvxp" gives
    // "missing.tvxp".
    EXPECT_EQ(row.file, fs::path(c.path).filename().native());
    EXPECT_EQ(row.status, c.status);
    EXPECT_EQ(row.notes, c.notes);
    expect_untouched_after_status(row);
  }
}

TEST_F(RunOne, ProjectsThatDoNotOpen) {
  // A folder with the right suffix passes the suffix check, so it is the opening that fails.
  fs::create_directory("folder.tvxp");
  put_bytes("cut.tvxp", "{\"format\": \"tarvex-project\", ");
  // The line break in this content gives the status a chance to spill onto a second line, which is
  // checked below.
  put_bytes("text.tvxp", "just words\nand more");
  for (const char* path : {"folder.tvxp", "cut.tvxp", "text.tvxp"}) {
    SCOPED_TRACE(path);
    const SummaryRow row = run_one(path);
    // Searching backwards from position 0 can match only at the start, so this tests the prefix.
    // On a mismatch rfind gives npos.
    ASSERT_EQ(row.status.rfind("Cannot open: ", 0), 0u) << row.status;
    EXPECT_EQ(row.status.find('\n'), std::string::npos);
    // With the prefix already established, a different size means that a reason follows it.
    EXPECT_NE(row.status.size(), std::string("Cannot open: ").size());
    EXPECT_TRUE(row.notes.empty());
    expect_untouched_after_status(row);
  }
  EXPECT_EQ(run_one("folder.tvxp").status,
            "Cannot open: folder.tvxp could not be read: it is a folder, not a file.");
}

// The factors turn the units of the analysis results, kN and m, into the row's display units. A
// movement of 0.01 m becomes 10 mm with the factor 1000.
struct SuccessCase {
  const char* name;
  std::string path;
  Json project;
  engine::CancelFn cancel;
  const char* force_unit;
  const char* movement_unit;
  double force_factor;
  double movement_factor;
};

TEST_F(RunOne, FinishedAnalysesInDisplayUnits) {
  const SuccessCase cases[] = {
      {"SI, no cancel query", "driven.tvxp", example("driven"), {}, "kN", "mm", 1.0, 1000.0},
      {"US, upper-case suffix",
       "Pile.TVXP",
       example("driven", us_units),
       {},
       "kip",
       "in",
       0.2248089430997105,
       39.37007874015748},
      {"a cancel query that never stops", "drilled.tvxp", example("drilled"), [] { return false; },
       "kN", "mm", 1.0, 1000.0},
      {"capacity only", "cap.tvxp", example("driven", capacity_only), {}, "kN", "mm", 1.0, 1000.0},
      {"settlement only, US",
       "set.tvxp",
       example("downdrag",
               [](Json& p) {
                 settlement_only(p);
                 us_units(p);
               }),
       {},
       "kip",
       "in",
       0.2248089430997105,
       39.37007874015748},
  };
  for (const SuccessCase& c : cases) {
    SCOPED_TRACE(c.name);
    put(c.path, c.project);
    // The same project is analysed directly, and its results, times the factors, are the expected
    // values. The comparisons below are exact, so run_one must convert with the same factors and
    // must not round the capacities or movements.
    const engine::Result expected = engine::analyze(c.project);
    const Json& capacity = expected->at("capacity");
    const Json& loads = expected->at("cases");

    const SummaryRow row = run_one(c.path, c.cancel);
    EXPECT_EQ(row.status, "OK");
    EXPECT_EQ(row.force_unit, c.force_unit);
    EXPECT_EQ(row.movement_unit, c.movement_unit);
    // With settlement only there is no capacity profile, so the method and both capacities keep
    // their start values. The units are set all the same.
    if (capacity.empty()) {
      EXPECT_EQ(row.method, "");
      EXPECT_FALSE(row.nominal.has_value());
      EXPECT_FALSE(row.design.has_value());
    } else {
      // The examples' reference method is their first.
      const Json& tip = capacity.at(0).at("tip");
      EXPECT_EQ(row.method, c.project["capacity"]["reference"]);
      EXPECT_EQ(row.nominal, tip.at("nominal").get<double>() * c.force_factor);
      EXPECT_EQ(row.design, tip.at("design").get<double>() * c.force_factor);
    }
    // With capacity only, the head movement stays without a value instead of becoming 0.
    if (loads.empty()) {
      EXPECT_EQ(row.cases, 0);
      EXPECT_FALSE(row.head_movement.has_value());
    } else {
      // The row shows the largest magnitude, so the sign of a movement is lost: -0.02 and 0.01
      // give 0.02.
      double largest = 0.0;
      for (const Json& l : loads)
        largest = std::max(largest, std::abs(l.at("head_movement").get<double>()));
      EXPECT_EQ(row.cases, static_cast<long long>(loads.size()));
      EXPECT_EQ(row.head_movement, largest * c.movement_factor);
    }
    EXPECT_EQ(row.notes, expected->at("warnings").get<RunTexts>());
    EXPECT_GE(row.seconds, 0.0);
    // Rounding again to two decimals changes nothing only if the value was already rounded.
    EXPECT_EQ(row.seconds, base::round_to(row.seconds, 2));
  }
}

// A combined file whose settlement part finds no equilibrium fails its row,
// which shows the capacity kept, as a run does; settlement alone has none.
TEST_F(RunOne, AFailedSettlementPartKeepsTheCapacityInTheRow) {
  // The load is far above the 1912.84 kN that the message below names as the most the pile
  // reaches.
  const auto too_heavy = [](Json& p) { p["loads"][1]["load"] = 100000.0; };
  const Json combined = example("driven", too_heavy);
  put("heavy.tvxp", combined);
  Json capacity = combined;
  // Analysing the combined project would throw, so the expected capacity comes from a copy that
  // runs the capacity part alone.
  capacity["options"]["mode"] = "capacity";
  const engine::Result kept = engine::analyze(capacity);
  const Json& tip = kept->at("capacity").at(0).at("tip");
  const std::string failure =
      "No equilibrium found for head load 100000 kN on the first loading branch: the computed "
      "response of the pile reaches at most 1912.84 kN (tip movement 60 mm), so the load "
      "exceeds its axial resistance.";

  const SummaryRow row = run_one("heavy.tvxp", {});
  EXPECT_EQ(row.status, "Analysis error: " + failure);
  EXPECT_EQ(row.method, "API");
  EXPECT_EQ(row.nominal, tip.at("nominal").get<double>());
  EXPECT_EQ(row.design, tip.at("design").get<double>());
  EXPECT_EQ(row.force_unit, "kN");
  // The project has loads, but none counts as a case once the settlement part has failed.
  EXPECT_EQ(row.cases, 0);
  EXPECT_FALSE(row.head_movement.has_value());
  // Must stop the test here, because the next lines index the notes. Further notes may follow
  // these two.
  ASSERT_GE(row.notes.size(), 2u);
  EXPECT_EQ(row.notes[0], failure);
  EXPECT_EQ(row.notes[1], "The capacity results are kept; the load cases are not computed.");

  put("heavy-settlement.tvxp", example("driven", [&](Json& p) {
        too_heavy(p);
        settlement_only(p);
      }));
  const SummaryRow alone = run_one("heavy-settlement.tvxp", {});
  EXPECT_EQ(alone.status.rfind("Analysis error: No equilibrium found", 0), 0u) << alone.status;
  // Even the units are empty here, unlike the combined file above, which shows kN beside its kept
  // capacity.
  expect_untouched_after_status(alone);
}

TEST(SummarizeResult, ReferenceMethodOrTheFirstComputed) {
  Json project = example("driven", [](Json& p) {
    p["capacity"]["methods"] = Json::array({"API", "FHWA", "Revised Lambda"});
    p["capacity"]["reference"] = "FHWA";
  });
  // Analysed once. The loop then changes only the reference in the project, so the choice is made
  // by summarize_result and not by the analysis.
  const engine::Result result = engine::analyze(project);
  const Json& profiles = result->at("capacity");
  ASSERT_EQ(profiles.size(), 3u);
  struct Case {
    const char* reference;
    std::size_t profile;
  };
  // Profiles stand in the order of the methods, so FHWA is 1 and Revised Lambda 2. A method that
  // was not computed falls back to profile 0, and so does "fhwa", because names must match in
  // case.
  for (const Case c :
       {Case{"FHWA", 1}, Case{"Revised Lambda", 2}, Case{"Fugro", 0}, Case{"fhwa", 0}}) {
    SCOPED_TRACE(c.reference);
    project["capacity"]["reference"] = c.reference;
    // A fresh row for each reference, so nothing carries over from the last pass, and the status
    // "OK" can only come from summarize_result.
    SummaryRow row;
    script::summarize_result(row, project, result.json());
    const Json& chosen = profiles.at(c.profile);
    EXPECT_EQ(row.method, chosen.at("method"));
    EXPECT_EQ(row.nominal, chosen.at("tip").at("nominal").get<double>());
    EXPECT_EQ(row.design, chosen.at("tip").at("design").get<double>());
    EXPECT_EQ(row.status, "OK");
  }
}

}  // namespace
}  // namespace tarvex::testing
