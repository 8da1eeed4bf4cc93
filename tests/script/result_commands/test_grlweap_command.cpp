// grlweap by command: the options are checked in a fixed order, the limit
// distance is typed in display length and reaches the file in metres, and
// the writer's own sentences come back unchanged.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/analysis/grlweap.h"
#include "script/handlers/handlers_fixture.h"

namespace tarvex::testing {
namespace {

namespace grlweap = engine::grlweap;

// Runs the grlweap command through a session and compares the reply, and the file on disk, with
// what the export writer makes of the same project. expected_file calls that writer directly, so
// these tests hold the command to the writer and don't judge the writer's text itself. The fixture
// lists the working folder before each test, and tests of refusals list it again to show that no
// file was left behind. Paths are relative, so the working folder must stay the same during a
// test.
constexpr char GRLWEAP_USAGE[] =
    "Usage: grlweap <file.srp> [method=] [setup_clay=] [setup_sand=] [setup_time=] "
    "[limit_distance=] [shape_factor=]";
constexpr char NOT_DRIVEN[] =
    "GRLWEAP export requires a driven-pile Capacity or Capacity + Settlement analysis.";

// The file the writer makes of project with these values.
std::string expected_file(const Json& project, const grlweap::UserValues& setup) {
  return grlweap::file_text(grlweap::entries(project, setup));
}

// The reply gives the full path, so the expected sentence is built from the working folder at the
// time of the call.
std::string written_to(const std::string& name) {
  return "GRLWEAP data written to " + (fs::current_path() / name).native() +
         ". Review the values before use.";
}

// Every path under the working folder.
std::vector<std::string> listing() {
  std::vector<std::string> names;
  for (const auto& e : fs::recursive_directory_iterator(fs::current_path()))
    names.push_back(e.path().native());
  // The directory iterator gives entries in no set order; unsorted, two listings of an unchanged
  // folder could differ.
  std::sort(names.begin(), names.end());
  return names;
}

class GrlweapCommand : public HandlerTest {
 protected:
  void SetUp() override {
    HandlerTest::SetUp();
    // Taken after the base SetUp, so whatever that leaves in the folder counts as already there.
    before_ = listing();
  }
  // Compares paths only: a file written over an existing one would not show.
  bool nothing_written() const { return listing() == before_; }

  std::vector<std::string> before_;
};

TEST_F(GrlweapCommand, NotADrivenCapacityIsRefusedBeforeAnyOption) {
  Json settlement = model::example_project("driven");
  settlement["options"]["mode"] = "settlement";
  Session drilled(model::example_project("drilled"));
  Session settling(settlement);
  for (Session* s : {&drilled, &settling}) {
    // The usage line still comes first without a file name, but the analysis is checked before the
    // options: the last line has an unknown option, a bad number and a bad method, and gets the
    // answer about the analysis.
    expect_lines(*s, {
                         {"grlweap", false, GRLWEAP_USAGE},
                         {"grlweap out.srp", false, NOT_DRIVEN},
                         {"grlweap out nosuch=1 setup_clay=abc method=x", false, NOT_DRIVEN},
                     });
  }
  EXPECT_TRUE(nothing_written());
}

TEST_F(GrlweapCommand, OptionsAreCheckedInOrder) {
  const std::string methods = "method must be one of the project's methods: API.";
  // The order is file name, unknown options, numbers, then method. 'alpha' is named although zeta
  // was typed first, and setup_sand before a shape_factor typed ahead of it, so the typed order
  // does not decide. With setup_time=-1 method=api the number is reported, which puts method last.
  expect_lines(
      s_,
      {
          {"grlweap", false, GRLWEAP_USAGE},
          {"grlweap method=API", false, GRLWEAP_USAGE},
          {"grlweap out zeta=1 alpha=x setup_clay=abc", false,
           "'alpha' is not a GRLWEAP option: method, setup_clay, setup_sand, setup_time, "
           "limit_distance, shape_factor."},
          {"grlweap out setup_time=-1", false, "setup_time must be 0 or more."},
          {"grlweap out setup_clay=-0.5 setup_time=-1", false, "setup_clay must be 0 or more."},
          {"grlweap out shape_factor=-1 setup_sand=-1", false, "setup_sand must be 0 or more."},
          {"grlweap out limit_distance=-3", false, "limit_distance must be 0 or more."},
          {"grlweap out setup_clay=abc", false, "setup_clay must be a number, not 'abc'."},
          {"grlweap out setup_sand=1,000,0", false, "setup_sand must be a number, not '1,000,0'."},
          {"grlweap out shape_factor=inf", false, "shape_factor must be a finite number."},
          {"grlweap out setup_time=-1 method=api", false, "setup_time must be 0 or more."},
          {"grlweap out method=FHWA", false, methods},
          {"grlweap out method=\"Revised Lambda\"", false, methods},
      });
  EXPECT_TRUE(nothing_written());
}

TEST_F(GrlweapCommand, TheTargetEndsInSrp) {
  // The ending is added unless the word already has it in either case. Another extension is kept,
  // so notes.txt becomes notes.txt.srp, a doubled ending is not shortened, and sub/.. is folded
  // out of the path in the reply.
  const struct {
    const char* word;
    const char* file;
  } cases[] = {
      {"plain", "plain.srp"},
      {"kept.srp", "kept.srp"},
      {"KEPT.SRP", "KEPT.SRP"},
      {"notes.txt", "notes.txt.srp"},
      {"sub/../twice.srp.srp", "twice.srp.srp"},
  };
  const std::string defaults = expected_file(s_.project(), {});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.word);
    expect_lines(s_, {{std::string("grlweap ") + c.word, true, written_to(c.file)}});
    EXPECT_EQ(read_bytes(c.file), defaults);
  }
}

