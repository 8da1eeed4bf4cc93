// The dispatch of command lines: words, aliases and arguments as the handlers
// see them, failures as replies by family, and recording in the shared history.
#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include <gtest/gtest.h>

#include "base/errors.h"
#include "base/json.h"
#include "session_fixture.h"

namespace tarvex::testing {
namespace {

using base::Json;
using script::KeywordArgs;

// Counts the runs of echo for the current test, so a test can tell a line refused before its
// handler from one the handler answered. SetUp zeroes it.
int echo_calls = 0;

// Answers with what it was given: "word|pos1|pos2 key=value key=value".
Reply echo(Session&, const std::vector<std::string>& pos, const KeywordArgs& kv) {
  ++echo_calls;
  std::string text = "pos";
  for (const std::string& p : pos) text += "|" + p;
  // The pairs come out in the order kv holds them, so the case "z=1 a=2 m=3" would fail if they
  // were sorted by key. An empty value leaves a bare "e=".
  for (const auto& [key, value] : kv) text += " " + key + "=" + value;
  // The count is taken after the increment, so the first call in a test carries 1.
  return {true, text, Json{{"calls", echo_calls}}};
}

// What the next "show" will throw. It must be set before that command runs, as rethrowing a null
// pointer is undefined. A pointer keeps the exact type thrown, so one handler serves every
// failure, even one that is a plain int.
std::exception_ptr to_throw;
Reply throwing(Session&, const std::vector<std::string>&, const KeywordArgs&) {
  std::rethrow_exception(to_throw);
}

class Dispatch : public SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    echo_calls = 0;
    // Handlers are set under the full words only; "LS", "f5", "Analyse" and "?" in the cases below
    // reach them as aliases. Words not replaced here, such as edit, undo and summary, keep their
    // own handlers, and several tests rely on that.
    for (const char* word : {"help", "list", "add", "run", "info"}) script::set_handler(word, echo);
    script::set_handler("show", throwing);
  }
};

TEST_F(Dispatch, BlankLinesAndNotesSucceedWithoutText) {
  // With a source set, recording is on, so the empty history checked at the end shows that these
  // lines are left out of it.
  session_.set_history_source("cli");
  for (const char* line : {"", "   ", "\t\u00a0", "# a note", "   #edit loads 1 load=1"}) {
    SCOPED_TRACE(line);
    const Reply r = session_.command(line);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.text, "");
    // Null data also tells this reply from one by echo, which always carries a count.
    EXPECT_TRUE(r.data.is_null());
  }
  EXPECT_EQ(echo_calls, 0);
  EXPECT_TRUE(entries().empty());
}

TEST_F(Dispatch, WordsAliasesAndArguments) {
  struct Case {
    const char* line;
    bool ok;
    const char* text;
  };
  // A text that starts with "pos" was built by echo, so the line reached a handler; any other text
  // is a refusal. In "x=1=2" the first "=" splits name from value, giving x with the value "1=2",
  // while quotes around "name=A b" make the whole a positional word.
  const Case cases[] = {
      {"HELP", true, "pos"},
      {"LS sections", true, "pos|sections"},
      {"f5", true, "pos"},
      // The words a command does not read are refused before its handler runs.
      {"Analyse now", false, "run takes no words. Usage: run"},
      {"info foo", false, "info takes no words; did you mean `show foo`?"},
      {"run fast=1", false, "run takes no words. Usage: run"},
      {"list sections extra", false, "Unexpected 'extra'. Usage: list <table>"},
      {"help list x=1", false,
       "'x=1' is not a word of help; quote a value that holds \"=\". Usage: help [command]"},
      {"? list", true, "pos|list"},
      {"Foo bar", false, "Unknown command 'Foo'. Type 'help'."},
      {"\"Foo bar\" x", false, "Unknown command 'Foo bar'. Type 'help'."},
      {"summary", false, "No results: run the analysis first (run)."},
      // A quote that nothing closes is refused, whatever else the line holds.
      {"' \"", false, "A quote in this line is not closed."},
      {"add loads name=\"Pile", false,
       "The quote that opens at 'Pile' is not closed. Usage: add <table> [field=value ...]"},
      {"Foo it's", false, "The quote that opens at 's' is not closed."},
      {"add loads name='A\"", false,
       "The quote that opens at 'A' is not closed. Usage: add <table> [field=value ...]"},
      {"add loads x'", false,
       "The quote after 'x' is not closed. Usage: add <table> [field=value ...]"},
      {"add loads # it's a note", true, "pos|loads"},
      {"add loads Name=A name=B", true, "pos|loads Name=A name=B"},
      {"add loads z=1 a=2 m=3", true, "pos|loads z=1 a=2 m=3"},    // the line's order
      {"add loads \"name=A b\" x", true, "pos|loads|name=A b|x"},  // quoted: positional
      {"add loads name=\"Test load\" e= x=1=2", true, "pos|loads name=Test load e= x=1=2"},
      {"add  loads\u3000 2", true, "pos|loads|2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const Reply r = session_.run_line(c.line);
    EXPECT_EQ(r.ok, c.ok);
    EXPECT_EQ(r.text, c.text);
  }
}

TEST_F(Dispatch, RepeatedNameCallsNoHandler) {
  // edit is not replaced by echo, so a repeated name that slipped through could change the real
  // project; the snapshot would show it. Names differing only in case are not repeats: "Name=A
  // name=B" passes in the table above.
  const Json before = session_.project();
  const Reply r = session_.run_line("add loads name=A name=B");
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.text, "The same name is given more than once.");
  EXPECT_EQ(echo_calls, 0);
  EXPECT_EQ(session_.run_line("edit loads 1 load=1 load=2").text,
            "The same name is given more than once.");
  EXPECT_EQ(session_.project(), before);
}

