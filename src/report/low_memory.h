#pragma once
// Report exports under little memory fail with one sentence and leave the
// session as it was. Qt cannot fail gracefully at a few steps, so those are
// checked first: an application whose platform plugin cannot be loaded
// aborts the process, and the raster engine, which hands large fills and
// image conversions to Qt's global thread pool and waits for them, waits
// forever for a pool thread that failed to start.
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace tarvex::report {

inline constexpr std::string_view NOT_ENOUGH_MEMORY = "Not enough memory to write this report.";

// Address space kept free before an application is made, and before each
// figure is drawn (a few images of a few megabytes, their encoding and the
// plot's own buffers, with room to spare).
inline constexpr std::size_t APPLICATION_MEMORY = std::size_t(96) << 20;
inline constexpr std::size_t FIGURE_MEMORY = std::size_t(32) << 20;

// The stack of each drawing thread: their work (fills, conversions) is shallow.
inline constexpr unsigned DRAWING_THREAD_STACK = 1u << 20;

// The bytes the report worker may take beyond what it maps when it starts:
// the export driver puts them in this variable of the worker's environment
// (report/export_memory.h, admit_export), in decimal.
inline constexpr char MEMORY_VARIABLE[] = "TARVEX_REPORT_MEMORY";

// The malloc arenas of a process whose address space is capped, with room
// left under the cap: one for the main thread, one for each of the drawing
// threads (which take theirs when they start, before any other thread) and
// one for each of the PDF writer's painting and measuring threads
// (PDF_BUSY_THREADS), which allocate all the time side by side: sharing
// arenas, they and the reading thread spent much of their time waiting for
// the arenas' locks. Each arena reserves MALLOC_ARENA_RESERVE of address
// space, none of it memory until used, and a thread whose arena cannot be
// made gets no memory at all; so arenas take an eighth of the room at most,
// and under a tight cap the threads share the main thread's.
int capped_malloc_arenas(std::uint64_t room);
inline constexpr std::uint64_t MALLOC_ARENA_RESERVE = std::uint64_t(64) << 20;

// Address space beyond the memory given that a process maps without taking
// memory for it: fonts mapped from files, thread stacks, the heap's reserve.
// (A worker maps its libraries before it caps itself.)
inline constexpr std::uint64_t ADDRESS_SPACE_SLACK = std::uint64_t(64) << 20;

// Caps this process's address space (its soft limit, never above the hard
// one) at what it maps now plus bytes plus ADDRESS_SPACE_SLACK, so that an
// allocation beyond fails here (std::bad_alloc, NOT_ENOUGH_MEMORY) before
// the system runs out of memory and ends a process.
void cap_address_space(std::uint64_t bytes);

// Throws SystemError(NOT_ENOUGH_MEMORY) with ENOMEM.
[[noreturn]] void fail_for_memory();

// Fails for memory unless bytes of address space can be had now. They are
// mapped and given back at once: nothing is touched, and nothing kept.
void require_memory(std::size_t bytes);

// Makes the threads of Qt's global thread pool run now, as many as the
// machine has cores, and keeps them for the life of the process. From then
// on the pool starts no thread of its own: its limit is the threads that
// run plus those that failed to start (which it still counts as busy), so
// work waits for a running thread instead of a new one. A thread that cannot
// start is noticed when it fails (Qt's warning, which is not passed on) and
// costs only its own share; fails for memory when not one thread runs.
// Runs again where threads are missing. GUI thread only.
void start_drawing_threads();

}  // namespace tarvex::report
