// Files analysed side by side share the memory there is: one that does not
// fit beside the others waits for them, and only one that cannot fit alone is
// refused, with its size, in its status.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/memory_budget.h"
#include "batch_fixture.h"
#include "engine/analysis/result_size.h"
#include "engine/profile/profile.h"
#include "script/batch.h"
#include "support/many_loads.h"

namespace tarvex::testing {
namespace {

using script::SummaryRow;

Json with_cases(int cases) {
  return example("driven", [cases](Json& p) { p["loads"] = many_loads(p["loads"], cases); });
}

std::uint64_t rows_of(const Json& project) {
  return engine::result_size(engine::Profile(project)).needed(engine::ResultUse::rows);
}

using BatchMemory = InScratchFolder;

TEST_F(BatchMemory, FilesThatFitAloneAllRunAndOneTooLargeIsRefused) {
  const Json fits = with_cases(1000);
  const Json too_large = with_cases(4000);
  std::vector<std::string> paths;
  for (int i = 0; i < 4; ++i) {
    paths.push_back("fits-" + std::to_string(i) + ".tvxp");
    put(paths.back(), fits);
  }
  put("large.tvxp", too_large);
  paths.insert(paths.begin() + 2, "large.tvxp");
  // Room for one file that fits and a half: never two at once.
  const std::uint64_t room = rows_of(fits) * 3 / 2;
  ASSERT_GT(rows_of(too_large), room);
  const base::AvailableMemoryOverride machine(room);

  const std::vector<SummaryRow> rows = script::run_many(paths, 4);
  ASSERT_EQ(rows.size(), 5u);
  for (const SummaryRow& row : rows) {
    SCOPED_TRACE(row.file);
    if (row.file == "large.tvxp") {
      EXPECT_EQ(row.status,
                "Analysis error: " +
                    engine::oversized_text(engine::result_size(engine::Profile(too_large)),
                                           engine::ResultUse::rows, room));
      EXPECT_EQ(row.cases, 0);
    } else {
      EXPECT_EQ(row.status, script::STATUS_OK);
      EXPECT_EQ(row.cases, 1000);
    }
  }
  // Alone, as the window's batch runs its files, the same refusal.
  EXPECT_EQ(script::run_one("large.tvxp").status, rows[2].status);
  EXPECT_EQ(script::run_one("fits-0.tvxp").status, script::STATUS_OK);
}

}  // namespace
}  // namespace tarvex::testing