TEST_F(Dispatch, HandlerReplyPassesUnchanged) {
  const Reply r = session_.run_line("info");
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.data, (Json{{"calls", 1}}));
}

TEST_F(Dispatch, UserFailuresBecomeRepliesByFamily) {
  // This and sys_error are kept as named objects because the wording of what() depends on the
  // standard library and platform; the expected texts are built from it instead of being spelled
  // out.
  const std::filesystem::filesystem_error fs_error(
      "cannot open", "/x/y", std::make_error_code(std::errc::permission_denied));
  const std::system_error sys_error(std::make_error_code(std::errc::no_space_on_device), "write");
  struct Case {
    const char* name;
    std::exception_ptr failure;
    std::string text;
  };
  // Runs f and hands back whatever it threw, which gets a genuine exception from the JSON library
  // by provoking it. If f throws nothing the result is null, which must not reach the throwing
  // handler.
  auto json_failure = [](auto f) {
    try {
      f();
    } catch (...) {
      return std::current_exception();
    }
    return std::exception_ptr();
  };
  const auto json_out_of_range = json_failure([] { (void)Json::object().at("x"); });
  const auto json_type_error = json_failure([] { (void)Json(1).get<std::string>(); });
  // The closing period is added only where the message lacks one: "big" becomes "The command
  // failed: big." while "range." keeps its single period.
  const Case cases[] = {
      {"CommandError unchanged", std::make_exception_ptr(CommandError("No such row.")),
       "No such row."},
      {"OSError: its sentence alone", std::make_exception_ptr(SystemError("disk gone")),
       "disk gone"},
      {"FileError: its sentence alone",
       std::make_exception_ptr(
           FileError("x.tvxp is read-only.", FileError::Reason::permission_denied)),
       "x.tvxp is read-only."},
      {"ValueError: its sentence alone", std::make_exception_ptr(InputError("bad")), "bad"},
      {"ContentError: its sentence alone", std::make_exception_ptr(ContentError("not a project")),
       "not a project"},
      {"AnalysisError: its sentence alone", std::make_exception_ptr(AnalysisError("no soil")),
       "no soil"},
      // Never a failure's kind in front: our own sentences alone, a
      // library's message as what the command failed on.
      {"TypeError", std::make_exception_ptr(WrongTypeError("Not a table.")), "Not a table."},
      {"LookupError", std::make_exception_ptr(NotFoundError("No key.")), "No key."},
      {"ArithmeticError", std::make_exception_ptr(NumericError("Division by zero.")),
       "Division by zero."},
      {"AnalysisCancelled: a stop", std::make_exception_ptr(AnalysisCancelled()), "Stopped."},
      {"std::out_of_range", std::make_exception_ptr(std::out_of_range("vector")),
       "The command failed: vector."},
      {"JSON out_of_range", json_out_of_range, "The command failed: key 'x' not found."},
      {"JSON type_error", json_type_error,
       "The command failed: type must be string, but is number."},
      {"std::invalid_argument", std::make_exception_ptr(std::invalid_argument("stod")),
       "The command failed: stod."},
      {"std::overflow_error", std::make_exception_ptr(std::overflow_error("big")),
       "The command failed: big."},
      {"std::underflow_error", std::make_exception_ptr(std::underflow_error("small")),
       "The command failed: small."},
      {"std::range_error", std::make_exception_ptr(std::range_error("range.")),
       "The command failed: range."},
      {"std::system_error", std::make_exception_ptr(sys_error),
       std::string("The command failed: ") + sys_error.what() + "."},
      {"filesystem_error", std::make_exception_ptr(fs_error),
       std::string("The command failed: ") + fs_error.what() + "."},
  };
  session_.set_history_source("cli");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    to_throw = c.failure;
    const Reply r = session_.command("show x");
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.text, c.text);
    EXPECT_TRUE(r.data.is_null());
    // The history is read anew in each round, and its last entry belongs to the command just run.
    // The assertion guards back(), which is undefined on an empty vector.
    const std::vector<Json> recorded = entries();
    ASSERT_FALSE(recorded.empty());
    EXPECT_EQ(recorded.back()["ok"], false);
    EXPECT_EQ(recorded.back()["out"], c.text);
  }
}

