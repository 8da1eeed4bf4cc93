/*
 * Writes entry files into a scratch folder and checks their bytes, their XML structure and what is
 * left on disk when a write fails. Most tests write the rows of two_rows(), whose expected bytes
 * are stored as a golden file. Failures are made either by replacing one entry in the table of
 * system calls or by passing a bad folder or number. After each of them the folder listing must
 * show no leftover file, and an earlier target must keep its old content.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <QByteArray>
#include <QString>
#include <QXmlStreamReader>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "base/files.h"
#include "engine/analysis/grlweap.h"
#include "support/files.h"

namespace tarvex::engine::grlweap {
namespace {

namespace fs = std::filesystem;

using Scratch = tarvex::testing::ScratchFolder;
using tarvex::testing::read_bytes;
using tarvex::testing::SeamGuard;
using tarvex::testing::write_bytes;

std::vector<Entry> two_rows() {
  Entry a{1.0, 12.5, 1234.5, 0.0025, 0.01, 0.65, 0.5, 1.2, 0.0, 24.0, 0.15, 0.2827433388230814};
  // These values strain the number format: rounded to three figures, 9.996 and 99.96 would each
  // gain a digit before the point. The row also has a tiny value, a negative one and a plain zero.
  Entry b{9.996, 99.96, 9.995, 1e-12, -0.5, 0.15, 0.5, 1.0, 2.5, 168.0, 0.0, 1000.0};
  return {a, b};
}

const fs::path GRLWEAP_DATA = fs::path(TARVEX_TEST_DATA) / "engine" / "derived";

TEST(SrpFile, MatchesTheGoldenFileByteForByte) {
  Scratch dir;
  const std::vector<Entry> rows = two_rows();
  write(dir / "piles.srp", rows);
  EXPECT_EQ(read_bytes(dir / "piles.srp"), read_bytes(GRLWEAP_DATA / "two_entries.srp"));
  // An empty list is not an error; it still produces a file.
  write(dir / "none.srp", std::vector<Entry>{});
  EXPECT_EQ(read_bytes(dir / "none.srp"), read_bytes(GRLWEAP_DATA / "empty.srp"));
  EXPECT_EQ(dir.names(), (std::vector<std::string>{"none.srp", "piles.srp"}));
}

TEST(SrpFile, WellFormedXmlWithCrLfAndNoByteOrderMark) {
  Scratch dir;
  std::vector<Entry> rows = two_rows();
  // A repeated row must come out as an entry of its own, since the export itself writes equal rows
  // in pairs.
  rows.push_back(rows[1]);
  write(dir / "out.srp", rows);
  const std::string bytes = read_bytes(dir / "out.srp");

  ASSERT_GE(bytes.size(), 5u);
  EXPECT_EQ(bytes.substr(0, 5), "<?xml");  // no byte-order mark before it
  EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n");
  // Checked both ways, so neither a lone line feed nor a lone carriage return gets through.
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\n') {
      EXPECT_TRUE(i > 0 && bytes[i - 1] == '\r') << "bare LF at " << i;
    }
    if (bytes[i] == '\r') {
      EXPECT_TRUE(i + 1 < bytes.size() && bytes[i + 1] == '\n') << "bare CR at " << i;
    }
  }

  QXmlStreamReader xml(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
  std::vector<std::vector<std::pair<std::string, std::string>>> entries;
  // Depth 1 is the root, 2 an entry and 3 one of its values.
  int depth = 0;
  std::string root;
  while (!xml.atEnd()) {
    xml.readNext();
    if (xml.isStartElement()) {
      ++depth;
      const std::string name = xml.name().toString().toStdString();
      if (depth == 1) root = name;
      if (depth == 2) {
        EXPECT_EQ(name, "SoilResistEntry");
        entries.emplace_back();
      }
      if (depth == 3) {
        const std::string value = xml.readElementText().toStdString();
        entries.back().emplace_back(name, value);
        --depth;  // readElementText consumed the end element
      }
    } else if (xml.isEndElement()) {
      --depth;
    }
  }
  // The reader also reports its end after a syntax error, so this has to come before the counts,
  // which would otherwise be taken from a half-read file.
  ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString();
  EXPECT_EQ(root, "SoilResistProfile");
  ASSERT_EQ(entries.size(), rows.size());
  for (std::size_t r = 0; r < rows.size(); ++r) {
    ASSERT_EQ(entries[r].size(), KEYS.size()) << r;
    const std::array<double, 12> v = values(rows[r]);
    for (std::size_t k = 0; k < KEYS.size(); ++k) {
      EXPECT_EQ(entries[r][k].first, KEYS[k]);
      // Fields are matched by position, so their order in the file counts, as does the single
      // space on each side of the number.
      EXPECT_EQ(entries[r][k].second, " " + file_number(v[k]) + " ");
    }
  }
}

TEST(SrpFile, ReplacesAnExistingFileAndResolvesRelativePaths) {
  Scratch dir;
  write_bytes(dir / "out.srp", "old content");
  const fs::path before = fs::current_path();
  fs::current_path(dir.path());
  try {
    write("out.srp", two_rows());
  } catch (...) {
    // The working folder belongs to the whole process, so it is put back on both ways out;
    // otherwise a failure here would change how relative paths resolve in later tests.
    fs::current_path(before);
    throw;
  }
  fs::current_path(before);
  EXPECT_EQ(read_bytes(dir / "out.srp"), read_bytes(GRLWEAP_DATA / "two_entries.srp"));
  EXPECT_EQ(dir.names(), std::vector<std::string>{"out.srp"});
}

using Fault = std::function<void(base::SystemCalls&)>;

TEST(SrpFile, AFailedWriteLeavesNoTemporaryFileAndTheTargetUntouched) {
  struct Case {
    const char* what;
    Fault fault;
  };
  // One case for each step that can fail: creating the temporary file, writing it, flushing it and
  // renaming it onto the target. All must end in the same exception type.
  const std::vector<Case> cases = {
      {"disk full while writing",
       [](base::SystemCalls& c) { c.write = tarvex::testing::write_to_full_disk; }},
      {"flush loses data",
       [](base::SystemCalls& c) {
         // Fails as the real call does, with -1 returned and the cause in errno.
         c.fsync = [](int) {
           errno = EIO;
           return -1;
         };
       }},
      {"rename refused",
       [](base::SystemCalls& c) {
         c.rename = [](const char*, const char*) {
           errno = EACCES;
           return -1;
         };
       }},
      {"temporary file not created",
       [](base::SystemCalls& c) {
         c.open = [](const char*, int, mode_t) {
           errno = EACCES;
           return -1;
         };
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Scratch dir;
    write_bytes(dir / "out.srp", "previous file");
    {
      // The inner block ends the guard's life before the folder is read back, which keeps the
      // fault to the write alone.
      SeamGuard guard;
      c.fault(base::system_calls());
      EXPECT_THROW(write(dir / "out.srp", two_rows()), SystemError);
    }
    EXPECT_EQ(read_bytes(dir / "out.srp"), "previous file");
    EXPECT_EQ(dir.names(), std::vector<std::string>{"out.srp"});
  }
}

TEST(SrpFile, MissingFolderIsAFileErrorAndCreatesNothing) {
  Scratch dir;
  try {
    write(dir / "no such folder" / "out.srp", two_rows());
    ADD_FAILURE() << "written";
  } catch (const FileError& e) {
    EXPECT_EQ(e.reason(), FileError::Reason::folder_not_found);
  }
  // The missing folder must not be created on the way either.
  EXPECT_TRUE(dir.names().empty());
}

TEST(SrpFile, ANumberTheFormatCannotHoldTouchesNoFile) {
  Scratch dir;
  write_bytes(dir / "out.srp", "previous file");
  std::vector<Entry> rows = two_rows();
  // The bad number sits in the second row, behind a complete good one, so the refusal has to come
  // before any part of the list reaches the target.
  rows[1].ToeQuake = std::numeric_limits<double>::quiet_NaN();
  EXPECT_THROW(write(dir / "out.srp", rows), AnalysisError);
  EXPECT_EQ(read_bytes(dir / "out.srp"), "previous file");
  EXPECT_EQ(dir.names(), std::vector<std::string>{"out.srp"});
}

}  // namespace
}  // namespace tarvex::engine::grlweap
