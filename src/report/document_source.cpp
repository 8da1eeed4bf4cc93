#include "report/document_source.h"

#include <utility>

namespace tarvex::report {

HeldDocument::HeldDocument(const Document& document, std::string title)
    : document_(document), title_(std::move(title)) {}

void HeldDocument::rewind() {
  section_ = 0;
  block_ = 0;
  started_ = false;
}

std::optional<DocumentPiece> HeldDocument::next() {
  while (section_ < document_.size()) {
    const Section& s = document_[section_];
    if (!started_) {
      started_ = true;
      return SectionStart{s.key, s.title};
    }
    if (block_ < s.blocks.size()) return s.blocks[block_++];
    ++section_;
    block_ = 0;
    started_ = false;
  }
  return std::nullopt;
}

void send_pass(DocumentSource& source, DocumentSink& sink) {
  source.rewind();
  while (std::optional<DocumentPiece> piece = source.next()) {
    if (auto* start = std::get_if<SectionStart>(&*piece))
      sink.section(std::move(start->key), std::move(start->title));
    else sink.block(std::move(std::get<Block>(*piece)));
  }
}

}  // namespace tarvex::report
