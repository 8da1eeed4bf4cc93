// The history commands on a session: undo and redo of its own stacks, the
// numbered listing of the shared history and the replay of a range of it.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/json.h"
#include "script/history_commands.h"
#include "session_fixture.h"

namespace tarvex::testing {
namespace {

using base::Json;

std::vector<std::string> numbered(int from, int to) {
  std::vector<std::string> out;
  for (int i = from; i <= to; ++i) out.push_back("c" + std::to_string(i));
  return out;
}

// The listing line of an entry recorded by add_entries.
std::string listed(int n) {
  std::string number = std::to_string(n);
  return std::string(number.size() < 5 ? 5 - number.size() : 0, ' ') + number +
         "  [GUI 14:02:11] c" + std::to_string(n);
}

std::string listing(int from, int to) {
  std::string out;
  for (int i = from; i <= to; ++i) out += (out.empty() ? "" : "\n") + listed(i);
  return out;
}

using HistoryCommands = SessionTest;

TEST_F(HistoryCommands, UndoAndRedo) {
  EXPECT_EQ(session_.command("edit loads 1 load=900").text, "Edited loads row 1.");
  EXPECT_EQ(session_.command("edit loads 1 load=950").text, "Edited loads row 1.");
  session_.set_result(std::make_shared<const Json>(Json::object()));

  // Words after it are refused, and nothing is undone.
  Reply r = session_.command("undo all");
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.text, "undo takes no words. Usage: undo");
  EXPECT_EQ(load(0), 950.0);
  r = session_.command("undo");
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.text, "Undone.");
  EXPECT_TRUE(r.data.is_null());
  EXPECT_EQ(load(0), 900.0);
  EXPECT_EQ(session_.result(), nullptr);
  EXPECT_EQ(session_.command("UNDO").text, "Undone.");
  EXPECT_EQ(load(0), 800.0);
  r = session_.command("undo");
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.text, "Nothing to undo.");

  EXPECT_EQ(session_.command("redo").text, "Redone.");
  EXPECT_EQ(load(0), 900.0);
  EXPECT_EQ(session_.command("redo 5").text, "redo takes no words. Usage: redo");
  EXPECT_EQ(session_.command("redo").text, "Redone.");
  EXPECT_EQ(load(0), 950.0);
  r = session_.command("redo");
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.text, "Nothing to redo.");
}

TEST_F(HistoryCommands, HistoryCounts) {
  struct Case {
    const char* line;
    int entries;
    int from;  // the first listed number; the last is `entries`
  };
  const Case cases[] = {
      {"history", 3, 1},     {"history", 40, 11},  // 30 without a count
      {"history 2", 10, 9},  {"history 1", 10, 10},
      {"history +2", 10, 9}, {"history \" 11 \"", 12, 2},
      {"history 99", 10, 1}, {"history 99999999999999999999999", 10, 1},
  };
  int written = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    if (written != c.entries) {
      std::filesystem::remove(history::file_path());
      add_entries(numbered(1, c.entries));
      written = c.entries;
    }
    const Reply r = session_.command(c.line);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.text, listing(c.from, c.entries));
    ASSERT_EQ(r.data.size(), static_cast<std::size_t>(c.entries - c.from + 1));
    EXPECT_EQ(r.data[0]["n"], c.from);
  }
}

// A count of zero asks for nothing, so nothing is listed, and the reply
// says how to ask for some.
TEST_F(HistoryCommands, HistoryZeroListsNoEntry) {
  add_entries(numbered(1, 10));
  for (const char* line : {"history 0", "history +0", "history \" 0 \""}) {
    SCOPED_TRACE(line);
    const Reply r = session_.command(line);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.text, "No entries listed: history <n> lists the last n commands.");
    EXPECT_EQ(r.data, Json::array());
  }
}

