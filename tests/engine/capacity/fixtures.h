#pragma once
#include "../support/project_builder.h"

namespace tarvex::engine::capacity_testing {
using base::Json;
using testing::ProjectBuilder;
}  // namespace tarvex::engine::capacity_testing
