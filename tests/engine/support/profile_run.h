#pragma once
// A profile and a run of its own in one object, for the tests that call the
// stages directly: it is the profile (length, soil, options ...) and the run
// (unit_resistance, capacity_at ...) at once.
#include <utility>

#include "base/json.h"
#include "engine/capacity/run.h"
#include "engine/profile/profile.h"
#include "method_print.h"

namespace tarvex::engine::testing {

class ProfileRun : public Profile, public CapacityRun {
 public:
  explicit ProfileRun(const base::Json& project, CancelFn cancel = {})
      : Profile(project), CapacityRun(static_cast<const Profile&>(*this), std::move(cancel)) {}
};

}  // namespace tarvex::engine::testing
