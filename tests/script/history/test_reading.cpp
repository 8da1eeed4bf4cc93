#include <cstdint>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "history_fixture.h"
#include "script/session.h"

namespace {

using tarvex::testing::HistoryTest;
namespace history = tarvex::script::history;
namespace fs = std::filesystem;

std::string entry(const std::string& cmd) { return "{\"cmd\": \"" + cmd + "\"}\n"; }

std::vector<std::string> commands(const history::Reading& read) {
  std::vector<std::string> out;
  for (const auto& e : read.entries)
    out.push_back(e["cmd"].is_string() ? e["cmd"].get<std::string>() : e["cmd"].dump());
  return out;
}

struct ReadCase {
  const char* name;
  std::optional<std::string> file;  // nothing: no history file
  std::uint64_t start;
  std::size_t n;
  std::vector<std::string> expected;
  std::uint64_t end;
};

TEST_F(HistoryTest, ReadTable) {
  const std::string three = entry("a") + entry("b") + entry("c");  // 13 bytes a line
  const ReadCase cases[] = {
      {"missing file", std::nullopt, 0, 0, {}, 0},
      {"missing file, polling", std::nullopt, 39, 0, {}, 0},
      {"whole file", three, 0, 0, {"a", "b", "c"}, 39},
      {"position at a line start", three, 13, 0, {"b", "c"}, 39},
      {"position equal to the size", three, 39, 0, {}, 39},
      {"position beyond the size: trimmed, read from the start",
       three,
       500,
       0,
       {"a", "b", "c"},
       39},
      {"unfinished last line waits", three + "{\"cmd\": \"d\"}", 0, 0, {"a", "b", "c"}, 39},
      {"nothing complete since the position", three + "{\"cmd\"", 39, 0, {}, 39},
      {"fragment at the position is skipped", three, 5, 0, {"b", "c"}, 39},
      {"last n", three, 0, 2, {"b", "c"}, 39},
      {"n larger than the entries", three, 0, 7, {"a", "b", "c"}, 39},
      {"not entries: array, no cmd, cmd empty false 0 null, not JSON, empty line",
       "[\"cmd\"]\n{\"src\": \"cli\"}\n{\"cmd\": \"\"}\n{\"cmd\": false}\n{\"cmd\": 0}\n"
       "{\"cmd\": 0.0}\n{\"cmd\": null}\n{\"cmd\": []}\nnot json\n\n{\"cmd\": \"ok\"}\n",
       0,
       0,
       {"ok"},
       124},
      {"cmd of other kinds that hold something",
       "{\"cmd\": 7}\n{\"cmd\": true}\n",
       0,
       0,
       {"7", "true"},
       25},
      {"CR LF and lone CR end lines too",
       "{\"cmd\": \"a\"}\r\n{\"cmd\": \"b\"}\r{\"cmd\": \"c\"}\n",
       0,
       0,
       {"a", "b", "c"},
       40},
      {"a line separator stays inside its record",
       "{\"cmd\": \"a\xE2\x80\xA8z\"}\n",
       0,
       0,
       {"a\xE2\x80\xA8z"},
       17},
      {"bytes that are not UTF-8 read as U+FFFD",
       "{\"cmd\": \"a\xFFz\"}\n",
       0,
       0,
       {"a\xEF\xBF\xBDz"},
       15},
  };
  for (const ReadCase& c : cases) {
    fs::remove(history());
    if (c.file) write_history(*c.file);
    const history::Reading read = history::read_entries(c.n, c.start);
    EXPECT_EQ(commands(read), c.expected) << c.name;
    EXPECT_EQ(read.end, c.end) << c.name;
  }
}

TEST_F(HistoryTest, EntriesKeepEveryMember) {
  write_history("{\"t\": \"x\", \"cmd\": \"run\", \"extra\": [1, 2]}\n");
  const auto read = history::read_entries();
  ASSERT_EQ(read.entries.size(), 1u);
  EXPECT_EQ(read.entries[0]["extra"], tarvex::base::Json::array({1, 2}));
  EXPECT_EQ(read.entries[0].begin().key(), "t");  // file order
}

TEST_F(HistoryTest, PollingReadsOnlyWhatWasAdded) {
  for (int i = 0; i < 10; ++i) history::record("cmd " + std::to_string(i), "cli");
  const auto all = history::read_entries();
  const auto last_three = history::read_entries(3);
  EXPECT_EQ(commands(last_three), (std::vector<std::string>{"cmd 7", "cmd 8", "cmd 9"}));
  EXPECT_EQ(last_three.end, all.end);  // the end does not depend on n
  EXPECT_EQ(all.end, fs::file_size(history()));

  const auto nothing_new = history::read_entries(0, all.end);
  EXPECT_TRUE(nothing_new.entries.empty());
  EXPECT_EQ(nothing_new.end, all.end);

  // A line that is still being written is read once its end arrives.
  {
    std::ofstream out(history(), std::ios::app | std::ios::binary);
    out << "{\"cmd\": \"half";
  }
  const auto half = history::read_entries(0, all.end);
  EXPECT_TRUE(half.entries.empty());
  EXPECT_EQ(half.end, all.end);
  {
    std::ofstream out(history(), std::ios::app | std::ios::binary);
    out << " done\"}\n";
  }
  const auto done = history::read_entries(0, half.end);
  EXPECT_EQ(commands(done), std::vector<std::string>{"half done"});
  EXPECT_EQ(done.end, fs::file_size(history()));
}

TEST_F(HistoryTest, TrimmedFileLongerThanThePositionIsReadFromThePosition) {
  std::string file;
  for (int i = 0; i < 10; ++i) file += entry("old " + std::to_string(i));
  write_history(file);
  const std::uint64_t position = history::read_entries().end;
  ASSERT_EQ(position, 170u);
  // The file is trimmed and grows past the old position again; lines of 21
  // and 22 bytes put byte 170 inside "trimmed 8".
  std::string trimmed;
  for (int i = 0; i < 20; ++i) trimmed += entry("trimmed " + std::to_string(i));
  write_history(trimmed);
  const auto read = history::read_entries(0, position);
  std::vector<std::string> expected;
  for (int i = 9; i < 20; ++i) expected.push_back("trimmed " + std::to_string(i));
  EXPECT_EQ(commands(read), expected);
  EXPECT_EQ(read.end, trimmed.size());
}

// A history longer than read_limit() (another program's) is read from the
// first line that begins in its last read_limit() bytes; history and replay
// number its entries from there.
TEST_F(HistoryTest, ALongHistoryIsReadFromItsLastPart) {
  history::trim_limits().max_bytes = 4000;  // read_limit(): 8,000 bytes
  ASSERT_EQ(history::read_limit(), 8000u);
  std::string file;
  for (int i = 0; i < 1000; ++i) file += entry("cmd " + std::to_string(10000 + i));  // 21 bytes
  write_history(file);
  // Byte 21,000 - 8,000 = 13,000 falls inside line 620 (from 0: 619, at
  // 12,999); the part begins with the next one.
  const auto read = history::read_entries();
  ASSERT_EQ(read.entries.size(), 380u);
  EXPECT_EQ(read.entries.front()["cmd"], "cmd 10620");
  EXPECT_EQ(read.entries.back()["cmd"], "cmd 10999");
  EXPECT_EQ(read.end, file.size());
  EXPECT_EQ(commands(history::read_entries(2)),
            (std::vector<std::string>{"cmd 10998", "cmd 10999"}));
  // A polling position before the part is read from the part.
  EXPECT_EQ(history::read_entries(0, 21).entries.size(), 380u);

  tarvex::script::Session session;
  const tarvex::script::Reply listed = session.run_line("history 2");
  EXPECT_EQ(listed.text,
            "  379  [ ] cmd 10998\n"
            "  380  [ ] cmd 10999");
  const tarvex::script::Reply bad = session.run_line("replay 381");
  EXPECT_EQ(bad.text, "History entries are numbered 1..380.");
}

// The last entries are looked for from the end: past lines that hold no
// entry, and without reading a file of two gigabytes whole (it would take
// half a minute and as many gigabytes of memory).
TEST_F(HistoryTest, TheLastEntriesComeFromTheEnd) {
  std::string head;
  for (int i = 0; i < 50; ++i) head += entry("early " + std::to_string(i));
  std::string junk;
  while (junk.size() < 300'000) junk += "{\"src\": \"cli\", \"no\": \"command\"}\n";
  write_history(head + junk);
  EXPECT_EQ(commands(history::read_entries(2)), (std::vector<std::string>{"early 48", "early 49"}));

  // Two gigabytes of holes (no disk is used), then the last entries.
  fs::resize_file(history(), std::uint64_t{2} << 30);
  {
    std::ofstream out(history(), std::ios::app | std::ios::binary);
    out << "\n" << entry("late 1") << entry("late 2") << entry("late 3");
  }
  EXPECT_EQ(commands(history::read_entries(3)),
            (std::vector<std::string>{"late 1", "late 2", "late 3"}));
  tarvex::script::Session session;
  const tarvex::script::Reply listed = session.run_line("history 3");
  EXPECT_EQ(listed.text,
            "    1  [ ] late 1\n"
            "    2  [ ] late 2\n"
            "    3  [ ] late 3");
  const tarvex::script::Reply replayed = session.run_line("replay 9");
  EXPECT_EQ(replayed.text, "History entries are numbered 1..3.");
}

TEST_F(HistoryTest, UnreadableHistoryGivesNothingAndTheStart) {
  // A folder in the history's place: its size can be read, its content cannot.
  fs::create_directories(history());
  const auto read = history::read_entries(0, 0);
  EXPECT_TRUE(read.entries.empty());
  EXPECT_EQ(read.end, 0u);
}

}  // namespace
