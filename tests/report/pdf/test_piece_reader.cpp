// A pass of a report read ahead on a thread of its own: the pieces and plan
// the maker gives, in order; the source's failure where it came; and no
// more read ahead than its budget, however long the report.
#include <atomic>
#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "base/errors.h"
#include "report/document_source.h"
#include "report/html.h"
#include "report/piece_reader.h"

namespace tarvex::report {
namespace {

Document sample_report() {
  Document report;
  report.push_back({"project", "Project",
                    {Table{"Project", {"Parameter", "Value"},
                           {{std::string("Project Number"), std::string("TX-1")}}}}});
  for (int s = 1; s <= 4; ++s) {
    Section section{"section-" + std::to_string(s), "Part " + std::to_string(s), {}};
    section.blocks.push_back(Paragraph{"About part " + std::to_string(s) + "."});
    Table table{"Values " + std::to_string(s), {"Depth (m)", "Force (kN)"}, {}};
    for (int r = 0; r < 30; ++r)
      table.rows.push_back({Num{double(r), std::to_string(r)}, Num{2.0 * r, std::to_string(2 * r)}});
    section.blocks.push_back(std::move(table));
    section.blocks.push_back(Preformatted{"a\n b"});
    report.push_back(std::move(section));
  }
  return report;
}

TEST(PieceReader, GivesTheMakersPiecesInOrderAndItsPlan) {
  const Document report = sample_report();
  const HtmlOptions options;
  HeldDocument expected_source(report, "T");
  HtmlPieceMaker maker(options);
  std::vector<HtmlPiece> expected;
  expected_source.rewind();
  while (std::optional<DocumentPiece> piece = expected_source.next())
    for (HtmlPiece& p : maker.take(std::move(*piece))) expected.push_back(std::move(p));
  ASSERT_GT(expected.size(), 10u);

  HeldDocument source(report, "T");
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass);
    PieceReader reader(source, options);
    std::size_t i = 0;
    while (std::optional<HtmlPiece> p = reader.next()) {
      ASSERT_LT(i, expected.size());
      EXPECT_EQ(p->kind, expected[i].kind);
      EXPECT_EQ(p->html, expected[i].html);
      EXPECT_EQ(p->key, expected[i].key);
      EXPECT_EQ(p->label, expected[i].label);
      EXPECT_EQ(p->table != nullptr, expected[i].table != nullptr);
      ++i;
    }
    EXPECT_EQ(i, expected.size());
    EXPECT_FALSE(reader.next().has_value());
    ASSERT_EQ(reader.plan().sections.size(), maker.plan().sections.size());
    for (std::size_t s = 0; s < maker.plan().sections.size(); ++s)
      EXPECT_EQ(reader.plan().sections[s].number, maker.plan().sections[s].number);
  }
}

// Sections of one long paragraph each, counted as they are read; failing
// at one of them when asked.
class CountingSource : public DocumentSource {
 public:
  CountingSource(int sections, std::size_t paragraph_bytes, int fail_at = -1)
      : sections_(sections), text_(paragraph_bytes, 'x'), fail_at_(fail_at) {}
  const std::string& title() const override { return title_; }
  void rewind() override { at_ = 0; }
  std::optional<DocumentPiece> next() override {
    if (at_ >= 2 * sections_) return std::nullopt;
    const int section = at_ / 2 + 1;
    if (section == fail_at_) throw ValueError("The report snapshot was cut short.");
    const bool start = at_++ % 2 == 0;
    ++read;
    if (start) return SectionStart{"section-" + std::to_string(section), "Part"};
    return Block(Paragraph{text_});
  }
  std::atomic<int> read = 0;

 private:
  int sections_;
  std::string text_;
  int fail_at_;
  int at_ = 0;
  std::string title_ = "T";
};

TEST(PieceReader, RaisesTheSourcesFailureAfterThePiecesBeforeIt) {
  CountingSource source(10, 10, 4);
  PieceReader reader(source, HtmlOptions{});
  int paragraphs = 0;
  try {
    while (std::optional<HtmlPiece> p = reader.next())
      if (p->kind == HtmlPiece::Kind::paragraph) ++paragraphs;
    FAIL() << "no failure";
  } catch (const ValueError& e) {
    EXPECT_STREQ(e.what(), "The report snapshot was cut short.");
  }
  EXPECT_EQ(paragraphs, 3);
}

// Pieces of a megabyte each: however long the reader is left alone, it
// holds a bounded number of them; and it stops when it is left early.
TEST(PieceReader, ReadsAheadOnlyUpToItsBudget) {
  constexpr std::size_t MEGABYTE = 1 << 20;
  CountingSource source(2000, MEGABYTE);
  {
    PieceReader reader(source, HtmlOptions{});
    ASSERT_TRUE(reader.next().has_value());
    // Until the reader has stood still for a while.
    int last = -1;
    for (int round = 0; round < 100 && source.read != last; ++round) {
      last = source.read;
      std::this_thread::sleep_for(std::chrono::milliseconds(30));
    }
    // Two source pieces a section: the one taken, those of a budget of
    // 1 MB, one made and waiting, one being read.
    EXPECT_LE(source.read, 2 * (1 + 1 + 1 + 1));
    EXPECT_GE(source.read, 3);  // it does read ahead of the one piece taken
  }
  EXPECT_LT(source.read, 2 * 100);
}

}  // namespace
}  // namespace tarvex::report
