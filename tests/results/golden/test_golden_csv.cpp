// The full-precision CSV of the driven example's combined analysis against
// its committed copy. The example's random row identifiers are replaced by
// fixed ones (they enter the input hash) and the creation time by a fixed
// stamp, so the file only changes when a computed number or the layout does.
//
// The numbers come from the resistance laws through the C library's pow,
// log, exp and trigonometric functions: another libm may differ in the last
// bit. The reference is glibc 2.36 on x86-64 (Debian 12). After an intended
// change, write the file again with TARVEX_WRITE_GOLDEN=1 and review the diff.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../../engine/support/examples_fixed.h"
#include "../csv_check.h"
#include "engine/analysis/analysis.h"
#include "results/csv.h"

namespace tarvex::results {
namespace {

using testing::Record;

const char* const STAMP = "2026-01-01T00:00:00+00:00";

std::string golden_path() { return std::string(TARVEX_TEST_DATA) + "/results/driven_combined.csv"; }

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("missing fixture " + path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The driven example in combined mode, analysed here and now.
const Json& driven_result() {
  static const Json result = [] {
    Json r = engine::analyze(engine::testing::fixed_example("driven"));
    r["created_utc"] = STAMP;
    return r;
  }();
  return result;
}

std::string csv_of(const Json& result) {
  std::ostringstream out;
  write_csv(result, out);
  return out.str();
}

// The number of the first line (from 1) where two texts differ, with both lines.
std::string first_difference(const std::string& a, const std::string& b) {
  std::istringstream sa(a), sb(b);
  std::string la, lb;
  for (int line = 1;; ++line) {
    const bool ga = static_cast<bool>(std::getline(sa, la));
    const bool gb = static_cast<bool>(std::getline(sb, lb));
    if (!ga && !gb) return "no difference";
    if (la != lb || ga != gb)
      return "line " + std::to_string(line) + ":\n  now:    " + la + "\n  golden: " + lb;
  }
}

TEST(GoldenCsv, DrivenCombinedMatchesItsCommittedCopy) {
  const std::string text = csv_of(driven_result());
  if (std::getenv("TARVEX_WRITE_GOLDEN") != nullptr) {
    std::ofstream(golden_path(), std::ios::binary) << text;
  }
  const std::string golden = read_file(golden_path());
  EXPECT_EQ(text.size(), golden.size());
  EXPECT_TRUE(text == golden) << first_difference(text, golden);
}

TEST(GoldenCsv, EveryCellOfTheFileReadsBackToTheResult) {
  const std::vector<Record> records = testing::read_rfc4180(read_file(golden_path()));
  testing::expect_csv_matches_record(records, driven_result());
}

TEST(GoldenCsv, RowsEndWithCrLf) {
  const std::string golden = read_file(golden_path());
  ASSERT_GE(golden.size(), 2u);
  EXPECT_EQ(golden.substr(golden.size() - 2), "\r\n");
  std::size_t lines = 0;
  for (std::size_t i = 0; i < golden.size(); ++i) {
    if (golden[i] == '\n') {
      ASSERT_TRUE(i > 0 && golden[i - 1] == '\r') << "bare LF at byte " << i;
      ++lines;
    }
    if (golden[i] == '\r') {
      ASSERT_TRUE(i + 1 < golden.size() && golden[i + 1] == '\n') << "bare CR at byte " << i;
    }
  }
  EXPECT_EQ(lines, testing::read_rfc4180(golden).size());
}

TEST(GoldenCsv, ProvenanceHoldsTheFixedStampAndTheExampleFingerprint) {
  const std::vector<Record> records = testing::read_rfc4180(read_file(golden_path()));
  std::ifstream digests(std::string(TARVEX_TEST_DATA) + "/engine/analysis/fingerprints.txt");
  std::string kind, digest, driven;
  while (digests >> kind >> digest)
    if (kind == "driven") driven = digest;
  ASSERT_EQ(driven.size(), 64u);
  bool stamp = false, hash = false;
  for (const Record& r : records) {
    if (r.size() != 2) continue;
    if (r[1] == STAMP) stamp = true;
    if (r[1] == driven) hash = true;
  }
  EXPECT_TRUE(stamp);
  EXPECT_TRUE(hash);
  EXPECT_EQ(driven_result()["input_hash"], driven);
}

}  // namespace
}  // namespace tarvex::results
