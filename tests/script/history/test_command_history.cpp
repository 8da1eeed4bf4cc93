#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/json.h"
#include "history_fixture.h"

namespace {

using tarvex::base::Json;
using tarvex::testing::HistoryTest;
using tarvex::testing::mode_of;
using tarvex::testing::read_bytes;
namespace history = tarvex::script::history;
namespace fs = std::filesystem;

std::string repeat(const std::string& piece, std::size_t n) {
  std::string out;
  for (std::size_t i = 0; i < n; ++i) out += piece;
  return out;
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> out;
  std::size_t start = 0;
  for (std::size_t nl; (nl = text.find('\n', start)) != std::string::npos; start = nl + 1)
    out.push_back(text.substr(start, nl - start));
  if (start < text.size()) out.push_back(text.substr(start));
  return out;
}

TEST_F(HistoryTest, GoldenRecordLine) {
  history::record(" \t units SI \xC3\xBC\xE2\x80\x94\xF0\x9F\x98\x80 \"q\" \\ \xC2\xA0", "typed",
                  false, "line one\nline two\r\x01\x1f\x7f\b\f\t\xC3\xA9");
  const std::string pid = std::to_string(::getpid());
  EXPECT_EQ(read_bytes(history()),
            "{\"t\": \"2025-03-01 14:02:11\", \"pid\": " + pid +
                ", \"src\": \"typed\", \"cmd\": \"units SI \xC3\xBC\xE2\x80\x94\xF0\x9F\x98\x80 "
                "\\\"q\\\" \\\\\", \"ok\": false, \"out\": \"line one\\nline "
                "two\\r\\u0001\\u001f\x7f\\b\\f\\t\xC3\xA9\"}\n");
}

TEST_F(HistoryTest, DefaultsAndSourceKeptAsGiven) {
  history::record("run", "any text at all");
  const Json rec = tarvex::base::read_json(lines_of(read_bytes(history())).at(0));
  EXPECT_EQ(rec["src"], "any text at all");
  EXPECT_EQ(rec["ok"], true);
  EXPECT_EQ(rec["out"], "");
  EXPECT_EQ(rec["pid"], static_cast<long long>(::getpid()));
}

TEST_F(HistoryTest, ReplyCutToItsFirst4000Characters) {
  struct Case {
    std::string reply, stored;
  };
  const std::string e = "\xC3\xA9";              // 2 bytes
  const std::string smile = "\xF0\x9F\x98\x80";  // 4 bytes
  const Case cases[] = {
      {repeat("x", 4000), repeat("x", 4000)},
      {repeat("x", 4001), repeat("x", 4000)},
      {repeat(e, 4000), repeat(e, 4000)},  // 8,000 bytes, kept whole: characters count
      {repeat(e, 4001), repeat(e, 4000)},
      {repeat("x", 3999) + smile + "y", repeat("x", 3999) + smile},  // never split
  };
  for (const Case& c : cases) {
    fs::remove(history());
    history::record("run", "cli", true, c.reply);
    const Json rec = tarvex::base::read_json(lines_of(read_bytes(history())).at(0));
    EXPECT_EQ(rec["out"].get<std::string>(), c.stored) << c.reply.size();
  }
}

TEST_F(HistoryTest, CommandCutToItsFirst16000CharactersWithAMarker) {
  struct Case {
    std::string command, stored;
    bool cut;
  };
  const std::string e = "\xC3\xA9";
  const std::string dots = " \xE2\x80\xA6 (";
  const Case cases[] = {
      {repeat("x", 16000), repeat("x", 16000), false},
      {repeat("x", 16001), repeat("x", 16000) + dots + "1 more character not recorded)", true},
      {repeat(e, 16000) + repeat("y", 12345),
       repeat(e, 16000) + dots + "12345 more characters not recorded)", true},
      // A command that merely looks like a cut one is no cut command unless
      // the marker's form is exact.
      {"show x (3 more characters not recorded)", "show x (3 more characters not recorded)", false},
  };
  for (const Case& c : cases) {
    fs::remove(history());
    history::record(c.command, "cli");
    const Json rec = tarvex::base::read_json(lines_of(read_bytes(history())).at(0));
    const std::string stored = rec["cmd"];
    EXPECT_EQ(stored, c.stored) << c.command.size();
    EXPECT_EQ(history::command_was_cut(stored), c.cut) << c.command.size();
  }
}

TEST_F(HistoryTest, NothingWithoutACommandOrWhileOff) {
  history::record(" \t\n\xC2\xA0 ", "cli");
  history::record("", "cli");
  EXPECT_FALSE(fs::exists(env_.data_folder()));
  history::ENABLED = false;
  history::record("run", "cli");
  EXPECT_FALSE(fs::exists(env_.data_folder()));  // not even the folder
  history::ENABLED = true;
  history::record("run", "cli");
  EXPECT_EQ(lines_of(read_bytes(history())).size(), 1u);
}

TEST_F(HistoryTest, PrivateFolderAndFile) {
  const mode_t old_umask = ::umask(0);
  history::record("run", "cli");
  ::umask(old_umask);
  EXPECT_EQ(mode_of(history()), 0600u);
  EXPECT_EQ(mode_of(env_.data_folder()), 0700u);
  EXPECT_EQ(mode_of(env_.data_folder().parent_path()), 0700u);
  EXPECT_EQ(history::file_path(), history().native());
}

// The system calls fail for the history file itself (the suite runs as
// root, for whom no mode makes a file unwritable).
std::string g_fail_path;
int g_fail_errno = 0;
int failing_open(const char* path, int flags, mode_t mode) {
  if (g_fail_path == path) {
    errno = g_fail_errno;
    return -1;
  }
  return tarvex::base::real_system_calls().open(path, flags, mode);
}
TEST_F(HistoryTest, UnwritableDataFolderLeavesAppendSilent) {
  // A data folder that cannot be made: its parent is a file.
  tarvex::testing::write_bytes(env_.root() / "plain-file", "x");
  env_.set("APPDATA", (env_.root() / "plain-file").native());
  EXPECT_NO_THROW(history::record("run", "cli"));
  env_.set("APPDATA", (env_.root() / "appdata").native());

  // A history file the system refuses to open.
  g_fail_path = history().native();
  g_fail_errno = EACCES;
  tarvex::base::system_calls().open = &failing_open;
  EXPECT_NO_THROW(history::record("run", "cli"));
  EXPECT_FALSE(fs::exists(history()));
  tarvex::base::system_calls() = tarvex::base::real_system_calls();

  // A full disk.
  tarvex::base::system_calls().write = &tarvex::testing::write_to_full_disk;
  EXPECT_NO_THROW(history::record("run", "cli"));
  tarvex::base::system_calls() = tarvex::base::real_system_calls();
  EXPECT_EQ(read_bytes(history()), "");

  history::record("after", "cli");
  EXPECT_EQ(lines_of(read_bytes(history())).size(), 1u);
}

// Filler lines of exactly `bytes` bytes in all, each a valid entry.
std::string filler(std::size_t bytes) {
  std::string out;
  int i = 0;
  while (bytes - out.size() > 200) {
    out +=
        "{\"cmd\": \"fill " + std::to_string(i++) + "\", \"pad\": \"" + repeat("p", 60) + "\"}\n";
  }
  const std::size_t rest = bytes - out.size();
  const std::string head = "{\"cmd\": \"last fill\", \"pad\": \"";
  out += head + repeat("p", rest - head.size() - 3) + "\"}\n";
  return out;
}

TEST_F(HistoryTest, TrimsOnlyAbove4000000Bytes) {
  history::record("measure", "cli");
  const std::size_t record = read_bytes(history()).size();
  struct Case {
    std::uint64_t size_after_append;
    bool trimmed;
  };
  for (const Case& c : {Case{4000000, false}, Case{4000001, true}}) {
    write_history(filler(c.size_after_append - record));
    history::record("measure", "cli");
    const std::string after = read_bytes(history());
    const auto lines = lines_of(after);
    if (c.trimmed) {
      EXPECT_EQ(lines.size(), history::MAX_LINES);
      EXPECT_LT(after.size(), 4000000u);
    } else {
      EXPECT_EQ(after.size(), 4000000u);
      EXPECT_GT(lines.size(), history::MAX_LINES);
    }
    EXPECT_NE(lines.back().find("\"cmd\": \"measure\""), std::string::npos);
  }
}

TEST_F(HistoryTest, TrimKeepsTheLastLinesWithPlainLineEnds) {
  history::trim_limits() = {10, 4};
  write_history("a\nb\r\nc\rd\xFF\r\ne\r");
  history::record("last", "cli");
  const std::string after = read_bytes(history());
  const auto lines = lines_of(after);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(after.substr(0, after.find("{")), "c\nd\xEF\xBF\xBD\ne\n");
  EXPECT_NE(lines[3].find("\"cmd\": \"last\""), std::string::npos);
  EXPECT_EQ(mode_of(history()), 0600u);
  // No temporary file is left beside it.
  EXPECT_EQ(fs::exists(history().native() + "." + std::to_string(::getpid()) + ".tmp"), false);
}

TEST_F(HistoryTest, LongLastLinesAreRewrittenOnEveryAppend) {
  history::trim_limits() = {100, 3};
  const std::string long_command = repeat("w", 200);
  for (int i = 0; i < 6; ++i) {
    history::record(long_command + std::to_string(i), "cli");
    const auto lines = lines_of(read_bytes(history()));
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(std::min(i + 1, 3)));
    EXPECT_NE(lines.back().find(long_command + std::to_string(i)), std::string::npos);
  }
}

