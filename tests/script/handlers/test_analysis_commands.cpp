// The analysis commands: check, run and results on the driven example and
// its variants (capacity only, settlement only, US units, warnings, a load
// case without a name), and what each keeps or leaves in the session.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <limits>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "base/errors.h"
#include "base/memory_budget.h"
#include "engine/analysis/analysis.h"
#include "handlers_fixture.h"
#include "model/examples.h"
#include "script/values.h"
#include "support/many_loads.h"

namespace tarvex::testing {
namespace {

// The answer to results and summary in a session without a result, whatever words follow.
const std::string NO_RESULTS = "No results: run the analysis first (run).";
// An unknown sub-word is answered with this line alone, while surplus words get a sentence of
// their own with the same line after "Usage: ".
const std::string RESULTS_USAGE = "results [summary|capacity|cases|profile [method]]";
// Comes with ok true: asking a capacity run for its load cases is an empty listing and not an
// error.
const std::string NO_SUCH = "This analysis mode has no such results.";

// The last column is padded to its heading too, so lines can end in blanks and these must stay.
// The numbers have six significant digits: 1378.68 + 565.487 - 0 = 1944.167 is shown as 1944.17.
const std::string SI_CAPACITY =
    "Capacity at the toe [kN]\n"
    "#  method  depth  shaft    tip      weight  nominal  design \n"
    "1  API     20     1378.68  565.487  0       1944.17  1944.17";
const std::string SI_CASES =
    "Load cases [kN, mm]\n"
    "#  name     head_load  head_movement  tip_load  tip_movement  max_force\n"
    "1  Service  800        2.30611        124.092   1.05333       800      \n"
    "2  Test     1200       3.60757        152.551   1.72192       1200     ";
// The same result as the two SI tables, converted for display: 20 m is 65.6168 ft, and 1944.17 kN
// is 437.067 kip.
const std::string US_RESULTS =
    "Capacity at the toe [kip]\n"
    "#  method  depth    shaft   tip      weight  nominal  design \n"
    "1  API     65.6168  309.94  127.126  0       437.067  437.067\n"
    "Load cases [kip, in]\n"
    "#  name     head_load  head_movement  tip_load  tip_movement  max_force\n"
    "1  Service  179.847    0.0907917      27.897    0.0414696     179.847  \n"
    "2  Test     269.771    0.14203        34.2949   0.0677922     269.771  ";

const std::string SIGNED_NOTE =
    "Note: Signed loading: the uplift shaft factor (0.8) is not applied; t-z curves are "
    "symmetric in tension and compression. Choose Uplift to apply it.";
// Holds a strength limit with its unit, so the text depends on the display units: 38.3042 kPa here
// is 0.8 ksf in the US wording.
const std::string FHWA_NOTE =
    "Note: FHWA coefficients left at 0 use the charts of the method (Nordlund, Thurman, "
    "Meyerhof, Tomlinson); each clay stratum uses Tomlinson graph A below sand, B when its top "
    "is soft (su < 38.3042 kPa), otherwise C, unless chosen per layer.";
// The same note in the display units of a US project.
const std::string FHWA_NOTE_US =
    "Note: FHWA coefficients left at 0 use the charts of the method (Nordlund, Thurman, "
    "Meyerhof, Tomlinson); each clay stratum uses Tomlinson graph A below sand, B when its top "
    "is soft (su < 0.8 ksf), otherwise C, unless chosen per layer.";
// Holds no quantity with a unit, so the same text is expected for SI and US projects.
const std::string LAMBDA_NOTE =
    "Note: Revised Lambda: more than 25% of the embedded profile is not clay, outside its "
    "recommended application.";

// The driven example after edit.
Json driven(const std::function<void(Json&)>& edit = {}) {
  // An edit may be left out or be a null function pointer, as in the Combined case. Both give an
  // empty std::function, which the test below skips; calling it would throw.
  Json p = model::example_project("driven");
  if (edit) edit(p);
  return p;
}

void capacity_only(Json& p) { p["options"]["mode"] = "capacity"; }
void settlement_only(Json& p) { p["options"]["mode"] = "settlement"; }
// Sets the mode together with the direction, because a Signed project in the example's combined
// mode is refused by the run.
void signed_settlement(Json& p) {
  p["options"]["mode"] = "settlement";
  p["loading"]["direction"] = "Signed";
}
void us_units(Json& p) { p["options"]["units"] = "US"; }
void three_methods(Json& p) {
  p["capacity"]["methods"] = Json::array({"API", "FHWA", "Revised Lambda"});
}
void three_methods_us(Json& p) {
  three_methods(p);
  us_units(p);
}
// An empty name is accepted by the run. The cases that use it check how the listings leave its
// place blank.
void first_case_unnamed(Json& p) { p["loads"][0]["name"] = ""; }

using CheckCommand = HandlerTest;

TEST_F(CheckCommand, CompleteInput) {
  const Reply r = line("check");
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.text, "The input is complete: no findings.");
  // An empty list, not null: a check without findings still answers with data, whereas a refused
  // line has null there.
  EXPECT_EQ(r.data, Json::array());
  expect_lines(s_, {{"check extra", false, "check takes no words. Usage: check"},
                    {"check x=1", false, "check takes no words. Usage: check"}});
}

// Findings are what the command was asked for, so ok stays true. The same findings make the run
// command fail.
TEST_F(CheckCommand, FindingsAreASuccessfulListing) {
  ASSERT_TRUE(line("new blank").ok);
  // Taken after new blank, so it shows that check itself leaves the session as it was.
  const State before(s_);
  const Reply r = line("check");
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.text,
            "[sections] Section 1: length and modulus must be positive.\n"
            "[sections] Section 1: dimensions must be positive.");
  // The text is made of the same records: the step in square brackets, then the message, one
  // finding a line.
  EXPECT_EQ(r.data, Json::parse(R"([
      {"step": "sections", "message": "Section 1: length and modulus must be positive."},
      {"step": "sections", "message": "Section 1: dimensions must be positive."}])"));
  before.expect_held_by(s_);
}

