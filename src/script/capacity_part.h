#pragma once
// A combined analysis whose settlement part fails keeps its capacity: the
// project is analysed again in capacity mode, and the run says the
// settlement part failed. Any other failure is the whole run's.
#include <optional>
#include <string>

#include "base/json.h"

namespace tarvex::script {

// The project to analyse for the capacity that a failed settlement part
// leaves: project in capacity mode. None unless project is combined and the
// analysis finds nothing wrong with its input.
std::optional<base::Json> capacity_only(const base::Json& project);

// What a kept capacity says after the settlement part's failure.
inline constexpr const char* KEPT_CAPACITY =
    "The capacity results are kept; the load cases are not computed.";

// The warning a kept capacity carries: the failure, then KEPT_CAPACITY.
std::string settlement_failed_warning(const std::string& failure);

}  // namespace tarvex::script
