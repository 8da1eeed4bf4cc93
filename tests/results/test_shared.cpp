// A result table outlives the analysis that made it: it shares the record,
// so a view or a report worker may keep its tables after every other copy of
// the result is gone.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/analysis/analysis.h"
#include "model/examples.h"
#include "results/builder.h"

namespace tarvex::results {
namespace {

struct Shown {
  std::string key;
  std::string heading;
  TableCells cells;
};

std::vector<Shown> shown(const std::vector<ResultTable>& tables) {
  std::vector<Shown> out;
  for (const ResultTable& t : tables) out.push_back({t.key, t.heading("SI", "."), t.cells("SI")});
  return out;
}

TEST(SharedResult, TablesStayValidAfterEveryCopyOfTheResultIsGone) {
  for (const char* kind : {"driven", "downdrag"}) {
    SCOPED_TRACE(kind);
    std::vector<ResultTable> tables;
    std::vector<Shown> before;
    std::weak_ptr<const Json> record;
    {
      const engine::Result result = engine::analyze(model::example_project(kind));
      const engine::Result copy = result;
      ASSERT_EQ(&*copy, &*result);  // copies share one record
      tables = result_tables(copy, 50.0);
      before = shown(tables);
      record = result.shared();
    }
    // The tables alone keep the record.
    ASSERT_FALSE(record.expired());
    ASSERT_FALSE(tables.empty());
    // Fresh allocations would reuse a freed record's memory.
    std::vector<std::string> filler(4096, std::string(200, 'x'));
    const std::vector<Shown> after = shown(tables);
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < after.size(); ++i) {
      EXPECT_EQ(after[i].key, before[i].key);
      EXPECT_EQ(after[i].heading, before[i].heading);
      EXPECT_EQ(after[i].cells.headers, before[i].cells.headers) << after[i].key;
      EXPECT_EQ(after[i].cells.rows, before[i].cells.rows) << after[i].key;
    }
    // A table copied on alone keeps the record too.
    const ResultTable last = tables.back();
    tables.clear();
    EXPECT_FALSE(record.expired());
    EXPECT_EQ(last.cells("SI").rows, before.back().cells.rows);
  }
}

TEST(SharedResult, TablesOfARecordHeldElsewhereShareACopy) {
  auto held = std::make_unique<Json>(engine::analyze(model::example_project("driven")).json());
  std::vector<ResultTable> tables = result_tables(*held);
  const std::vector<Shown> before = shown(tables);
  for (const ResultTable& t : tables) EXPECT_NE(&t.rows(), &(*held)["cases"]);  // a copy
  held.reset();
  const std::vector<Shown> after = shown(tables);
  ASSERT_EQ(after.size(), before.size());
  for (std::size_t i = 0; i < after.size(); ++i)
    EXPECT_EQ(after[i].cells.rows, before[i].cells.rows) << after[i].key;
}

}  // namespace
}  // namespace tarvex::results
