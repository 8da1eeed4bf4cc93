#pragma once
// The memory the result of an analysis will hold, worked out from the
// project's counts before any work starts: load cases and tip-movement steps
// times the nodes and elements of the pile, capacity rows times methods. The
// figure errs high: with what the allocator keeps beside each block and the
// run's working memory, a session given 1.05 times the figure finishes its
// run, so that a run is refused rather than the session ended.
#include <cstdint>
#include <functional>
#include <string>

#include "base/memory_budget.h"
#include "engine/profile/profile.h"

namespace tarvex::engine {

// How the caller keeps the result.
enum class ResultUse {
  rows,  // as the engine's rows, written out or summarised (check run, batch)
  tree,  // read as one JSON tree besides (a session, the window)
};

struct ResultSize {
  std::uint64_t load_cases = 0;     // each a full pile state
  std::uint64_t tip_steps = 0;      // the extra tip-movement profiles, each a pile state too
  std::uint64_t nodes = 0;          // of one pile state (one element fewer)
  std::uint64_t capacity_rows = 0;  // all methods together
  std::uint64_t row_bytes = 0;      // the record with its rows kept as the engine's
  std::uint64_t tree_bytes = 0;     // more, once the rows are read as a tree

  // Bytes the run takes at its peak with the result kept as use says: the
  // bytes counted and an eighth more, for the allocator and working memory.
  std::uint64_t needed(ResultUse use) const;
};

// The size of the result of analysing profile, in the mode of its options.
ResultSize result_size(const Profile& profile);

// "This analysis would need about 99 GB (10,000 load cases and 200
// tip-movement profiles of 10,001 nodes); the machine has 14 GB free. Use
// fewer load cases or solver increments." The reduction names what makes
// up most of the size.
std::string oversized_text(const ResultSize& size, ResultUse use, std::uint64_t available);
// The same with the room named by what binds it (base::room_text).
std::string oversized_text(const ResultSize& size, ResultUse use, const base::MemoryRoom& room);

// Called by analyze once the project has passed its checks and before the
// work starts, with the size of its result; it may throw to refuse the work.
using AdmitFn = std::function<void(const ResultSize&)>;

// The admission of a caller that keeps the result as use says: throws
// AnalysisError(oversized_text) when it needs more than
// base::available_memory() gives at that moment.
AdmitFn memory_admission(ResultUse use);

}  // namespace tarvex::engine
