/*
 * Hands the profile and cancel query to LawRun; the capacity cache starts empty.
 */
#include "engine/capacity/run.h"

#include <utility>

namespace tarvex::engine {

CapacityRun::CapacityRun(const Profile& p, CancelFn cancel_query)
    : LawRun(p, std::move(cancel_query)) {}

}  // namespace tarvex::engine
