#pragma once
// A global allocator for tests of memory exhaustion. Link
// failing_allocator.cpp into one test executable: it replaces operator new
// there, counts every allocation and, while a FailingAllocations is alive,
// refuses every allocation after the first few with std::bad_alloc, as a
// process whose memory has run out does.

namespace tarvex::testing {

// Allocations made since the program started.
long allocation_count();

// While alive: the first `allowed` allocations succeed, every later one
// throws std::bad_alloc. Not thread-safe; one at a time.
class FailingAllocations {
 public:
  explicit FailingAllocations(long allowed);
  ~FailingAllocations();
  FailingAllocations(const FailingAllocations&) = delete;
  FailingAllocations& operator=(const FailingAllocations&) = delete;
};

}  // namespace tarvex::testing
