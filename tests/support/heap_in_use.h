#pragma once
// Bytes the allocator has handed out and not taken back, for tests that
// measure what a step keeps. glibc tells it through mallinfo2; a sanitizer
// replaces glibc's allocator (mallinfo2 then reads 0) and tells it through
// its own interface instead.
#include <cstdint>

// GCC says so by a macro, clang by a feature.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define TARVEX_SANITIZER_ALLOCATOR 1
#endif
#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || \
    __has_feature(memory_sanitizer)
#define TARVEX_SANITIZER_ALLOCATOR 1
#endif
#endif

#ifdef TARVEX_SANITIZER_ALLOCATOR
#if __has_include(<sanitizer/allocator_interface.h>)
#include <sanitizer/allocator_interface.h>
#else
// GCC's runtimes have the function but ship no header that declares it.
#include <cstddef>
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif
#else
#include <malloc.h>
#endif

namespace tarvex::testing {

inline std::uint64_t heap_in_use() {
#ifdef TARVEX_SANITIZER_ALLOCATOR
  return __sanitizer_get_current_allocated_bytes();
#else
  // The main arena's blocks in use and the large blocks mapped apart.
  const struct mallinfo2 info = ::mallinfo2();
  return info.uordblks + info.hblkhd;
#endif
}

}  // namespace tarvex::testing
