#pragma once
// One pass of a report document read on a thread of its own and made into
// its HTML pieces there, while the thread that asks for them lays them out
// and paints them: reading a long report's snapshot (its JSON) takes about
// as long as painting its pages, and the two need not wait for each other.
// Pieces read ahead are held up to a budget in bytes (always at least one),
// so memory does not grow with the report. The reading thread uses no font,
// paint device or other object of Qt's GUI.
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>

#include "report/document_source.h"
#include "report/html.h"
#include "report/plan.h"

namespace tarvex::report {

class PieceReader {
 public:
  // Starts the pass (source.rewind) on the reading thread. Borrows source,
  // which no one else may use until the reader is gone.
  PieceReader(DocumentSource& source, const HtmlOptions& options);
  // Stops the reading, after the document piece being read, and waits for it.
  ~PieceReader();
  PieceReader(const PieceReader&) = delete;
  PieceReader& operator=(const PieceReader&) = delete;

  // The pass's next piece; nothing at its end. Raises what the reading
  // raised, when it comes to the piece it failed at.
  std::optional<HtmlPiece> next();
  // The plan of the whole pass, once next has given nothing.
  const Plan& plan() const { return maker_.plan(); }

 private:
  void run();
  void stop();

  DocumentSource& source_;
  HtmlPieceMaker maker_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<HtmlPiece> ready_;
  std::size_t ready_bytes_ = 0;
  bool ended_ = false, stopping_ = false;
  std::exception_ptr failure_;
  std::thread thread_;
};

// About what a piece holds in memory.
std::size_t piece_bytes(const HtmlPiece& piece);

}  // namespace tarvex::report
