// Runs keep their caches to themselves: analyses of one project on two
// threads at once, and two runs over one shared profile, give what one
// thread alone gives, bit for bit.
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "../support/examples_fixed.h"
#include "base/json.h"
#include "engine/analysis/analysis.h"
#include "engine/capacity/results.h"
#include "engine/capacity/run.h"
#include "engine/profile/profile.h"
#include "engine/settlement/transfer.h"

namespace tarvex::engine {
namespace {

using base::Json;

// The driven example with every method, tip averaging and LRFD with factors
// per layer, so the grids, plug histories and shaft caches all fill.
Json every_method() {
  Json p = testing::fixed_example("driven");
  p["capacity"]["methods"] = Json::array(
      {"API", "USACE", "FHWA", "Revised Lambda", "User defined", "NGI", "ICP", "UWA", "Fugro"});
  p["capacity"]["reference"] = "API";
  p["capacity"]["tip_average"] = 1.5;
  p["capacity"]["design"] = "LRFD";
  p["capacity"]["increment"] = 0.5;
  for (Json& m : p["materials"]) {
    m["su_remolded"] = 10.0;
    m["user_shaft"] = 40.0;
    m["user_tip"] = 1500.0;
    m["rf_shaft"] = 0.6;
  }
  return p;
}

std::string record_text(const Result& result) {
  Json copy = result.json();
  copy.erase("created_utc");
  return base::write_export_line(copy);
}

TEST(Threads, TwoAnalysesAtOnceMatchOneAlone) {
  const Json project = every_method();
  const Result once = analyze(project);
  ASSERT_EQ(once->at("capacity").size(), 9u);
  const std::string alone = record_text(once);
  std::string first, second;
  std::thread a([&] { first = record_text(analyze(project)); });
  std::thread b([&] { second = record_text(analyze(project)); });
  a.join();
  b.join();
  EXPECT_EQ(first, alone);
  EXPECT_EQ(second, alone);
}

// The capacity profiles of every method and the t-z curves along the pile.
std::string run_text(const Profile& profile) {
  CapacityRun run(profile);
  Json out = Json::array();
  for (const CapacityProfile& c : capacity_results(run, profile.options.capacity.methods))
    out.push_back(c.to_json());
  Transfer transfer(run);
  for (int i = 0; i <= 20; ++i) out.push_back(transfer.shaft(profile.depth * i / 20).rows());
  out.push_back(transfer.tip().rows());
  return base::write_export_line(out);
}

TEST(Threads, TwoRunsOverOneProfileMatchOneAlone) {
  const Profile profile(every_method());
  const std::string alone = run_text(profile);
  std::string first, second;
  std::thread a([&] { first = run_text(profile); });
  std::thread b([&] { second = run_text(profile); });
  a.join();
  b.join();
  EXPECT_EQ(first, alone);
  EXPECT_EQ(second, alone);
}

// The first readers of a result's tree, on two threads at once, get one
// record, the text written from the kept rows; a holder of the shared record
// keeps it after the result is gone.
TEST(Threads, FirstReadersOnTwoThreadsShareOneRecord) {
  std::shared_ptr<const Json> held;
  std::string text;
  {
    const Result r = analyze(every_method());
    r.write_export_line([&](std::string_view piece) { text += piece; });
    const Json* first = nullptr;
    const Json* second = nullptr;
    std::thread a([&] { first = &r.json(); });
    std::thread b([&] { second = &r.json(); });
    a.join();
    b.join();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    held = r.shared();
    EXPECT_EQ(held.get(), first);
  }
  EXPECT_EQ(base::write_export_line(*held), text);
}

}  // namespace
}  // namespace tarvex::engine