// The edit is a plain function pointer, null for the unchanged example, and driven turns it into a
// std::function.
struct RunCase {
  const char* what;
  void (*edit)(Json&);
  std::string text;
  // Without this, GoogleTest would print a parameter as raw bytes; with it, a failure shows the
  // name of the case.
  friend void PrintTo(const RunCase& c, std::ostream* os) { *os << c.what; }
};

// Serves both TEST_P and TEST_F. GetParam is valid just in the parameterised test; the TEST_F
// tests of this fixture have no parameter and must not call it.
class RunCommand : public HandlerTest, public ::testing::WithParamInterface<RunCase> {};

TEST_P(RunCommand, DigestOfTheNewResult) {
  // A session of its own, since the fixture's session holds the unchanged example.
  Session s(driven(GetParam().edit));
  const Reply r = s.run_line("run");
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.text, GetParam().text);
  ASSERT_NE(s.result(), nullptr);
  // The data of the reply is the summary as the session gives it afterwards, in the display units
  // of the project.
  EXPECT_EQ(r.data, s.summary());
  // Extra words are refused, not dropped; the result stays.
  const std::shared_ptr<const Json> first = s.result();
  const Reply again = s.run_line("run now");
  EXPECT_FALSE(again.ok);
  EXPECT_EQ(again.text, "run takes no words. Usage: run");
  // Compares pointers, not contents: the same object means that the refused line neither ran the
  // analysis again nor replaced the result.
  EXPECT_EQ(s.result(), first);
}

