#include "support/failing_allocator.h"

#include <cstdlib>
#include <new>

namespace {

long g_count = 0;
long g_refuse_from = -1;  // the count at which allocations start failing; -1: never

void* allocate(std::size_t n) {
  if (g_refuse_from >= 0 && g_count >= g_refuse_from) throw std::bad_alloc();
  ++g_count;
  if (void* p = std::malloc(n == 0 ? 1 : n)) return p;
  throw std::bad_alloc();
}

}  // namespace

void* operator new(std::size_t n) { return allocate(n); }
void* operator new[](std::size_t n) { return allocate(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace tarvex::testing {

long allocation_count() { return g_count; }

FailingAllocations::FailingAllocations(long allowed) { g_refuse_from = g_count + allowed; }
FailingAllocations::~FailingAllocations() { g_refuse_from = -1; }

long allocations_of(const std::function<void()>& fn) {
  const long before = g_count;
  fn();
  return g_count - before;
}

std::vector<long> refusals_not_reported(const std::function<void()>& build) {
  const long total = allocations_of(build);
  std::vector<long> missed;
  for (long allowed = 0; allowed < total; ++allowed) {
    bool thrown = false;
    {
      FailingAllocations exhausted(allowed);
      try {
        build();
      } catch (const std::bad_alloc&) {
        thrown = true;
      }
    }
    if (!thrown) missed.push_back(allowed);
  }
  return missed;
}

}  // namespace tarvex::testing
