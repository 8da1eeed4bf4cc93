#pragma once
// The record of one analysis, shared and never changed. Copies share one
// record, and whatever keeps a copy (a result table, a report worker, a view
// on another thread) keeps the record alive; nobody can change it.
#include <memory>

#include "base/json.h"

namespace tarvex::engine {

class Result {
 public:
  // Takes the record.
  explicit Result(base::Json record);

  const base::Json& json() const noexcept { return *record_; }
  const base::Json& operator*() const noexcept { return *record_; }
  const base::Json* operator->() const noexcept { return record_.get(); }
  // Reads as the record wherever a record is read.
  operator const base::Json&() const noexcept { return *record_; }
  // The shared record itself, for a holder that keeps it.
  const std::shared_ptr<const base::Json>& shared() const noexcept { return record_; }

 private:
  std::shared_ptr<const base::Json> record_;
};

}  // namespace tarvex::engine