// Renames of the history's trims, counted.
int g_renames = 0;
int counting_rename(const char* from, const char* to) {
  ++g_renames;
  return tarvex::base::real_system_calls().rename(from, to);
}

// However long the entries, the history stays within its limit, and a trim
// leaves room for many appends before the next.
TEST_F(HistoryTest, HistoryStaysUnderItsBudgetWithLongCommands) {
  tarvex::base::system_calls().rename = &counting_rename;
  g_renames = 0;
  const std::string command = "set info.name " + repeat("n", 10000);
  std::uint64_t largest = 0;
  for (int i = 0; i < 5000; ++i) {
    history::record(command + std::to_string(i), "cli", true, repeat("r", 100));
    largest = std::max<std::uint64_t>(largest, fs::file_size(history()));
  }
  // About 50 MB were appended; every trim keeps at most 2 MB, so a trim
  // comes once in about 2 MB of entries, not once an entry.
  EXPECT_LE(largest, history::MAX_BYTES + 20000);
  EXPECT_LE(g_renames, 30);
  EXPECT_GE(g_renames, 20);
  const std::string after = read_bytes(history());
  const auto lines = lines_of(after);
  EXPECT_LE(after.size(), history::MAX_BYTES);
  // Whole entries only, the last one last.
  for (const std::string& line : lines) EXPECT_TRUE(tarvex::base::read_json(line).is_object());
  EXPECT_NE(lines.back().find(command + "4999"), std::string::npos);
}

