// Reading project files and imported data files.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "../document/document_support.h"
#include "base/errors.h"
#include "base/json.h"
#include "model/reader.h"
#include "support/files.h"

namespace tarvex::model {
namespace {

using tarvex::testing::read_bytes;
using tarvex::testing::ScratchFolder;
using tarvex::testing::SeamGuard;
using tarvex::testing::write_bytes;
using testing::expect_same;

// TARVEX_TEST_DATA comes from the build and must be a string literal or convertible to
// std::string. The closing slash lets tests append a bare file name.
const std::string FIXTURES = std::string(TARVEX_TEST_DATA) + "/model/files/";

// Gives the raw bytes and not a parsed document, so that tests can damage or edit the text before
// loading it.
std::string driven_text() { return read_bytes(FIXTURES + "driven.tvxp"); }

// Changes the first occurrence and works on its own copy of the text. If the searched text is
// missing, the expectation records it, and replace() then throws std::out_of_range for npos, so a
// case cannot go on with an unedited fixture.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
  const auto at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  return text.replace(at, from.size(), to);
}

// The sentence that loading these bytes gives, or "" when they load.
std::string load_message(const ScratchFolder& dir, const std::string& bytes) {
  // The same name is used on each call, so a table of cases overwrites one file. An exception
  // other than ContentError is not turned into a message; it escapes and fails the test.
  const auto path = dir / "p.tvxp";
  write_bytes(path, bytes);
  try {
    load_project(path);
    return "";
  } catch (const ContentError& e) {
    return e.what();
  }
}

TEST(LoadProject, FixtureAndByteOrderMark) {
  const Json p = load_project(FIXTURES + "driven.tvxp");
  EXPECT_EQ(p["info"]["notes"],
            "Illustrative input; verify site parameters before design. Caf\u00e9 \u2014 m\u00b2");
  EXPECT_EQ(p["layers"][1]["material_id"], "0b83e6d5f4a9");
  ScratchFolder dir;
  // The three bytes are the UTF-8 byte order mark. They must be dropped before parsing, and the
  // document must come out the same as without them.
  write_bytes(dir / "bom.tvxp", "\xEF\xBB\xBF" + driven_text());
  expect_same(load_project(dir / "bom.tvxp"), p);
}

TEST(LoadProject, SentenceTable) {
  ScratchFolder dir;
  const std::string text = driven_text();
  // This text is the hook for the number cases: each replaces it with another value, and the
  // expected sentences show that it lies in project.water.
  const std::string water = "\"depth\": 2.0";
  // The lengths are given because the literals contain null bytes, at which a plain conversion
  // from a C string would stop.
  const std::string le("\xFF\xFE{\0\"\0", 6), be("\xFE\xFF\0{\0\"", 6);
  // The opening {"k": " takes 7 bytes and the letters 23. The stray byte \xE9 added in two cases
  // is therefore byte 31, counted from 1. The case with a mark expects 31 too, so the mark's three
  // bytes are not counted.
  const std::string prefix = "{\"k\": \"" + std::string(23, 'a');  // 30 bytes
  ASSERT_EQ(prefix.size(), 30u);
  struct Case {
    const char* name;
    std::string bytes;
    std::string sentence;
  };
  // Number cases fall into two groups. NaN and -Infinity are refused without a field name, while
  // 1e400 and the values beyond the limit name project.water.depth. The limit itself is allowed:
  // 1000000000000 loads and 1000000000001 does not. A version may be written 2.0, but true and "2"
  // are refused instead of being converted. In the duplicate key case the first value is a text,
  // so the file loads because the later 3.0 replaces it.
  const Case cases[] = {
      {"UTF-16 LE", le,
       "The project file is not UTF-8 text (it is UTF-16 text): byte 1 cannot be read. "
       "Save it again with UTF-8 encoding."},
      {"UTF-16 BE", be,
       "The project file is not UTF-8 text (it is UTF-16 text): byte 1 cannot be read. "
       "Save it again with UTF-8 encoding."},
      {"Windows-1252", prefix + "\xE9" + "b\"}",
       "The project file is not UTF-8 text: byte 31 cannot be read. Save it again with UTF-8 "
       "encoding."},
      {"Windows-1252 after a mark", "\xEF\xBB\xBF" + prefix + "\xE9" + "b\"}",
       "The project file is not UTF-8 text: byte 31 cannot be read. Save it again with UTF-8 "
       "encoding."},
      {"NaN", replaced(text, water, "\"depth\": NaN"),
       "The project file contains an invalid number (Invalid number NaN)."},
      {"-Infinity", replaced(text, water, "\"depth\": -Infinity"),
       "The project file contains an invalid number (Invalid number -Infinity)."},
      {"1e400", replaced(text, water, "\"depth\": 1e400"),
       "Invalid number in project.water.depth."},
      {"10^12 + 1", replaced(text, water, "\"depth\": 1000000000001"),
       "Number too large in project.water.depth (limit 1e+12)."},
      {"30 digits", replaced(text, water, "\"depth\": -123456789012345678901234567890"),
       "Number too large in project.water.depth (limit 1e+12)."},
      {"10^12", replaced(text, water, "\"depth\": 1000000000000"), ""},
      {"top-level array", "[" + text + "]", "This is not a Tarvex project file."},
      {"format with a space", replaced(text, "\"tarvex-project\"", "\"tarvex-project \""),
       "This is not a Tarvex project file."},
      {"version 3", replaced(text, "\"version\": 2", "\"version\": 3"),
       "This project was saved by a newer Tarvex (file version 3). This version opens file "
       "versions "
       "1 to 2; update Tarvex to open it."},
      {"version 2.0", replaced(text, "\"version\": 2", "\"version\": 2.0"), ""},
      {"version true", replaced(text, "\"version\": 2", "\"version\": true"),
       "This is not a supported Tarvex project (file versions 1 to 2)."},
      {"version text", replaced(text, "\"version\": 2", "\"version\": \"2\""),
       "This is not a supported Tarvex project (file versions 1 to 2)."},
      {"lone surrogate escape", replaced(text, "\"TX-001\"", "\"TX\\udc80\""),
       "The text in project.info.number contains an invalid character (unpaired surrogate U+DC80). "
       "Correct that text in the file, or retype it."},
      {"escaped pair", replaced(text, "\"TX-001\"", "\"TX\\ud83d\\ude00\""), ""},
      {"unknown report key",
       replaced(text, "\"inputs\": true", "\"colour\": true, \"inputs\": true"),
       "Unexpected fields in project.report: colour is unknown."},
      {"duplicate key, last wins", replaced(text, water, "\"depth\": \"x\", \"depth\": 3.0"), ""},
      {"nested too deeply",
       "{\"format\": \"tarvex-project\", \"version\": 2, \"x\": " + std::string(100000, '[') +
           std::string(100000, ']') + "}",
       "The project file is damaged: its data is nested too deeply for a Tarvex project."},
  };
  // An empty sentence stands for a file that must load, so accepted and refused inputs share one
  // comparison.
  for (const auto& c : cases) EXPECT_EQ(load_message(dir, c.bytes), c.sentence) << c.name;
}

TEST(LoadProject, TruncatedFileNamesLineAndColumn) {
  ScratchFolder dir;
  const std::string text = driven_text();
  // Three characters past the start of "TX-001" keeps the opening quote and TX, which leaves the
  // string unclosed at the end of the file.
  const std::string cut = text.substr(0, text.find("\"TX-001\"") + 3);  // inside a text
  // Lines count from 1, hence the number of line ends before the cut plus one.
  const int line = static_cast<int>(std::count(cut.begin(), cut.end(), '\n')) + 1;
  const std::string message = load_message(dir, cut);
  const std::string start =
      "The project file is damaged or incomplete (line " + std::to_string(line) + ", column ";
  // The line is compared exactly, but the column is left open; just the start and the end of the
  // sentence are fixed.
  EXPECT_EQ(message.substr(0, start.size()), start) << message;
  EXPECT_EQ(message.substr(message.size() - 2), ").");
}

TEST(LoadProject, IntegerTooLongIsAnInvalidNumber) {
  ScratchFolder dir;
  // A number of 5000 digits is refused as invalid without naming a field, unlike the 30-digit one
  // in the table, which is reported as too large in its field.
  const std::string message = load_message(
      dir, replaced(driven_text(), "\"depth\": 2.0", "\"depth\": " + std::string(5000, '7')));
  const std::string start = "The project file contains an invalid number (";
  ASSERT_EQ(message.substr(0, start.size()), start) << message;
  // Cuts out what stands between the opening parenthesis and the final two characters, ")." at the
  // end of the sentence.
  const std::string cause = message.substr(start.size(), message.size() - start.size() - 2);
  EXPECT_FALSE(cause.empty());
  // The cause has to be shortened, or all 5000 digits could land in the message shown to the user.
  EXPECT_LE(cause.size(), 60u);
  EXPECT_EQ(message.substr(message.size() - 2), ").");
}

TEST(LoadProject, VersionOneFileIsCompleted) {
  const Json p = load_project(FIXTURES + "version1.tvxp");
  // The type is checked apart from the value, since a floating 2.0 could also compare equal to 2.
  EXPECT_TRUE(p["version"].is_number_integer());
  EXPECT_EQ(p["version"], 2);
  EXPECT_EQ(p["_blank"], false);
  EXPECT_EQ(p["output_movements"].size(), 9u);
  EXPECT_EQ(p["materials"][0]["gamma_sat"], 18.0);
  EXPECT_EQ(p["materials"][1]["gamma_sat"], 19.5);
  EXPECT_EQ(p["materials"][1]["user_shaft"], 60.0);
  EXPECT_EQ(p["materials"][1]["color"], "#C9A24B");
  EXPECT_EQ(p["modifiers"][0]["tip_movement"], 0.8);
  std::vector<std::string> report;
  // Keys are gathered in the order of the document. The comparison of vectors below depends on
  // that order, so reordering the report's parts breaks this test even when the same keys are
  // present.
  for (auto it = p["report"].begin(); it != p["report"].end(); ++it) report.push_back(it.key());
  EXPECT_EQ(report, (std::vector<std::string>{"inputs", "geometry", "capacity", "settlement",
                                              "profiles", "transfer", "table:loads", "model3d"}));
  EXPECT_EQ(p["report"]["model3d"], false);
}

TEST(LoadProject, SizeCap) {
  ScratchFolder dir;
  const std::string text = driven_text();
  // Spaces after the closing brace are allowed in JSON, so the padding changes the size and not
  // the content. The cap is 20,000,000 bytes, counted in decimal megabytes, and a file of exactly
  // that size loads.
  std::string exact = text + std::string(20000000 - text.size(), ' ');
  ASSERT_EQ(exact.size(), 20000000u);
  write_bytes(dir / "exact.tvxp", exact);
  EXPECT_EQ(load_project(dir / "exact.tvxp")["info"]["number"], "TX-001");

  exact += ' ';
  write_bytes(dir / "over.tvxp", exact);
  // Static, because the replacement below must be a lambda without captures to convert to a
  // function pointer. It is set to 0 separately so that a repeated run in one process starts
  // afresh.
  static int reads;
  reads = 0;
  SeamGuard guard;
  // Counts the call and hands it on, so reading would still work if the size check let the file
  // through.
  base::system_calls().read = [](int fd, void* buf, size_t n) {
    ++reads;
    return base::real_system_calls().read(fd, buf, n);
  };
  try {
    load_project(dir / "over.tvxp");
    ADD_FAILURE() << "loaded";
  } catch (const ContentError& e) {
    EXPECT_STREQ(e.what(), "Project file exceeds 20 MB.");
  }
  EXPECT_EQ(reads, 0);  // refused on its size, never read
}

TEST(LoadProject, FileThatGrowsAfterItsSizeIsTakenStillMeetsTheCap) {
  ScratchFolder dir;
  write_bytes(dir / "grows.tvxp", driven_text() + std::string(20000001, ' '));
  SeamGuard guard;
  // The real call runs first, which keeps the file type and other fields true; the size alone is
  // falsified. A check made on the reported 10 bytes passes, so the cap has to be applied again to
  // what is actually read.
  base::system_calls().fstat = [](int fd, struct stat* st) {
    const int r = base::real_system_calls().fstat(fd, st);
    st->st_size = 10;  // as it was when asked
    return r;
  };
  try {
    load_project(dir / "grows.tvxp");
    ADD_FAILURE() << "loaded";
  } catch (const ContentError& e) {
    EXPECT_STREQ(e.what(), "Project file exceeds 20 MB.");
  }
}

TEST(LoadProject, SystemFailuresNameTheFile) {
  ScratchFolder dir;
  try {
    load_project(dir / "missing.tvxp");
    ADD_FAILURE();
  } catch (const FileError& e) {
    EXPECT_STREQ(e.what(), "missing.tvxp could not be read: No such file or directory.");
    EXPECT_EQ(e.error_number(), ENOENT);
    EXPECT_TRUE(e.cause());
  }
  std::filesystem::create_directory(dir / "folder.tvxp");
  // The path exists and yet holds no file content, so the sentence says what it is instead of
  // quoting a system message.
  try {
    load_project(dir / "folder.tvxp");
    ADD_FAILURE();
  } catch (const FileError& e) {
    EXPECT_STREQ(e.what(), "folder.tvxp could not be read: it is a folder, not a file.");
  }
  write_bytes(dir / "locked.tvxp", driven_text());
  SeamGuard guard;
  // The refusal comes from the replaced call and not from mode bits, which a process running as
  // root passes over. The file is written before the replacement is installed.
  base::system_calls().open = [](const char*, int, mode_t) {
    errno = EACCES;
    return -1;
  };
  try {
    load_project(dir / "locked.tvxp");
    ADD_FAILURE();
  } catch (const FileError& e) {
    EXPECT_STREQ(e.what(), "locked.tvxp could not be read: Permission denied.");
    EXPECT_EQ(e.error_number(), EACCES);
  }
}

TEST(ReadDataFile, Encodings) {
  ScratchFolder dir;
  struct Case {
    const char* name;
    std::string bytes;
    std::string text;
  };
  // Data files are decoded more leniently than project files: bytes that are not UTF-8 are taken
  // as Windows-1252. There \x80 becomes the euro sign, and \x81, which has no meaning, becomes
  // U+FFFD. In the big-endian case D83D and DE00 join into one character of four UTF-8 bytes. When
  // a mark is followed by bytes that are not UTF-8, the mark is decoded as three ordinary
  // characters as well. Line ends stay as they were.
  const Case cases[] = {
      {"UTF-8", "depth;m\xC2\xB2\r\n1;2\r\n", "depth;m\xC2\xB2\r\n1;2\r\n"},
      {"UTF-8 with a mark",
       "\xEF\xBB\xBF"
       "a,b\n",
       "a,b\n"},
      {"UTF-16 LE", std::string("\xFF\xFEm\0\xB2\0\r\0\n\0", 10), "m\xC2\xB2\r\n"},
      {"UTF-16 BE", std::string("\xFE\xFF\0m\0\xB2\xD8\x3D\xDE\0", 10),
       "m\xC2\xB2\xF0\x9F\x98\x80"},
      {"Windows-1252", "depth;m\xB2\r\nq\x80;x\n", "depth;m\xC2\xB2\r\nq\xE2\x82\xAC;x\n"},
      {"undefined byte", "a\x81z", "a\xEF\xBF\xBDz"},
      {"mark then Windows-1252", "\xEF\xBB\xBF\xE9", "\xC3\xAF\xC2\xBB\xC2\xBF\xC3\xA9"},
      {"empty", "", ""},
  };
  for (const auto& c : cases) {
    write_bytes(dir / "data.csv", c.bytes);
    EXPECT_EQ(read_data_file(dir / "data.csv"), c.text) << c.name;
  }
}

TEST(ReadDataFile, Refusals) {
  ScratchFolder dir;
  // Catches the common base Error, since the cases below fail partly on content and partly on the
  // file itself.
  auto message = [&](const std::string& name) -> std::string {
    try {
      read_data_file(dir / name);
      return "";
    } catch (const Error& e) {
      return e.what();
    }
  };
  // Three bytes follow the mark, so the last 16-bit unit is incomplete.
  write_bytes(dir / "odd.csv", std::string("\xFF\xFEm\0q", 5));
  EXPECT_EQ(message("odd.csv"), "The file is damaged UTF-16 text. Save it again as UTF-8 or CSV.");
  // D83D is the first half of a surrogate pair, but the letter m follows in place of the second
  // half.
  write_bytes(dir / "lone.csv", std::string("\xFE\xFF\xD8\x3D\0m", 6));
  EXPECT_EQ(message("lone.csv"), "The file is damaged UTF-16 text. Save it again as UTF-8 or CSV.");

  // Opening a pipe for reading normally waits for a writer, and none exists here. The test can
  // finish only if the reader refuses the pipe without such a wait.
  ASSERT_EQ(mkfifo((dir / "pipe.csv").c_str(), 0600), 0);
  EXPECT_EQ(message("pipe.csv"), "pipe.csv could not be read: it is not a regular file.");
  std::filesystem::create_directory(dir / "folder.csv");
  EXPECT_EQ(message("folder.csv"), "folder.csv could not be read: it is a folder, not a file.");

  {
    const int fd = ::open((dir / "big.csv").c_str(), O_CREAT | O_WRONLY, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(ftruncate(fd, 20000001), 0);  // sparse: nothing to write
    ::close(fd);
  }
  EXPECT_EQ(message("big.csv"), "The file exceeds 20 MB; a data table holds at most 10000 rows.");
  {
    const int fd = ::open((dir / "exact.csv").c_str(), O_CREAT | O_WRONLY, 0600);
    ASSERT_EQ(ftruncate(fd, 20000000), 0);
    ::close(fd);
  }
  // The file consists of null bytes, which are valid one-byte UTF-8, so the text is as long as the
  // file and the cap is shown to be inclusive.
  EXPECT_EQ(read_data_file(dir / "exact.csv").size(), 20000000u);
}

}  // namespace
}  // namespace tarvex::model
