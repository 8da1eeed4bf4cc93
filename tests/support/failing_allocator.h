#pragma once
#include <functional>
#include <vector>

// A global allocator for tests of memory exhaustion. Link
// failing_allocator.cpp into one test executable: it replaces operator new
// there, counts every allocation and, while a FailingAllocations is alive,
// refuses every allocation after the first few with std::bad_alloc, as a
// process whose memory has run out does.

namespace tarvex::testing {

// Allocations made since the program started.
long allocation_count();

// Allocations made while fn runs.
long allocations_of(const std::function<void()>& fn);

// While alive: the first `allowed` allocations succeed, every later one
// throws std::bad_alloc. Not thread-safe; one at a time.
class FailingAllocations {
 public:
  explicit FailingAllocations(long allowed);
  ~FailingAllocations();
  FailingAllocations(const FailingAllocations&) = delete;
  FailingAllocations& operator=(const FailingAllocations&) = delete;
};

// Runs build once to count its allocations n, then n more times with memory
// refused after 0, 1, ..., n - 1 allocations. Returns the counts at which
// std::bad_alloc did not reach this caller (there should be none); a
// destructor that allocates on the way ends the program instead. build must
// free what it makes without allocating, so that only its building counts.
std::vector<long> refusals_not_reported(const std::function<void()>& build);

}  // namespace tarvex::testing