// Bytes read by the history's system calls, counted.
std::uint64_t g_read = 0;
ssize_t counting_read(int fd, void* buf, size_t n) {
  const ssize_t got = tarvex::base::real_system_calls().read(fd, buf, n);
  if (got > 0) g_read += static_cast<std::uint64_t>(got);
  return got;
}

TEST_F(HistoryTest, TrimOfAHugeHistoryReadsOnlyWhatItKeeps) {
  // 20 MB of entries, left by a version that kept everything.
  std::string big;
  for (int i = 0; big.size() < 20000000; ++i)
    big += "{\"cmd\": \"old " + std::to_string(i) + "\", \"out\": \"" + repeat("o", 300) + "\"}\n";
  write_history(big);
  tarvex::base::system_calls().read = &counting_read;
  g_read = 0;
  history::record("new", "cli");
  tarvex::base::system_calls() = tarvex::base::real_system_calls();
  EXPECT_LE(g_read, history::KEPT_BYTES + 70000);

  const std::string after = read_bytes(history());
  EXPECT_LE(after.size(), history::KEPT_BYTES);
  const auto lines = lines_of(after);
  ASSERT_EQ(lines.size(), history::MAX_LINES);
  // The first kept line is a whole entry, the one just before the last 4,999.
  EXPECT_TRUE(tarvex::base::read_json(lines.front()).is_object());
  EXPECT_EQ(after.substr(0, after.size() - lines.back().size() - 1),
            big.substr(big.size() - (after.size() - lines.back().size() - 1)));
  EXPECT_NE(lines.back().find("\"cmd\": \"new\""), std::string::npos);
}

