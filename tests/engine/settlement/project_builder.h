#pragma once
#include "../support/project_builder.h"

namespace tarvex::engine::testing {
using Project = ProjectBuilder;
}  // namespace tarvex::engine::testing
