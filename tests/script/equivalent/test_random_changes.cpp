// Random sequences of units, set, add, edit and delete lines on sessions of
// the three examples: after every accepted line, the equivalent commands of
// the change, when they claim to be exact, replay on the project before it
// to the project after it; a set of a number is always exact.
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model/examples.h"
#include "script/equivalent.h"
#include "script/session.h"

namespace tarvex::testing {
namespace {

using base::Json;
using script::EquivalentResult;
using script::Session;

// A path need not exist in each example or at each moment, since rows are added and deleted along
// the way. A refused set is skipped by the test and does no harm.
const std::vector<std::string> NUMBER_PATHS = {
    "sections.1.length",      "sections.1.diameter",   "water.depth",
    "capacity.safety_factor", "materials.1.gamma",     "materials.2.phi",
    "materials.1.bottom.phi", "layers.1.thickness",    "layers.2.thickness",
    "loads.1.load",           "loads.2.tip_movement",  "solver.increments",
    "pile.free_length",       "output_depths.1.depth", "settlement.1.depth"};
const std::vector<std::string> NUMBERS = {"0.9", "3.5",  "12.25", "18", "1e-3", "250.1",
                                          "7.4", "0.05", "1,5",   "45", "-2",   "19.7"};
// Several lines depend on others, such as the points of curve 1 on an earlier add of a curve, or
// layer 3 on an added layer. Drawn at random, they are refused when their row is missing, so the
// sequences reach the table changes by different routes.
const std::vector<std::string> OTHER_LINES = {
    "units US",
    "units SI",
    "set info.name Pier 7",
    "set info.notes \"a 'quoted' note\"",
    "set capacity.methods API,FHWA",
    "set capacity.methods API",
    "set options.mode settlement",
    "set options.mode combined",
    "set water.enabled true",
    "add loads name=Extra load=950.5",
    "add loads",
    "add materials name=Peat gamma=11.5",
    "add materials name=\"Soft clay\"",
    "add layers thickness=4.5 material=1",
    "add layers thickness=3.7 material=2",
    "add output_depths depth=6.5",
    "add output_depths depth=98.7",
    "add settlement depth=99.1 movement=3.7",
    "add settlement depth=1.9 movement=0.9",
    "add tip_points movement=0.9 resistance=120",
    "add shaft_curves name=Upper depth=3.5",
    "set shaft_curves.1.points 0,0; 3.7,25.5",
    "set materials.3.bottom.gamma 12.5",
    "edit loads 1 load=777.7 name=Main",
    "edit layers 1 material=2",
    "edit layers 2 material=1",
    "edit layers 3 material=3",
    "edit materials 1 name=\"Firm clay\"",
    "edit materials 3 name=\"Soft clay\"",
    "edit sections 1 diameter=457.2",
    "delete loads 1",
    "delete loads 2",
    "delete layers 1",
    "delete layers 3",
    "delete materials 3",
    "delete output_depths 1",
    "delete tip_points 1",
};

// Draws the command lines from one seeded generator, so a run can be repeated. The standard fixes
// the numbers of mt19937 but not how uniform_int_distribution uses them, so another standard
// library may draw other lines from the same seed.
class Lines {
 public:
  explicit Lines(unsigned seed) : random_(seed) {}

  // A line, and whether it sets a number.
  std::pair<std::string, bool> next() {
    // pick(3) gives 0, 1 or 2, so about one line in three sets a number. The flag returned with it
    // marks the lines whose answer must be exact.
    if (pick(3) == 0) return {"set " + any(NUMBER_PATHS) + " " + any(NUMBERS), true};
    return {any(OTHER_LINES), false};
  }

 private:
  // Gives 0 to n - 1 with both ends included. n must be at least 1, because 0 - 1 would wrap to
  // the largest size.
  std::size_t pick(std::size_t n) {
    return std::uniform_int_distribution<std::size_t>(0, n - 1)(random_);
  }
  // Returns a reference into the list, which must therefore outlive its use. The lists passed here
  // are constants of the file. An empty list would break the precondition of pick.
  const std::string& any(const std::vector<std::string>& words) {
    return words[pick(words.size())];
  }
  std::mt19937 random_;
};

// Replaying an exact answer on a session of before gives after.
void expect_replays(const Json& before, const Json& after, const EquivalentResult& got) {
  // An answer that is not exact makes no claim about its replay, so there is nothing to check. The
  // counters at the end of the test make sure that this way out is not taken too often.
  if (!got.exact) return;
  Session replay(before);
  for (const std::string& line : got.commands) {
    // In an exact answer each line must be accepted in turn. The ASSERT leaves just this helper,
    // and the caller goes on with its next step.
    const script::Reply r = replay.command(line);
    ASSERT_TRUE(r.ok) << line << ": " << r.text;
  }
  // Compared in normal form because rows added in the replay get ids of their own, which need not
  // match those in after.
  EXPECT_EQ(script::normal(replay.project()), script::normal(after))
      << ::testing::PrintToString(got.commands);
}

TEST(RandomChanges, ExactAnswersReplayAndNumberSetsAreExact) {
  // One generator serves all three examples, so the lines drawn for a later example depend on the
  // draws before it. Adding a step or a sequence changes what follows.
  Lines lines(20261218);
  std::size_t exact = 0;
  std::size_t number_sets = 0;
  for (const char* example : {"driven", "drilled", "downdrag"}) {
    for (int sequence = 0; sequence < 12; ++sequence) {
      Session s(model::example_project(example));
      // The twelve sequences mix the setups: odd ones use US units, and 2, 5, 8 and 11 use
      // elevations, so 5 and 11 have both. Converted and shifted values are where a number could
      // fail to come back exactly.
      if (sequence % 2 == 1) s.command("units US");
      if (sequence % 3 == 2) {
        s.command("set options.use_elevation true");
        s.command("set options.surface_elevation 101.3");
      }
      // Taken after the setup lines, so the units and elevation commands are not part of the
      // change compared at the end.
      const Json start = s.project();
      std::vector<std::string> trail;
      for (int step = 0; step < 14; ++step) {
        const auto [line, number] = lines.next();
        const Json before = s.project();
        const script::Reply r = s.command(line);
        // A refused line and one that changes nothing leave no change to describe. They are left
        // out of the trail too, which then lists the lines that led to a failure.
        if (!r.ok || r.text == "No change.") continue;
        trail.push_back(line);
        SCOPED_TRACE(std::string(example) + ": " + ::testing::PrintToString(trail));
        const EquivalentResult got = script::equivalent_commands(before, s.project());
        expect_replays(before, s.project(), got);
        if (got.exact) ++exact;
        if (number) {
          ++number_sets;
          // For a set of a number an inexact answer is a failure and not just a skipped replay.
          EXPECT_TRUE(got.exact) << ::testing::PrintToString(got.commands);
        }
      }
      SCOPED_TRACE(std::string(example) + " whole sequence: " + ::testing::PrintToString(trail));
      // The accepted lines of the sequence taken together as one change. This reaches mixtures
      // that single steps do not, such as a table with rows added, edited and deleted at once.
      expect_replays(start, s.project(), script::equivalent_commands(start, s.project()));
    }
  }
  // The property was seen at work, not passed by empty answers.
  EXPECT_GT(exact, 50u);
  // Of at most 3 x 12 x 14 = 504 steps, refused ones do not count. The bound fails if the lists of
  // lines change so that few number sets are accepted.
  EXPECT_GT(number_sets, 20u);
}

}  // namespace
}  // namespace tarvex::testing