TEST_F(HistoryCommands, HistoryDataIsTheNumberedEntries) {
  session_.set_history_source("cli");
  session_.command("edit loads 1 load=900");
  session_.command("Foo");
  const Reply r = session_.command("history");
  EXPECT_EQ(r.text,
            "    1  [CLI 14:02:11] edit loads 1 load=900\n"
            "    2  [CLI 14:02:11] Foo  (failed)");
  ASSERT_EQ(r.data.size(), 2u);
  const Json& second = r.data[1];
  std::vector<std::string> keys;
  for (const auto& [key, value] : second.items()) keys.push_back(key);
  EXPECT_EQ(keys, (std::vector<std::string>{"n", "t", "pid", "src", "cmd", "ok", "out"}));
  EXPECT_EQ(second["n"], 2);
  EXPECT_EQ(second["cmd"], "Foo");
  EXPECT_EQ(second["ok"], false);
  EXPECT_EQ(second["out"], "Unknown command 'Foo'. Type 'help'.");
  EXPECT_EQ(second["pid"], entries()[1]["pid"]);
}

TEST_F(HistoryCommands, LongNumbersWidenTheField) {
  std::string lines;
  for (int i = 0; i < 100000; ++i) lines += "{\"cmd\": \"c\"}\n";
  std::filesystem::create_directories(env_.data_folder());
  write_bytes(history::file_path(), lines);
  EXPECT_EQ(session_.command("history 3").text, "99998  [ ] c\n99999  [ ] c\n100000  [ ] c");
}

TEST_F(HistoryCommands, HistoryFailures) {
  add_entries(numbered(1, 3));
  struct Case {
    const char* line;
    const char* text;
  };
  const Case cases[] = {
      {"history abc", "Usage: history [n]"},
      {"history 5kN", "Usage: history [n]"},
      {"history \"\"", "Usage: history [n]"},
      {"history \u0663", "Usage: history [n]"},  // digits are ASCII
      // A count is a whole number of entries, never below zero.
      {"history -5", "Usage: history [n]"},
      {"history -0.5", "Usage: history [n]"},
      {"history 2.7", "Usage: history [n]"},
      {"history 1e300", "Usage: history [n]"},
      {"history 1_0", "Usage: history [n]"},
      {"history inf", "Usage: history [n]"},
      {"history nan", "Usage: history [n]"},
      // No word is dropped.
      {"history 2 7", "Unexpected '7'. Usage: history [n]"},
      {"history n=5",
       "'n=5' is not a word of history; quote a value that holds \"=\". Usage: history [n]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const Reply r = session_.command(c.line);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.text, c.text);
  }
}

TEST_F(HistoryCommands, EmptyOrMissingHistory) {
  for (const char* file : {"", "not json\n{\"cmd\": \"\"}\n{\"cmd\": \"unfinished\"}"}) {
    SCOPED_TRACE(file);
    std::filesystem::create_directories(env_.data_folder());
    write_bytes(history::file_path(), file);
    Reply r = session_.command("history");
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.text, "The command history is empty.");
    EXPECT_EQ(r.data, Json::array());
    r = session_.command("replay 1");
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.text, "History entries are numbered 1..0.");
  }
  std::filesystem::remove(history::file_path());
  EXPECT_EQ(session_.command("history 5").text, "The command history is empty.");
}

TEST_F(HistoryCommands, ReplayArguments) {
  add_entries({"# a", "# b", "# c", "# d", "# e"});
  const std::string usage = "Usage: replay <a>[-b]  (numbers from 'history').";
  const std::string numbering = "History entries are numbered 1..5.";
  struct Case {
    const char* line;
    std::string text;  // the failure, or "" when the range is good
  };
  const Case cases[] = {
      {"replay 3", ""},
      {"replay 2-4", ""},
      {"replay \" 2 - 4 \"", ""},
      {"replay 002-05", ""},
      {"replay 5-5", ""},
      {"replay 4-2", numbering},
      {"replay 0", numbering},
      {"replay 0-3", numbering},
      {"replay 6", numbering},
      {"replay 3-6", numbering},
      {"replay 99999999999999999999999", numbering},
      {"replay 1-99999999999999999999999", numbering},
      {"replay 2-", usage},
      {"replay -2", usage},
      {"replay", usage},
      {"replay 2 4", usage},
      {"replay 2-4 n=1", usage},
      {"replay n=2", usage},
      {"replay 2..4", usage},
      {"replay 2-4-5", usage},
      {"replay +2", usage},
      {"replay 2.0", usage},
      {"replay \u0662", usage},  // digits are ASCII
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const Reply r = session_.command(c.line);
    if (c.text.empty()) {
      EXPECT_TRUE(r.ok);
      EXPECT_EQ(r.text, "Nothing to replay.");
      EXPECT_EQ(r.data, (Json{{"ran", 0}}));
    } else {
      EXPECT_FALSE(r.ok);
      EXPECT_EQ(r.text, c.text);
      EXPECT_TRUE(r.data.is_null());
    }
  }
}

