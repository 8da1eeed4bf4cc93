#pragma once
// Bytes the allocator has handed out and not taken back, for tests that
// measure what a step keeps. glibc tells it through mallinfo2; a sanitizer
// replaces glibc's allocator (mallinfo2 then reads 0) and tells it through
// its own interface instead.
#include <cstdint>

#include "base/sanitizer_allocator.h"

#ifndef TARVEX_SANITIZER_ALLOCATOR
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

#ifndef TARVEX_SANITIZER_ALLOCATOR
// Sets the size from which blocks are mapped apart from malloc's arenas,
// fixed (malloc otherwise moves it up to the largest block freed), and
// returns the bytes in use in the arenas alone: what the blocks of bytes or
// more never count in.
inline std::uint64_t arena_bytes_in_use() { return ::mallinfo2().uordblks; }
inline void map_apart_from(std::size_t bytes) { ::mallopt(M_MMAP_THRESHOLD, int(bytes)); }
#endif

}  // namespace tarvex::testing
