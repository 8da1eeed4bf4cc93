#pragma once
// Where failures go that nothing else handled: one process-wide handler.
// Every boundary that must not let a failure through (a Qt slot, an event
// handler, a timer, a thread entry) catches and calls
// handle_unhandled_failure. At start the handler writes the failure's report
// to the error stream; the window's exception hook puts itself in place.
#include <exception>
#include <functional>

namespace tarvex::base {

using FailureHandler = std::function<void(std::exception_ptr)>;

// The handler in place.
FailureHandler unhandled_failure_handler();
// Puts handler in place and returns the one it replaces.
FailureHandler set_unhandled_failure_handler(FailureHandler handler);
// Hands the failure to the handler in place. Never throws.
void handle_unhandled_failure(std::exception_ptr failure) noexcept;

// Marks that the exception hook is installed (the window start does it once).
void mark_excepthook_installed() noexcept;
// Hands the failure to the handler in place once the hook is installed and
// returns true; false before (the caller reports it its own way).
bool pass_to_excepthook(std::exception_ptr failure) noexcept;

}  // namespace tarvex::base