// The last argument makes the test names from the case names, which must therefore be unique and
// consist of letters and digits, without blanks.
INSTANTIATE_TEST_SUITE_P(
    Modes, RunCommand,
    ::testing::Values(
        RunCase{"Combined", nullptr,
                "Analysis complete.\n"
                "capacity at the toe (kN): API nominal 1944.17, design 1944.17\n"
                "load cases (kN, mm): Service 800 -> 2.30611; Test 1200 -> 3.60757"},
        RunCase{"CombinedUS", us_units,
                "Analysis complete.\n"
                "capacity at the toe (kip): API nominal 437.067, design 437.067\n"
                "load cases (kip, in): Service 179.847 -> 0.0907917; Test 269.771 -> 0.14203"},
        RunCase{"CapacityOnly", capacity_only,
                "Analysis complete.\n"
                "capacity at the toe (kN): API nominal 1944.17, design 1944.17"},
        RunCase{"SettlementOnly", settlement_only,
                "Analysis complete.\n"
                "load cases (kN, mm): Service 800 -> 1.56499; Test 1200 -> 2.43189"},
        RunCase{"SettlementWithWarning", signed_settlement,
                "Analysis complete.\n"
                "load cases (kN, mm): Service 800 -> 1.56499; Test 1200 -> 2.43189\n" +
                    SIGNED_NOTE},
        RunCase{"MethodsWithWarnings", three_methods,
                "Analysis complete.\n"
                "capacity at the toe (kN): API nominal 1944.17, design 1944.17; FHWA nominal "
                "2208.5, design 2208.5; Revised Lambda nominal 2170.46, design 2170.46\n"
                "load cases (kN, mm): Service 800 -> 2.30611; Test 1200 -> 3.60757\n" +
                    FHWA_NOTE + "\n" + LAMBDA_NOTE},
        // Notes speak the project's units, as the window's results page does.
        RunCase{"MethodsWithWarningsUS", three_methods_us,
                "Analysis complete.\n"
                "capacity at the toe (kip): API nominal 437.067, design 437.067; FHWA nominal "
                "496.491, design 496.491; Revised Lambda nominal 487.939, design 487.939\n"
                "load cases (kip, in): Service 179.847 -> 0.0907917; Test 269.771 -> 0.14203\n" +
                    FHWA_NOTE_US + "\n" + LAMBDA_NOTE},
        // The empty name still takes its blank before the head load.
        RunCase{"UnnamedLoadCase", first_case_unnamed,
                "Analysis complete.\n"
                "capacity at the toe (kN): API nominal 1944.17, design 1944.17\n"
                "load cases (kN, mm):  800 -> 2.30611; Test 1200 -> 3.60757"}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(RunCommand, ARefusedProjectKeepsTheEarlierResult) {
  // A stand-alone record and not a real result. It just has to be recognised again as the one the
  // session held before the refused run.
  const std::shared_ptr<const Json> earlier = std::make_shared<const Json>(Json{{"capacity", 1}});
  const struct {
    const char* what;
    Json project;
    std::string text;
  } cases[] = {
      {"findings", model::new_project(),
       "Section 1: length and modulus must be positive.\n"
       "Section 1: dimensions must be positive."},
      {"the engine's own check", driven([](Json& p) { p["loading"]["direction"] = "Signed"; }),
       "Signed loading is available in Settlement mode; choose Compression or Uplift for "
       "capacity (Capacity Methods, Design factors)."},
  };
  // Two stages can refuse. The blank project is stopped by its findings, and the Signed one by the
  // engine, because the example is in combined mode. Both must leave the session unchanged.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Session s(c.project);
    s.set_result(earlier);
    // Taken after set_result, so the earlier result belongs to the state that must survive.
    const State before(s);
    const Reply r = s.run_line("run");
    EXPECT_FALSE(r.ok);
    // The findings come without the "[sections]" prefix that the check command puts before them.
    EXPECT_EQ(r.text, c.text);  // the engine's text, without a kind
    EXPECT_TRUE(r.data.is_null());
    before.expect_held_by(s);
  }
}

// A combined run whose settlement part finds no equilibrium keeps and shows
// the capacity it computed, names the failure, and still fails; a capacity
// that fails too, or a project with findings, keeps the earlier result.
TEST_F(RunCommand, AFailedSettlementPartKeepsTheCapacity) {
  // The whole sentence is fixed because it appears in three places: the reply of run,
  // settlement_failure and the note under results.
  const std::string failure =
      "No equilibrium found for head load 100000 kN on the first loading branch: the computed "
      "response of the pile reaches at most 1912.84 kN (tip movement 60 mm), so the load "
      "exceeds its axial resistance.";
  // The second load is raised to 100000 kN, far above the 1912.84 kN the pile can reach, while the
  // capacity does not depend on it. Just the settlement part can fail.
  Session s(driven([](Json& p) { p["loads"][1]["load"] = 100000.0; }));
  const Reply r = s.run_line("run");
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.text, failure +
                        "\nThe capacity results are kept (results capacity); the load cases "
                        "are not computed.\ncapacity at the toe (kN): API nominal 1944.17, "
                        "design 1944.17");
  EXPECT_EQ(s.settlement_failure(), failure);
  ASSERT_TRUE(s.result());
  // An empty list and not a missing key, so code that reads the cases of a kept result finds none
  // and needs no special path.
  EXPECT_EQ((*s.result())["cases"], Json::array());
  // The kept result answers the project as it stands: its mode too.
  EXPECT_EQ((*s.result())["settings"]["mode"], "combined");
  // The kept result names the failure.
  const Reply results = s.run_line("results");
  // The run failed, but listing what was kept succeeds, with the failure added as a note so that
  // the absent load cases are explained.
  EXPECT_TRUE(results.ok);
  EXPECT_EQ(results.text, SI_CAPACITY + "\nNote: The settlement part failed: " + failure +
                              " The capacity results are kept; the load cases are not computed.");
  EXPECT_TRUE(s.run_line("table capacity-summary").ok);
  // A settlement-only analysis has no capacity to keep.
  Session settlement(driven([](Json& p) {
    p["loads"][1]["load"] = 100000.0;
    p["options"]["mode"] = "settlement";
  }));
  const Reply alone = settlement.run_line("run");
  EXPECT_FALSE(alone.ok);
  // rfind with position 0 can match just at the start, so this tests the beginning of the text and
  // leaves the rest open.
  EXPECT_EQ(alone.text.rfind("No equilibrium found for head load 100000 kN", 0), 0u) << alone.text;
  // The promise that capacity results are kept must not appear, because this mode has computed
  // none.
  EXPECT_EQ(alone.text.find("capacity"), std::string::npos) << alone.text;
  EXPECT_FALSE(settlement.result());
  EXPECT_TRUE(settlement.settlement_failure().empty());
  // The next run that succeeds forgets the failure.
  ASSERT_TRUE(s.run_line("edit loads 2 load=1200").ok);
  EXPECT_TRUE(s.run_line("run").ok);
  EXPECT_TRUE(s.settlement_failure().empty());
}

