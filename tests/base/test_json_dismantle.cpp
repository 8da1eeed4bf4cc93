// Dismantling JSON values: frees everything without allocating, which the
// library's own destructor cannot promise (it gathers the children into a new
// vector first).
#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "base/json.h"
#include "base/json_dismantle.h"
#include "support/failing_allocator.h"

namespace tarvex::base {
namespace {

using tarvex::testing::allocations_of;
using tarvex::testing::refusals_not_reported;

Json nested(int depth) {
  Json value = Json::array({1.5, "a text longer than the short-string buffer"});
  for (int i = 0; i < depth; ++i) value = Json::object({{"inner", std::move(value)}, {"n", i}});
  return value;
}

Json wide_record() {
  Json rows = Json::array();
  for (int i = 0; i < 500; ++i)
    rows.push_back(Json::object({{"depth", i * 0.5}, {"values", Json::array({i, i + 1, i + 2})}}));
  return Json::object({{"name", "record"}, {"rows", std::move(rows)}, {"empty", Json::object()}});
}

TEST(Dismantle, FreesEveryValueWithoutAllocating) {
  struct Case {
    const char* name;
    std::function<Json()> make;
    Json emptied;  // what the value is after dismantling
  };
  const Case cases[] = {
      {"null", [] { return Json(); }, Json()},
      {"number", [] { return Json(2.5); }, Json(2.5)},
      {"long text", [] { return Json(std::string(100, 'x')); }, Json(std::string(100, 'x'))},
      {"empty array", [] { return Json::array(); }, Json::array()},
      {"array of numbers",
       [] {
         return Json::array({1, 2.0, 3});
       },
       Json::array()},
      {"record of 500 rows", wide_record, Json::object()},
      {"nesting 500 deep", [] { return nested(500); }, Json::object()},
  };
  for (const auto& c : cases) {
    std::optional<Json> value = c.make();
    EXPECT_EQ(allocations_of([&] { dismantle(*value); }), 0) << c.name;
    EXPECT_EQ(*value, c.emptied) << c.name;
    EXPECT_EQ(allocations_of([&] { value.reset(); }), 0) << c.name;
  }
  // The reason for all this: the library's destructor allocates.
  std::optional<Json> value = wide_record();
  EXPECT_GT(allocations_of([&] { value.reset(); }), 0);
}

// Builds a record the way the result builders do: guarded locals, the array
// filled in place with room for every row.
Json guarded_record(int rows) {
  Json out = Json::object();
  const DismantleOnUnwind guard_out(out);
  out.get_ref<Json::object_t&>().reserve(2);
  Json& list = out["rows"] = Json::array();
  list.get_ref<Json::array_t&>().reserve(static_cast<std::size_t>(rows));
  for (int i = 0; i < rows; ++i) {
    Json row = Json::object();
    const DismantleOnUnwind guard_row(row);
    row["depth"] = i * 0.5;
    row["label"] = "row number " + std::to_string(i) + " of the record";
    list.push_back(std::move(row));
  }
  out["count"] = rows;
  return out;
}

TEST(DismantleOnUnwind, MemoryRunningOutAnywhereReachesTheCaller) {
  // Without the guards, unwinding from most of these points would end the
  // test program in std::terminate.
  auto build = [] {
    Json record = guarded_record(40);
    dismantle(record);
  };
  ASSERT_GT(allocations_of(build), 40);
  EXPECT_EQ(refusals_not_reported(build), std::vector<long>{});
}

TEST(DismantleOnUnwind, LeavesAReturnedValueWhole) {
  const Json record = guarded_record(3);
  ASSERT_EQ(record["rows"].size(), 3u);
  EXPECT_EQ(record["rows"][2]["label"], "row number 2 of the record");
  EXPECT_EQ(record["count"], 3);
}

}  // namespace
}  // namespace tarvex::base
