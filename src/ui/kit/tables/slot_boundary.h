#pragma once
// Runs the work of a Qt slot or event handler so that no failure escapes
// into the event loop: anything thrown goes to the process's handler of
// unhandled failures, which reports it.
#include <exception>
#include <utility>

#include "base/unhandled_failure.h"

namespace tarvex::ui {

template <class F>
void at_slot_boundary(F&& work) noexcept {
  try {
    std::forward<F>(work)();
  } catch (...) {
    base::handle_unhandled_failure(std::current_exception());
  }
}

}  // namespace tarvex::ui
