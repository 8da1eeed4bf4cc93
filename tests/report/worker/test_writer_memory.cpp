// The report writers' memory does not grow with the report: the PDF writer
// holds the pieces it lays out and what it plans (the headings' places, the
// count of pages, each table's packed geometry under its budget), never a
// laid-out piece or page beyond those it paints; the Excel writer one sheet
// at a time beside the sheet list. The report is made afresh for each pass
// as the writer reads it, so it takes no room itself, and the heap in use is
// read each time the writer asks for the next piece (the Excel writer's
// peak; what the PDF writer holds as its first pass ends).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "report/document_source.h"
#include "report/pdf.h"
#include "report/progress.h"
#include "report/xlsx.h"
#include "support/files.h"
#include "support/heap_in_use.h"
#include "support/qt_app.h"

namespace tarvex::report {
namespace {

// Rows enough for about two pages a table.
constexpr int ROWS = 110;

// One section of untitled tables (so no heading but the section's), the
// same rows in each.
class MadeReport : public DocumentSource {
 public:
  explicit MadeReport(int tables, std::function<std::uint64_t()> in_use = tarvex::testing::heap_in_use)
      : tables_(tables), in_use_(std::move(in_use)) {}
  const std::string& title() const override { return title_; }
  void rewind() override {
    next_ = 0;
    passes_.emplace_back();
  }
  std::optional<DocumentPiece> next() override {
    const std::uint64_t in_use = in_use_();
    peak_ = std::max<std::size_t>(peak_, in_use);
    if (!passes_.empty()) passes_.back().push_back(in_use);
    if (next_ > tables_) return std::nullopt;
    if (next_++ == 0) return SectionStart{"section-1", "Results"};
    Table table{"", {"Step", "Load (kN)", "Settlement (mm)"}, {}};
    for (int r = 0; r < ROWS; ++r)
      table.rows.push_back({std::int64_t(r), Num{800.0 + r, std::to_string(800 + r) + ".0"},
                            Num{0.01 * r, "0." + std::to_string(100 + r)}});
    return Block{std::move(table)};
  }
  std::size_t peak() const { return peak_; }
  // What the heap holds as the first pass ends: the median of its last
  // quarter's readings, which the moments of reading move little.
  std::uint64_t settled() const {
    if (passes_.empty()) return 0;
    const std::vector<std::uint64_t>& pass = passes_.front();
    std::vector<std::uint64_t> end(pass.end() - std::ptrdiff_t(pass.size() / 4), pass.end());
    if (end.empty()) return 0;
    std::nth_element(end.begin(), end.begin() + std::ptrdiff_t(end.size() / 2), end.end());
    return end[end.size() / 2];
  }
 private:
  std::string title_ = "Memory";
  int tables_;
  std::function<std::uint64_t()> in_use_;
  int next_ = 0;
  std::size_t peak_ = 0;
  std::vector<std::vector<std::uint64_t>> passes_;  // the heap at each reading, by pass
};

struct Written {
  double grown;  // what the heap holds as the first pass ends above what it held before
  long long pages;
};

#ifndef TARVEX_SANITIZER_ALLOCATOR
Written write_pdf_of(int tables, const std::string& path) {
  long long pages = 0;
  set_progress_sink([&](std::string_view what, long long done) {
    if (what == "pages") pages = done;
  });
  const std::size_t before = tarvex::testing::arena_bytes_in_use();
  MadeReport report(tables, tarvex::testing::arena_bytes_in_use);
  write_pdf(report, path);
  set_progress_sink({});
  return {double(report.settled()) - double(before), pages};
}
#endif

// The pages are painted on threads of their own while the reader reads, so
// the heap is read while they paint: each has Qt's two 10 MB buffers for
// the page it compresses, freed with the page. Those are mapped apart from
// malloc's arenas, which alone are counted. The threads of each export are
// new, and the caches malloc keeps for each thread (some hundred kB at most)
// fill as they run, which reads as growth: CTest runs this with them off
// (test_report_worker's run PdfMemory.*.untcached). What the painting
// threads hold at a reading varies with their pace and the load of the
// machine by some MB (their queues are bounded by pages, not by the
// report), so what the heap holds as the first pass ends is compared: what
// is kept for each piece or page has piled up there, and only the reader
// and the measuring threads run.
TEST(PdfMemory, DoesNotGrowWithThePages) {
#ifdef TARVEX_SANITIZER_ALLOCATOR
  GTEST_SKIP() << "The sanitizer's allocator counts no blocks apart.";
#else
  const char* settings = std::getenv("GLIBC_TUNABLES");
  if (!settings || std::string_view(settings).find("glibc.malloc.tcache_count=0") == std::string_view::npos)
    GTEST_SKIP() << "Runs with GLIBC_TUNABLES=glibc.malloc.tcache_count=0.";
  tarvex::testing::map_apart_from(std::size_t(4) << 20);
  tarvex::testing::qt_app();
  tarvex::testing::ScratchFolder dir;
  const std::string path = (dir / "report.pdf").native();
  write_pdf_of(20, path);  // fonts, glyphs and the table look, read once
  const Written small = write_pdf_of(150, path);
  const Written large = write_pdf_of(1200, path);
  ASSERT_GT(small.pages, 250);
  ASSERT_GT(large.pages, 8 * small.pages - 20);
  // Each table's packed geometry, kept for the second pass under its
  // budget, comes to 300–440 kB more here, on an idle machine or a loaded
  // one. A measure with its cuts kept for each piece adds 900 kB more.
  EXPECT_LT(double(large.grown) - double(small.grown), 768.0 * 1024)
      << small.grown << " bytes for " << small.pages << " pages, " << large.grown << " for "
      << large.pages;
#endif
}

// A sheet's text is some 30 kB here: kept until the workbook is closed (the
// zip's part states kept the last piece each made), it came to 9 MB for
// these 300 sheets more. What a sheet leaves for the end (its name, its
// part and its place in the workbook's lists) is under 2 kB.
TEST(XlsxMemory, DoesNotGrowWithTheSheetsBeyondTheirList) {
  tarvex::testing::ScratchFolder dir;
  const std::string path = (dir / "report.xlsx").native();
  auto grown = [&](int tables) {
    const std::size_t before = tarvex::testing::heap_in_use();
    MadeReport report(tables);
    EXPECT_EQ(write_xlsx(report, path), tables);
    return double(report.peak() - std::min(report.peak(), before));
  };
  grown(10);
  const double small = grown(100);
  const double large = grown(400);
  EXPECT_LT(large - small, 1024.0 * 1024)
      << small << " bytes for 100 sheets, " << large << " for 400";
}

}  // namespace
}  // namespace tarvex::report
