#pragma once
// The record of one analysis, shared and never changed. Copies share one
// record, and whatever keeps a copy (a result table, a report worker, a view
// on another thread) keeps the record alive; nobody can change it.
//
// The large row arrays (capacity rows, the nodes and elements of every load
// case and tip step) stay as the engine's rows until somebody reads the record
// as a tree: a row costs several times more as a tree than as numbers, and a
// check run only writes the record out.
#include <cstddef>
#include <functional>
#include <memory>

#include "base/json.h"
#include "base/row_arrays.h"

namespace tarvex::engine {

class Result {
 public:
  // Takes the record.
  explicit Result(base::Json record);
  // Takes a record whose placeholders stand for the row arrays of `arrays`.
  Result(base::Json record, base::RowArrays arrays);

  // The whole record. The first reader of a record with kept rows builds
  // them into it (once, on whichever thread asks first).
  const base::Json& json() const;
  const base::Json& operator*() const { return json(); }
  const base::Json* operator->() const { return &json(); }
  // Reads as the record wherever a record is read.
  operator const base::Json&() const { return json(); }
  // The whole record, for a holder that keeps it: it keeps this result alive.
  std::shared_ptr<const base::Json> shared() const;
  // The same, the rows built in with step called after each row array with
  // the arrays built so far and their count. What step throws (a
  // cancellation) stops the building and leaves the record unbuilt.
  using BuildStep = std::function<void(std::size_t built, std::size_t arrays)>;
  std::shared_ptr<const base::Json> shared(const BuildStep& step) const;

  // The record with each kept row array still a placeholder (a binary
  // value), for a reader of its other members only: the capacity profiles'
  // methods and tips, the load cases' totals, the warnings.
  const base::Json& outline() const;

  // The record's one-line export text, handed to sink in pieces, written
  // from the kept rows without building them into the record.
  void write_export_line(const base::TextSink& sink) const;

 private:
  struct Record;
  std::shared_ptr<const Record> record_;
};

}  // namespace tarvex::engine
