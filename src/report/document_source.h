#pragma once
// The report document as the writers read it: piece by piece, a section's
// start or one of its blocks, and from its start again for each pass. Every
// writer reads it WRITER_PASSES times, once to plan what comes first on
// paper (the cover and contents, the page breaks, the sheet names) and once
// to write; so a writer holds one piece at a time and what it plans, never
// the whole document. The document may be held (HeldDocument) or come as
// it is made, once per pass (report/document_stream.h).
#include <cstddef>
#include <optional>
#include <string>
#include <variant>

#include "report/document.h"
#include "report/document_output.h"

namespace tarvex::report {

inline constexpr int WRITER_PASSES = 2;

// A section begins; the blocks that follow belong to it.
struct SectionStart {
  std::string key;
  std::string title;
};
using DocumentPiece = std::variant<SectionStart, Block>;

class DocumentSource {
 public:
  virtual ~DocumentSource() = default;
  // The report's title (the cover's, the files').
  virtual const std::string& title() const = 0;
  // Starts a pass: the next piece is the document's first. A source that
  // comes as it is made gives each pass once, WRITER_PASSES in all.
  virtual void rewind() = 0;
  // The next piece of the pass, or nothing at its end.
  virtual std::optional<DocumentPiece> next() = 0;
};

// A document held whole (tests, a JSON snapshot file): read as often as
// asked. Borrows the document, which must outlive it.
class HeldDocument : public DocumentSource {
 public:
  HeldDocument(const Document& document, std::string title);
  const std::string& title() const override { return title_; }
  void rewind() override;
  std::optional<DocumentPiece> next() override;

 private:
  const Document& document_;
  std::string title_;
  std::size_t section_ = 0;
  std::size_t block_ = 0;
  bool started_ = false;  // the current section's start was given
};

// Sends one pass of source to sink.
void send_pass(DocumentSource& source, DocumentSink& sink);

}  // namespace tarvex::report
