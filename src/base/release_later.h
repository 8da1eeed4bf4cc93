#pragma once
// Letting go of a large value on a thread of its own. A record of several
// gigabytes takes a second to free; work that the user stopped must answer
// at once, so what it leaves behind is freed beside it. Memory that runs
// out is another matter: then the value is freed where it is, before the
// failure is reported.
#include <memory>

#include "base/json.h"

namespace tarvex::base {

// Takes value (leaving it null) and dismantles it (json_dismantle.h) on a
// detached thread; here when no thread can be had. The memory freed is
// handed back to the system. Never throws.
void dismantle_later(Json& value) noexcept;

// Drops holder on a detached thread, so that a last reference's destructor
// runs there; here when no thread can be had. The memory freed is handed back
// to the system. Never throws.
void release_later(std::shared_ptr<const void> holder) noexcept;

}  // namespace tarvex::base