TEST_F(HistoryCommands, ReplayRunsTheRangeSkippingNotes) {
  add_entries({"edit loads 1 load=900", "edit loads 2 load=1300", "# changed in the window",
               "edit loads 1 load=1000", "  HISTORY 3", "replay 1-2", "undo"});
  session_.set_history_source("cli");

  Reply r = session_.command("replay 2-4");
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.text,
            "2> edit loads 2 load=1300\nEdited loads row 2.\n"
            "4> edit loads 1 load=1000\nEdited loads row 1.");
  EXPECT_EQ(r.data, (Json{{"ran", 2}}));
  EXPECT_EQ(load(0), 1000.0);
  EXPECT_EQ(load(1), 1300.0);

  r = session_.command("replay 7");
  EXPECT_EQ(r.text, "7> undo\nUndone.");
  EXPECT_EQ(load(0), 800.0);

  r = session_.command("replay 3");
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.text, "Nothing to replay.");
  r = session_.command("replay 5-6");  // history and replay entries are skipped
  EXPECT_EQ(r.text, "Nothing to replay.");
  EXPECT_EQ(r.data, (Json{{"ran", 0}}));

  // One new cli entry per command run, none for the replays themselves.
  const std::vector<Json> all = entries();
  ASSERT_EQ(all.size(), 10u);
  const char* added[] = {"edit loads 2 load=1300", "edit loads 1 load=1000", "undo"};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(all[7 + i]["src"], "cli");
    EXPECT_EQ(all[7 + i]["cmd"], added[i]);
    EXPECT_EQ(all[7 + i]["ok"], true);
  }
}

TEST_F(HistoryCommands, ReplayStopsAtTheFirstFailure) {
  add_entries({"edit loads 1 load=900", "edit loads 9 load=1", "edit loads 2 load=1300"});
  session_.set_history_source("cli");
  const Reply r = session_.command("replay 1-3");
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.text,
            "1> edit loads 1 load=900\nEdited loads row 1.\n"
            "2> edit loads 9 load=1\nloads has 2 row(s); row 9 does not exist.\n"
            "Stopped at entry 2.");
  EXPECT_EQ(r.data, (Json{{"ran", 2}}));
  EXPECT_EQ(load(0), 900.0);  // the first change stays
  EXPECT_EQ(load(1), 1200.0);
  EXPECT_EQ(session_.undo_stack().size(), 1u);

  const std::vector<Json> all = entries();
  ASSERT_EQ(all.size(), 5u);
  EXPECT_EQ(all[3]["cmd"], "edit loads 1 load=900");
  EXPECT_EQ(all[4]["cmd"], "edit loads 9 load=1");
  EXPECT_EQ(all[4]["ok"], false);
  EXPECT_EQ(all[4]["src"], "cli");
}

// Each replayed edit appends to the history it replays from; the replay runs
// only the entries that were there when it began.
TEST_F(HistoryCommands, ReplayIgnoresEntriesAppendedMeanwhile) {
  add_entries({"edit loads 1 load=900", "replay 1-3", "edit loads 1 load=1000"});
  session_.set_history_source("cli");
  Reply r = session_.command("replay 1-3");
  EXPECT_TRUE(r.ok) << r.text;
  EXPECT_EQ(r.data, (Json{{"ran", 2}}));
  EXPECT_EQ(entries().size(), 5u);

  // Now entries 4 and 5 are the replay's own; a replay of 4-5 runs them once.
  r = session_.command("replay 4-5");
  EXPECT_EQ(r.data, (Json{{"ran", 2}}));
  EXPECT_EQ(session_.command("history 1").text.substr(0, 7), "    7  ");
  EXPECT_EQ(load(0), 1000.0);
}

TEST_F(HistoryCommands, ReplayWithoutSourceRecordsNothing) {
  add_entries({"edit loads 1 load=900"});
  EXPECT_TRUE(session_.command("replay 1").ok);
  EXPECT_EQ(entries().size(), 1u);
  EXPECT_EQ(load(0), 900.0);
}