TEST_F(GrlweapCommand, ValuesReachTheWriter) {
  const Json& p = s_.project();
  // The same values as the command line below, where 1,5 and 0,3 are typed with a decimal comma.
  const grlweap::UserValues chosen{.setup_clay = 1.5,
                                   .setup_sand = 1.2,
                                   .setup_time = 24,
                                   .limit_distance = 2,
                                   .shape_factor = 0.3};
  const std::string expected = expected_file(p, chosen);
  // If the writer gave the same file for these values as for none, the comparison below would pass
  // without proving anything.
  ASSERT_NE(expected, expected_file(p, {}));
  expect_lines(s_, {{"grlweap a setup_clay=1,5 setup_sand=1.2 setup_time=24 limit_distance=2 "
                     "shape_factor=0,3",
                     true, written_to("a.srp")}});
  EXPECT_EQ(read_bytes("a.srp"), expected);
}

// Typed in feet, written in metres.
TEST_F(GrlweapCommand, LimitDistanceIsTypedInDisplayLength) {
  // 10 ft / 3.280839895013123 = 3.048 m.
  const grlweap::UserValues meters{.limit_distance = 10 / 3.280839895013123};
  const grlweap::UserValues ten{.limit_distance = 10};
  ASSERT_NE(expected_file(s_.project(), meters), expected_file(s_.project(), ten));

  expect_lines(s_, {{"grlweap si limit_distance=10", true, written_to("si.srp")}});
  EXPECT_EQ(read_bytes("si.srp"), expected_file(s_.project(), ten));

  // The same typed 10 must now mean feet. The expected file is made after this switch, from the
  // project as it then stands.
  ASSERT_TRUE(s_.run_line("units US").ok);
  expect_lines(s_, {{"grlweap us limit_distance=10", true, written_to("us.srp")}});
  EXPECT_EQ(read_bytes("us.srp"), expected_file(s_.project(), meters));
}

// Another of the project's methods is used on a copy, named as any typed
// choice is and stored in its own spelling; the session stays.
TEST_F(GrlweapCommand, MethodIsUsedOnACopy) {
  Json p = model::example_project("driven");
  p["capacity"]["methods"] = Json::array({"API", "Revised Lambda"});
  Session s(p);
  give_history(s);
  const State before(s);
  Json lambda = s.project();
  // The export follows capacity.reference, so setting it on a copy gives the file that method=
  // should produce.
  lambda["capacity"]["reference"] = "Revised Lambda";
  const std::string expected = expected_file(lambda, {});
  ASSERT_NE(expected, expected_file(s.project(), {}));

  // Case, outer spaces and repeated spaces are ignored in the typed name; the file must still
  // match the one made with the stored spelling.
  expect_lines(s, {
                      {"grlweap m method=NGI", false,
                       "method must be one of the project's methods: API, Revised Lambda."},
                      {"grlweap m method=\" revised  LAMBDA\"", true, written_to("m.srp")},
                  });
  EXPECT_EQ(read_bytes("m.srp"), expected);
  before.expect_held_by(s);
}

// The writer's sentences, not a family name in front of them.
TEST_F(GrlweapCommand, WriterFailuresComeBackUnchanged) {
  Json broken = model::example_project("driven");
  broken["sections"][0]["length"] = 0.0;
  Session s(broken);
  std::string findings;
  try {
    // The message is taken from the writer itself, so the command's reply can be compared with it
    // word for word.
    grlweap::entries(broken, {});
    ADD_FAILURE() << "the writer took a broken project";
  } catch (const AnalysisError& e) {
    findings = e.what();
  }
  ASSERT_NE(findings.find("Section 1"), std::string::npos) << findings;
  expect_lines(s, {{"grlweap b", false, findings}});

  // A folder that cannot be made (a file stands in its way) is named.
  write_bytes("plain", "x");
  // Uses the sound project of s_, so only the path can be the cause of the refusal.
  const Reply blocked = s_.run_line("grlweap plain/f");
  EXPECT_FALSE(blocked.ok);
  EXPECT_EQ(blocked.text.rfind("The folder ", 0), 0u) << blocked.text;
  EXPECT_NE(blocked.text.find("plain"), std::string::npos) << blocked.text;
  // The blocking file was made after the listing in SetUp and has to go before the folders are
  // compared.
  fs::remove("plain");
  EXPECT_TRUE(nothing_written());
  // A missing one is made, as for every command that writes a file.
  const Reply made = s_.run_line("grlweap nowhere/deeper/f");
  EXPECT_TRUE(made.ok) << made.text;
  EXPECT_TRUE(fs::is_regular_file("nowhere/deeper/f.srp"));
}

}  // namespace
}  // namespace tarvex::testing