TEST_F(Dispatch, OtherFailuresPropagateUnrecorded) {
  struct Case {
    const char* name;
    std::exception_ptr failure;
  };
  // These mark how narrow the caught families are. A plain runtime_error escapes although
  // overflow_error, range_error and system_error, which derive from it, become replies; likewise
  // logic_error and length_error escape while out_of_range and invalid_argument do not. Catching
  // either base class in the dispatch would break this test.
  const Case cases[] = {
      {"logic_error", std::make_exception_ptr(std::logic_error("bug"))},
      {"length_error", std::make_exception_ptr(std::length_error("too long"))},
      {"runtime_error", std::make_exception_ptr(std::runtime_error("bug"))},
      {"JSON parse_error",
       [] {
         // An object cut off after its opening brace makes the parser throw; the lambda is called
         // on the spot, so the table holds the resulting pointer.
         try {
           const Json never = Json::parse("{");
           (void)never;
         } catch (...) {
           return std::current_exception();
         }
         return std::exception_ptr();
       }()},
      {"not an exception", std::make_exception_ptr(42)},
  };
  session_.set_history_source("cli");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Stops the test if the parse did not throw, before a null pointer could be rethrown.
    ASSERT_TRUE(c.failure);
    to_throw = c.failure;
    EXPECT_ANY_THROW(session_.command("show x"));
  }
  EXPECT_TRUE(entries().empty());
}

TEST_F(Dispatch, RecordsUnderTheSessionsSource) {
  session_.set_history_source("cli");
  // The blanks around the line are trimmed before it is recorded, as the first expected entry
  // shows.
  EXPECT_EQ(session_.command("  edit loads 1 load=900  ").text, "Edited loads row 1.");
  session_.command("edit loads 9 load=900");
  // This line and the next three leave no entry: history in either case, replay, and a note. Nine
  // commands therefore give five entries.
  session_.command("history 5");
  session_.command("HISTORY");
  session_.command("replay 3-4");
  session_.command("# note");
  session_.command("Foo");
  session_.command("summary");
  session_.command("list \"a b\"");

  const std::vector<Json> recorded = entries();
  struct Expected {
    const char* cmd;
    bool ok;
    const char* out;
  };
  const Expected expected[] = {
      {"edit loads 1 load=900", true, "Edited loads row 1."},
      {"edit loads 9 load=900", false, "loads has 2 row(s); row 9 does not exist."},
      {"Foo", false, "Unknown command 'Foo'. Type 'help'."},
      {"summary", false, "No results: run the analysis first (run)."},
      {"list \"a b\"", true, "pos|a b"},  // as typed, quotes and all
  };
  // Must be an assertion that ends the test, because the loop indexes expected by the number of
  // recorded entries.
  ASSERT_EQ(recorded.size(), std::size(expected));
  for (std::size_t i = 0; i < recorded.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(recorded[i]["src"], "cli");
    EXPECT_EQ(recorded[i]["cmd"], expected[i].cmd);
    EXPECT_EQ(recorded[i]["ok"], expected[i].ok);
    EXPECT_EQ(recorded[i]["out"], expected[i].out);
    EXPECT_EQ(recorded[i]["t"], "2025-03-01 14:02:11");
  }
}

