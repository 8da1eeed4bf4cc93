#include "report/piece_reader.h"

#include <utility>
#include <vector>

namespace tarvex::report {

namespace {

// Pieces read ahead: a few pages of tables, or one piece however large;
// little enough that a piece is still in the processor's cache when it is
// painted.
constexpr std::size_t READ_AHEAD_BYTES = 1 << 20;
// A table cell: the cell itself, its text's allocation and the row's share.
constexpr std::size_t CELL_BYTES = 96;

}  // namespace

std::size_t piece_bytes(const HtmlPiece& piece) {
  std::size_t bytes = sizeof(piece) + piece.html.size() + piece.picture.size() +
                      piece.continued.size() + piece.label.size();
  if (piece.table) bytes += CELL_BYTES * (piece.table->rows.size() + 1) * piece.table->headers.size();
  return bytes;
}

PieceReader::PieceReader(DocumentSource& source, const HtmlOptions& options)
    : source_(source), maker_(options), thread_([this] { run(); }) {}

PieceReader::~PieceReader() {
  stop();
  thread_.join();
}

void PieceReader::stop() {
  std::lock_guard lock(mutex_);
  stopping_ = true;
  changed_.notify_all();
}

void PieceReader::run() {
  try {
    source_.rewind();
    while (std::optional<DocumentPiece> piece = source_.next()) {
      std::vector<HtmlPiece> made = maker_.take(std::move(*piece));
      std::unique_lock lock(mutex_);
      changed_.wait(lock, [&] { return stopping_ || ready_bytes_ < READ_AHEAD_BYTES; });
      if (stopping_) return;
      for (HtmlPiece& p : made) {
        ready_bytes_ += piece_bytes(p);
        ready_.push_back(std::move(p));
      }
      changed_.notify_all();
    }
  } catch (...) {
    std::lock_guard lock(mutex_);
    failure_ = std::current_exception();
  }
  std::lock_guard lock(mutex_);
  ended_ = true;
  changed_.notify_all();
}

std::optional<HtmlPiece> PieceReader::next() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] { return !ready_.empty() || ended_; });
  if (ready_.empty()) {
    if (failure_) std::rethrow_exception(failure_);
    return std::nullopt;
  }
  HtmlPiece piece = std::move(ready_.front());
  ready_.pop_front();
  ready_bytes_ -= piece_bytes(piece);
  changed_.notify_all();
  return piece;
}

}  // namespace tarvex::report
