// The result records under memory exhaustion: wherever memory runs out while
// a record is built, std::bad_alloc reaches the caller. A destructor that
// allocated on the way would end the program instead (the failing allocator
// refuses everything once memory has run out).
#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <string>
#include <vector>

#include "base/json_dismantle.h"
#include "engine/capacity/results.h"
#include "engine/settlement/solver.h"
#include "support/failing_allocator.h"

namespace tarvex::engine {
namespace {

using tarvex::testing::refusals_not_reported;

// Fills a result with made-up numbers, since only its shape matters. With details there is one
// node more than elements, the last one closing the bottom element with the tip's load and
// movement.
Solution solution(bool details, int elements) {
  Solution s;
  s.head_load = 800.0;
  s.head_movement = 0.004;
  s.tip_load = 120.0;
  s.tip_movement = 0.002;
  s.details = details;
  for (int i = 0; i < elements; ++i) {
    s.nodes.push_back({i * 0.5, i * 0.5, 0.004 - i * 1e-5, 800.0 - i});
    s.elements.push_back(
        {i * 0.5 + 0.25, i * 0.5 + 0.25, 0.004, 0.001, 0.003, 20.0, 3.1, 0.5, 1e-5});
  }
  if (details) s.nodes.push_back({elements * 0.5, elements * 0.5, 0.002, 120.0});
  s.neutral_depths = {3.5, 7.25};
  s.iterations = 12;
  return s;
}

// The assignment through the base reference copies the solution part and leaves the case's own
// fields to be set below. The long name does not fit a string's internal buffer, so copying it
// needs the heap and adds a place where memory can run out.
CaseRecord load_case(int elements) {
  CaseRecord c;
  static_cast<Solution&>(c) = solution(true, elements);
  c.name = "A load case with a name longer than a short text";
  c.control = "Head load";
  c.target = 800.0;
  c.control_error = 1e-9;
  return c;
}

CapacityProfile capacity_profile(int rows) {
  CapacityProfile p{"Revised Lambda", {}};
  for (int i = 1; i <= rows; ++i) {
    CapacityRow r;
    r.distance = r.depth = i * 0.5;
    r.shaft = r.nominal = r.design = 10.0 * i;
    r.unit_shaft = 12.5;
    p.rows.push_back(r);
  }
  return p;
}

TEST(ResultRecords, MemoryRunningOutAnywhereReachesTheCaller) {
  struct Case {
    const char* name;
    std::function<Json()> build;
  };
  // The sources are built here, while memory is still available. The lambdas hold references to
  // them, so only the conversion to JSON meets the refusals.
  const Solution summary = solution(false, 0);
  const Solution detailed = solution(true, 60);
  const CaseRecord with_rows = load_case(60);
  const CapacityProfile capacity = capacity_profile(80);
  const Case cases[] = {
      {"summary solution", [&] { return summary.json(); }},
      {"solution with node and element rows", [&] { return detailed.json(); }},
      {"load case", [&] { return with_rows.json(); }},
      {"capacity profile", [&] { return capacity.to_json(); }},
  };
  for (const auto& c : cases) {
    // Taking the record apart belongs to the tested step, because an allocation made during
    // clean-up can fail as well.
    auto build = [&] {
      Json record = c.build();
      base::dismantle(record);
    };
    // An empty list means that no refused allocation went unreported.
    EXPECT_EQ(refusals_not_reported(build), std::vector<long>{}) << c.name;
  }
}

}  // namespace
}  // namespace tarvex::engine