// The resident size of this process in bytes.
std::size_t resident_bytes() {
  std::ifstream statm("/proc/self/statm");
  std::size_t pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

// Dropping a large result (new, open, a change) gives its memory back to
// the system: a session kept its peak size after new before.
TEST_F(RunCommand, ADroppedResultGivesItsMemoryBack) {
  Session s(driven([](Json& p) { p["loads"] = many_loads(p["loads"], 3000); }));
  // Measured with the session already made, so that the growth up to the peak belongs to the run.
  const std::size_t before = resident_bytes();
  ASSERT_TRUE(s.run_line("run").ok);
  const std::size_t peak = resident_bytes();
  // A precondition of the test: if the run held little memory, the comparison at the end would say
  // nothing.
  ASSERT_GT(peak, before + 100'000'000) << "the run should hold a few hundred MB";
  ASSERT_TRUE(s.run_line("new").ok);
  // Freed beside the session: wait for it, within reason.
  std::size_t now = resident_bytes();
  // Polls at most 300 times, 100 ms apart, about 30 seconds in all. The bound lets a quarter of
  // the growth remain: from 50 MB before and 350 MB at the peak, it is 50 + 300 / 4 = 125 MB.
  for (int i = 0; i < 300 && now > before + (peak - before) / 4; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    now = resident_bytes();
  }
  // Uses the same bound as the loop, so this fails just when the waiting ended without reaching
  // it.
  EXPECT_LE(now, before + (peak - before) / 4)
      << "before " << before << ", peak " << peak << ", after new " << now;
}

// The size of this process's address space in bytes.
std::size_t address_space_bytes() {
  std::ifstream statm("/proc/self/statm");
  std::size_t pages = 0;
  statm >> pages;
  return pages * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

// The memory estimate errs high: a session whose address space is capped at
// 1.05 times the estimate above what it holds finishes the run (an
// allocation past the cap would fail inside it), and one capped below the
// estimate is refused with a sentence naming this session's limit, not the
// machine's free memory. Run in a child process, whose cap ends with it.
TEST_F(RunCommand, ASessionGivenTheEstimateFinishesItsRun) {
  const Json project = driven([](Json& p) { p["loads"] = many_loads(p["loads"], 3000); });
  // The estimate for the result kept as a tree, in bytes. It is computed in the parent, before the
  // limit exists.
  const std::uint64_t needed =
      engine::result_size(engine::Profile(project)).needed(engine::ResultUse::tree);
  // The two shares lie on either side of the estimate: with 1.05 the run must end well, exit code
  // 0, and with 0.8 it must be refused for the session's limit, exit code 3.
  const struct {
    double share;  // of the estimate, on top of what the process holds
    int exit_code;
  } cases[] = {{1.05, 0}, {0.8, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.share);
    // The limit cannot be taken back by an ordinary process once the hard value is lowered, so it
    // is set in a child. The parent keeps its memory for the other tests.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // Stays 4 when an exception leaves the block below, so memory running out there is told
      // apart from a refusal, 3, a limit that could not be set, 5, and another failed reply, 6.
      int code = 4;  // out of memory inside the run
      try {
        Session s(project);
        // Measured after the session is made. What the process already holds is then added in
        // full, and the share applies to the estimate alone.
        const auto cap = static_cast<rlim_t>(address_space_bytes() +
                                             static_cast<std::size_t>(c.share * double(needed)));
        // Soft and hard limit are equal, so nothing in the child can raise the soft one again.
        const rlimit limit{cap, cap};
        if (setrlimit(RLIMIT_AS, &limit) != 0) _exit(5);
        const Reply r = s.run_line("run");
        code = r.ok ? 0
               : r.text.find("; this session may use ") != std::string::npos ? 3
                                                                             : 6;
      } catch (...) {
      }
      // Ends the child at once. Returning would let it carry on with the remaining tests as a
      // second copy, and a normal exit would run the exit handlers and flush the output buffers
      // inherited from the parent.
      _exit(code);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // A child ended by a signal has no exit code, so this comes before the code is read and shows
    // the raw status.
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), c.exit_code);
  }
}