// With long entries the byte budget, not the line count, decides what stays:
// the whole lines at the end that fit in it, a line never cut.
TEST_F(HistoryTest, TrimKeepsTheWholeLinesThatFitTheByteBudget) {
  struct Case {
    std::uint64_t budget;
    std::string kept;
  };
  const std::string d = "dddddddddd\n";
  const std::string cd = "cccccccccc\n" + d;
  const std::string whole = "aaaaaaaaaa\nbbbbbbbbbb\r\ncccccccccc\ndddddddddd\n";
  const Case cases[] = {
      {10, whole},  // no whole line fits: nothing is cut
      {11, d},
      {21, d},
      {22, cd},  // the window starts just after a line end
      {25, cd},
      {33, cd},
      {34, "bbbbbbbbbb\n" + cd},  // CR LF becomes LF
      {45, "aaaaaaaaaa\nbbbbbbbbbb\n" + cd},
      {1000, "aaaaaaaaaa\nbbbbbbbbbb\n" + cd},
  };
  for (const Case& c : cases) {
    write_history("aaaaaaaaaa\nbbbbbbbbbb\r\ncccccccccc\ndddddddddd\n");  // 45 bytes
    history::trim_limits() = {30, 50, c.budget};
    history::trim(history().native());
    EXPECT_EQ(read_bytes(history()), c.kept) << c.budget;
  }
}

// A history of one huge line without a line end (2 GB of it in the field,
// a sparse file here) cannot be cut at a line: the next entry keeps what it
// held, rather than leaving an empty file.
TEST_F(HistoryTest, AFileWithoutLineEndsKeepsWhatItHeld) {
  constexpr std::uint64_t SIZE = 64ull << 20;  // sparse: no disk is spent
  write_history("");
  {
    std::ofstream out(history(), std::ios::binary);
    out << "not a history";
    out.seekp(static_cast<std::streamoff>(SIZE - 1));
    out.put('x');
  }
  history::trim_limits() = {1000, 50, 500};
  history::record("next", "cli");
  EXPECT_GT(fs::file_size(history()), SIZE);
  std::ifstream in(history(), std::ios::binary);
  std::string head(13, '\0');
  in.read(head.data(), 13);
  EXPECT_EQ(head, "not a history");
}

// The swap fails: the history stays as it was and the next append retries.
int failing_rename(const char*, const char*) {
  errno = EXDEV;
  return -1;
}

TEST_F(HistoryTest, FailedSwapKeepsTheEntryAndRetriesLater) {
  history::trim_limits() = {10, 2};
  write_history("a\nb\nc\n");
  tarvex::base::system_calls().rename = &failing_rename;
  EXPECT_NO_THROW(history::record("kept", "cli"));
  tarvex::base::system_calls() = tarvex::base::real_system_calls();
  auto lines = lines_of(read_bytes(history()));
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_NE(lines[3].find("kept"), std::string::npos);

  history::record("next", "cli");
  lines = lines_of(read_bytes(history()));
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines[0].find("kept"), std::string::npos);
  EXPECT_NE(lines[1].find("next"), std::string::npos);
}

struct LabelCase {
  const char* name;
  Json rec;
  std::string expected;
};

TEST(HistoryLabel, DisplayLines) {
  const LabelCase cases[] = {
      {"typed",
       {{"t", "2025-03-01 14:02:11"}, {"src", "typed"}, {"cmd", "run"}, {"ok", true}},
       "[TYPED 14:02:11] run"},
      {"failed",
       {{"t", "2025-03-01 14:02:11"}, {"src", "gui"}, {"cmd", "save"}, {"ok", false}},
       "[GUI 14:02:11] save  (failed)"},
      {"ok null", {{"src", "mcp"}, {"cmd", "x"}, {"ok", nullptr}}, "[MCP ] x  (failed)"},
      {"ok zero", {{"src", "cli"}, {"cmd", "x"}, {"ok", 0}}, "[CLI ] x  (failed)"},
      {"ok empty", {{"src", "cli"}, {"cmd", "x"}, {"ok", ""}}, "[CLI ] x  (failed)"},
      {"ok missing counts as true", {{"src", "cli"}, {"cmd", "x"}}, "[CLI ] x"},
      {"cmd alone", {{"cmd", "units SI"}}, "[ ] units SI"},
      {"short time kept whole", {{"t", "14:02"}, {"cmd", "x"}}, "[ 14:02] x"},
      {"non-ASCII source", {{"src", "g\xC3\xBC"}, {"cmd", "x"}}, "[G\xC3\x9C ] x"},
      {"last 8 characters, not bytes",
       {{"t", "2025-03-01 1\xC3\xA9:02:11"}, {"cmd", "x"}},
       "[ 1\xC3\xA9:02:11] x"},
  };
  for (const LabelCase& c : cases) EXPECT_EQ(history::label(c.rec), c.expected) << c.name;
}

}  // namespace
