// The atomic text writer under the exports: what reaches the file for each
// line-end mode and encoding, and what is left when the writer or the system
// fails. Failures of the system come through the system-call table.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <stdexcept>
#include <string>

#include "base/errors.h"
#include "base/files.h"
#include "support/files.h"

namespace {

using tarvex::FileError;
using tarvex::SystemError;
using tarvex::InputError;
using tarvex::base::write_atomic;
using tarvex::testing::read_bytes;
using tarvex::testing::ScratchFolder;
using tarvex::testing::SeamGuard;
using tarvex::testing::write_bytes;

namespace fs = std::filesystem;

std::string lines_of(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += "row " + std::to_string(i) + ",\u00b7\n";
  return text;
}

std::string crlf(const std::string& text) {
  std::string out;
  for (char c : text) out += c == '\n' ? std::string("\r\n") : std::string(1, c);
  return out;
}

struct Case {
  const char* name;
  std::optional<std::string_view> newline;
  std::string_view encoding;
  std::string text;
  std::string expected;
};

TEST(WriteAtomic, WritesWhatTheWriterPutWithTheChosenLineEndsAndEncoding) {
  // 20,000 rows cross the stream's buffer many times, with line ends that
  // grow in translation.
  const std::string many = lines_of(20000);
  const Case cases[] = {
      {"platform", std::nullopt, "utf-8", "a\nb\n", "a\nb\n"},
      {"untranslated", "", "utf-8", "a\r\nb\r\n", "a\r\nb\r\n"},
      {"with mark", "", "utf-8-sig", "x\r\n", "\xEF\xBB\xBFx\r\n"},
      {"crlf", "\r\n", "utf-8", "a\nb", "a\r\nb"},
      {"crlf over many buffers", "\r\n", "utf-8-sig", many, "\xEF\xBB\xBF" + crlf(many)},
      {"empty", std::nullopt, "utf-8", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchFolder dir;
    const fs::path target = dir / "out.txt";
    write_atomic(
        target, [&](std::ostream& out) { out << c.text; }, c.newline, c.encoding);
    EXPECT_EQ(read_bytes(target), c.expected);
    EXPECT_EQ(dir.names(), std::vector<std::string>{"out.txt"});
  }
}

TEST(WriteAtomic, ReplacesAFileKeepingItsPermissions) {
  ScratchFolder dir;
  const fs::path target = dir / "out.csv";
  write_bytes(target, "old");
  fs::permissions(target, fs::perms(0640));
  write_atomic(target, [](std::ostream& out) { out << "new"; });
  EXPECT_EQ(read_bytes(target), "new");
  EXPECT_EQ(fs::status(target).permissions(), fs::perms(0640));
}

TEST(WriteAtomic, UnknownLineEndOrEncodingIsRefusedBeforeAnythingIsMade) {
  ScratchFolder dir;
  bool called = false;
  auto write = [&](std::ostream&) { called = true; };
  EXPECT_THROW(write_atomic(dir / "a.txt", write, std::nullopt, "latin-1"), InputError);
  EXPECT_THROW(write_atomic(dir / "a.txt", write, "\t"), InputError);
  EXPECT_FALSE(called);
  EXPECT_TRUE(dir.names().empty());
}

TEST(WriteAtomic, AWritersOwnFailurePassesOnAndTheTemporaryFileGoes) {
  ScratchFolder dir;
  const fs::path target = dir / "out.json";
  write_bytes(target, "previous");
  bool seen_temporary = false;
  try {
    write_atomic(target, [&](std::ostream& out) {
      out << "half";
      seen_temporary = dir.names().size() == 2;
      throw std::logic_error("writer broke");
    });
    FAIL() << "no failure";
  } catch (const std::logic_error& e) {
    EXPECT_STREQ(e.what(), "writer broke");
  }
  EXPECT_TRUE(seen_temporary);
  EXPECT_EQ(read_bytes(target), "previous");
  EXPECT_EQ(dir.names(), std::vector<std::string>{"out.json"});
  // A value error too passes unchanged, not reworded.
  EXPECT_THROW(write_atomic(target, [](std::ostream&) { throw InputError("bad value"); }),
               InputError);
  EXPECT_EQ(dir.names(), std::vector<std::string>{"out.json"});
}

int fail_writes_with = 0;
ssize_t failing_write(int, const void*, size_t) {
  errno = fail_writes_with;
  return -1;
}

TEST(WriteAtomic, AFullDiskIsWordedAndKeepsItsErrorNumberAndCause) {
  ScratchFolder dir;
  const fs::path target = dir / "out.csv";
  write_bytes(target, "previous");
  SeamGuard guard;
  fail_writes_with = ENOSPC;
  tarvex::base::system_calls().write = failing_write;
  try {
    write_atomic(target, [](std::ostream& out) { out << "content"; });
    FAIL() << "no failure";
  } catch (const FileError& e) {
    EXPECT_STREQ(e.what(),
                 "There is not enough free space on the disk to write out.csv. Free some space "
                 "and try again.");
    EXPECT_EQ(e.error_number(), ENOSPC);
    EXPECT_TRUE(e.cause());
  }
  EXPECT_EQ(read_bytes(target), "previous");
  EXPECT_EQ(dir.names(), std::vector<std::string>{"out.csv"});
}

TEST(WriteAtomic, AWriterThatSilencesTheStreamStillDoesNotPublishAShortFile) {
  ScratchFolder dir;
  const fs::path target = dir / "out.txt";
  write_bytes(target, "previous");
  SeamGuard guard;
  fail_writes_with = EIO;
  tarvex::base::system_calls().write = failing_write;
  EXPECT_THROW(write_atomic(target,
                            [](std::ostream& out) {
                              out.exceptions(std::ios::goodbit);
                              out << std::string(100000, 'x');
                              out.clear();  // hides the failure from a careless check
                              out << "tail";
                            }),
               SystemError);
  EXPECT_EQ(read_bytes(target), "previous");
  EXPECT_EQ(dir.names(), std::vector<std::string>{"out.txt"});
}

}  // namespace