// A run of many load cases names the first ten and says how to list the
// others; the listings still show every case.
TEST_F(RunCommand, ManyLoadCasesNameTheFirstTen) {
  // Ten is the last number listed in full and eleven the first that is cut. 1234 leaves 1234 - 10
  // = 1,224, which checks the thousands separator too.
  const struct {
    int cases;
    std::string tail;
  } counts[] = {
      {10, ""},
      {11, "; and 1 more (results cases or table cases lists them all)"},
      {1234, "; and 1,224 more (results cases or table cases lists them all)"},
  };
  for (const auto& c : counts) {
    SCOPED_TRACE(c.cases);
    Json p = driven();
    p["loads"] = many_loads(p["loads"], c.cases);
    Session s(p);
    const Reply r = s.run_line("run");
    ASSERT_TRUE(r.ok) << r.text;
    // The session's own summary keeps all cases; just the reply of run is shortened.
    const Json all = s.summary().at("cases");
    ASSERT_EQ(all.size(), std::size_t(c.cases));
    std::string items;
    // Builds the expected text from the summary with the number format of the commands. The fixed
    // ten needs at least ten cases, which the three counts give.
    for (std::size_t i = 0; i < 10; ++i) {
      items += (i == 0 ? "" : "; ") + all[i]["name"].get<std::string>() + " " +
               script::num(all[i]["head_load"]) + " -> " + script::num(all[i]["head_movement"]);
    }
    EXPECT_EQ(r.text,
              "Analysis complete.\n"
              "capacity at the toe (kN): API nominal 1944.17, design 1944.17\n"
              "load cases (kN, mm): " +
                  items + c.tail);
    Json expected = s.summary();
    // The data is cut at the same place as the text. With ten cases the range is empty and nothing
    // is erased, and more_cases is left out instead of being 0.
    expected["cases"].erase(expected["cases"].begin() + 10, expected["cases"].end());
    if (c.cases > 10) expected["more_cases"] = c.cases - 10;
    EXPECT_EQ(r.data, expected);
    const Reply listed = s.run_line("results cases");
    // Looks for the row of the last case. Its number is the widest of the column, so exactly two
    // blanks follow it. The line break before and the blank after keep a part of another number
    // from matching.
    EXPECT_NE(listed.text.find("\n" + std::to_string(c.cases) + "  Case " +
                               std::to_string(c.cases) + " "),
              std::string::npos);
    EXPECT_EQ(listed.data["cases"].size(), std::size_t(c.cases));
  }
}

// A result that cannot fit in the memory there is refused at once with its
// size; the project, its unsaved change and the earlier result stay.
TEST_F(RunCommand, AResultThatCannotFitIsRefusedAtOnce) {
  Json p = driven();
  p["loads"] = many_loads(p["loads"], 3000);
  Session s(p);
  // Gives the session an unsaved change before the state is taken, so that the refused run can be
  // seen to keep it.
  ASSERT_TRUE(s.run_line("set info.name Pier 7").ok);
  const std::shared_ptr<const Json> earlier = std::make_shared<const Json>(Json{{"capacity", 1}});
  s.set_result(earlier);
  const State before(s);
  // Replaces the figure for available memory with 20 << 20 bytes, the 20 MB of the message, so the
  // refusal does not depend on the machine. It is a named object because a temporary would end
  // with its own statement, before the run.
  const base::AvailableMemoryOverride small(20 << 20);
  const Reply r = s.run_line("run");
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.text,
            "This analysis would need about 284 MB (3,000 load cases and 9 tip-movement profiles "
            "of 101 nodes); the machine has 20 MB free. Use fewer load cases or pile increments.");
  before.expect_held_by(s);
  EXPECT_TRUE(s.has_unsaved_changes());
}

// A session whose analysis ends with a NaN in its record, as the engine
// refuses such a record.
class NanSession : public Session {
 public:
  std::shared_ptr<const Json> run() override {
    Json record = {
        {"cases", Json::array({{{"head_load", std::numeric_limits<double>::quiet_NaN()}}})}};
    // Expected to throw. The two lines after it are reached just when the NaN was let through, and
    // then they fail the test.
    engine::refuse_non_finite(record);
    ADD_FAILURE() << "the record was taken";
    return nullptr;
  }
};

