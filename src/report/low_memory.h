#pragma once
// Report exports under little memory fail with one sentence and leave the
// session as it was. Qt cannot fail gracefully at a few steps, so those are
// checked first: an application whose platform plugin cannot be loaded
// aborts the process, and the raster engine, which hands large fills and
// image conversions to Qt's global thread pool and waits for them, waits
// forever for a pool thread that failed to start.
#include <cstddef>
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

// Throws OSError(NOT_ENOUGH_MEMORY) with ENOMEM.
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
