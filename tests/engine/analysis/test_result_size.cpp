// The size of a result worked out before the analysis: close to what the
// record really holds, the refusal it gives when the memory is short, and a
// stop honoured in every phase of a run up to the record's tree.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/memory_budget.h"
#include "engine/analysis/analysis.h"
#include "engine/analysis/result_size.h"
#include "engine/profile/profile.h"
#include "model/examples.h"
#include "support/heap_in_use.h"
#include "support/many_loads.h"

namespace tarvex::engine {
namespace {

using base::Json;

constexpr std::uint64_t MB = std::uint64_t{1} << 20;
constexpr std::uint64_t GB = std::uint64_t{1} << 30;

Json driven_with(int cases, int increments) {
  Json p = model::example_project("driven");
  p["loads"] = tarvex::testing::many_loads(p["loads"], cases);
  p["solver"]["increments"] = increments;
  return p;
}

// The estimate and what the record holds lie within a factor of two of each
// other, kept as rows and read as a tree, for results that are load cases
// and for one that is capacity rows.
TEST(ResultSize, EstimateIsWithinAFactorOfTwoOfTheRecord) {
  Json capacity = model::example_project("driven");
  capacity["options"]["mode"] = "capacity";
  capacity["capacity"]["methods"] = Json::array({"API", "FHWA", "Revised Lambda"});
  capacity["capacity"]["increment"] = 0.0025;  // 8,001 rows each
  const Json projects[] = {driven_with(400, 300), driven_with(40, 3000), capacity};
  for (const Json& p : projects) {
    const ResultSize size = result_size(Profile(p));
    const std::uint64_t before = tarvex::testing::heap_in_use();
    const Result result = analyze(p);
    const std::uint64_t rows = tarvex::testing::heap_in_use() - before;
    const std::shared_ptr<const Json> tree = result.shared();
    const std::uint64_t both = tarvex::testing::heap_in_use() - before;
    EXPECT_GT(rows, 2 * MB) << "too small to tell: " << rows;
    EXPECT_LE(size.needed(ResultUse::rows), 2 * rows) << p["loads"].size();
    EXPECT_GE(size.needed(ResultUse::rows), rows / 2) << p["loads"].size();
    EXPECT_LE(size.needed(ResultUse::tree), 2 * both) << p["loads"].size();
    EXPECT_GE(size.needed(ResultUse::tree), both / 2) << p["loads"].size();
  }
}

TEST(ResultSize, CountsFollowTheMode) {
  Json p = driven_with(7, 100);
  p["capacity"]["methods"] = Json::array({"API", "FHWA"});
  p["capacity"]["increment"] = 0.5;  // 20 m of pile: 41 rows each
  const ResultSize combined = result_size(Profile(p));
  EXPECT_EQ(combined.load_cases, 7u);
  EXPECT_EQ(combined.tip_steps, 9u);
  EXPECT_EQ(combined.capacity_rows, 82u);
  EXPECT_GE(combined.nodes, 101u);  // the increments, with the joints and layer bottoms
  p["options"]["mode"] = "capacity";
  const ResultSize capacity = result_size(Profile(p));
  EXPECT_EQ(capacity.load_cases, 0u);
  EXPECT_EQ(capacity.nodes, 0u);
  EXPECT_EQ(capacity.capacity_rows, 82u);
  p["options"]["mode"] = "settlement";
  EXPECT_EQ(result_size(Profile(p)).capacity_rows, 0u);
}

// The sentence names the size, what makes it up and what to reduce.
TEST(ResultSize, RefusalNamesTheSizeAndWhatToReduce) {
  struct Case {
    const char* what;
    ResultSize size;
    ResultUse use;
    std::uint64_t available;
    const char* text;
  };
  auto sized = [](std::uint64_t cases, std::uint64_t steps, std::uint64_t nodes,
                  std::uint64_t capacity, std::uint64_t rows, std::uint64_t tree) {
    ResultSize s;
    s.load_cases = cases;
    s.tip_steps = steps;
    s.nodes = nodes;
    s.capacity_rows = capacity;
    s.row_bytes = rows;
    s.tree_bytes = tree;
    return s;
  };
  const Case cases[] = {
      {"the worst legal project in a session", sized(10000, 200, 10001, 90009, 11 * GB, 77 * GB),
       ResultUse::tree, 14 * GB,
       "This analysis would need about 99 GB (10,000 load cases and 200 tip-movement profiles "
       "of 10,001 nodes); the machine has 14 GB free. Use fewer load cases or pile increments."},
      {"the same kept as rows", sized(10000, 200, 10001, 90009, 11 * GB, 77 * GB), ResultUse::rows,
       9 * GB + GB / 2,
       "This analysis would need about 12 GB (10,000 load cases and 200 tip-movement profiles "
       "of 10,001 nodes); the machine has 9.5 GB free. Use fewer load cases or pile "
       "increments."},
      {"one load case, many profiles", sized(1, 200, 10001, 0, 210 * MB, 1500 * MB),
       ResultUse::tree, 800 * MB,
       "This analysis would need about 1.9 GB (1 load case and 200 tip-movement profiles of "
       "10,001 nodes); the machine has 800 MB free. Use fewer tip-movement profiles or pile "
       "increments."},
      {"load cases and profiles alike", sized(100, 100, 10001, 0, 210 * MB, 1500 * MB),
       ResultUse::tree, 800 * MB,
       "This analysis would need about 1.9 GB (100 load cases and 100 tip-movement profiles of "
       "10,001 nodes); the machine has 800 MB free. Use fewer load cases, tip-movement profiles "
       "or pile increments."},
      {"capacity alone", sized(0, 0, 0, 90009, 12 * MB, 57 * MB), ResultUse::tree, 30 * MB,
       "This analysis would need about 78 MB (90,009 capacity rows); the machine has 30 MB "
       "free. Use a larger capacity increment or fewer capacity methods."},
  };
  for (const Case& c : cases)
    EXPECT_EQ(oversized_text(c.size, c.use, c.available), c.text) << c.what;
  // A limit of this session (a control group, an address-space cap) is
  // named as such, not as the machine's free memory.
  const ResultSize capacity = sized(0, 0, 0, 90009, 12 * MB, 57 * MB);
  for (const base::MemoryBound bound :
       {base::MemoryBound::control_group, base::MemoryBound::address_space}) {
    EXPECT_EQ(oversized_text(capacity, ResultUse::tree, base::MemoryRoom{30 * MB, bound}),
              "This analysis would need about 78 MB (90,009 capacity rows); this session may use "
              "30 MB. Use a larger capacity increment or fewer capacity methods.");
  }
}

// Refused before any work: no progress, no cancel poll; the findings of a
// project that has some still come first.
TEST(ResultSize, AnalysisThatCannotFitIsRefusedAtOnce) {
  const base::AvailableMemoryOverride small(8 * MB);
  const Json p = driven_with(2000, 300);
  std::vector<std::string> progress;
  int polls = 0;
  const CancelFn cancel = [&polls] {
    ++polls;
    return false;
  };
  try {
    analyze(p, cancel, [&](const std::string& text) { progress.push_back(text); });
    ADD_FAILURE() << "analysed";
  } catch (const AnalysisError& e) {
    EXPECT_EQ(std::string(e.what()),
              oversized_text(result_size(Profile(p)), ResultUse::rows, 8 * MB));
    EXPECT_EQ(std::string(e.what()).rfind("This analysis would need about 7", 0), 0u) << e.what();
  }
  EXPECT_TRUE(progress.empty());
  EXPECT_EQ(polls, 0);

  Json broken = p;
  broken["materials"][0]["gamma"] = -1.0;
  try {
    analyze(broken);
    ADD_FAILURE() << "analysed";
  } catch (const AnalysisError& e) {
    EXPECT_STREQ(e.what(), "Soft clay: unit weight must be positive.");
  }
  // A tree needs more than the rows.
  const base::AvailableMemoryOverride roomy(result_size(Profile(p)).needed(ResultUse::rows) + MB);
  EXPECT_NO_THROW(analyze(p, {}, {}, memory_admission(ResultUse::rows)));
  EXPECT_THROW(analyze(p, {}, {}, memory_admission(ResultUse::tree)), AnalysisError);
}

// Every phase of a run, the building of its tree included, stops once a stop
// is asked: a cancel that turns true at each progress text in turn ends the
// work with AnalysisCancelled.
TEST(ResultSize, StopIsHonouredInEveryPhase) {
  Json p = driven_with(10, 200);
  p["capacity"]["methods"] = Json::array({"API", "FHWA"});
  std::vector<std::string> texts;
  const ProgressFn record = [&](const std::string& text) { texts.push_back(text); };
  const std::shared_ptr<const Json> whole = assembled(analyze(p, {}, record), {}, record);
  ASSERT_GT(texts.size(), 40u);
  EXPECT_EQ(texts.back(), "Assembling the results 100/100");
  // After the last text nothing is left to stop.
  for (std::size_t stop_at = 0; stop_at + 1 < texts.size(); ++stop_at) {
    std::size_t seen = 0;
    const ProgressFn count = [&](const std::string&) { ++seen; };
    const CancelFn cancel = [&] { return seen > stop_at; };
    EXPECT_THROW(assembled(analyze(p, cancel, count), cancel, count), AnalysisCancelled)
        << "after " << texts[stop_at];
    // Some texts follow each other without a poll between them.
    EXPECT_LE(seen, stop_at + 2) << "after " << texts[stop_at];
  }
}

TEST(ResultSize, AssemblingCountsUpAndAStoppedBuildCanBeDoneAgain) {
  const Result result = analyze(driven_with(200, 100));
  std::vector<std::string> texts;
  const ProgressFn record = [&](const std::string& text) { texts.push_back(text); };
  bool stop = false;
  const CancelFn cancel = [&] { return stop; };
  const ProgressFn stop_at_half = [&](const std::string& text) {
    record(text);
    stop = text == "Assembling the results 50/100";
  };
  EXPECT_THROW(assembled(result, cancel, stop_at_half), AnalysisCancelled);
  ASSERT_EQ(texts.size(), 51u);
  EXPECT_EQ(texts.front(), "Assembling the results");
  for (int k = 1; k <= 50; ++k)
    EXPECT_EQ(texts[std::size_t(k)], "Assembling the results " + std::to_string(k) + "/100");
  stop = false;
  texts.clear();
  const std::shared_ptr<const Json> tree = assembled(result, cancel, record);
  EXPECT_EQ(texts.size(), 101u);
  EXPECT_EQ(tree->at("cases").size(), 200u);
  EXPECT_EQ(tree->at("cases")[199].at("nodes").size(),
            result.outline().at("element_count").get<std::size_t>() + 1);
  // The same record every reader gets.
  EXPECT_EQ(tree.get(), &result.json());
}

}  // namespace
}  // namespace tarvex::engine
