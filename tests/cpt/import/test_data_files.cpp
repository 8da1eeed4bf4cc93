// A sounding file as the callers read it: model::read_data_file decodes the
// bytes, read() takes the text unchanged.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "base/errors.h"
#include "cpt/cpt_import.h"
#include "model/reader.h"
#include "support/files.h"

namespace {

using namespace tarvex::cpt;
using tarvex::testing::ScratchFolder;
using tarvex::testing::write_bytes;

// Builds the UTF-16 text by putting a NUL before or after each character, which is right only for
// ASCII input. "1," becomes 31 00 2C 00 in little-endian order and 00 31 00 2C in big-endian
// order. With mark false, nothing at the front tells a reader which order was used.
std::string utf16(const std::string& ascii, bool big_endian, bool mark = true) {
  std::string out = mark ? (big_endian ? "\xFE\xFF" : "\xFF\xFE") : "";
  for (char c : ascii) {
    if (big_endian) out += '\0';
    out += c;
    if (!big_endian) out += '\0';
  }
  return out;
}

// Each call writes to the same name, so a case's bytes must replace those of the case before it.
ReadResult import_file(const ScratchFolder& dir, const std::string& bytes,
                       const ReadSettings& settings = {}) {
  write_bytes(dir / "sounding.txt", bytes);
  return read(tarvex::model::read_data_file(dir / "sounding.txt"), settings);
}

// An empty return means the file was read without complaint, so comparing it with a sentence fails
// the test. An exception that is not a tarvex::Error passes through and fails the test too.
std::string refusal(const std::filesystem::path& path) {
  try {
    read(tarvex::model::read_data_file(path));
  } catch (const tarvex::Error& e) {
    return e.what();
  }
  return "";
}

TEST(ImportDataFile, Encodings) {
  ScratchFolder dir;
  const std::string body = "1,2,3,4\r\n2,3,4,5\r\n";
  const std::vector<Reading> two{{1, 2, 3, 4}, {2, 3, 4, 5}};
  struct Case {
    const char* edge;
    std::string bytes;
    long long skipped;
  };
  // In the Windows-1252 case the heading is the one skipped line. The micro and squared signs on
  // the data lines stand in a fifth field, beyond the four chosen columns.
  const Case cases[] = {
      {"UTF-8 with a mark before the first number", "\xEF\xBB\xBF" + body, 0},
      {"UTF-16 LE", utf16(body, false), 0},
      {"UTF-16 BE", utf16(body, true), 0},
      {"Windows-1252 micro and squared signs",
       "depth (m);qc (MPa);fs (kPa);u2 (kg/cm\xB2)\r\n1;2;3;4;\xB5"
       "s\r\n2;3;4;5;10\xB2\r\n",
       1},
  };
  for (const Case& c : cases) {
    const ReadResult r = import_file(dir, c.bytes);
    EXPECT_EQ(r.rows, two) << c.edge;
    EXPECT_EQ(r.skipped, c.skipped) << c.edge;
  }
  // Without a mark, UTF-16 is read as UTF-8 with NUL bytes: no line holds a number.
  const ReadResult unmarked = import_file(dir, utf16(body, false, false));
  EXPECT_TRUE(unmarked.rows.empty());
  // CR and LF each end a line there, with a NUL between them: five lines.
  EXPECT_EQ(unmarked.skipped, 5);
}

TEST(ImportDataFile, Refusals) {
  ScratchFolder dir;
  // The length 5 is given because the text holds a NUL. After the two mark bytes come three more,
  // one and a half code units. The literal is split since "\xFE1" would be taken as one longer
  // escape.
  write_bytes(dir / "odd.txt", std::string("\xFF\xFE"
                                           "1\0,",
                                           5));
  EXPECT_EQ(refusal(dir / "odd.txt"),
            "The file is damaged UTF-16 text. Save it again as UTF-8 or CSV.");
  // Opening a pipe for reading normally waits for a writer, and none comes here, so a reader that
  // opened it plainly before looking at its type would hang the test.
  ASSERT_EQ(mkfifo((dir / "pipe.txt").c_str(), 0600), 0);
  EXPECT_EQ(refusal(dir / "pipe.txt"), "pipe.txt could not be read: it is not a regular file.");
  std::filesystem::create_directory(dir / "folder.txt");
  EXPECT_EQ(refusal(dir / "folder.txt"),
            "folder.txt could not be read: it is a folder, not a file.");
}

TEST(ImportDataFile, TwentyMillionBytes) {
  ScratchFolder dir;
  // 10,000 readings padded with comment lines to exactly 20,000,000 bytes.
  std::string bytes;
  for (int i = 0; i < 10000; ++i) bytes += std::to_string(i) + ",1.5,20,-3\n";
  const std::string comment = "# " + std::string(97, '-') + "\n";
  long long comments = 0;
  while (bytes.size() + comment.size() <= 20000000) {
    bytes += comment;
    ++comments;
  }
  // The readings take 148,890 bytes and 198,511 comment lines of 100 bytes follow, which leaves
  // 10, filled by nine '#' and a break. At least one byte must be left over, because the
  // subtraction is unsigned.
  bytes += std::string(20000000 - bytes.size() - 1, '#') + "\n";
  ++comments;
  ASSERT_EQ(bytes.size(), 20000000u);

  const ReadResult r = import_file(dir, bytes);
  EXPECT_EQ(r.rows.size(), 10000u);
  EXPECT_EQ(r.skipped, comments);
  EXPECT_EQ(r.rows.back(), (Reading{9999, 1.5, 20, -3}));

  // One more byte, an empty line, makes 20,000,001 and is enough for the refusal.
  write_bytes(dir / "over.txt", bytes + "\n");
  EXPECT_EQ(refusal(dir / "over.txt"),
            "The file exceeds 20 MB; a data table holds at most 10000 rows.");
}

}  // namespace