TEST_F(Dispatch, NothingRecordedWithoutSourceOrWithRecordingOff) {
  // The edit takes the first load from 800 to 900 and undo takes it back. The failed "Foo" between
  // them adds no undo step, or undo would leave 900.
  for (const char* line : {"edit loads 1 load=900", "Foo", "undo"}) session_.command(line);
  EXPECT_TRUE(entries().empty());
  EXPECT_EQ(load(0), 800.0);  // the commands ran all the same

  // The global switch outranks the session: a source is set right after, and still nothing is
  // recorded.
  history::ENABLED = false;
  session_.set_history_source("cli");
  session_.command("edit loads 1 load=900");
  EXPECT_TRUE(entries().empty());
}

TEST(Recordable, Lines) {
  struct Case {
    const char* line;
    bool recorded;
  };
  // The first word is compared whole and without regard to case, so "histories" is recorded. A
  // no-break space ends the word as a plain one does, and the empty quotes inside re""play vanish,
  // leaving replay. Unknown words count as recordable because failed commands are kept too.
  const Case cases[] = {
      {"edit loads 1 load=900", true},
      {"", false},
      {"# note", false},
      {"history", false},
      {"HISTORY 5", false},
      {"Replay 3-4", false},
      {"history\u00a05", false},
      {"histories", true},
      // The word the dispatch runs counts, however it is quoted.
      {"\"history\"", false},
      {"'REPLAY' 1", false},
      {"re\"\"play 1", false},
      {"\"ls\"", true},
      {"f5", true},
      {"Foo", true},
  };
  for (const Case& c : cases) EXPECT_EQ(script::recordable(c.line), c.recorded) << c.line;
}

TEST_F(Dispatch, ScriptStopsAtTheFirstFailure) {
  script::set_handler("new", echo);
  const std::vector<std::string> lines{"new", "", "# note", "foo", "run"};
  std::string text;
  for (const std::string& line : lines) text += line + "\n";

  const auto as_lines = session_.script(lines);
  // Blank lines and notes give no step, and "run" lies beyond the failure, so five lines leave two
  // steps.
  ASSERT_EQ(as_lines.size(), 2u);
  EXPECT_EQ(as_lines[0].line, "new");
  EXPECT_TRUE(as_lines[0].reply.ok);
  EXPECT_EQ(as_lines[1].line, "foo");
  EXPECT_FALSE(as_lines[1].reply.ok);
  EXPECT_EQ(as_lines[1].reply.text, "Unknown command 'foo'. Type 'help'.");
  EXPECT_EQ(echo_calls, 1);  // run did not run

  // The second text mixes the line endings \r\n and a lone \r. If the lone \r did not end a line,
  // "foo" would become part of the note and "run" would be reached, raising the count to 2.
  for (const std::string& block : {text, std::string("new\r\n\r\n# note\rfoo\r\nrun")}) {
    echo_calls = 0;
    const auto as_text = session_.script(block);
    ASSERT_EQ(as_text.size(), 2u);
    EXPECT_EQ(as_text[0].line, "new");
    EXPECT_EQ(as_text[1].line, "foo");
    EXPECT_EQ(echo_calls, 1);
  }
}

TEST_F(Dispatch, ScriptKeepsEarlierChangesAndRecordsEachLine) {
  session_.set_history_source("cli");
  const auto steps = session_.script(
      "  edit loads 1 load=900\n# note\nedit loads 2 load=1300\nedit loads 3 load=1\nundo\n");
  // The project has two loads, so the edit of row 3 fails and ends the script; the undo after it
  // never runs.
  ASSERT_EQ(steps.size(), 3u);
  EXPECT_EQ(steps[0].line, "edit loads 1 load=900");
  EXPECT_FALSE(steps[2].reply.ok);
  EXPECT_EQ(load(0), 900.0);
  EXPECT_EQ(load(1), 1300.0);
  // One undo step for each edit that succeeded: the script is not rolled back on failure, and the
  // failed edit adds no step.
  EXPECT_EQ(session_.undo_stack().size(), 2u);
  // The failed line is recorded as well, the note is not.
  EXPECT_EQ(entries().size(), 3u);
}

}  // namespace
}  // namespace tarvex::testing
