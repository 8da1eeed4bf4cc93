// The Word document part handed to the zip in pieces: the same bytes
// whatever the pieces' size (whole, the fixed budget, one row at a time) on
// a table of projects' reports, the bytes zipped, and pieces that stay near
// their budget however long a table is.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "report/content/number_projects.h"
#include "report/docx.h"
#include "report/document_source.h"
#include "report/office/fixtures.h"
#include "report/office/package.h"

namespace tarvex::report {
namespace {

// The pieces of the document part of report, written with piece_bytes.
std::vector<std::string> document_pieces(const Document& report, std::size_t piece_bytes) {
  HeldDocument source(report, std::string(DEFAULT_TITLE));
  std::vector<PackagePart> parts = docx_parts(source, piece_bytes);
  const auto document = std::find_if(parts.begin(), parts.end(), [](const PackagePart& p) {
    return p.name == "word/document.xml";
  });
  EXPECT_NE(document, parts.end());
  if (document == parts.end() || !document->produce) return {};
  std::vector<std::string> pieces;
  for (std::string piece = document->produce(); !piece.empty(); piece = document->produce())
    pieces.push_back(std::move(piece));
  EXPECT_EQ(document->produce(), "") << "a part ended gives nothing more";
  return pieces;
}

std::string joined(const std::vector<std::string>& pieces) {
  std::string out;
  for (const std::string& p : pieces) out += p;
  return out;
}

TEST(DocxPieces, SameDocumentWhateverThePiecesSize) {
  for (const char* name : {"driven", "drilled", "downdrag", "driven-100-cases"}) {
    SCOPED_TRACE(name);
    const auto& projects = testing::number_projects();
    const auto project = std::find_if(projects.begin(), projects.end(),
                                      [&](const testing::NumberProject& p) { return p.name == name; });
    ASSERT_NE(project, projects.end());
    const Document report = testing::number_document(*project);
    const std::string whole = joined(document_pieces(report, std::numeric_limits<std::size_t>::max()));
    ASSERT_GT(whole.size(), std::size_t(10000));
    EXPECT_EQ(joined(document_pieces(report, DOCX_PIECE_BYTES)), whole);
    EXPECT_EQ(joined(document_pieces(report, 1)), whole);
    // What the package zips is the same part.
    EXPECT_EQ(testing::unzip(docx_package(report)).at("word/document.xml"), whole);
  }
}

// A table of 20,000 rows (about 50 MB of XML) never stands whole in one
// piece: each piece is its budget and one row at most.
TEST(DocxPieces, LongTableHandedOnInBoundedPieces) {
  Document report{{"results", "Results", {testing::grid("Long", 8, 20000)}}};
  for (const std::size_t budget : {DOCX_PIECE_BYTES, std::size_t(4096)}) {
    SCOPED_TRACE(budget);
    const std::vector<std::string> pieces = document_pieces(report, budget);
    ASSERT_GT(joined(pieces).size(), 100 * DOCX_PIECE_BYTES);
    std::size_t largest = 0;
    for (const std::string& p : pieces) largest = std::max(largest, p.size());
    EXPECT_LE(largest, budget + 4096);
    const std::string text = joined(pieces);
    EXPECT_NE(text.find(">row 20000<"), std::string::npos);
    const std::string end = "</w:body></w:document>\n";
    EXPECT_EQ(text.substr(text.size() - end.size()), end);
  }
}

}  // namespace
}  // namespace tarvex::report
