#pragma once
// Counts every heap allocation of the test program. Include it in exactly one
// source file of a test executable: it replaces the global operator new.
#include <atomic>
#include <cstdlib>
#include <new>

namespace tarvex::testing {
inline std::atomic<long> allocations{0};
}  // namespace tarvex::testing

// The replacements pair malloc with free themselves.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t n) {
  ++tarvex::testing::allocations;
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