TEST_F(RunCommand, ANonFiniteResultIsTheEnginesValueError) {
  NanSession s;
  const Reply r = s.run_line("run");
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.text, "Out of range float values are not JSON compliant: nan");
  // The failure comes before a result is handed back, so a session that had none still has none.
  EXPECT_EQ(s.result(), nullptr);
}

using ResultsCommand = HandlerTest;

// The lack of a result is reported before the words are looked at: "results foo" gets this
// sentence here, and the usage line once a result exists.
TEST_F(ResultsCommand, NeedsAResultWhateverTheWord) {
  for (const char* l : {"results", "summary", "results foo", "results cases", "results profile",
                        "results capacity_profile API", "summary capacity"}) {
    SCOPED_TRACE(l);
    const Reply r = line(l);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.text, NO_RESULTS);
  }
}

TEST_F(ResultsCommand, SubWordsInAnyCase) {
  // One run serves all the lines below, since listing does not change the result.
  ASSERT_TRUE(line("run").ok);
  // Without a sub-word the two tables follow each other with a single line break and no blank line
  // between them.
  const std::string both = SI_CAPACITY + "\n" + SI_CASES;
  const std::vector<LineCase> cases = {
      {"results", true, both},
      {"results summary", true, both},
      {"summary", true, both},
      {"RESULTS SUMMARY", true, both},
      {"results Summary extra", false,
       "Unexpected 'extra'. Usage: results [summary|capacity|cases|profile [method]]"},
      {"results x=1", false,
       "'x=1' is not a word of results; quote a value that holds \"=\". Usage: results "
       "[summary|capacity|cases|profile [method]]"},
      {"results capacity", true, SI_CAPACITY},
      {"summary CAPACITY", true, SI_CAPACITY},
      {"results cases", true, SI_CASES},
      {"results CaSeS", true, SI_CASES},
      {"results settlement", true, SI_CASES},
      {"results foo", false, RESULTS_USAGE},  // the usage line, no "Usage: "
      {"results \"\"", false, RESULTS_USAGE},
      {"results case", false, RESULTS_USAGE},
      {"results profile_capacity", false, RESULTS_USAGE},
  };
  expect_lines(s_, cases);
  const Json summary = s_.summary();
  // The sub-word selects the text alone. The data is the complete summary each time, the cases
  // included when just the capacity is shown.
  for (const char* l : {"results", "results capacity", "results cases", "summary settlement"}) {
    SCOPED_TRACE(l);
    EXPECT_EQ(line(l).data, summary);
  }
  EXPECT_TRUE(line("results foo").data.is_null());
}

// A method is named as any typed choice: any letter case, blanks around.
TEST_F(ResultsCommand, ProfileByNameAsAnyTypedChoice) {
  ASSERT_TRUE(line("run").ok);
  const Reply r = line("results profile");
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.data, s_.profile());
  // One row a node: from 0 to 20 m in steps of 0.2 m makes 20 / 0.2 + 1 = 101.
  ASSERT_EQ(r.data.size(), 101u);
  const std::string head =
      "#    depth  shaft    tip      nominal  design \n"
      "1    0      0        64.0944  64.0944  64.0944\n"
      "2    0.2    2.91921  64.0944  67.0136  67.0136\n";
  // Starts with a line break so that "100" is matched at the beginning of a line. The units line
  // ends the text without a break after it.
  const std::string tail =
      "\n100  19.8   1356.06  565.487  1921.55  1921.55\n"
      "101  20     1378.68  565.487  1944.17  1944.17\n"
      "units: depth [m], forces [kN]";
  EXPECT_EQ(r.text.substr(0, head.size()), head);
  EXPECT_EQ(r.text.substr(r.text.size() - tail.size()), tail);

  // Either name of the sub-word, any letter case, blanks around the method and an empty method
  // must give the same reply as the bare word, which takes the one method of this run.
  for (const char* l :
       {"results capacity_profile", "results PROFILE API", "results profile api",
        "summary Capacity_Profile aPi", "results profile \"\"", "results profile \"API \""}) {
    SCOPED_TRACE(l);
    const Reply same = line(l);
    EXPECT_TRUE(same.ok);
    EXPECT_EQ(same.text, r.text);
    EXPECT_EQ(same.data, r.data);
  }
  // Blanks are dropped around a name but not inside it, so "A PI" is unknown. The refusal lists
  // the methods that have results in this run, not those the program knows.
  expect_lines(s_,
               {{"results profile API extra", false,
                 "Unexpected 'extra'. Usage: results [summary|capacity|cases|profile [method]]"},
                {"results profile FHWA", false, "Methods with results: API."},
                {"results profile \"A PI\"", false, "Methods with results: API."}});
}

