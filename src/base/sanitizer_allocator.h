#pragma once
// Whether a sanitizer's allocator stands in for glibc's in this build. Then
// glibc's mallinfo2 and malloc_trim see none of the program's memory, and
// the sanitizer's own interface answers for them.
//   TARVEX_SANITIZER_ALLOCATOR  AddressSanitizer, ThreadSanitizer or
//                               MemorySanitizer owns the heap
//   TARVEX_ADDRESS_SANITIZER    AddressSanitizer, which keeps what is freed
//                               in a quarantine until told to let it go

// GCC says so by a macro, clang by a feature.
#if defined(__SANITIZE_ADDRESS__)
#define TARVEX_ADDRESS_SANITIZER 1
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define TARVEX_SANITIZER_ALLOCATOR 1
#endif
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TARVEX_ADDRESS_SANITIZER 1
#endif
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || \
    __has_feature(memory_sanitizer)
#define TARVEX_SANITIZER_ALLOCATOR 1
#endif
#endif

#ifdef TARVEX_SANITIZER_ALLOCATOR
#if __has_include(<sanitizer/allocator_interface.h>)
#include <sanitizer/allocator_interface.h>
#else
// GCC's runtimes have the functions but ship no header that declares them.
#include <cstddef>
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
extern "C" void __sanitizer_purge_allocator();
#endif
#endif
