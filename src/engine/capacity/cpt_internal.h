#pragma once
// Small helpers shared by the sources of the CPT grid and plug history.
#include <cstdint>
#include <string_view>

#include "engine/profile/profile.h"

namespace tarvex::engine::cpt_internal {

// A depth rounded to 9 decimal places as a count of nanometres; false for a
// depth without one (NaN, infinite, absurdly deep), which is then not cached.
bool depth_key(double depth, std::int64_t& key);
// Nearest whole number of a double (ties to even) in the 64-bit range; 0 otherwise.
std::int64_t whole(double x);

}  // namespace tarvex::engine::cpt_internal