TEST_F(ResultsCommand, ProfileOfAMethodWithABlankInItsName) {
  Session s(driven(three_methods));
  ASSERT_TRUE(s.run_line("run").ok);
  // Quotes keep the two words together as one method. Unquoted, the second word would be taken as
  // a surplus one.
  const Reply exact = s.run_line("results profile \"Revised Lambda\"");
  ASSERT_TRUE(exact.ok);
  EXPECT_EQ(exact.data, s.profile("Revised Lambda"));
  // The two profiles differ, which shows that the name was used and the first method not simply
  // returned.
  EXPECT_NE(exact.data, s.profile("API"));
  EXPECT_EQ(s.run_line("results profile 'revised lambda'").text, exact.text);
  EXPECT_EQ(s.run_line("results profile fhwa").data, s.profile("FHWA"));
  // The beginning of a name is not enough to choose a method: "Revised" alone is refused with the
  // full list.
  expect_lines(
      s, {{"results profile Revised", false, "Methods with results: API, FHWA, Revised Lambda."},
          {"results capacity", true,
           "Capacity at the toe [kN]\n"
           "#  method          depth  shaft    tip      weight  nominal  design \n"
           "1  API             20     1378.68  565.487  0       1944.17  1944.17\n"
           "2  FHWA            20     1643.01  565.487  0       2208.5   2208.5 \n"
           "3  Revised Lambda  20     1604.97  565.487  0       2170.46  2170.46\n" +
               FHWA_NOTE + "\n" + LAMBDA_NOTE}});
}

