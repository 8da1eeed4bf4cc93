#include "base/release_later.h"

#include <malloc.h>

#include <new>
#include <thread>
#include <utility>

#include "base/json_dismantle.h"
#include "base/sanitizer_allocator.h"

namespace tarvex::base {

namespace {

// What was freed goes back to the system, so a session that dropped a large
// result does not keep its peak size. glibc keeps freed memory otherwise;
// AddressSanitizer's allocator, which replaces glibc's, keeps it in its
// quarantine.
void give_back() noexcept {
#ifdef TARVEX_ADDRESS_SANITIZER
  __sanitizer_purge_allocator();
#else
  malloc_trim(0);
#endif
}

}  // namespace

void dismantle_later(Json& value) noexcept {
  if (!value.is_structured()) return;
  Json* held = new (std::nothrow) Json;
  if (held == nullptr) {
    dismantle(value);
    return;
  }
  held->swap(value);
  try {
    std::thread([held] {
      dismantle(*held);
      delete held;
      give_back();
    }).detach();
  } catch (...) {
    dismantle(*held);
    delete held;
  }
}

void release_later(std::shared_ptr<const void> holder) noexcept {
  if (!holder) return;
  // The thread gets the reference through a pointer of its own: a failed
  // start then leaves it here, to be dropped by this thread.
  auto* held = new (std::nothrow) std::shared_ptr<const void>(std::move(holder));
  if (held == nullptr) return;  // holder, moved from or not, drops here
  try {
    std::thread([held] {
      delete held;
      give_back();
    }).detach();
  } catch (...) {
    delete held;
    give_back();
  }
}

}  // namespace tarvex::base