// Lines that run history or replay under another spelling: none is
// recorded, so no later replay can run itself through them.
TEST_F(HistoryCommands, HistoryCommandsAreNotRecordedHoweverTheyAreSpelt) {
  struct Case {
    const char* line;
    bool recorded;
  };
  const Case cases[] = {
      // (numbers past the end: a replay that ran an entry would record it)
      {"replay 99", false},      {"\"replay\" 99", false}, {"'replay' 99", false},
      {"re\"\"play 99", false},  {"RE'PLAY' 99", false},   {"\"history\" 2", false},
      {"hi''story", false},      {"  'HISTORY'", false},   {"\"undo\"", true},
      {"\"LS\" sections", true},  // an alias of list: a command like any other
      {"replays 99", true},       // another word, refused as unknown but recorded
  };
  add_entries({"edit loads 1 load=900"});
  session_.set_history_source("cli");
  for (const Case& c : cases) {
    const std::size_t before = entries().size();
    session_.command(c.line);
    const std::vector<Json> after = entries();
    ASSERT_EQ(after.size(), before + (c.recorded ? 1 : 0)) << c.line;
    if (c.recorded) {
      EXPECT_EQ(after.back()["cmd"], c.line);
    }
  }
}

// Entries an older version recorded (or another program wrote) that would
// replay themselves: passed over with a sentence, never run.
TEST_F(HistoryCommands, SelfReplayingEntriesAreSkippedWithASentence) {
  add_entries({"\"replay\" 1", "edit loads 1 load=900", "'REPLAY' 1-2", "re\"\"play 3",
               "hi''story 3", "replay 1", "HISTORY"});
  session_.set_history_source("cli");
  const Reply r = session_.command("replay 1-7");
  EXPECT_TRUE(r.ok);
  const std::string skipped = "Skipped: a replay does not run the history or replay commands.";
  EXPECT_EQ(r.text, "1> \"replay\" 1\n" + skipped +
                        "\n2> edit loads 1 load=900\nEdited loads row 1.\n"
                        "3> 'REPLAY' 1-2\n" +
                        skipped + "\n4> re\"\"play 3\n" + skipped + "\n5> hi''story 3\n" + skipped);
  EXPECT_EQ(r.data, (Json{{"ran", 1}}));
  EXPECT_EQ(load(0), 900.0);

  const Reply none = session_.command("replay 3-4");
  EXPECT_TRUE(none.ok);
  EXPECT_EQ(none.text, "3> 'REPLAY' 1-2\n" + skipped + "\n4> re\"\"play 3\n" + skipped +
                           "\nNothing to replay.");
  EXPECT_EQ(none.data, (Json{{"ran", 0}}));
  // The replay ran one edit and recorded just that.
  const std::vector<Json> all = entries();
  ASSERT_EQ(all.size(), 8u);
  EXPECT_EQ(all.back()["cmd"], "edit loads 1 load=900");
}

// Whatever path leads from a replay back to the replay command, it is
// refused instead of recursing until the stack runs out.
Reply edit_that_replays(Session& s, const std::vector<std::string>&, const script::KeywordArgs&) {
  return s.command("replay 1");
}

TEST_F(HistoryCommands, AReplayNeverRunsAReplay) {
  script::set_handler("edit", edit_that_replays);
  add_entries({"edit loads 1 load=900"});
  const Reply r = session_.command("replay 1");
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.text,
            "1> edit loads 1 load=900\nA replay cannot run another replay.\nStopped at entry 1.");
  EXPECT_FALSE(session_.replaying());
  // The session replays again afterwards.
  script::set_handler("edit", fake_edit);
  EXPECT_TRUE(session_.command("replay 1").ok);
}

TEST_F(HistoryCommands, CommandsCutWhenRecordedAreNotReplayed) {
  const std::string value(history::MAX_COMMAND_CHARS, '9');
  add_entries({"edit loads 1 load=" + value, "edit loads 2 load=1300"});
  const std::string stored = entries()[0]["cmd"];
  ASSERT_TRUE(history::command_was_cut(stored));
  const Reply r = session_.command("replay 1-2");
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.text, "1> " + stored +
                        "\nSkipped: this command was too long to be recorded whole."
                        "\n2> edit loads 2 load=1300\nEdited loads row 2.");
  EXPECT_EQ(load(0), 800.0);  // not set to the cut number
  EXPECT_EQ(load(1), 1300.0);
}

}  // namespace
}  // namespace tarvex::testing