TEST_F(ResultsCommand, ModesWithoutSomeResults) {
  const std::string signed_cases =
      "Load cases [kN, mm]\n"
      "#  name     head_load  head_movement  tip_load  tip_movement  max_force\n"
      "1  Service  800        1.56499        72.1814   0.612695      800      \n"
      "2  Test     1200       2.43189        113.222   0.961058      1200     \n" +
      SIGNED_NOTE;
  // A refusal, unlike the sentence for missing tables, and it comes before the method is looked
  // up: a known and an unknown name get the same answer.
  const std::string no_profile = "This analysis mode computes no capacity profile.";
  // The first line of each case must be one that succeeds, because its data is compared with the
  // summary after the lines have run.
  const struct {
    const char* what;
    void (*edit)(Json&);
    std::vector<LineCase> lines;
  } cases[] = {
      {"settlement only",
       settlement_only,
       {{"results capacity", true, NO_SUCH},
        {"results profile", false, no_profile},
        {"results profile API", false, no_profile}}},
      {"settlement only, with a warning",
       signed_settlement,
       {{"results capacity", true, SIGNED_NOTE},  // the notes alone
        {"results", true, signed_cases},
        {"results settlement", true, signed_cases},
        {"results profile nosuch", false, no_profile}}},
      {"capacity only",
       capacity_only,
       {{"results cases", true, NO_SUCH},
        {"results settlement", true, NO_SUCH},
        {"results", true, SI_CAPACITY}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Session s(driven(c.edit));
    ASSERT_TRUE(s.run_line("run").ok);
    expect_lines(s, c.lines);
    // A listing that shows no table still carries the summary, so a program reading the data need
    // not depend on the text.
    EXPECT_EQ(s.run_line(c.lines.front().line).data, s.summary());  // data even with no lines
  }
}

TEST_F(ResultsCommand, UnnamedLoadCase) {
  Session s(driven(first_case_unnamed));
  ASSERT_TRUE(s.run_line("run").ok);
  // The blank name takes the width of the column, four characters as in the heading and in Test,
  // so the numbers stay in line.
  expect_lines(s, {{"results cases", true,
                    "Load cases [kN, mm]\n"
                    "#  name  head_load  head_movement  tip_load  tip_movement  max_force\n"
                    "1        800        2.30611        124.092   1.05333       800      \n"
                    "2  Test  1200       3.60757        152.551   1.72192       1200     "}});
}

TEST_F(ResultsCommand, UnitsSwitchWithoutANewRun) {
  ASSERT_TRUE(line("run").ok);
  // Held to show at the end that the units commands left the same object in place. The stored
  // result does not change; just its display is converted.
  const std::shared_ptr<const Json> result = s_.result();
  expect_lines(s_, {{"units US", true, "Units: US."},
                    {"results", true, US_RESULTS},
                    {"units si", true, "Units: SI."},
                    {"results", true, SI_CAPACITY + "\n" + SI_CASES}});
  EXPECT_EQ(s_.result(), result);
  // The same text a project in US units gives after its own run.
  Session us(driven(us_units));
  ASSERT_TRUE(us.run_line("run").ok);
  EXPECT_EQ(us.run_line("results").text, US_RESULTS);
  const Reply profile = us.run_line("results profile");
  // Takes the last line alone, since the rows before it are not the subject here.
  EXPECT_EQ(profile.text.substr(profile.text.rfind('\n') + 1), "units: depth [ft], forces [kip]");
}

// The notes of one result follow the units shown, without a new run.
TEST_F(ResultsCommand, NotesFollowTheDisplayUnits) {
  Session s(driven(three_methods));
  ASSERT_TRUE(s.run_line("run").ok);
  // Cuts the capacity text down to its notes; the + 1 skips the line break that was searched for.
  // If no note is found, npos + 1 wraps to 0 and the whole text is returned, which then fails the
  // comparison.
  const auto notes = [&] {
    const std::string text = s.run_line("results capacity").text;
    return text.substr(text.find("\nNote: ") + 1);
  };
  EXPECT_EQ(notes(), FHWA_NOTE + "\n" + LAMBDA_NOTE);
  // The note about FHWA changes its limit from kPa to ksf, and the one about Revised Lambda stays
  // the same, so the text is made for the units at the time of listing.
  ASSERT_TRUE(s.run_line("units US").ok);
  EXPECT_EQ(notes(), FHWA_NOTE_US + "\n" + LAMBDA_NOTE);
}

// The bundled sounding starts at 0 m, so on the driven example it drives
// every CPT method once the clay has its remoulded strength; without its
// first reading, check and run say which end falls short and what to do.
TEST(BundledSounding, DrivesTheCptMethodsOfTheDrivenExample) {
  // Reached from the test data folder, so the test reads the very file among the examples and not
  // a copy of it.
  const std::string sounding = std::string(TARVEX_TEST_DATA) + "/../../examples/sounding.csv";
  Session s;
  // The entries are spelled as std::string because the first is one already, and the loop's list
  // needs a single type.
  for (const std::string& l : {"cpt import " + sounding, std::string("set options.cpt true"),
                               std::string("set capacity.methods API,ICP,UWA,Fugro,NGI"),
                               std::string("edit materials 1 su_remolded=10")}) {
    const Reply r = s.run_line(l);
    ASSERT_TRUE(r.ok) << l << ": " << r.text;
  }
  EXPECT_EQ(s.run_line("check").text, "The input is complete: no findings.");
  const Reply run = s.run_line("run");
  ASSERT_TRUE(run.ok) << run.text;
  // The methods must come back in the order in which the set line gave them, each with a nominal
  // capacity above zero.
  std::vector<std::string> methods;
  for (const Json& c : run.data["capacity"]) {
    methods.push_back(c["method"]);
    EXPECT_GT(c["nominal"].get<double>(), 0.0) << c["method"];
  }
  EXPECT_EQ(methods, (std::vector<std::string>{"API", "ICP", "UWA", "Fugro", "NGI"}));

  // Removes the reading at 0 m. The next one is at 0.1 m, which no longer covers the top of the
  // range from 0 to 20 m.
  ASSERT_TRUE(s.run_line("delete cpt 1").ok);
  const std::string short_at_the_top =
      "The CPT readings start at 0.1 m; the CPT methods need readings from 0 m to 20 m (the pile "
      "tip and its averaging interval). Add a reading at 0 m (add cpt depth=0 qc=\u2026).";
  // The same sentence from both commands: check puts the step in brackets before it, and run gives
  // it bare and fails.
  EXPECT_EQ(s.run_line("check").text, "[options] " + short_at_the_top);
  const Reply refused = s.run_line("run");
  EXPECT_FALSE(refused.ok);
  EXPECT_EQ(refused.text, short_at_the_top);
  // Follows the advice of the message, with the remaining columns filled in. The check then passes
  // again, so the advice is enough to repair the input.
  ASSERT_TRUE(s.run_line("add cpt depth=0 qc=0.121 fs=7.8 u2=30").ok);
  EXPECT_EQ(s.run_line("check").text, "The input is complete: no findings.");
}

}  // namespace
}  // namespace tarvex::testing
